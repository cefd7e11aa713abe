// Codes a 4:2:0 YUV4MPEG2 file with the video encoder core into an MPEG-2 (or
// MPEG-1) video elementary stream, in a fixed pattern: GOPs of N pictures, M B
// pictures between anchors, a constant quantiser or byte targets per picture.
//   encode_bench IN.y4m OUT [--mpeg1] [--q N] [--gop N] [--bframes M]
//                [--target-bytes B] [--recon OUT.yuv] [--plain]
// --target-bytes B asks for a mean picture size of B bytes: each picture gets a
// quantiser and a byte target by its type, as the encoder program's rate
// control shares out a GOP's budget (picture_budget.h), and a line
// "picture=N type=T target=B bytes=A" reports what the core made of it.
// --recon writes the encoder's own reconstructed pictures in display order;
// --plain forces the plain kernels. Last line: pictures=P bytes=B seconds=S.
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "apps/encoder/picture_budget.h"
#include "bench/support/bench_output.h"
#include "bench/encode/y4m_reader.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/video_syntax.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/codec/encoder/bit_writer.h"
#include "mpeglib/codec/encoder/header_writers.h"
#include "mpeglib/codec/encoder/video_encoder.h"

namespace {

struct Options {
  const char* input = nullptr;
  const char* output = nullptr;
  const char* recon = nullptr;
  bool mpeg1 = false;
  bool plain = false;
  int q = 8, gop = 12, bframes = 2;
  long target = 0;
};

// The outputs made so far, removed when the run fails.
std::vector<std::string> g_outputs;

[[noreturn]] void Exit() {
  for (const std::string& path : g_outputs) BenchRemovePartialOutput(path);
  exit(1);
}

[[noreturn]] void Fail(const std::string& message) {
  fprintf(stderr, "encode_bench: %s\n", message.c_str());
  Exit();
}

// A failure with one of the suite's codes, about the file at path; why, when
// given, goes before it.
[[noreturn]] void Fail(uint16_t code, const std::string& path, const std::string& why = {}) {
  if (!why.empty()) fprintf(stderr, "encode_bench: %s: %s\n", path.c_str(), why.c_str());
  BenchFail(code, path);
  Exit();
}

bool ParseInt(const char* s, long low, long high, long* out) {
  char* end = nullptr;
  const long v = strtol(s, &end, 10);
  if (!s[0] || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

Options ParseArguments(int argc, char** argv) {
  Options o;
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](long low, long high) {
      long v = 0;
      if (i + 1 >= argc || !ParseInt(argv[i + 1], low, high, &v)) Fail("bad value for " + a);
      ++i;
      return v;
    };
    if (a == "--mpeg1") {
      o.mpeg1 = true;
    } else if (a == "--plain") {
      o.plain = true;
    } else if (a == "--q") {
      o.q = static_cast<int>(value(1, 31));
    } else if (a == "--gop") {
      o.gop = static_cast<int>(value(1, 1000));
    } else if (a == "--bframes") {
      o.bframes = static_cast<int>(value(0, 100));
    } else if (a == "--target-bytes") {
      o.target = value(0, 100000000);
    } else if (a == "--recon") {
      if (i + 1 >= argc) Fail("--recon needs a file");
      o.recon = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      Fail("unknown option " + a);
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() != 2) {
    Fail(
        "usage: encode_bench IN.y4m OUT [--mpeg1] [--q N] [--gop N] [--bframes M] "
        "[--target-bytes B] [--recon OUT.yuv] [--plain]");
  }
  o.input = positional[0];
  o.output = positional[1];
  return o;
}

// aspect_ratio_information: MPEG-2 codes the display aspect (1 square samples,
// 2 4:3, 3 16:9, 4 2.21:1), MPEG-1 the sample aspect (height / width).
int AspectCode(const Y4mHeader& h, bool mpeg1) {
  if (h.sarNum <= 0 || h.sarDen <= 0 || h.sarNum == h.sarDen) return 1;
  const double sar = static_cast<double>(h.sarNum) / h.sarDen;
  int best = 1;
  double bestError = 1e9;
  if (mpeg1) {
    static const double kPelAspect[15] = {0,      1.0,    0.6735, 0.7031, 0.7615,
                                          0.8055, 0.8437, 0.8935, 0.9157, 0.9815,
                                          1.0255, 1.0695, 1.0950, 1.1575, 1.2015};
    for (int c = 1; c < 15; ++c) {
      const double e = std::fabs(kPelAspect[c] - 1.0 / sar);
      if (e < bestError) bestError = e, best = c;
    }
    return best;
  }
  const double dar = sar * h.width / h.height;
  static const double kDar[5] = {0, 0, 4.0 / 3, 16.0 / 9, 2.21};
  for (int c = 2; c < 5; ++c) {
    const double e = std::fabs(kDar[c] - dar);
    if (e < bestError) bestError = e, best = c;
  }
  return best;
}

VideoFormatRecord MakeFormat(const Y4mHeader& h, const Options& o) {
  VideoFormatRecord f{};
  f.horizontalSize = static_cast<uint32_t>(h.width);
  f.verticalSize = static_cast<uint32_t>(h.height);
  f.aspectRatioInformation = static_cast<uint8_t>(AspectCode(h, o.mpeg1));
  f.frameRateCode = static_cast<uint8_t>(video::FrameRateCodeOf(h.rateNum, h.rateDen));
  f.bitRateValue = kVariableBitRate;
  // VBV buffer by level class of the luminance sample rate.
  const double s = static_cast<double>(h.width) * h.height * h.rateNum / h.rateDen;
  f.vbvBufferSizeValue = s < 3041281 ? (o.mpeg1 ? 23 : 29) : s < 12441601 ? 112 : 448;
  f.mpeg2 = o.mpeg1 ? 0 : 1;
  f.profileAndLevelIndication = 0x48;  // Main profile, Main level
  f.progressiveSequence = 1;
  f.chromaFormat = 1;
  return f;
}

PictureCodingRecord MakeRecord(bool mpeg1) {
  constexpr uint8_t kFCode = 5;
  PictureCodingRecord r{};
  r.vbvDelay = 0xFFFF;
  r.mpeg1Vectors = static_cast<uint8_t>((kFCode << 2) | (kFCode << 5));
  r.mpeg2 = mpeg1 ? 0 : 1;
  memset(r.fCode, kFCode, sizeof r.fCode);
  r.intraDcPrecision = 8;
  r.pictureStructure = kFramePicture;
  r.framePredFrameDct = 1;
  r.progressiveFrame = 1;
  return r;
}

using Picture = std::unique_ptr<CPictureBuffer>;

// Copies a frame into a buffer padded to multiples of 16 by repeating edges.
void FillPadded(const std::vector<uint8_t>& planes, int w, int h, CPictureBuffer& p) {
  const int pw = static_cast<int>(p.width), ph = static_cast<int>(p.height);
  const uint8_t* src[3] = {planes.data(), planes.data() + w * h, planes.data() + w * h * 5 / 4};
  uint8_t* dst[3] = {p.y, p.cb, p.cr};
  for (int k = 0; k < 3; ++k) {
    const int sw = k ? w / 2 : w, sh = k ? h / 2 : h, dw = k ? pw / 2 : pw, dh = k ? ph / 2 : ph;
    for (int y = 0; y < dh; ++y) {
      const uint8_t* row = src[k] + std::min(y, sh - 1) * sw;
      uint8_t* out = dst[k] + y * dw;
      memcpy(out, row, sw);
      memset(out + sw, row[sw - 1], dw - sw);
    }
  }
}

struct Output {
  FILE* file = nullptr;
  const char* name = nullptr;
  void Write(const void* data, size_t n) {
    if (n && fwrite(data, 1, n, file) != n) Fail(kErrorFileWrite, name);
  }
  void Close() {
    if (file && fclose(file) != 0) {
      file = nullptr;
      Fail(kErrorFileWrite, name);
    }
    file = nullptr;
  }
};

void WriteRecon(Output& recon, const CPictureBuffer& p, int w, int h) {
  if (!recon.file) return;
  const int pw = static_cast<int>(p.width);
  for (int y = 0; y < h; ++y) recon.Write(p.y + y * pw, w);
  for (int y = 0; y < h / 2; ++y) recon.Write(p.cb + y * pw / 2, w / 2);
  for (int y = 0; y < h / 2; ++y) recon.Write(p.cr + y * pw / 2, w / 2);
}

PictureType TypeOf(int n, const Options& o) {
  const int inGop = n % o.gop;
  if (inGop == 0) return PictureType::kI;
  return inGop % (o.bframes + 1) == 0 ? PictureType::kP : PictureType::kB;
}

class Encoder {
 public:
  Encoder(const Options& o, const Y4mHeader& h, Output& out, Output& recon)
      : m_o(o),
        m_h(h),
        m_out(out),
        m_recon(recon),
        m_format(MakeFormat(h, o)),
        m_record(MakeRecord(o.mpeg1)) {
    if (m_format.frameRateCode == 0) {
      Fail(kErrorFormatUnreadable, o.input,
           "unknown frame rate " + std::to_string(h.rateNum) + ":" + std::to_string(h.rateDen));
    }
    m_pw = (h.width + 15) & ~15;
    m_ph = (h.height + 15) & ~15;
    const uint32_t macroblocks = static_cast<uint32_t>(m_pw / 16 * (m_ph / 16));
    m_area.resize(
        std::max<size_t>(1400u * macroblocks + 4096, 3u * m_format.vbvBufferSizeValue * 1024u) +
        4096);
    if (!AllocateEncoderWorkBuffers(m_pw, m_ph, &m_buffers)) Fail(kErrorAllocation, {});
    m_rate = static_cast<float>(static_cast<double>(h.rateNum) / h.rateDen);
    if (o.target > 0) {
      m_budget = std::make_unique<PictureBudget>(o.target, o.gop, o.bframes,
                                                 static_cast<int>(macroblocks), m_rate);
    }
  }
  ~Encoder() { FreeEncoderWorkBuffers(&m_buffers); }

  // Takes picture n (display order); last marks the final picture.
  void Add(Picture p, int n, bool last) {
    PictureType t = TypeOf(n, m_o);
    if (last && t == PictureType::kB) t = PictureType::kP;
    if (t == PictureType::kB) {
      m_pendingB.push_back({std::move(p), n});
      return;
    }
    CodeAnchor(std::move(p), n, t);
  }
  int Pictures() const { return m_pictures; }
  int64_t Bytes() const { return m_bytes; }

 private:
  struct Pending {
    Picture picture;
    int n;
  };

  void Begin() { InitBitWriter(m_area.data(), static_cast<uint32_t>(m_area.size())); }
  int64_t Emit() {
    FlushBits();
    if (ProcessBitWriter().Overflowed()) Fail("picture too large for the output area");
    const int64_t n = GetBitstreamBytes();
    m_out.Write(m_area.data(), static_cast<size_t>(n));
    m_bytes += n;
    return n;
  }
  void Check(int bytes, int n) {
    if (bytes <= 0) Fail("picture " + std::to_string(n) + " could not be coded");
    ++m_pictures;
  }
  // Codes one picture with `code` (q, target) -> bytes and writes it out.
  // With a budget the picture gets its type's quantiser and target, and is
  // coded once more from a copy of its source when its size misses the
  // target by more than half or a third (the encoder program's re-quantising).
  template <class Code>
  void CodePicture(CPictureBuffer& p, PictureType t, int n, Code code) {
    if (!m_budget) {
      Check(code(m_o.q, 0), n);
      Emit();
      return;
    }
    PictureTarget target = m_budget->Next(t);
    FlushBits();
    const int32_t start = GetBitstreamBytes();
    if (!m_backup) m_backup = NewPicture();
    m_backup->CopyFrom(p);
    int bytes = code(target.q, target.bytes);
    if (bytes > 0 && m_budget->Requantise(bytes, target.bytes, &target.q)) {
      FlushBits();
      TruncateBitstream(static_cast<uint32_t>(GetBitstreamBytes() - start));  // drop the picture
      p.CopyFrom(*m_backup);
      bytes = code(target.q, target.bytes);
    }
    Check(bytes, n);
    m_budget->Coded(t, Emit(), target.q);
    printf("picture=%d type=%c q=%d target=%d bytes=%d\n", n, "IPB"[static_cast<int>(t)], target.q,
           target.bytes, bytes);
  }

  void CodeAnchor(Picture p, int n, PictureType t) {
    const int gopFirst = m_pendingB.empty() ? n : m_pendingB.front().n;
    Begin();
    if (t == PictureType::kI) {
      WriteSequenceHeader(&m_format, m_format);
      WriteSequenceExtension(m_format);
      WriteGopHeader(&m_format, gopFirst, m_rate);
      m_gopFirst = gopFirst;
    }
    if (t == PictureType::kP && !m_backward) Fail("a P picture without a reference");
    PictureCodingRecord r = m_record;
    r.temporalReference = static_cast<uint32_t>(n - m_gopFirst);
    int32_t firstField = 0;
    CodePicture(*p, t, n, [&](int q, int32_t target) {
      return t == PictureType::kI ? EncodePictureI(p.get(), m_format, r, &m_format, q, target,
                                                   &m_buffers, &firstField)
                                  : EncodePictureP(p.get(), m_backward.get(), m_format, r,
                                                   &m_format, q, target, &m_buffers, &firstField);
    });
    // The B pictures displayed before this anchor, coded after it.
    PictureEncodeOptions options;
    options.rebuildB = m_recon.file != nullptr;
    for (Pending& b : m_pendingB) {
      PictureCodingRecord br = m_record;
      br.temporalReference = static_cast<uint32_t>(b.n - m_gopFirst);
      Begin();
      CodePicture(*b.picture, PictureType::kB, b.n, [&](int q, int32_t target) {
        return EncodePictureB(b.picture.get(), m_backward.get(), p.get(), m_format, br, &m_format,
                              q, target, &m_buffers, &firstField, options);
      });
      WriteRecon(m_recon, *b.picture, m_h.width, m_h.height);
    }
    m_pendingB.clear();
    WriteRecon(m_recon, *p, m_h.width, m_h.height);
    m_backward = std::move(p);
  }

 public:
  void Finish() {
    Begin();
    WriteSequenceEndCode(&m_format);
    Emit();
  }
  Picture NewPicture() {
    Picture p(new CPictureBuffer(kPictureFormat420, m_pw, m_ph));
    if (!p->y) Fail(kErrorAllocation, {});
    return p;
  }

 private:
  const Options& m_o;
  const Y4mHeader& m_h;
  Output& m_out;
  Output& m_recon;
  VideoFormatRecord m_format;
  PictureCodingRecord m_record;
  int m_pw = 0, m_ph = 0;
  float m_rate = 25;
  std::vector<uint8_t> m_area;
  EncoderWorkBuffers m_buffers;
  Picture m_backward;
  std::unique_ptr<PictureBudget> m_budget;
  Picture m_backup;  // the source of the picture being coded, for re-coding
  std::deque<Pending> m_pendingB;
  int m_gopFirst = 0;
  int m_pictures = 0;
  int64_t m_bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseArguments(argc, argv);
  if (o.plain) setenv("TESBA_NO_MMX", "1", 1);
  signal(SIGXFSZ, SIG_IGN);  // a full file limit becomes a failed write
  FILE* in = fopen(o.input, "rb");
  if (!in) Fail(kErrorFileOpen, o.input);
  for (const char* output : {o.output, o.recon})
    if (output && OutputIsAnInput(output, {o.input})) Fail(kErrorFileOpen, output);
  Y4mReader reader;
  std::string error;
  if (!reader.Open(in, &error)) Fail(kErrorFormatUnreadable, o.input, error);
  const Y4mHeader& h = reader.Header();
  Output out{fopen(o.output, "wb"), o.output};
  if (!out.file) Fail(kErrorFileOpen, o.output);
  g_outputs.push_back(o.output);
  Output recon{nullptr, o.recon};
  if (o.recon) {
    recon.file = fopen(o.recon, "wb");
    if (!recon.file) Fail(kErrorFileOpen, o.recon);
    g_outputs.push_back(o.recon);
  }
  if (!InitVideoEncoder()) Fail("encoder start-up failed");
  const auto start = std::chrono::steady_clock::now();
  {
    Encoder encoder(o, h, out, recon);
    std::vector<uint8_t> planes, next;
    int got = reader.ReadFrame(&planes, &error);
    if (got < 0) Fail(kErrorFileRead, o.input, error);
    for (int n = 0; got > 0; ++n) {
      const int following = reader.ReadFrame(&next, &error);
      if (following < 0) Fail(kErrorFileRead, o.input, error);
      Picture p = encoder.NewPicture();
      FillPadded(planes, h.width, h.height, *p);
      encoder.Add(std::move(p), n, following == 0);
      planes.swap(next);
      got = following;
    }
    encoder.Finish();
    out.Close();
    recon.Close();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("pictures=%d bytes=%lld seconds=%.3f\n", encoder.Pictures(),
           static_cast<long long>(encoder.Bytes()), seconds);
  }
  ExitVideoEncoder();
  fclose(in);
  return 0;
}
