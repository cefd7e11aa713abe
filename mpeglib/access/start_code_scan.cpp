/*
 * Finds the next start code in a byte window and remembers a prefix cut off by the window's end.
 * Scan first finishes a pending prefix byte by byte, then gives the rest to a findPrefix routine
 * and turns a miss into the state for the next window. The plain, SSE2 and AVX2 routines must
 * return the same index for the same bytes; the vector forms leave their last bytes to the plain
 * one. The kernel set decides which routine runs.
 */
#include "mpeglib/access/start_code_scan.h"

#include <cstring>

#include "mpeglib/base/kernel_set.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The state that the bytes data[from .. end) leave behind, given the state
// before them (only the last three bytes matter).
uint32_t TailState(const uint8_t* data, uint32_t from, uint32_t end, uint32_t state) {
  // Three bytes are enough because the longest partial match is 00 00 01. Started from 0, state 3
  // can only come from the last byte, so no finished code is passed over.
  for (uint32_t i = (end - from > 3 ? end - 3 : from); i < end; ++i) {
    const uint8_t b = data[i];
    if (b == 0)
      state = state >= 2 ? 2 : state + 1;
    else if (b == 1 && state == 2)
      state = 3;
    else
      state = 0;
  }
  return state;
}

// Index of the first 00 00 01 that starts in data[from .. end - 2), or end.
uint32_t FindPrefixPlain(const uint8_t* data, uint32_t from, uint32_t end) {
  // A code's 01 byte is found with memchr and checked backwards.
  uint32_t i = from + 2;
  // i starts two bytes in, so the look back from a hit stays at or behind from.
  while (i < end) {
    const void* hit = std::memchr(data + i, 1, end - i);
    if (!hit) break;
    const uint32_t p = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - data);
    if (data[p - 1] == 0 && data[p - 2] == 0) return p - 2;
    i = p + 1;
  }
  return end;
}

#if defined(__SSE2__)
uint32_t FindPrefixSse2(const uint8_t* data, uint32_t from, uint32_t end) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  uint32_t i = from;
  // 62 candidate starts per step (the last two need bytes of the next block).
  for (; i + 64 <= end; i += 62) {
    const auto* p = reinterpret_cast<const __m128i*>(data + i);
    uint64_t zeros = 0, ones = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(p + k);
      zeros |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << (16 * k);
      ones |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, one)))) << (16 * k);
    }
    // Bit n survives if bytes n and n + 1 are 0 and byte n + 2 is 1. A prefix at offset 5 sets
    // zeros bits 5 and 6 and ones bit 7, leaving bit 5. The shifts bring in 0 at the top, so
    // offsets 62 and 63 cannot match and the step is 62.
    const uint64_t hits = zeros & (zeros >> 1) & (ones >> 2);
    // The lowest set bit is the earliest prefix; the count is undefined for 0, hence the test.
    if (hits != 0) return i + static_cast<uint32_t>(__builtin_ctzll(hits));
  }
  return FindPrefixPlain(data, i, end);
}
#endif

#if defined(__x86_64__)
// Needs a processor with AVX2, so call it only through the table of a matching kernel set.
TESBA_TARGET_AVX2 uint32_t FindPrefixAvx2(const uint8_t* data, uint32_t from, uint32_t end) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi8(1);
  uint32_t i = from;
  for (; i + 64 <= end; i += 62) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
    // The mask is a signed int whose top bit may be set; without the uint32_t cast, widening would
    // fill the upper half with ones.
    const uint64_t zeros = uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero)))) |
                           uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, zero))))
                               << 32;
    const uint64_t ones = uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, one)))) |
                          uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, one)))) << 32;
    const uint64_t hits = zeros & (zeros >> 1) & (ones >> 2);
    if (hits != 0) return i + static_cast<uint32_t>(__builtin_ctzll(hits));
  }
  return FindPrefixPlain(data, i, end);
}
#endif

using FindPrefix = decltype(StartCodeKernels::findPrefix);

uint32_t Scan(const uint8_t* data, uint32_t* index, uint32_t end, uint32_t* state,
              FindPrefix find) {
  uint32_t i = *index;
  uint32_t st = state ? *state : 0;
  // Finish a prefix carried over from the previous window byte by byte.
  while (st != 0 && i < end) {
    const uint8_t b = data[i++];
    // The prefix is complete, so this byte is the code whatever its value, even 0 or 1.
    if (st == 3) {
      *index = i;
      if (state) *state = 0;
      return b;
    }
    // Something is pending here, so one more zero makes at least two. After a window ending in 00
    // 00, the bytes 01 B3 lead from 2 to 3 and return B3 with *index 2 further on.
    if (b == 0)
      st = 2;
    else if (b == 1 && st == 2)
      st = 3;
    else
      st = 0;
  }
  if (st != 0) {  // the window ended inside the carried prefix
    *index = i;
    if (state) *state = st;
    return kCodeNeedMore;
  }
  const uint32_t from = i;
  // Shorter remainders cannot hold a prefix, and the vector loops and memchr would gain nothing.
  const uint32_t p = end - from >= 3 ? find(data, from, end) : end;
  if (p + 3 < end) {
    *index = p + 4;
    if (state) *state = 0;
    return data[p + 3];
  }
  *index = end;
  // A prefix in the last three bytes lacks only its code byte, hence 3. Otherwise the pending
  // prefix was used up above, so the tail is judged from state 0.
  if (state) *state = p + 3 == end ? 3 : TailState(data, from, end, 0);
  return kCodeNeedMore;
}

const StartCodeKernels kPlain = {FindPrefixPlain};

StartCodeKernels Sse2Forms(StartCodeKernels k) {
#if defined(__SSE2__)
  k.findPrefix = FindPrefixSse2;
#endif
  return k;
}

StartCodeKernels Avx2Forms(StartCodeKernels k) {
#if defined(__x86_64__)
  k.findPrefix = FindPrefixAvx2;
#endif
  return k;
}

}  // namespace

const StartCodeKernels& StartCodeKernelsOf(KernelSet set) {
  // Built once, on the first call, and shared by later ones.
  static const KernelFamily<StartCodeKernels> family(kPlain, Sse2Forms, Avx2Forms);
  return family.Of(set);
}

uint32_t ScanStartCodeBytes(const uint8_t* data, uint32_t* index, uint32_t end, uint32_t* state) {
  return Scan(data, index, end, state, StartCodeKernelsOf(ActiveKernelSet()).findPrefix);
}

uint32_t ScanStartCodeBytesKernel(KernelSet set, const uint8_t* data, uint32_t* index, uint32_t end,
                                  uint32_t* state) {
  return Scan(data, index, end, state, StartCodeKernelsOf(set).findPrefix);
}
