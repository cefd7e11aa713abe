/*
 * Parses a YUV4MPEG2 stream in two stages that share the file position and the parsed header. Open
 * consumes the first line, takes size, rate and aspect from its tagged tokens and rejects what the
 * frame layout can't hold. ReadFrame then relies on that size to know how many bytes follow each
 * FRAME line, so it must come after a successful Open.
 */
#include "bench/encode/y4m_reader.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

constexpr size_t kMaxHeaderLine = 4096;
constexpr int kMaxDimension = 16383;

bool ReadLine(FILE* f, std::string* line) {
  line->clear();
  for (;;) {
    const int c = fgetc(f);
    // Text read before the end of the file stays in line, which lets ReadFrame tell a clean end
    // from a cut header.
    if (c == EOF) return false;
    if (c == '\n') return true;
    if (line->size() >= kMaxHeaderLine) return false;
    line->push_back(static_cast<char>(c));
  }
}

bool ParseRatio(const std::string& s, int* num, int* den) {
  const size_t colon = s.find(':');
  if (colon == std::string::npos) return false;
  char* end = nullptr;
  const long n = strtol(s.c_str(), &end, 10);
  // The first number must stop exactly at the colon, as in 30000:1001. An empty side parses as 0,
  // which Open rejects for the rate but accepts for the aspect.
  if (end != s.c_str() + colon) return false;
  const long d = strtol(s.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || n < 0 || d < 0 || n > 1000000 || d > 1000000) return false;
  *num = static_cast<int>(n);
  *den = static_cast<int>(d);
  return true;
}

}  // namespace

bool Y4mReader::Open(FILE* file, std::string* error) {
  m_file = file;
  std::string line;
  if (!ReadLine(file, &line) || line.compare(0, 10, "YUV4MPEG2 ") != 0) {
    *error = "not a YUV4MPEG2 file";
    return false;
  }
  std::istringstream tokens(line.substr(10));
  std::string t;
  std::string chroma = "420jpeg";
  while (tokens >> t) {
    const std::string value = t.substr(1);
    switch (t[0]) {
      case 'W':
        m_header.width = atoi(value.c_str());
        break;
      case 'H':
        m_header.height = atoi(value.c_str());
        break;
      case 'F':
        if (!ParseRatio(value, &m_header.rateNum, &m_header.rateDen)) {
          *error = "bad frame rate " + value;
          return false;
        }
        break;
      case 'A':
        if (!ParseRatio(value, &m_header.sarNum, &m_header.sarDen)) {
          *error = "bad pixel aspect " + value;
          return false;
        }
        break;
      case 'C':
        chroma = value;
        break;
      default:
        break;
    }
  }
  // Even sides keep the chroma planes at exactly half the width and height, so the 3/2 size in
  // ReadFrame has no remainder.
  if (m_header.width < 16 || m_header.height < 16 || m_header.width > kMaxDimension ||
      m_header.height > kMaxDimension || (m_header.width & 1) || (m_header.height & 1)) {
    *error = "bad picture size";
    return false;
  }
  if (chroma != "420jpeg" && chroma != "420" && chroma != "420mpeg2" && chroma != "420paldv") {
    *error = "chroma format " + chroma + " is not 4:2:0";
    return false;
  }
  if (m_header.rateNum <= 0 || m_header.rateDen <= 0) {
    *error = "no frame rate";
    return false;
  }
  return true;
}

int Y4mReader::ReadFrame(std::vector<uint8_t>* planes, std::string* error) {
  std::string line;
  if (!ReadLine(m_file, &line)) {
    // Only an end of file before any byte of a header is a normal end; a partial or overlong line
    // is damage.
    if (line.empty() && feof(m_file)) return 0;
    *error = "damaged frame header";
    return -1;
  }
  if (line.compare(0, 5, "FRAME") != 0) {
    *error = "damaged frame header";
    return -1;
  }
  // Widened before multiplying; 16x16 gives 256 * 3 / 2 = 384 bytes, the luma plane and two of 64.
  const size_t bytes = static_cast<size_t>(m_header.width) * m_header.height * 3 / 2;
  planes->resize(bytes);
  if (fread(planes->data(), 1, bytes, m_file) != bytes) {
    *error = "truncated frame";
    return -1;
  }
  return 1;
}
