// Encodes through the exported functions in a fresh child process.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "libs/audioenc/selvane.h"
#include "libs/audioenc/tests/fresh_process.h"
#include "libs/audioenc/tests/test_signals.h"

namespace selvane_test {

struct EncodeOptions {
  int layer = 2;
  unsigned inHz = 48000, outHz = 48000;
  int inMode = 0;   // 0 stereo input, 3 mono input
  int outMode = 0;  // header mode
  int kbps = 192;
  int crc = 0;
  int copyright = 0, original = 0;
};

struct Encoded {
  bool ok = false;              // the child finished
  std::vector<int> results;     // return value of every MpegAudCompressFrame call
  std::vector<uint8_t> stream;  // the frames written, in order
};

// Options from their main fields, the others at their defaults.
inline EncodeOptions Options(int layer, unsigned in, unsigned out, int inMode, int outMode,
                             int kbps, int crc = 0) {
  EncodeOptions o;
  o.layer = layer;
  o.inHz = in;
  o.outHz = out;
  o.inMode = inMode;
  o.outMode = outMode;
  o.kbps = kbps;
  o.crc = crc;
  return o;
}

inline int InputChannels(const EncodeOptions& o) { return o.inMode == 3 ? 1 : 2; }
inline size_t SamplesPerFrame(const EncodeOptions& o) {
  return static_cast<size_t>(o.layer == 1 ? 384 : 1152) * (o.inHz / o.outHz) * InputChannels(o);
}

// Applies the options in the documented calling order (library already initialised).
inline void ApplyOptions(const EncodeOptions& o) {
  MpegAudSetSampFreq(o.inHz, o.outHz);
  MpegAudSetMode(o.inMode, o.outMode);
  MpegAudSetBitrate(o.kbps);
  MpegAudSetLayer(o.layer);
  MpegAudSetOriginal(o.original);
  MpegAudSetCopyright(o.copyright);
  MpegAudSetErrorProtection(o.crc);
}

// Encodes `frames` frames of pcm (zero-padded) in the current process.
inline std::string EncodeHere(const EncodeOptions& o, const std::vector<int16_t>& pcm, int frames) {
  const size_t per = SamplesPerFrame(o);
  std::vector<int16_t> in(pcm);
  in.resize(std::max(in.size(), per * static_cast<size_t>(frames)), 0);
  std::string out;
  std::vector<unsigned char> buf(4096);
  MpegAudCompressInit();
  for (int i = 0; i < frames; ++i) {
    std::memset(buf.data(), 0xA5, buf.size());
    const int n = MpegAudCompressFrame(in.data() + per * static_cast<size_t>(i), buf.data());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    if (n > 0) out.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
    if (n < 0 && buf[0] != 0xA5) out.append("TOUCHED");
  }
  MpegAudCompressClose();
  return out;
}

inline Encoded Decode(const std::string& raw, bool ok) {
  Encoded e;
  e.ok = ok;
  size_t pos = 0;
  while (pos + sizeof(int) <= raw.size()) {
    int n;
    std::memcpy(&n, raw.data() + pos, sizeof n);
    pos += sizeof n;
    e.results.push_back(n);
    if (n > 0) {
      e.stream.insert(e.stream.end(), raw.begin() + static_cast<long>(pos),
                      raw.begin() + static_cast<long>(pos + n));
      pos += static_cast<size_t>(n);
    } else if (raw.compare(pos, 7, "TOUCHED") == 0) {
      e.ok = false;
      pos += 7;
    }
  }
  return e;
}

// One encode from a freshly loaded library.
inline Encoded EncodeFresh(const EncodeOptions& o, const std::vector<int16_t>& pcm, int frames) {
  bool ok = false;
  const std::string raw = RunFresh(
      [&] {
        MpegAudCompressInitDLL();
        ApplyOptions(o);
        std::string r = EncodeHere(o, pcm, frames);
        MpegAudCompressCloseDLL();
        return r;
      },
      &ok);
  return Decode(raw, ok);
}

inline int FramesFor(const EncodeOptions& o, const Pcm& p) {
  const size_t per = SamplesPerFrame(o);
  return static_cast<int>((p.samples.size() + per - 1) / per);
}

}  // namespace selvane_test
