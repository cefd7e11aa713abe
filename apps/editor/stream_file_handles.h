// What the stream files do alike with the library's handles: copies of a
// stream's records for their callers, and closing what a file holds.
#pragma once

#include "apps/editor/stream_file.h"

// New records the caller deletes; nullptr without the handle or when the
// library cannot give them. Video information is the quick kind.
VideoFormatRecord* CopyVideoFormatOf(HGLOBAL videoStream);
StreamInfoWords* CopyVideoInfoOf(HGLOBAL videoStream);
AudioFormatRecord* CopyAudioFormatOf(HGLOBAL audioStream);
StreamInfoWords* CopyAudioInfoOf(HGLOBAL audioStream);

// Closes the stream handles held (each forgotten once closed), then the
// descriptor; 1 when everything closed. A descriptor that does not close
// stays held and gives 0 at once.
int CloseReadingHandles(HGLOBAL* video, HGLOBAL* audio, HGLOBAL* descriptor);
// Closes a writer's output with closeOutput, then the output file; 1 when
// both closed (each forgotten once closed).
int CloseWritingHandles(int (*closeOutput)(HGLOBAL), HGLOBAL* output, HGLOBAL* descriptor);
