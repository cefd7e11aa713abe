// The stream kinds as the programs know them: one row per kind with its
// editor and library numbers, settings tag, built-in default extensions,
// place in the editor's dialog filters, the streams it can hold, and what an
// open answers when it finds a file of this kind where another was wanted.
#pragma once

#include <cstdint>
#include <span>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "platform/win32/win32.h"

// Editor kinds (one byte).
enum EditorKind : BYTE {
  kKindAud1 = 1,
  kKindVid1 = 2,
  kKindSys1 = 3,
  kKindVcd1 = 4,
  kKindAud2 = 11,
  kKindVid2 = 12,
  kKindPrg2 = 13,
  kKindTra2 = 14,
  kKindAc3 = 15,
  kKindVob = 16,
};

// What an open answers for a file of another kind than the one wanted (one
// byte): the kind found, or kWrongKindUnknown for the undetermined kind and
// kinds without an answer of their own.
enum WrongKind : BYTE {
  kWrongKindSys1 = 5,
  kWrongKindVid1 = 6,
  kWrongKindAud1 = 7,
  kWrongKindVcd1 = 8,
  kWrongKindPrg2 = 9,
  kWrongKindVid2 = 10,
  kWrongKindAud2 = 11,
  kWrongKindAc3 = 12,
  kWrongKindTra2 = 13,
  kWrongKindUnknown = 20,
};

struct SourceKind {
  BYTE editor;                  // EditorKind
  uint32_t library;             // StreamKind
  const char* tag;              // settings key ("Vid2")
  const char* editorExtension;  // built-in default extension of the editor
  const char* toolsExtension;   // and of the tool programs
  int filterIndex;              // 1..7 in the editor's dialogs, 0 for none
  BYTE wrongKind;               // WrongKind, 0 for none
  bool audio;                   // may hold an audio stream
  bool video;                   // may hold a video stream
};

// The row of an editor kind, a library kind, a filter index or a wrong-kind
// answer; nullptr when there is none (0 never has one).
const SourceKind* SourceKindOfEditor(BYTE kind);
const SourceKind* SourceKindOfLibrary(uint32_t kind);
const SourceKind* SourceKindOfFilter(int index);
const SourceKind* SourceKindOfWrongKind(int answer);

// The answer of an open that finds a file of library kind `kind` where
// another was wanted.
BYTE WrongKindResult(uint32_t kind);

// A program's own text for an answer.
struct WrongKindText {
  BYTE answer;
  UINT text;
};
// The text of `answer` in `texts`, or `otherwise`.
UINT TextOfWrongKind(std::span<const WrongKindText> texts, int answer, UINT otherwise);

// Filter index 1..7 (Aud1, Vid1, Sys1, Vcd1, Vid2, Prg2, Ac3); 0 for other kinds.
int KindToFilterIndex(BYTE kind);
// Kind for filter index 1..7; 0 for other indexes.
BYTE FilterIndexToKind(int index);
// The settings key of a kind ("Vid2"), or nullptr outside 1-4 and 11-16.
const char* KindTag(BYTE kind);
