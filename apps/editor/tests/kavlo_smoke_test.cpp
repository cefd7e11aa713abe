/*
 * Opens one source through the menu command, then checks its title, its picture and that the frame
 * saves as PNG.
 */
#include "apps/editor/tests/kavlo_test_support.h"

using namespace KavloTest;

TEST_F(KavloFixture, OpensAVideoSource) {
  ASSERT_TRUE(Start());
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  // Fatal, because the next line indexes the first element.
  ASSERT_EQ(Sources().size(), 1u);
  CStreamSourceDoc* doc = Sources()[0];
  EXPECT_EQ(doc->GetTitle(), "m2v_progressive.m2v - Vid2");
  EXPECT_NE(doc->GetPicture(), nullptr);
  EXPECT_TRUE(UiDriver::SavePng(Frame(), BinFile("kavlo_smoke.png")));
}
