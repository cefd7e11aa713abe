// The three transport stream conversions: PES files, elementary-stream
// files, and a regenerated program stream.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mpeglib/base/progress.h"
#include "libs/streamdlls/bitbuffer/conversion_state.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/bitbuffer/output_name.h"
#include "libs/streamdlls/jorvane/ac3_substream.h"
#include "libs/streamdlls/jorvane/jorvane.h"
#include "libs/streamdlls/jorvane/transport_reader.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/start_code_scan.h"

namespace {

ConversionState g_state;

constexpr uint32_t kFileBufferSize = 64 * 1024;
// Staging holds a whole PES packet (6 + 65535 bytes) plus one transport payload.
constexpr uint32_t kStagingSize = 65541 + 2 * 188;
constexpr uint32_t kMaxPes = 65541;
// What the regenerated program stream declares: mux rate and rate bound
// (units of 50 bytes/s) and the STD buffer bounds of its two streams.
constexpr uint32_t kMuxRate = 20000;
constexpr uint32_t kRateBound = 40000;
constexpr uint16_t kVideoBufferBound = 46;  // units of 1024 bytes
constexpr uint16_t kAudioBufferBound = 32;  // units of 128 bytes

// Scans bytes [*from, end) for a start code with a stream id of 0xBC or
// more; returns the offset of its 00 00 01, or -1 with *from moved to where
// the next scan resumes (the last 3 bytes may start a code).
int64_t FindPesStart(const uint8_t* data, uint32_t* from, uint32_t end) {
  uint32_t i = *from;
  for (;;) {
    uint32_t state = 0;
    const uint32_t code = ScanStartCodeBytes(data, &i, end, &state);
    if (code == kCodeNeedMore) break;
    if (IsPacketStreamId(code)) return int64_t(i) - 4;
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
  explicit EsWriter(FileBitBuffer& out) : m_out(out), m_staging(kStagingSize) {}

  // False when the output could not be written (or staging overflowed).
  bool Feed(const uint8_t* payload, uint32_t n, bool pusi) {
    if (!m_started) {
      if (!pusi) return true;
      m_started = true;
    }
    if (pusi && m_inPes && m_known && m_pending > 0) {
      // Packets of this PES were lost: realign on the new PES.
      m_inPes = false;
      m_staging.Compact(-1);
      m_scanFrom = 0;
    }
    if (m_staging.FreeTail() < n) {
      const uint32_t consumed = m_staging.ReadIndex();
      m_staging.DiscardConsumed();
      m_scanFrom = m_scanFrom > consumed ? m_scanFrom - consumed : 0;
    }
    if (!m_staging.AppendBytes(payload, n)) return false;
    return Drain();
  }

  // Writes what an open PES still has staged. False on a write failure.
  bool Finish() {
    if (m_inPes) {
      const uint32_t left = m_staging.WriteIndex() - m_staging.ReadIndex();
      if (!Write(m_known && left > m_pending ? m_pending : left)) return false;
    }
    return true;
  }

 private:
  bool Write(uint32_t n) {
    if (n == 0) return true;
    if (!m_out.AppendBytes(m_staging.Data() + m_staging.ReadIndex(), n)) return false;
    m_staging.SkipBytes(n);
    return true;
  }

  bool Drain() {
    uint8_t* data = m_staging.Data();
    for (;;) {
      const uint32_t rd = m_staging.ReadIndex();
      const uint32_t wr = m_staging.WriteIndex();
      if (!m_inPes) {
        if (m_scanFrom < rd) m_scanFrom = rd;
        const int64_t at = FindPesStart(data, &m_scanFrom, wr);
        if (at < 0) {
          // Bytes before any PES header are passed over; only a possible
          // start of a code stays staged.
          m_staging.SetReadIndex(m_scanFrom);
          return true;
        }
        const uint32_t code = uint32_t(at);
        ps::PesHeader h;
        const ps::Result r = ps::ParsePesHeader({data + code, wr - code}, ps::Generation::kMpeg2,
                                                &h, ps::Length::kUnboundedAllowed);
        if (r.status == ps::Status::kNeedMore || (r.ok() && wr - code < r.length)) {
          m_scanFrom = code;
          m_staging.SetReadIndex(code);
          return true;
        }
        if (!r.ok()) {
          // A header that breaks the syntax: skip its start code.
          m_scanFrom = code + 4;
          m_staging.SetReadIndex(code + 4);
          continue;
        }
        m_staging.SetReadIndex(code + r.length);
        m_inPes = true;
        m_known = h.packetLength != 0;
        m_pending = m_known ? ps::kPacketPrefixSize + h.packetLength - r.length : 0;
        m_scanFrom = m_staging.ReadIndex();
        continue;
      }
      if (m_known) {
        const uint32_t take = std::min(m_pending, wr - rd);
        if (!Write(take)) return false;
        m_pending -= take;
        if (m_pending > 0) return true;
        m_inPes = false;
        m_scanFrom = m_staging.ReadIndex();
        continue;
      }
      // Unknown length: the PES runs up to the next PES start code.
      if (m_scanFrom < rd) m_scanFrom = rd;
      const int64_t at = FindPesStart(data, &m_scanFrom, wr);
      if (at >= 0) {
        if (!Write(uint32_t(at) - rd)) return false;
        m_inPes = false;
        continue;
      }
      // Keep the bytes that may begin a start code.
      const uint32_t keep = std::min<uint32_t>(3, wr - rd);
      if (!Write(wr - rd - keep)) return false;
      return true;
    }
  }

  FileBitBuffer& m_out;
  MemoryBitBuffer m_staging;
  bool m_started = false;
  bool m_inPes = false;
  bool m_known = false;
  uint32_t m_pending = 0;
  uint32_t m_scanFrom = 0;
};

// Regenerates PES packets with their lengths for the program stream.
class PesRepairer {
 public:
  PesRepairer() : m_staging(kStagingSize) {}

  enum Status { kWaiting, kComplete, kUnknownLength, kDamaged };

  // Appends a payload; false when staging overflowed.
  bool Feed(const uint8_t* payload, uint32_t n, bool pusi) {
    if (!m_started) {
      if (!pusi) return true;
      m_started = true;
    }
    if (pusi && m_size > 0 && StagedFromStart() < m_size) {
      // The pending PES lost packets: drop it and start again here.
      m_size = 0;
      m_staging.Compact(-1);
    }
    if (m_staging.FreeTail() < n) m_staging.DiscardConsumed();
    return m_staging.AppendBytes(payload, n) != 0;
  }

  // Looks at the staged bytes: kComplete when a whole PES is staged (Pes()
  // and Size() give it), kUnknownLength when the PES has no length and its
  // end is not staged yet.
  Status Poll(bool atEnd) {
    uint8_t* data = m_staging.Data();
    const uint32_t wr = m_staging.WriteIndex();
    if (m_size == 0) {
      uint32_t from = m_staging.ReadIndex();
      const int64_t at = FindPesStart(data, &from, wr);
      if (at < 0) {
        m_staging.SetReadIndex(from);
        return kWaiting;
      }
      m_staging.SetReadIndex(at);
      if (wr - uint32_t(at) < ps::kPacketPrefixSize) return kWaiting;
      const uint32_t length = ps::ReadPacketLength(data + at);
      m_size = length ? length + ps::kPacketPrefixSize : 0;
      m_unknown = length == 0;
      m_scanFrom = uint32_t(at) + ps::kPacketPrefixSize;
    }
    const uint32_t start = m_staging.ReadIndex();
    if (m_unknown) {
      if (m_scanFrom < start + ps::kPacketPrefixSize) m_scanFrom = start + ps::kPacketPrefixSize;
      const int64_t next = FindPesStart(data, &m_scanFrom, wr);
      uint32_t size = 0;
      if (next >= 0)
        size = uint32_t(next) - start;
      else if (atEnd)
        size = wr - start;
      if (size == 0 || size > kMaxPes) {
        if (size > kMaxPes || wr - start > kMaxPes) return kDamaged;
        m_size = 0;
        return kUnknownLength;
      }
      ps::WritePacketLength(data + start, uint16_t(size - ps::kPacketPrefixSize));
      m_size = size;
      m_unknown = false;
    }
    if (m_size == 0 || wr - start < m_size) return kWaiting;
    return kComplete;
  }
  const uint8_t* Pes() const { return m_staging.Data() + m_staging.ReadIndex(); }
  uint32_t Size() const { return m_size; }
  void Consume() {
    m_staging.SkipBytes(m_size);
    m_size = 0;
  }

 private:
  uint32_t StagedFromStart() const { return m_staging.WriteIndex() - m_staging.ReadIndex(); }

  MemoryBitBuffer m_staging;
  bool m_started = false;
  bool m_unknown = false;
  uint32_t m_size = 0;  // size of the pending PES, 0 while its header is not seen
  uint32_t m_scanFrom = 0;
};

uint32_t PutPackHeader(uint8_t* p, uint64_t base, uint32_t extension) {
  ps::PackHeader h;
  h.scrBase = base;
  h.scrExtension = extension;
  h.muxRate = kMuxRate;
  return ps::WritePackHeader(h, {p, ps::kMpeg2PackHeaderSize});
}

// audioId: the stream id the audio is written under (0: no audio).
uint32_t PutSystemHeader(uint8_t* p, uint32_t room, bool video, uint8_t audioId) {
  ps::SystemHeader h;
  h.rateBound = kRateBound;
  h.audioBound = audioId ? 1 : 0;
  h.videoBound = video ? 1 : 0;
  h.cspsFlag = 1;
  if (video) h.streams[h.streamCount++] = {VideoStreamId(0), 1, kVideoBufferBound};
  if (audioId) h.streams[h.streamCount++] = {audioId, 0, kAudioBufferBound};
  return ps::WriteSystemHeader(h, {p, room});
}

int Finish(uint16_t error) { return g_state.Finish(error); }

// A progress step, then the next packet; a cancel ends the input with
// `stopped` set.
TransportReader::Result NextPacket(TransportReader& reader, Progress& progress, TsPacket& pk,
                                   bool& stopped) {
  if (progress.Step(reader.Position())) {
    stopped = true;
    return TransportReader::kEnd;
  }
  return reader.Next(pk);
}

int DemuxToFiles(const char* inPath, const char* outBase, bool elementary, HWND hwnd, UINT msg) {
  g_state.Begin();
  Input input;
  if (const uint16_t e = input.Open(inPath)) return Finish(e);
  const std::string base = PathWithoutExtension(outBase ? outBase : "");
  std::unique_ptr<FileBitBuffer> video;
  std::unique_ptr<FileBitBuffer> audio;
  if (const uint16_t e = OpenOutput(base + (elementary ? ".vbs" : ".mpv"), video)) return Finish(e);
  if (const uint16_t e = OpenOutput(base + (elementary ? ".abs" : ".mpa"), audio)) return Finish(e);
  if (const uint16_t e = input.ReadTables()) return Finish(e);
  TransportReader& reader = *input.reader;
  const int videoPid = reader.VideoPid();
  const int audioPid = reader.AudioPid();
  EsWriter videoEs(*video);
  EsWriter audioEs(*audio);
  bool videoStarted = false;
  bool audioStarted = false;
  Progress progress(hwnd, msg, input.buffer->GetFileSize());
  progress.Pumping().CancelledBy(&g_state.CancelFlag());
  TsPacket pk;
  bool stopped = false;
  for (;;) {
    const TransportReader::Result r = NextPacket(reader, progress, pk, stopped);
    if (r == TransportReader::kEnd) break;
    if (r == TransportReader::kError) return Finish(reader.Error());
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
    if (!ok) return Finish(kErrorFileWrite);
  }
  if (elementary && (!videoEs.Finish() || !audioEs.Finish())) return Finish(kErrorFileWrite);
  if (!CloseOutput(video) || !CloseOutput(audio)) return Finish(kErrorFileWrite);
  // Damaged packets were skipped on the way; reading to the end is success.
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
  g_state.Begin();
  Input input;
  if (const uint16_t e = input.Open(inPath)) return Finish(e);
  std::unique_ptr<FileBitBuffer> out;
  if (const uint16_t e = OpenOutput(outPath ? outPath : "", out)) return Finish(e);
  if (const uint16_t e = input.ReadTables()) return Finish(e);
  TransportReader& reader = *input.reader;
  const int videoPid = reader.VideoPid();
  const int audioPid = reader.AudioPid();
  PesRepairer repair[2];  // video, audio
  // AC-3 goes into private stream 1 with the sub-stream header of DVDs.
  const bool ac3 = reader.AudioIsAc3();
  const uint8_t audioId = audioPid < 0 ? 0 : ac3 ? kStreamIdPrivate1 : AudioStreamId(0);
  Ac3SubStreamPacker ac3Packer;
  std::vector<uint8_t> packed;
  bool systemHeader = false;
  uint64_t pcrBase = 0;
  uint32_t pcrExtension = 0;
  uint8_t header[64];
  auto writePack = [&](uint64_t base, uint32_t extension) -> bool {
    uint32_t n = PutPackHeader(header, base, extension);
    if (!systemHeader) {
      n += PutSystemHeader(header + n, sizeof header - n, videoPid >= 0, audioId);
      systemHeader = true;
    }
    return out->AppendBytes(header, n) != 0;
  };
  // Writes the whole PES the repairer of stream k holds.
  auto writePes = [&](const PesRepairer& r, int k) -> bool {
    if (!systemHeader && !writePack(0, 0)) return false;
    if (k == 0 || !ac3) return out->AppendBytes(r.Pes(), r.Size()) != 0;
    packed.clear();
    if (!ac3Packer.Pack(r.Pes(), r.Size(), packed)) return true;  // a damaged header: dropped
    return out->AppendBytes(packed.data(), uint32_t(packed.size())) != 0;
  };
  Progress progress(hwnd, msg, input.buffer->GetFileSize());
  progress.Pumping().CancelledBy(&g_state.CancelFlag());
  TsPacket pk;
  uint16_t error = 0;
  bool stopped = false;
  for (;;) {
    const TransportReader::Result r = NextPacket(reader, progress, pk, stopped);
    if (r == TransportReader::kEnd) break;
    if (r == TransportReader::kError) {
      error = reader.Error();
      break;
    }
    const bool media = pk.pid == videoPid || pk.pid == audioPid;
    if ((media || pk.pid == reader.PcrPid()) && pk.adaptation && pk.adaptationLength > 0) {
      ReadAdaptationPcr(pk.adaptation, pk.adaptationLength, &pcrBase, &pcrExtension);
      if (!writePack(pcrBase, pcrExtension)) {
        error = kErrorFileWrite;
        break;
      }
    }
    if (!media || !pk.payloadLength) continue;
    const int k = pk.pid == videoPid ? 0 : 1;
    if (!repair[k].Feed(pk.payload, pk.payloadLength, pk.pusi)) {
      error = kErrorNotRecognised;
      break;
    }
    PesRepairer::Status status = repair[k].Poll(false);
    while (status == PesRepairer::kComplete) {
      if (!writePes(repair[k], k)) {
        error = kErrorFileWrite;
        break;
      }
      repair[k].Consume();
      status = repair[k].Poll(false);
    }
    if (error) break;
    if (status == PesRepairer::kDamaged) {
      error = kErrorNotRecognised;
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
      if (!writePes(repair[1], 1))
        error = kErrorFileWrite;
      else
        repair[1].Consume();
    }
  }
  // A conversion that read to the end of the input succeeds, also when
  // damaged packets were skipped or its last PES was cut short.
  if (error != kErrorFileWrite) {
    static const uint8_t kEnd[4] = {0, 0, 1, kStartCodeEnd};
    if (!out->AppendBytes(kEnd, 4)) error = kErrorFileWrite;
  }
  if (!out->Close() && !error) error = kErrorFileWrite;
  return Finish(error);
}

void JorvaneDLL_Convert_Cancel() { g_state.Cancel(); }

uint16_t JorvaneDLL_GetMPEGErrorCode() { return g_state.TakeError(); }
