#include "field_stream_writer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// MSB-first bits into bytes.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      m_current = uint8_t((m_current << 1) | ((value >> i) & 1));
      if (++m_filled == 8) Flush();
    }
  }
  void Put(const char* code) {
    for (const char* p = code; *p; ++p)
      if (*p == '0' || *p == '1') Put(uint32_t(*p - '0'), 1);
  }
  // Zero bits up to the next byte, then the start code.
  void StartCode(uint8_t value) {
    while (m_filled != 0) Put(0, 1);
    for (uint8_t b : {uint8_t(0), uint8_t(0), uint8_t(1), value}) m_bytes.push_back(b);
  }
  void Align() {
    while (m_filled != 0) Put(0, 1);
  }
  std::vector<uint8_t>& bytes() { return m_bytes; }

 private:
  void Flush() {
    m_bytes.push_back(m_current);
    m_current = 0;
    m_filled = 0;
  }
  std::vector<uint8_t> m_bytes;
  uint8_t m_current = 0;
  int m_filled = 0;
};

// A deterministic pseudo-random sequence.
class Random {
 public:
  explicit Random(uint32_t seed) : m_state(seed) {}
  uint32_t Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return m_state >> 8;
  }
  int Range(int low, int high) { return low + int(Next() % uint32_t(high - low + 1)); }

 private:
  uint32_t m_state;
};

constexpr int kWidth = 176, kHeight = 128;  // 11 x 4 macroblocks per field
constexpr int kColumns = kWidth / 16, kFieldRows = kHeight / 32;
constexpr int kFCode = 3;  // vectors within -64..63
constexpr int kQuantiserCode = 4;

// Table B.1 for the increments used, B.10 motion codes, B.12/B.13 DC sizes.
const char* kIncrement[] = {"", "1", "011", "010", "0011", "0010"};
const char* kMotionCode[] = {"1",
                             "01",
                             "001",
                             "0001",
                             "0000 11",
                             "0000 101",
                             "0000 100",
                             "0000 011",
                             "0000 0101 1",
                             "0000 0101 0",
                             "0000 0100 1",
                             "0000 0100 01",
                             "0000 0100 00",
                             "0000 0011 11",
                             "0000 0011 10",
                             "0000 0011 01",
                             "0000 0011 00"};
const char* kDcSizeLuma[] = {"100",  "00",     "01",      "101",     "110",
                             "1110", "1111 0", "1111 10", "1111 110"};
const char* kDcSizeChroma[] = {"00",     "01",      "10",       "110",      "1110",
                               "1111 0", "1111 10", "1111 110", "1111 1110"};
// coded_block_pattern codes used: value -> Table B.9 code.
struct Pattern {
  int value;
  const char* code;
};
const Pattern kPatterns[] = {{60, "111"},  {4, "1101"},   {8, "1100"},   {16, "1011"},
                             {32, "1010"}, {1, "0101 1"}, {2, "0100 1"}, {63, "0011 00"}};

enum Direction { kForward = 1, kBackward = 2 };

struct Motion {
  int type = 1;  // 1 field, 2 16x8, 3 dual prime
  int select[2][2] = {};
  int vector[2][2][2] = {};  // [r][s][t] in half-samples of field lines
  int dmv[2] = {};
};

class FieldWriter {
 public:
  explicit FieldWriter(uint32_t seed) : m_random(seed) {}

  void Sequence() {
    m_w.StartCode(0xB3);
    m_w.Put(kWidth, 12);
    m_w.Put(kHeight, 12);
    m_w.Put(1, 4);  // square samples
    m_w.Put(3, 4);  // 25 Hz
    m_w.Put(5000, 18);
    m_w.Put(1, 1);
    m_w.Put(112, 10);
    m_w.Put(0, 3);  // constrained parameters, no matrices
    m_w.StartCode(0xB5);
    m_w.Put(1, 4);
    m_w.Put(0x48, 8);  // main profile, main level
    m_w.Put(0, 1);     // interlaced
    m_w.Put(1, 2);     // 4:2:0
    m_w.Put(0, 4);
    m_w.Put(0, 12);
    m_w.Put(1, 1);
    m_w.Put(0, 8);
    m_w.Put(0, 1);
    m_w.Put(0, 7);
    m_w.StartCode(0xB8);
    m_w.Put(0, 1);
    m_w.Put(0, 5);
    m_w.Put(0, 6);
    m_w.Put(1, 1);
    m_w.Put(0, 12);
    m_w.Put(1, 1);  // closed GOP
    m_w.Put(0, 1);
  }

  // One field picture: structure 1 top, 2 bottom; second = the frame's second
  // field. damaged: the first slice alone, its macroblocks followed by an
  // invalid macroblock_address_increment.
  void Field(int temporalReference, int type, int structure, bool second, bool damaged = false) {
    m_type = type;
    m_parity = structure == 2 ? 1 : 0;
    m_second = second;
    PictureHeaders(temporalReference, type, structure);
    size_t firstSliceEnd = 0;
    for (int row = 0; row < kFieldRows; ++row) {
      Slice(row, damaged);
      if (row == 0) firstSliceEnd = m_w.bytes().size();
    }
    // The later slices of a damaged field are drawn (the next field's content
    // stays that of the whole stream) and dropped.
    if (damaged) m_w.bytes().resize(firstSliceEnd);
  }

  // One B frame picture (frame_pred_frame_dct 0): frame and field
  // prediction, field and frame DCT, and skipped macroblocks after field
  // prediction (a decoder predicts them by frame with the first vectors).
  void FrameB(int temporalReference) {
    m_type = 3;
    m_framePicture = true;
    m_parity = 0;
    PictureHeaders(temporalReference, 3, 3);
    for (int row = 0; row < kHeight / 16; ++row) Slice(row);
    m_framePicture = false;
  }

  // Skipped macroblocks that followed a field-predicted one in a frame picture.
  int skipsAfterFieldPrediction() const { return m_skipsAfterField; }

  std::vector<uint8_t> Finish() {
    m_w.StartCode(0xB7);
    return m_w.bytes();
  }

 private:
  // The picture header and its coding extension; structure 3 is a frame
  // picture (top field first), 1 and 2 the top and bottom field.
  void PictureHeaders(int temporalReference, int type, int structure) {
    m_w.StartCode(0x00);
    m_w.Put(uint32_t(temporalReference), 10);
    m_w.Put(uint32_t(type), 3);
    m_w.Put(0xFFFF, 16);
    if (type >= 2) m_w.Put(7, 4);  // full_pel 0, MPEG-1 f_code 111 (unused)
    if (type == 3) m_w.Put(7, 4);
    m_w.Put(0, 1);
    m_w.StartCode(0xB5);
    m_w.Put(8, 4);
    m_w.Put(type >= 2 ? kFCode : 15, 4);
    m_w.Put(type >= 2 ? kFCode : 15, 4);
    m_w.Put(type == 3 ? kFCode : 15, 4);
    m_w.Put(type == 3 ? kFCode : 15, 4);
    m_w.Put(0, 2);  // 8-bit DC
    m_w.Put(uint32_t(structure), 2);
    m_w.Put(structure == 3 ? 1 : 0, 1);  // top_field_first
    m_w.Put(0, 7);                       // frame_pred_frame_dct 0, ... chroma_420_type
    m_w.Put(0, 2);                       // progressive_frame, composite_display_flag
  }

  void Slice(int row, bool damagedEnd = false) {
    m_w.StartCode(uint8_t(row + 1));
    m_w.Put(kQuantiserCode, 5);
    m_w.Put(0, 1);
    ResetPredictors();
    m_dc[0] = m_dc[1] = m_dc[2] = 128;
    bool previousCoded = false;
    int pendingSkip = 0;
    for (int column = 0; column < kColumns; ++column) {
      const bool edge = column == 0 || column == kColumns - 1;
      // Skipped macroblocks: never first or last, only after a coded
      // non-intra macroblock in B fields, never where the reference is missing.
      const bool canSkip = !edge && m_type != 1 && !m_firstFrame && pendingSkip < 3 &&
                           (m_type == 2 || previousCoded);
      // In the frame picture a field-predicted macroblock is mostly followed by a skip.
      const bool favourSkip = m_framePicture && m_lastFieldMotion;
      if (canSkip && m_random.Range(0, favourSkip ? 1 : 4) == 0) {
        ++pendingSkip;
        if (m_type == 2) ResetPredictors();
        if (favourSkip) ++m_skipsAfterField;
        continue;
      }
      Macroblock(row, pendingSkip + 1, edge);
      pendingSkip = 0;
      previousCoded = !m_lastIntra;
    }
    if (damagedEnd) m_w.Put("0000 0000 1");  // no increment starts with eight zeros
    m_w.Align();
  }

  void ResetPredictors() {
    for (auto& r : m_pmv)
      for (auto& s : r)
        for (int& t : s) t = 0;
  }

  void Macroblock(int row, int increment, bool edge) {
    m_w.Put(kIncrement[increment]);
    if (increment > 1) m_dc[0] = m_dc[1] = m_dc[2] = 128;
    const bool interior =
        !edge && row > 0 && row < (m_framePicture ? kHeight / 16 : kFieldRows) - 1;
    if (m_type == 1 || m_random.Range(0, 9) == 0) return Intra();
    if (m_type == 2) return PredictedP(interior);
    if (m_framePicture) return FramePredictedB(interior);
    return PredictedB(interior);
  }

  void Intra() {
    m_lastIntra = true;
    m_lastFieldMotion = false;
    ResetPredictors();
    m_w.Put(m_type == 1 ? "1" : "0001 1");
    if (m_framePicture) m_w.Put(uint32_t(m_random.Range(0, 1)), 1);  // dct_type
    for (int b = 0; b < 6; ++b) {
      const int c = b < 4 ? 0 : b - 3;
      const int target = m_random.Range(40, 220);
      const int diff = std::clamp(target - m_dc[c], -255, 255);
      m_dc[c] += diff;
      DcDifferential(diff, c == 0);
      Coefficients(m_random.Range(1, 4));
    }
  }

  void DcDifferential(int diff, bool luma) {
    int size = 0;
    for (int m = std::abs(diff); m; m >>= 1) ++size;
    m_w.Put(luma ? kDcSizeLuma[size] : kDcSizeChroma[size]);
    if (size) m_w.Put(uint32_t(diff > 0 ? diff : diff + (1 << size) - 1), size);
  }

  // n escape-coded coefficients, then end_of_block.
  void Coefficients(int n) {
    for (int i = 0; i < n; ++i) {
      m_w.Put("0000 01");
      m_w.Put(uint32_t(m_random.Range(0, 6)), 6);
      int level = m_random.Range(1, 12) * (m_random.Range(0, 1) ? 1 : -1);
      m_w.Put(uint32_t(level & 0xFFF), 12);
    }
    m_w.Put("10");
  }

  void Pattern() {
    const ::Pattern& p = kPatterns[m_random.Range(0, 7)];
    m_w.Put(p.code);
    for (int b = 0; b < 6; ++b)
      if (p.value & (32 >> b)) Coefficients(m_random.Range(1, 3));
  }

  void Vector(int s, int r, int value[2]) {
    for (int t = 0; t < 2; ++t) {
      const int delta = value[t] - m_pmv[r][s][t];
      m_pmv[r][s][t] = value[t];
      if (delta == 0) {
        m_w.Put("1");
        continue;
      }
      const int rSize = kFCode - 1, magnitude = std::abs(delta) - 1;
      m_w.Put(kMotionCode[(magnitude >> rSize) + 1]);
      m_w.Put(delta < 0 ? 1 : 0, 1);
      m_w.Put(uint32_t(magnitude & ((1 << rSize) - 1)), rSize);
    }
  }

  // Field or 16x8 vectors of direction s with their field selects.
  void FieldVectors(int s, const Motion& m) {
    const int count = m.type == 2 ? 2 : 1;
    for (int r = 0; r < count; ++r) {
      m_w.Put(uint32_t(m.select[r][s]), 1);
      int v[2] = {m.vector[r][s][0], m.vector[r][s][1]};
      Vector(s, r, v);
    }
    if (count == 1) {
      m_pmv[1][s][0] = m_pmv[0][s][0];
      m_pmv[1][s][1] = m_pmv[0][s][1];
    }
  }

  int SmallVector(bool interior) { return interior ? m_random.Range(-6, 6) : 0; }

  Motion RandomMotion(bool interior, bool allowDualPrime) {
    Motion m;
    m.type = interior ? m_random.Range(1, allowDualPrime ? 3 : 2) : 1;
    for (int r = 0; r < 2; ++r)
      for (int s = 0; s < 2; ++s) {
        m.select[r][s] = m_random.Range(0, 1);
        for (int t = 0; t < 2; ++t) m.vector[r][s][t] = SmallVector(interior);
      }
    if (m.type == 3)
      for (int& d : m.dmv) d = m_random.Range(-1, 1);
    return m;
  }

  void PredictedP(bool interior) {
    m_lastIntra = false;
    m_dc[0] = m_dc[1] = m_dc[2] = 128;
    // The first frame's second field may only refer to its first field.
    const bool onlyFirstField = m_firstFrame;
    Motion m = RandomMotion(interior, !onlyFirstField);
    if (onlyFirstField) m.select[0][0] = m.select[1][0] = 1 - m_parity;
    const bool coded = m_random.Range(0, 2) != 0;
    if (!onlyFirstField && m_random.Range(0, 5) == 0) {  // no motion compensation
      ResetPredictors();
      m_w.Put("01");
      Pattern();
      return;
    }
    m_w.Put(coded ? "1" : "001");
    m_w.Put(uint32_t(m.type), 2);
    if (m.type == 3) {
      int v[2] = {m.vector[0][0][0], m.vector[0][0][1]};
      DualPrimeVector(v, m.dmv);
    } else {
      FieldVectors(0, m);
    }
    if (coded) Pattern();
  }

  void DualPrimeVector(int v[2], const int dmv[2]) {
    for (int t = 0; t < 2; ++t) {
      const int delta = v[t] - m_pmv[0][0][t];
      m_pmv[0][0][t] = m_pmv[1][0][t] = v[t];
      if (delta == 0) {
        m_w.Put("1");
      } else {
        const int rSize = kFCode - 1, magnitude = std::abs(delta) - 1;
        m_w.Put(kMotionCode[(magnitude >> rSize) + 1]);
        m_w.Put(delta < 0 ? 1 : 0, 1);
        m_w.Put(uint32_t(magnitude & ((1 << rSize) - 1)), rSize);
      }
      m_w.Put(dmv[t] == 0 ? "0" : (dmv[t] > 0 ? "10" : "11"));
    }
  }

  // Vectors of direction s in a frame picture: one frame vector, or two field
  // vectors (field select, vertical in field lines; predictors in frame units).
  void FrameVectors(int s, const Motion& m, bool field) {
    if (!field) {
      int v[2] = {m.vector[0][s][0], 2 * m.vector[0][s][1]};
      Vector(s, 0, v);
      m_pmv[1][s][0] = m_pmv[0][s][0];
      m_pmv[1][s][1] = m_pmv[0][s][1];
      return;
    }
    for (int r = 0; r < 2; ++r) {
      m_w.Put(uint32_t(m.select[r][s]), 1);
      int v[2] = {m.vector[r][s][0], m.vector[r][s][1]};
      m_pmv[r][s][1] >>= 1;
      Vector(s, r, v);
      m_pmv[r][s][1] *= 2;
    }
  }

  void FramePredictedB(bool interior) {
    m_lastIntra = false;
    m_dc[0] = m_dc[1] = m_dc[2] = 128;
    const int directions = interior ? m_random.Range(1, 3) : kForward;
    const Motion m = RandomMotion(interior, false);
    const bool field = m_random.Range(0, 2) != 0;
    const bool coded = m_random.Range(0, 1) != 0;
    const char* types[2][3] = {{"0010", "010", "10"}, {"0011", "011", "11"}};
    m_w.Put(types[coded][directions - 1]);
    m_w.Put(field ? 1 : 2, 2);                              // frame_motion_type
    if (coded) m_w.Put(uint32_t(m_random.Range(0, 1)), 1);  // dct_type
    if (directions & kForward) FrameVectors(0, m, field);
    if (directions & kBackward) FrameVectors(1, m, field);
    m_lastFieldMotion = field;
    if (coded) Pattern();
  }

  void PredictedB(bool interior) {
    m_lastIntra = false;
    m_dc[0] = m_dc[1] = m_dc[2] = 128;
    const int directions = interior ? m_random.Range(1, 3) : kForward;
    Motion m = RandomMotion(interior, false);
    const bool coded = m_random.Range(0, 1) != 0;
    const char* types[2][3] = {{"0010", "010", "10"}, {"0011", "011", "11"}};
    m_w.Put(types[coded][directions - 1]);
    m_w.Put(uint32_t(m.type), 2);
    if (directions & kForward) FieldVectors(0, m);
    if (directions & kBackward) FieldVectors(1, m);
    if (coded) Pattern();
  }

 public:
  void SetFrame(bool first) { m_firstFrame = first; }

 private:
  BitWriter m_w;
  Random m_random;
  int m_type = 1, m_parity = 0;
  bool m_second = false, m_firstFrame = false, m_lastIntra = false;
  bool m_framePicture = false, m_lastFieldMotion = false;
  int m_skipsAfterField = 0;
  int m_pmv[2][2][2] = {};
  int m_dc[3] = {};
};

}  // namespace

std::vector<uint8_t> WriteFieldPictureStream(uint32_t seed, bool frameB,
                                             int* skipsAfterFieldPrediction, bool damagedBFields) {
  FieldWriter w(seed);
  w.Sequence();
  // Frame 0: I top field, P bottom field predicted from the top field.
  w.SetFrame(true);
  w.Field(0, 1, 1, false);
  w.Field(0, 2, 2, true);
  // The next reference (coded second): P/P from frame 0, the bottom field
  // also from its top field.
  w.SetFrame(false);
  const int next = frameB ? 3 : 2;
  w.Field(next, 2, 1, false);
  w.Field(next, 2, 2, true);
  // Frame 1: B/B between them, then (frameB) frame 2, a B frame picture.
  w.Field(1, 3, 1, false, damagedBFields);
  w.Field(1, 3, 2, true, damagedBFields);
  if (frameB) w.FrameB(2);
  if (skipsAfterFieldPrediction) *skipsAfterFieldPrediction = w.skipsAfterFieldPrediction();
  return w.Finish();
}
