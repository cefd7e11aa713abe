// The one-picture cache of a video or program stream file: the last picture
// decoded, so that a view repainting the same frame costs one copy, and so
// that a failed decode still leaves a picture (the last good one, or black).
#pragma once

#include <cstdint>

#include "apps/editor/dib_image.h"
#include "platform/win32/win32.h"

class CMediaFile;

class PictureCache {
 public:
  // Picture n (from 1) of videoStream into target: 1 with the decoded (or
  // cached) picture, 0 with the last good picture or black.
  int GetPicture(CMediaFile& file, HGLOBAL videoStream, uint32_t n, CDibImage* target);
  int32_t LastDecoded() const { return m_lastDecoded; }

 private:
  // The cache made for the file's picture format when missing; true when new.
  bool Ensure(CMediaFile& file);
  void CopyInto(CDibImage* target);

  int32_t m_lastDecoded = -1;
  COwnedPolyPtr<CDibImage> m_cached;
};
