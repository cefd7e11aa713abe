/*
 * Finds the displacement into a reference luma plane that best matches a 16x16 block, together
 * with its cost. MotionSearch turns the block into bytes, binds it with the reference and the cost
 * kernels in a Search, and hands that to one strategy. Each strategy first settles on a
 * full-sample position, then may try half-sample positions beside it; the vector is in half
 * samples relative to p. Search does the bounds checks for the strategies that cost through it, so
 * they may propose positions outside the picture. The decimated search and the bounded exhaustive
 * search read tables that must have been built from the same reference beforehand.
 */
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
constexpr int kMaxWindow = 2048;  // widest window row the bounds take

// Holds references to the picture and the kernels, so it must not outlive either. W serves as both
// the picture width and the row stride of ref.y.
struct Search {
  const CPictureBuffer& ref;
  const uint8_t* current;
  const MotionCostKernels& k;
  int W, H;

  uint32_t Full(SearchPosition c, uint32_t limit) const {
    // The whole 16x16 block has to lie inside the picture: with W = 720 the last valid x is 704.
    if (c.x < 0 || c.y < 0 || c.x > W - 16 || c.y > H - 16) return kCostInvalid;
    return k.fullPel(ref.y + c.y * W + c.x, W, current, limit);
  }
  uint32_t Half(SearchPosition centre, int d, uint32_t limit) const {
    const int dx = kDirections[d][0], dy = kDirections[d][1];
    // Interpolation starts from the upper left of the two positions, so a negative direction moves
    // the corner back. From centre (10, 10), direction (-1, 0) gives left = 9 and averages columns
    // 9 and 10 onwards.
    const int left = centre.x + std::min(dx, 0), top = centre.y + std::min(dy, 0);
    // An interpolated axis reads 17 samples instead of 16, which brings its last valid corner one
    // sample closer.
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
  // When the last round improved nothing, the cheapest direction recorded in costs is taken
  // instead; ties go to the lowest index.
  int d = lastDirection;
  if (d == kNoDirection) {
    d = 0;
    for (int i = 1; i < 8; ++i) {
      if (costs[i] < costs[d]) d = i;
    }
  }
  // Only this one half-sample position is tried. It lies beside centre, not beside best, so its
  // vector is built from centre: with centre - p = (4, 0) and d = 3 the result is (9, 0).
  const uint32_t h = s.Half(centre, d, bestCost);
  if (h < bestCost) {
    *v = {2 * (centre.x - p.x) + kDirections[d][0], 2 * (centre.y - p.y) + kDirections[d][1]};
    return h;
  }
  *v = FullVector(best, p);
  return bestCost;
}

// Starts with steps of half the range and halves them each round, moving to the best position
// found. A range of 16 uses steps 8, 4, 2 and 1, so the walk reaches at most 15 samples from p.
uint32_t SearchLogarithmic(const Search& s, SearchPosition p, SearchRange r, MotionVector* v) {
  uint32_t costs[8];
  std::fill(costs, costs + 8, kCostInvalid);
  SearchPosition best = p;
  uint32_t bestCost = s.Full(p, kNoLimit);
  // A good start or an empty range returns the zero vector at once, without a half-sample test.
  if (bestCost <= kGoodEnoughCost || (r.rx == 0 && r.ry == 0)) {
    *v = {0, 0};
    return bestCost;
  }
  // A range of 1 keeps step 1, since halving it would drop the axis altogether.
  int sx = r.rx > 1 ? r.rx >> 1 : r.rx, sy = r.ry > 1 ? r.ry >> 1 : r.ry;
  SearchPosition centre = p;
  int direction = kNoDirection;
  bool done = false;
  // The strict comparison keeps the earlier candidate on equal costs, so p itself wins every tie.
  // The cost is also stored by direction for Refine.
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
    // The centre stays fixed for the whole round, although best may move while its candidates are
    // visited.
    centre = best;
    direction = kNoDirection;
    // Once one axis has run out of steps, the walk goes on along the other alone. Range (16, 4)
    // gives the steps (8, 2), (4, 1), (2, 0), (1, 0).
    if (sx != 0 && sy != 0) {
      for (int i = 0; i < 8 && !done; ++i) {
        consider({centre.x + kDirections[i][0] * sx, centre.y + kDirections[i][1] * sy}, i);
      }
      sx >>= 1;
      sy >>= 1;
    } else if (sx != 0) {
      // The indices 7 and 3 are left and right in kDirections, as 1 and 5 below are up and down;
      // Refine relies on them matching.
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

// The current block's sums over its 4x4 squares, its 8x8 squares and the
// whole block, in the square order of the bounds.
struct BlockParts {
  // Sixteen bits are enough: 256 samples of 255 add up to 65280.
  uint16_t four[16] = {}, eight[4] = {}, whole[1] = {};
  explicit BlockParts(const uint8_t* current) {
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) four[4 * (r >> 2) + (c >> 2)] += current[16 * r + c];
    // Maps a 4x4 square to the 8x8 square holding it: i = 6 is row 1, column 2 of the 4x4 grid and
    // goes to eight[1].
    for (int i = 0; i < 16; ++i) eight[2 * (i >> 3) + ((i & 3) >> 1)] += four[i];
    for (uint16_t e : eight) whole[0] += e;
  }
};

// The lowest cost a step-halving walk from p meets inside the window
// [x0, x1) x [y0, y1), at most `cost` (p's own).
uint32_t WalkCost(const Search& s, SearchPosition p, uint32_t cost, int x0, int x1, int y0,
                  int y1) {
  SearchPosition centre = p;
  for (int step = 32; step > 0; step >>= 1) {
    // All eight candidates of a step are measured from the same origin, while centre already
    // follows the best one.
    const SearchPosition from = centre;
    for (const auto& d : kDirections) {
      const SearchPosition c{from.x + d[0] * step, from.y + d[1] * step};
      // A candidate outside the window must not lower the cost, because the caller needs a cost
      // that the window itself can reach.
      if (c.x < x0 || c.x >= x1 || c.y < y0 || c.y >= y1) continue;
      const uint32_t k = s.Full(c, cost);
      if (k < cost) cost = k, centre = c;
    }
  }
  return cost;
}

// The candidates of the window row by row, left to right. With sums, only
// those whose bound is below both the best cost so far and a cap are
// costed: the cap, above the cost of some candidate of the window and
// above the early-stop cost, leaves every candidate that could be taken,
// so the vector is the one of the full visit.
uint32_t SearchExhaustive(const Search& s, SearchPosition p, SearchRange r, MotionVector* v,
                          const SearchSums* sums) {
  SearchPosition best = p;
  uint32_t bestCost = s.Full(p, kNoLimit);
  // The window is half open: p.x = 100 with rx = 16 covers x from 84 to 115.
  const int x0 = std::min(std::max(p.x - r.rx, 0), s.W - 16);
  const int y0 = std::min(std::max(p.y - r.ry, 0), s.H - 16);
  // Candidates past W - 16 or H - 16 are invalid and never accepted.
  const int x1 = std::min(p.x + r.rx, s.W - 15), y1 = std::min(p.y + r.ry, s.H - 15);
  // True when the candidate ends the search.
  auto consider = [&](int x, int y) {
    const uint32_t cost = s.Full({x, y}, bestCost);
    // An equal cost is refused, so the first candidate in visiting order wins and p wins over all
    // of them. The bounded visit has to keep the same order to give the same vector.
    if (cost >= bestCost) return false;
    best = {x, y};
    bestCost = cost;
    return bestCost <= kGoodEnoughCost;
  };
  // A stop returns the full-sample vector directly and skips the half-sample tests below.
  auto stop = [&] {
    *v = FullVector(best, p);
    return bestCost;
  };
  // Without sums of matching size, or with a window wider than the masks array can hold, every
  // candidate is costed.
  if (sums == nullptr || sums->width != s.W || sums->height != s.H || x1 - x0 > kMaxWindow) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (consider(x, y)) return stop();
  } else if (bestCost > 0) {
    // A cost of 0 at p cannot be beaten, so this branch is entered only for a higher one.
    const BlockParts parts(s.current);
    // Bounds are kept only when strictly below the cap, hence the + 1: a walk cost of 900 gives
    // 901, and a candidate costing exactly 900 stays. The kGoodEnoughCost floor matters because
    // the full visit ends at the first candidate of 150 or less, even if the walk found a cheaper
    // one elsewhere.
    const uint32_t cap = std::max(WalkCost(s, p, bestCost, x0, x1, y0, y1), kGoodEnoughCost) + 1;
    // Rounded up to whole groups of 16. As x1 is at most W - 15, the rounded row still ends within
    // W.
    const int count = (x1 - x0 + 15) & ~15;
    uint16_t masks[(kMaxWindow + 15) / 16];
    for (int y = y0; y < y1; ++y) {
      const size_t row = static_cast<size_t>(y) * s.W;
      // Bounds by the whole block for the row, then by 8x8 and 4x4 squares.
      s.k.wholeMasks(&sums->block16[row + x0], count, parts.whole[0], std::min(bestCost, cap),
                     masks);
      for (int j = 0; j < count / 16; ++j) {
        const int x = x0 + 16 * j;
        // Taken again for each group because bestCost may have dropped since the masks of the row
        // were computed.
        const uint32_t limit = std::min(bestCost, cap);
        // Drops the positions the rounding added: with 5 candidates left the mask is 0x1F.
        uint32_t mask = masks[j] & ((1u << std::min(16, x1 - x)) - 1);
        // The finer bounds need more work per candidate, so they run only for groups in which
        // something survived the coarser one.
        if (mask != 0) mask &= s.k.boundMask(&sums->block8[row + x], s.W, 2, parts.eight, limit);
        if (mask != 0) mask &= s.k.boundMask(&sums->block4[row + x], s.W, 4, parts.four, limit);
        // Clearing the lowest set bit each time visits the survivors from left to right, the order
        // of the full visit.
        for (; mask != 0; mask &= mask - 1)
          if (consider(x + __builtin_ctz(mask), y)) return stop();
      }
    }
  }
  int refined = kNoDirection;
  // Unlike Refine, this tries all eight half-sample positions around best, each against the lowest
  // cost so far.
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

// Takes no range: a ring at distance 2 is followed up to twice in the direction that improved,
// then a ring at distance 1 closes the search. The reach is therefore 2 + 2 + 2 + 1 = 7 samples
// per axis.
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
    // Cleared so that a pass without any improvement ends the loop.
    found = kNoDirection;
    // Only points the previous ring did not cover are tried. After a straight move (odd j) these
    // are three, j - 1 to j + 1; after a diagonal one they are five, j - 2 to j + 2.
    const int span = (j & 1) ? 1 : 2;
    for (int o = -span; o <= span; ++o) {
      // Adding 8 keeps the index positive before the remainder: j = 0 with o = -2 gives direction
      // 6.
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
    // Neighbouring elements of one phase are 4 samples apart, so each pointer gives four squares
    // in a row: x = 5 is element 1 of phase 1, followed by the squares at 9, 13 and 17.
    for (int j = 0; j < 4; ++j) row[j] = &dp.sums[dp.Index(x, y + 4 * j)];
  }
};

uint32_t SearchDecimated(const Search& s, const DecimatedPicture& dp, SearchPosition p,
                         SearchRange r, MotionVector* v) {
  const DecimatedSearchKernels& k = DecimatedSearchKernelsOf(ActiveKernelSet());
  // The last x is rounded down to a multiple of 16: a width of 100 gives 80, not 84.
  const int maxX = ((s.W - 16) / 16) * 16, maxY = s.H - 16;
  // Both ends of this window are included, unlike in SearchExhaustive.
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
  // An empty window leaves best at p, so the vector is zero and the cost stays at 0x7FFFFFFF.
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
        // Squaring turns -1 into 1, because X and Y already name the upper left position. With
        // best.x = 10 and dx = -1, X is 9 and the second grid starts at 10.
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

// Squares that cross the right or bottom edge sum just the samples inside the picture, so every
// (x, y) has an entry.
void BuildDecimatedPicture(const CPictureBuffer& ref, DecimatedPicture* out) {
  const int W = static_cast<int>(ref.width), H = static_cast<int>(ref.height);
  out->width = W;
  out->height = H;
  // The phase length is rounded up to a multiple of 4, for example from 181 to 184 at W = 722; the
  // padding stays 0.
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

namespace {

// Sums of 2x2 squares of n x n sums: at (x, y), those at x and x + n, y and y + n.
void DoubleSums(const std::vector<uint16_t>& from, int n, int W, int H, std::vector<uint16_t>* to) {
  // Writes only squares that fit entirely; the other entries keep the zeros the caller filled in.
  for (int y = 0; y + 2 * n <= H; ++y) {
    const uint16_t* a = &from[static_cast<size_t>(y) * W];
    const uint16_t* b = a + static_cast<size_t>(n) * W;
    uint16_t* out = &(*to)[static_cast<size_t>(y) * W];
    for (int x = 0; x + 2 * n <= W; ++x) out[x] = a[x] + a[x + n] + b[x] + b[x + n];
  }
}

}  // namespace

void BuildSearchSums(const CPictureBuffer& ref, SearchSums* out) {
  const int W = static_cast<int>(ref.width), H = static_cast<int>(ref.height);
  out->width = W;
  out->height = H;
  const size_t n = static_cast<size_t>(W) * H;
  for (std::vector<uint16_t>* v : {&out->block4, &out->block8, &out->block16}) v->assign(n, 0);
  // No 16x16 candidate fits such a picture, so the tables stay zero.
  if (W < 16 || H < 16) return;
  // 4x4: sums of 4 along rows, then of 4 of those down the columns.
  std::vector<uint16_t> across(n, 0);
  for (int y = 0; y < H; ++y) {
    const uint8_t* row = ref.y + static_cast<size_t>(y) * W;
    uint16_t* a = &across[static_cast<size_t>(y) * W];
    for (int x = 0; x + 4 <= W; ++x) a[x] = row[x] + row[x + 1] + row[x + 2] + row[x + 3];
  }
  for (int y = 0; y + 4 <= H; ++y) {
    const uint16_t* a = &across[static_cast<size_t>(y) * W];
    uint16_t* b = &out->block4[static_cast<size_t>(y) * W];
    // In the last three columns across is still 0, so squares leaving the picture on the right
    // come out as 0 too.
    for (int x = 0; x < W; ++x) b[x] = a[x] + a[x + W] + a[x + 2 * W] + a[x + 3 * W];
  }
  // The order matters, as each size is summed from the finished table of the size below.
  DoubleSums(out->block4, 4, W, H, &out->block8);
  DoubleSums(out->block8, 8, W, H, &out->block16);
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
  // Half takes a direction index, so the offset is looked up first. (0, 0) or a component beyond 1
  // matches nothing and ends as kCostInvalid.
  for (int d = 0; d < 8; ++d) {
    if (kDirections[d][0] == dx && kDirections[d][1] == dy) return s.Half(centre, d, limit);
  }
  return kCostInvalid;
}

uint32_t MotionSearch(const CPictureBuffer& ref, SearchPosition p, const int16_t* raster,
                      SearchRange range, MotionVector* v, int mode,
                      const DecimatedPicture* decimated, const SearchSums* sums) {
  uint8_t current[256];
  // The kernels compare bytes; clamping keeps a value outside 0..255 from wrapping around in the
  // cast.
  for (int i = 0; i < 256; ++i)
    current[i] = static_cast<uint8_t>(std::clamp<int>(raster[i], 0, 255));
  const Search s{ref, current, MotionCostKernelsOf(ActiveKernelSet()), static_cast<int>(ref.width),
                 static_cast<int>(ref.height)};
  // A supplied decimated picture is considered before mode, which then has no effect.
  if (MmxPresent && decimated) return SearchDecimated(s, *decimated, p, range, v);
  switch (mode) {
    case 1:
      return SearchExhaustive(s, p, range, v, sums);
    case 2:
      return SearchPattern(s, p, v);
    // Every mode other than 1 and 2 ends up here, not just 0.
    default:
      return SearchLogarithmic(s, p, range, v);
  }
}
