// The editor's per-kind table.
#include "apps/editor/editor_kinds.h"

#include "apps/common/app_utilities.h"
#include "apps/editor/audio_stream_file.h"
#include "apps/editor/child_frames.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/program_stream_file.h"
#include "apps/editor/project_docs.h"
#include "apps/editor/source_docs.h"
#include "apps/editor/vcr_views.h"
#include "apps/editor/video_stream_file.h"

namespace {
// Gives every stream class a factory of the same signature, because a constructor's address can't
// be stored in the table. T must derive from CStreamFile and take a path, and the caller receives
// a newly allocated object.
template <typename T>
CStreamFile* Make(const char* path) {
  return new T(path);
}
}  // namespace

// Each row is filled by position: the kind, then resource, document and view for projects, the
// same three for sources, then the filter text, the title text and the stream factory. A new field
// must therefore go in at the same place in all the rows. The size is written out, so an extra row
// doesn't compile, while a missing one would leave a zeroed last row with null pointers that a
// search for kind 0 could match.
const EditorKindRow kEditorKinds[7] = {
    {kKindAud1, IDR_AUD1_PROJECT, RUNTIME_CLASS(CAud1ProjectDoc),
     RUNTIME_CLASS(CAud1ProVcrProjectView), IDR_AUD1_SOURCE, RUNTIME_CLASS(CAud1SourceDoc),
     RUNTIME_CLASS(CAud1ProVcrSourceView), IDS_FILTER_AUD1, IDS_TITLE_AUD1, Make<CAud1StreamFile>},
    {kKindVid1, IDR_VID1_PROJECT, RUNTIME_CLASS(CVid1ProjectDoc),
     RUNTIME_CLASS(CVid1ProVcrProjectView), IDR_VID1_SOURCE, RUNTIME_CLASS(CVid1SourceDoc),
     RUNTIME_CLASS(CVid1ProVcrSourceView), IDS_FILTER_VID1, IDS_TITLE_VID1, Make<CVid1StreamFile>},
    {kKindSys1, IDR_SYS1_PROJECT, RUNTIME_CLASS(CSys1ProjectDoc),
     RUNTIME_CLASS(CSys1ProVcrProjectView), IDR_SYS1_SOURCE, RUNTIME_CLASS(CSys1SourceDoc),
     RUNTIME_CLASS(CSys1ProVcrSourceView), IDS_FILTER_SYS1, IDS_TITLE_SYS1, Make<CSys1StreamFile>},
    {kKindVcd1, IDR_VCD1_PROJECT, RUNTIME_CLASS(CVcd1ProjectDoc),
     RUNTIME_CLASS(CVcd1ProVcrProjectView), IDR_VCD1_SOURCE, RUNTIME_CLASS(CVcd1SourceDoc),
     RUNTIME_CLASS(CVcd1ProVcrSourceView), IDS_FILTER_VCD1, IDS_TITLE_VCD1, Make<CVcd1StreamFile>},
    {kKindVid2, IDR_VID2_PROJECT, RUNTIME_CLASS(CVid2ProjectDoc),
     RUNTIME_CLASS(CVid2ProVcrProjectView), IDR_VID2_SOURCE, RUNTIME_CLASS(CVid2SourceDoc),
     RUNTIME_CLASS(CVid2ProVcrSourceView), IDS_FILTER_VID2, IDS_TITLE_VID2, Make<CVid2StreamFile>},
    {kKindPrg2, IDR_PRG2_PROJECT, RUNTIME_CLASS(CPrg2ProjectDoc),
     RUNTIME_CLASS(CPrg2ProVcrProjectView), IDR_PRG2_SOURCE, RUNTIME_CLASS(CPrg2SourceDoc),
     RUNTIME_CLASS(CPrg2ProVcrSourceView), IDS_FILTER_PRG2, IDS_TITLE_PRG2, Make<CPrg2StreamFile>},
    {kKindAc3, IDR_AC3_PROJECT, RUNTIME_CLASS(CAc3ProjectDoc), RUNTIME_CLASS(CAc3ProVcrProjectView),
     IDR_AC3_SOURCE, RUNTIME_CLASS(CAc3SourceDoc), RUNTIME_CLASS(CAc3ProVcrSourceView),
     IDS_FILTER_AC3, IDS_TITLE_AC3, Make<CAc3StreamFile>},
};

// Searches by the kind stored in the row, so the order of the table doesn't matter here. The
// pointer refers to the constant table and must not be freed; an unlisted kind gives nullptr,
// which callers have to check.
const EditorKindRow* EditorKindRowOf(BYTE kind) {
  for (const EditorKindRow& row : kEditorKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Turns the result of a failed open into a message and, where possible, the kind to open the file
// as instead. The text is looked up separately from the kind, so a format can have its own message
// without having an editor row.
OtherKindAnswer AnswerForOpenResult(int result) {
  static const WrongKindText kTexts[] = {
      {kWrongKindSys1, IDS_IDENTIFIED_SYS1},
      {kWrongKindVid1, IDS_IDENTIFIED_VID1},
      {kWrongKindAud1, IDS_IDENTIFIED_AUD1},
      {kWrongKindVcd1, IDS_IDENTIFIED_VCD1},
      {kWrongKindPrg2, IDS_IDENTIFIED_PRG2},
      {kWrongKindVid2, IDS_IDENTIFIED_VID2},
      {kWrongKindAc3, IDS_IDENTIFIED_AC3},
      {kWrongKindAud2, IDS_MPEG2_AUDIO_NOT_SUPPORTED},
      {kWrongKindTra2, IDS_TRANSPORT_NOT_SUPPORTED},
  };
  // A kind the editor opens is offered; the others are only named.
  const SourceKind* found = SourceKindOfWrongKind(result);
  // Two lookups are chained, from result to source kind and from its editor code to a table row; a
  // miss in either leaves row null.
  const EditorKindRow* row = found != nullptr ? EditorKindRowOf(found->editor) : nullptr;
  // Without a row the kind is 0, which is only a filler: the last member tells whether the kind
  // may be used.
  return {row != nullptr ? row->kind : BYTE(0),
          TextOfWrongKind(kTexts, result, IDS_FORMAT_NOT_RECOGNIZED), row != nullptr};
}
