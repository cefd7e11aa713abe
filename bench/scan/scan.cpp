// Walks the video start codes of one stream of an MPEG file through the
// reading buffer and prints them, with the time stamps of its PES packets
// when asked, and a summary line with the time the walk took.
//
// usage: scan FILE KIND [ID] [--walk=plain|demux|both] [--pes] [--quiet] [--window=N]
//   KIND  library stream kind: 0 MPEG-1 system, 1 MPEG-1 video, 3 Video CD,
//         5 MPEG-2 program, 6 MPEG-2 video
//   ID    stream id in hex (default E0); ignored for elementary streams
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "platform/win32/win32.h"

namespace {

struct Options {
  std::string path;
  uint32_t kind = 0;
  uint16_t id = kStreamIdVideoFirst;
  std::string walk = "both";
  bool pes = false;
  bool quiet = false;
  uint32_t window = 10000;
};

struct Code {
  uint32_t code;
  uint64_t position;
  uint16_t offset;
  bool operator==(const Code& o) const {
    return code == o.code && position == o.position && offset == o.offset;
  }
};

struct Packet {
  uint64_t position;
  uint8_t flag;
  uint64_t pts, dts;
  uint64_t payload;
};

// Opens the file and makes its descriptor; the data end at the length the
// stream-file trailer gives when the file has one.
HGLOBAL OpenStream(const Options& o, HANDLE* file) {
  *file = CreateFileA(o.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, 0);
  if (*file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(*file, &size)) return 0;
  uint64_t length = static_cast<uint64_t>(size.QuadPart);
  uint64_t trailerLength = 0;
  if (ReadFileTrailer(*file, length, &trailerLength)) length = trailerLength;
  HGLOBAL descriptor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(descriptor));
  if (!d) return 0;
  d->dataLength = length;
  std::snprintf(d->path, sizeof d->path, "%s", o.path.c_str());
  d->file = *file;
  d->openMode = kOpenRead;
  d->streamKind = o.kind;
  GlobalUnlock(descriptor);
  return descriptor;
}

bool Wanted(uint32_t code) {
  return code == kStartCodeSequenceHeader || code == kStartCodeExtension ||
         code == kStartCodeSequenceEnd || code == kStartCodeGroup || code == kStartCodePicture;
}

// One walk over the stream's video start codes; false when it cannot start.
bool Walk(HGLOBAL descriptor, const Options& o, bool demux, std::vector<Code>* codes,
          double* seconds, uint16_t* error) {
  const auto t0 = std::chrono::steady_clock::now();
  DecodingBuffer* b = CreateDecodingBuffer(descriptor, o.window);
  if (!b) return false;
  if (IsPackBasedKind(o.kind)) {
    if (!SearchFirstPacket(b, o.id, 16)) {
      *error = GetDecodingBufferError(b);
      DeleteDecodingBuffer(b);
      return false;
    }
    if (demux) ResetDemuxBuffer(b);
  }
  for (;;) {
    const uint32_t code = GetNextStreamCode(b);
    if (code > 0xFF) break;  // the end of the data or a failed search
    if (!Wanted(code)) continue;
    uint32_t high, low;
    uint16_t offset;
    GiveStreamCodePos(b, &high, &low, &offset);
    codes->push_back({code, uint64_t(high) << 32 | low, offset});
  }
  *error = GetDecodingBufferError(b);
  DeleteDecodingBuffer(b);
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return true;
}

// The PES packets of the stream with their time stamps and payload sizes.
std::vector<Packet> Packets(HGLOBAL descriptor, const Options& o) {
  std::vector<Packet> packets;
  DecodingBuffer* b = CreateDecodingBuffer(descriptor, o.window);
  if (!b) return packets;
  if (SearchFirstPacket(b, o.id, 16)) {
    do {
      packets.push_back({b->CurrentPacketPosition(), b->TimeStampFlag(), b->Pts(), b->Dts(),
                         uint64_t(b->PayloadEnd() - b->PayloadBegin())});
    } while (b->NextPacketOfStream(o.id));
  }
  DeleteDecodingBuffer(b);
  return packets;
}

std::string Stamp(bool present, uint64_t value) {
  return present ? std::to_string(value) : std::string("N/A");
}

int Usage() {
  std::fprintf(stderr,
               "usage: scan FILE KIND [ID] [--walk=plain|demux|both] [--pes] [--quiet] "
               "[--window=N]\n");
  return 2;
}

bool KnownKind(uint32_t kind) {
  return kind == kStreamMpeg1System || kind == kStreamMpeg1Video || kind == kStreamVideoCd ||
         kind == kStreamMpeg2Program || kind == kStreamMpeg2Video;
}

// The command line; false when it does not follow the usage.
bool ParseOptions(int argc, char** argv, Options* o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--walk=", 0) == 0) {
      o->walk = a.substr(7);
    } else if (a == "--pes") {
      o->pes = true;
    } else if (a == "--quiet") {
      o->quiet = true;
    } else if (a.rfind("--window=", 0) == 0) {
      o->window = static_cast<uint32_t>(std::strtoul(a.c_str() + 9, nullptr, 10));
    } else if (a.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() < 2 || (o->walk != "plain" && o->walk != "demux" && o->walk != "both"))
    return false;
  o->path = positional[0];
  o->kind = static_cast<uint32_t>(std::strtoul(positional[1].c_str(), nullptr, 0));
  if (positional.size() > 2)
    o->id = static_cast<uint16_t>(std::strtoul(positional[2].c_str(), nullptr, 16));
  if (!KnownKind(o->kind)) return false;
  if (!IsPackBasedKind(o->kind)) o->walk = "plain";
  return true;
}

// The bytes of the stream: the payload of its packets, or the whole data of an
// elementary stream.
uint64_t StreamBytes(HGLOBAL descriptor, const Options& o, const std::vector<Packet>& packets) {
  uint64_t bytes = 0;
  if (IsPackBasedKind(o.kind)) {
    for (const Packet& p : packets) bytes += p.payload;
  } else {
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(descriptor));
    bytes = d->dataLength;
    GlobalUnlock(descriptor);
  }
  return bytes;
}

void PrintPackets(const std::vector<Packet>& packets) {
  for (const Packet& p : packets)
    std::printf("pes position=%llu pts=%s dts=%s\n", (unsigned long long)p.position,
                Stamp(p.flag >= 1, p.pts).c_str(), Stamp(p.flag == 2, p.dts).c_str());
}

struct Walks {
  std::vector<Code> plain, demux;
  double plainSeconds = 0, demuxSeconds = 0;

  const std::vector<Code>& Chosen(const Options& o) const {
    return o.walk == "plain" ? plain : demux;
  }
  double ChosenSeconds(const Options& o) const {
    return o.walk == "plain" ? plainSeconds : demuxSeconds;
  }
};

// The walks the options ask for; with both, they must find the same codes.
bool RunWalks(HGLOBAL descriptor, const Options& o, Walks* w) {
  uint16_t error = 0;
  if ((o.walk != "demux" && !Walk(descriptor, o, false, &w->plain, &w->plainSeconds, &error)) ||
      (o.walk != "plain" && !Walk(descriptor, o, true, &w->demux, &w->demuxSeconds, &error))) {
    std::fprintf(stderr, "scan: no stream %X in %s (error %u)\n", o.id, o.path.c_str(), error);
    return false;
  }
  if (o.walk == "both" && !(w->plain == w->demux)) {
    std::fprintf(stderr, "scan: the two walks differ (%zu and %zu codes)\n", w->plain.size(),
                 w->demux.size());
    return false;
  }
  return true;
}

// One line per code; with --pes a picture gets the PTS of the packet it
// starts in, when it is the first picture there.
void PrintCodes(const std::vector<Code>& codes, const std::vector<Packet>& packets,
                const Options& o) {
  std::map<uint64_t, size_t> packetIndex;
  for (size_t k = 0; k < packets.size(); ++k) packetIndex[packets[k].position] = k;
  std::vector<bool> used(packets.size(), false);
  for (const Code& c : codes) {
    std::string stamp;
    if (c.code == kStartCodePicture && o.pes) {
      auto it = packetIndex.find(c.position);
      bool has = false;
      uint64_t pts = 0;
      if (it != packetIndex.end() && !used[it->second] && packets[it->second].flag >= 1) {
        has = true;
        pts = packets[it->second].pts;
        used[it->second] = true;
      }
      stamp = " pts=" + Stamp(has, pts);
    }
    std::printf("code=%02X position=%llu offset=%u%s\n", c.code, (unsigned long long)c.position,
                c.offset, stamp.c_str());
  }
}

void PrintSummary(const Walks& w, const Options& o, uint64_t bytes) {
  const std::vector<Code>& codes = w.Chosen(o);
  uint64_t pictures = 0;
  for (const Code& c : codes)
    if (c.code == kStartCodePicture) ++pictures;
  if (o.walk == "both")
    std::printf("walk=plain seconds=%.6f\nwalk=demux seconds=%.6f\n", w.plainSeconds,
                w.demuxSeconds);
  std::printf("codes=%zu pictures=%llu bytes=%llu seconds=%.6f\n", codes.size(),
              (unsigned long long)pictures, (unsigned long long)bytes, w.ChosenSeconds(o));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o)) return Usage();
  HANDLE file = 0;
  const HGLOBAL descriptor = OpenStream(o, &file);
  if (!descriptor) {
    std::fprintf(stderr, "scan: cannot open %s\n", o.path.c_str());
    return 1;
  }
  // PES packets first, so that pictures can be given the PTS of their packet.
  std::vector<Packet> packets;
  if (IsPackBasedKind(o.kind)) packets = Packets(descriptor, o);
  const uint64_t bytes = StreamBytes(descriptor, o, packets);
  if (o.pes && !o.quiet) PrintPackets(packets);
  Walks walks;
  const int status = RunWalks(descriptor, o, &walks) ? 0 : 1;
  if (!o.quiet) PrintCodes(walks.Chosen(o), packets, o);
  PrintSummary(walks, o, bytes);
  GlobalFree(descriptor);
  CloseHandle(file);
  return status;
}
