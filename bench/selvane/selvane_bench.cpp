// Encodes a 16-bit PCM WAV file through the exported encoder functions and reports
// the frame count, the bytes written and the CPU time of the encode (input and output
// streamed frame by frame).
//   selvane_bench in.wav [-l 1|2] [-r outHz] [-m stereo|joint|dual|mono] [-b kbps] [-c] [-o
//   out.mpa]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/support/bench_output.h"
#include "libs/audioenc/selvane.h"
#include "mpeglib/access/mpeg_vocabulary.h"

namespace {

// The top byte is widened before the shift: 0x80 or more moved up by 24 bits does not fit a signed
// int, while the lower three bytes do.
uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads the WAV header and leaves the file at the first sample.
bool OpenWav(FILE* f, int& channels, unsigned& rate, uint64_t& samples) {
  unsigned char head[12];
  if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) ||
      std::memcmp(head + 8, "WAVE", 4))
    return false;
  int bits = 0;
  unsigned char chunk[8];
  // Walks the chunks by their 8-byte headers, an id and a size, until the samples are found.
  // Reaching the end of the file first means the file is refused.
  while (std::fread(chunk, 1, 8, f) == 8) {
    const uint32_t size = Le32(chunk + 4);
    // The fixed 16 bytes must carry format tag 1, plain PCM. A shorter chunk falls through to the
    // skip below and leaves bits at 0, so the data chunk is then refused.
    if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
      unsigned char fmt[16];
      if (std::fread(fmt, 1, 16, f) != 16 || Le16(fmt) != 1) return false;
      channels = Le16(fmt + 2);
      rate = Le32(fmt + 4);
      bits = Le16(fmt + 14);
      // Chunks are padded to an even length: a size of 18 skips 2 more bytes, and a size of 17
      // skips 1 byte and its pad.
      std::fseek(f, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR);
    } else if (!std::memcmp(chunk, "data", 4)) {
      // Counts 16-bit values over both channels together, so 19200 bytes of stereo give 9600, not
      // 4800.
      samples = size / 2;
      return bits == 16 && (channels == 1 || channels == 2);
    } else {
      std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR);
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s in.wav [-l 1|2] [-r outHz] [-m stereo|joint|dual|mono] [-b kbps] [-c] "
                 "[-o out]\n",
                 argv[0]);
    return 2;
  }
  int layer = 2, kbps = 192, crc = 0;
  unsigned outHz = 0;
  std::string mode = "stereo", outPath;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // An option in last place gets an empty value, which atoi reads as 0; for -r that means the
    // input rate.
    const char* v = i + 1 < argc ? argv[i + 1] : "";
    if (a == "-l")
      layer = std::atoi(v), ++i;
    else if (a == "-r")
      outHz = static_cast<unsigned>(std::atoi(v)), ++i;
    else if (a == "-m")
      mode = v, ++i;
    else if (a == "-b")
      kbps = std::atoi(v), ++i;
    else if (a == "-o")
      outPath = v, ++i;
    else if (a == "-c")
      crc = 1;
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  // Has to come before out.Open(), which truncates the file it opens.
  if (OutputIsAnInput(outPath, {argv[1]})) return BenchFail(kErrorFileOpen, outPath);
  FILE* in = std::fopen(argv[1], "rb");
  int channels = 0;
  unsigned rate = 0;
  uint64_t total = 0;
  if (!in) return BenchFail(kErrorFileOpen, argv[1]);
  if (!OpenWav(in, channels, rate, total)) {
    std::fprintf(stderr, "selvane_bench: not a 16-bit PCM WAV file\n");
    return BenchFail(kErrorFormatUnreadable, argv[1]);
  }
  if (outHz == 0) outHz = rate;
  const int outMode = mode == "joint" ? 1 : mode == "dual" ? 2 : mode == "mono" ? 3 : 0;

  MpegAudCompressInitDLL();
  // The input mode uses the same numbers as outMode, 3 for mono and 0 for two channels. The first
  // refusal stops the chain, and no output has been opened yet.
  if (!MpegAudSetSampFreq(rate, outHz) || !MpegAudSetMode(channels == 1 ? 3 : 0, outMode) ||
      !MpegAudSetLayer(layer)) {
    std::fprintf(stderr, "settings refused\n");
    return 1;
  }
  MpegAudSetBitrate(kbps);
  MpegAudSetOriginal(1);
  MpegAudSetCopyright(0);
  MpegAudSetErrorProtection(crc);

  BenchOutput out(outPath);
  if (!outPath.empty() && !out.Open()) return BenchFail(out.Error(), outPath);
  // Interleaved input values that one frame consumes. Layer 2, stereo, 48000 Hz down to 24000 Hz:
  // 1152 * 2 * 2 = 4608.
  const size_t perFrame = static_cast<size_t>(layer == 1 ? 384 : 1152) * (rate / outHz) * channels;
  // Rounds up so that a partial last frame is still encoded: 9600 values at 2304 a frame give 5
  // frames, the last with 384 real values.
  const uint64_t frames = (total + perFrame - 1) / perFrame;
  std::vector<short> pcm(perFrame);
  std::vector<unsigned char> frame(2048);
  uint64_t bytes = 0, written = 0, left = total;
  int status = 0;
  const std::clock_t start = std::clock();
  MpegAudCompressInit();
  for (uint64_t i = 0; i < frames; ++i) {
    // Stops at the end of the data chunk, so that chunks stored after it are not encoded as sound.
    const size_t want = left < perFrame ? static_cast<size_t>(left) : perFrame;
    const size_t got = std::fread(pcm.data(), 2, want, in);
    // Clears what the read did not fill, since the buffer still holds the previous frame. A file
    // shorter than its header says therefore ends in silence, with the frame count unchanged.
    std::memset(pcm.data() + got, 0, (perFrame - got) * 2);
    left -= want;
    const int n = MpegAudCompressFrame(pcm.data(), frame.data());
    if (n < 0) {
      std::fprintf(stderr, "frame %llu refused\n", static_cast<unsigned long long>(i));
      status = 1;
      break;
    }
    if (!outPath.empty() && !out.Write(frame.data(), static_cast<size_t>(n))) {
      // Leaves the loop instead of returning, so that the encoder and the input are still closed
      // below.
      status = BenchFail(out.Error(), outPath);
      break;
    }
    bytes += static_cast<uint64_t>(n);
    ++written;
  }
  MpegAudCompressClose();
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  MpegAudCompressCloseDLL();
  std::fclose(in);
  // Commits only after a clean loop; otherwise the destructor of out removes the partial file when
  // main returns.
  if (status == 0 && !outPath.empty() && !out.Commit()) status = BenchFail(out.Error(), outPath);
  if (status != 0) return status;
  std::printf("frames=%llu bytes=%llu seconds=%.3f\n", static_cast<unsigned long long>(written),
              static_cast<unsigned long long>(bytes), seconds);
  return status;
}
