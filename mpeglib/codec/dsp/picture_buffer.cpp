/*
 * Keeps the planes of one picture in a single allocation and carves it into 32-byte aligned planes
 * according to format: one for 0, three of full size for 1, and luma with two chroma planes from 2
 * upwards. Init releases what was held, records the new size and allocates. The plane pointers all
 * point into storage, so they live and die with it. The functions at the end handle a buffer
 * through its pointer and check it for null.
 */
#include "mpeglib/codec/dsp/picture_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
uint8_t* Align32(uint8_t* p) {
  // Rounds up to a multiple of 32, moving the address by at most 31 bytes: 33 becomes 64, and 64
  // stays.
  return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t(31));
}
}  // namespace

CPictureBuffer::CPictureBuffer(uint32_t format, uint32_t width, uint32_t height) {
  // The result of Init is dropped here, so a failed allocation shows only as null storage.
  Init(format, width, height);
}

CPictureBuffer::~CPictureBuffer() { Free(); }

int CPictureBuffer::Init(uint32_t newFormat, uint32_t newWidth, uint32_t newHeight) {
  Free();
  width = newWidth & 0xFFFF;
  height = newHeight & 0xFFFF;
  format = newFormat;
  // Tests the sizes as passed. A plain 0 makes an empty buffer and succeeds, while 65536 is masked
  // to 0, gets through and is refused by Allocate.
  if (newWidth != 0 && newHeight != 0) return Allocate();
  return 1;
}

// Format 2 halves only the width, and 3 and above halve the height too: 176 x 144 has chroma of 88
// x 144 or 88 x 72.
uint32_t CPictureBuffer::ChromaWidth() const { return format >= 2 ? width / 2 : width; }
uint32_t CPictureBuffer::ChromaHeight() const { return format >= 3 ? height / 2 : height; }

uint64_t CPictureBuffer::StorageBytes() const {
  // Each aligned plane may skip up to 31 bytes, hence 31 spare for one plane and 93 for three.
  const uint64_t n = uint64_t(width) * height;
  switch (format) {
    case 0:
      return n + 31;
    case 1:
      return 3 * (n + 31);
    case 2:
      return 2 * n + 93;
    default:
      return n + n / 2 + 93;
  }
}

int CPictureBuffer::Allocate() {
  if (uint64_t(width) * height == 0) {
    Free();
    return 0;
  }
  // Existing storage is not replaced, so Free must come first, as Init does.
  if (storage != nullptr || format > 4) return 0;
  storage = static_cast<uint8_t*>(std::malloc(StorageBytes()));
  if (storage == nullptr) return 0;
  const size_t n = size_t(width) * height;
  if (format == 0) {
    planeB = Align32(storage);
    std::memset(planeB, 0, n);
  } else if (format == 1) {
    planeA = Align32(storage);
    planeB = Align32(planeA + n);
    planeC = Align32(planeB + n);
    std::memset(planeA, 0, n);
    std::memset(planeB, 0, n);
    std::memset(planeC, 0, n);
  } else {
    const size_t c = size_t(ChromaWidth()) * ChromaHeight();
    y = Align32(storage);
    cb = Align32(y + n);
    cr = Align32(cb + c);
    // Luma 16 with chroma 128 is black in video-range YCbCr, so a new picture starts black.
    std::memset(y, 16, n);
    std::memset(cb, 128, c);
    std::memset(cr, 128, c);
  }
  return 1;
}

void CPictureBuffer::Free() {
  std::free(storage);
  // Clearing every pointer leaves no plane dangling and makes a second Free harmless.
  storage = planeA = planeB = planeC = y = cb = cr = nullptr;
}

int CPictureBuffer::CopyFrom(const CPictureBuffer& source) {
  if (source.format != format || source.width != width || source.height != height) return 0;
  pictureNumber = source.pictureNumber;
  // The picture number has already been copied, and the call still succeeds when either side has
  // no samples.
  if (storage == nullptr || source.storage == nullptr) return 1;
  const size_t n = size_t(width) * height;
  // Planes are copied one by one, since the alignment gaps can differ between two allocations.
  if (format == 0) {
    std::memcpy(planeB, source.planeB, n);
  } else if (format == 1) {
    std::memcpy(planeA, source.planeA, n);
    std::memcpy(planeB, source.planeB, n);
    std::memcpy(planeC, source.planeC, n);
  } else {
    const size_t c = size_t(ChromaWidth()) * ChromaHeight();
    std::memcpy(y, source.y, n);
    std::memcpy(cb, source.cb, c);
    std::memcpy(cr, source.cr, c);
  }
  return 1;
}

CPictureBuffer* CreatePictureBuffer(uint32_t format, uint32_t width, uint32_t height) {
  // Starts empty because a constructor cannot report failure; Init is then called where its result
  // can be checked.
  auto* buffer = new (std::nothrow) CPictureBuffer(0, 0, 0);
  if (buffer == nullptr) return nullptr;
  // The storage test also rejects a zero width or height, for which Init returns 1 without
  // allocating.
  if (!buffer->Init(format, width, height) || buffer->storage == nullptr) {
    delete buffer;
    return nullptr;
  }
  return buffer;
}

int DeletePictureBuffer(CPictureBuffer* buffer) {
  if (buffer == nullptr) return 0;
  delete buffer;
  return 1;
}

// Init keeps the size within 16 bits, so the narrowing loses nothing. A null buffer leaves the
// output unwritten.
int GetPictureBufferWidth(const CPictureBuffer* buffer, uint16_t* width) {
  if (buffer == nullptr) return 0;
  *width = uint16_t(buffer->width);
  return 1;
}

int GetPictureBufferHeight(const CPictureBuffer* buffer, uint16_t* height) {
  if (buffer == nullptr) return 0;
  *height = uint16_t(buffer->height);
  return 1;
}

int SetPictureBufferTag(CPictureBuffer* buffer, uint32_t value) {
  if (buffer == nullptr) return 0;
  buffer->pictureNumber = int32_t(value);
  return 1;
}
