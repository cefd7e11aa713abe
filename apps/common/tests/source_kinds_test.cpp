/*
 * Holds the kind table to its promises: keys lead back to their own row, answers keep their
 * numbers, and filter indexes convert in both directions. The tests go through the public lookups
 * only, so a new or changed row is checked by its effect. Values without a row are tried alongside
 * the valid ones.
 */
#include "apps/common/source_kinds.h"

#include <gtest/gtest.h>

namespace {

// One entry for each row of the table; a kind added there needs adding here to be covered.
const uint32_t kLibraryKinds[] = {kStreamMpeg1System, kStreamMpeg1Video,   kStreamMpeg1Audio,
                                  kStreamVideoCd,     kStreamMpeg2Program, kStreamMpeg2Video,
                                  kStreamMpeg2Audio,  kStreamAc3,          kStreamMpeg2Transport,
                                  kStreamVob};

// Every key of a row finds that row again: no two rows share a key.
TEST(SourceKinds, EachRowIsFoundByEachOfItsKeys) {
  for (uint32_t library : kLibraryKinds) {
    SCOPED_TRACE(library);
    const SourceKind* row = SourceKindOfLibrary(library);
    ASSERT_NE(row, nullptr);
    // Compares addresses, so a second row with equal contents would fail.
    EXPECT_EQ(SourceKindOfEditor(row->editor), row);
    // 0 means no dialog filter and is shared by several rows, so it cannot lead back to one.
    if (row->filterIndex != 0) {
      EXPECT_EQ(SourceKindOfFilter(row->filterIndex), row);
    }
    if (row->wrongKind != 0) {
      EXPECT_EQ(SourceKindOfWrongKind(row->wrongKind), row);
    }
    EXPECT_EQ(KindTag(row->editor), row->tag);
  }
  // 5 and 17 lie just behind the two ranges of editor kinds, 1-4 and 11-16.
  for (int key : {0, 5, 17, 255}) {
    EXPECT_EQ(SourceKindOfEditor(BYTE(key)), nullptr) << key;
    EXPECT_EQ(KindTag(BYTE(key)), nullptr) << key;
  }
  EXPECT_EQ(SourceKindOfLibrary(kStreamUndetermined), nullptr);
  EXPECT_EQ(SourceKindOfWrongKind(0), nullptr);
  // WrongKindResult gives this answer as a fallback; no row stores it.
  EXPECT_EQ(SourceKindOfWrongKind(kWrongKindUnknown), nullptr);
  EXPECT_EQ(SourceKindOfWrongKind(-1), nullptr);
}

// The answers the editor and the tools give are one byte each that callers
// store and compare: 5 + kind below the undetermined kind, 4 + kind above.
TEST(SourceKinds, WrongKindAnswersKeepTheirNumbers) {
  const struct {
    uint32_t library;
    BYTE answer;
  } cases[] = {
      {kStreamMpeg1System, 5},   {kStreamMpeg1Video, 6},
      {kStreamMpeg1Audio, 7},    {kStreamVideoCd, 8},
      {kStreamUndetermined, 20}, {kStreamMpeg2Program, 9},
      {kStreamMpeg2Video, 10},   {kStreamMpeg2Audio, 11},
      {kStreamAc3, 12},          {kStreamMpeg2Transport, 13},
      {kStreamVob, 20},          {11, 20},
      {0xFFFFFFFF, 20},
  };
  // The Vob case has a row without an answer, while 11 and 0xFFFFFFFF have no row; all three must
  // end as 20.
  for (const auto& c : cases) EXPECT_EQ(WrongKindResult(c.library), c.answer) << c.library;
}

TEST(SourceKinds, FilterIndexesMapBothWays) {
  // The place in the array is the filter index less one: kKindVid2 is fifth, at index 4.
  const BYTE kinds[] = {kKindAud1, kKindVid1, kKindSys1, kKindVcd1, kKindVid2, kKindPrg2, kKindAc3};
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(KindToFilterIndex(kinds[i - 1]), i);
    EXPECT_EQ(FilterIndexToKind(i), kinds[i - 1]);
  }
  // 11, 14 and 16 are real kinds without a filter; 0, 5 and 255 are not kinds at all.
  for (BYTE k : {0, 5, 11, 14, 16, 255}) EXPECT_EQ(KindToFilterIndex(k), 0) << int(k);
  for (int i : {-1, 0, 8}) EXPECT_EQ(FilterIndexToKind(i), 0) << i;
}

}  // namespace
