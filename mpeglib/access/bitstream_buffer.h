// Base of every byte store of the library: one growable byte area (C runtime
// heap) with a byte cursor, a bit cursor and the object's own error code.
#pragma once

#include <cstdint>

#include "mpeglib/access/mpeg_vocabulary.h"

class CBitstreamBuffer {
 public:
  // Allocates size bytes; a failure leaves the object empty with error kErrorAllocation.
  explicit CBitstreamBuffer(uint32_t size);
  virtual ~CBitstreamBuffer();

  CBitstreamBuffer(const CBitstreamBuffer&) = delete;
  CBitstreamBuffer& operator=(const CBitstreamBuffer&) = delete;

  // Releases a held area and allocates size bytes (contents undefined);
  // cursors and valid bytes := 0. Size 0 leaves the object empty (result 1).
  int Alloc(uint32_t size);
  // Reallocates keeping the contents up to the smaller size; size 0 frees.
  // Cursors and valid bytes are not adjusted on success.
  int Resize(uint32_t size);
  // Releases the area; sizes and cursors := 0. Always 1.
  int Free();

  // Moves the read index past a partly read byte.
  virtual int ByteAlign();

  // Stores code and returns 0, so that a failing operation can return it.
  int SetError(uint16_t code) {
    m_error = code;
    return 0;
  }
  uint16_t GetError() const { return m_error; }
  uint8_t* GetData() const { return m_data; }

  bool IsValid() const { return m_valid != 0; }
  uint32_t Size() const { return m_size; }
  uint32_t ValidBytes() const { return m_validBytes; }
  uint32_t ReadIndex() const { return m_readIndex; }
  uint32_t BitOffset() const { return m_bitOffset; }

 protected:
  uint32_t m_valid = 0;       // 1 while an area is held
  uint16_t m_error = 0;       // last error code stored
  uint8_t* m_data = nullptr;  // the byte area
  uint32_t m_size = 0;        // capacity in bytes
  uint32_t m_validBytes = 0;  // meaningful bytes at the start of the area
  uint32_t m_readIndex = 0;   // next byte to read
  uint32_t m_bitOffset = 0;   // bits consumed of the byte at the read index (0..7)
};
