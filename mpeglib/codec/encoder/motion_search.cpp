#include "mpeglib/codec/encoder/motion_search.h"

#include <algorithm>
#include <cstdlib>

#include "mpeglib/codec/dsp/decimated_search_kernels.h"
#include "mpeglib/codec/dsp/mmx_present.h"
#include "mpeglib/codec/dsp/motion_cost.h"

namespace {

// Clockwise from the upper left neighbour.
constexpr int kDirections[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                   {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
constexpr int kNoDirection = -1;

struct Search {
  const CPictureBuffer& ref;
  const uint8_t* current;
  const MotionCostKernels& k;
  int W, H;

  uint32_t Full(SearchPosition c, uint32_t limit) const {
    if (c.x < 0 || c.y < 0 || c.x > W - 16 || c.y > H - 16) return kCostInvalid;
    return k.fullPel(ref.y + c.y * W + c.x, W, current, limit);
  }
  uint32_t Half(SearchPosition centre, int d, uint32_t limit) const {
    const int dx = kDirections[d][0], dy = kDirections[d][1];
    const int left = centre.x + std::min(dx, 0), top = centre.y + std::min(dy, 0);
    const int maxLeft = W - 16 - (dx ? 1 : 0), maxTop = H - 16 - (dy ? 1 : 0);
    if (left < 0 || top < 0 || left > maxLeft || top > maxTop) return kCostInvalid;
    return k.halfPel(ref.y + top * W + left, W, current, dx != 0, dy != 0, limit);
  }
};

MotionVector FullVector(SearchPosition best, SearchPosition p) {
  return {2 * (best.x - p.x), 2 * (best.y - p.y)};
}

// Shared end of modes 0 and 2: half-sample refinement around the last centre.
uint32_t Refine(const Search& s, SearchPosition p, SearchPosition centre, SearchPosition best,
                uint32_t bestCost, int lastDirection, const uint32_t costs[8], MotionVector* v) {
  int d = lastDirection;
  if (d == kNoDirection) {
    d = 0;
    for (int i = 1; i < 8; ++i) {
      if (costs[i] < costs[d]) d = i;
    }
  }
  const uint32_t h = s.Half(centre, d, bestCost);
  if (h < bestCost) {
    *v = {2 * (centre.x - p.x) + kDirections[d][0], 2 * (centre.y - p.y) + kDirections[d][1]};
    return h;
  }
  *v = FullVector(best, p);
  return bestCost;
}

uint32_t SearchLogarithmic(const Search& s, SearchPosition p, SearchRange r, MotionVector* v) {
  uint32_t costs[8];
  std::fill(costs, costs + 8, kCostInvalid);
  SearchPosition best = p;
  uint32_t bestCost = s.Full(p, kNoLimit);
  if (bestCost <= kGoodEnoughCost || (r.rx == 0 && r.ry == 0)) {
    *v = {0, 0};
    return bestCost;
  }
  int sx = r.rx > 1 ? r.rx >> 1 : r.rx, sy = r.ry > 1 ? r.ry >> 1 : r.ry;
  SearchPosition centre = p;
  int direction = kNoDirection;
  bool done = false;
  auto consider = [&](SearchPosition cand, int i) {
    const uint32_t cost = s.Full(cand, bestCost);
    costs[i] = cost;
    if (cost < bestCost) {
      best = cand;
      bestCost = cost;
      direction = i;
      if (bestCost <= kGoodEnoughCost) done = true;
    }
  };
  while ((sx != 0 || sy != 0) && !done) {
    centre = best;
    direction = kNoDirection;
    if (sx != 0 && sy != 0) {
      for (int i = 0; i < 8 && !done; ++i) {
        consider({centre.x + kDirections[i][0] * sx, centre.y + kDirections[i][1] * sy}, i);
      }
      sx >>= 1;
      sy >>= 1;
    } else if (sx != 0) {
      consider({centre.x - sx, centre.y}, 7);
      if (!done) consider({centre.x + sx, centre.y}, 3);
      sx >>= 1;
    } else {
      consider({centre.x, centre.y - sy}, 1);
      if (!done) consider({centre.x, centre.y + sy}, 5);
      sy >>= 1;
    }
  }
  return Refine(s, p, centre, best, bestCost, direction, costs, v);
}

uint32_t SearchExhaustive(const Search& s, SearchPosition p, SearchRange r, MotionVector* v) {
  SearchPosition best = p;
  uint32_t bestCost = s.Full(p, kNoLimit);
  const int x0 = std::min(std::max(p.x - r.rx, 0), s.W - 16);
  const int y0 = std::min(std::max(p.y - r.ry, 0), s.H - 16);
  for (int y = y0; y < p.y + r.ry; ++y) {
    for (int x = x0; x < p.x + r.rx; ++x) {
      const uint32_t cost = s.Full({x, y}, bestCost);
      if (cost < bestCost) {
        best = {x, y};
        bestCost = cost;
        if (bestCost <= kGoodEnoughCost) {
          *v = FullVector(best, p);
          return bestCost;
        }
      }
    }
  }
  int refined = kNoDirection;
  for (int i = 0; i < 8; ++i) {
    const uint32_t h = s.Half(best, i, bestCost);
    if (h < bestCost) {
      bestCost = h;
      refined = i;
      if (h <= kGoodEnoughCost) break;
    }
  }
  *v = FullVector(best, p);
  if (refined != kNoDirection) {
    v->x += kDirections[refined][0];
    v->y += kDirections[refined][1];
  }
  return bestCost;
}

uint32_t SearchPattern(const Search& s, SearchPosition p, MotionVector* v) {
  uint32_t costs[8];
  std::fill(costs, costs + 8, kCostInvalid);
  SearchPosition best = p;
  uint32_t bestCost = s.Full(p, kNoLimit);
  int found = kNoDirection;
  auto consider = [&](SearchPosition centre, int i, int distance) {
    const SearchPosition cand{centre.x + distance * kDirections[i][0],
                              centre.y + distance * kDirections[i][1]};
    const uint32_t cost = s.Full(cand, bestCost);
    costs[i] = cost;
    if (cost < bestCost) {
      best = cand;
      bestCost = cost;
      found = i;
    }
    return bestCost <= kGoodEnoughCost;
  };
  auto stop = [&] {
    *v = FullVector(best, p);
    return bestCost;
  };
  if (bestCost <= kGoodEnoughCost) return stop();
  for (int i = 0; i < 8; ++i) {
    if (consider(p, i, 2)) return stop();
  }
  for (int pass = 0; pass < 2 && found != kNoDirection; ++pass) {
    const int j = found;
    const SearchPosition centre = best;
    found = kNoDirection;
    const int span = (j & 1) ? 1 : 2;
    for (int o = -span; o <= span; ++o) {
      if (consider(centre, (j + o + 8) % 8, 2)) return stop();
    }
    if (pass == 1) found = kNoDirection;
  }
  const SearchPosition centre = best;
  found = kNoDirection;
  std::fill(costs, costs + 8, kCostInvalid);
  for (int i = 0; i < 8; ++i) {
    if (consider(centre, i, 1)) return stop();
  }
  return Refine(s, p, centre, best, bestCost, found, costs, v);
}

// ---- decimated search ----

// The four rows of sums of the 4x4 grid whose top-left square is at (x, y).
struct GridRows {
  const uint16_t* row[4];
  GridRows(const DecimatedPicture& dp, int x, int y) {
    for (int j = 0; j < 4; ++j) row[j] = &dp.sums[dp.Index(x, y + 4 * j)];
  }
};

uint32_t SearchDecimated(const Search& s, const DecimatedPicture& dp, SearchPosition p,
                         SearchRange r, MotionVector* v) {
  const DecimatedSearchKernels& k = DecimatedSearchKernelsOf(ActiveKernelSet());
  const int maxX = ((s.W - 16) / 16) * 16, maxY = s.H - 16;
  const int x0 = std::min(std::max(p.x - r.rx, 0), maxX), x1 = std::min(p.x + r.rx, maxX);
  const int y0 = std::min(std::max(p.y - r.ry, 0), maxY), y1 = std::min(p.y + r.ry, maxY);
  uint16_t grid[16];
  k.decimateBlock(s.current, grid);
  SearchPosition best = p;
  uint32_t bestCost = 0x7FFFFFFF;
  bool any = false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      any = true;
      const uint32_t cost = k.sadBlock(grid, GridRows(dp, x, y).row);
      if (cost < bestCost) {
        bestCost = cost;
        best = {x, y};
      }
    }
  }
  *v = {2 * (best.x - p.x), 2 * (best.y - p.y)};
  if (!any) return bestCost;
  int refined = kNoDirection;
  for (int d = 0; d < 8; ++d) {
    const int dx = kDirections[d][0], dy = kDirections[d][1];
    const int nx = best.x + dx, ny = best.y + dy;
    uint32_t cost = 0x7FFFFFFF;
    if (nx >= 0 && nx <= maxX && ny >= 0 && ny <= maxY) {
      // Interpolated between the best position and the neighbour.
      const int X = std::min(best.x, nx), Y = std::min(best.y, ny);
      const GridRows a(dp, X, Y);
      if (dx && dy) {
        cost = k.sadHalfPel4(grid, a.row, GridRows(dp, X + 1, Y).row, GridRows(dp, X, Y + 1).row,
                             GridRows(dp, X + 1, Y + 1).row);
      } else {
        cost = k.sadHalfPel2(grid, a.row, GridRows(dp, X + dx * dx, Y + dy * dy).row);
      }
    }
    if (cost < bestCost) {
      bestCost = cost;
      refined = d;
    }
  }
  if (refined != kNoDirection) {
    v->x += kDirections[refined][0];
    v->y += kDirections[refined][1];
  }
  return bestCost;
}

}  // namespace

void BuildDecimatedPicture(const CPictureBuffer& ref, DecimatedPicture* out) {
  const int W = static_cast<int>(ref.width), H = static_cast<int>(ref.height);
  out->width = W;
  out->height = H;
  out->phaseLength = (((W + 3) >> 2) + 3) & ~3;
  out->sums.assign(static_cast<size_t>(H) * 4 * out->phaseLength, 0);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      uint32_t sum = 0;
      for (int r = 0; r < 4 && y + r < H; ++r) {
        for (int c = 0; c < 4 && x + c < W; ++c) sum += ref.y[(y + r) * W + x + c];
      }
      out->sums[out->Index(x, y)] = static_cast<uint16_t>(sum);
    }
  }
}

uint32_t FullPelCost(const CPictureBuffer& ref, SearchPosition c, const uint8_t* current,
                     uint32_t limit) {
  const Search s{ref, current, MotionCostKernelsOf(ActiveKernelSet()), static_cast<int>(ref.width),
                 static_cast<int>(ref.height)};
  return s.Full(c, limit);
}

uint32_t HalfPelCost(const CPictureBuffer& ref, SearchPosition centre, int dx, int dy,
                     const uint8_t* current, uint32_t limit) {
  const Search s{ref, current, MotionCostKernelsOf(ActiveKernelSet()), static_cast<int>(ref.width),
                 static_cast<int>(ref.height)};
  for (int d = 0; d < 8; ++d) {
    if (kDirections[d][0] == dx && kDirections[d][1] == dy) return s.Half(centre, d, limit);
  }
  return kCostInvalid;
}

uint32_t MotionSearch(const CPictureBuffer& ref, SearchPosition p, const int16_t* raster,
                      SearchRange range, MotionVector* v, int mode,
                      const DecimatedPicture* decimated) {
  uint8_t current[256];
  for (int i = 0; i < 256; ++i)
    current[i] = static_cast<uint8_t>(std::clamp<int>(raster[i], 0, 255));
  const Search s{ref, current, MotionCostKernelsOf(ActiveKernelSet()), static_cast<int>(ref.width),
                 static_cast<int>(ref.height)};
  if (MmxPresent && decimated) return SearchDecimated(s, *decimated, p, range, v);
  switch (mode) {
    case 1:
      return SearchExhaustive(s, p, range, v);
    case 2:
      return SearchPattern(s, p, v);
    default:
      return SearchLogarithmic(s, p, range, v);
  }
}
