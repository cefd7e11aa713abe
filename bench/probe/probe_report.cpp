#include "bench/probe/probe_report.h"

#include <cstring>

#include "mpeglib/access/format_api.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/video_syntax.h"
#include "mpeglib/streams/handles/stream_open.h"

namespace probe {
namespace {

// A matrix of the record (bitstream order) as a raster-order list.
std::string RasterList(const uint8_t* zigzagOrder) {
  uint8_t raster[64];
  for (int i = 0; i < 64; ++i) raster[video::kZigzagScan[i]] = zigzagOrder[i];
  std::string list;
  for (int i = 0; i < 64; ++i) list += (i ? "," : "") + std::to_string(raster[i]);
  return list;
}

template <typename Block>
struct BlockHolder {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Block));
  Block* block = handle ? static_cast<Block*>(GlobalLock(handle)) : nullptr;
  ~BlockHolder() {
    if (block != nullptr) GlobalUnlock(handle);
    if (handle != 0) GlobalFree(handle);
  }
};

void AddVideo(std::map<std::string, std::string>& r, const VideoFormatRecord& f) {
  r["video.width"] = std::to_string(f.horizontalSize);
  r["video.height"] = std::to_string(f.verticalSize);
  r["video.aspect"] = std::to_string(f.aspectRatioInformation);
  r["video.frame_rate_code"] = std::to_string(f.frameRateCode);
  r["video.bit_rate_value"] = std::to_string(f.bitRateValue & 0x3FFFF);
  if (f.bitRateValue != kVariableBitRate)
    r["video.bit_rate"] = std::to_string(uint64_t(f.bitRateValue) * 400);
  r["video.vbv_size"] = std::to_string(f.vbvBufferSizeValue);
  r["video.constrained"] = std::to_string(f.constrainedParametersFlag);
  r["video.mpeg2"] = std::to_string(f.mpeg2);
  if (f.mpeg2) {
    r["video.profile_level"] = std::to_string(f.profileAndLevelIndication);
    r["video.progressive"] = std::to_string(f.progressiveSequence);
  }
  r["video.intra_matrix"] = f.loadIntraQuantiserMatrix ? "loaded" : "default";
  r["video.non_intra_matrix"] = f.loadNonIntraQuantiserMatrix ? "loaded" : "default";
  if (f.loadIntraQuantiserMatrix)
    r["video.intra_matrix_raster"] = RasterList(f.intraQuantiserMatrix);
  if (f.loadNonIntraQuantiserMatrix)
    r["video.non_intra_matrix_raster"] = RasterList(f.nonIntraQuantiserMatrix);
}

void AddMpegAudio(std::map<std::string, std::string>& r, const AudioFormatRecord& f) {
  r["audio.layer"] = std::to_string(f.layer);
  r["audio.sampling_rate"] = std::to_string(f.samplingRate);
  r["audio.bit_rate"] = std::to_string(f.bitRate);
  r["audio.mode"] = std::to_string(3 - f.channelMode);
  r["audio.mode_extension"] =
      std::to_string(f.layer == 3 ? f.bound : (f.bound / 4 > 0 ? f.bound / 4 - 1 : 0));
  r["audio.protection_bit"] = std::to_string(f.protectionBit);
  r["audio.private_bit"] = std::to_string(f.privateBit);
  r["audio.copyright"] = std::to_string(f.copyright);
  r["audio.original"] = std::to_string(f.original);
  r["audio.emphasis"] = std::to_string(f.emphasis);
  r["audio.padding"] = f.paddingLength ? "1" : "0";
  uint16_t n = 0;
  if (MPEGACalculateNvalue(&f, &n)) r["audio.frame_length"] = std::to_string(n + f.paddingLength);
}

void AddAc3(std::map<std::string, std::string>& r, const AudioFormatRecord& f) {
  r["ac3.sampling_rate"] = std::to_string(f.samplingRate);
  r["ac3.bit_rate"] = std::to_string(f.bitRate);
  r["ac3.frame_bytes"] = std::to_string(f.frameWords * 2);
  r["ac3.bsid"] = std::to_string(f.bsid);
  r["ac3.bsmod"] = std::to_string(f.bsmod);
  r["ac3.acmod"] = std::to_string(f.acmod);
  r["ac3.lfeon"] = std::to_string(f.lfeon);
  r["ac3.dialnorm"] = std::to_string(f.dialnorm);
}

}  // namespace

std::map<std::string, std::string> DescribeStreamFile(const std::string& path) {
  std::map<std::string, std::string> r;
  HGLOBAL d = OpenRead(path.c_str(), 0, 4);
  if (d == 0) {
    r["error"] = std::to_string(LibraryLastError);
    return r;
  }
  StreamSourceDescriptor info;
  GetStreamFileInfo(d, &info);
  const uint32_t kind = info.streamKind;
  r["kind"] = std::to_string(kind);
  const bool packs = IsPackBasedKind(kind);
  if (IsVideoKind(kind) || (packs && info.format.videoBound > 0)) {
    BlockHolder<VideoStreamBlock> v;
    if (v.block != nullptr) {
      v.block->descriptor = d;
      if (ReadVideoStreamFormat(v.block))
        AddVideo(r, v.block->format);
      else
        r["video"] = "unreadable";
    }
  }
  // The reader allows at least one other audio stream even when the first
  // system header announces none (Video CD streams list audio in a second one).
  if (kind == kStreamMpeg1Audio || packs) {
    BlockHolder<AudioStreamBlock> a;
    if (a.block != nullptr) {
      a.block->descriptor = d;
      if (ReadMPEGAudioStreamFormat(a.block))
        AddMpegAudio(r, a.block->format);
      else if (kind == kStreamMpeg1Audio)
        r["audio"] = "unreadable";
    }
  }
  if (kind == kStreamAc3) {
    BlockHolder<AudioStreamBlock> a;
    if (a.block != nullptr) {
      a.block->descriptor = d;
      if (ReadAC3StreamFormat(a.block))
        AddAc3(r, a.block->format);
      else
        r["ac3"] = "unreadable";
    }
  }
  CloseRead(d);
  return r;
}

}  // namespace probe
