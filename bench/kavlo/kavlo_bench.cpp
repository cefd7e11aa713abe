// Runs Kavlo headless and times what a user does with it.
//
// usage: kavlo_bench open FILE --kind aud1|vid1|sys1|vcd1|vid2|prg2|ac3
//                    [--seeks N] [--steps M] [--seed S] [--play P]
//   Opens FILE as a source of the kind and moves through it with the
//   controls of its view. Last line (medians, milliseconds):
//   pictures=P open_ms=O end_ms=E seek_ms=K step_ms=T step_p95_ms=U back_ms=B rss_kb=R
//   play_fps=F
//   rss_kb is the resident memory right after the source opened, or after
//   the playback with --play.
// usage: kavlo_bench edit FILE --kind KIND --pieces N [--title A-B]
//   Builds an N-piece project of the kind by copying 3-picture ranges of
//   FILE and pasting them at the project's end, then undoes, saves and
//   reloads it (its source open). With --title, lays a title over project
//   frames A-B through Titling, typing "TITLE" in the dialog, then steps the
//   project view from frame 1 to B. Last line (medians, milliseconds):
//   pieces=N paste_ms=P undo_ms=U save_ms=S load_ms=L
//   and with --title: step_ms=S (frames before A) titled_step_ms=T (frames
//   A-B) rss_grow_kb=G (resident memory at B minus at A).
// usage: kavlo_bench create FILE OUT --kind prg2|sys1|vcd1|vid2|vid1|aud1|ac3
//                    --pieces A-B[,A-B...] [--form 0|1|2] [--title A-B]
//   Writes a project of the pieces as a movie (create_bench.cpp).
// A refusal prints its message and ends with status 1, as does a move that
// leaves no picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/kavlo/kavlo_bench.h"
#include "bench/kavlo/create_bench.h"

namespace {

bool ParseOpen(int argc, char** argv, OpenOptions* o) {
  // The open dialog gives full paths.
  o->path = std::filesystem::absolute(argv[2]).string();
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--kind")
      o->filter = FilterOfKind(v);
    else if (a == "--seeks")
      o->seeks = std::atoi(v.c_str());
    else if (a == "--steps")
      o->steps = std::atoi(v.c_str());
    else if (a == "--seed")
      o->seed = (unsigned)std::strtoul(v.c_str(), nullptr, 10);
    else if (a == "--play")
      o->play = (uint32_t)std::strtoul(v.c_str(), nullptr, 10);
    else
      return false;
  }
  return argc % 2 == 1 && o->filter != 0 && o->seeks >= 0 && o->steps >= 0;
}

bool ParseEdit(int argc, char** argv, EditOptions* o) {
  o->path = std::filesystem::absolute(argv[2]).string();
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--kind") {
      o->filter = FilterOfKind(v);
    } else if (a == "--pieces") {
      o->pieces = std::atoi(v.c_str());
    } else if (a == "--title") {
      unsigned first = 0, last = 0;
      if (std::sscanf(v.c_str(), "%u-%u", &first, &last) != 2 || first == 0 || first > last)
        return false;
      o->titleFirst = first;
      o->titleLast = last;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && o->filter != 0 && o->pieces > 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kavlo_bench open FILE --kind aud1|vid1|sys1|vcd1|vid2|prg2|ac3 "
               "[--seeks N] [--steps N] [--seed S] [--play P]\n"
               "       kavlo_bench edit FILE --kind KIND --pieces N [--title A-B]\n"
               "       kavlo_bench create FILE OUT --kind KIND --pieces A-B[,A-B...] "
               "[--form 0|1|2] [--title A-B]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  if (std::strcmp(argv[1], "create") == 0) return CreateBenchMain(argc, argv);
  if (std::strcmp(argv[1], "open") == 0) {
    OpenOptions o;
    if (!ParseOpen(argc, argv, &o)) return Usage();
    BenchHost host(o.path, o.filter, -1);
    return RunHeadless(host, [&](CKavloApp&, const std::string&) { return RunOpen(o, host); });
  }
  if (std::strcmp(argv[1], "edit") == 0) {
    EditOptions o;
    if (!ParseEdit(argc, argv, &o)) return Usage();
    // File New chooses the kind of the source (its index in the type list).
    BenchHost host(o.path, o.filter, o.filter - 1);
    return RunHeadless(
        host, [&](CKavloApp&, const std::string& folder) { return RunEdit(o, host, folder); });
  }
  return Usage();
}
