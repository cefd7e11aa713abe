#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/bitbuffer/pack_walker.h"
#include "tests/support/stream_test_support.h"

using namespace stream_test;

namespace {

const Bytes kPack = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8};
const Bytes kVideo = {0, 0, 1, 0xE0, 0, 3, 0x80, 0, 0};
const Bytes kEnd = {0, 0, 1, 0xB9};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The steps of a walk: P pack, a packet by its id, E the end, X an error.
std::string Walk(const std::string& path) {
  uint16_t error = 0;
  std::unique_ptr<FileBitBuffer> in(CreateFileBitBuffer(4096, path.c_str(), 0, &error));
  PackWalker walker(*in);
  std::string steps;
  for (;;) {
    const PackWalker::Step s = walker.Next();
    if (s == PackWalker::kEnd) return steps + "E";
    if (s == PackWalker::kError) return steps + "X";
    if (s == PackWalker::kPack) {
      steps += "P";
      continue;
    }
    steps += walker.Code() == 0xE0 ? "v" : "?";
    if (!in->SkipBytes(walker.Length())) return steps + "X";
  }
}

}  // namespace

// An end code ends a stream unless another pack follows it, as in streams
// joined end to end; whatever else follows it is not read.
TEST(PackWalker, EndCodesEndTheStreamUnlessAPackFollows) {
  const struct {
    const char* name;
    Bytes stream;
    const char* steps;
  } cases[] = {
      {"one stream", Join({kPack, kVideo, kEnd}), "PvE"},
      {"two joined", Join({kPack, kVideo, kEnd, kPack, kVideo, kEnd}), "PvPvE"},
      {"zeros between", Join({kPack, kVideo, kEnd, Bytes(7, 0), kPack, kVideo}), "PvPvE"},
      {"a packet after the end", Join({kPack, kVideo, kEnd, kVideo, kPack}), "PvE"},
      {"no end code", Join({kPack, kVideo, kPack, kVideo}), "PvPvE"},
      {"end codes twice", Join({kPack, kVideo, kEnd, kEnd, kPack, kVideo}), "PvPvE"},
  };
  ScratchFolder dir("pack_walker_test");
  for (const auto& c : cases) {
    WriteAll(dir / "in.mpg", c.stream);
    EXPECT_EQ(Walk(dir / "in.mpg"), c.steps) << c.name;
  }
}
