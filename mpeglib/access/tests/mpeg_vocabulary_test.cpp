/*
 * Checks the classifiers and constants of the MPEG vocabulary against expectations written out by
 * hand. The first test walks all 256 values of a start code's last byte and compares each
 * predicate with a range or list of ids. The second goes through a table of stream kinds and
 * checks the reading form and the error code that each one yields. The tests share no state and
 * need no fixture files.
 */
#include "mpeglib/access/mpeg_vocabulary.h"

#include <gtest/gtest.h>

namespace {

// Every byte behind 00 00 01 against the id ranges of ISO/IEC 13818-1 table 2-18.
TEST(Vocabulary, StreamIdClasses) {
  for (uint32_t id = 0; id <= 0xFF; ++id) {
    SCOPED_TRACE(id);
    const bool audio = (id >> 5) == 0x6;  // 110x xxxx
    const bool video = (id >> 4) == 0xE;  // 1110 xxxx
    EXPECT_EQ(IsAudioStreamId(id), audio);
    EXPECT_EQ(IsVideoStreamId(id), video);
    EXPECT_EQ(IsAudioOrVideoStreamId(id), audio || video);
    EXPECT_EQ(IsPacketStreamId(id), id >= 0xBC);
    EXPECT_EQ(IsSliceStartCode(id), id >= 0x01 && id <= 0xAF);
    EXPECT_EQ(IsPrivateStreamId(id), id == 0xBD || id == 0xBF);
    // Packets with these ids carry payload directly after the 6-byte prefix, so a parser must not
    // look for flags or time stamps there.
    const bool bare = id == 0xBC || id == 0xBE || id == 0xBF || id == 0xF0 || id == 0xF1 ||
                      id == 0xF2 || id == 0xF8 || id == 0xFF;
    EXPECT_EQ(HasNoPesHeaderFields(id), bare);
    EXPECT_EQ(IsSystemHeaderStreamId(id), id == 0xB8 || id == 0xB9 || id >= 0xBC);
  }
  // Stream numbers count from 0, so the highest one is the maximum less 1.
  EXPECT_EQ(AudioStreamId(kMaxAudioStreams - 1), kStreamIdAudioLast);
  EXPECT_EQ(VideoStreamId(kMaxVideoStreams - 1), kStreamIdVideoLast);
  EXPECT_EQ(FullStartCode(kStartCodePack), 0x000001BAu);
}

// Each kind belongs to exactly one of the reading forms, and the wrong-kind
// codes are those the opener reports.
TEST(Vocabulary, StreamKinds) {
  struct Case {
    uint32_t kind;
    bool pack, raw, transport;
    uint16_t wrongKind;
  } cases[] = {
      {kStreamMpeg1System, true, false, false, 267},
      {kStreamMpeg1Video, false, true, false, 266},
      {kStreamMpeg1Audio, false, true, false, 265},
      {kStreamVideoCd, true, false, false, 279},
      {kStreamUndetermined, false, true, false, 264},
      {kStreamMpeg2Program, true, false, false, 274},
      {kStreamMpeg2Video, false, true, false, 275},
      {kStreamMpeg2Audio, false, true, false, 276},
      {kStreamAc3, false, true, false, 278},
      {kStreamMpeg2Transport, false, false, true, 280},
      {kStreamVob, false, false, false, 274},
      {11, false, false, false, 264},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The rows for kStreamVob and for the unlisted kind 11 expect false from all three predicates.
    // Kind 11 also shares error 264 with kStreamUndetermined.
    EXPECT_EQ(IsPackBasedKind(c.kind), c.pack);
    EXPECT_EQ(IsRawKind(c.kind), c.raw);
    EXPECT_EQ(IsTransportKind(c.kind), c.transport);
    EXPECT_EQ(WrongKindError(c.kind), c.wrongKind);
    EXPECT_EQ(ErrorGroup(WrongKindError(c.kind)), 1);
  }
}

}  // namespace
