// Program stream to transport stream: every audio and video PES packet is
// carried unchanged, each pack's SCR becomes a PCR packet, and every other
// packet is replaced by null packets.
#include <cstring>
#include <memory>

#include "mpeglib/base/progress.h"
#include "libs/streamdlls/bitbuffer/conversion_state.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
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

struct Conversion {
  std::unique_ptr<FileBitBuffer> in;
  std::unique_ptr<FileBitBuffer> out;
  std::unique_ptr<MemoryBitBuffer> staging;
  bool mpeg1 = false;  // the form of the last pack header
  uint32_t packs = 0;

  int Fail(uint16_t code) { return g_state.Fail(code); }

  int Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg);
  // The pack header at the read cursor (its start code consumed) as a PCR packet.
  bool Pack(TransportPacketWriter& writer, uint16_t* error);
};

bool Conversion::Pack(TransportPacketWriter& writer, uint16_t* error) {
  *error = kErrorInvalid;
  in->MoveBack(4);
  ps::PackHeader pack;
  const ps::Result r =
      ParseAtCursor(*in, [&](std::span<const uint8_t> b) { return ps::ParsePackHeader(b, &pack); });
  if (!r.ok() || !in->SkipBytes(r.length)) return false;
  mpeg1 = pack.generation == ps::Generation::kMpeg1;
  uint64_t base = pack.scrBase;
  if (base < kLowestPcr) base = kLowPcrBase + packs;
  ++packs;
  *error = kErrorFileWrite;
  return writer.WritePcr(base, pack.scrExtension, true);
}

int Conversion::Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg) {
  using namespace TransportStreamLayout;
  uint16_t error = 0;
  in.reset(CreateFileBitBuffer(kFileBufferSize, inPath, FileBitBuffer::kRead, &error));
  if (!in) return Fail(error);
  if (in->Error()) return Fail(in->Error());
  out.reset(CreateFileBitBuffer(kFileBufferSize, outPath, FileBitBuffer::kWrite, &error));
  if (!out) return Fail(error);
  if (out->Error()) return Fail(out->Error());
  staging.reset(CreateBitBuffer(kStagingSize, &error));
  if (!staging) return Fail(error);

  TransportPacketWriter writer(*out);
  if (!writer.WritePat() || !writer.WritePmt()) return Fail(kErrorFileWrite);

  Progress progress(hwnd, msg, in->GetFileSize());
  progress.Pumping().CancelledBy(&g_state.CancelFlag());
  uint32_t pesPackets = 0;
  int videoId = -1;
  int audioId = -1;
  for (;;) {
    if (progress.Step(in->GetFilePosition())) break;
    const uint32_t code = in->NextStartCode();
    if (code == kStartCodeEnd || code == kCodeEndOfData) break;
    if (code == kCodeSearchFailed) return Fail(kErrorInvalid);
    if (code == kStartCodePack) {
      if (!Pack(writer, &error)) return Fail(error);
      continue;
    }
    if (code < kStartCodeSystemHeader) continue;  // not a system start code
    if (!in->Ensure(2)) return Fail(kErrorInvalid);
    const uint32_t length = in->GetWord();
    bool carried = false;
    uint16_t pid = 0;
    if (IsAudioOrVideoStreamId(code)) {
      // Only the first audio and the first video stream get a PID; two
      // streams interleaved in one PID could not be told apart again.
      int& first = IsVideoStreamId(code) ? videoId : audioId;
      if (first < 0) first = int(code);
      carried = first == int(code);
      pid = IsVideoStreamId(code) ? kVideoPid : kAudioPid;
    }
    if (code == kStartCodeSystemHeader) {
      if (!in->SkipBytes(length)) return Fail(kErrorInvalid);
      continue;
    }
    if (!carried) {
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
    if (mpeg1 && !RewriteMpeg1Header(*staging)) return Fail(kErrorInvalid);
    const uint32_t n = staging->WriteIndex() - staging->ReadIndex();
    if (!writer.WritePes(pid, staging->Data() + staging->ReadIndex(), n))
      return Fail(kErrorFileWrite);
    staging->Compact(-1);
  }
  if (!out->Close()) return Fail(kErrorFileWrite);
  // Input without a single pack header is not a program stream: what was
  // written of the output (its tables) goes.
  if (packs == 0 && !progress.Stopped()) {
    out.reset();
    DeleteFileA(outPath);
    return Fail(kErrorNotRecognised);
  }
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
