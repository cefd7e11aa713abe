// The nearest-picture search of the video and program stream files.
#include "apps/editor/nearest_picture.h"

#include "apps/editor/stream_file.h"
#include "mpeglib/streams/handles/video_navigation.h"

namespace {

enum : uint8_t { kPrevious = 1, kNext = 2 };

// The searches and the warnings of modes 1, 2 and 4.
struct SearchOfMode {
  // Takes the stream, a picture from 0 and a direction; a negative result means none was found.
  int32_t (*find)(HGLOBAL, int32_t, uint8_t);
  const char* beyondLength;
  const char* previousNotFound;
  const char* nextBeyond;
  const char* nextNotFound;
};

const SearchOfMode* SearchFor(uint8_t mode) {
  static const SearchOfMode kI = {
      GetNearestINumber, "\n Wng : GetNearestINumber asked number > length of file.\n",
      "\n GetNearestINumber returns negative number (Nearest I not found) !!\n",
      "\n Wng : GetNearestINumber returns invalid  number !!\n",
      "\n GetNearestINumberNext returns negative number (Nearest I Next not found) !!\n"};
  static const SearchOfMode kP = {
      GetNearestPNumber, "\n Wng : GetNearestPNumber asked number > length of file.\n",
      "\n GetNearestP returns negative number (Nearest P not found) !!\n",
      "\n Wng : GetNearestPNext returns invalid number !!\n",
      "\n GetNearestPNext returns negative number (Nearest P Next not found) !!\n"};
  static const SearchOfMode kIp = {
      GetNearestIPNumber, "\n Wng : GetNearestIPNumber asked number > length of file.\n",
      "\n GetNearestIorP returns negative number (Nearest IP Prev not found) !!\n",
      "\n Wng : GetNearestIPNext returns invalid  number !!\n",
      "\n GetNearestIPNext returns negative number (Nearest IP Next not found) !!\n"};
  switch (mode) {
    case 1:
      return &kI;
    case 2:
      return &kP;
    case 4:
      return &kIp;
    default:
      // An unknown mode leaves the caller's number as it was.
      return nullptr;
  }
}

struct Warnings {
  bool on;
  void operator()(const char* text) const {
    if (on) EditorDebugText(text);
  }
};

void FindOfMode(const SearchOfMode& s, HGLOBAL stream, int64_t c, int32_t* n, bool next,
                Warnings warn) {
  // Nothing follows the last picture, so a forward search ends at the cut; a backward one goes on
  // from there.
  if (*n > c) {
    warn(s.beyondLength);
    *n = (int32_t)c;
    if (next) return;
  }
  int32_t k = *n - 1;
  if (!next) {
    int32_t r = s.find(stream, k, kPrevious);
    if (r >= 0) {
      *n = r + 1;
    } else {
      warn(s.previousNotFound);
      *n = *n + 1;
    }
    return;
  }
  // Widened before adding 1, so the sum cannot overflow. Not found, -1, becomes 0 and falls under
  // the test for less than 1.
  int64_t r = (int64_t)s.find(stream, k, kNext) + 1;
  if (r > c) {
    warn(s.nextBeyond);
    *n = (int32_t)c;
  } else if (r < 1) {
    warn(s.nextNotFound);
    *n = 0;
  } else {
    *n = (int32_t)r;
  }
}

// The last P picture of the run that p starts: P pictures followed forward
// until none is left.
int32_t LastPictureOfRun(HGLOBAL stream, int32_t p, int64_t c) {
  int32_t last = p;
  for (int64_t steps = 0; steps <= c; ++steps) {
    // Starts one past the last hit, as a search may return its own starting picture. P pictures 3,
    // 6 and 9 with none after them give 9.
    int32_t x = GetNearestPNumber(stream, last + 1, kNext);
    if (x < 0 || x <= last) break;
    last = x;
  }
  return last;
}

void FindLastOfRun(HGLOBAL stream, int64_t c, int32_t* n, bool next, Warnings warn) {
  if (*n > c) {
    warn("\n Wng : GetNearestPNumber asked number > length of file.\n");
    *n = (int32_t)c;
    if (next) return;
  }
  int32_t k = *n - 1;
  if (next) {
    int32_t p = GetNearestPNumber(stream, k, kNext);
    if (p >= k && p <= c) {
      int32_t i = GetNearestINumber(stream, p, kNext);
      if (i >= p && i <= c && p >= 0) {
        int32_t q = GetNearestPNumber(stream, i, kPrevious);
        *n = (i >= 0 && q >= 0 && q >= p && (int64_t)i - q < 50) ? q + 1 : p + 1;
      } else if (i == -1) {
        int32_t last = LastPictureOfRun(stream, p, c);
        *n = last >= 0 && last >= p ? (int32_t)(last + 1 < c ? last + 1 : c) : p + 1;
      }
    } else {
      int32_t q = GetNearestPNumber(stream, k, kPrevious);
      int32_t j = -1;
      if (k >= 0 && q >= 0 && (int64_t)k - q < 50) {
        *n = q + 1;
      } else if ((j = GetNearestINumber(stream, k, kNext)) >= k && j <= c && j >= 0) {
        *n = j + 1;
      } else if ((j = GetNearestINumber(stream, k, kPrevious)) >= 0 && k >= 0 &&
                 (int64_t)k - j < 50) {
        *n = j + 1;
      } else {
        warn("\n Wng : GetNearestLastPNumber fail to get valid I/P frame !!\n");
      }
    }
  }
  // Needed because p may equal c: with 100 pictures, p 100 would give 101.
  if (*n > c) {
    warn("\n Wng : GetNearestLastPNumber returns invalid number !!\n");
    *n = (int32_t)c;
  }
}

}  // namespace

void FindNearestPictureOf(HGLOBAL videoStream, uint32_t count, int32_t* n, uint8_t mode, bool next,
                          bool debugTexts) {
  if (videoStream == 0 || n == nullptr) return;
  Warnings warn{debugTexts};
  if (mode == 3) {
    FindLastOfRun(videoStream, count, n, next, warn);
    return;
  }
  if (const SearchOfMode* s = SearchFor(mode)) FindOfMode(*s, videoStream, count, n, next, warn);
}
