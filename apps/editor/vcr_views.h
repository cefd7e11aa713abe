// The fourteen per-kind VCR views: each chooses its dialog template (by the
// screen's fonts), creates the buttons and displays its form uses, and fills
// in the properties panel and the enabling of its buttons. The groups below
// carry what the kinds share.
#pragma once

#include <memory>

#include "apps/editor/pro_vcr_view.h"
#include "apps/editor/stream_file.h"

class CStreamProjectDoc;

// Which per-kind behaviour a view has.
enum class VcrViewGroup { AudioProject, Source, VideoProject, VcdProject };

// How a view fills its properties panel.
enum class VcrPanel {
  AudioProject,
  VideoProject,
  MuxProject,
  AudioSource,
  VideoSource,
  ProgramSource,
  SystemSource,
  VcdSource
};

// What a project view's buttons depend on.
struct ProjectViewState {
  bool busy = false;
  bool hasList = false;
  bool pieces = false;
  bool undoHasPieces = false;  // an undo copy exists and it or the list has pieces
  int clipboardLists = 0;
  bool pasteFits = false;  // the project accepts the clipboard
  uint32_t markIn = 0, markOut = 0;
};

// The project buttons enabled in a state (marks and effects only where the
// form has them).
struct ProjectButtons {
  bool open = false, close = false, paste = false, undo = false;
  bool properties = false, save = false, create = false, marks = false, effects = false;
};
ProjectButtons ProjectButtonsFor(const ProjectViewState& state);

// The records of a project's properties panel, taken from the source of its
// first frame: the formats of its kind, and counts of project frames (audio
// frames of a multiplexed project estimated from its pictures); size unknown.
struct ProjectPanelRecords {
  std::unique_ptr<VideoFormatRecord> video;
  std::unique_ptr<AudioFormatRecord> audio;
  StreamInfoWords videoInfo{};
  StreamInfoWords audioInfo{};
};
ProjectPanelRecords ProjectPanelOf(CStreamProjectDoc* doc);
// Audio frames lasting as long as the pictures at the frame-rate code; -1
// for a code outside 1..8 or an unknown picture count.
int32_t EstimatedAudioFrames(int32_t pictures, uint32_t frameRateCode,
                             uint32_t framesPerMegaSecond);

class CKindVcrView : public CProVcrView {
 public:
  void OnInitialUpdate() override;
  void UpdateButtons(LPARAM hint) override;
  void ShowProperties(CDC* dc) override;

  // Editing commands of project views.
  void OnPaste();
  void OnUndo();
  void OnCut();
  void OnDelete();
  // Lays a title over the marked range of a video project.
  void OnEffects();

 protected:
  CKindVcrView(UINT normalTemplate, UINT smallFontsTemplate, VcrViewGroup group, VcrPanel panel);
  void UpdateSourceButtons();
  void ShowSourceProperties(CDC* dc);
  // The project shown, or nullptr in a source view.
  CStreamProjectDoc* GetProjectDoc() const;
  ProjectViewState ProjectState() const;
  void UpdateProjectButtons();
  // The view follows a changed edit list.
  void RefreshAfterEdit();
  VcrViewGroup m_group;
  VcrPanel m_panel;

  DECLARE_MESSAGE_MAP()
};

#define KAVLO_VCR_VIEW(name)         \
  class name : public CKindVcrView { \
    DECLARE_DYNCREATE(name)          \
   public:                           \
    name();                          \
  };

KAVLO_VCR_VIEW(CAc3ProVcrProjectView)
KAVLO_VCR_VIEW(CAud1ProVcrProjectView)
KAVLO_VCR_VIEW(CAc3ProVcrSourceView)
KAVLO_VCR_VIEW(CAud1ProVcrSourceView)
KAVLO_VCR_VIEW(CPrg2ProVcrProjectView)
KAVLO_VCR_VIEW(CSys1ProVcrProjectView)
KAVLO_VCR_VIEW(CVcd1ProVcrProjectView)
KAVLO_VCR_VIEW(CPrg2ProVcrSourceView)
KAVLO_VCR_VIEW(CSys1ProVcrSourceView)
KAVLO_VCR_VIEW(CVcd1ProVcrSourceView)
KAVLO_VCR_VIEW(CVid1ProVcrProjectView)
KAVLO_VCR_VIEW(CVid2ProVcrProjectView)
KAVLO_VCR_VIEW(CVid1ProVcrSourceView)
KAVLO_VCR_VIEW(CVid2ProVcrSourceView)

#undef KAVLO_VCR_VIEW
