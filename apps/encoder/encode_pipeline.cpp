// The encoding of a document's selection into its output file: the size
// estimate and free space, the audio (Selvane), the video (the front end)
// and the multiplex, with progress, cancel and one message at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "apps/common/app_utilities.h"
#include "apps/encoder/main_frame.h"
#include "apps/encoder/picture_converter.h"
#include "apps/encoder/progress_dialog.h"
#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/video_front_end.h"
#include "libs/audioenc/selvane.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "mpeglib/streams/mux/mux_run.h"
#include "platform/win32/file_identity.h"

namespace {

// Null when there is no main window or it is of another class; the callers test for it.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetApp()->m_pMainWnd); }

bool Exists(const CString& path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// The result of unlink is ignored, so a file that was not created does no harm here.
void Remove(const CString& path) {
  if (!path.IsEmpty()) unlink(path);
}

int Ask(UINT id, UINT icon = MB_ICONEXCLAMATION) { return AfxMessageBox(id, MB_YESNO | icon); }

// The elementary stream beside output with extension ext: the last name's
// extension replaced, or temp<ext> without one; a unique name in the folder
// when that one exists (the source, another file) or is the output.
CString StreamPath(const CString& output, const char* ext) {
  // Without a slash the index is -1 and Mid(0) takes the whole name. The dot is sought in the name
  // alone, so one in a folder does not count: /a.b/film.mpg becomes /a.b/film.mpa.
  const int slash = output.ReverseFind('/');
  const CString folder = slash >= 0 ? output.Left(slash + 1) : CString("./");
  const CString name = output.Mid(slash + 1);
  const int dot = name.ReverseFind('.');
  const CString path = dot >= 0 ? folder + name.Left(dot) + ext : folder + "temp" + ext;
  if (!Exists(path) && path != output) return path;
  char unique[MAX_PATH] = {};
  // With 0 as its number the call also creates the file, which reserves the name. An empty path
  // tells EncodeSystemStream that no name could be had.
  if (GetTempFileNameA(folder, "qln", 0, unique) == 0) return CString();
  return CString(unique);
}

}  // namespace

double CQuillanDoc::OutputFrameRate() const { return FrameRateOfCode(m_params->frameRateCode); }

// ---- the estimate and the questions before the start ------------------------------

BOOL CQuillanDoc::ConfirmFreeDiskSpace(const CString& path, uint64_t bytes) {
  ULONGLONG freeBytes = 0;
  // Unknown space goes on: write failures are reported.
  if (!GetFreeDiskSpace64(path, &freeBytes) || bytes < freeBytes) return TRUE;
  // The text gives the need in thousands of bytes. Space exactly equal to the estimate is asked
  // about too.
  CString needed, text;
  needed.Format("%llu", (unsigned long long)(bytes / 1000));
  AfxFormatString2(text, IDS_FREE_SPACE, path, needed);
  return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION, IDS_FREE_SPACE) == IDYES;
}

uint64_t CQuillanDoc::EstimateOutputBytes(int kind) const {
  const EncodeParams& p = *m_params;
  const double f = OutputFrameRate(), s = m_info->framesPerSecond;
  const double n = (double)m_last - m_first + 1;
  double bytes;
  if (p.constantBitRate) {
    // Rates are in kbit/s and the audio rate is per channel. 6000 + 2 * 112 over 250 pictures at
    // 25 pictures/s give 7780000 bytes, and the added tenth makes 8558000.
    bytes = std::round((p.videoBitRate + p.channels * p.audioBitRate) * n * 1000 / (f * 8));
    if (p.keepFrames && s > 0) bytes = std::round(bytes * f / s);
    bytes += std::floor(bytes / 10);
  } else {
    // Runs linearly from the high reference at quantiser 1 to the low one at 31: references 3000
    // and 15000 with quantiser 16 give 9000 kbit/s.
    const double rate = std::trunc(
        m_referenceLow + (31.0 - p.quantiserI) * ((double)m_referenceHigh - m_referenceLow) / 30);
    bytes = std::round(rate * ((double)m_last - m_first) * 1000 / (f * 8));
    if (p.keepFrames && s > 0) bytes = std::round(bytes * f / s);
    bytes += std::floor(bytes / 5);
  }
  // The elementary streams lie on the disk beside the multiplexed output until the end, so the
  // space is needed twice.
  if (kind == kOutputSystem) bytes *= 2;
  return bytes > 0 ? (uint64_t)bytes : 0;
}

// ---- the run ----------------------------------------------------------------------

void CQuillanDoc::Encode() {
  // Settles the questions first, then runs one of three jobs and reports its outcome once. kind
  // can drop from a system stream to video alone on the way, so the output kind is not read again.
  int kind = GetOutputKind();
  if (kind == kOutputNone || m_avi == nullptr) return;
  if (kind != kOutputAudio && !ConfirmFreeDiskSpace(m_outputPath, EstimateOutputBytes(kind)))
    return;
  // m_first and m_last count from 1, m_current and the source's picture numbers from 0.
  m_current = m_first - 1;
  const EncodeParams& p = *m_params;
  if (kind == kOutputSystem) {
    // Audio samples up to the selection's last picture: picture 250 at rate 25, scale 1 and 44100
    // Hz needs 441000. When the source has fewer, Yes encodes the video alone.
    const double needed =
        std::round((double)m_last * m_info->scale / m_info->rate * m_info->samplingRate);
    if (needed > m_info->audioSamples && Ask(IDS_LENGTHS_DIFFER) == IDYES) kind = kOutputVideo;
    // Keeping the number of pictures at another rate changes the video's length but not the
    // audio's. The cast gives both rates the same float precision, so equal rates compare equal.
    if (kind == kOutputSystem && p.keepFrames &&
        m_info->framesPerSecond != (float)OutputFrameRate() && Ask(IDS_NOT_SYNCHRONISED) == IDYES)
      kind = kOutputVideo;
  }

  CMainFrame* main = MainFrame();
  if (main != nullptr) main->ShowStatusProgress(0, 100, "");
  // The code from here to SetEncoding(FALSE) has no return, so the document does not stay locked
  // after a failure or cancel.
  SetEncoding(TRUE);
  EnableClose(FALSE);
  UpdateAllViews(nullptr, 1);
  UpdateAllViews(nullptr, QuillanApp()->GetPictureDisplay() ? 2 : 3);
  CEncodeProgressDlg dialog;
  // Without a dialog m_progress stays null: the run goes on with the status bar's progress and
  // cannot be cancelled.
  if (dialog.Create(main)) m_progress = &dialog;
  LARGE_INTEGER frequency{}, start{}, now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  m_cancelled = FALSE;

  UINT result = 0;
  bool failed = false;
  // One elementary stream: its file goes on failure or cancel.
  auto single = [&](BOOL done, UINT failure, UINT success) {
    // The encoders return TRUE when they stop for a cancel, so the cancel is asked for separately.
    // A real failure comes first and is reported as such even when cancel was pressed too.
    const BOOL cancelled = done && IsCancelledNow();
    if (!done || cancelled) Remove(m_outputPath);
    if (!done)
      result = failure, failed = true;
    else if (cancelled)
      m_cancelled = TRUE;
    else
      result = success;
  };
  switch (kind) {
    case kOutputVideo:
      single(EncodeVideo(m_outputPath), IDS_VIDEO_FAILED,
             p.mpeg1 ? IDS_DONE_MPEG1_VIDEO : IDS_DONE_MPEG2_VIDEO);
      break;
    case kOutputAudio:
      single(EncodeAudio(m_outputPath), IDS_AUDIO_FAILED, IDS_DONE_AUDIO);
      break;
    default:
      // EncodeSystemStream removes its own files. FALSE with m_cancelled set is a cancel, FALSE
      // without it a failure.
      if (EncodeSystemStream()) {
        result = p.videoCd ? IDS_DONE_VIDEO_CD : p.mpeg1 ? IDS_DONE_SYSTEM : IDS_DONE_PROGRAM;
      } else if (!m_cancelled) {
        result = p.videoCd ? IDS_VCD_FAILED : p.mpeg1 ? IDS_SYSTEM_FAILED : IDS_PROGRAM_FAILED;
        failed = true;
      }
      break;
  }
  QueryPerformanceCounter(&now);

  SetEncoding(FALSE);
  EnableClose(TRUE);
  // The dialog is a local object, so the pointer goes before the window does. IsCancelledNow
  // returns FALSE from here on, and m_cancelled holds the outcome.
  m_progress = nullptr;
  dialog.DestroyWindow();
  AfxPumpMessages();
  if (m_cancelled) {
    AfxMessageBox(IDS_CANCELLED, MB_OK | MB_ICONEXCLAMATION);
  } else {
    CString text;
    text.LoadString(result);
    if (!failed) {
      // The small addend keeps a whole second from being cut to the one below. 3725.4 seconds show
      // as 01h 02m 05s.
      const double x =
          (double)(now.QuadPart - start.QuadPart) / (double)frequency.QuadPart + 0.0000005;
      const int hours = (int)(x / 3600), minutes = (int)((x - 3600.0 * hours) / 60);
      const int seconds = (int)(x - 3600.0 * hours - 60.0 * minutes);
      CString tail;
      tail.Format("\nEncoding process carried out in %02dh %02dm %02ds.", hours, minutes, seconds);
      text += tail;
    }
    AfxMessageBox(text, MB_OK | (failed ? MB_ICONEXCLAMATION : MB_ICONINFORMATION), result);
  }
  if (main != nullptr) {
    CString ready;
    ready.LoadString(AFX_IDS_IDLEMESSAGE);
    main->StatusBar().SetPaneText(0, ready);
    main->HideStatusProgress();
  }
  // The video pass moved through the source, so the selection's first picture is fetched again
  // before the views are refreshed.
  GetSourceFrame(std::max<LONG>(m_first - 1, 0));
  UpdateAllViews(nullptr, 5);
}

// Reads the dialog's state alone; the callers record the cancel in m_cancelled, which outlives the
// dialog.
BOOL CQuillanDoc::IsCancelledNow() { return m_progress != nullptr && m_progress->IsCancelled(); }

// Each stage starts both progress displays again from 0, so a percentage belongs to one stage and
// not to the whole run.
void CQuillanDoc::ShowStage(UINT id) {
  CString text;
  text.LoadString(id);
  if (m_progress != nullptr) {
    m_progress->SetStageText(text);
    m_progress->SetPos(0);
  }
  if (CMainFrame* main = MainFrame()) {
    main->StatusBar().SetProgressText(text);
    main->StatusBar().SetProgressPos(0);
  }
}

// Reported as the multiplexer does, through the dialog's progress message.
void CQuillanDoc::ShowPercent(int percent) {
  percent = std::min(percent, 100);
  if (m_progress != nullptr) {
    int32_t abort = 0;
    // SendMessage returns after the message is handled, so a local can take the abort flag. It is
    // not read here: the encoding loops ask IsCancelledNow instead.
    m_progress->SendMessage(ProgressMessage(), (WPARAM)percent, (LPARAM)&abort);
  } else if (CMainFrame* main = MainFrame()) {
    main->StatusBar().SetProgressPos(percent);
  }
}

BOOL CQuillanDoc::EncodeSystemStream() {
  const EncodeParams& p = *m_params;
  // Codes the audio, then the video, then multiplexes the two files. Each step is checked for
  // failure first and for a cancel second, because a cancelled encoder also returns TRUE.
  const CString audio = StreamPath(m_outputPath, ".mpa");
  const CString video = StreamPath(m_outputPath, ".m2v");
  if (audio.IsEmpty() || video.IsEmpty() || audio == video) return FALSE;
  if (!EncodeAudio(audio)) {
    Remove(audio);
    // Video coded on this offer is kept as a separate file, yet the return is FALSE: there is no
    // system stream, and Encode reports that.
    if (Ask(IDS_AUDIO_FAILED_VIDEO_ONLY) == IDYES && !EncodeVideo(video)) Remove(video);
    return FALSE;
  }
  if (IsCancelledNow()) {
    Remove(audio);
    m_cancelled = TRUE;
    return FALSE;
  }
  if (!EncodeVideo(video)) {
    Remove(video);
    if (Ask(IDS_VIDEO_FAILED_KEEP_AUDIO) != IDYES) Remove(audio);
    return FALSE;
  }
  if (IsCancelledNow()) {
    Remove(video);
    Remove(audio);
    m_cancelled = TRUE;
    return FALSE;
  }
  UpdateAllViews(nullptr, 3);
  if (!MultiplexStreams(video, audio, m_outputPath)) {
    // After a cancel the partial output goes and both elementary streams stay; after a failure the
    // user decides whether they stay.
    if (m_cancelled || IsCancelledNow()) {
      Remove(m_outputPath);
      m_cancelled = TRUE;
      return FALSE;
    }
    Remove(m_outputPath);
    if (Ask(IDS_MUX_FAILED_KEEP) != IDYES) {
      Remove(audio);
      Remove(video);
    }
    return FALSE;
  }
  // A cancelled multiplex leaves a partial output; the streams stay.
  if (IsCancelledNow()) {
    Remove(m_outputPath);
    m_cancelled = TRUE;
    return FALSE;
  }
  const UINT keep = p.mpeg1 ? IDS_KEEP_SYSTEM_STREAMS : IDS_KEEP_PROGRAM_STREAMS;
  // The second button is the default, so confirming without a choice removes the elementary
  // streams.
  if (AfxMessageBox(keep, MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) != IDYES) {
    Remove(audio);
    Remove(video);
  }
  return TRUE;
}

BOOL CQuillanDoc::EncodeVideo(const CString& path) {
  ShowStage(IDS_STAGE_VIDEO);
  const EncodeParams& p = *m_params;
  std::unique_ptr<CPictureConverter> converter;
  std::unique_ptr<ConverterPicture> converted;
  if (p.convertPictures) {
    converter = std::make_unique<CPictureConverter>();
    converted = CreatePicture(p.width, p.height, CPictureConverter::kDepth24);
    // Picture 0 sets the source format for the whole run; later pictures hand over their pixels
    // alone. The DIB is used at once because the next GetFrame call ends its validity.
    const BITMAPINFOHEADER* first = m_avi->GetFrame(0);
    if (!converted || first == nullptr) return FALSE;
    converter->SetSource(first);
    if (!converter->SetDestination(converted.get())) return FALSE;
  }
  // A positive rate is in bit/s, a negative one carries the fixed quantiser. The factor repeats it
  // in three bytes: 8 becomes 0x080808.
  const int32_t rate = p.constantBitRate ? p.videoBitRate * 1000 : -(p.quantiserI * 65793);
  // An unknown source rate is replaced by the output rate, which makes f / s 1 and avoids a
  // division by zero.
  const double f = OutputFrameRate(), s = m_info->framesPerSecond > 0 ? m_info->framesPerSecond : f;
  LONG first, last;
  if (p.keepFrames) {
    first = m_first - 1, last = m_last - 1;
  } else {
    // Keeping the duration turns source positions into output positions. Pictures 1 to 250 at 25
    // pictures/s become 0 to 498 at 50, so count is 499.
    first = (LONG)((m_first - 1) * f / s + 0.5), last = (LONG)((m_last - 1) * f / s + 0.5);
  }
  std::unique_ptr<CVideoEncoder> encoder =
      CVideoEncoder::Create(p.width, p.height, p.frameRateCode, rate, !p.mpeg1, true);
  if (!encoder) return FALSE;
  const int count = last - first + 1;
  encoder->SetPictureStructure(p.interlaced, p.topFieldFirst, kFramePicture, 0);
  encoder->SetFrameCount(count);
  encoder->SetSearchRange(p.forwardSearchH, p.forwardSearchV, p.backwardSearchH, p.backwardSearchV);
  encoder->SetGop(p.gopLength, p.bCount);
  constexpr std::chrono::milliseconds kShowEvery{40};
  auto shown = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    int type = 0;
    // The encoder picks the next picture by its place in the selection, and a negative answer ends
    // the loop. Progress therefore counts i, while the source is read at d.
    const int d = encoder->NextPicture(&type);
    if (d < 0) break;
    const LONG n = d + first;
    LONG source = n;
    // Goes back from the output position to the source's: at 50 from 25 pictures/s, output picture
    // 5 reads source picture 2.
    if (!p.keepFrames) source = (LONG)(converter ? n * s / f - 0.5 : n * s / f);
    source = std::max<LONG>(source, 0);
    if (IsCancelledNow()) {
      // TRUE keeps a cancel apart from a failure. Finish is skipped, and the caller deals with the
      // partial file.
      m_cancelled = TRUE;
      return TRUE;
    }
    if (!GetSourceFrame(source)) return FALSE;
    const BITMAPINFOHEADER* header = m_picture;
    // These pixels belong to the decompressor and last until the next picture is fetched, so they
    // must be converted or coded within this pass.
    const void* bits = reinterpret_cast<const BYTE*>(m_picture) + DibPixelOffset(*m_picture);
    if (converter) {
      if (!converter->SetSourceBits(bits) || !converter->Convert(converted.get())) return FALSE;
      header = &converted->header;
      bits = converted->bits.data();
    }
    // Half of count - 1 rounds to the nearest percent: with 3 pictures, i = 1 gives 33 and i = 2
    // gives 67.
    ShowPercent((100 * i + (count - 1) / 2) / count);
    // The view shows the picture being coded, at most at the screen's pace.
    const auto now = std::chrono::steady_clock::now();
    if (QuillanApp()->GetPictureDisplay() && (i == 0 || now - shown >= kShowEvery)) {
      UpdateAllViews(nullptr, 4);
      shown = now;
    }
    if (!encoder->EncodePicture(*header, bits, path)) return FALSE;
  }
  return encoder->Finish(path);
}

BOOL CQuillanDoc::EncodeAudio(const CString& path) {
  ShowStage(IDS_STAGE_AUDIO);
  const EncodeParams& p = *m_params;
  const SourceInfo& info = *m_info;
  // r is how often each sample is repeated to reach the coded rate: with r = 2, 22050 Hz is coded
  // as 44100. 0 means the rate cannot be coded.
  const WORD r = SampleRateFactor(info.samplingRate);
  if (m_avi == nullptr || !m_avi->HasAudio() || r == 0) return FALSE;
  const int channels = info.channels, bytesPerSample = (int)info.bitsPerSample / 8;
  if ((channels != 1 && channels != 2) || (bytesPerSample != 1 && bytesPerSample != 2))
    return FALSE;
  MpegAudSetSampFreq(r * info.samplingRate, r * info.samplingRate);
  if (!p.videoCd) {
    MpegAudSetMode(channels == 1 ? 3 : 0, channels == 1 ? 3 : 0);
    MpegAudSetBitrate(channels == 1 ? p.audioBitRate : 2 * p.audioBitRate);
    MpegAudSetLayer(2);
    MpegAudSetOriginal(0);
    MpegAudSetCopyright(0);
  } else {
    // Video CD output has two channels even from a mono source, so the rate is twice the
    // per-channel figure here, while a mono stream above takes it once.
    MpegAudSetMode(channels == 1 ? 3 : 0, 0);
    MpegAudSetBitrate(2 * p.audioBitRate);
    MpegAudSetLayer(2);
    MpegAudSetOriginal(1);
    MpegAudSetCopyright(1);
  }
  MpegAudSetErrorProtection(0);
  MpegAudCompressInit();
  FILE* out = fopen(path, "wb");
  if (out == nullptr) {
    // The audio encoder is already initialised at this point, so this way out has to close it as
    // well.
    MpegAudCompressClose();
    return FALSE;
  }
  const int outChannels = p.videoCd ? 2 : channels;
  // A coded frame holds 1152 samples per channel after repetition, so r = 2 takes 576 from the
  // source. The buffers hold seven frames, the most one pass handles.
  const int frameSamples = 1152 / r;  // source samples per frame
  const int block = channels * frameSamples * bytesPerSample;
  std::vector<uint8_t> read((size_t)7 * block);
  std::vector<short> pcm((size_t)2 * 1152);
  std::vector<unsigned char> coded((size_t)7 * outChannels * 2304);

  // The selection's samples, computed in double.
  const double perPicture = (double)info.scale / info.rate * info.samplingRate;
  const LONG total = (LONG)info.audioSamples;
  // At 25 pictures/s and 44100 Hz a picture spans 1764 samples, so a selection from picture 26
  // begins at sample 44100. With keepFrames the length follows the output rate, since the same
  // pictures then play at that rate.
  const LONG begin = (LONG)std::trunc((m_first - 1) * perPicture);
  LONG end = p.keepFrames ? (LONG)std::round(begin + ((double)m_last - m_first + 1) *
                                                         info.samplingRate / OutputFrameRate())
                          : (LONG)std::round(m_last * perPicture);
  // A selection that starts behind the audio's end leaves nothing to code: ok is false and the
  // method fails.
  end = std::min(end, total);
  bool ok = end > begin;
  LONG position = begin;
  while (ok && position < end) {
    const LONG got = m_avi->ReadAudio(read.data(), position, 7 * frameSamples, (LONG)read.size());
    if (got < 0) {
      ok = false;
      break;
    }
    // The end of the audio is no error; what was coded so far stands.
    if (got == 0) break;
    LONG used = got;
    bool lastBlock = false;
    // Cuts a read that passes the selection's end. At 44100 with an end of 50000 and 8064 samples
    // read, 5900 are used.
    if (position + got >= end) used = end - position, lastBlock = true;
    position += used;
    ShowPercent((int)(100.0 * (position - begin) / (end - begin)));
    int frames = 7;
    if (used < 7 * frameSamples) {
      // Rounds to whole frames: 5900 samples at 1152 a frame give 5, and the last 140 are dropped.
      // From half a frame upwards one more frame is coded, filled up with silence.
      frames = (int)((used + frameSamples / 2) / frameSamples);
      lastBlock = true;
    }
    size_t bytes = 0;
    for (int k = 0; k < frames; ++k) {
      // Samples past what was read are silence.
      for (int i = 0; i < frameSamples; ++i) {
        const LONG sampleIndex = (LONG)k * frameSamples + i;
        for (int c = 0; c < channels; ++c) {
          short v = 0;
          if (sampleIndex < used) {
            const uint8_t* at = read.data() + ((size_t)sampleIndex * channels + c) * bytesPerSample;
            // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
            // 16-bit samples are put together low byte first.
            v = bytesPerSample == 1 ? (short)((at[0] - 128) * 256) : (short)(at[0] | (at[1] << 8));
          }
          for (int rep = 0; rep < r; ++rep) pcm[(size_t)(i * r + rep) * channels + c] = v;
        }
      }
      const int n = MpegAudCompressFrame(pcm.data(), coded.data() + bytes);
      if (n <= 0) {
        ok = false;
        break;
      }
      bytes += (size_t)n;
    }
    if (bytes > 0 && fwrite(coded.data(), 1, bytes, out) != bytes) ok = false;
    // Leaving the loop does not clear ok, so a cancel returns TRUE unless something had failed;
    // the callers check for it.
    if (IsCancelledNow()) {
      m_cancelled = TRUE;
      break;
    }
    if (lastBlock) break;
  }
  MpegAudCompressClose();
  // Buffered bytes may be written as late as this, so a failed close counts as a failed encoding.
  if (fclose(out) != 0) ok = false;
  return ok ? TRUE : FALSE;
}

BOOL CQuillanDoc::MultiplexStreams(const CString& video, const CString& audio,
                                   const CString& output) {
  ShowStage(IDS_STAGE_MULTIPLEX);
  // Lets a waiting click on the cancel button take effect before the files are opened.
  AfxPumpMessages();
  if (IsCancelledNow()) {
    m_cancelled = TRUE;
    return FALSE;
  }
  const EncodeParams& p = *m_params;
  HGLOBAL videoFile = OpenRead(video, 0, kStreamUndetermined), videoStream = 0;
  HGLOBAL audioFile = OpenRead(audio, 0, kStreamUndetermined), audioStream = 0;
  BOOL result = FALSE;
  StreamSourceDescriptor d{};
  VideoFormatRecord vf{};
  AudioFormatRecord af{};
  uint32_t words[4] = {};
  const uint32_t videoKind = p.mpeg1 ? kStreamMpeg1Video : kStreamMpeg2Video;
  // The failing checks show their own message and fall through to the closing code with result
  // still FALSE. The kind must match what EncodeVideo was set to write.
  if (videoFile == 0 || !GetStreamFileInfo(videoFile, &d) || d.streamKind != videoKind) {
    AfxMessageBox(IDS_MPEG_OPEN_FAILED, MB_OK | MB_ICONEXCLAMATION);
  } else if ((videoStream = VideoStreamOpen(videoFile, 0)) == 0) {
    AfxMessageBox(IDS_MPEG_VIDEO_OPEN, MB_OK | MB_ICONEXCLAMATION);
  } else if (!VideoGetFormat(videoStream, &vf) || !VideoGetInfo(videoStream, words, 1)) {
    AfxMessageBox(IDS_MPEG_VIDEO_FORMAT, MB_OK | MB_ICONEXCLAMATION);
  } else if (audioFile == 0 || !GetStreamFileInfo(audioFile, &d) ||
             d.streamKind != kStreamMpeg1Audio) {
    AfxMessageBox(IDS_MPEG_OPEN_FAILED, MB_OK | MB_ICONEXCLAMATION);
  } else if ((audioStream = AudioStreamOpen(audioFile, 0, 0)) == 0) {
    AfxMessageBox(IDS_MPEG_AUDIO_OPEN, MB_OK | MB_ICONEXCLAMATION);
  } else if (!AudioGetFormat(audioStream, &af) || !AudioGetInfo(audioStream, words)) {
    AfxMessageBox(IDS_MPEG_AUDIO_FORMAT, MB_OK | MB_ICONEXCLAMATION);
  } else {
    // The multiplexer sends its progress to this window; without a dialog the handle is 0.
    HWND window = m_progress != nullptr ? m_progress->m_hWnd : 0;
    const UINT message = ProgressMessage();
    if (!p.mpeg1)
      result = MultiplexMpeg2Program(1, 1, &videoStream, &audioStream, nullptr, nullptr, output,
                                     window, message);
    else if (p.videoCd)
      result = MultiplexVideoCd(1, 1, &videoStream, &audioStream, nullptr, nullptr, 1, output,
                                window, message);
    else
      result = MultiplexMpeg1System(1, 1, &videoStream, &audioStream, nullptr, nullptr, output,
                                    window, message);
  }
  // Handles not reached are still 0 and are skipped. The streams close before the files they were
  // opened on.
  if (videoStream != 0) VideoStreamClose(videoStream);
  if (audioStream != 0) AudioStreamClose(audioStream);
  if (videoFile != 0) CloseRead(videoFile);
  if (audioFile != 0) CloseRead(audioFile);
  return result;
}
