// A picture of the codec: one heap block holding the sample planes of one
// picture, each plane starting on a 32-byte boundary.
#pragma once

#include <cstdint>

// Formats: 0 one plane, 1 three full planes, 2 Y Cb Cr 4:2:2, 3 and 4 Y Cb Cr
// 4:2:0 (the same layout; the decoder uses 4).
constexpr uint32_t kPictureFormatOnePlane = 0;
constexpr uint32_t kPictureFormatThreePlanes = 1;
constexpr uint32_t kPictureFormat422 = 2;
constexpr uint32_t kPictureFormat420 = 4;

class CPictureBuffer {
 public:
  CPictureBuffer(uint32_t format, uint32_t width, uint32_t height);
  ~CPictureBuffer();
  CPictureBuffer(const CPictureBuffer&) = delete;
  CPictureBuffer& operator=(const CPictureBuffer&) = delete;

  // Stores the size and format; allocates when both sizes are non-zero
  // (result of Allocate), else 1 (an empty buffer).
  int Init(uint32_t format, uint32_t width, uint32_t height);
  // 0 for an empty size, existing storage, an unknown format or no memory;
  // new planes start black (Y 16, Cb and Cr 128; single and full planes 0).
  int Allocate();
  void Free();
  // Copies size, picture number, format and samples of a buffer of the same
  // format and size; 0 (nothing copied) when they differ.
  int CopyFrom(const CPictureBuffer& source);

  // Chroma plane size of the format.
  uint32_t ChromaWidth() const;
  uint32_t ChromaHeight() const;

  int32_t pictureNumber = -1;  // -1: holds no usable picture
  uint32_t width = 0;          // luma samples per row, also the row stride
  uint32_t height = 0;
  uint32_t format = 0;
  uint8_t* storage = nullptr;
  uint8_t* planeA = nullptr;
  uint8_t* planeB = nullptr;
  uint8_t* planeC = nullptr;
  uint8_t* y = nullptr;
  uint8_t* cb = nullptr;
  uint8_t* cr = nullptr;

 private:
  uint64_t StorageBytes() const;
};

// Flat interface.
CPictureBuffer* CreatePictureBuffer(uint32_t format, uint32_t width, uint32_t height);
int DeletePictureBuffer(CPictureBuffer* buffer);
int GetPictureBufferWidth(const CPictureBuffer* buffer, uint16_t* width);
int GetPictureBufferHeight(const CPictureBuffer* buffer, uint16_t* height);
int SetPictureBufferTag(CPictureBuffer* buffer, uint32_t value);
