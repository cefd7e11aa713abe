// The result of the byte-span header parsers (ps_syntax, video_syntax,
// audio_syntax): a status of the parser's own kind and a length in bytes.
#pragma once

#include <cstdint>

template <typename StatusKind>
struct SyntaxResult {
  StatusKind status = StatusKind::kOk;
  uint32_t length = 0;  // what the parser's kOk or kNeedMore means by it
  bool ok() const { return status == StatusKind::kOk; }

  static SyntaxResult Ok(uint32_t length) { return {StatusKind::kOk, length}; }
  static SyntaxResult Need(uint32_t length) { return {StatusKind::kNeedMore, length}; }
  static SyntaxResult Broken(StatusKind s) { return {s, 0}; }
};
