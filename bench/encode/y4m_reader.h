// Reader of 4:2:0 YUV4MPEG2 files: the stream header and one frame at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Y4mHeader {
  int width = 0, height = 0;
  int rateNum = 0, rateDen = 0;
  int sarNum = 0, sarDen = 0;  // 0:0 when unknown
};

class Y4mReader {
 public:
  // Reads the stream header; false with a message for a bad or non-4:2:0 one.
  bool Open(FILE* file, std::string* error);
  const Y4mHeader& Header() const { return m_header; }
  // Reads the next frame's three planes. 1 a frame, 0 at the end of the file,
  // -1 for a damaged frame (message in error).
  int ReadFrame(std::vector<uint8_t>* planes, std::string* error);

 private:
  FILE* m_file = nullptr;
  Y4mHeader m_header;
};
