// Test helper: builds small MPEG-1 system or MPEG-2 program streams byte by
// byte, for the cases the tool-made fixtures cannot show.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Appends MPEG-1 or MPEG-2 pack headers and PES packets to one growing public byte vector, with
// the syntax fixed at construction. Units stand in call order, and the position Pes returns lets a
// test find a packet again in that vector. The free functions after the class read key=value files
// into a map and split comma lists.
class PsBuilder {
 public:
  explicit PsBuilder(bool mpeg2) : m_mpeg2(mpeg2) {}

  void Pack() {
    Put({0x00, 0x00, 0x01, 0xBA});
    if (m_mpeg2)
      Put({0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8});
    else
      Put({0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x00, 0x01});
  }

  // A PES packet; pts/dts below 0 are left out. Returns its position.
  uint64_t Pes(uint8_t id, const std::vector<uint8_t>& payload, int64_t pts = -1, int64_t dts = -1,
               int stuffing = 0, bool stdBuffer = false) {
    const uint64_t at = bytes.size();
    std::vector<uint8_t> header;
    if (m_mpeg2) {
      const uint8_t flags = pts >= 0 ? (dts >= 0 ? 0xC0 : 0x80) : 0x00;
      // The third byte counts the header bytes after it, so it is set once stamps and stuffing are
      // in: pts, dts and 2 stuffing bytes give 5 + 5 + 2 = 12.
      header = {0x81, flags, 0};
      if (pts >= 0) Stamp(&header, dts >= 0 ? 3 : 2, pts);
      if (dts >= 0) Stamp(&header, 1, dts);
      for (int k = 0; k < stuffing; ++k) header.push_back(0xFF);
      header[2] = static_cast<uint8_t>(header.size() - 3);
    } else {
      // MPEG-1 has no header length; a reader steps over 0xFF bytes, then tells the fields by
      // their leading bits, so this order matters.
      header.assign(stuffing, 0xFF);
      if (stdBuffer) {
        header.push_back(0x60);
        header.push_back(0x2E);
      }
      if (pts < 0) header.push_back(0x0F);
      if (pts >= 0) Stamp(&header, dts >= 0 ? 3 : 2, pts);
      if (dts >= 0) Stamp(&header, 1, dts);
    }
    // The length field has 16 bits, so header and payload together must not exceed 65535 bytes.
    const size_t length = header.size() + payload.size();
    Put({0x00, 0x00, 0x01, id, uint8_t(length >> 8), uint8_t(length)});
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return at;
  }

  void Put(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }

  std::vector<uint8_t> bytes;

 private:
  static void Stamp(std::vector<uint8_t>* out, int prefix, int64_t t) {
    // The 33 bits go out as 3, 15 and 15, each group closed by a 1 bit. Prefix 2 with t = 90000
    // gives 21 00 05 BF 21.
    out->push_back(static_cast<uint8_t>(prefix << 4 | ((t >> 29) & 0x0E) | 1));
    out->push_back(static_cast<uint8_t>(t >> 22));
    out->push_back(static_cast<uint8_t>(((t >> 14) & 0xFE) | 1));
    out->push_back(static_cast<uint8_t>(t >> 7));
    out->push_back(static_cast<uint8_t>(((t << 1) & 0xFE) | 1));
  }
  bool m_mpeg2;
};

// key=value lines of an expected-values file.
inline std::map<std::string, std::string> ReadExpected(const std::string& path) {
  std::map<std::string, std::string> values;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    char line[65536];
    while (std::fgets(line, sizeof line, f)) {
      std::string s(line);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      if (s.empty() || s[0] == '#') continue;
      const size_t eq = s.find('=');
      // Only the first '=' splits, so a value may contain more; a repeated key keeps its last
      // value.
      if (eq != std::string::npos) values[s.substr(0, eq)] = s.substr(eq + 1);
    }
    std::fclose(f);
  }
  return values;
}

inline std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> items;
  size_t from = 0;
  // The <= keeps the empty item after a final comma: "a," gives "a" and "", while an empty string
  // gives no items.
  while (from <= s.size() && !s.empty()) {
    const size_t comma = s.find(',', from);
    items.push_back(s.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return items;
}
