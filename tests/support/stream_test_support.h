// Helpers shared by the tests of the conversion libraries: files, a
// progress window, peer tools, and small walkers over program and
// transport streams written independently of the libraries.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "tests/support/fixtures.h"

namespace stream_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline Bytes ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

inline void WriteAll(const std::string& path, const Bytes& data) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline int Run(const std::string& command) { return std::system(command.c_str()); }

inline std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// ffmpeg -c copy of one stream (map like "0:v:0") into a raw file of format fmt.
inline Bytes FfmpegExtract(const std::string& in, const std::string& map, const std::string& fmt,
                           const std::string& out, const std::string& inputFormat = "") {
  const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y " +
                          (inputFormat.empty() ? "" : "-f " + inputFormat + " ") + "-i '" + in +
                          "' -map " + map + " -c copy -f " + fmt + " '" + out + "'";
  if (Run(cmd) != 0) return {};
  return ReadAll(out);
}

// Records the progress messages sent to a window; may set the abort flag
// at a chosen percent or call a hook.
struct ProgressWindow {
  static inline ProgressWindow* current = nullptr;
  HWND hwnd = 0;
  UINT msg = 0;
  std::vector<int> percents;
  int abortAt = -1;
  std::function<void(int)> hook;

  ProgressWindow() {
    current = this;
    msg = RegisterWindowMessageA("ConvTestProgress");
    hwnd = CreateWindowHandle(&Proc, nullptr);
  }
  ~ProgressWindow() {
    DestroyWindow(hwnd);
    current = nullptr;
  }
  static LRESULT Proc(HWND, UINT m, WPARAM w, LPARAM l) {
    ProgressWindow* self = current;
    if (!self || m != self->msg) return 0;
    self->percents.push_back(int(w));
    auto* flag = reinterpret_cast<int32_t*>(l);
    if (self->abortAt >= 0 && int(w) >= self->abortAt && flag) *flag = 1;
    if (self->hook) self->hook(int(w));
    return 0;
  }
};

// Percents must rise, change with every report and stay within 0..100.
inline void ExpectProgressSequence(const std::vector<int>& p, bool complete) {
  ASSERT_FALSE(p.empty());
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_GE(p[i], 0);
    EXPECT_LE(p[i], 100);
    if (i) {
      EXPECT_GT(p[i], p[i - 1]) << "at report " << i;
    }
  }
  if (complete) {
    EXPECT_EQ(p.back(), 100);
  }
}

// Runs fn in a child whose file size limit is limitBytes (a full disk);
// returns the child's exit code (fn's result).
inline int RunWithFileLimit(uint64_t limitBytes, const std::function<int()>& fn) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{limitBytes, limitBytes};
    setrlimit(RLIMIT_FSIZE, &r);
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// ---- program streams -------------------------------------------------------

struct PsPacket {
  uint8_t id;
  size_t offset;  // of 00 00 01 id
  Bytes whole;    // start code to end
  Bytes payload;  // elementary-stream bytes (sub-stream header removed for private stream 1)
  int subStream = -1;
};

// Walks a program stream (MPEG-1 or MPEG-2 packs) and returns its packets.
inline std::vector<PsPacket> WalkProgramStream(const Bytes& d) {
  std::vector<PsPacket> out;
  size_t i = 0;
  bool mpeg2 = true;
  while (i + 4 <= d.size()) {
    if (!(d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1)) {
      ++i;
      continue;
    }
    const uint8_t id = d[i + 3];
    if (id == 0xB9) {  // streams joined end to end go on after an end code
      i += 4;
      continue;
    }
    if (id == 0xBA) {
      if (i + 5 > d.size()) break;
      mpeg2 = (d[i + 4] & 0xC0) == 0x40;
      i += mpeg2 ? 14 + (i + 13 < d.size() ? (d[i + 13] & 7) : 0) : 12;
      continue;
    }
    if (id < 0xBB) {
      i += 4;
      continue;
    }
    if (i + 6 > d.size()) break;
    const size_t len = (size_t(d[i + 4]) << 8) | d[i + 5];
    if (i + 6 + len > d.size()) break;  // truncated
    PsPacket p;
    p.id = id;
    p.offset = i;
    p.whole.assign(d.begin() + i, d.begin() + i + 6 + len);
    if (id != 0xBB && id != 0xBE && id != 0xBC && id != 0xBF && id < 0xF0) {
      size_t h = i + 6;
      const size_t end = i + 6 + len;
      if (mpeg2) {
        h += 3 + d[i + 8];
      } else {
        while (h < end && d[h] == 0xFF) ++h;
        if ((d[h] & 0xC0) == 0x40) h += 2;
        if ((d[h] & 0xF0) == 0x20)
          h += 5;
        else if ((d[h] & 0xF0) == 0x30)
          h += 10;
        else
          h += 1;
      }
      if (id == 0xBD && mpeg2 && h < end) {
        p.subStream = d[h];
        if (p.subStream >= 0x80 && p.subStream <= 0x87)
          h += 4;
        else if (p.subStream >= 0xA0 && p.subStream <= 0xA7)
          h += 7;
        else if (p.subStream >= 0x20 && p.subStream <= 0x3F)
          h += 1;
      }
      if (h <= end) p.payload.assign(d.begin() + h, d.begin() + end);
    }
    out.push_back(std::move(p));
    i += 6 + len;
  }
  return out;
}

// Payload bytes of every packet with the id (and sub-stream when >= 0).
inline Bytes PsElementary(const std::vector<PsPacket>& packets, uint8_t id, int sub = -1) {
  Bytes out;
  for (const auto& p : packets)
    if (p.id == id && (sub < 0 || p.subStream == sub))
      out.insert(out.end(), p.payload.begin(), p.payload.end());
  return out;
}

// ---- transport streams -----------------------------------------------------

inline uint32_t Crc32Mpeg(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= uint32_t(p[i]) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

struct TsReport {
  size_t packets = 0;
  size_t badSync = 0;
  size_t crcErrors = 0;
  size_t sections = 0;
  size_t continuityErrors = 0;
  size_t pcrPackets = 0;
  size_t nullPackets = 0;
  std::vector<uint64_t> pcrs;
  std::map<int, size_t> packetsPerPid;
  std::map<int, std::vector<Bytes>> pes;  // PES packets per PID, reassembled at PUSI
  std::vector<std::pair<uint16_t, uint16_t>> patPrograms;
  int pmtPcrPid = -1;
  std::vector<std::pair<uint8_t, uint16_t>> pmtStreams;
};

// Our own transport walker: sync, section CRCs (PID 0 and PMT PIDs),
// continuity counters (payload packets +1, adaptation-only packets equal),
// PCRs, and PES packets per PID.
inline TsReport WalkTransportStream(const Bytes& d) {
  TsReport r;
  std::map<int, int> lastCounter;
  std::vector<int> pmtPids;
  for (size_t i = 0; i + 188 <= d.size(); i += 188) {
    const uint8_t* p = d.data() + i;
    ++r.packets;
    if (p[0] != 0x47) {
      ++r.badSync;
      continue;
    }
    const bool pusi = p[1] & 0x40;
    const int pid = ((p[1] & 0x1F) << 8) | p[2];
    const int afc = (p[3] >> 4) & 3;
    const int cc = p[3] & 15;
    ++r.packetsPerPid[pid];
    if (pid == 0x1FFF) {
      ++r.nullPackets;
      continue;
    }
    auto it = lastCounter.find(pid);
    if (it != lastCounter.end()) {
      const int want = (afc & 1) ? (it->second + 1) & 15 : it->second;
      if (cc != want) ++r.continuityErrors;
    }
    lastCounter[pid] = cc;
    size_t at = 4;
    if (afc & 2) {
      const int len = p[4];
      if (len > 0 && (p[5] & 0x10)) {
        ++r.pcrPackets;
        const uint64_t base = (uint64_t(p[6]) << 25) | (uint64_t(p[7]) << 17) |
                              (uint64_t(p[8]) << 9) | (uint64_t(p[9]) << 1) | (p[10] >> 7);
        r.pcrs.push_back(base);
      }
      at = 5 + len;
    }
    if (!(afc & 1) || at >= 188) continue;
    const bool psi = pid == 0 || std::find(pmtPids.begin(), pmtPids.end(), pid) != pmtPids.end();
    if (psi && pusi) {
      const uint8_t* s = p + at + 1 + p[at];
      const size_t len = ((s[1] & 0x0F) << 8) | s[2];
      if (s + 3 + len > p + 188) {
        ++r.crcErrors;
        continue;
      }
      ++r.sections;
      const uint32_t stored = (uint32_t(s[len - 1]) << 24) | (uint32_t(s[len]) << 16) |
                              (uint32_t(s[len + 1]) << 8) | s[len + 2];
      if (Crc32Mpeg(s, 3 + len - 4) != stored) ++r.crcErrors;
      if (s[0] == 0) {
        r.patPrograms.clear();
        for (size_t e = 8; e + 4 <= 3 + len - 4; e += 4) {
          const uint16_t prog = uint16_t((s[e] << 8) | s[e + 1]);
          const uint16_t pmt = uint16_t(((s[e + 2] & 0x1F) << 8) | s[e + 3]);
          r.patPrograms.push_back({prog, pmt});
          if (prog && std::find(pmtPids.begin(), pmtPids.end(), pmt) == pmtPids.end())
            pmtPids.push_back(pmt);
        }
      } else if (s[0] == 2) {
        r.pmtPcrPid = ((s[8] & 0x1F) << 8) | s[9];
        r.pmtStreams.clear();
        size_t e = 12 + (((s[10] & 0x0F) << 8) | s[11]);
        while (e + 5 <= 3 + len - 4) {
          r.pmtStreams.push_back({s[e], uint16_t(((s[e + 1] & 0x1F) << 8) | s[e + 2])});
          e += 5 + (((s[e + 3] & 0x0F) << 8) | s[e + 4]);
        }
      }
      continue;
    }
    auto& list = r.pes[pid];
    if (pusi) list.emplace_back();
    if (!list.empty()) list.back().insert(list.back().end(), p + at, p + 188);
  }
  return r;
}

// Concatenated payloads of MPEG-2 PES packets.
inline Bytes PesPayloads(const std::vector<Bytes>& pes) {
  Bytes out;
  for (const auto& p : pes) {
    if (p.size() < 9) continue;
    const size_t start = 9 + p[8];
    size_t end = p.size();
    const size_t len = (size_t(p[4]) << 8) | p[5];
    if (len) end = std::min(end, 6 + len);
    if (start <= end) out.insert(out.end(), p.begin() + start, p.begin() + end);
  }
  return out;
}

}  // namespace stream_test
