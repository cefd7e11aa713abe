#include "libs/streamdlls/bitbuffer/pack_walker.h"

#include "mpeglib/access/mpeg_vocabulary.h"

PackWalker::Step PackWalker::Next() {
  for (;;) {
    const uint32_t code = m_in.NextStartCode();
    if (code == kCodeEndOfData) return kEnd;
    if (code == kCodeSearchFailed) return Fail(kErrorInvalid);
    if (code == kStartCodeEnd) {
      m_afterEndCode = true;
      continue;
    }
    if (m_afterEndCode && code != kStartCodePack) return kEnd;
    m_afterEndCode = false;
    if (code == kStartCodePack) {
      m_in.MoveBack(4);
      const ps::Result r = ParseAtCursor(
          m_in, [&](std::span<const uint8_t> b) { return ps::ParsePackHeader(b, &m_pack); });
      if (!r.ok() || !m_in.SkipBytes(r.length)) return Fail(kErrorInvalid);
      ++m_packs;
      return kPack;
    }
    if (code < kStartCodeSystemHeader) continue;  // not a system start code
    if (!m_in.Ensure(2)) return Fail(kErrorInvalid);
    m_code = code;
    m_length = m_in.GetWord();
    if (code != kStartCodeSystemHeader) return kPacket;
    if (!m_in.SkipBytes(m_length)) return Fail(kErrorInvalid);
  }
}

int PackWalker::SubStreamId() {
  if (m_code != kStreamIdPrivate1 || Mpeg1()) return -1;
  m_in.MoveBack(ps::kPacketPrefixSize);
  ps::PesHeader h;
  const ps::Result r = ParseAtCursor(m_in, [&](std::span<const uint8_t> b) {
    return ps::ParsePesHeader(b, ps::Generation::kMpeg2, &h);
  });
  int id = -1;
  if (r.ok() && h.headerLength < ps::kPacketPrefixSize + m_length &&
      m_in.Ensure(h.headerLength + 1))
    id = m_in.Data()[m_in.ReadIndex() + h.headerLength];
  m_in.SkipBytes(ps::kPacketPrefixSize);
  return id;
}
