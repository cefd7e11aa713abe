// Encodes a 16-bit PCM WAV file (Layer II) and prints, per sub-band of channel 0,
// what drove the bit allocation: the mask of the psychoacoustic model, the
// signal-to-mask ratio, the scale-factor index, the allocation code and class,
// and the highest code the allocation may reach; "left" counts the frames in
// which the continuity rule left the sub-band out (its SMR then is not in the
// average). With a frame number it prints that frame; without, the averages
// over all frames after the first ten.
//   selvane_allocation_trace in.wav kbps [frame]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "libs/audioenc/encoder_state.h"
#include "libs/audioenc/selvane.h"

namespace {

std::vector<int16_t> ReadWav(const char* path, unsigned* rate) {
  std::vector<int16_t> pcm;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return pcm;
  unsigned char head[44];
  if (std::fread(head, 1, 44, f) == 44) {
    *rate = head[24] | head[25] << 8 | head[26] << 16 | unsigned(head[27]) << 24;
    int16_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 2, 4096, f)) > 0) pcm.insert(pcm.end(), buf, buf + n);
  }
  std::fclose(f);
  return pcm;
}

struct Sums {
  double mask = 0, smr = 0, alloc = 0, cls = 0, scf = 0;
  int atTop = 0, left = 0;  // frames at the highest usable code, frames left out
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s in.wav kbps [frame]\n", argv[0]);
    return 2;
  }
  unsigned rate = 0;
  const std::vector<int16_t> pcm = ReadWav(argv[1], &rate);
  if (pcm.empty()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const int wanted = argc > 3 ? std::atoi(argv[3]) : -1;
  MpegAudCompressInitDLL();
  MpegAudSetLayer(2);
  MpegAudSetMode(0, 0);
  MpegAudSetSampFreq(rate, rate);
  MpegAudSetBitrate(std::atoi(argv[2]));
  MpegAudCompressInit();
  const auto& e = selvane::TheEncoder();
  std::vector<unsigned char> out(4096);
  Sums sums[selvane::kSubbands];
  int frames = 0;
  for (size_t at = 0; at + 2304 <= pcm.size(); at += 2304) {
    const int frame = static_cast<int>(at / 2304);
    if (MpegAudCompressFrame(pcm.data() + at, out.data()) < 0) return 1;
    const selvane::FrameData& f = e.frame;
    if (frame == wanted || (wanted < 0 && frame >= 10)) {
      ++frames;
      for (int sb = 0; sb < f.limit; ++sb) {
        const selvane::AllocRow& row = selvane::AllocRowOf(f.table, sb);
        const int top = (1 << row.nbal) - 2;
        Sums& s = sums[sb];
        s.mask += f.mask[0][sb];
        if (f.smr[0][sb] <= -1000.0)
          ++s.left;
        else
          s.smr += f.smr[0][sb];
        s.alloc += f.alloc[0][sb];
        s.cls += f.cls[0][sb];
        s.scf += f.scf[0][sb][0];
        s.atTop += f.alloc[0][sb] >= top && top > 0 ? 1 : 0;
      }
    }
  }
  std::printf("frames=%d table=%d limit=%d\n", frames, e.frame.table, e.frame.limit);
  std::printf("%3s %8s %8s %6s %6s %6s %5s %6s %6s\n", "sb", "mask", "smr", "scf", "alloc", "class",
              "top", "at_top", "left");
  for (int sb = 0; sb < e.frame.limit && frames > 0; ++sb) {
    const Sums& s = sums[sb];
    const int top = (1 << selvane::AllocRowOf(e.frame.table, sb).nbal) - 2;
    const int counted = frames - s.left;
    std::printf("%3d %8.2f %8.2f %6.1f %6.2f %6.2f %5d %5.0f%% %5.0f%%\n", sb, s.mask / frames,
                counted > 0 ? s.smr / counted : 0.0, s.scf / frames, s.alloc / frames,
                s.cls / frames, top, 100.0 * s.atTop / frames, 100.0 * s.left / frames);
  }
  MpegAudCompressClose();
  return 0;
}
