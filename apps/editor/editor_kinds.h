// What the editor attaches to each kind it opens and edits: the project and
// source templates with their classes, the source filter and title strings,
// the stream-file class; and what an open result of another kind asks.
#pragma once

#include <cstdint>

#include "platform/framework/core.h"

class CStreamFile;

struct EditorKindRow {
  BYTE kind;
  UINT projectTemplate;
  const CRuntimeClass* projectDoc;
  const CRuntimeClass* projectView;
  UINT sourceTemplate;
  const CRuntimeClass* sourceDoc;
  const CRuntimeClass* sourceView;
  UINT sourceFilter;  // "MPEG-1 Audio\n*.mpa;..." of the source dialog
  UINT titleFormat;   // "%s - Aud1" ...
  CStreamFile* (*makeStreamFile)(const char* path);
};

// The seven kinds in the order of the templates and the filters (Aud1,
// Vid1, Sys1, Vcd1, Vid2, Prg2, Ac3).
extern const EditorKindRow kEditorKinds[7];
// The row of an editor kind, nullptr for the kinds without one.
const EditorKindRow* EditorKindRowOf(BYTE kind);

// An open result naming another kind (5 to 13): the editor kind to open the
// file as (0 when none) and the question or warning to show.
struct OtherKindAnswer {
  BYTE kind;
  UINT message;
  bool question;  // a Yes/No question (else a warning)
};
OtherKindAnswer AnswerForOpenResult(int result);
