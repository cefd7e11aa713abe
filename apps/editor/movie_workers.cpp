// Movie creation of the seven project kinds: the starters (busy mark,
// formats, space, names) and the workers of video, audio and multiplexed
// projects with their reports.
#include <memory>
#include <string>

#include "apps/common/app_utilities.h"
#include "apps/editor/audio_stream_file.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/movie_creation.h"
#include "apps/editor/movie_progress.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/video_stream_file.h"
#include "mpeglib/streams/mux/mux_run.h"
#include "platform/framework/app.h"
#include "platform/win32/open_sources.h"

namespace {

// Creates a movie from a project document. CreateMovie checks the request, completes the formats,
// tests space and folders, and hands over to a MovieCreation, whose Run method for the family
// opens the outputs, walks the project through the segment writers, finishes and closes the
// streams, and reports. Multiplexed projects first write elementary files and then join them into
// the output. The context's state decides what follows: anything but kCreationOk skips the later
// stages and selects the message and the files to delete. Streams are closed before the report,
// since it may delete their files.
enum class MovieFamily { Video, Audio, Multiplexed };

// The messages of a kind's report.
struct MovieTexts {
  BYTE kind;
  MovieFamily family;
  UINT success;
  UINT cancelled;  // audio and video kinds; multiplexed: cancelled while multiplexing
  UINT failed;     // audio and video kinds; multiplexed: the multiplexer failed
  // 0 for the audio and video kinds, whose report does not read them.
  UINT videoCancelled, videoFailed, audioCancelled, audioFailed;  // multiplexed
};

// Rows are filled by position, so a new field must keep the order of the struct. A kind without a
// row makes CreateMovie return before it writes anything.
const MovieTexts kMovieTexts[] = {
    {kKindAud1, MovieFamily::Audio, IDS_MOVIE_AUD1_DONE, IDS_MOVIE_AUD1_ABORTED,
     IDS_MOVIE_AUD1_FAILED, 0, 0, 0, 0},
    {kKindAc3, MovieFamily::Audio, IDS_MOVIE_AC3_DONE, IDS_MOVIE_AC3_ABORTED, IDS_MOVIE_AC3_FAILED,
     0, 0, 0, 0},
    {kKindVid1, MovieFamily::Video, IDS_MOVIE_VID1_DONE, IDS_MOVIE_VID1_ABORTED,
     IDS_MOVIE_VID1_FAILED, 0, 0, 0, 0},
    {kKindVid2, MovieFamily::Video, IDS_MOVIE_VID2_DONE, IDS_MOVIE_VID2_ABORTED,
     IDS_MOVIE_VID2_FAILED, 0, 0, 0, 0},
    {kKindPrg2, MovieFamily::Multiplexed, IDS_MOVIE_PRG2_DONE, IDS_MOVIE_PRG2_MUX_ABORTED,
     IDS_MOVIE_PRG2_MUX_FAILED, IDS_MOVIE_PRG2_VIDEO_ABORTED, IDS_MOVIE_PRG2_VIDEO_FAILED,
     IDS_MOVIE_PRG2_AUDIO_ABORTED, IDS_MOVIE_PRG2_AUDIO_FAILED},
    {kKindSys1, MovieFamily::Multiplexed, IDS_MOVIE_SYS1_DONE, IDS_MOVIE_SYS1_MUX_ABORTED,
     IDS_MOVIE_SYS1_MUX_FAILED, IDS_MOVIE_SYS1_VIDEO_ABORTED, IDS_MOVIE_SYS1_VIDEO_FAILED,
     IDS_MOVIE_SYS1_AUDIO_ABORTED, IDS_MOVIE_SYS1_AUDIO_FAILED},
    {kKindVcd1, MovieFamily::Multiplexed, IDS_MOVIE_VCD1_DONE, IDS_MOVIE_VCD1_MUX_ABORTED,
     IDS_MOVIE_VCD1_MUX_FAILED, IDS_MOVIE_VCD1_VIDEO_ABORTED, IDS_MOVIE_VCD1_VIDEO_FAILED,
     IDS_MOVIE_VCD1_AUDIO_ABORTED, IDS_MOVIE_VCD1_AUDIO_FAILED},
};

const MovieTexts* TextsOf(BYTE kind) {
  for (const MovieTexts& t : kMovieTexts)
    if (t.kind == kind) return &t;
  return nullptr;
}

bool IsAnyOf(uint8_t state, std::initializer_list<uint8_t> states) {
  for (uint8_t s : states)
    if (s == state) return true;
  return false;
}

std::string FolderOf(const std::string& path) {
  // The slash stays in the result: "/films/a.mpg" gives "/films/", and a bare "a.mpg" gives an
  // empty string, which CreateMovie tests as ".".
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder of an elementary stream: the setting's folder part, or the output's.
std::string ElementaryFolder(const char* key, const std::string& output) {
  CWinApp* app = AfxGetApp();
  std::string value = app != nullptr ? app->GetProfileString("Directories", key).str() : "";
  // The setting is cut after its last slash too: "/audio/" stays whole, while "/audio/x" gives
  // "/audio/".
  return value.empty() ? FolderOf(output) : FolderOf(value);
}

std::string ExtensionOr(BYTE kind, const char* builtIn) {
  std::string ext = GetDefaultExtension(kind).str();
  return ext.empty() ? builtIn : ext;
}

// The creation's dialog, made without parent and shown.
template <class Dialog>
std::unique_ptr<Dialog> ShowDialog() {
  auto dialog = std::make_unique<Dialog>();
  dialog->Create();
  return dialog;
}

// One creation: the document's lists and formats, the context and the files.
class MovieCreation {
 public:
  MovieCreation(CStreamProjectDoc* doc, const std::string& output, BYTE form)
      : m_doc(doc), m_output(output), m_form(form), m_texts(TextsOf(doc->GetKind())) {
    // The lists stay the document's; the context only borrows them. A null edit list gives 0
    // frames, and a null effect list is caught by the Run methods before the walk.
    c.editList = doc->m_editList;
    c.effectList = doc->m_effectList;
    c.frameCount = doc->m_editList != nullptr ? doc->m_editList->GetLength() : 0;
    c.displayedRate = doc->m_displayedRate;
    // Without a video format the size is left as the context has it; the transition writer, which
    // reads it, needs a video output and so a format.
    if (doc->m_videoFormat != nullptr) {
      c.width = (int32_t)doc->m_videoFormat->horizontalSize;
      c.height = (int32_t)doc->m_videoFormat->verticalSize;
    }
  }

  void RunVideo();
  void RunAudio();
  void RunMultiplexed(const ElementaryPaths& paths);

 private:
  bool MakeVideoOutput(const std::string& path, bool mpeg1);
  bool MakeAudioOutput(const std::string& path, bool ac3);
  void Walk(bool audioProject);
  void Multiplex(const ElementaryPaths& paths, HGLOBAL videoHandle, HGLOBAL audioHandle);
  void ReportMultiplexed(const ElementaryPaths& paths);
  // A video or audio project's end: success, cancel or failure told, and a
  // failed output removed.
  void ReportSingle(uint8_t cancelled);
  // The output and elementary files made so far go (an empty project).
  void DeleteAll(const ElementaryPaths& paths) {
    m_files.Delete(m_output);
    m_files.Delete(paths.audio);
    m_files.Delete(paths.video);
  }

  CStreamProjectDoc* m_doc;
  std::string m_output;
  BYTE m_form;
  // Read by the reports without a null test, so the document's kind must have a row in
  // kMovieTexts.
  const MovieTexts* m_texts;
  MovieCreationContext c;
  // Also holds a CVid1StreamFile, as m_audio may hold a CAc3StreamFile; the rest of the class
  // works through these base types.
  std::unique_ptr<CVid2StreamFile> m_video;
  std::unique_ptr<CAud1StreamFile> m_audio;
  std::unique_ptr<CMovieProgressDlg> m_dialog;
  // Names of the files this creation has opened for output; the reports and DeleteAll remove files
  // through it.
  CreatedFiles m_files;
};

bool MovieCreation::MakeVideoOutput(const std::string& path, bool mpeg1) {
  m_video = mpeg1 ? std::make_unique<CVid1StreamFile>(path.c_str())
                  : std::make_unique<CVid2StreamFile>(path.c_str());
  m_video->SetVideoFormat(m_doc->m_videoFormat);
  if (m_video->Open() != 1) return false;
  // Remembered between Open and CreateOutput: a file that never opened is not listed, while one
  // left by a failing CreateOutput is and can be removed.
  m_files.Remember(path);
  return m_video->CreateOutput(m_form != 0) == 1;
}

bool MovieCreation::MakeAudioOutput(const std::string& path, bool ac3) {
  m_audio = ac3 ? std::make_unique<CAc3StreamFile>(path.c_str())
                : std::make_unique<CAud1StreamFile>(path.c_str());
  m_audio->SetAudioFormat(m_doc->m_audioFormat);
  if (m_audio->Open() != 1) return false;
  // Same order as for video, so a partly created audio file is listed as well.
  m_files.Remember(path);
  return m_audio->CreateOutput(m_form != 0) == 1;
}

void MovieCreation::Walk(bool audioProject) {
  // The context gets plain pointers while the unique_ptrs keep ownership. They go stale once an
  // output is reset or replaced, as Multiplex does with the audio, so they must be set again
  // before another walk.
  c.videoOutput = m_video.get();
  c.audioOutput = m_audio.get();
  c.dialog = m_dialog.get();
  WalkProject(c, c.effectList->Seek(1), [&](int32_t code) {
    if (audioProject) {
      // An audio project has no pictures to render, so copied and re-encoded segments go to the
      // same writer. Other codes write nothing in either kind of project.
      if (code == kFrameCopied || code == kFrameReencoded) WriteAudioSequence(c);
    } else if (code == kFrameCopied) {
      WriteSequenceStreams(c);
    } else if (code == kFrameReencoded) {
      WriteTransitionStreams(c);
    }
  });
}

// ---- video projects ---------------------------------------------------------------

void MovieCreation::RunVideo() {
  // Makes the transition writer use the video project's codes, the ones ReportSingle compares
  // with.
  c.videoProject = true;
  if (m_doc->m_videoFormat == nullptr) return;
  if (!MakeVideoOutput(m_output, m_doc->GetKind() == kKindVid1)) {
    c.Fail(kVideoCopyFailed);
  } else if (c.effectList == nullptr || c.effectList->Seek(1) == kFrameEnd) {
    // The stream object goes before its file, since Windows does not delete a file that is still
    // open without delete sharing. An empty project ends here without a report.
    m_video.reset();
    m_files.Delete(m_output);
    return;
  } else {
    m_dialog = ShowDialog<CProgressDlg2>();
    // Bar 1 counts project frames, the unit in which the segment writers set its share. Bar 2
    // keeps its total of 100.
    m_dialog->Bar(1).total = c.frameCount;
    Walk(false);
    // Runs after a failed or cancelled walk too; the output is removed later by the report.
    if (!m_video->FinishOutput()) c.Fail(kVideoFinishFailed);
  }
  // Catches a cancel confirmed after the last check inside the writers, for instance in the final
  // pump of a transition.
  if (m_dialog != nullptr && m_dialog->IsCancelled()) c.Fail(kVideoCancelled);
  m_dialog.reset();
  // Lets the windows behind the destroyed dialog repaint before the closing work and the message
  // box.
  CMovieProgressDlg::PumpMessages();
  // Skipped if the output never got a stream, as after a failed Open.
  if (m_video != nullptr && m_video->GetVideoStream() != 0 && !m_video->Close())
    c.Fail(kVideoCloseFailed);
  m_video.reset();
  ReportSingle(kVideoCancelled);
}

// ---- audio projects ---------------------------------------------------------------

void MovieCreation::RunAudio() {
  if (m_doc->m_audioFormat == nullptr) return;
  if (!MakeAudioOutput(m_output, m_doc->GetKind() == kKindAc3)) {
    c.Fail(kAudioProjectWriteFailed);
  } else if (c.effectList == nullptr || c.effectList->Seek(1) == kFrameEnd) {
    // Released before the delete for the same reason as in RunVideo.
    m_audio.reset();
    m_files.Delete(m_output);
    return;
  } else {
    m_dialog = ShowDialog<CProgressDlg1>();
    // The single bar counts project frames, not audio frames, because the segment bounds are
    // project frames.
    m_dialog->Bar(1).total = c.frameCount;
    Walk(true);
    if (!m_audio->FinishOutput()) c.Fail(kAudioProjectFinishFailed);
  }
  // A cancel that came after the last segment still ends as a cancelled project.
  if (m_dialog != nullptr && m_dialog->IsCancelled()) c.Fail(kAudioProjectCancelled);
  m_dialog.reset();
  CMovieProgressDlg::PumpMessages();
  if (m_audio != nullptr && m_audio->GetAudioStream() != 0 && !m_audio->Close())
    c.Fail(kAudioProjectCloseFailed);
  m_audio.reset();
  ReportSingle(kAudioProjectCancelled);
}

void MovieCreation::ReportSingle(uint8_t cancelled) {
  // Any state other than success and the given cancel code takes the failure text, so new failure
  // codes need no change here.
  const UINT text = c.state == kCreationOk ? m_texts->success
                    : c.state == cancelled ? m_texts->cancelled
                                           : m_texts->failed;
  AfxMessageBox(text, MB_OK | (c.state == kCreationOk ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  if (c.state != kCreationOk) m_files.Delete(m_output);
}

// ---- multiplexed projects ---------------------------------------------------------

void MovieCreation::RunMultiplexed(const ElementaryPaths& paths) {
  // Either format may be missing; the project then has one elementary stream. The video file is
  // not opened once the audio output has failed.
  if (m_doc->m_audioFormat != nullptr && !MakeAudioOutput(paths.audio, false))
    c.Fail(kAudioWriteFailed);
  if (c.state == kCreationOk && m_doc->m_videoFormat != nullptr &&
      !MakeVideoOutput(paths.video, m_doc->GetKind() != kKindPrg2))
    c.Fail(kVideoCopyFailed);
  if (c.state == kCreationOk) {
    if (c.effectList == nullptr || c.effectList->Seek(1) == kFrameEnd) {
      // Both streams are let go before DeleteAll removes their files.
      m_audio.reset();
      m_video.reset();
      DeleteAll(paths);
      return;
    }
    m_dialog = ShowDialog<CProgressDlg4>();
    // Bars 1 and 3 follow video and audio through the project's frames. Bars 2 and 4 keep a total
    // of 100 and show the percent of one transition and of the multiplexer.
    m_dialog->Bar(1).total = c.frameCount;
    m_dialog->Bar(3).total = c.frameCount;
    Walk(false);
    // A handle stays 0 for a missing or unfinished stream, and Multiplex leaves that stream out.
    HGLOBAL audioHandle = 0, videoHandle = 0;
    if (m_audio != nullptr) {
      if (!m_audio->FinishOutput())
        c.Fail(kAudioFinishFailed);
      else
        audioHandle = m_audio->GetAudioStream();
    }
    if (m_video != nullptr) {
      if (!m_video->FinishOutput())
        c.Fail(kVideoOutputFinishFailed);
      else
        videoHandle = m_video->GetVideoStream();
    }
    // Multiplexing needs both checks: a cancel may be pending in the dialog while the state is
    // still kCreationOk.
    if (!m_dialog->IsCancelled() && c.state == kCreationOk)
      Multiplex(paths, videoHandle, audioHandle);
    // A cancel that stopped the work before the multiplexer is no success.
    if (m_dialog->IsCancelled()) c.Fail(kMultiplexCancelled);
  }
  // Reached on failure as well, with m_dialog possibly null. Both streams are closed here because
  // ReportMultiplexed may delete their files.
  if (m_audio != nullptr && m_audio->GetAudioStream() != 0 && !m_audio->Close())
    c.Fail(kAudioCloseFailed);
  m_audio.reset();
  if (m_video != nullptr && m_video->GetVideoStream() != 0 && !m_video->Close())
    c.Fail(kVideoOutputCloseFailed);
  m_video.reset();
  m_dialog.reset();
  ReportMultiplexed(paths);
}

void MovieCreation::Multiplex(const ElementaryPaths& paths, HGLOBAL videoHandle,
                              HGLOBAL audioHandle) {
  CMovieProgressDlg::PumpMessages();
  HGLOBAL video = videoHandle, audio = 0;
  // With transitions the video is read back from its file.
  if (videoHandle != 0 && c.effectList->GetCount() > 0) {
    m_video->Close();
    // Close ends the use of the old handle, so video is 0 until the file has been opened and its
    // headers and stream information read. A failure in any of these steps leaves 0.
    video = 0;
    if (m_video->OpenRead() == kOpenResultOpened && m_video->ReadHeaders() == 1 &&
        m_video->ReadStreamInfo() != 0)
      video = m_video->GetVideoStream();
    if (video == 0) c.Fail(kMultiplexFailed);
  }
  if (audioHandle != 0) {
    m_audio->Close();
    // The audio is read back whether or not there are transitions, through a new object on the
    // same path.
    m_audio = std::make_unique<CAud1StreamFile>(paths.audio.c_str());
    if (m_audio->OpenRead() == kOpenResultOpened && m_audio->ReadHeaders() == 1 &&
        m_audio->ReadStreamInfo() != 0)
      audio = m_audio->GetAudioStream();
    if (audio == 0) c.Fail(kMultiplexFailed);
  }
  if (c.state != kCreationOk) return;
  m_dialog->Bar(4).Set(0, 100);
  // Asked before the multiplexer opens the output. An output that names an open source is not
  // remembered, so the clean-up list does not come to hold a source file.
  const bool ours = !NamesOpenSource(m_output.c_str());
  // The counts are 0 or 1, so the address of a single handle serves as the array of streams.
  const uint32_t videoCount = video != 0 ? 1 : 0, audioCount = audio != 0 ? 1 : 0;
  const HWND window = m_dialog->GetSafeHwnd();
  const UINT message = m_dialog->BarMessage(4);
  int done;
  if (m_doc->GetKind() == kKindPrg2)
    done = MultiplexMpeg2Program(videoCount, audioCount, &video, &audio, nullptr, nullptr,
                                 m_output.c_str(), window, message);
  else if (m_form == 0)
    done = MultiplexMpeg1System(videoCount, audioCount, &video, &audio, nullptr, nullptr,
                                m_output.c_str(), window, message);
  else
    done = MultiplexVideoCd((uint8_t)videoCount, (uint8_t)audioCount, &video, &audio, nullptr,
                            nullptr, m_form == 1 ? kVideoCdForm1 : kVideoCdForm2, m_output.c_str(),
                            window, message);
  // Remembered before the result is looked at, so a partial output of a failed or cancelled run
  // can be deleted.
  if (ours) m_files.Remember(m_output);
  if (m_dialog->IsCancelled()) c.Fail(kMultiplexCancelled);
  if (!done) c.Fail(kMultiplexFailed);
}

void MovieCreation::ReportMultiplexed(const ElementaryPaths& paths) {
  bool keepAudio = false, keepVideo = false;
  const uint8_t s = c.state;
  if (s == kCreationOk) {
    // The movie is done either way; the answer only decides whether the two elementary files stay.
    keepAudio = keepVideo = AfxMessageBox(m_texts->success, MB_YESNO | MB_ICONQUESTION) == IDYES;
  } else {
    m_files.Delete(m_output);
    // The elementary streams were finished before the multiplexer ran, so the user may keep both
    // although the output is gone.
    if (s == kMultiplexFailed || s == kMultiplexCancelled) {
      const UINT text = s == kMultiplexFailed ? m_texts->failed : m_texts->cancelled;
      keepAudio = keepVideo = AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }
    UINT text = 0;
    // When the video stopped, only the audio file is offered; keepVideo stays false and the video
    // file is deleted. A text of 0 means that no question is asked.
    if (IsAnyOf(s, {kVideoCancelled, kTransitionCancelled}))
      text = m_texts->videoCancelled;
    else if (IsAnyOf(s, {kVideoCopyFailed, kTransitionFailed, kVideoOutputFinishFailed,
                         kVideoOutputCloseFailed}))
      text = m_texts->videoFailed;
    if (text != 0 && AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) keepAudio = true;
    text = 0;
    // The reverse case: the audio file goes and the video file is offered. A state belongs to one
    // of the groups at most, so the user gets a single question.
    if (s == kAudioCancelled)
      text = m_texts->audioCancelled;
    else if (IsAnyOf(s, {kAudioWriteFailed, kAudioFinishFailed, kAudioCloseFailed}))
      text = m_texts->audioFailed;
    if (text != 0 && AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) keepVideo = true;
  }
  if (!keepAudio) m_files.Delete(paths.audio);
  if (!keepVideo) m_files.Delete(paths.video);
}

}  // namespace

// ---- the starter ------------------------------------------------------------------

int CStreamProjectDoc::CreateMovie(const char* outputPath, HWND, BYTE form) {
  // Returns 0 for a second call during a creation and for an unusable elementary folder, otherwise
  // 1. A failed or cancelled creation also returns 1, so 1 does not tell that a movie exists.
  if (m_state.IsSet(kDocCreating)) return 0;
  m_state.Set(kDocCreating);
  const MovieTexts* texts = TextsOf(m_kind);
  if (texts == nullptr || outputPath == nullptr) return 1;
  // The formats of the source at frame 1 complete the project's.
  const CSequencePreview* first = m_editList != nullptr ? m_editList->FindContaining(1) : nullptr;
  CStreamFile* source = first != nullptr ? m_editList->GetSequenceSource(first) : nullptr;
  // Only formats that the family needs and the project lacks are copied; a format already set is
  // kept. The copies stay in the document.
  if (source != nullptr && texts->family != MovieFamily::Video && m_audioFormat == nullptr)
    m_audioFormat = source->CopyAudioFormat();
  if (source != nullptr && texts->family != MovieFamily::Audio && m_videoFormat == nullptr)
    m_videoFormat = source->CopyVideoFormat();
  const uint32_t frames = m_editList != nullptr ? m_editList->GetLength() : 0;
  const bool multiplexed = texts->family == MovieFamily::Multiplexed;
  // A multiplexed kind passes 2.2 instead of 1.0: its elementary files are still on disk while the
  // output is written.
  const int64_t required = EstimateMovieBytes(
      frames, texts->family != MovieFamily::Audio ? m_videoFormat : nullptr,
      texts->family != MovieFamily::Video ? m_audioFormat : nullptr, multiplexed ? 2.2 : 1.0);
  if (required < 0 || m_editList == nullptr || m_editList->IsEmpty()) return 1;
  if (!CheckFreeDiskSpace(outputPath, required)) return 1;
  // Frees a name left by an earlier call; deleting null does nothing.
  delete m_outputName;
  m_outputName = new CString(outputPath);
  const std::string output = outputPath;
  ElementaryPaths paths;
  if (multiplexed) {
    const std::string audioFolder = ElementaryFolder("ElementaryAudioDir", output);
    // An empty folder means the current directory, which has to be tested as ".".
    if (!IsWritableFolder(audioFolder.empty() ? "." : audioFolder)) {
      AfxMessageBox(IDS_AUDIO_FOLDER_INVALID, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    const std::string videoFolder = ElementaryFolder("ElementaryVideoDir", output);
    if (!IsWritableFolder(videoFolder.empty() ? "." : videoFolder)) {
      AfxMessageBox(IDS_VIDEO_FOLDER_INVALID, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    const bool mpeg1 = m_kind != kKindPrg2;
    paths =
        MakeElementaryPaths(output, audioFolder, videoFolder, ExtensionOr(kKindAud1, "mpa"),
                            mpeg1 ? ExtensionOr(kKindVid1, "mpv") : ExtensionOr(kKindVid2, "m2v"));
  }
  // Takes the form and the output name by value or copy, so m_outputName can be released after the
  // run without touching it.
  MovieCreation creation(this, output, form);
  switch (texts->family) {
    case MovieFamily::Video:
      creation.RunVideo();
      break;
    case MovieFamily::Audio:
      creation.RunAudio();
      break;
    case MovieFamily::Multiplexed:
      creation.RunMultiplexed(paths);
      break;
  }
  delete m_outputName;
  m_outputName = nullptr;
  return 1;
}
