// The stream files' decoded-picture cache.
#include "apps/editor/picture_cache.h"

#include "apps/editor/drawdib_image.h"
#include "apps/editor/stream_file.h"
#include "mpeglib/streams/display/video_display.h"

// Holds one decoded picture between calls to GetPicture. A repeated number is copied from the
// cache; another number is decoded into the target first and copied back only on success. Ensure
// makes the cache image on first need and returns true when it is new, telling the caller that it
// still has to be cleared.
bool PictureCache::Ensure(CMediaFile& file) {
  if (m_cached.Get() != nullptr) return false;
  const BITMAPINFOHEADER* format = file.GetPictureFormat();
  CDibImage* image = CreateDisplayImage(format);
  if (image == nullptr) return false;
  m_cached.Attach(image, true);
  image->Reshape(format, nullptr);
  return true;
}

void PictureCache::CopyInto(CDibImage* target) {
  target->CopyBitsFromBlock(m_cached->Bits());
  target->SetColoursFromBlock(m_cached->Colours());
}

int PictureCache::GetPicture(CMediaFile& file, HGLOBAL videoStream, uint32_t n, CDibImage* target) {
  if (target == nullptr) return 0;
  // Compared in 64 bits, so n = 0xFFFFFFFF cannot match the initial -1.
  if ((int64_t)n == m_lastDecoded) {
    if (Ensure(file)) m_cached->ClearBits(nullptr);
    if (m_cached.Get() == nullptr) return 0;
    CopyInto(target);
    return 1;
  }
  // Callers count from 1, the decoder from 0; n = 0 takes the failure path.
  HGLOBAL dib = n >= 1 ? VideoDecodePicture(videoStream, (int32_t)n - 1, 0) : 0;
  if (dib == 0) {
    if (Ensure(file)) m_cached->ClearBits(nullptr);
    if (m_cached.Get() != nullptr) {
      if (!m_cached->HasValidBits()) m_cached->AllocateBits();
      CopyInto(target);
    }
    return 0;
  }
  if (!target->CreateFromPackedDib(dib)) return 0;
  Ensure(file);
  if (m_cached.Get() != nullptr) m_cached->CopyBitsFromBlock(target->Bits());
  m_lastDecoded = (int32_t)n;
  return 1;
}
