// Projects driven headless: sources opened and copied through their
// commands, projects made by File New's type choice, and what a project
// frame shows.
#pragma once

#include "apps/common/app_utilities.h"
#include "apps/editor/editor_kinds.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/sequence_list.h"
#include "apps/editor/stream_file.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/tests/kavlo_test_support.h"

namespace KavloTest {

// What a project frame shows: the path of the source and its frame.
struct ShownFrame {
  std::string path;
  uint32_t frame = 0;
  bool operator==(const ShownFrame&) const = default;
};

inline ShownFrame Shown(const CSequenceList& list, uint32_t p) {
  const CSequencePreview* piece = list.FindContaining(p);
  if (piece == nullptr) return {};
  CStreamFile* source = list.GetSequenceSource(piece);
  return {source != nullptr ? source->GetName().str() : "?", piece->SourceFrameAt(p)};
}

class ProjectFixture : public KavloFixture {
 protected:
  CStreamSourceDoc* OpenSourceDoc(const std::string& path, int filter) {
    size_t before = Sources().size();
    OpenSource(path, filter);
    auto sources = Sources();
    if (sources.size() != before + 1) return nullptr;
    for (CStreamSourceDoc* doc : sources)
      if (doc->GetStreamFile() != nullptr && doc->GetStreamFile()->GetName() == path.c_str())
        return doc;
    return nullptr;
  }
  // The source's marked range copied by its copy command.
  void CopyFromSource(CStreamSourceDoc* source, uint32_t in, uint32_t out) {
    source->m_markIn = in;
    source->m_markOut = out;
    ASSERT_TRUE(source->CopySelection());
  }
  static int TemplateIndex(BYTE kind) {
    for (int i = 0; i < 7; ++i)
      if (kEditorKinds[i].kind == kind) return i;
    return -1;
  }
  // File New with the kind chosen; the new project.
  CStreamProjectDoc* NewProject(BYTE kind) {
    int index = TemplateIndex(kind);
    host.ExpectFileNew(index);
    if (kind == kKindVcd1) host.ExpectMessage(IDS_VCD_PROJECT_GOP_ONLY);
    UiDriver::MenuCommand(Frame(), ID_FILE_NEW);
    UiDriver::PumpUntilIdle();
    return NewestProject(kind);
  }
  std::vector<CStreamProjectDoc*> Projects() {
    std::vector<CStreamProjectDoc*> out;
    for (CDocTemplate* t : app->DocTemplates())
      for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
        if (auto* d = dynamic_cast<CStreamProjectDoc*>(t->GetNextDoc(pos))) out.push_back(d);
    return out;
  }
  CStreamProjectDoc* NewestProject(BYTE kind) {
    CStreamProjectDoc* found = nullptr;
    for (CStreamProjectDoc* doc : Projects())
      if (doc->GetKind() == kind) found = doc;
    return found;
  }
};

}  // namespace KavloTest
