// The three transport stream conversions: PES files, elementary-stream
// files, and a regenerated program stream.
#include <cstring>
#include <memory>
#include <string>

#include "libs/streamdlls/bitbuffer/conversion_progress.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/bitbuffer/output_name.h"
#include "libs/streamdlls/jorvane/jorvane.h"
#include "libs/streamdlls/jorvane/transport_reader.h"
#include "mpeglib/access/start_code_scan.h"

namespace {

volatile int32_t g_cancel = 0;
uint16_t g_error = 0;

constexpr uint32_t kFileBufferSize = 64 * 1024;
// Staging holds a whole PES packet (6 + 65535 bytes) plus one transport payload.
constexpr uint32_t kStagingSize = 65541 + 2 * 188;
constexpr uint32_t kMaxPes = 65541;
constexpr uint16_t kErrWrite = 260;
constexpr uint16_t kErrStream = 264;

// Scans bytes [*from, end) for a start code with a stream id of 0xBC or
// more; returns the offset of its 00 00 01, or -1 with *from moved to where
// the next scan resumes (the last 3 bytes may start a code).
int64_t FindPesStart(const uint8_t* data, uint32_t* from, uint32_t end) {
  uint32_t i = *from;
  for (;;) {
    uint32_t state = 0;
    const uint32_t code = ScanStartCodeBytes(data, &i, end, &state);
    if (code == kScanNeedMore) break;
    if (code >= 0xBC) return int64_t(i) - 4;
  }
  *from = end >= 3 && end - 3 > *from ? end - 3 : *from;
  return -1;
}

// The input, the reader and the progress of one conversion.
struct Input {
  std::unique_ptr<FileBitBuffer> buffer;
  std::unique_ptr<TransportReader> reader;

  uint16_t Open(const char* path) {
    uint16_t error = 0;
    buffer.reset(CreateFileBitBuffer(kFileBufferSize, path, FileBitBuffer::kRead, &error));
    if (!buffer) return error;
    if (buffer->Error()) return buffer->Error();
    reader = std::make_unique<TransportReader>(*buffer);
    return 0;
  }
  uint16_t ReadTables() {
    if (const uint16_t e = reader->CheckSync()) return e;
    return reader->ReadProgramTables();
  }
};

uint16_t OpenOutput(const std::string& path, std::unique_ptr<FileBitBuffer>& out) {
  uint16_t error = 0;
  out.reset(CreateFileBitBuffer(kFileBufferSize, path.c_str(), FileBitBuffer::kWrite, &error));
  if (!out) return error;
  return out->Error();
}

bool CloseOutput(std::unique_ptr<FileBitBuffer>& out) { return !out || out->Close(); }

// Elementary-stream extraction from the PES packets of one PID.
class EsWriter {
 public:
  explicit EsWriter(FileBitBuffer& out) : out_(out), staging_(kStagingSize) {}

  // False when the output could not be written (or staging overflowed).
  bool Feed(const uint8_t* payload, uint32_t n, bool pusi) {
    if (!started_) {
      if (!pusi) return true;
      started_ = true;
    }
    if (pusi && inPes_ && known_ && pending_ > 0) {
      // Packets of this PES were lost: realign on the new PES.
      ++damaged_;
      inPes_ = false;
      staging_.Compact(-1);
      scanFrom_ = 0;
    }
    if (staging_.FreeTail() < n) {
      const uint32_t consumed = staging_.ReadIndex();
      staging_.DiscardConsumed();
      scanFrom_ = scanFrom_ > consumed ? scanFrom_ - consumed : 0;
    }
    if (!staging_.AppendBytes(payload, n)) return false;
    return Drain();
  }

  // Writes what an open PES still has staged. False on a write failure.
  // stopped: the conversion was cancelled, so a short last PES is expected.
  bool Finish(bool stopped) {
    if (inPes_) {
      const uint32_t left = staging_.WriteIndex() - staging_.ReadIndex();
      if (known_ && left < pending_ && !stopped) ++damaged_;
      if (!Write(known_ && left > pending_ ? pending_ : left)) return false;
    }
    return true;
  }
  uint32_t damaged() const { return damaged_; }

 private:
  bool Write(uint32_t n) {
    if (n == 0) return true;
    if (!out_.AppendBytes(staging_.Data() + staging_.ReadIndex(), n)) return false;
    staging_.SkipBytes(n);
    return true;
  }

  bool Drain() {
    uint8_t* data = staging_.Data();
    for (;;) {
      const uint32_t rd = staging_.ReadIndex();
      const uint32_t wr = staging_.WriteIndex();
      if (!inPes_) {
        if (scanFrom_ < rd) scanFrom_ = rd;
        const int64_t at = FindPesStart(data, &scanFrom_, wr);
        if (at < 0) {
          // Bytes before any PES header are passed over; only a possible
          // start of a code stays staged.
          staging_.SetReadIndex(scanFrom_);
          return true;
        }
        const uint32_t code = uint32_t(at);
        if (wr - code < 9) {
          scanFrom_ = code;
          staging_.SetReadIndex(code);
          return true;
        }
        const uint32_t length = (uint32_t(data[code + 4]) << 8) | data[code + 5];
        const uint32_t headerLength = data[code + 8];
        if (wr - code < 9 + headerLength) {
          scanFrom_ = code;
          staging_.SetReadIndex(code);
          return true;
        }
        if (length != 0 && length < 3 + headerLength) {
          // A header longer than its packet: skip the start code.
          ++damaged_;
          scanFrom_ = code + 4;
          staging_.SetReadIndex(code + 4);
          continue;
        }
        staging_.SetReadIndex(code + 9 + headerLength);
        inPes_ = true;
        known_ = length != 0;
        pending_ = known_ ? length - 3 - headerLength : 0;
        scanFrom_ = staging_.ReadIndex();
        continue;
      }
      if (known_) {
        const uint32_t take = std::min(pending_, wr - rd);
        if (!Write(take)) return false;
        pending_ -= take;
        if (pending_ > 0) return true;
        inPes_ = false;
        scanFrom_ = staging_.ReadIndex();
        continue;
      }
      // Unknown length: the PES runs up to the next PES start code.
      if (scanFrom_ < rd) scanFrom_ = rd;
      const int64_t at = FindPesStart(data, &scanFrom_, wr);
      if (at >= 0) {
        if (!Write(uint32_t(at) - rd)) return false;
        inPes_ = false;
        continue;
      }
      // Keep the bytes that may begin a start code.
      const uint32_t keep = std::min<uint32_t>(3, wr - rd);
      if (!Write(wr - rd - keep)) return false;
      return true;
    }
  }

  FileBitBuffer& out_;
  MemoryBitBuffer staging_;
  bool started_ = false;
  bool inPes_ = false;
  bool known_ = false;
  uint32_t pending_ = 0;
  uint32_t scanFrom_ = 0;
  uint32_t damaged_ = 0;
};

// Regenerates PES packets with their lengths for the program stream.
class PesRepairer {
 public:
  PesRepairer() : staging_(kStagingSize) {}

  enum Status { kWaiting, kComplete, kUnknownLength, kDamaged };

  // Appends a payload; false when staging overflowed.
  bool Feed(const uint8_t* payload, uint32_t n, bool pusi) {
    if (!started_) {
      if (!pusi) return true;
      started_ = true;
    }
    if (pusi && size_ > 0 && StagedFromStart() < size_) {
      // The pending PES lost packets: drop it and start again here.
      ++damaged_;
      size_ = 0;
      staging_.Compact(-1);
    }
    if (staging_.FreeTail() < n) staging_.DiscardConsumed();
    return staging_.AppendBytes(payload, n) != 0;
  }

  // Looks at the staged bytes: kComplete when a whole PES is staged (Pes()
  // and Size() give it), kUnknownLength when the PES has no length and its
  // end is not staged yet.
  Status Poll(bool atEnd) {
    uint8_t* data = staging_.Data();
    const uint32_t wr = staging_.WriteIndex();
    if (size_ == 0) {
      uint32_t from = staging_.ReadIndex();
      const int64_t at = FindPesStart(data, &from, wr);
      if (at < 0) {
        staging_.SetReadIndex(from);
        return kWaiting;
      }
      staging_.SetReadIndex(at);
      if (wr - uint32_t(at) < 6) return kWaiting;
      const uint32_t length = (uint32_t(data[at + 4]) << 8) | data[at + 5];
      size_ = length ? length + 6 : 0;
      unknown_ = length == 0;
      scanFrom_ = uint32_t(at) + 6;
    }
    const uint32_t start = staging_.ReadIndex();
    if (unknown_) {
      if (scanFrom_ < start + 6) scanFrom_ = start + 6;
      const int64_t next = FindPesStart(data, &scanFrom_, wr);
      uint32_t size = 0;
      if (next >= 0)
        size = uint32_t(next) - start;
      else if (atEnd)
        size = wr - start;
      if (size == 0 || size > kMaxPes) {
        if (size > kMaxPes || wr - start > kMaxPes) return kDamaged;
        size_ = 0;
        return kUnknownLength;
      }
      data[start + 4] = uint8_t((size - 6) >> 8);
      data[start + 5] = uint8_t(size - 6);
      size_ = size;
      unknown_ = false;
    }
    if (size_ == 0 || wr - start < size_) return kWaiting;
    return kComplete;
  }
  const uint8_t* Pes() const { return staging_.Data() + staging_.ReadIndex(); }
  uint32_t Size() const { return size_; }
  void Consume() {
    staging_.SkipBytes(size_);
    size_ = 0;
  }
  // True when a PES with a known size is staged only in part.
  bool Incomplete() const { return size_ > 0 && StagedFromStart() < size_; }
  uint32_t damaged() const { return damaged_; }

 private:
  uint32_t StagedFromStart() const { return staging_.WriteIndex() - staging_.ReadIndex(); }

  MemoryBitBuffer staging_;
  bool started_ = false;
  bool unknown_ = false;
  uint32_t size_ = 0;  // size of the pending PES, 0 while its header is not seen
  uint32_t scanFrom_ = 0;
  uint32_t damaged_ = 0;
};

void PutPackHeader(uint8_t* p, uint64_t base, uint32_t extension) {
  p[0] = 0;
  p[1] = 0;
  p[2] = 1;
  p[3] = 0xBA;
  p[4] = uint8_t(0x44 | ((base >> 27) & 0x38) | ((base >> 28) & 0x03));
  p[5] = uint8_t(base >> 20);
  p[6] = uint8_t(((base >> 12) & 0xF8) | 0x04 | ((base >> 13) & 0x03));
  p[7] = uint8_t(base >> 5);
  p[8] = uint8_t(((base << 3) & 0xF8) | 0x04 | ((extension >> 7) & 0x03));
  p[9] = uint8_t((extension << 1) | 1);
  const uint32_t muxRate = 20000;
  p[10] = uint8_t(muxRate >> 14);
  p[11] = uint8_t(muxRate >> 6);
  p[12] = uint8_t((muxRate << 2) | 0x03);
  p[13] = 0xF8;  // reserved, pack_stuffing_length 0
}

uint32_t PutSystemHeader(uint8_t* p, bool video, bool audio) {
  const uint32_t streams = (video ? 1 : 0) + (audio ? 1 : 0);
  const uint32_t length = 6 + 3 * streams;
  const uint32_t rateBound = 40000;
  p[0] = 0;
  p[1] = 0;
  p[2] = 1;
  p[3] = 0xBB;
  p[4] = uint8_t(length >> 8);
  p[5] = uint8_t(length);
  p[6] = uint8_t(0x80 | (rateBound >> 15));
  p[7] = uint8_t(rateBound >> 7);
  p[8] = uint8_t((rateBound << 1) | 1);
  p[9] = uint8_t(((audio ? 1 : 0) << 2) | 0x01);  // audio_bound, fixed 0, CSPS 1
  p[10] = uint8_t(0x20 | (video ? 1 : 0));        // locks 0, marker, video_bound
  p[11] = 0xFF;
  uint32_t at = 12;
  if (video) {
    p[at] = 0xE0;
    p[at + 1] = 0xE0 | 0x20 | (46 >> 8);  // '11', scale 1, size bound 46
    p[at + 2] = 46 & 0xFF;
    at += 3;
  }
  if (audio) {
    p[at] = 0xC0;
    p[at + 1] = 0xC0 | (32 >> 8);  // '11', scale 0, size bound 32
    p[at + 2] = 32 & 0xFF;
    at += 3;
  }
  return at;
}

int Finish(uint16_t error) {
  if (error && !g_error) g_error = error;
  return g_error == 0 ? 1 : 0;
}

// A progress step, then the next packet; a cancel ends the input with
// `stopped` set.
TransportReader::Result NextPacket(TransportReader& reader, ConversionProgress& progress,
                                   TsPacket& pk, bool& stopped) {
  if (progress.Step(reader.Position(), g_cancel)) {
    stopped = true;
    return TransportReader::kEnd;
  }
  return reader.Next(pk);
}

int DemuxToFiles(const char* inPath, const char* outBase, bool elementary, HWND hwnd, UINT msg) {
  g_error = 0;
  g_cancel = 0;
  Input input;
  if (const uint16_t e = input.Open(inPath)) return Finish(e);
  const std::string base = PathWithoutExtension(outBase ? outBase : "");
  std::unique_ptr<FileBitBuffer> video;
  std::unique_ptr<FileBitBuffer> audio;
  if (const uint16_t e = OpenOutput(base + (elementary ? ".vbs" : ".mpv"), video)) return Finish(e);
  if (const uint16_t e = OpenOutput(base + (elementary ? ".abs" : ".mpa"), audio)) return Finish(e);
  if (const uint16_t e = input.ReadTables()) return Finish(e);
  TransportReader& reader = *input.reader;
  const int videoPid = reader.videoPid();
  const int audioPid = reader.audioPid();
  EsWriter videoEs(*video);
  EsWriter audioEs(*audio);
  bool videoStarted = false;
  bool audioStarted = false;
  ConversionProgress progress(hwnd, msg, input.buffer->GetFileSize(), true);
  TsPacket pk;
  bool stopped = false;
  for (;;) {
    const TransportReader::Result r = NextPacket(reader, progress, pk, stopped);
    if (r == TransportReader::kEnd) break;
    if (r == TransportReader::kError) return Finish(reader.error());
    if (!pk.payloadLength) continue;
    const bool isVideo = pk.pid == videoPid;
    if (!isVideo && pk.pid != audioPid) continue;
    bool ok;
    if (elementary) {
      ok = (isVideo ? videoEs : audioEs).Feed(pk.payload, pk.payloadLength, pk.pusi);
    } else {
      bool& started = isVideo ? videoStarted : audioStarted;
      if (!started && !pk.pusi) continue;  // begin at a PES start
      started = true;
      ok = (isVideo ? video : audio)->AppendBytes(pk.payload, pk.payloadLength) != 0;
    }
    if (!ok) return Finish(kErrWrite);
  }
  if (elementary && (!videoEs.Finish(stopped) || !audioEs.Finish(stopped)))
    return Finish(kErrWrite);
  if (!CloseOutput(video) || !CloseOutput(audio)) return Finish(kErrWrite);
  // Damaged input is converted as far as it goes but never reported as success.
  if (elementary && videoEs.damaged() + audioEs.damaged() > 0) return Finish(kErrStream);
  if (!stopped && reader.droppedPackets() > 0) return Finish(kErrStream);
  return Finish(0);
}

}  // namespace

int JorvaneDLL_M2TSDemuxPESFromFile(const char* inPath, const char* outBase, int, HWND hwnd,
                                    UINT msg) {
  return DemuxToFiles(inPath, outBase, false, hwnd, msg);
}

int JorvaneDLL_M2TSDemuxESFromFile(const char* inPath, const char* outBase, int, HWND hwnd,
                                   UINT msg) {
  return DemuxToFiles(inPath, outBase, true, hwnd, msg);
}

int JorvaneDLL_M2TSDemuxPSFromFile(const char* inPath, const char* outPath, HWND hwnd, UINT msg) {
  g_error = 0;
  g_cancel = 0;
  Input input;
  if (const uint16_t e = input.Open(inPath)) return Finish(e);
  std::unique_ptr<FileBitBuffer> out;
  if (const uint16_t e = OpenOutput(outPath ? outPath : "", out)) return Finish(e);
  if (const uint16_t e = input.ReadTables()) return Finish(e);
  TransportReader& reader = *input.reader;
  const int videoPid = reader.videoPid();
  const int audioPid = reader.audioPid();
  PesRepairer repair[2];  // video, audio
  bool systemHeader = false;
  uint64_t pcrBase = 0;
  uint32_t pcrExtension = 0;
  uint8_t header[64];
  auto writePack = [&](uint64_t base, uint32_t extension) -> bool {
    PutPackHeader(header, base, extension);
    uint32_t n = 14;
    if (!systemHeader) {
      n += PutSystemHeader(header + 14, videoPid >= 0, audioPid >= 0);
      systemHeader = true;
    }
    return out->AppendBytes(header, n) != 0;
  };
  ConversionProgress progress(hwnd, msg, input.buffer->GetFileSize(), true);
  TsPacket pk;
  uint16_t error = 0;
  bool stopped = false;
  for (;;) {
    const TransportReader::Result r = NextPacket(reader, progress, pk, stopped);
    if (r == TransportReader::kEnd) break;
    if (r == TransportReader::kError) {
      error = reader.error();
      break;
    }
    const bool media = pk.pid == videoPid || pk.pid == audioPid;
    if ((media || pk.pid == reader.pcrPid()) && pk.adaptation && pk.adaptationLength > 0) {
      ReadAdaptationPcr(pk.adaptation, pk.adaptationLength, &pcrBase, &pcrExtension);
      if (!writePack(pcrBase, pcrExtension)) {
        error = kErrWrite;
        break;
      }
    }
    if (!media || !pk.payloadLength) continue;
    const int k = pk.pid == videoPid ? 0 : 1;
    if (!repair[k].Feed(pk.payload, pk.payloadLength, pk.pusi)) {
      error = kErrStream;
      break;
    }
    PesRepairer::Status status = repair[k].Poll(false);
    while (status == PesRepairer::kComplete) {
      if ((!systemHeader && !writePack(0, 0)) ||
          !out->AppendBytes(repair[k].Pes(), repair[k].Size())) {
        error = kErrWrite;
        break;
      }
      repair[k].Consume();
      status = repair[k].Poll(false);
    }
    if (error) break;
    if (status == PesRepairer::kDamaged) {
      error = kErrStream;
      break;
    }
    if (status == PesRepairer::kUnknownLength && k == 0) {
      error = PesLengthUnknownError;
      break;
    }
  }
  if (!error && !stopped) {
    // An audio PES without length ends at the end of the stream.
    if (repair[1].Poll(true) == PesRepairer::kComplete) {
      if ((!systemHeader && !writePack(0, 0)) ||
          !out->AppendBytes(repair[1].Pes(), repair[1].Size()))
        error = kErrWrite;
      else
        repair[1].Consume();
    }
  }
  if (!error && !stopped &&
      (repair[0].Incomplete() || repair[1].Incomplete() ||
       repair[0].damaged() + repair[1].damaged() > 0 || reader.droppedPackets() > 0))
    error = kErrStream;
  if (error != kErrWrite) {
    static const uint8_t kEnd[4] = {0, 0, 1, 0xB9};
    if (!out->AppendBytes(kEnd, 4)) error = kErrWrite;
  }
  if (!out->Close() && !error) error = kErrWrite;
  return Finish(error);
}

void JorvaneDLL_Convert_Cancel() { g_cancel = 1; }

uint16_t JorvaneDLL_GetMPEGErrorCode() {
  const uint16_t error = g_error;
  g_error = 0;
  return error;
}
