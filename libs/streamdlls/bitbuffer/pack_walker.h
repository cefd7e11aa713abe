// Walks the packs and packets of an MPEG-1 system or MPEG-2 program stream
// over a file buffer, for the conversion libraries.
#pragma once

#include <cstdint>

#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "mpeglib/access/ps_syntax.h"

// An end code ends the stream unless another pack follows it: streams joined
// end to end keep their end codes.
class PackWalker {
 public:
  enum Step { kPack, kPacket, kEnd, kError };

  explicit PackWalker(FileBitBuffer& in) : m_in(in) {}

  // kPack: the pack header was read (Pack()); kPacket: the cursor stands
  // behind the packet's length field (Code(), Length()).
  Step Next();
  // With the cursor behind the length of a private stream 1 packet: its
  // sub-stream id (-1 when there is none), the cursor back where it was.
  int SubStreamId();

  const ps::PackHeader& Pack() const { return m_pack; }
  bool Mpeg1() const { return m_pack.generation == ps::Generation::kMpeg1; }
  uint32_t Packs() const { return m_packs; }
  uint32_t Code() const { return m_code; }
  uint32_t Length() const { return m_length; }
  uint16_t Error() const { return m_error; }

 private:
  Step Fail(uint16_t code) {
    m_error = code;
    return kError;
  }

  FileBitBuffer& m_in;
  ps::PackHeader m_pack;
  uint32_t m_packs = 0;
  uint32_t m_code = 0;
  uint32_t m_length = 0;
  uint16_t m_error = 0;
  bool m_afterEndCode = false;
};
