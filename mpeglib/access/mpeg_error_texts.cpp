/*
 * Turns numeric error codes into readable text by looking them up in one constant table. The name
 * and text functions go through the same row search and put a fixed phrase in place of a missing
 * row, so they return a usable string for any 16-bit number. The line builder joins their two
 * results with the number and an optional path. Nothing here changes state: the table is fixed at
 * compile time, so calls may come in any order, and the pointers handed out stay valid for the
 * whole run and must not be freed.
 */
#include "mpeglib/access/mpeg_error_texts.h"

#include <algorithm>

#include "mpeglib/access/mpeg_vocabulary.h"

namespace {

// Each row needs a non-null name and text, because the line builder appends both as C strings. The
// array's size comes from its initialiser, so an added row reaches the search and the span with no
// count to update. Success has a row too, so kErrorNone gives "None" and not the fallback for
// unknown numbers.
constexpr MpegErrorText kTexts[] = {
    {kErrorNone, "None", "no error"},

    {kErrorFileSize, "FileSize", "the file's size cannot be read"},
    {kErrorFileOpen, "FileOpen",
     "the file cannot be opened or created (missing, not allowed, or an output that is one of "
     "the inputs)"},
    {kErrorFileRead, "FileRead", "the file cannot be read, or ends too early"},
    {kErrorFileWrite, "FileWrite", "the file cannot be written (is the disk full?)"},
    {kErrorFileSeek, "FileSeek", "a position in the file cannot be reached"},
    {kErrorBadMode, "BadMode", "an open mode or a stream kind the call does not know"},
    {kErrorKindNotReadable, "KindNotReadable", "the stream's kind allows no such read"},
    {kErrorNotRecognised, "NotRecognised",
     "the stream is not recognised, or its format cannot be read"},
    {kErrorWrongKindMpeg1Audio, "WrongKindMpeg1Audio",
     "the file is MPEG-1 audio, not the kind asked for"},
    {kErrorWrongKindMpeg1Video, "WrongKindMpeg1Video",
     "the file is MPEG-1 video, not the kind asked for"},
    {kErrorWrongKindMpeg1System, "WrongKindMpeg1System",
     "the file is an MPEG-1 system stream, not the kind asked for"},
    {kErrorNoFile, "NoFile", "no file is open for the stream"},
    {kErrorFileCreate, "FileCreate", "a temporary file cannot be created or written"},
    {kErrorWrongKindMpeg2Program, "WrongKindMpeg2Program",
     "the file is an MPEG-2 program stream, not the kind asked for"},
    {kErrorWrongKindMpeg2Video, "WrongKindMpeg2Video",
     "the file is MPEG-2 video, not the kind asked for"},
    {kErrorWrongKindMpeg2Audio, "WrongKindMpeg2Audio",
     "the file is MPEG-2 audio, not the kind asked for"},
    {kErrorWrongKindAc3, "WrongKindAc3", "the file is AC-3 audio, not the kind asked for"},
    {kErrorWrongKindVideoCd, "WrongKindVideoCd",
     "the file is a Video CD stream, not the kind asked for"},
    {kErrorWrongKindMpeg2Transport, "WrongKindMpeg2Transport",
     "the file is an MPEG-2 transport stream, not the kind asked for"},
    {kErrorPesLengthUnknown, "PesLengthUnknown", "a video packet without a length"},

    {kErrorAllocation, "Allocation", "out of memory"},
    {kErrorLock, "Lock", "a memory block cannot be locked, or the input cannot be read on"},
    {kErrorNullBuffer, "NullBuffer", "no reading buffer"},

    {kErrorInvalid, "Invalid", "an unusable handle or block, or a packet that cannot be used"},

    {kErrorStreamIdNotAudioVideo, "StreamIdNotAudioVideo", "the stream is neither audio nor video"},
    {kErrorNothingSelected, "NothingSelected", "no stream selected, or no output made"},
    {kErrorFillBeyondData, "FillBeyondData", "a read beyond the end of the data"},
    {kErrorOutputFull, "OutputFull", "no further stream fits the output"},
    {kErrorFormatUnreadable, "FormatUnreadable", "a format cannot be read or is not valid"},
    {kErrorChromaFormat, "ChromaFormat", "a chroma format other than 4:2:0"},
    {kErrorNotMeasurable, "NotMeasurable", "the stream cannot be measured"},
    {kErrorFormatIncompatible, "FormatIncompatible", "the source does not fit the output's format"},
    {kErrorRange, "Range", "a range out of order or outside the source"},

    {kErrorPictureNumber, "PictureNumber", "a picture number out of range"},
    {kErrorPictureDecode, "PictureDecode", "a picture cannot be decoded"},

    {kErrorPesHeader, "PesHeader", "a packet header that cannot be parsed"},
    {kErrorPtsMissing, "PtsMissing", "no time stamp where one is needed"},
    {kErrorTimeStampOther, "TimeStampOther", "a time stamp that cannot be used"},

    {kErrorBufferRead, "BufferRead", "a read or search in the stream failed"},
    {kErrorWindow, "Window", "too few bytes left to read"},
    {kErrorRefill, "Refill", "the stream ended, or it cannot be read on"},
    {kErrorSeekFill, "SeekFill", "the stream cannot be read at the position asked for"},
    {kErrorSeekPacket, "SeekPacket", "no valid packet at a position"},
    {kErrorPayload, "Payload", "the data of a packet cannot be reached"},
    {kErrorEndOfData, "EndOfData", "the end of the data was reached"},

    {kErrorIndexBeforeNode, "IndexBeforeNode", "a picture before the indexed part of the stream"},
    {kErrorIndexTempFile, "IndexTempFile", "the temporary index file cannot be used"},
    {kErrorIndexPictureHeader, "IndexPictureHeader",
     "a picture header cannot be read for the index"},
    {kErrorNoFirstFrame, "NoFirstFrame", "no first picture or frame found"},
    {kErrorAudioPackets, "AudioPackets", "audio packets not found"},
    {kErrorVideoPackets, "VideoPackets", "video packets not found"},
    {kErrorIndexRecord, "IndexRecord", "no such index record"},
    {kErrorIndexWrite, "IndexWrite", "an index range cannot be written"},
    {kErrorFramePosition, "FramePosition", "no position for an audio frame"},
    {kErrorIndexPosition, "IndexPosition", "an index position cannot be found"},
    {kErrorIndexRange, "IndexRange", "no index range can be built for a picture"},
    {kErrorGop, "Gop", "groups of pictures cannot be found or counted"},

    {kErrorBadIndex, "BadIndex", "an unusable index"},

    {kErrorSearchFailed, "SearchFailed", "a search found nothing further"},
};

}  // namespace

// The span is a view of the table itself, not a copy; its length is taken from the array type.
std::span<const MpegErrorText> MpegErrorTexts() { return kTexts; }

const MpegErrorText* FindMpegErrorText(uint16_t code) {
  // A linear scan from the top, so the lookup does not depend on the rows being sorted. If two
  // rows had the same code, the first would win and the second would never be found here.
  const auto* row = std::find_if(std::begin(kTexts), std::end(kTexts),
                                 [code](const MpegErrorText& r) { return r.code == code; });
  // The end position is one past the last row and must not be dereferenced, so it is turned into
  // null, which callers have to test for.
  return row == std::end(kTexts) ? nullptr : row;
}

const char* MpegErrorName(uint16_t code) {
  const MpegErrorText* row = FindMpegErrorText(code);
  // The fallback keeps the result non-null, so it can be printed or appended without a check.
  return row ? row->name : "Unknown";
}

const char* MpegErrorTextOf(uint16_t code) {
  const MpegErrorText* row = FindMpegErrorText(code);
  // Chosen under the same condition as "Unknown", so a number without a row gets both fallbacks
  // together.
  return row ? row->text : "an error code the suite does not know";
}

// For a number N without a row and the path a.mpg the result is "error=N Unknown: an error code
// the suite does not know (a.mpg)". The line carries no newline at its end.
std::string MpegErrorLine(uint16_t code, std::string_view path) {
  // The number is printed even when a row exists. Since std::to_string yields a std::string, each
  // + in the chain joins strings and does not add pointers.
  std::string line =
      "error=" + std::to_string(code) + " " + MpegErrorName(code) + ": " + MpegErrorTextOf(code);
  // The view is copied into a std::string first: it need not end in a null character, and it only
  // has to stay valid during the call.
  if (!path.empty()) line += " (" + std::string(path) + ")";
  return line;
}
