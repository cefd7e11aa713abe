// The coding decisions of re-encoded pictures: quantisers from the decoder's
// mean quantiser, byte budgets with their carry, and the steering of
// a picture's quantiser over repeated encodings.
#include <gtest/gtest.h>

#include <functional>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/streams/reencode/reencode_coding.h"

namespace {

struct QuantiserCase {
  uint8_t mean;
  int cutAnchor, cutB, rangeBase;
};

TEST(ReencodeCoding, QuantisersFromTheMeanQuantiser) {
  const QuantiserCase cases[] = {
      {20, 8, 14, 14},                  // (80 - 5) / 6 + 2
      {0, 2, 2, 2},                     // -5 / 6 truncates toward zero
      {1, 2, 2, 2},      {2, 2, 2, 2},  // 3 / 6 = 0
      {8, 6, 6, 6},                     // 27 / 6 = 4
      {31, 8, 21, 21},                  // the largest quantiser_scale_code
      {255, 8, 31, 171},
  };
  for (const QuantiserCase& c : cases) {
    EXPECT_EQ(CutQuantiser(c.mean, kPictureI), c.cutAnchor) << int(c.mean);
    EXPECT_EQ(CutQuantiser(c.mean, kPictureP), c.cutAnchor) << int(c.mean);
    EXPECT_EQ(CutQuantiser(c.mean, kPictureB), c.cutB) << int(c.mean);
    EXPECT_EQ(RangeBaseQuantiser(c.mean), c.rangeBase) << int(c.mean);
  }
}

TEST(ReencodeCoding, RangeQuantiserFollowsTheFactorWithinTheTypeLimits) {
  EXPECT_EQ(RangeQuantiser(2, 50, kPictureI), 2);
  EXPECT_EQ(RangeQuantiser(14, 50, kPictureP), 3);
  EXPECT_EQ(RangeQuantiser(14, 50, kPictureB), 6);
  EXPECT_EQ(RangeQuantiser(4, 75, kPictureB), 6);
  EXPECT_EQ(RangeQuantiser(2, 75, kPictureB), 3);
  EXPECT_EQ(RangeQuantiser(1, 20, kPictureI), 1);  // never 0
}

TEST(ReencodeCoding, BudgetSharesBytesFourTwoOne) {
  const ReencodeTargets t = ShareBudget(7000, 1, 1, 1);  // weight 7: 1000 a unit
  EXPECT_EQ(t.i, 4000);
  EXPECT_EQ(t.p, 2000);
  EXPECT_EQ(t.b, 1000);
  const ReencodeTargets none = ShareBudget(5000, 0, 0, 0);
  EXPECT_EQ(none.i, -1);
  EXPECT_EQ(none.p, -1);
  EXPECT_EQ(none.b, -1);
  const ReencodeTargets rounded = ShareBudget(10, 0, 0, 3);  // 3.33 a unit
  EXPECT_EQ(rounded.b, 3);
  EXPECT_EQ(rounded.p, 7);  // a target for every type
  EXPECT_EQ(TwoPictureBytes(15000, 25.0f), 60000);
}

struct CarryCase {
  uint32_t type;
  int32_t target, carryIn, vbvBytes;
  int32_t expected, carryOut;
};

TEST(ReencodeCoding, TargetsSpendTheCarryDownToTheirFloor) {
  const CarryCase cases[] = {
      {kPictureI, 4000, 0, 1 << 20, 4000, 0},
      {kPictureI, 4000, 600, 1 << 20, 4600, 0},
      {kPictureI, 4000, -1000, 1 << 20, 3000, 0},
      {kPictureI, 4000, -3000, 1 << 20, 2000, -1000},  // half the target at least
      {kPictureP, 2000, -300, 1 << 20, 1700, 0},
      {kPictureP, 2000, -1000, 1 << 20, 1600, -600},  // four fifths at least
      {kPictureB, 1000, 500, 1 << 20, 1500, 0},
      {kPictureB, 1000, 500, 1200, 1200, 0},     // at most the VBV buffer
      {kPictureP, -1, -700, 1 << 20, -1, -700},  // no target: nothing spent
  };
  for (const CarryCase& c : cases) {
    int32_t carry = c.carryIn;
    EXPECT_EQ(TargetWithCarry(c.type, c.target, &carry, c.vbvBytes), c.expected)
        << c.type << " " << c.target << " " << c.carryIn;
    EXPECT_EQ(carry, c.carryOut) << c.type << " " << c.target << " " << c.carryIn;
  }
}

// Runs the steering against a picture whose size follows the quantiser;
// the quantisers tried and whether the last one was kept.
struct Steered {
  std::vector<int> tried;
  int64_t carry;
};
Steered Steer(uint32_t type, int q, int32_t target, bool first, bool mpeg2, int64_t vbv,
              const std::function<int64_t(int)>& size, bool capped = false) {
  QuantiserSteering steering(type, q, target, first, mpeg2, vbv, capped);
  Steered out;
  for (;;) {
    out.tried.push_back(steering.quantiser());
    if (steering.Next(size(steering.quantiser()))) break;
  }
  out.carry = steering.CarryChange();
  return out;
}

TEST(ReencodeCoding, SteeringMovesTheQuantiserTowardsTheTarget) {
  const auto inverse = [](int q) { return int64_t(30000 / q); };  // bytes ~ 1/q
  // At its target: kept, carry unchanged.
  Steered s = Steer(kPictureP, 3, 10000, false, false, 1 << 20, inverse);
  EXPECT_EQ(s.tried, (std::vector<int>{3}));
  EXPECT_EQ(s.carry, 0);
  // 30 % over at q 1: coded again coarser; under then, but kept (raised).
  s = Steer(kPictureI, 1, 23077, false, false, 1 << 20, inverse);
  EXPECT_EQ(s.tried, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.carry, 23077 - 15000);
  // Twice over: straight to the limit of 3 for an anchor.
  s = Steer(kPictureI, 1, 15000, false, false, 1 << 20, inverse);
  EXPECT_EQ(s.tried, (std::vector<int>{1, 3}));
  // Far over at q 3 for an anchor: already at the limit, kept.
  s = Steer(kPictureP, 3, 2000, false, false, 1 << 20, inverse);
  EXPECT_EQ(s.tried, (std::vector<int>{3}));
  EXPECT_EQ(s.carry, 2000 - 10000);
  // A B picture may go up to 6.
  s = Steer(kPictureB, 2, 3000, false, false, 1 << 20, inverse);
  EXPECT_EQ(s.tried.back(), 6);
  // Well under: finer, then kept once over (direction decided).
  s = Steer(kPictureP, 3, 40000, false, false, 1 << 20, inverse);
  EXPECT_EQ(s.tried, (std::vector<int>{3, 1}));
  // The first picture of a range and small targets are kept as coded.
  EXPECT_EQ(Steer(kPictureI, 1, 2000, true, false, 1 << 20, inverse).tried.size(), 1u);
  EXPECT_EQ(Steer(kPictureB, 1, 256, false, false, 1 << 20, inverse).tried.size(), 1u);
  EXPECT_EQ(Steer(kPictureB, 1, 256, false, false, 1 << 20, inverse).carry, 0);
  // MPEG-2 pictures above the VBV buffer go coarser in steps of 2 up to 31.
  s = Steer(kPictureP, 3, 1000, false, true, 500, [](int) { return int64_t(100000); });
  EXPECT_EQ(s.tried.size(), 15u);  // 3, 5, ..., 31
  EXPECT_EQ(s.tried.back(), 31);
}

TEST(ReencodeCoding, SteeringEndsWhenLoweringAndTheBufferLimitAlternate) {
  // Far under the target at q 3 (lowered by t / s = 2 to 1), above the VBV
  // buffer at q 1 (raised by 2 to 3): without a bound this never ends.
  const auto steep = [](int q) { return int64_t(q <= 2 ? 100000 : 400); };
  const Steered s = Steer(kPictureP, 3, 1000, false, true, 2000, steep);
  EXPECT_EQ(s.tried.size(), size_t(QuantiserSteering::kMaxEncodings));
  EXPECT_EQ((std::vector<int>(s.tried.begin(), s.tried.begin() + 4)),
            (std::vector<int>{3, 1, 3, 1}));
}

// A constant-rate output keeps no encoding above its target below quantiser
// 31: MPEG-1 anchors and the first picture of a range included.
TEST(ReencodeCoding, CappedSteeringKeepsWithinTheTarget) {
  const auto inverse = [](int q) { return int64_t(30000 / q); };
  struct Case {
    uint32_t type;
    int q;
    int32_t target;
    bool first;
    std::vector<int> tried;
    int64_t carry;
  } cases[] = {
      // Five times over: q scaled up at once, past the anchor limit of 3.
      {kPictureI, 3, 2000, true, {3, 15}, 0},
      {kPictureP, 3, 2000, false, {3, 15}, 0},
      // Over at 31: kept, the excess owed by the pictures after it.
      {kPictureB, 6, 500, false, {6, 31}, 500 - 967},
      // Far under: finer; over then, so back up one step at a time.
      {kPictureP, 3, 14000, false, {3, 2, 3}, 4000},
      // A target of nothing or less: straight to 31.
      {kPictureB, 2, -700, false, {2, 31}, -700 - 967},
  };
  for (const Case& c : cases) {
    const Steered s = Steer(c.type, c.q, c.target, c.first, false, 1 << 20, inverse, true);
    EXPECT_EQ(s.tried, c.tried) << c.type << " " << c.target;
    EXPECT_EQ(s.carry, c.carry) << c.type << " " << c.target;
  }
  // The byte line over a range: each picture gets its source's bytes with
  // the whole carry, nothing held back by a floor, at most the buffer.
  int32_t carry = -3000;
  EXPECT_EQ(TargetWithinSource(2000, &carry, 1 << 20), -1000);
  EXPECT_EQ(carry, 0);
  carry = 5000;
  EXPECT_EQ(TargetWithinSource(2000, &carry, 4000), 4000);
}

}  // namespace
