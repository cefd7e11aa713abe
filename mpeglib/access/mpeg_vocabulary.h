// The MPEG systems vocabulary of the suite: start codes, stream ids, the
// library's stream kinds, the results of the start-code searches and the one
// 16-bit error-code space (grouped by the high byte). Values of the start
// codes and stream ids are those of ISO/IEC 11172-1 2.4.4 and ISO/IEC 13818-1
// table 2-18; the error codes and kinds are the numbers stored in descriptors,
// error words and exported results, so they never change.
#pragma once

#include <cstdint>

// ---- Start codes: the byte behind the prefix 00 00 01 ----------------------

constexpr uint32_t kStartCodePrefix = 0x000001;  // 24 bits before every code

constexpr uint8_t kStartCodePicture = 0x00;
constexpr uint8_t kStartCodeSliceFirst = 0x01;
constexpr uint8_t kStartCodeSliceLast = 0xAF;
constexpr uint8_t kStartCodeUserData = 0xB2;
constexpr uint8_t kStartCodeSequenceHeader = 0xB3;
constexpr uint8_t kStartCodeSequenceError = 0xB4;
constexpr uint8_t kStartCodeExtension = 0xB5;
constexpr uint8_t kStartCodeSequenceEnd = 0xB7;
constexpr uint8_t kStartCodeGroup = 0xB8;  // group of pictures
constexpr uint8_t kStartCodeEnd = 0xB9;    // ISO 11172 / program end code
constexpr uint8_t kStartCodePack = 0xBA;
constexpr uint8_t kStartCodeSystemHeader = 0xBB;

// The four-byte form 00 00 01 xx of a code.
constexpr uint32_t FullStartCode(uint8_t code) { return (kStartCodePrefix << 8) | code; }

constexpr bool IsSliceStartCode(uint32_t code) {
  return code >= kStartCodeSliceFirst && code <= kStartCodeSliceLast;
}
// Codes 0xB9..0xFF start a pack, a system header or a packet.
constexpr bool IsSystemStartCode(uint32_t code) { return code >= kStartCodeEnd && code <= 0xFF; }

// ---- Video syntax values (ISO/IEC 13818-2 6.3) -----------------------------

// picture_coding_type
constexpr uint32_t kPictureI = 1;
constexpr uint32_t kPictureP = 2;
constexpr uint32_t kPictureB = 3;
// extension_start_code_identifier
constexpr uint32_t kSequenceExtensionId = 1;
constexpr uint32_t kSequenceDisplayExtensionId = 2;
constexpr uint32_t kQuantMatrixExtensionId = 3;
constexpr uint32_t kSequenceScalableExtensionId = 5;
constexpr uint32_t kPictureCodingExtensionId = 8;

// ---- Stream ids (packet start codes 0xBC..0xFF) ----------------------------

constexpr uint8_t kStreamIdProgramStreamMap = 0xBC;
constexpr uint8_t kStreamIdPrivate1 = 0xBD;
constexpr uint8_t kStreamIdPadding = 0xBE;
constexpr uint8_t kStreamIdPrivate2 = 0xBF;
constexpr uint8_t kStreamIdAudioFirst = 0xC0;  // MPEG audio streams 0..31
constexpr uint8_t kStreamIdAudioLast = 0xDF;
constexpr uint8_t kStreamIdVideoFirst = 0xE0;  // MPEG video streams 0..15
constexpr uint8_t kStreamIdVideoLast = 0xEF;
constexpr uint8_t kStreamIdEcm = 0xF0;  // first of the MPEG-2 ids 0xF0..0xFF
constexpr uint8_t kStreamIdEmm = 0xF1;
constexpr uint8_t kStreamIdDsmcc = 0xF2;
constexpr uint8_t kStreamIdH2221E = 0xF8;
constexpr uint8_t kStreamIdDirectory = 0xFF;  // program stream directory
// Ids that stand for a group in a system header's stream list.
constexpr uint8_t kSystemHeaderAllAudio = 0xB8;
constexpr uint8_t kSystemHeaderAllVideo = 0xB9;
// Stream counts the id ranges allow.
constexpr uint32_t kMaxAudioStreams = 32;
constexpr uint32_t kMaxVideoStreams = 16;

constexpr uint8_t AudioStreamId(uint32_t n) { return uint8_t(kStreamIdAudioFirst + n); }
constexpr uint8_t VideoStreamId(uint32_t n) { return uint8_t(kStreamIdVideoFirst + n); }

constexpr bool IsAudioStreamId(uint32_t id) {
  return id >= kStreamIdAudioFirst && id <= kStreamIdAudioLast;
}
constexpr bool IsVideoStreamId(uint32_t id) {
  return id >= kStreamIdVideoFirst && id <= kStreamIdVideoLast;
}
constexpr bool IsAudioOrVideoStreamId(uint32_t id) {
  return IsAudioStreamId(id) || IsVideoStreamId(id);
}
constexpr bool IsPrivateStreamId(uint32_t id) {
  return id == kStreamIdPrivate1 || id == kStreamIdPrivate2;
}
// Any id a packet may carry (0xBC..0xFF).
constexpr bool IsPacketStreamId(uint32_t id) {
  return id >= kStreamIdProgramStreamMap && id <= 0xFF;
}
// AC-3 stream n of a pack stream travels in private stream 1 packets whose
// payload starts with sub-stream id 0x80 + n and three more header bytes
// (frame count, first access unit pointer). The reading buffer follows it
// under the 16-bit id 0xBD80 + n; plain stream ids stay below 0x100.
constexpr uint8_t kSubStreamAc3First = 0x80;
constexpr uint8_t kSubStreamAc3Last = 0x87;
constexpr uint32_t kMaxAc3SubStreams = 8;
constexpr uint32_t kAc3SubStreamHeaderBytes = 4;
constexpr uint16_t Ac3SubStreamId(uint32_t n) {
  return uint16_t(kStreamIdPrivate1 << 8 | (kSubStreamAc3First + n));
}
constexpr bool IsAc3SubStream(uint32_t sub) {
  return sub >= kSubStreamAc3First && sub <= kSubStreamAc3Last;
}
constexpr bool IsAc3SubStreamId(uint32_t id) {
  return id >> 8 == kStreamIdPrivate1 && IsAc3SubStream(id & 0xFF);
}
// The other DVD sub-streams of private stream 1: LPCM audio and sub-pictures.
constexpr uint8_t kSubStreamLpcmFirst = 0xA0;
constexpr uint8_t kSubStreamLpcmLast = 0xA7;
constexpr uint8_t kSubStreamSubPictureFirst = 0x20;
constexpr uint8_t kSubStreamSubPictureLast = 0x3F;
constexpr bool IsLpcmSubStream(uint32_t sub) {
  return sub >= kSubStreamLpcmFirst && sub <= kSubStreamLpcmLast;
}
constexpr bool IsSubPictureSubStream(uint32_t sub) {
  return sub >= kSubStreamSubPictureFirst && sub <= kSubStreamSubPictureLast;
}
// The packet start code a followed id is carried under.
constexpr uint32_t PacketCodeOf(uint32_t id) { return id > 0xFF ? id >> 8 : id; }
// An MPEG audio stream id or an AC-3 sub-stream id.
constexpr bool IsAnyAudioStreamId(uint32_t id) {
  return IsAudioStreamId(id) || IsAc3SubStreamId(id);
}

// MPEG-2 packets whose PES_packet_length is followed directly by data, with
// no flags, header length or time stamps (13818-1 2.4.3.6).
constexpr bool HasNoPesHeaderFields(uint32_t id) {
  return id == kStreamIdProgramStreamMap || id == kStreamIdPadding || id == kStreamIdPrivate2 ||
         id == kStreamIdEcm || id == kStreamIdEmm || id == kStreamIdDirectory ||
         id == kStreamIdDsmcc || id == kStreamIdH2221E;
}
// Ids valid as an entry of a system header's stream list.
constexpr bool IsSystemHeaderStreamId(uint32_t id) {
  return id == kSystemHeaderAllAudio || id == kSystemHeaderAllVideo ||
         id >= kStreamIdProgramStreamMap;
}

// ---- Other sync words -------------------------------------------------------

constexpr uint16_t kAc3SyncWord = 0x0B77;
constexpr uint16_t kAc3SyncWordSwapped = 0x770B;  // as read from byte-swapped data
// The result of an MPEG audio sync search (the first byte of the sync word).
constexpr uint32_t kMpegAudioSyncByte = 0xFF;
constexpr uint8_t kTransportSyncByte = 0x47;
constexpr uint32_t kTransportPacketSize = 188;

// ---- Transport stream_type values (ISO/IEC 13818-1 table 2-34) -------------

constexpr uint8_t kStreamTypeMpeg1Video = 0x01;
constexpr uint8_t kStreamTypeMpeg2Video = 0x02;
constexpr uint8_t kStreamTypeMpeg1Audio = 0x03;
constexpr uint8_t kStreamTypeMpeg2Audio = 0x04;
// AC-3 as ATSC A/52 carries it: PES packets of private stream 1 holding
// whole AC-3 frames (no sub-stream header), announced with a registration
// descriptor whose format_identifier is "AC-3".
constexpr uint8_t kStreamTypeAc3 = 0x81;
constexpr uint8_t kRegistrationDescriptorTag = 0x05;
constexpr uint32_t kAc3FormatIdentifier = 0x41432D33;  // "AC-3"

constexpr bool IsVideoStreamType(uint32_t type) {
  return type == kStreamTypeMpeg1Video || type == kStreamTypeMpeg2Video;
}
constexpr bool IsMpegAudioStreamType(uint32_t type) {
  return type == kStreamTypeMpeg1Audio || type == kStreamTypeMpeg2Audio;
}

// ---- Results of the start-code and sync searches (not error codes) ---------

constexpr uint32_t kCodeEndOfData = 0x7FFF;     // the data ended
constexpr uint32_t kCodeSearchFailed = 0x7FFE;  // the search could not go on
constexpr uint32_t kCodeNeedMore = 0x7FFD;      // the scanned bytes ran out

// ---- Library numbering of stream kinds (32 bits in the descriptor) ---------

enum StreamKind : uint32_t {
  kStreamMpeg1System = 0,
  kStreamMpeg1Video = 1,
  kStreamMpeg1Audio = 2,
  kStreamVideoCd = 3,
  kStreamUndetermined = 4,  // also "any kind" as an expected kind
  kStreamMpeg2Program = 5,
  kStreamMpeg2Video = 6,
  kStreamMpeg2Audio = 7,
  kStreamAc3 = 8,
  kStreamMpeg2Transport = 9,
  kStreamVob = 10,  // yielded by detection only, stored as 5
};

// Packs with packets of several streams: MPEG-1 system, Video CD, MPEG-2 program.
constexpr bool IsPackBasedKind(uint32_t kind) {
  return kind == kStreamMpeg1System || kind == kStreamVideoCd || kind == kStreamMpeg2Program;
}
// Elementary data read byte by byte; the undetermined kind reads that way
// while it is being detected.
constexpr bool IsRawKind(uint32_t kind) { return kind <= kStreamAc3 && !IsPackBasedKind(kind); }
constexpr bool IsTransportKind(uint32_t kind) { return kind == kStreamMpeg2Transport; }
constexpr bool IsVideoKind(uint32_t kind) {
  return kind == kStreamMpeg1Video || kind == kStreamMpeg2Video;
}
constexpr bool IsMpegAudioKind(uint32_t kind) {
  return kind == kStreamMpeg1Audio || kind == kStreamMpeg2Audio;
}
constexpr bool IsMpeg2Kind(uint32_t kind) {
  return kind == kStreamMpeg2Program || kind == kStreamMpeg2Video || kind == kStreamMpeg2Audio ||
         kind == kStreamMpeg2Transport || kind == kStreamVob;
}

// ---- Error codes -------------------------------------------------------------

// The storage type of an error word.
typedef uint16_t MPEGErrorCode;

// Every code of the suite, once. A code keeps its number wherever it is
// stored or returned; a few serve several callers with one meaning.
enum MpegError : uint16_t {
  kErrorNone = 0,

  // 0x1xx files and stream kinds
  kErrorFileSize = 0x100,         // 256 the file's size (or its name) cannot be had
  kErrorFileOpen = 0x102,         // 258 a file cannot be opened or created; bad open mode
  kErrorFileRead = 0x103,         // 259 a seek or read failed, a short read, an empty input
  kErrorFileWrite = 0x104,        // 260 a write failed or an output cannot be created
  kErrorFileSeek = 0x105,         // 261 a seek failed
  kErrorBadMode = 0x106,          // 262 an open mode or a kind the call does not know
  kErrorKindNotReadable = 0x107,  // 263 the kind allows no such read
  kErrorNotRecognised = 0x108,    // 264 stream not recognised or its format unreadable
  kErrorWrongKindMpeg1Audio = 0x109,
  kErrorWrongKindMpeg1Video = 0x10A,
  kErrorWrongKindMpeg1System = 0x10B,
  kErrorNoFile = 0x10C,      // 268 a descriptor without an open file
  kErrorFileCreate = 0x10D,  // 269 a temporary file or its node list cannot be written
  kErrorWrongKindMpeg2Program = 0x112,
  kErrorWrongKindMpeg2Video = 0x113,
  kErrorWrongKindMpeg2Audio = 0x114,
  kErrorWrongKindAc3 = 0x116,
  kErrorWrongKindVideoCd = 0x117,
  kErrorWrongKindMpeg2Transport = 0x118,
  kErrorPesLengthUnknown = 0x119,  // 281 a video PES without a length

  // 0x2xx memory
  kErrorAllocation = 0x201,  // 513
  kErrorLock = 0x202,        // 514 a block cannot be locked; an input cannot be refilled
  kErrorNullBuffer = 0x204,  // 516 no reading buffer (or node)

  // 0x3xx unusable handles and data
  kErrorInvalid = 0x301,  // 769 a handle or block missing, unlockable or of the wrong
                          // kind; a packet that cannot be parsed, skipped or written

  // 0x4xx selection and format
  kErrorStreamIdNotAudioVideo = 0x400,  // 1024
  kErrorNothingSelected = 0x401,        // 1025 no stream selected or no output made
  kErrorFillBeyondData = 0x402,         // 1026 a fill beyond the data length
  kErrorOutputFull = 0x403,             // 1027 no further stream fits the output
  kErrorFormatUnreadable = 0x404,       // 1028 a format cannot be read or is not valid
  kErrorChromaFormat = 0x405,           // 1029 a chroma format other than 4:2:0
  kErrorNotMeasurable = 0x406,          // 1030 the stream cannot be measured
  kErrorFormatIncompatible = 0x407,     // 1031 the source does not fit the output's format
  kErrorRange = 0x408,                  // 1032 a range out of order or outside the source

  // 0x5xx pictures
  kErrorPictureNumber = 0x501,  // 1281 picture number out of range
  kErrorPictureDecode = 0x502,  // 1282 picture cannot be decoded

  // 0x7xx time stamps
  kErrorPesHeader = 0x701,       // 1793 a PES header that cannot be parsed (flags '01')
  kErrorPtsMissing = 0x702,      // 1794 no time stamp where one is needed
  kErrorTimeStampOther = 0x703,  // 1795 a time stamp that cannot be used

  // 0x8xx reading buffer
  kErrorBufferRead = 0x800,  // 2048 a read or search of the reading buffer failed
  kErrorWindow = 0x801,      // 2049 a fill at or beyond the window; too few bytes
  kErrorRefill = 0x802,      // 2050 a refill refused at the end of the data, or failed
  kErrorSeekFill = 0x803,    // 2051 the window cannot be filled at the target
  kErrorSeekPacket = 0x804,  // 2052 no valid packet at a position, offset past it
  kErrorPayload = 0x805,     // 2053 the payload of the packet cannot be reached
  kErrorEndOfData = 0x806,   // 2054 the end of the data was reached

  // 0x9xx index
  kErrorIndexBeforeNode = 0x900,     // 2304
  kErrorIndexTempFile = 0x901,       // 2305 the temporary index file
  kErrorIndexPictureHeader = 0x902,  // 2306
  kErrorNoFirstFrame = 0x903,        // 2307
  kErrorAudioPackets = 0x904,        // 2308 audio packets not found
  kErrorVideoPackets = 0x905,        // 2309 video packets not found
  kErrorIndexRecord = 0x906,         // 2310 no such or no further index record
  kErrorIndexWrite = 0x907,          // 2311 a range or node list cannot be written
  kErrorFramePosition = 0x908,       // 2312 no position for an audio frame
  kErrorIndexPosition = 0x909,       // 2313 an index position cannot be found
  kErrorIndexRange = 0x90A,          // 2314 no range can be built for a picture
  kErrorGop = 0x90B,                 // 2315 GOPs cannot be found or counted

  // 0xAxx index handles
  kErrorBadIndex = 0xA00,  // 2560 null index, or an id or kind it does not know

  // A request the reading buffer cannot serve: GetBits past 8 bits, or a
  // packet or start-code search that found nothing further.
  kErrorSearchFailed = 0x7FFE,  // 32766
};

// The group of a code: its high byte.
constexpr uint8_t ErrorGroup(uint16_t code) { return uint8_t(code >> 8); }

// The wrong-kind code for a detected kind; kinds without one (4, 11 and up)
// read as not recognised.
constexpr MpegError WrongKindError(uint32_t detectedKind) {
  switch (detectedKind) {
    case kStreamMpeg1Audio:
      return kErrorWrongKindMpeg1Audio;
    case kStreamMpeg1Video:
      return kErrorWrongKindMpeg1Video;
    case kStreamMpeg1System:
      return kErrorWrongKindMpeg1System;
    case kStreamMpeg2Program:
    case kStreamVob:
      return kErrorWrongKindMpeg2Program;
    case kStreamMpeg2Video:
      return kErrorWrongKindMpeg2Video;
    case kStreamMpeg2Audio:
      return kErrorWrongKindMpeg2Audio;
    case kStreamAc3:
      return kErrorWrongKindAc3;
    case kStreamVideoCd:
      return kErrorWrongKindVideoCd;
    case kStreamMpeg2Transport:
      return kErrorWrongKindMpeg2Transport;
    default:
      return kErrorNotRecognised;
  }
}
