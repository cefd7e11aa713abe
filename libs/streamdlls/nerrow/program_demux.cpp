// Splits a program stream into one file per stream: elementary-stream
// payloads or whole PES packets.
#include <memory>
#include <string>

#include "mpeglib/base/progress.h"
#include "libs/streamdlls/bitbuffer/conversion_state.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/bitbuffer/output_name.h"
#include "libs/streamdlls/bitbuffer/pack_walker.h"
#include "libs/streamdlls/nerrow/nerrow.h"
#include "libs/streamdlls/nerrow/stream_files.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/ps_syntax.h"

namespace {

using namespace nerrow;

ConversionState g_state;

constexpr uint32_t kInputSize = 256 * 1024;
constexpr uint32_t kOutputSize = 128 * 1024;

// The slot of a private stream 1 sub-stream and the header bytes it carries
// before its data (DVD: AC-3 0x80.., LPCM 0xA0.., sub-pictures 0x20..).
uint32_t SubStream(uint32_t sub, int* slot) {
  if (IsAc3SubStream(sub)) {
    *slot = kAc3Slot + int(sub - kSubStreamAc3First);
    return 4;
  }
  if (IsLpcmSubStream(sub)) {
    *slot = kLpcmSlot + int(sub - kSubStreamLpcmFirst);
    return 7;
  }
  if (IsSubPictureSubStream(sub)) {
    *slot = kSubPictureSlot + int(sub - kSubStreamSubPictureFirst);
    return 1;
  }
  *slot = kPrivate1Slot;
  return 0;
}

class Demux {
 public:
  Demux(bool elementary, int selection) : m_elementary(elementary), m_selection(selection) {}
  uint16_t Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg);

 private:
  // Header of the packet at the read cursor; on success the cursor is at
  // its payload, *slot names its output and *payload its size. 0 or the
  // error.
  uint16_t ParsePacket(uint32_t code, int* slot, uint32_t* payload);
  static int SlotOf(uint32_t id);
  bool Selected(int slot) const;
  FileBitBuffer* Output(int slot);

  bool m_elementary;
  int m_selection;
  bool m_mpeg2 = true;
  std::string m_base;
  std::unique_ptr<FileBitBuffer> m_in;
  std::unique_ptr<FileBitBuffer> m_out[kSlots];
  int m_created = 0;
};

bool Demux::Selected(int slot) const { return SlotSelected(slot, m_selection); }

FileBitBuffer* Demux::Output(int slot) {
  if (m_out[slot]) return m_out[slot].get();
  uint16_t error = 0;
  const std::string path = m_base + "." + StreamFileSuffix(slot);
  m_out[slot].reset(CreateFileBitBuffer(kOutputSize, path.c_str(), FileBitBuffer::kWrite, &error));
  if (!m_out[slot] || m_out[slot]->Error()) {
    m_out[slot].reset();
    return nullptr;
  }
  ++m_created;
  return m_out[slot].get();
}

int Demux::SlotOf(uint32_t id) {
  if (id == kStreamIdPrivate1) return kPrivate1Slot;
  if (id == kStreamIdPrivate2) return kPrivate2Slot;
  return IsVideoStreamId(id) ? kVideoSlot + int(id - kStreamIdVideoFirst)
                             : kAudioSlot + int(id - kStreamIdAudioFirst);
}

uint16_t Demux::ParsePacket(uint32_t code, int* slot, uint32_t* payload) {
  const ps::Generation g = m_mpeg2 ? ps::Generation::kMpeg2 : ps::Generation::kMpeg1;
  ps::PesHeader h;
  const ps::Result r = ParseAtCursor(
      *m_in, [&](std::span<const uint8_t> b) { return ps::ParsePesHeader(b, g, &h); });
  if (!r.ok() || !m_in->SkipBytes(h.headerLength)) return kErrorInvalid;
  uint32_t left = ps::kPacketPrefixSize + h.packetLength - h.headerLength;
  *slot = SlotOf(code);
  if (code == kStreamIdPrivate1 && m_mpeg2 && m_elementary) {
    // The sub-stream id and its own header bytes.
    if (left < 1 || !m_in->Ensure(1)) return kErrorInvalid;
    const uint32_t skip = SubStream(m_in->Data()[m_in->ReadIndex()], slot);
    if (left < skip || !m_in->Ensure(skip) || !m_in->SkipBytes(skip)) return kErrorInvalid;
    left -= skip;
  }
  *payload = left;
  return 0;
}

uint16_t Demux::Run(const char* inPath, const char* outPath, HWND hwnd, UINT msg) {
  if (m_selection == 0) return kErrorNothingSelected;
  uint16_t error = 0;
  m_in.reset(CreateFileBitBuffer(kInputSize, inPath, FileBitBuffer::kRead, &error));
  if (!m_in) return error;
  if (m_in->Error()) return m_in->Error();
  m_base = PathWithoutExtension(outPath ? outPath : "");
  PackWalker walker(*m_in);
  Progress progress(hwnd, msg, m_in->GetFileSize());
  progress.CancelledBy(&g_state.CancelFlag());
  for (;;) {
    if (progress.Step(m_in->GetFilePosition())) break;
    const PackWalker::Step step = walker.Next();
    if (step == PackWalker::kEnd) break;
    if (step == PackWalker::kError) {
      error = m_in->Error() ? m_in->Error() : walker.Error();
      break;
    }
    if (step == PackWalker::kPack) continue;
    m_mpeg2 = !walker.Mpeg1();
    const uint32_t code = walker.Code();
    const bool carried = IsPrivateStreamId(code) || IsAudioOrVideoStreamId(code);
    if (!carried) {  // padding, private and other packets
      if (!m_in->SkipBytes(walker.Length())) {
        error = kErrorInvalid;
        break;
      }
      continue;
    }
    int slot = SlotOf(code);
    uint32_t payload = walker.Length();
    m_in->MoveBack(ps::kPacketPrefixSize);
    if (m_elementary) {
      if ((error = ParsePacket(code, &slot, &payload)) != 0) break;
    } else if (Selected(slot)) {
      payload += ps::kPacketPrefixSize;  // a selected packet is written whole
    } else {
      m_in->SkipBytes(ps::kPacketPrefixSize);
    }
    if (!Selected(slot)) {
      if (!m_in->SkipBytes(payload)) {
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
    if (!m_in->CopyToBuffer(*out, payload)) {
      error = kErrorInvalid;
      break;
    }
  }
  for (auto& out : m_out) {
    if (out && !out->Close() && !error) error = kErrorInvalid;
    out.reset();
  }
  m_in.reset();
  if (!error && m_created == 0) error = kErrorNothingSelected;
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
