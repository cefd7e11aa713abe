// Reads the key=value files that the fixture scripts write next to the
// fixtures (values recorded from independent tools).
#pragma once

#include <fstream>
#include <map>
#include <string>

namespace expected {

using Values = std::map<std::string, std::string>;

inline Values Load(const std::string& path) {
  Values v;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return v;
}

inline bool Has(const Values& v, const std::string& key) {
  auto it = v.find(key);
  return it != v.end() && it->second != "N/A" && !it->second.empty();
}

inline long long Int(const Values& v, const std::string& key) {
  return std::stoll(v.at(key), nullptr, 0);
}

// The index of the first ffprobe stream of a codec type ("video", "audio").
inline int StreamOfType(const Values& v, const std::string& type) {
  for (int i = 0; i < 8; ++i) {
    auto it = v.find("ffprobe.stream." + std::to_string(i) + ".codec_type");
    if (it == v.end()) break;
    if (it->second == type) return i;
  }
  return -1;
}

}  // namespace expected
