// Per-picture PSNR of two planar 4:2:0 files of the same size, for comparing
// decoded pictures with their sources and with the encoder's own pictures.
//   yuv_psnr A.yuv B.yuv WIDTH HEIGHT [--frames]
// Prints, with --frames, one line per picture "n y u v"; then the summary
// line "pictures=N mean_y=M min_y=W min_u=U min_v=V".
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/encode/tests/yuv_compare.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: yuv_psnr A.yuv B.yuv WIDTH HEIGHT [--frames]\n");
    return 1;
  }
  const int w = atoi(argv[3]), h = atoi(argv[4]);
  const bool frames = argc > 5 && strcmp(argv[5], "--frames") == 0;
  FILE* a = fopen(argv[1], "rb");
  FILE* b = fopen(argv[2], "rb");
  if (!a || !b || w <= 0 || h <= 0 || (w & 1) || (h & 1)) {
    fprintf(stderr, "yuv_psnr: cannot read the pictures\n");
    return 1;
  }
  const size_t size = static_cast<size_t>(w) * h * 3 / 2;
  std::vector<uint8_t> x(size), y(size);
  int n = 0;
  double sum = 0, minY = 99, minU = 99, minV = 99;
  while (fread(x.data(), 1, size, a) == size && fread(y.data(), 1, size, b) == size) {
    const PlanePsnr p = PicturePsnr(x.data(), y.data(), w, h);
    if (frames) printf("%d %.3f %.3f %.3f\n", n, p.y, p.u, p.v);
    sum += p.y;
    minY = std::fmin(minY, p.y);
    minU = std::fmin(minU, p.u);
    minV = std::fmin(minV, p.v);
    ++n;
  }
  printf("pictures=%d mean_y=%.3f min_y=%.3f min_u=%.3f min_v=%.3f\n", n, n ? sum / n : 0.0, minY,
         minU, minV);
  return 0;
}
