// The AVIFile and AVIStream calls over AviContainer and FrameDecoder.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/vfw/avi_container.h"
#include "platform/vfw/avi_frames.h"
#include "platform/vfw/vfw.h"

using tesba::vfw::AviContainer;
using tesba::vfw::AviStatus;
using tesba::vfw::AviStreamData;
using tesba::vfw::FrameDecoder;

struct AviFileObject {
  std::atomic<ULONG> refs{1};
  std::shared_ptr<AviContainer> container;
};

struct AviStreamObject {
  std::atomic<ULONG> refs{1};
  std::shared_ptr<AviContainer> container;  // streams outlive their file's release
  size_t index = 0;
  const AviStreamData& Data() const { return container->Streams()[index]; }
};

struct AviGetFrameObject {
  FrameDecoder decoder;
};

namespace {

HRESULT ErrorOf(AviStatus s) {
  switch (s) {
    case AviStatus::Ok:
      return AVIERR_OK;
    case AviStatus::OpenFailed:
      return AVIERR_FILEOPEN;
    case AviStatus::NoMemory:
      return AVIERR_MEMORY;
    case AviStatus::ReadFailed:
      return AVIERR_FILEREAD;
    default:
      return AVIERR_BADFORMAT;
  }
}

template <typename T>
void CopyOut(const T& value, void* to, LONG size) {
  if (size > 0) std::memcpy(to, &value, std::min<size_t>((size_t)size, sizeof value));
}

}  // namespace

void AVIFileInit() {}
void AVIFileExit() {}

HRESULT AVIFileOpen(PAVIFILE* file, LPCSTR path, UINT mode, void*) {
  if (file == nullptr) return AVIERR_BADPARAM;
  *file = nullptr;
  if ((mode & (OF_WRITE | OF_READWRITE | OF_CREATE)) != 0) return AVIERR_READONLY;
  std::shared_ptr<AviContainer> c;
  AviStatus s = AviContainer::Open(path, c);
  if (s != AviStatus::Ok) return ErrorOf(s);
  auto* f = new (std::nothrow) AviFileObject;
  if (f == nullptr) return AVIERR_MEMORY;
  f->container = std::move(c);
  *file = f;
  return AVIERR_OK;
}

ULONG AVIFileAddRef(PAVIFILE file) { return file != nullptr ? ++file->refs : 0; }

ULONG AVIFileRelease(PAVIFILE file) {
  if (file == nullptr) return 0;
  ULONG left = --file->refs;
  if (left == 0) delete file;
  return left;
}

HRESULT AVIFileInfo(PAVIFILE file, AVIFILEINFO* info, LONG size) {
  if (file == nullptr || info == nullptr || size < 0) return AVIERR_BADPARAM;
  const AviContainer& c = *file->container;
  const MainAVIHeader& m = c.Main();
  AVIFILEINFO out{};
  out.dwMaxBytesPerSec = m.dwMaxBytesPerSec;
  out.dwFlags = m.dwFlags;
  out.dwStreams = (DWORD)c.Streams().size();
  out.dwSuggestedBufferSize = m.dwSuggestedBufferSize;
  out.dwWidth = m.dwWidth;
  out.dwHeight = m.dwHeight;
  // The file's rate is that of its main header's picture period.
  out.dwScale = m.dwMicroSecPerFrame;
  out.dwRate = 1000000;
  for (const AviStreamData& s : c.Streams())
    if (s.IsVideo()) out.dwLength = std::max<DWORD>(out.dwLength, (DWORD)s.Length());
  std::strcpy(out.szFileType, "AVI");
  CopyOut(out, info, size);
  return AVIERR_OK;
}

HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG n) {
  if (stream == nullptr) return AVIERR_BADPARAM;
  *stream = nullptr;
  if (file == nullptr || n < 0) return AVIERR_BADPARAM;
  const auto& streams = file->container->Streams();
  for (size_t i = 0; i < streams.size(); ++i) {
    if (type != 0 && streams[i].header.fccType != type) continue;
    if (n-- > 0) continue;
    auto* s = new (std::nothrow) AviStreamObject;
    if (s == nullptr) return AVIERR_MEMORY;
    s->container = file->container;
    s->index = i;
    *stream = s;
    return AVIERR_OK;
  }
  return AVIERR_NODATA;
}

ULONG AVIStreamAddRef(PAVISTREAM stream) { return stream != nullptr ? ++stream->refs : 0; }

ULONG AVIStreamRelease(PAVISTREAM stream) {
  if (stream == nullptr) return 0;
  ULONG left = --stream->refs;
  if (left == 0) delete stream;
  return left;
}

HRESULT AVIStreamInfo(PAVISTREAM stream, AVISTREAMINFO* info, LONG size) {
  if (stream == nullptr || info == nullptr || size < 0) return AVIERR_BADPARAM;
  const AviStreamData& s = stream->Data();
  const AVIStreamHeader& h = s.header;
  AVISTREAMINFO out{};
  out.fccType = h.fccType;
  out.fccHandler = h.fccHandler;
  out.dwFlags = h.dwFlags;
  out.wPriority = h.wPriority;
  out.wLanguage = h.wLanguage;
  out.dwScale = h.dwScale;
  out.dwRate = h.dwRate;
  out.dwStart = h.dwStart;
  out.dwLength = (DWORD)s.Length();
  out.dwInitialFrames = h.dwInitialFrames;
  out.dwSuggestedBufferSize = h.dwSuggestedBufferSize;
  out.dwQuality = h.dwQuality;
  out.dwSampleSize = s.SampleSize();
  out.rcFrame = RECT{h.rcFrame.left, h.rcFrame.top, h.rcFrame.right, h.rcFrame.bottom};
  std::strncpy(out.szName, s.name.c_str(), sizeof out.szName - 1);
  CopyOut(out, info, size);
  return AVIERR_OK;
}

LONG AVIStreamStart(PAVISTREAM stream) {
  return stream != nullptr ? (LONG)stream->Data().header.dwStart : -1;
}

LONG AVIStreamLength(PAVISTREAM stream) {
  if (stream == nullptr) return -1;
  return (LONG)std::min<int64_t>(stream->Data().Length(), INT32_MAX);
}

HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG, LPVOID format, LONG* size) {
  if (stream == nullptr || size == nullptr) return AVIERR_BADPARAM;
  const std::vector<uint8_t>& f = stream->Data().format;
  if (format != nullptr && *size > 0)
    std::memcpy(format, f.data(), std::min<size_t>((size_t)*size, f.size()));
  *size = (LONG)f.size();
  return AVIERR_OK;
}

// Reads whole chunks (streams without a sample size: one chunk a sample).
static HRESULT ReadChunkSample(const AviContainer& c, const AviStreamData& s, LONG start,
                               LPVOID buffer, LONG bufferSize, LONG* bytesRead, LONG* samplesRead) {
  const tesba::vfw::ChunkRef& chunk = s.chunks[(size_t)start];
  if (bytesRead != nullptr) *bytesRead = (LONG)chunk.size;
  if (samplesRead != nullptr) *samplesRead = 1;
  if (buffer == nullptr) return AVIERR_OK;
  if ((uint64_t)bufferSize < chunk.size) return AVIERR_BUFFERTOOSMALL;
  return c.ReadAt(chunk.offset, buffer, chunk.size) ? AVIERR_OK : AVIERR_FILEREAD;
}

HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bufferSize,
                      LONG* bytesRead, LONG* samplesRead) {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (samplesRead != nullptr) *samplesRead = 0;
  if (stream == nullptr || start < 0 || bufferSize < 0) return AVIERR_BADPARAM;
  const AviContainer& c = *stream->container;
  const AviStreamData& s = stream->Data();
  int64_t length = s.Length();
  if (start > length) return AVIERR_BADPARAM;
  uint64_t unit = s.SampleSize();
  if (unit == 0) {
    if (start == length) return AVIERR_OK;
    return ReadChunkSample(c, s, start, buffer, bufferSize, bytesRead, samplesRead);
  }
  uint64_t from = (uint64_t)start * unit;
  auto chunk = std::upper_bound(s.chunkStart.begin(), s.chunkStart.end(), from) - 1;
  int64_t want = length - start;
  if (samples == AVISTREAMREAD_CONVENIENT) {  // to the end of the chunk
    if (chunk + 1 != s.chunkStart.end()) want = (int64_t)((*(chunk + 1) - from) / unit);
  } else {
    want = std::min<int64_t>(want, std::max<LONG>(samples, 0));
  }
  if (buffer != nullptr) {
    int64_t fits = (int64_t)((uint64_t)bufferSize / unit);
    if (fits == 0 && want > 0) return AVIERR_BUFFERTOOSMALL;
    want = std::min(want, fits);
  }
  uint64_t bytes = (uint64_t)want * unit;
  if (buffer != nullptr) {
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint64_t done = 0; done < bytes; ++chunk) {
      size_t i = (size_t)(chunk - s.chunkStart.begin());
      uint64_t inChunk = from + done - *chunk;
      uint64_t n = std::min<uint64_t>(bytes - done, s.chunks[i].size - inChunk);
      if (!c.ReadAt(s.chunks[i].offset + inChunk, out + done, (size_t)n)) return AVIERR_FILEREAD;
      done += n;
    }
  }
  if (bytesRead != nullptr) *bytesRead = (LONG)bytes;
  if (samplesRead != nullptr) *samplesRead = (LONG)want;
  return AVIERR_OK;
}

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, LPBITMAPINFOHEADER wanted) {
  if (stream == nullptr) return nullptr;
  auto* g = new (std::nothrow) AviGetFrameObject;
  if (g == nullptr) return nullptr;
  if (g->decoder.Init(stream->container, stream->index) != FrameDecoder::Status::Ok) {
    delete g;
    return nullptr;
  }
  if (wanted != nullptr && wanted != AVIGETFRAMEF_BESTDISPLAYFMT) {
    const BITMAPINFOHEADER& h = g->decoder.Header();
    if (wanted->biCompression != BI_RGB || wanted->biBitCount != h.biBitCount ||
        (wanted->biWidth != 0 && wanted->biWidth != h.biWidth) ||
        (wanted->biHeight != 0 && wanted->biHeight != h.biHeight)) {
      delete g;
      return nullptr;
    }
  }
  return g;
}

LPVOID AVIStreamGetFrame(PGETFRAME frames, LONG pos) {
  if (frames == nullptr) return nullptr;
  return const_cast<uint8_t*>(frames->decoder.Frame(pos));
}

HRESULT AVIStreamGetFrameClose(PGETFRAME frames) {
  delete frames;
  return AVIERR_OK;
}
