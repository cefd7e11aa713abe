// A name and a short text for every error code of the vocabulary, for the
// messages users read: bench programs print one line per failure, programs
// put the text in their failure boxes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct MpegErrorText {
  uint16_t code;
  const char* name;  // the code's name in the vocabulary without its "kError"
  const char* text;  // what went wrong, in a few plain words
};

// Every row, in the order of the codes.
std::span<const MpegErrorText> MpegErrorTexts();

// The row of a code, or null for a number the vocabulary does not have.
const MpegErrorText* FindMpegErrorText(uint16_t code);

// "Unknown" and "an error code the suite does not know" for such numbers.
const char* MpegErrorName(uint16_t code);
const char* MpegErrorTextOf(uint16_t code);

// "error=N NAME: text (path)"; without " (path)" when path is empty.
std::string MpegErrorLine(uint16_t code, std::string_view path = {});
