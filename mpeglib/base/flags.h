// Flag words for object state.
#pragma once

#include <cstdint>

class CFlags16 {
 public:
  void Reset() { m_word = 0; }
  void Set(uint16_t mask) { m_word = static_cast<uint16_t>(m_word | mask); }
  void Clear(uint16_t mask) { m_word = static_cast<uint16_t>(m_word & ~mask); }
  // Every bit of mask is set.
  bool IsSet(uint16_t mask) const { return (m_word & mask) == mask; }
  // Any bit of mask is set.
  bool Test(uint16_t mask) const { return (m_word & mask) != 0; }
  // No bit of mask is set.
  bool IsClear(uint16_t mask) const { return (m_word & mask) == 0; }
  void Assign(uint16_t value) { m_word = value; }
  bool IsAnySet() const { return m_word != 0; }
  bool IsEmpty() const { return m_word == 0; }
  uint16_t Value() const { return m_word; }

 private:
  uint16_t m_word = 0;
};

class CFlags32 {
 public:
  void Reset() { m_word = 0; }
  void Set(uint32_t mask) { m_word |= mask; }
  void Clear(uint32_t mask) { m_word &= ~mask; }
  bool IsSet(uint32_t mask) const { return (m_word & mask) == mask; }
  void Assign(uint32_t value) { m_word = value; }
  uint32_t Value() const { return m_word; }

 private:
  uint32_t m_word = 0;
};
