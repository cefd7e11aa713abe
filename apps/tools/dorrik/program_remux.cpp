/*
 * Opens the audio, then the video, and multiplexes only once both are accepted; every exit closes
 * the sources tried so far, including a refused one.
 */
#include "apps/tools/dorrik/program_remux.h"

#include "apps/tools/common/mux_job.h"
#include "mpeglib/access/stream_descriptor.h"
#include "platform/framework/app.h"

// A refused source leaves *error at 0, so only the return value tells it from success.
RemuxResult RemultiplexProgram(const char* audioPath, const char* videoPath, const char* output,
                               HWND window, UINT message, uint16_t* error) {
  *error = 0;
  CAudioSource audio;
  CVideoSource video;
  BYTE opened;
  {
    CWaitCursor wait;
    opened = audio.Open(audioPath, true);
  }
  if (opened != kSourceOpened) {
    audio.Close(false);
    return RemuxResult::AudioRefused;
  }
  if (video.OpenMpeg2(videoPath, true) != kSourceOpened) {
    video.Close(false);
    audio.Close(false);
    return RemuxResult::VideoRefused;
  }
  CMuxOutputFile program;
  program.path = output;
  const int result = CMuxJob::MuxMpeg2Program(output, audio.stream, video.stream, kMuxMpeg2Program,
                                              window, message);
  // Zero from the multiplexer means failure; its code is copied before the closes below run.
  if (result == 0) *error = LibraryLastError;
  audio.Close(false);
  video.Close(false);
  program.Close(false);
  return result != 0 ? RemuxResult::Multiplexed : RemuxResult::Failed;
}
