// The edit-list operations, checked by what every project frame shows
// afterwards (which source, which of its frames) against what the frames
// showed before. The table runs twice: with sources at the project's rate,
// and with 25 pictures/s sources in a project of 41.67 frames/s, where a
// project frame p of a piece shows source in + ConvertCount(p - anchor).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/editor/clipboard.h"
#include "apps/editor/sequence_list.h"

namespace {

// What a project frame shows: the source number and its frame; {0, 0} for
// a frame no piece covers.
struct Shown {
  int32_t source;
  uint32_t frame;
  bool operator==(const Shown&) const = default;
};

Shown ShownAt(const CSequenceList& list, uint32_t p) {
  const CSequencePreview* piece = list.FindContaining(p);
  if (piece == nullptr) return {0, 0};
  return {piece->m_sourceNumber, piece->SourceFrameAt(p)};
}

struct Rates {
  CFrameRate project;
  CFrameRate source;
};

// A piece over project frames first .. last showing source frames from in.
CSequencePreview* Piece(const Rates& rates, uint32_t first, uint32_t last, uint32_t in,
                        int32_t number) {
  auto* p = new CSequencePreview;
  p->m_first = p->m_anchor = first;
  p->m_last = last;
  p->m_sourceIn = in;
  p->m_sourceNumber = number;
  p->m_projectRate = rates.project;
  p->m_sourceRate = rates.source;
  p->m_sourceOut = p->SourceFrameAt(last);
  return p;
}

std::unique_ptr<CSequenceList> List(const Rates& rates) {
  auto list = std::make_unique<CSequenceList>();
  list->SetFrameRate(rates.project);
  return list;
}

// A stretch of the result: frames first .. last show what the old list
// (or the pasted copy, from `clip`) showed from `from` on; from 0 is a gap.
struct Stretch {
  uint32_t first, last;
  uint32_t from;
  bool clip = false;
};

struct ListCase {
  const char* name;
  // Applies the operation; returns the list that the stretches describe.
  std::function<CSequenceList*(CSequenceList& list, CSequenceList& clip, const Rates& rates,
                               std::unique_ptr<CSequenceList>& made)>
      run;
  std::vector<Stretch> expected;
  size_t pieces;
};

const std::vector<ListCase>& Cases() {
  static const std::vector<ListCase> cases = {
      {"paste 10 at 51",
       [](CSequenceList& list, CSequenceList& clip, const Rates&, auto&) {
         list.Shift(51, 61);
         list.PlaceAll(51, &clip);
         return &list;
       },
       {{1, 50, 1}, {51, 60, 1, true}, {61, 110, 51}},
       3},
      {"delete and close 20-29",
       [](CSequenceList& list, CSequenceList&, const Rates&, auto&) {
         list.DeleteAndClose(20, 29);
         return &list;
       },
       {{1, 19, 1}, {20, 90, 30}},
       2},
      {"delete range 20-29 leaves a gap",
       [](CSequenceList& list, CSequenceList&, const Rates&, auto&) {
         list.DeleteRange(20, 29);
         return &list;
       },
       {{1, 19, 1}, {20, 29, 0}, {30, 100, 30}},
       2},
      {"copy 20-29",
       [](CSequenceList& list, CSequenceList&, const Rates&, auto& made) {
         CSequenceList* out = nullptr;
         EXPECT_TRUE(list.CopyRange(out, 20, 29));
         made.reset(out);
         return out;
       },
       {{1, 10, 20}},
       1},
      {"copy across a paste",
       [](CSequenceList& list, CSequenceList& clip, const Rates&, auto& made) {
         list.Shift(51, 61);
         list.PlaceAll(51, &clip);
         auto before = std::make_unique<CSequenceList>();
         CSequenceList* out = nullptr;
         EXPECT_TRUE(list.CopyRange(out, 45, 65));
         made.reset(out);
         return out;
       },
       // 45-50 of the source piece, the whole copy, then 61-65 (old 51-55).
       {{1, 6, 45}, {7, 16, 1, true}, {17, 21, 51}},
       3},
      {"delete and close across pieces",
       [](CSequenceList& list, CSequenceList& clip, const Rates&, auto&) {
         list.Shift(51, 61);
         list.PlaceAll(51, &clip);
         list.DeleteAndClose(41, 70);
         return &list;
       },
       {{1, 40, 1}, {41, 80, 61}},
       2},
  };
  return cases;
}

class EditListTable : public ::testing::TestWithParam<Rates> {};

TEST_P(EditListTable, EveryFrameShowsWhatItShowedBefore) {
  const Rates rates = GetParam();
  for (const ListCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    auto list = List(rates);
    list->PlaceElement(Piece(rates, 1, 100, 1, 1));
    auto before = List(rates);
    before->PlaceElement(Piece(rates, 1, 100, 1, 1));
    auto clip = List(rates);
    clip->PlaceElement(Piece(rates, 1, 10, 201, 2));
    std::unique_ptr<CSequenceList> made;
    CSequenceList* result = c.run(*list, *clip, rates, made);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ((size_t)result->GetCount(), c.pieces);
    for (const Stretch& s : c.expected)
      for (uint32_t p = s.first; p <= s.last; ++p) {
        Shown want =
            s.from == 0 ? Shown{0, 0} : ShownAt(s.clip ? *clip : *before, s.from + (p - s.first));
        ASSERT_EQ(ShownAt(*result, p), want) << "frame " << p;
      }
    EXPECT_EQ(result->GetLength(), c.expected.back().last);
    // Pieces stay sorted and apart.
    uint32_t previous = 0;
    for (POSITION pos = result->GetHeadPosition(); pos != nullptr;) {
      const CSequencePreview* piece = result->NextPiece(pos);
      EXPECT_GT(piece->m_first, previous);
      EXPECT_LE(piece->m_first, piece->m_last);
      previous = piece->m_last;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, EditListTable,
                         ::testing::Values(Rates{{25, 1}, {25, 1}}, Rates{{125, 3}, {25, 1}}),
                         [](const auto& info) {
                           return info.param.project == info.param.source ? std::string("SameRate")
                                                                          : std::string("Audio41");
                         });

TEST(EditList, EmptyListsAndSwaps) {
  const Rates rates{{25, 1}, {25, 1}};
  CSequenceList empty;
  EXPECT_EQ(empty.GetLength(), 1u);
  EXPECT_EQ(empty.GetLastFrame(), 0u);
  CSequenceList* out = nullptr;
  EXPECT_FALSE(empty.CopyRange(out, 1, 10));
  EXPECT_EQ(out, nullptr);
  CPreviewList unlinked;
  EXPECT_EQ(unlinked.GetLength(), 250u);

  auto list = List(rates);
  list->PlaceElement(Piece(rates, 1, 10, 1, 1));
  list->PlaceElement(Piece(rates, 11, 20, 1, 2));
  list->PlaceElement(Piece(rates, 21, 30, 50, 1));
  list->SwapSourceNumbers(1, 2);
  EXPECT_EQ(ShownAt(*list, 1), (Shown{2, 1}));
  EXPECT_EQ(ShownAt(*list, 11), (Shown{1, 1}));
  EXPECT_EQ(ShownAt(*list, 21), (Shown{2, 50}));
  EXPECT_EQ(list->GetMaxSourceOut(2), 59u);
  list->RemoveSourceElements(2);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(ShownAt(*list, 1), (Shown{1, 1}));
  EXPECT_EQ(list->GetLength(), 10u);
}

// 250 one-frame pieces: the length and the lookups reach the tail.
TEST(EditList, LongList) {
  const Rates rates{{25, 1}, {25, 1}};
  auto list = List(rates);
  for (uint32_t i = 1; i <= 250; ++i) list->PlaceElement(Piece(rates, i, i, i * 2, 1));
  EXPECT_EQ(list->GetLength(), 250u);
  EXPECT_EQ(ShownAt(*list, 250), (Shown{1, 500}));
  list->DeleteAndClose(1, 1);
  EXPECT_EQ(list->GetLength(), 249u);
  EXPECT_EQ(ShownAt(*list, 1), (Shown{1, 4}));
}

// A piece stretched to another project rate keeps showing, at its first
// frame, the source frame it showed there (also a trimmed piece), and every
// piece keeps its neighbour.
TEST(EditList, RateChangeKeepsTheFirstPicture) {
  const Rates rates{{25, 1}, {25, 1}};
  auto list = List(rates);
  list->PlaceElement(Piece(rates, 1, 100, 1, 1));
  list->DeleteRange(1, 20);  // the head trimmed: first 21, anchor 1
  list->Shift(21, 1);
  ASSERT_EQ(ShownAt(*list, 1), (Shown{1, 21}));
  list->SetFrameRate(CFrameRate{125, 3});
  EXPECT_EQ(ShownAt(*list, 1), (Shown{1, 21}));
  EXPECT_EQ(list->GetLength(), 133u);  // 80 pictures at 25/s are 3.2 s
}

TEST(Clipboard, HoldsOneOwnedList) {
  ClearClipboard();
  EXPECT_EQ(GetClipboardCount(), 0);
  EXPECT_EQ(GetClipboardList(1), nullptr);
  const Rates rates{{25, 1}, {25, 1}};
  auto first = List(rates);
  first->PlaceElement(Piece(rates, 1, 5, 1, 3));
  SetClipboard(first.release(), true);
  auto second = List(rates);
  second->PlaceElement(Piece(rates, 1, 5, 1, 4));
  CSequenceList* kept = second.get();
  SetClipboard(second.release(), false);
  EXPECT_EQ(GetClipboardCount(), 1);
  EXPECT_EQ(GetClipboardList(1), kept);
  EXPECT_EQ(ClipboardListUsing(3), nullptr);
  EXPECT_EQ(ClipboardListUsing(4), kept);
  ClearClipboard();
  EXPECT_EQ(GetClipboardCount(), 0);
}

}  // namespace
