/*
 * Loads libtulmar.so at run time and checks its exports, first for their names, then on records
 * filled in by hand, and last on reading buffers made outside the library. Those buffers come once
 * from the function linked into the test and otherwise from liblusker.so, so a buffer crosses from
 * one library to another as a bare pointer. A test resolves each export through Library, whose
 * destructor unloads the library, so the function pointers are good only while that object lives.
 * A stream descriptor and its file have to outlive the reading buffer made over them. Fixture
 * results are compared with the expected values stored beside the fixtures.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "mpeglib/access/format_api.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"
#include "mpeglib/access/stream_descriptor.h"
#include "tests/support/expected_values.h"
#include "tests/support/fixtures.h"

namespace {

// The names are looked up exactly as written, so they must be exported without C++ mangling. A
// name added here is tested for presence only.
const char* const kExports[] = {"ReadMPEG2VFormat",
                                "ReadMPEG2VQuantMatrixExt",
                                "MPEG2VFormatCompatible",
                                "MPEG2VMatrixCompatible",
                                "ReadMPEGAFormat",
                                "MPEGAFormatComp",
                                "IsMPGAudioHeaderValid2",
                                "MPEGACalculateNvalue",
                                "MPEGAudioConvertFrameToMs2",
                                "ReadAC3Format",
                                "AC3FormatComp",
                                "AC3ACalculateNvalue",
                                "AC3AudioConvertFrameToMs2"};

// Owns the library handle, which is null if the load failed. Tests assert on it before using Get:
// on Linux dlsym takes a null handle as the default search scope and could find the test program's
// own function of that name.
class Library {
 public:
  Library() { handle = dlopen((std::string(TESBA_BIN_DIR) + "/libtulmar.so").c_str(), RTLD_NOW); }
  ~Library() {
    if (handle) dlclose(handle);
  }
  // F is the full function pointer type and is not checked against the export, so the caller must
  // spell the signature correctly. An unknown name gives null.
  template <typename F>
  F Get(const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  void* handle;
};

TEST(Tulmar, ExportsTheThirteenByPlainName) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  // Looks up each name separately, so a failure names the export that is missing. The last name in
  // the second list is a mangled C++ form, which must not be visible beside the plain one.
  for (const char* name : kExports) EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
  // Everything else stays hidden.
  for (const char* name : {"ProbeVideoFormat", "IsVideoFormatValid", "CreateDecodingBuffer",
                           "_Z16ReadMPEG2VFormatP14DecodingBufferP17VideoFormatRecord"})
    EXPECT_EQ(dlsym(lib.handle, name), nullptr) << name;
}

TEST(Tulmar, ResultsAreThoseOfTheOperations) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr);
  VideoFormatRecord a{}, b{};
  // The records agree in size and in the mpeg2 flag and differ only in bit rate.
  a.horizontalSize = b.horizontalSize = 352;
  a.bitRateValue = 10000;
  b.bitRateValue = 20000;
  b.mpeg2 = a.mpeg2 = 1;
  auto compatible = lib.Get<int (*)(const VideoFormatRecord*, const VideoFormatRecord*)>(
      "MPEG2VFormatCompatible");
  // The plain name calls the function linked into the test, the pointer calls the export; both
  // must agree. The fixed value 3 after it catches the case where both are wrong in the same way.
  EXPECT_EQ(compatible(&a, &b), MPEG2VFormatCompatible(&a, &b));
  EXPECT_EQ(compatible(&a, &b), 3);

  AudioFormatRecord mp2{};
  mp2.audioKind = 1;
  mp2.layer = 2;
  mp2.bitRate = 224000;
  mp2.samplingRate = 44100;
  auto toMs = lib.Get<int32_t (*)(const AudioFormatRecord*, int32_t)>("MPEGAudioConvertFrameToMs2");
  // A Layer II frame has 1152 samples, so at 44100 Hz it lasts 26.12 ms, given as 26. A negative
  // frame number gives -1.
  EXPECT_EQ(toMs(&mp2, 1), 26);
  EXPECT_EQ(toMs(&mp2, -1), -1);
  auto ac3ToMs =
      lib.Get<int32_t (*)(const AudioFormatRecord*, int32_t)>("AC3AudioConvertFrameToMs2");
  EXPECT_EQ(ac3ToMs(&mp2, 1), -1);  // not an AC-3 record
  auto nvalue = lib.Get<int (*)(const AudioFormatRecord*, uint16_t*)>("MPEGACalculateNvalue");
  uint16_t n = 0;
  EXPECT_EQ(nvalue(&mp2, &n), 1);
  // 144 * 224000 / 44100 is 731.4, cut to 731 bytes; the padding byte is not included.
  EXPECT_EQ(n, 731);
  auto comp = lib.Get<int (*)(const AudioFormatRecord*, const AudioFormatRecord*, uint32_t)>(
      "MPEGAFormatComp");
  // The last argument selects how strictly to compare. A value of 9 gives 0 even for a record
  // compared with itself.
  EXPECT_EQ(comp(&mp2, &mp2, 0), 1);
  EXPECT_EQ(comp(&mp2, &mp2, 9), 0);
}

// A reader of the library works on a reading buffer made by the caller's copy
// of the MPEG library.
TEST(Tulmar, ReadsThroughTheCallersBuffer) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr);
  const std::string path = Fixture("mp2_twolame_48k_joint_crc.mp2");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The block is zeroed, so the fields not set below are 0. It is movable memory and must be
  // locked to get a pointer and unlocked once the fields are filled in.
  HGLOBAL desc = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(desc));
  DWORD high = 0;
  d->dataLength = GetFileSize(file, &high);
  d->file = file;
  d->streamKind = 2;
  GlobalUnlock(desc);
  // Made by the code linked into the test and then read by the export, so both must have the same
  // layout of DecodingBuffer.
  DecodingBuffer* buffer = CreateDecodingBuffer(desc, 10000);
  ASSERT_NE(buffer, nullptr);
  auto read = lib.Get<int (*)(DecodingBuffer*, AudioFormatRecord*, int)>("ReadMPEGAFormat");
  AudioFormatRecord r{};
  ASSERT_EQ(read(buffer, &r, 1), 1);
  EXPECT_EQ(r.samplingRate, 48000);
  EXPECT_EQ(r.bitRate, 256000u);
  // In an MPEG audio header a protection bit of 0 means that a CRC follows.
  EXPECT_EQ(r.protectionBit, 0);
  EXPECT_EQ(r.copyright, 1);
  // Released in the reverse order of creation: the buffer was made over the descriptor, and the
  // descriptor holds the file handle.
  DeleteDecodingBuffer(buffer);
  GlobalFree(desc);
  CloseHandle(file);
}

// A descriptor of kind 4 (plain file reads) over a fixture.
class FixtureDescriptor {
 public:
  // Opens the fixture and describes it in a zeroed global block: length, file handle and kind.
  explicit FixtureDescriptor(const std::string& name) {
    m_file = CreateFileA(Fixture(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(handle));
    DWORD high = 0;
    d->dataLength = GetFileSize(m_file, &high);
    d->file = m_file;
    d->streamKind = 4;
    GlobalUnlock(handle);
  }
  // Runs at the end of the enclosing block, so the tests destroy their buffer explicitly before
  // that point.
  ~FixtureDescriptor() {
    GlobalFree(handle);
    CloseHandle(m_file);
  }
  HGLOBAL handle = 0;

 private:
  HANDLE m_file = 0;
};

// Every export called by its plain name on reading buffers made by the reading
// buffer library, as its other user does; values against the fixtures' records.
TEST(Tulmar, EveryExportWorksOnBuffersOfTheReadingBufferLibrary) {
  Library tulmar;
  void* lusker = dlopen((std::string(TESBA_BIN_DIR) + "/liblusker.so").c_str(), RTLD_NOW);
  ASSERT_NE(tulmar.handle, nullptr);
  ASSERT_NE(lusker, nullptr) << dlerror();
  // Buffers are passed as void pointers here, since the test only carries them from one library to
  // the other and never looks inside.
  auto create = reinterpret_cast<void* (*)(HGLOBAL, int)>(dlsym(lusker, "CreateDecodingBuffer"));
  auto destroy = reinterpret_cast<void (*)(void*)>(dlsym(lusker, "DeleteDecodingBuffer"));
  auto nextCode =
      reinterpret_cast<uint32_t (*)(void*, int, int)>(dlsym(lusker, "GetNextHeaderCode"));
  ASSERT_TRUE(create && destroy && nextCode);
  const std::string expectedDir = Fixture("expected/");

  using VideoRead = int (*)(void*, VideoFormatRecord*);
  using MatrixRead = int (*)(void*, QuantMatrixSet*);
  using AudioRead = int (*)(void*, AudioFormatRecord*, int);
  using VideoPair = int (*)(const VideoFormatRecord*, const VideoFormatRecord*);
  using MatrixPair = int (*)(const VideoFormatRecord*, const QuantMatrixSet*);
  using AudioOne = int (*)(const AudioFormatRecord*);
  using AudioPair = int (*)(const AudioFormatRecord*, const AudioFormatRecord*);
  using AudioLevel = int (*)(const AudioFormatRecord*, const AudioFormatRecord*, uint32_t);
  using AudioN = int (*)(const AudioFormatRecord*, uint16_t*);
  using AudioMs = int32_t (*)(const AudioFormatRecord*, int32_t);

  {  // video: sequence header and extensions, compatibility, matrices in force
    const auto want = expected::Load(expectedDir + "m2v_mpeg2enc.m2v.txt");
    FixtureDescriptor d("m2v_mpeg2enc.m2v");
    void* buffer = create(d.handle, 10000);
    ASSERT_NE(buffer, nullptr);
    // Moves the buffer to the sequence header, whose start code is 00 00 01 B3. ReadMPEG2VFormat
    // is called from there and does not search for the code here.
    ASSERT_EQ(nextCode(buffer, 0, 0), 0xB3u);
    VideoFormatRecord r{};
    ASSERT_EQ(tulmar.Get<VideoRead>("ReadMPEG2VFormat")(buffer, &r), 1);
    // The record is a separate structure, so the buffer can go before the values are checked.
    destroy(buffer);
    EXPECT_EQ(r.horizontalSize, expected::Int(want, "scan.video.seq.horizontal_size"));
    EXPECT_EQ(r.verticalSize, expected::Int(want, "scan.video.seq.vertical_size"));
    EXPECT_EQ(r.bitRateValue, expected::Int(want, "scan.video.seq.bit_rate_value"));
    EXPECT_EQ(r.mpeg2, 1u);
    // A record compared with itself gives 2, where records that differ in bit rate gave 3 in
    // ResultsAreThoseOfTheOperations.
    EXPECT_EQ(tulmar.Get<VideoPair>("MPEG2VFormatCompatible")(&r, &r), 2);
    QuantMatrixSet same = r.matrices;
    EXPECT_EQ(tulmar.Get<MatrixPair>("MPEG2VMatrixCompatible")(&r, &same), 2);
    // Only the load flag changes, not the matrix values, and that is enough to lower the result
    // from 2 to 1.
    same.loadChromaIntra = 1;
    EXPECT_EQ(tulmar.Get<MatrixPair>("MPEG2VMatrixCompatible")(&r, &same), 1);
  }
  {  // a quant matrix extension body that loads the chroma intra matrix
    // Identifier 3, load flags 0 0 1, a matrix of 64 bytes, load flag 0.
    std::vector<uint8_t> bytes = {0, 0, 1, 0xB5, 0x32};
    // The byte 0x32 is 0011 0010: four bits of identifier, three load flags, and one bit that
    // already belongs to the matrix. The 64 values therefore end one bit before the end of the
    // 64th byte of 0x08, and that last bit, 0, is the fourth flag. The 65th byte is left over.
    bytes.resize(bytes.size() + 65, 0x08);
    // A further start code with a few bytes after it, so the extension is not the last thing in
    // the data.
    bytes.insert(bytes.end(), {0, 0, 1, 0xB8, 0, 0, 0, 0});
    // The process id keeps test processes that run at the same time from sharing the file.
    const std::string path = "/tmp/tulmar_quant_" + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, 0);
    HGLOBAL desc = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(desc));
    d->dataLength = bytes.size();
    d->file = file;
    d->streamKind = 4;
    GlobalUnlock(desc);
    void* buffer = create(desc, 10000);
    ASSERT_EQ(nextCode(buffer, 0, 0), 0xB5u);
    QuantMatrixSet set{};
    EXPECT_EQ(tulmar.Get<MatrixRead>("ReadMPEG2VQuantMatrixExt")(buffer, &set), 1);
    // The flags are added up so that one check covers all three: the sum is 0 only if none is set.
    EXPECT_EQ(set.loadIntra + set.loadNonIntra + set.loadChromaNonIntra, 0);
    EXPECT_EQ(set.loadChromaIntra, 1);
    EXPECT_EQ(set.chromaIntra[0], 4);  // bytes of 0x08 read one bit late
    EXPECT_EQ(set.chromaIntra[63], 4);
    destroy(buffer);
    GlobalFree(desc);
    CloseHandle(file);
    std::remove(path.c_str());
  }
  {  // MPEG audio header, validity, comparison, frame length, duration
    const auto want = expected::Load(expectedDir + "mp2_twolame_48k_joint_crc.mp2.txt");
    FixtureDescriptor d("mp2_twolame_48k_joint_crc.mp2");
    void* buffer = create(d.handle, 10000);
    AudioFormatRecord a{};
    // Unlike the video reader, this one is called on a fresh buffer, with no search for a start
    // code first.
    ASSERT_EQ(tulmar.Get<AudioRead>("ReadMPEGAFormat")(buffer, &a, 1), 1);
    destroy(buffer);
    EXPECT_EQ(a.layer, expected::Int(want, "scan.mpa.first.layer"));
    EXPECT_EQ(a.samplingRate, expected::Int(want, "scan.mpa.first.sample_rate"));
    // The expected file gives kbit/s, the record bit/s.
    EXPECT_EQ(a.bitRate, expected::Int(want, "scan.mpa.first.bitrate_kbps") * 1000);
    EXPECT_EQ(a.emphasis, expected::Int(want, "scan.mpa.first.emphasis"));
    EXPECT_EQ(tulmar.Get<AudioOne>("IsMPGAudioHeaderValid2")(&a), 1);
    AudioFormatRecord other = a;
    // Only the bit rate differs: level 0 rejects the pair, level 1 accepts it.
    other.bitRate = 192000;
    EXPECT_EQ(tulmar.Get<AudioLevel>("MPEGAFormatComp")(&a, &other, 0), 0);
    EXPECT_EQ(tulmar.Get<AudioLevel>("MPEGAFormatComp")(&a, &other, 1), 1);
    uint16_t n = 0;
    EXPECT_EQ(tulmar.Get<AudioN>("MPEGACalculateNvalue")(&a, &n), 1);
    // The computed length leaves out padding, so the record's own padding is added to reach the
    // real frame length. At 256 kbit/s and 48 kHz the computed part is 144 * 256000 / 48000 = 768
    // bytes.
    EXPECT_EQ(n + a.paddingLength, expected::Int(want, "scan.mpa.first.frame_length"));
    // 1152 samples at 48000 Hz last exactly 24 ms, so 1000 frames give 24000.
    EXPECT_EQ(tulmar.Get<AudioMs>("MPEGAudioConvertFrameToMs2")(&a, 1000), 24000);
  }
  {  // AC-3 syncinfo and bsi, comparison, frame length, duration
    const auto want = expected::Load(expectedDir + "ac3_44k_5_1.ac3.txt");
    FixtureDescriptor d("ac3_44k_5_1.ac3");
    void* buffer = create(d.handle, 10000);
    AudioFormatRecord a{};
    ASSERT_EQ(tulmar.Get<AudioRead>("ReadAC3Format")(buffer, &a, 1), 1);
    destroy(buffer);
    // Set by hand before the AC-3 helpers are called: the duration function gives -1 for a record
    // of another kind, as ResultsAreThoseOfTheOperations shows with kind 1.
    a.audioKind = 10;
    EXPECT_EQ(a.samplingRate, expected::Int(want, "scan.ac3.first.sample_rate"));
    EXPECT_EQ(a.bitRate, expected::Int(want, "scan.ac3.first.bitrate_kbps") * 1000);
    EXPECT_EQ(a.acmod, expected::Int(want, "scan.ac3.first.acmod"));
    EXPECT_EQ(a.lfeon, expected::Int(want, "scan.ac3.first.lfeon"));
    EXPECT_EQ(a.dialnorm, expected::Int(want, "scan.ac3.first.dialnorm"));
    // The record counts 16-bit words, the expected file bytes.
    EXPECT_EQ(a.frameWords * 2, expected::Int(want, "scan.ac3.first.frame_bytes"));
    EXPECT_EQ(tulmar.Get<AudioPair>("AC3FormatComp")(&a, &a), 1);
    uint16_t n = 0;
    EXPECT_EQ(tulmar.Get<AudioN>("AC3ACalculateNvalue")(&a, &n), 1);
    // A frame has 1536 samples: 384000 * 1536 / 44100 / 16 is 835.9, cut to 835.
    EXPECT_EQ(n, 835);  // 384 kbit/s at 44.1 kHz, in 16-bit words
    // 100 frames of 1536 samples at 44100 Hz last 3482.99 ms. The result is 3483, so the duration
    // is rounded for the whole run; cutting it off would give 3482.
    EXPECT_EQ(tulmar.Get<AudioMs>("AC3AudioConvertFrameToMs2")(&a, 100), 3483);
  }
  // Comes after the last block, because create, destroy and nextCode point into this library and
  // each buffer must be destroyed through it first.
  dlclose(lusker);
}

}  // namespace
