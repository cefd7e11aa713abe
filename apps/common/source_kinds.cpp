/*
 * Keeps one constant table of stream kinds and answers lookups from it by different columns. The
 * SourceKindOf functions share a linear search and return a pointer into the table or nullptr. The
 * conversion functions build on them and turn a missing row into their own neutral value. In the
 * filter and wrong-kind columns 0 means "none" and occurs in rows, so it has to be stopped before
 * the search.
 */
#include "apps/common/source_kinds.h"

namespace {

const SourceKind kKinds[] = {
    // editor, library, tag, extensions, filter, wrong kind, audio, video
    {kKindAud1, kStreamMpeg1Audio, "Aud1", "mpa", "M1A", 1, kWrongKindAud1, true, false},
    {kKindVid1, kStreamMpeg1Video, "Vid1", "mpv", "M1V", 2, kWrongKindVid1, false, true},
    {kKindSys1, kStreamMpeg1System, "Sys1", "mpg", "M1S", 3, kWrongKindSys1, true, true},
    {kKindVcd1, kStreamVideoCd, "Vcd1", "m1c", "M1C", 4, kWrongKindVcd1, true, true},
    {kKindAud2, kStreamMpeg2Audio, "Aud2", "m2a", "M2A", 0, kWrongKindAud2, true, false},
    {kKindVid2, kStreamMpeg2Video, "Vid2", "m2v", "M2V", 5, kWrongKindVid2, false, true},
    {kKindPrg2, kStreamMpeg2Program, "Prg2", "m2p", "M2P", 6, kWrongKindPrg2, true, true},
    {kKindTra2, kStreamMpeg2Transport, "Tra2", "m2t", "M2T", 0, kWrongKindTra2, true, true},
    {kKindAc3, kStreamAc3, "Ac3", "ac3", "AC3", 7, kWrongKindAc3, true, false},
    {kKindVob, kStreamVob, "Vob", "vob", "VOB", 0, 0, true, true},
};

// Takes the column as a pointer to member, so one loop serves each key. The first match wins,
// which is why nonzero keys must stay unique. The row is static and the caller never frees it.
template <typename Key, typename Value>
const SourceKind* Find(Key SourceKind::*column, Value value) {
  for (const SourceKind& row : kKinds)
    if (row.*column == value) return &row;
  return nullptr;
}

}  // namespace

const SourceKind* SourceKindOfEditor(BYTE kind) {
  return kind != 0 ? Find(&SourceKind::editor, kind) : nullptr;
}

const SourceKind* SourceKindOfLibrary(uint32_t kind) { return Find(&SourceKind::library, kind); }

const SourceKind* SourceKindOfFilter(int index) {
  // Aud2, Tra2 and Vob all carry 0 here; without the test, index 0 would find Aud2.
  return index != 0 ? Find(&SourceKind::filterIndex, index) : nullptr;
}

const SourceKind* SourceKindOfWrongKind(int answer) {
  // Vob carries 0 here and would otherwise be found for "no answer".
  return answer != 0 ? Find(&SourceKind::wrongKind, answer) : nullptr;
}

BYTE WrongKindResult(uint32_t kind) {
  const SourceKind* row = SourceKindOfLibrary(kind);
  // Vob has a row but no answer of its own, so it ends as 20 just like a kind without a row.
  return row != nullptr && row->wrongKind != 0 ? row->wrongKind : BYTE(kWrongKindUnknown);
}

UINT TextOfWrongKind(std::span<const WrongKindText> texts, int answer, UINT otherwise) {
  // The first entry for an answer counts; an empty span gives the fallback.
  for (const WrongKindText& t : texts)
    if (t.answer == answer) return t.text;
  return otherwise;
}

int KindToFilterIndex(BYTE kind) {
  const SourceKind* row = SourceKindOfEditor(kind);
  return row != nullptr ? row->filterIndex : 0;
}

BYTE FilterIndexToKind(int index) {
  const SourceKind* row = SourceKindOfFilter(index);
  return row != nullptr ? row->editor : 0;
}

const char* KindTag(BYTE kind) {
  const SourceKind* row = SourceKindOfEditor(kind);
  return row != nullptr ? row->tag : nullptr;
}
