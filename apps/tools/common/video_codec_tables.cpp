// The codec's start-up and shut-down calls, for the parts of the codec that
// are built into the program.
#include "apps/tools/common/video_codec_tables.h"

#if __has_include("mpeglib/codec/decoder/decoder_context.h")
#define TOOLS_HAVE_VIDEO_DECODER 1
#include "mpeglib/codec/decoder/decoder_context.h"
#endif
#if __has_include("mpeglib/codec/encoder/video_encoder.h")
#define TOOLS_HAVE_VIDEO_ENCODER 1
#include "mpeglib/codec/encoder/video_encoder.h"
#endif

// Their results are not used: a program without the tables still converts
// what needs no picture coding.
void StartVideoCodecTables() {
#ifdef TOOLS_HAVE_VIDEO_DECODER
  InitVideoDecoder();
#endif
#ifdef TOOLS_HAVE_VIDEO_ENCODER
  InitVideoEncoder();
#endif
}

void StopVideoCodecTables() {
#ifdef TOOLS_HAVE_VIDEO_DECODER
  ExitVideoDecoder();
#endif
#ifdef TOOLS_HAVE_VIDEO_ENCODER
  ExitVideoEncoder();
#endif
}
