// Test helpers of the stream index: the reference values that make-index.sh
// recorded with independent tools, files opened through the stream handles,
// and a private temporary folder that must be empty after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mpeglib/access/index/index_api.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "tests/support/fixtures.h"

namespace indextest {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, just as an empty file does, so callers check
// the size before they index into the result.
inline std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const std::map<std::string, std::string>& Reference() {
  // The file is parsed once, on the first call, and the map is shared by all later calls. If it
  // cannot be opened, the map stays empty.
  static const std::map<std::string, std::string> values = [] {
    std::map<std::string, std::string> v;
    std::ifstream in(Fixture("index/expected.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      // Only the first equals sign splits the line, so a value may contain more of them. Lines
      // without one are skipped, and a repeated key keeps its last value.
      const size_t eq = line.find('=');
      if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return v;
  }();
  return values;
}

// A missing key gives an empty string, the same as a key with an empty value. Tests that need the
// value should check for that.
inline std::string Ref(const std::string& key) {
  auto it = Reference().find(key);
  return it == Reference().end() ? std::string() : it->second;
}

// Fixture names that have a reference value with this suffix.
inline std::vector<std::string> FixturesWith(const std::string& suffix) {
  std::vector<std::string> names;
  // The map is sorted, so the names come out in key order. With the suffix ".types", the key
  // "a.m2v.types" gives "a.m2v"; a key that is nothing but the suffix is left out.
  for (const auto& [key, value] : Reference())
    if (key.size() > suffix.size() &&
        key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(key.substr(0, key.size() - suffix.size()));
  return names;
}

// A test name made of a fixture name.
inline std::string ParamName(const ::testing::TestParamInfo<std::string>& info) {
  std::string s = info.param;
  // GoogleTest accepts only letters, digits and underscores here: "index/m2v_no_gop.m2v" becomes
  // "index_m2v_no_gop_m2v". Two parameters must not become the same name.
  for (char& c : s)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

// An empty string gives no items and "a,,b" gives three, the middle one empty. A separator at the
// end adds no item.
inline std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, sep)) out.push_back(item);
  return out;
}

// offset:size pairs of a reference list.
inline std::vector<std::pair<uint64_t, uint32_t>> Pairs(const std::string& s) {
  std::vector<std::pair<uint64_t, uint32_t>> out;
  // "0:120,120:95" gives (0, 120) and (120, 95). Each item needs its colon and two numbers;
  // std::stoull and std::stoul throw on text that is not a number.
  for (const std::string& item : Split(s, ',')) {
    const size_t colon = item.find(':');
    out.emplace_back(std::stoull(item.substr(0, colon)),
                     uint32_t(std::stoul(item.substr(colon + 1))));
  }
  return out;
}

// Every test runs with its own temporary folder, which must be empty at the
// end: no temporary index file is left behind.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.ok());
    // An empty m_old stands for an unset variable, which TearDown then unsets again.
    m_old = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    // This must happen before a test opens a stream, so that temporary index files land in the
    // private folder.
    setenv("TMPDIR", m_folder.path().c_str(), 1);
  }
  // Objects local to the test body are already destroyed here, so a remaining file means that
  // something was not deleted or closed.
  void TearDown() override {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m_folder.path()))
      left.push_back(e.path().filename());
    EXPECT_TRUE(left.empty()) << "left behind: " << (left.empty() ? "" : left[0]);
    if (m_old.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", m_old.c_str(), 1);
  }
  // Every entry of the folder counts, including files a test puts there itself.
  size_t TempFileCount() const {
    return size_t(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()));
  }
  ScratchFolder m_folder{"index_test"};
  std::string m_old;
};

// A source opened with OpenRead and closed at the end.
class Source {
 public:
  // name: a fixture's name, or an absolute path.
  explicit Source(const std::string& name)
      : m_d(OpenRead((fs::path(FixtureFolder()) / name).c_str(), 0, 4)) {}
  ~Source() {
    if (m_d) CloseRead(m_d);
  }
  // The object owns the handle; a copy would close it a second time.
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  HGLOBAL get() const { return m_d; }
  // The source must have opened. The value is copied out before the unlock, since the pointer is
  // not to be used after it.
  uint32_t Kind() const {
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(m_d));
    const uint32_t k = d->streamKind;
    GlobalUnlock(m_d);
    return k;
  }

 private:
  HGLOBAL m_d;
};

// Owns a video stream opened over a source. Declare it after its Source: locals are destroyed in
// reverse order, so the stream closes first.
class Video {
 public:
  Video(HGLOBAL d, uint8_t n) : m_h(VideoStreamOpen(d, n)) {}
  ~Video() {
    if (m_h) VideoStreamClose(m_h);
  }
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  HGLOBAL get() const { return m_h; }
  // The index belongs to the stream, so the handle goes stale when this object is destroyed and
  // must not be deleted by the caller.
  HINDEX Index() const {
    auto* b = static_cast<VideoStreamBlock*>(GlobalLock(m_h));
    const HINDEX i = b->index;
    GlobalUnlock(m_h);
    return i;
  }
  uint32_t Count() const {
    auto* b = static_cast<VideoStreamBlock*>(GlobalLock(m_h));
    const uint32_t c = b->pictureCount;
    GlobalUnlock(m_h);
    return c;
  }

 private:
  HGLOBAL m_h;
};

class Audio {
 public:
  Audio(HGLOBAL d, uint32_t n, uint8_t ac3) : m_h(AudioStreamOpen(d, n, ac3)) {}
  ~Audio() {
    if (m_h) AudioStreamClose(m_h);
  }
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  HGLOBAL get() const { return m_h; }
  HINDEX Index() const {
    auto* b = static_cast<AudioStreamBlock*>(GlobalLock(m_h));
    const HINDEX i = b->index;
    GlobalUnlock(m_h);
    return i;
  }

 private:
  HGLOBAL m_h;
};

// Turns a picture number into a record number, then reads that record. The lookup may scan a
// range, so tests also call this just to make the index store one. Failures are reported with
// EXPECT because ASSERT cannot be used in a function that returns a value; the test then goes on.
inline PictIndexRecord RecordOf(HINDEX index, uint32_t n) {
  uint32_t r = 0;
  PictIndexRecord rec{};
  EXPECT_EQ(GetIndexPosition(index, n, &r), 1)
      << "picture " << n << " error " << GetIndexError(index);
  EXPECT_EQ(GetPictIndex(index, r, &rec), 1);
  return rec;
}

inline char TypeLetter(uint32_t t) { return t == 1 ? 'I' : t == 2 ? 'P' : t == 3 ? 'B' : '?'; }

}  // namespace indextest
