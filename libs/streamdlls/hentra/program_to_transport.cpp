// Program stream to transport stream: the first video stream and the first
// audio stream (MPEG audio, or AC-3 in private stream 1) are carried PES by
// PES, each pack's SCR becomes a PCR packet, and every other packet is
// replaced by null packets.
#include <cstring>
#include <memory>
#include <vector>

#include "mpeglib/base/progress.h"
#include "libs/streamdlls/bitbuffer/conversion_state.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/bitbuffer/pack_walker.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "libs/streamdlls/hentra/hentra_state.h"
#include "libs/streamdlls/hentra/transport_packet_writer.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/ps_syntax.h"

namespace hentra {
ConversionState g_state;
}  // namespace hentra

namespace {

using hentra::g_state;

constexpr uint32_t kFileBufferSize = 64 * 1024;
// The largest PES packet (6 + 65535 bytes) plus the growth of an MPEG-1
// packet header rewritten in the MPEG-2 form, plus slack for the bit writer.
constexpr uint32_t kStagingSize = 65541 + 16;
// A PAT and a PMT are repeated after every so many carried packets.
constexpr uint32_t kTablePeriod = 2048;
// Pack clocks below this are raised to a small count that grows by pack.
constexpr uint64_t kLowestPcr = 1000;
constexpr uint64_t kLowPcrBase = 900;

// Rewrites a staged MPEG-1 packet into the MPEG-2 PES form that transport
// streams carry: the time stamps stay, the stuffing and STD buffer go. The
// elementary-stream bytes stay the same.
bool RewriteMpeg1Header(MemoryBitBuffer& staging) {
  uint8_t* pes = staging.Data() + staging.ReadIndex();
  const uint32_t n = staging.WriteIndex() - staging.ReadIndex();
  ps::PesHeader h;
  if (!ps::ParsePesHeader({pes, n}, ps::Generation::kMpeg1, &h).ok()) return false;
  const uint32_t payload = n - h.headerLength;
  ps::PesHeader out;
  out.streamId = h.streamId;
  out.hasPts = h.hasPts;
  out.hasDts = h.hasDts;
  out.pts = h.pts;
  out.dts = h.dts;
  uint8_t header[ps::kMpeg2PesFixedSize + 10];
  const uint32_t headerSize = ps::PesHeaderSize(out, ps::Generation::kMpeg2);
  if (headerSize + payload - ps::kPacketPrefixSize > 0xFFFF) return false;
  out.packetLength = uint16_t(headerSize + payload - ps::kPacketPrefixSize);
  if (ps::WritePesHeader(out, ps::Generation::kMpeg2, header) != headerSize) return false;
  // Move the payload to sit right after the new header.
  if (headerSize + payload > staging.Capacity() - staging.ReadIndex()) return false;
  std::memmove(pes + headerSize, pes + h.headerLength, payload);
  std::memcpy(pes, header, headerSize);
  staging.SetWriteIndex(int64_t(staging.ReadIndex()) + headerSize + payload);
  return true;
}

// A staged private stream 1 packet of DVD form becomes the AC-3 PES of a
// transport stream: the sub-stream id, frame count and first access unit
// pointer after the header go, the rest of the header stays. False when the
// packet holds no sub-stream header.
bool DropSubStreamHeader(MemoryBitBuffer& staging) {
  uint8_t* pes = staging.Data() + staging.ReadIndex();
  const uint32_t n = staging.WriteIndex() - staging.ReadIndex();
  ps::PesHeader h;
  if (!ps::ParsePesHeader({pes, n}, ps::Generation::kMpeg2, &h).ok()) return false;
  if (n < h.headerLength + kAc3SubStreamHeaderBytes) return false;
  const uint32_t payload = n - h.headerLength - kAc3SubStreamHeaderBytes;
  std::memmove(pes + h.headerLength, pes + h.headerLength + kAc3SubStreamHeaderBytes, payload);
  ps::WritePacketLength(pes, uint16_t(h.packetLength - kAc3SubStreamHeaderBytes));
  staging.SetWriteIndex(int64_t(staging.ReadIndex()) + h.headerLength + payload);
  return true;
}

// The streams a conversion carries: the first video stream and the first
// audio stream that the layout has a stream type for.
struct StreamChoice {
  int video = -1;               // stream id
  int audio = -1;               // MPEG audio stream id, or the AC-3 sub-stream's 0xBD80 + n
  bool uncarriedAudio = false;  // audio met that has no stream type here (LPCM)
  uint32_t packs = 0;

  bool Ac3() const { return IsAc3SubStreamId(uint32_t(audio)); }
  std::vector<ProgramStream> Announced() const {
    using namespace TransportStreamLayout;
    std::vector<ProgramStream> streams;
    if (video >= 0) streams.push_back({kVideoStreamType, kVideoPid});
    if (audio >= 0) streams.push_back({Ac3() ? kStreamTypeAc3 : kAudioStreamType, kAudioPid});
    return streams;
  }
};

struct Conversion {
  std::unique_ptr<FileBitBuffer> in;
  std::unique_ptr<FileBitBuffer> out;
  std::unique_ptr<MemoryBitBuffer> staging;
  StreamChoice streams;

  int Fail(uint16_t code) { return g_state.Fail(code); }

  int Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg);
  // A first walk over the packets, until both streams are found; the input
  // is back at its start afterwards.
  bool ChooseStreams();
  // The carried stream the packet at the walker belongs to: the PID, or 0.
  uint16_t PidOf(PackWalker& walker);
  // Writes the staged packet on the PID.
  bool Carry(PackWalker& walker, TransportPacketWriter& writer, uint16_t pid);
};

bool Conversion::ChooseStreams() {
  PackWalker walker(*in);
  Progress pump(0, 0, in->GetFileSize());
  pump.Pumping().CancelledBy(&g_state.CancelFlag());
  while (streams.video < 0 || streams.audio < 0) {
    if (pump.Step(in->GetFilePosition())) break;
    const PackWalker::Step step = walker.Next();
    if (step == PackWalker::kEnd || step == PackWalker::kError) break;
    if (step == PackWalker::kPack) continue;
    const uint32_t code = walker.Code();
    if (IsVideoStreamId(code) && streams.video < 0) streams.video = int(code);
    if (IsAudioStreamId(code) && streams.audio < 0) streams.audio = int(code);
    if (code == kStreamIdPrivate1) {
      const int sub = walker.SubStreamId();
      if (sub >= 0 && IsAc3SubStream(uint32_t(sub)) && streams.audio < 0)
        streams.audio = int(kStreamIdPrivate1 << 8 | uint32_t(sub));
      if (sub >= 0 && IsLpcmSubStream(uint32_t(sub))) streams.uncarriedAudio = true;
    }
    if (!in->SkipBytes(walker.Length())) break;
  }
  streams.packs = walker.Packs();
  return in->SetReadIndex(0) != 0;
}

uint16_t Conversion::PidOf(PackWalker& walker) {
  using namespace TransportStreamLayout;
  const uint32_t code = walker.Code();
  if (int(code) == streams.video) return kVideoPid;
  if (int(code) == streams.audio) return kAudioPid;
  if (code == kStreamIdPrivate1 && streams.Ac3() &&
      walker.SubStreamId() == int(uint32_t(streams.audio) & 0xFF))
    return kAudioPid;
  return 0;
}

bool Conversion::Carry(PackWalker& walker, TransportPacketWriter& writer, uint16_t pid) {
  if (walker.Mpeg1() && !RewriteMpeg1Header(*staging)) return Fail(kErrorInvalid) != 0;
  if (walker.Code() == kStreamIdPrivate1 && !DropSubStreamHeader(*staging))
    return Fail(kErrorInvalid) != 0;
  const uint32_t size = staging->WriteIndex() - staging->ReadIndex();
  if (!writer.WritePes(pid, staging->Data() + staging->ReadIndex(), size))
    return Fail(kErrorFileWrite) != 0;
  return true;
}

int Conversion::Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg) {
  uint16_t error = 0;
  in.reset(CreateFileBitBuffer(kFileBufferSize, inPath, FileBitBuffer::kRead, &error));
  if (!in) return Fail(error);
  if (in->Error()) return Fail(in->Error());
  // Nothing is written for an input the conversion cannot carry whole.
  if (!ChooseStreams()) return Fail(kErrorFileRead);
  if (g_state.CancelFlag().load() != 0) return g_state.Finish();
  if (streams.packs == 0) return Fail(kErrorNotRecognised);  // not a program stream
  if (streams.audio < 0 && streams.uncarriedAudio) return Fail(kErrorFormatIncompatible);
  out.reset(CreateFileBitBuffer(kFileBufferSize, outPath, FileBitBuffer::kWrite, &error));
  if (!out) return Fail(error);
  if (out->Error()) return Fail(out->Error());
  staging.reset(CreateBitBuffer(kStagingSize, &error));
  if (!staging) return Fail(error);

  TransportPacketWriter writer(*out);
  writer.SetProgramStreams(streams.Announced());
  if (!writer.WritePat() || !writer.WritePmt()) return Fail(kErrorFileWrite);

  PackWalker walker(*in);
  Progress progress(hwnd, msg, in->GetFileSize());
  progress.Pumping().CancelledBy(&g_state.CancelFlag());
  uint32_t pesPackets = 0;
  for (;;) {
    if (progress.Step(in->GetFilePosition())) break;
    const PackWalker::Step step = walker.Next();
    if (step == PackWalker::kEnd) break;
    if (step == PackWalker::kError) return Fail(walker.Error());
    if (step == PackWalker::kPack) {
      uint64_t base = walker.Pack().scrBase;
      if (base < kLowestPcr) base = kLowPcrBase + walker.Packs() - 1;
      if (!writer.WritePcr(base, walker.Pack().scrExtension, true)) return Fail(kErrorFileWrite);
      continue;
    }
    const uint32_t length = walker.Length();
    const uint16_t pid = PidOf(walker);
    if (pid == 0) {
      if (!in->SkipBytes(length)) return Fail(kErrorInvalid);
      if (!writer.WriteNullPackets((length + ps::kPacketPrefixSize - 1) / kTransportPacketSize))
        return Fail(kErrorFileWrite);
      continue;
    }
    in->MoveBack(ps::kPacketPrefixSize);
    if (pesPackets % kTablePeriod == kTablePeriod - 1 && (!writer.WritePat() || !writer.WritePmt()))
      return Fail(kErrorFileWrite);
    ++pesPackets;
    staging->Compact(-1);
    // Input that ends inside the packet is an error, not a short packet.
    if (!in->CopyToBuffer(*staging, ps::kPacketPrefixSize + length)) return Fail(kErrorInvalid);
    if (!Carry(walker, writer, pid)) return 0;
    staging->Compact(-1);
  }
  if (!out->Close()) return Fail(kErrorFileWrite);
  return g_state.Finish();
}

}  // namespace

int MPEG2PSToTSFile(const char* inPath, const char* outPath, HWND hwnd, UINT msg) {
  g_state.Begin();
  Conversion conversion;
  return conversion.Run(inPath, outPath, hwnd, msg);
}

void HentraDLL_Convert_Cancel() { g_state.Cancel(); }

uint16_t HentraDLL_GetMPEGErrorCode() { return g_state.TakeError(); }
