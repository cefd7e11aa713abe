// The constant-rate control's buffer model and stuffing on their own: sizes,
// delays, the judgement of first and later pictures, divisors that run out,
// and the zero bytes that fill a budget the finest quantiser cannot spend.
#include <gtest/gtest.h>

#include "apps/encoder/buffer_model.h"
#include "apps/encoder/picture_budget.h"

// 1152 kbit/s at 25 pictures/s; a low rate whose buffer outlasts a vbv_delay.
TEST(QuillanBufferModel, SizesAndDelays) {
  CBufferModel vcd(20, 2880, 25);
  EXPECT_EQ(vcd.PerPicture(), 5760);
  EXPECT_EQ(vcd.Size(), 40960);
  EXPECT_EQ(vcd.Start(30), (40960 - 34) * 720000LL / 1152000);
  CBufferModel low(29, 1500, 25);
  EXPECT_EQ(low.Size(), 65534LL * 1500 * 50 / 90000);
  EXPECT_LE(low.Start(0), 0xFFFE);
  EXPECT_FALSE(CBufferModel::Applies(29, 2880, 25, 0));
  EXPECT_TRUE(CBufferModel::Applies(29, 2880, 25, 2));
  EXPECT_FALSE(CBufferModel::Applies(29, 0x3FFFF, 25, 2));
  EXPECT_FALSE(CBufferModel::Applies(1, 10000, 25, 2));  // one period fills the buffer
}

// The first picture: too large raises q (at most 24), too small lowers it or,
// below 2, asks for q 1 and a target of 1.1 periods; targets move likewise.
TEST(QuillanBufferModel, FirstPicture) {
  const int room = (int)(0.9 * (40960 - 30));  // 36837
  const struct {
    int bytes, q;
    int verdict, newQ, target;
  } cases[] = {
      {20000, 8, CBufferModel::kFits, 8, 7000},
      {room + 1000, 8, CBufferModel::kTooLarge, 9, 7000},
      {10 * room, 8, CBufferModel::kTooLarge, 24, 7000},
      {5760 / 4, 8, CBufferModel::kTooSmall, 2, 7000},
      {5760 / 10, 8, CBufferModel::kTooSmall, 1, 6336},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    CBufferModel model(20, 2880, 25);
    model.Start(30);
    int q = c.q;
    int32_t target = 7000;
    EXPECT_EQ(model.Judge(30, c.bytes, &q, &target, PictureType::kI), c.verdict);
    EXPECT_EQ(q, c.newQ);
    EXPECT_EQ(target, c.target);
  }
  CBufferModel model(20, 2880, 25);
  model.Start(30);
  int32_t target = 0;  // counts as 1
  EXPECT_EQ(model.CheckTarget(30, &target), CBufferModel::kTooSmall);
  EXPECT_EQ(target, 6336);
  target = 40000;
  EXPECT_EQ(model.CheckTarget(30, &target), CBufferModel::kTooLarge);
  EXPECT_EQ(target, room);
}

// Later pictures against the fullness the first one left: a picture that
// empties the buffer past its margin, one that would let it overflow (padded
// at q 1), and a buffer already run dry (q 24 at once).
TEST(QuillanBufferModel, LaterPictures) {
  CBufferModel model(20, 2880, 25);
  const uint16_t first = model.Start(30);
  model.Update(6000, 30);
  const int64_t f = model.Fullness();
  EXPECT_EQ(f, (int64_t)(first * 2880.0 / 1800 - 6030));
  EXPECT_EQ(model.NextDelay(12), (int)((f + 5760 - 12) * 720000 / 1152000));
  int q = 8;
  int32_t target = 8000;
  EXPECT_EQ(model.Judge(0, 8000, &q, &target, PictureType::kP), CBufferModel::kFits);
  EXPECT_EQ(model.Judge(0, (int32_t)f + 5760, &q, &target, PictureType::kP),
            CBufferModel::kTooLarge);
  EXPECT_GT(q, 8);
  q = 1;
  EXPECT_EQ(model.Judge(0, 10, &q, &target, PictureType::kB), CBufferModel::kTooSmall);
  EXPECT_EQ(q, 1);
  EXPECT_EQ(target, f + (int64_t)(2 * 5760 - 0.98 * 40960));

  model.Update(200000, 0);  // far more than the buffer held
  q = 8;
  EXPECT_EQ(model.Judge(0, 100, &q, &target, PictureType::kB), CBufferModel::kTooLarge);
  EXPECT_EQ(q, 24);
}

// Zero bytes once every picture type the GOP uses is at q 1: all of the
// budget left for a lone intra picture; nothing while a type is coarser.
TEST(QuillanBufferModel, StuffingFillsTheBudget) {
  PictureBudget intra(20000, 1, 0, 396, 25);
  intra.Next(PictureType::kI);
  intra.Coded(PictureType::kI, 3000, 2);
  EXPECT_EQ(intra.Stuffing(), 0);
  intra.Next(PictureType::kI);
  intra.Coded(PictureType::kI, 3000, 1);
  // 17000 left and a new picture's 20000, capped at 1.75 pictures' worth
  EXPECT_EQ(intra.Stuffing(), 35000 - 3000);

  PictureBudget anchors(20000, 13, 0, 396, 25);  // I and P only
  anchors.Next(PictureType::kI);
  anchors.Coded(PictureType::kI, 3000, 1);
  EXPECT_EQ(anchors.Stuffing(), 0);  // no P picture yet
  anchors.Next(PictureType::kP);
  anchors.Coded(PictureType::kP, 1000, 1);
  // (R - expected) over the 11 pictures left
  EXPECT_EQ(anchors.Stuffing(), (13 * 20000 - 4000 - 11 * 1000) / 11);
}

// A budget that even q 31 cannot meet says so; a repeated picture spends
// from the budget but leaves its type's complexity as it was.
TEST(QuillanBufferModel, BudgetShortEvenAtTheCoarsestQuantiser) {
  PictureBudget budget(1500, 13, 2, 396, 50);
  PictureTarget t = budget.Next(PictureType::kI);
  EXPECT_FALSE(t.overBudget);
  budget.Coded(PictureType::kI, 12000, 31);
  t = budget.Next(PictureType::kP);
  EXPECT_EQ(t.q, 31);
  EXPECT_TRUE(t.overBudget);
  const double before = budget.Complexity(PictureType::kB);
  budget.Coded(PictureType::kB, 150, 31, true);
  EXPECT_EQ(budget.Complexity(PictureType::kB), before);
}
