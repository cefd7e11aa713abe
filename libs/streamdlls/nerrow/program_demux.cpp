// Splits a program stream into one file per stream: elementary-stream
// payloads or whole PES packets.
#include <cstdio>
#include <memory>
#include <string>

#include "libs/streamdlls/bitbuffer/conversion_progress.h"
#include "libs/streamdlls/bitbuffer/conversion_state.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/bitbuffer/output_name.h"
#include "libs/streamdlls/nerrow/nerrow.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/ps_syntax.h"

namespace {

ConversionState g_state;

constexpr uint32_t kInputSize = 256 * 1024;
constexpr uint32_t kOutputSize = 128 * 1024;

// Output slots: 16 video, 32 MPEG audio, 8 AC-3, 8 LPCM, 32 sub-picture,
// other private stream 1, private stream 2.
constexpr int kVideoSlot = 0;
constexpr int kAudioSlot = 16;
constexpr int kAc3Slot = 48;
constexpr int kLpcmSlot = 56;
constexpr int kSubPictureSlot = 64;
constexpr int kPrivate1Slot = 96;
constexpr int kPrivate2Slot = 97;
constexpr int kSlots = 98;

std::string StreamFileSuffix(int slot) {
  char s[16];
  if (slot < kAudioSlot)
    std::snprintf(s, sizeof s, "V%02d", slot - kVideoSlot);
  else if (slot < kAc3Slot)
    std::snprintf(s, sizeof s, "A%02d", slot - kAudioSlot);
  else if (slot < kLpcmSlot)
    std::snprintf(s, sizeof s, "AC%01d", slot - kAc3Slot);
  else if (slot < kSubPictureSlot)
    std::snprintf(s, sizeof s, "PC%01d", slot - kLpcmSlot);
  else if (slot < kPrivate1Slot)
    std::snprintf(s, sizeof s, "I%02d", slot - kSubPictureSlot);
  else
    std::snprintf(s, sizeof s, "Pv%d", slot == kPrivate1Slot ? 1 : 2);
  return s;
}

// The slot of a private stream 1 sub-stream and the header bytes it carries
// before its data (DVD: AC-3 0x80.., LPCM 0xA0.., sub-pictures 0x20..).
uint32_t SubStream(uint32_t sub, int* slot) {
  if (sub >= 0x80 && sub <= 0x87) {
    *slot = kAc3Slot + int(sub - 0x80);
    return 4;
  }
  if (sub >= 0xA0 && sub <= 0xA7) {
    *slot = kLpcmSlot + int(sub - 0xA0);
    return 7;
  }
  if (sub >= 0x20 && sub <= 0x3F) {
    *slot = kSubPictureSlot + int(sub - 0x20);
    return 1;
  }
  *slot = kPrivate1Slot;
  return 0;
}

class Demux {
 public:
  Demux(bool elementary, int selection) : elementary_(elementary), selection_(selection) {}
  uint16_t Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg);

 private:
  bool ParsePackHeader();
  // Header of the packet whose start code was just read; on success the
  // read cursor is at its payload, *slot names its output and *payload its
  // size. 0 or the error.
  uint16_t ParsePacket(uint32_t code, int* slot, uint32_t* payload);
  static int SlotOf(uint32_t id);
  bool Selected(int slot) const;
  FileBitBuffer* Output(int slot);

  bool elementary_;
  int selection_;
  bool mpeg2_ = true;
  std::string base_;
  std::unique_ptr<FileBitBuffer> in_;
  std::unique_ptr<FileBitBuffer> out_[kSlots];
  int created_ = 0;
};

bool Demux::Selected(int slot) const {
  if (slot < kAudioSlot) return selection_ & kNerrowVideo;
  if (slot < kAc3Slot) return selection_ & kNerrowAudio;
  if (slot < kPrivate2Slot) return selection_ & kNerrowPrivate1;
  return selection_ & kNerrowPrivate2;
}

FileBitBuffer* Demux::Output(int slot) {
  if (out_[slot]) return out_[slot].get();
  uint16_t error = 0;
  const std::string path = base_ + "." + StreamFileSuffix(slot);
  out_[slot].reset(CreateFileBitBuffer(kOutputSize, path.c_str(), FileBitBuffer::kWrite, &error));
  if (!out_[slot] || out_[slot]->Error()) {
    out_[slot].reset();
    return nullptr;
  }
  ++created_;
  return out_[slot].get();
}

bool Demux::ParsePackHeader() {
  in_->MoveBack(4);
  ps::PackHeader pack;
  const ps::Result r = ParseAtCursor(
      *in_, [&](std::span<const uint8_t> b) { return ps::ParsePackHeader(b, &pack); });
  if (!r.ok()) return false;
  mpeg2_ = pack.generation == ps::Generation::kMpeg2;
  return in_->SkipBytes(r.length) != 0;
}

int Demux::SlotOf(uint32_t id) {
  if (id == kStreamIdPrivate1) return kPrivate1Slot;
  if (id == kStreamIdPrivate2) return kPrivate2Slot;
  return IsVideoStreamId(id) ? kVideoSlot + int(id - kStreamIdVideoFirst)
                             : kAudioSlot + int(id - kStreamIdAudioFirst);
}

uint16_t Demux::ParsePacket(uint32_t code, int* slot, uint32_t* payload) {
  in_->MoveBack(4);
  const ps::Generation g = mpeg2_ ? ps::Generation::kMpeg2 : ps::Generation::kMpeg1;
  ps::PesHeader h;
  const ps::Result r =
      ParseAtCursor(*in_, [&](std::span<const uint8_t> b) { return ps::ParsePesHeader(b, g, &h); });
  if (!r.ok() || !in_->SkipBytes(h.headerLength)) return kErrorInvalid;
  uint32_t left = ps::kPacketPrefixSize + h.packetLength - h.headerLength;
  *slot = SlotOf(code);
  if (code == kStreamIdPrivate1 && mpeg2_ && elementary_) {
    // The sub-stream id and its own header bytes.
    if (left < 1 || !in_->Ensure(1)) return kErrorInvalid;
    const uint32_t skip = SubStream(in_->Data()[in_->ReadIndex()], slot);
    if (left < skip || !in_->Ensure(skip) || !in_->SkipBytes(skip)) return kErrorInvalid;
    left -= skip;
  }
  *payload = left;
  return 0;
}

uint16_t Demux::Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg) {
  if (selection_ == 0) return kErrorNothingSelected;
  uint16_t error = 0;
  in_.reset(CreateFileBitBuffer(kInputSize, inPath, FileBitBuffer::kRead, &error));
  if (!in_) return error;
  if (in_->Error()) return in_->Error();
  base_ = PathWithoutExtension(outPath ? outPath : "");
  ConversionProgress progress(hwnd, msg, in_->GetFileSize(), false);
  for (;;) {
    if (progress.Step(in_->GetFilePosition(), g_state.CancelFlag())) break;
    const uint32_t code = in_->NextStartCode();
    if (code == kCodeEndOfData) break;
    if (code == kCodeSearchFailed) {
      error = in_->Error() ? in_->Error() : uint16_t{kErrorInvalid};
      break;
    }
    if (code == kStartCodeEnd) {
      if (!elementary_) break;
      continue;
    }
    if (code == kStartCodePack) {
      if (!ParsePackHeader()) {
        error = kErrorInvalid;
        break;
      }
      continue;
    }
    if (code < kStartCodeSystemHeader) continue;
    const bool carried = IsPrivateStreamId(code) || IsAudioOrVideoStreamId(code);
    if (!carried) {  // system header, padding, private and other packets
      if (!in_->Ensure(2) || !in_->SkipBytes(in_->GetWord())) {
        error = kErrorInvalid;
        break;
      }
      continue;
    }
    int slot = 0;
    uint32_t payload = 0;
    if (elementary_) {
      if ((error = ParsePacket(code, &slot, &payload)) != 0) break;
    } else {
      if (!in_->Ensure(2)) {
        error = kErrorInvalid;
        break;
      }
      payload = in_->GetWord();
      slot = SlotOf(code);
      // A selected packet is written whole, from its start code.
      if (Selected(slot)) {
        in_->MoveBack(ps::kPacketPrefixSize);
        payload += ps::kPacketPrefixSize;
      }
    }
    if (!Selected(slot)) {
      if (!in_->SkipBytes(payload)) {
        error = kErrorInvalid;
        break;
      }
      continue;
    }
    FileBitBuffer* out = Output(slot);
    if (!out) {
      error = kErrorFileWrite;
      break;
    }
    // A packet that runs past the end of the input is damaged: an error,
    // not a silently short output.
    if (!in_->CopyToBuffer(*out, payload)) {
      error = kErrorInvalid;
      break;
    }
  }
  for (auto& out : out_) {
    if (out && !out->Close() && !error) error = kErrorInvalid;
    out.reset();
  }
  in_.reset();
  if (!error && created_ == 0) error = kErrorNothingSelected;
  return error;
}

int Convert(bool elementary, const char* inPath, const char* outPath, int selection, HWND hwnd,
            UINT msg) {
  g_state.Begin();
  Demux demux(elementary, selection);
  return g_state.Finish(demux.Run(inPath, outPath, hwnd, msg));
}

}  // namespace

int MPEG2PSDemuxToESFiles(const char* inPath, const char* outPath, int selection, HWND hwnd,
                          UINT msg) {
  return Convert(true, inPath, outPath, selection, hwnd, msg);
}

int MPEG2PSDemuxToPESFiles(const char* inPath, const char* outPath, int selection, HWND hwnd,
                           UINT msg) {
  return Convert(false, inPath, outPath, selection, hwnd, msg);
}

void NerrowDLL_Convert_Cancel() { g_state.Cancel(); }

uint16_t NerrowDLL_GetMPEGErrorCode() { return g_state.TakeError(); }
