// The codec's start-up and shut-down calls.
#include "apps/common/video_codec_tables.h"

#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/encoder/video_encoder.h"

// Their results are not used: a program without the tables still converts
// what needs no picture coding.
void StartVideoCodecTables() {
  InitVideoDecoder();
  InitVideoEncoder();
}

void StopVideoCodecTables() {
  ExitVideoDecoder();
  ExitVideoEncoder();
}
