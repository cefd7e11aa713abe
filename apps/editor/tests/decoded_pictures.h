// The decoder's pictures as decode_bench writes them with --bgr, and a
// display image's bits in the same form, for comparing what Kavlo shows.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/editor/dib_image.h"

namespace KavloTest {

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pictures first .. first + count - 1 (from 0) as decode_bench gives them
// (top-down BGR rows without padding); empty when it failed.
inline std::string DecodeBench(const std::string& path, int first, int count,
                               const std::filesystem::path& out) {
  const std::string command = std::string(TESBA_BIN_DIR) + "/decode_bench '" + path + "' --first " +
                              std::to_string(first) + " --count " + std::to_string(count) +
                              " --bgr '" + out.string() + "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  if (status != 0) return std::string();
  return ReadAll(out);
}

// The image's bits as top-down rows without padding.
inline std::string TopDownRows(const CDibImage& image) {
  const BITMAPINFOHEADER* h = image.Header();
  const uint32_t row = DibRowBytes(h->biWidth, 24), used = (uint32_t)h->biWidth * 3;
  const auto* bits = static_cast<const char*>(image.Bits()->Lock());
  std::string out;
  for (int32_t y = h->biHeight - 1; y >= 0; --y) out.append(bits + (size_t)y * row, used);
  image.Bits()->Unlock();
  return out;
}

}  // namespace KavloTest
