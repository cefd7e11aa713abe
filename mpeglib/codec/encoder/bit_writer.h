// The bit writer of the video encoder: appends bits most significant first
// into a caller's byte area, so that the area holds the bitstream exactly as it
// goes into the file. The writer knows the area's end: a write that does not fit
// is dropped and marks the writer as overflowed, and the picture being coded
// fails. The encoder core uses one process-wide instance (ProcessBitWriter) and
// the flat functions below act on it.
#pragma once

#include <cstdint>

class EncoderBitWriter {
 public:
  // Starts writing at buffer, which holds size bytes; counts restart at 0.
  void Init(uint8_t* buffer, uint32_t size);

  // Appends the low n bits (1..32) of value; higher bits are ignored.
  void PutBits(uint32_t value, int n) {
    if (n < 32) value &= (1u << n) - 1;
    Append(value, n);
  }
  // Appends a packed code: the code left-aligned from bit 31, its length
  // (1..24) in the low 8 bits.
  void PutVlc(uint32_t packed) {
    const int len = static_cast<int>(packed & 0xFF);
    Append(packed >> (32 - len), len);
  }
  void PutByte(uint32_t value) { PutBits(value & 0xFF, 8); }
  void PutWord32(uint32_t value) { PutBits(value, 32); }
  // Appends zero bits up to the next byte boundary.
  void AlignToByte() {
    if (m_pending & 7) PutBits(0, 8 - (m_pending & 7));
  }
  // Aligns, then writes 00 00 01 code.
  void WriteStartCode(uint8_t code) {
    AlignToByte();
    PutWord32(0x100u | code);
  }
  // Stores the pending bits (zero-padded to a byte) into the area; the bytes
  // up to BitstreamBytes() are then the complete bitstream. Writing may go on.
  void Flush();
  // Bits written since Init.
  int64_t BitCount() const { return static_cast<int64_t>(m_pos) * 8 + m_pending; }
  // Whole bytes including a partly written last byte.
  int64_t BitstreamBytes() const { return (BitCount() + 7) / 8; }
  // Moves back by n bytes from the end of the last byte that holds written bits
  // (never before the start); writing continues there, byte aligned. Moving
  // back below the point where the area overflowed clears the overflow.
  void Truncate(uint32_t n);
  // True when some write did not fit in the area since Init or the last
  // Truncate below the overflow point.
  bool Overflowed() const { return m_overflowAt >= 0 || BitstreamBytes() > m_size; }
  uint8_t* Start() const { return m_start; }
  uint32_t Capacity() const { return m_size; }

  // Appends codes with the pending bits held by the sink (in registers over a
  // loop); the writer has them back when the sink ends. Nothing else may
  // write meanwhile.
  class Sink {
   public:
    explicit Sink(EncoderBitWriter& w) : m_writer(w), m_acc(w.m_acc), m_pending(w.m_pending) {}
    ~Sink() {
      m_writer.m_acc = m_acc;
      m_writer.m_pending = m_pending;
    }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    // value has no bits above the low n (1..32).
    void Put(uint32_t value, int n) {
      m_acc = (m_acc << n) | value;
      m_pending += n;
      if (m_pending >= 32) {
        m_pending -= 32;
        m_writer.StoreWord(static_cast<uint32_t>(m_acc >> m_pending));
        m_acc &= (uint64_t{1} << m_pending) - 1;
      }
    }
    void PutVlc(uint32_t packed) {
      const int len = static_cast<int>(packed & 0xFF);
      Put(packed >> (32 - len), len);
    }

   private:
    EncoderBitWriter& m_writer;
    uint64_t m_acc;
    int m_pending;
  };

 private:
  // value has no bits above the low n.
  void Append(uint32_t value, int n) {
    m_acc = (m_acc << n) | value;
    m_pending += n;
    if (m_pending >= 32) StoreWord();
  }
  void StoreWord();
  // Stores a whole word at the write position and moves past it.
  void StoreWord(uint32_t word);
  void StoreBytes(uint32_t at, uint64_t bits, int count);

  uint8_t* m_start = nullptr;
  uint32_t m_size = 0;
  uint32_t m_pos = 0;         // whole bytes stored
  uint64_t m_acc = 0;         // pending bits in the low m_pending bits
  int m_pending = 0;          // 0..31 between calls
  int64_t m_overflowAt = -1;  // byte position of the first write that did not fit
};

// The instance the encoder core writes through.
EncoderBitWriter& ProcessBitWriter();

// Flat functions on the process-wide writer.
// Starts at buffer; the area ends where the registered area ends when buffer
// lies inside it, else the area is empty and every write overflows.
void InitBitWriter(uint8_t* buffer);
void InitBitWriter(uint8_t* buffer, uint32_t size);
// Registers a malloc'ed area (releasing one still registered) and starts at it.
uint8_t* SetBitstreamBuffer(uint8_t* buffer, uint32_t size);
// Forgets the registration without releasing the area.
void ResetBitstreamBuffer();
inline void PutBits(uint32_t value, int n) { ProcessBitWriter().PutBits(value, n); }
inline void PutVlc(uint32_t packed) { ProcessBitWriter().PutVlc(packed); }
inline void PutByte(uint32_t value) { ProcessBitWriter().PutByte(value); }
inline void PutWord32(uint32_t value) { ProcessBitWriter().PutWord32(value); }
inline void AlignBitsToByte() { ProcessBitWriter().AlignToByte(); }
inline void WriteStartCode(uint8_t code) { ProcessBitWriter().WriteStartCode(code); }
inline void FlushBits() { ProcessBitWriter().Flush(); }
int32_t GetBitCount();
int32_t GetBitstreamBytes();
inline void TruncateBitstream(uint32_t n) { ProcessBitWriter().Truncate(n); }
