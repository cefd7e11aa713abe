// The stream-file classes by name, for tables of cases over them.
#pragma once

#include <memory>
#include <string>

#include "apps/editor/audio_stream_file.h"
#include "apps/editor/program_stream_file.h"
#include "apps/editor/video_stream_file.h"

// Lets a test name a stream-file class by a plain value in its case table: Make turns the value
// into a new object built on the path and hands it over as a CStreamFile that the caller owns.
enum class Class { Aud1, Ac3, Vid1, Vid2, Sys1, Vcd1, Prg2 };

inline std::unique_ptr<CStreamFile> Make(Class c, const std::string& path) {
  switch (c) {
    case Class::Aud1:
      return std::make_unique<CAud1StreamFile>(path.c_str());
    case Class::Ac3:
      return std::make_unique<CAc3StreamFile>(path.c_str());
    case Class::Vid1:
      return std::make_unique<CVid1StreamFile>(path.c_str());
    case Class::Vid2:
      return std::make_unique<CVid2StreamFile>(path.c_str());
    case Class::Sys1:
      return std::make_unique<CSys1StreamFile>(path.c_str());
    case Class::Vcd1:
      return std::make_unique<CVcd1StreamFile>(path.c_str());
    // Prg2 has no case of its own and lands here, as would a value added to Class without one.
    default:
      return std::make_unique<CPrg2StreamFile>(path.c_str());
  }
}
