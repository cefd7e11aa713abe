// The frame walk of movie creation and its segment writers.
#include "apps/editor/audio_stream_file.h"
#include "apps/editor/drawdib_image.h"
#include "apps/editor/movie_creation.h"
#include "apps/editor/movie_progress.h"
#include "apps/editor/video_stream_file.h"
#include "mpeglib/streams/mux/mux_run.h"

namespace {

// Cuts the project's frames into segments of one frame code and writes their video and audio to
// the output streams. WalkProject finds the segments and hands a code to its callback, which picks
// the segment writer; the writer asks the effect list for the source range, sets the progress bar
// and copies or re-encodes. The context carries the shared state: segment bounds count from 1, the
// video and audio ranges from 0. Trouble is reported through Fail, and the walk goes on only while
// the state is kCreationOk. Without a dialog no message is sent and no cancel is seen.
HWND DialogWindow(const MovieCreationContext& c) {
  return c.dialog != nullptr ? c.dialog->GetSafeHwnd() : 0;
}
UINT BarMessage(const MovieCreationContext& c, int bar) {
  return c.dialog != nullptr ? c.dialog->BarMessage(bar) : 0;
}
bool Cancelled(const MovieCreationContext& c) {
  return c.dialog != nullptr && c.dialog->IsCancelled();
}
void SetBar(MovieCreationContext& c, int bar) {
  // Frames before the segment count as done: segment 101 to 150 sets 100 units before it and a
  // weight of 50.
  if (c.dialog != nullptr)
    c.dialog->Bar(bar).Set(c.segmentFirst - 1, c.segmentLast - c.segmentFirst + 1);
}
// Sends a bar's message with a flag of its own; true when the flag came back set.
bool SendAndAsk(MovieCreationContext& c, int bar, int percent) {
  // SendMessageA returns only after the window has handled the message, so the address of a local
  // flag stays valid; without a window the flag stays 0.
  int32_t flag = 0;
  if (HWND window = DialogWindow(c))
    SendMessageA(window, BarMessage(c, bar), (WPARAM)percent, (LPARAM)&flag);
  return flag != 0;
}
// The audio bar: 3 with four bars, else 1.
int AudioBar(const MovieCreationContext& c) {
  return c.dialog != nullptr && c.dialog->BarCount() == 4 ? 3 : 1;
}

// The segment's source pictures (from 0) and, beside a video output, its
// audio frames aligned to the video written so far.
struct SegmentSources {
  HGLOBAL video = 0;
  HGLOBAL audio = 0;
};

SegmentSources TakeRanges(MovieCreationContext& c) {
  SegmentSources s;
  if (c.videoOutput != nullptr) {
    uint32_t first = c.segmentFirst, last = c.segmentLast;
    // The bounds go in as project frames and come back as source pictures counted from 1, hence
    // the step down to numbers from 0.
    s.video = c.effectList->GetVideoRange(&first, &last);
    c.videoFirst = first - 1;
    c.videoLast = last - 1;
    if (s.video == 0) return s;
  }
  if (c.audioOutput != nullptr && c.videoOutput != nullptr) {
    uint32_t first = c.segmentFirst, last = c.segmentLast;
    s.audio = c.effectList->GetAudioRange(&first, &last);
    c.audioFirst = first - 1;
    c.audioLast = last - 1;
    if (s.audio != 0) {
      // Measured before the segment's video is written, so both outputs hold the same earlier
      // segments; after it, the new pictures would count as missing sound.
      GetAudioVideoDurationDelta(c.audioOutput->GetAudioStream(), c.videoOutput->GetVideoStream(),
                                 &c.drift);
      AlignAudioToVideoRange(s.audio, s.video, &c.videoFirst, &c.videoLast, &c.audioFirst,
                             &c.audioLast, c.drift);
    }
  }
  return s;
}

// The segment's audio frames, after its video.
void WriteSegmentAudio(MovieCreationContext& c, HGLOBAL source) {
  if (c.audioOutput == nullptr) return;
  // With an audio output alone TakeRanges has fetched no audio, so the range is taken here and
  // stays unaligned.
  if (c.videoOutput == nullptr) {
    uint32_t first = c.segmentFirst, last = c.segmentLast;
    source = c.effectList->GetAudioRange(&first, &last);
    c.audioFirst = first - 1;
    c.audioLast = last - 1;
  }
  if (source == 0) return;
  const int bar = AudioBar(c);
  SetBar(c, bar);
  if (c.audioFirst > c.audioLast) {
    // No audio frame plays with these pictures: the bar still runs to the segment's end.
    if (SendAndAsk(c, bar, 100)) {
      c.dialog->SetCancelled();
      c.Fail(kAudioCancelled);
    }
    return;
  }
  int32_t first = (int32_t)c.audioFirst, last = (int32_t)c.audioLast;
  if (!c.audioOutput->WriteBlockFrames(source, &first, &last, DialogWindow(c), BarMessage(c, bar)))
    c.Fail(kAudioWriteFailed);
  if (Cancelled(c)) c.Fail(kAudioCancelled);
}

// Renders and re-encodes the segment's pictures in the order the encoder
// asks for them.
void ReencodeTransition(MovieCreationContext& c, HGLOBAL source, CPictureHolder& holder,
                        CFrameRate& rate) {
  // ReportSingle knows one cancel code for a video project and would report kTransitionCancelled
  // as a failure, so the codes follow the project kind.
  const uint8_t failed = c.videoProject ? kVideoCopyFailed : kTransitionFailed;
  const uint8_t cancelled = c.videoProject ? kVideoCancelled : kTransitionCancelled;
  SetBar(c, 1);
  // Bar 2 covers this transition alone, while bar 1 moves by the segment's share of the project.
  if (c.dialog != nullptr) c.dialog->Bar(2).Set(0, 100);
  if (!c.videoOutput->OpenReencodeRange(source, (int32_t)c.videoFirst, (int32_t)c.videoLast, -1)) {
    c.Fail(failed);
    return;
  }
  const uint32_t count = c.videoLast - c.videoFirst + 1;
  for (uint32_t k = 0; k < count; ++k) {
    // Rounded to the nearest percent: 3 pictures give 33, 67 and 100.
    const int percent = (int)((k + 1) * 100.0 / count + 0.5);
    const int32_t n = c.videoOutput->GetReencodePicture();
    if (n < 0) {
      c.Fail(failed);
      break;
    }
    if ((uint32_t)n < c.videoFirst || (uint32_t)n > c.videoLast) {
      c.Fail(kTransitionFailed);
      break;
    }
    // Maps the source picture back to its project frame: with videoFirst 40 and segmentFirst 101,
    // picture 42 is frame 103. The range test above keeps the result inside the segment.
    const int shown =
        c.effectList->GetPicture((uint32_t)n - c.videoFirst + c.segmentFirst, &holder, &rate);
    if (shown == 0 || shown == -1 || holder.Get() == nullptr) {
      c.Fail(failed);
      break;
    }
    const bool stop2 = SendAndAsk(c, 2, percent);
    CMovieProgressDlg::PumpMessages();
    // Sent after a pump, so a cancel confirmed there already shows in this flag; one confirmed in
    // a later pump is seen with the next picture or by the caller.
    const bool stop1 = SendAndAsk(c, 1, percent);
    CMovieProgressDlg::PumpMessages();
    if (!c.videoOutput->PutReencodeImage(*holder.Get())) {
      c.Fail(failed);
      break;
    }
    if (stop1 || stop2) {
      if (c.dialog != nullptr) c.dialog->SetCancelled();
      c.Fail(cancelled);
      break;
    }
    CMovieProgressDlg::PumpMessages();
  }
  // Reached from each break as well, so a range that was opened is also closed after a failure or
  // cancel.
  c.videoOutput->CloseReencodeRange();
  if (c.dialog != nullptr) c.dialog->SetBarPosition(2, 0);
}

}  // namespace

void WalkProject(MovieCreationContext& c, int32_t code,
                 const std::function<void(int32_t code)>& write) {
  c.segmentFirst = c.segmentLast = c.frame = 1;
  c.segmentCode = code;
  while (c.state == kCreationOk) {
    CMovieProgressDlg::PumpMessages();
    if (code != c.segmentCode) {
      // Equal when a piece end has just written the segment, so nothing is written twice. With
      // frames 1 to 3 copied and 4 to 5 re-encoded, frame 4 writes 1 to 3 and starts a new segment
      // at 4.
      if (c.segmentFirst != c.frame) {
        write(c.segmentCode);
        c.effectList->Seek(c.frame);  // the writer may have moved the cursor
      }
      c.segmentFirst = c.frame;
      c.segmentCode = code;
    }
    c.segmentLast = c.frame;
    if (c.frame + 1 > c.frameCount) {
      write(code);
      break;
    }
    // A piece end closes the segment even if the code stays the same, so a segment does not span
    // two pieces.
    if (c.effectList->IsPieceEnd(c.frame)) {
      write(code);
      c.segmentFirst = c.segmentLast = c.frame + 1;
    }
    ++c.frame;
    code = c.effectList->Seek(c.frame);
    if (code == kFrameEnd) break;
  }
}

void WriteSequenceStreams(MovieCreationContext& c) {
  SegmentSources s = TakeRanges(c);
  if (c.videoOutput != nullptr && s.video != 0) {
    SetBar(c, 1);
    int32_t first = (int32_t)c.videoFirst, last = (int32_t)c.videoLast;
    if (!c.videoOutput->WritePictureRange(s.video, &first, &last, -1, DialogWindow(c),
                                          BarMessage(c, 1)))
      c.Fail(kVideoCopyFailed);
    if (Cancelled(c)) {
      c.Fail(kVideoCancelled);
      return;
    }
  }
  WriteSegmentAudio(c, s.audio);
}

void WriteTransitionStreams(MovieCreationContext& c) {
  const uint8_t failed = c.videoProject ? kVideoCopyFailed : kTransitionFailed;
  SegmentSources s = TakeRanges(c);
  if (c.videoOutput != nullptr) {
    CPictureHolder holder;
    if (CDibImage* image = CreateDrawDibImage(c.width, c.height, kImage24))
      holder.Attach(image, true);
    CFrameRate rate = c.displayedRate;
    // A missing image or source counts as a failed Open, so one test covers the three cases.
    const int begun = holder.Get() != nullptr && s.video != 0
                          ? c.effectList->Open(c.segmentFirst, &holder, &rate)
                          : 0;
    if (begun == 0 || begun == -1)
      c.Fail(failed);
    else
      ReencodeTransition(c, s.video, holder, rate);
    c.effectList->Close();
    holder.Reset();
  }
  WriteSegmentAudio(c, s.audio);
}

void WriteAudioSequence(MovieCreationContext& c) {
  if (c.audioOutput == nullptr) return;
  CSequencePreview* piece = c.editList->GetCurrent();
  uint32_t first = c.segmentFirst, last = c.segmentLast;
  HGLOBAL source = c.effectList->GetAudioRange(&first, &last);
  if (source == 0) return;
  c.audioFirst = first - 1;
  c.audioLast = last - 1;
  // A piece of a multiplexed source counts pictures: the audio frames are
  // those that play with its pictures.
  CStreamFile* file = piece != nullptr ? c.editList->GetSequenceSource(piece) : nullptr;
  // Stays 0 without a piece, which also keeps the next condition from reading through a null
  // piece.
  HGLOBAL video = file != nullptr ? file->GetVideoStream() : 0;
  if (video != 0 && piece->m_sourceRate != piece->m_projectRate) {
    c.videoFirst = piece->SourceFrameAt(c.segmentFirst) - 1;
    c.videoLast = piece->SourceFrameAt(c.segmentLast) - 1;
    // The drift is 0 because an audio project has no video output to measure against.
    AlignAudioToVideoRange(source, video, &c.videoFirst, &c.videoLast, &c.audioFirst, &c.audioLast,
                           0.0);
  }
  SetBar(c, 1);
  int32_t a = (int32_t)c.audioFirst, b = (int32_t)c.audioLast;
  if (!c.audioOutput->WriteBlockFrames(source, &a, &b, DialogWindow(c), BarMessage(c, 1)))
    c.Fail(kAudioProjectWriteFailed);
  if (Cancelled(c)) c.Fail(kAudioProjectCancelled);
}
