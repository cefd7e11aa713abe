// Program stream to transport stream: every audio and video PES packet is
// carried unchanged, each pack's SCR becomes a PCR packet, and every other
// packet is replaced by null packets.
#include <cstring>
#include <memory>

#include "libs/streamdlls/bitbuffer/conversion_progress.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "libs/streamdlls/hentra/hentra_state.h"
#include "libs/streamdlls/hentra/transport_packet_writer.h"

namespace hentra {
volatile int32_t g_cancel = 0;
uint16_t g_error = 0;
}  // namespace hentra

namespace {

using hentra::g_cancel;
using hentra::g_error;

constexpr uint32_t kFileBufferSize = 64 * 1024;
// The largest PES packet (6 + 65535 bytes) plus the growth of an MPEG-1
// packet header rewritten in the MPEG-2 form, plus slack for the bit writer.
constexpr uint32_t kStagingSize = 65541 + 16;
constexpr uint16_t kErrWrite = 260;
constexpr uint16_t kErrSyntax = 769;
constexpr uint16_t kErrNotProgram = 264;

struct PackClock {
  uint64_t base = 0;
  uint32_t extension = 0;
  bool mpeg1 = false;
};

// Reads the pack header after 00 00 01 BA: the MPEG-2 form (10 bytes plus
// stuffing) or the MPEG-1 form (8 bytes).
bool ReadPackHeader(FileBitBuffer& in, PackClock& clock) {
  if (!in.Ensure(1)) return false;
  const uint8_t* p = in.Data() + in.ReadIndex();
  if ((p[0] & 0xC0) == 0x40) {
    if (!in.Ensure(10)) return false;
    p = in.Data() + in.ReadIndex();
    clock.base = (uint64_t(p[0] & 0x38) << 27) | (uint64_t(p[0] & 0x03) << 28) |
                 (uint64_t(p[1]) << 20) | (uint64_t(p[2] & 0xF8) << 12) |
                 (uint64_t(p[2] & 0x03) << 13) | (uint64_t(p[3]) << 5) | (p[4] >> 3);
    clock.extension = (uint32_t(p[4] & 0x03) << 7) | (p[5] >> 1);
    clock.mpeg1 = false;
    const uint32_t stuffing = p[9] & 0x07;
    return in.SkipBytes(10 + stuffing) != 0;
  }
  if ((p[0] & 0xF0) == 0x20) {
    if (!in.Ensure(8)) return false;
    p = in.Data() + in.ReadIndex();
    clock.base = (uint64_t(p[0] & 0x0E) << 29) | (uint64_t(p[1]) << 22) |
                 (uint64_t(p[2] & 0xFE) << 14) | (uint64_t(p[3]) << 7) | (p[4] >> 1);
    clock.extension = 0;
    clock.mpeg1 = true;
    return in.SkipBytes(8) != 0;
  }
  return false;
}

// Rewrites a staged MPEG-1 packet (header after the 6 fixed bytes: stuffing,
// STD buffer, time stamps) into the MPEG-2 PES form that transport streams
// carry. The elementary-stream bytes stay the same.
bool RewriteMpeg1Header(MemoryBitBuffer& staging) {
  uint8_t* pes = staging.Data() + staging.ReadIndex();
  const uint32_t n = staging.WriteIndex() - staging.ReadIndex();
  uint32_t at = 6;
  while (at < n && pes[at] == 0xFF && at < 6 + 16) ++at;
  if (at + 1 < n && (pes[at] & 0xC0) == 0x40) at += 2;
  if (at >= n) return false;
  uint32_t stamps = 0;
  uint8_t flags = 0;
  if ((pes[at] & 0xF0) == 0x20) {
    stamps = 5;
    flags = 0x80;
  } else if ((pes[at] & 0xF0) == 0x30) {
    stamps = 10;
    flags = 0xC0;
  } else if (pes[at] != 0x0F) {
    return false;
  }
  const uint32_t stampAt = at;
  const uint32_t payloadAt = at + (stamps ? stamps : 1);
  if (payloadAt > n) return false;
  const uint32_t payload = n - payloadAt;
  const uint32_t length = 3 + stamps + payload;
  if (length > 0xFFFF) return false;
  uint8_t header[9 + 10];
  std::memcpy(header, pes, 4);
  header[4] = uint8_t(length >> 8);
  header[5] = uint8_t(length);
  header[6] = 0x80;
  header[7] = flags;
  header[8] = uint8_t(stamps);
  std::memcpy(header + 9, pes + stampAt, stamps);
  const uint32_t headerSize = 9 + stamps;
  // Move the payload to sit right after the new header.
  if (headerSize + payload > staging.Capacity() - staging.ReadIndex()) return false;
  std::memmove(pes + headerSize, pes + payloadAt, payload);
  std::memcpy(pes, header, headerSize);
  staging.SetWriteIndex(int64_t(staging.ReadIndex()) + headerSize + payload);
  return true;
}

struct Conversion {
  std::unique_ptr<FileBitBuffer> in;
  std::unique_ptr<FileBitBuffer> out;
  std::unique_ptr<MemoryBitBuffer> staging;

  int Fail(uint16_t code) {
    g_error = code;
    return 0;
  }

  int Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg);
};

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
  if (!writer.WritePat() || !writer.WritePmt()) return Fail(kErrWrite);

  ConversionProgress progress(hwnd, msg, in->GetFileSize(), true);
  PackClock clock;
  uint32_t packs = 0;
  uint32_t pesPackets = 0;
  int videoId = -1;
  int audioId = -1;
  for (;;) {
    if (progress.Step(in->GetFilePosition(), g_cancel)) break;
    const uint32_t code = in->NextStartCode();
    if (code == 0xB9 || code == 0x7FFF) break;
    if (code == 0x7FFE) return Fail(kErrSyntax);
    if (code == 0xBA) {
      if (!ReadPackHeader(*in, clock)) return Fail(kErrSyntax);
      uint64_t base = clock.base;
      if (base < 1000) base = 900 + packs;
      ++packs;
      if (!writer.WritePcr(base, clock.extension, true)) return Fail(kErrWrite);
      continue;
    }
    if (code < 0xBB) continue;  // not a system start code
    if (!in->Ensure(2)) return Fail(kErrSyntax);
    const uint32_t length = in->GetWord();
    bool carried = false;
    uint16_t pid = 0;
    if (code >= 0xC0 && code <= 0xEF) {
      // Only the first audio and the first video stream get a PID; two
      // streams interleaved in one PID could not be told apart again.
      int& first = code >= 0xE0 ? videoId : audioId;
      if (first < 0) first = int(code);
      carried = first == int(code);
      pid = code >= 0xE0 ? kVideoPid : kAudioPid;
    }
    if (code == 0xBB) {
      if (!in->SkipBytes(length)) return Fail(kErrSyntax);
      continue;
    }
    if (!carried) {
      if (!in->SkipBytes(length)) return Fail(kErrSyntax);
      if (!writer.WriteNullPackets((length + 5) / 188)) return Fail(kErrWrite);
      continue;
    }
    in->MoveBack(6);
    if (pesPackets % 2048 == 2047 && (!writer.WritePat() || !writer.WritePmt()))
      return Fail(kErrWrite);
    ++pesPackets;
    staging->Compact(-1);
    // Input that ends inside the packet is an error, not a short packet.
    if (!in->CopyToBuffer(*staging, 6 + length)) return Fail(kErrSyntax);
    if (clock.mpeg1 && !RewriteMpeg1Header(*staging)) return Fail(kErrSyntax);
    const uint32_t n = staging->WriteIndex() - staging->ReadIndex();
    if (!writer.WritePes(pid, staging->Data() + staging->ReadIndex(), n)) return Fail(kErrWrite);
    staging->Compact(-1);
  }
  if (!out->Close()) return Fail(kErrWrite);
  // Input without a single pack header is not a program stream.
  if (packs == 0 && !progress.Stopped()) return Fail(kErrNotProgram);
  return g_error == 0 ? 1 : 0;
}

}  // namespace

using hentra::g_cancel;
using hentra::g_error;

int MPEG2PSToTSFile(const char* inPath, const char* outPath, HWND hwnd, UINT msg) {
  g_error = 0;
  g_cancel = 0;
  Conversion conversion;
  return conversion.Run(inPath, outPath, hwnd, msg);
}

void HentraDLL_Convert_Cancel() { g_cancel = 1; }

uint16_t HentraDLL_GetMPEGErrorCode() {
  const uint16_t error = g_error;
  g_error = 0;
  return error;
}
