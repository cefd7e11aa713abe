// Encoding through Encode As, checked by the independent tools: each output
// kind decodes without a message and has the codec, size, rate and counts
// asked for; system streams pass the multiplex check; cancel and failures
// leave the files they should.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "apps/encoder/progress_dialog.h"
#include "apps/encoder/tests/encode_test_support.h"
#include "mpeglib/access/video_syntax.h"

namespace {

// ffprobe's compact line of the first stream of a kind, with its frames counted.
std::string Probe(const std::string& path, const char* stream) {
  return Shell(std::string("ffprobe -v error -count_frames -select_streams ") + stream +
               " -show_entries stream=codec_name,width,height,r_frame_rate,profile,level,"
               "sample_rate,channels,nb_read_frames -of compact=p=0 '" +
               path + "'");
}

struct KindCase {
  const char* name;
  const char* source;
  const char* output;
  std::function<void(CQuillanDoc*)> set;
  std::vector<std::pair<UINT, int>> messages;
  std::vector<std::string> video;  // ffprobe fields of the video stream (none: no video)
  std::vector<std::string> audio;  // and of the audio stream
  const char* muxCheck;            // mux_check.py's options (nullptr: no check)
};

void ExpectFields(const std::string& line, const std::vector<std::string>& fields) {
  const std::string fieldsOf = "|" + line.substr(0, line.find('\n')) + "|";
  for (const std::string& f : fields)
    EXPECT_NE(fieldsOf.find("|" + f + "|"), std::string::npos) << f << " in " << line;
}

}  // namespace

// Each output kind: the success text, a stream every decoder reads without a
// message, the codec, size, rate and picture and frame counts; system streams
// pass the multiplex check, and their elementary streams go when No keeps them.
TEST_F(QuillanEncode, EachOutputKind) {
  const std::vector<std::string> cif = {"width=352", "height=288", "r_frame_rate=25/1",
                                        "nb_read_frames=25"};
  auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const KindCase cases[] = {
      {"mpeg2 video q8",
       "avi_128x96.avi",
       "v.m2v",
       Params(true, false, false, 0, 8, 2),
       {{IDS_DONE_MPEG2_VIDEO, IDOK}},
       {"codec_name=mpeg2video", "profile=Main", "level=8", "width=128", "height=96",
        "r_frame_rate=25/1", "nb_read_frames=25"},
       {},
       nullptr},
      {"mpeg1 video 600 kbit/s no B",
       "avi_step_352x288.avi",
       "v.m1v",
       Params(true, false, true, 600, 8, 0),
       {{IDS_DONE_MPEG1_VIDEO, IDOK}},
       with({"codec_name=mpeg1video"}, cif),
       {},
       nullptr},
      {"mpeg2 video all intra",
       "avi_step_352x288.avi",
       "i.m2v",
       Params(true, false, false, 4000, 8, -1),
       {{IDS_DONE_MPEG2_VIDEO, IDOK}},
       with({"codec_name=mpeg2video"}, cif),
       {},
       nullptr},
      {"audio mono",
       "avi_128x96.avi",
       "a.mpa",
       Params(false, true, true, 0, 8, 2),
       {{IDS_DONE_AUDIO, IDOK}},
       {},
       {"codec_name=mp2", "sample_rate=44100", "channels=1", "nb_read_frames=38"},
       nullptr},
      {"mpeg1 system",
       "avi_step_352x288.avi",
       "s.mpg",
       Params(true, true, true, 1150, 8, 2),
       {{IDS_KEEP_SYSTEM_STREAMS, IDNO}, {IDS_DONE_SYSTEM, IDOK}},
       with({"codec_name=mpeg1video"}, cif),
       {"codec_name=mp2", "sample_rate=44100", "channels=2"},
       ""},
      {"mpeg2 program",
       "avi_step_352x288.avi",
       "p.mpg",
       Params(true, true, false, 4000, 8, 2),
       {{IDS_KEEP_PROGRAM_STREAMS, IDNO}, {IDS_DONE_PROGRAM, IDOK}},
       with({"codec_name=mpeg2video"}, cif),
       {"codec_name=mp2", "sample_rate=44100", "channels=2"},
       ""},
      {"video cd",
       "avi_step_352x288.avi",
       "vcd.mpg",
       [](CQuillanDoc* doc) { ASSERT_TRUE(doc->ApplyVideoCdSettings(3)); },
       {{IDS_KEEP_SYSTEM_STREAMS, IDNO}, {IDS_DONE_VIDEO_CD, IDOK}},
       with({"codec_name=mpeg1video"}, cif),
       {"codec_name=mp2", "sample_rate=44100", "channels=2"},
       "--vcd-form2"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = m_dir + "/" + c.output;
    CQuillanDoc* doc = Open(Source(c.source));
    ASSERT_NE(doc, nullptr);
    c.set(doc);
    m_host->ExpectOpen({out});
    for (const auto& [id, answer] : c.messages) m_host->ExpectMessage(id, answer);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    EXPECT_EQ(m_host->Pending(), 0u);
    ASSERT_TRUE(Exists(out));
    EXPECT_EQ(Shell("ffmpeg -v error -i '" + out + "' -f null -"), "");
    if (!c.video.empty()) ExpectFields(Probe(out, "v"), c.video);
    if (!c.audio.empty()) ExpectFields(Probe(out, "a"), c.audio);
    if (c.muxCheck != nullptr) {
      const std::string check = Shell("python3 " + std::string(TESBA_SOURCE_DIR) +
                                      "/tests/fixtures/mux_check.py '" + out + "' " + c.muxCheck);
      EXPECT_EQ(check.rfind("ok", 0), 0u) << check;
      if (std::string(c.muxCheck) == "--vcd-form2") {
        const std::string image =
            Shell("cd '" + m_dir + "' && vcdimager -t vcd2 -c x.cue -b x.bin '" + out +
                  "' && echo exit=0");
        EXPECT_EQ(image.find("WARN"), std::string::npos) << image;
        EXPECT_NE(image.find("exit=0"), std::string::npos) << image;
      }
      // No to keeping the elementary streams removes them.
      const std::string stem = out.substr(0, out.rfind('.'));
      EXPECT_FALSE(Exists(stem + ".mpa"));
      EXPECT_FALSE(Exists(stem + ".m2v"));
    }
  }
}

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Presses Cancel on the progress dialog at the first report of a stage.
void CancelDuring(ScriptedHost& host, UINT stage, std::shared_ptr<bool> pressed) {
  CString text;
  text.LoadString(stage);
  const std::string wanted = (const char*)text;
  host.OnMessage([wanted, pressed](HWND wnd, UINT msg, WPARAM, LPARAM) {
    if (*pressed || msg != ProgressMessage()) return;
    auto* dialog = dynamic_cast<CEncodeProgressDlg*>(CWnd::FromHandle(wnd));
    if (dialog == nullptr) return;
    CString shown;
    dialog->GetDlgItemText(IDC_PROGRESS_STAGE, shown);
    if (wanted != (const char*)shown) return;
    *pressed = true;
    dialog->OnCancel();
  });
}

}  // namespace

// Cancel in each stage ends with 61506 and no output; a cancelled video or
// multiplex of a system stream removes its partial file, and after the
// multiplex the two complete elementary streams stay.
TEST_F(QuillanEncode, CancelInEachStage) {
  const struct {
    const char* name;
    bool system;
    UINT stage;
    bool streamsKept;
  } cases[] = {
      {"video alone", false, IDS_STAGE_VIDEO, false},
      {"audio of a system stream", true, IDS_STAGE_AUDIO, false},
      {"video of a system stream", true, IDS_STAGE_VIDEO, false},
      {"multiplex", true, IDS_STAGE_MULTIPLEX, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = m_dir + "/cancel.mpg";
    CQuillanDoc* doc = Open(Source("avi_step_352x288.avi"));
    Params(true, c.system, true, 1150, 8, 2)(doc);
    auto pressed = std::make_shared<bool>(false);
    CancelDuring(*m_host, c.stage, pressed);
    m_host->ExpectOpen({out});
    m_host->ExpectMessage(IDS_CANCELLED);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    EXPECT_EQ(m_host->Pending(), 0u);
    EXPECT_TRUE(*pressed);
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(Exists(m_dir + "/cancel.mpa"), c.streamsKept);
    EXPECT_EQ(Exists(m_dir + "/cancel.m2v"), c.streamsKept);
    unlink((m_dir + "/cancel.mpa").c_str());
    unlink((m_dir + "/cancel.m2v").c_str());
    Restart();
  }
}

// The elementary streams of a system stream never replace a file: one beside
// the output, the output itself, or a name cut at a dot in a folder.
TEST_F(QuillanEncode, ElementaryStreamNames) {
  const std::string folder = m_dir + "/a.b";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::ofstream(folder + "/movie.mpa") << "keep";
  const struct {
    const char* output;
    UINT keepAnswer;
    std::vector<std::string> kept;  // the streams that stay (Yes to keeping them)
  } cases[] = {
      {"movie.mpg", IDNO, {}},
      {"x.m2v", IDYES, {"x.mpa"}},
      {"noextension", IDYES, {"temp.mpa", "temp.m2v"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string out = folder + "/" + c.output;
    CQuillanDoc* doc = Open(Source("avi_128x96.avi"));
    Params(true, true, false, 1000, 8, 2)(doc);
    m_host->ExpectOpen({out});
    m_host->ExpectMessage(IDS_KEEP_PROGRAM_STREAMS, c.keepAnswer);
    m_host->ExpectMessage(IDS_DONE_PROGRAM);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    EXPECT_EQ(m_host->Pending(), 0u);
    ExpectFields(Probe(out, "v"), {"codec_name=mpeg2video", "nb_read_frames=25"});
    ExpectFields(Probe(out, "a"), {"codec_name=mp2"});
    for (const std::string& name : c.kept) EXPECT_TRUE(Exists(folder + "/" + name)) << name;
    EXPECT_EQ(ReadFile(folder + "/movie.mpa"), "keep");
    EXPECT_FALSE(Exists(m_dir + "/a.mpa"));
  }
}

// The free-space question: No stops before any file, Yes goes on; space that
// cannot be known goes on without a question.
TEST_F(QuillanEncode, FreeSpace) {
  const struct {
    BOOL known;
    ULONGLONG freeBytes;
    std::vector<std::pair<UINT, int>> messages;
    bool written;
  } cases[] = {
      {TRUE, 1000, {{IDS_FREE_SPACE, IDNO}}, false},
      {TRUE, 1000, {{IDS_FREE_SPACE, IDYES}, {IDS_DONE_MPEG2_VIDEO, IDOK}}, true},
      {FALSE, 0, {{IDS_DONE_MPEG2_VIDEO, IDOK}}, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    const std::string out = m_dir + "/space" + std::to_string(n++) + ".m2v";
    m_host->freeSpace = [&c](const char*, ULONGLONG* freeBytes) {
      *freeBytes = c.freeBytes;
      return c.known;
    };
    CQuillanDoc* doc = Open(Source("avi_128x96.avi"));
    Params(true, false, false, 1000, 8, 2)(doc);
    m_host->ExpectOpen({out});
    for (const auto& [id, answer] : c.messages) m_host->ExpectMessage(id, answer);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    EXPECT_EQ(m_host->Pending(), 0u);
    EXPECT_EQ(Exists(out), c.written);
  }
}

// A file-size limit makes each step fail with its own message, never a
// success text, and the failed step's file goes.
TEST_F(QuillanEncode, WriteFailures) {
  signal(SIGXFSZ, SIG_IGN);
  const struct {
    const char* name;
    bool video, audio;
    rlim_t limit;
    std::vector<std::pair<UINT, int>> messages;
  } cases[] = {
      {"video", true, false, 20000, {{IDS_VIDEO_FAILED, IDOK}}},
      {"audio", false, true, 2000, {{IDS_AUDIO_FAILED, IDOK}}},
      {"system: audio",
       true,
       true,
       2000,
       {{IDS_AUDIO_FAILED_VIDEO_ONLY, IDNO}, {IDS_SYSTEM_FAILED, IDOK}}},
      {"system: multiplex",
       true,
       true,
       150000,
       {{IDS_MUX_FAILED_KEEP, IDNO}, {IDS_SYSTEM_FAILED, IDOK}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = m_dir + "/limit.mpg";
    CQuillanDoc* doc = Open(Source("avi_step_352x288.avi"));
    Params(c.video, c.audio, true, 1150, 8, 2)(doc);
    m_host->ExpectOpen({out});
    for (const auto& [id, answer] : c.messages) m_host->ExpectMessage(id, answer);
    rlimit old{}, small{c.limit, c.limit};
    getrlimit(RLIMIT_FSIZE, &old);
    small.rlim_max = old.rlim_max;
    setrlimit(RLIMIT_FSIZE, &small);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(m_host->Pending(), 0u);
    EXPECT_FALSE(Exists(out));
    EXPECT_FALSE(Exists(m_dir + "/limit.mpa"));
    EXPECT_FALSE(Exists(m_dir + "/limit.m2v"));
  }
}

namespace {

// Times (s, from the stream's own clock) of the white pictures and of the
// tone onsets of a multiplexed file.
std::vector<double> WhitePictures(const std::string& path) {
  std::vector<double> times;
  const std::string out =
      Shell("ffmpeg -nostdin -copyts -i '" + path +
            "' -an -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=- -f null - "
            "2>/dev/null");
  double t = 0;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    if (size_t p = line.find("pts_time:"); p != std::string::npos)
      t = std::stod(line.substr(p + 9));
    if (size_t p = line.find("YAVG=");
        p != std::string::npos && std::stod(line.substr(p + 5)) > 200)
      times.push_back(t);
  }
  return times;
}

std::vector<double> ToneOnsets(const std::string& path) {
  std::vector<double> times;
  const std::string out = Shell("ffmpeg -nostdin -copyts -i '" + path +
                                "' -vn -af silencedetect=n=-30dB:d=0.05 -f null -");
  for (size_t p = out.find("silence_end: "); p != std::string::npos;
       p = out.find("silence_end: ", p + 1))
    times.push_back(std::stod(out.substr(p + 13)));
  return times;
}

}  // namespace

// Pictures and sound stay together: each white picture is shown within 40 ms
// of its tone's onset, in system, Video CD and program streams, also for a
// selection that starts at 3.0 s.
TEST_F(QuillanEncode, SoundAndPicturesInSync) {
  const struct {
    const char* name;
    std::function<void(CQuillanDoc*)> set;
    UINT keep, done;
    LONG first;
    size_t marks;
  } cases[] = {
      {"system", Params(true, true, true, 1150, 8, 2), IDS_KEEP_SYSTEM_STREAMS, IDS_DONE_SYSTEM, 1,
       2},
      {"video cd", [](CQuillanDoc* doc) { ASSERT_TRUE(doc->ApplyVideoCdSettings(3)); },
       IDS_KEEP_SYSTEM_STREAMS, IDS_DONE_VIDEO_CD, 1, 2},
      {"program from 3.0 s", Params(true, true, false, 4000, 8, 2), IDS_KEEP_PROGRAM_STREAMS,
       IDS_DONE_PROGRAM, 76, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = m_dir + "/sync.mpg";
    CQuillanDoc* doc = Open(Source("avi_marks_352x288.avi"));
    ASSERT_NE(doc, nullptr);
    c.set(doc);
    doc->SetSelectionFirst(c.first);
    m_host->ExpectOpen({out});
    m_host->ExpectMessage(c.keep, IDNO);
    m_host->ExpectMessage(c.done);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    EXPECT_EQ(m_host->Pending(), 0u);
    const std::vector<double> white = WhitePictures(out), tones = ToneOnsets(out);
    ASSERT_EQ(white.size(), c.marks);
    ASSERT_GE(tones.size(), c.marks);
    for (size_t i = 0; i < c.marks; ++i) EXPECT_NEAR(white[i], tones[i], 0.04) << i;
  }
}

// Sound at 11025 Hz (8-bit mono) is coded at 44.1 kHz, every sample four
// times: 8192 samples give 28 whole frames. Two runs of the same video
// encoding give the same bytes.
TEST_F(QuillanEncode, LowRateSoundAndRepeatableRuns) {
  const std::string audio = m_dir + "/low.mpa";
  CQuillanDoc* doc = Open(AviFixture("pcm_u8_mono.avi"), {IDS_RESOLUTION_CHANGED});
  ASSERT_NE(doc, nullptr);
  Params(false, true, true, 0, 8, 2)(doc);
  m_host->ExpectOpen({audio});
  m_host->ExpectMessage(IDS_DONE_AUDIO);
  UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
  ExpectFields(Probe(audio, "a"),
               {"codec_name=mp2", "sample_rate=44100", "channels=1", "nb_read_frames=28"});

  std::string bytes[2];
  for (std::string& b : bytes) {
    const std::string out = m_dir + "/again.m2v";
    doc = Open(Source("avi_step_352x288.avi"));
    Params(true, false, false, 1500, 8, 2)(doc);
    m_host->ExpectOpen({out});
    m_host->ExpectMessage(IDS_DONE_MPEG2_VIDEO);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    b = ReadFile(out);
    unlink(out.c_str());
    Restart();
  }
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_TRUE(bytes[0] == bytes[1]);
}

// A constant rate is met over the selection within 3 %, at 25, 29.97 and 50
// pictures/s, with and without B pictures, on detailed and on easy pictures
// (filled with zero bytes); streams with B pictures carry vbv_delay and pass
// the buffer verifier (no underflow, no overflow, vbv_delay as the picture
// really waits), the others and fixed quantisers carry 0xFFFF. At 600 kbit/s
// and 50 pictures/s no quantiser brings the pictures within the budget: B
// pictures then repeat their reference.
TEST_F(QuillanEncode, ConstantRateMeetsItsTargetAndBuffer) {
  constexpr int kVerified = 0, kVariable = 2;  // vbv_check.py's exit codes
  const struct {
    const char* source;
    bool mpeg1;
    int kbits;  // 0: q 8
    int bCount;
    double seconds;
    int vbv;
    double above = 0.03;  // how far over the rate the stream may go
  } cases[] = {
      {"avi_marks_352x288.avi", true, 1152, 2, 8, kVerified},
      {"avi_marks_352x288.avi", true, 1152, 0, 8, kVariable},
      {"avi_marks_50fps.avi", true, 1152, 2, 8, kVerified},
      {"avi_marks_50fps.avi", false, 600, 2, 8, kVerified},
      {"avi_marks_50fps.avi", true, 1152, 0, 8, kVariable},
      {"avi_marks_352x288.avi", false, 600, 2, 8, kVerified},
      {"avi_marks_352x288.avi", true, 600, 2, 8, kVerified},
      {"avi_352x240_ntsc.avi", false, 4000, 2, 60 / 29.97, kVerified},
      {"avi_step_352x288.avi", false, 4000, 2, 1, kVerified},
      {"avi_step_352x288.avi", false, 4000, 0, 1, kVariable},
      {"avi_step_352x288.avi", false, 4000, -1, 1, kVariable},
      {"avi_step_352x288.avi", false, 0, 2, 0, kVariable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + (c.mpeg1 ? " mpeg1 " : " mpeg2 ") +
                 std::to_string(c.kbits) + " kbit/s B " + std::to_string(c.bCount));
    const std::string out = m_dir + (c.mpeg1 ? "/rate.m1v" : "/rate.m2v");
    CQuillanDoc* doc = Open(Source(c.source));
    ASSERT_NE(doc, nullptr);
    Params(true, false, c.mpeg1, c.kbits, 8, c.bCount)(doc);
    m_host->ExpectOpen({out});
    m_host->ExpectMessage(c.mpeg1 ? IDS_DONE_MPEG1_VIDEO : IDS_DONE_MPEG2_VIDEO);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    if (c.kbits > 0) {
      const double kbits = ReadFile(out).size() * 8.0 / c.seconds / 1000;
      EXPECT_GE(kbits, c.kbits * 0.97);
      EXPECT_LE(kbits, c.kbits * (1 + c.above));
    }
    const std::string check = Shell("python3 " + std::string(TESBA_SOURCE_DIR) +
                                    "/tests/fixtures/vbv_check.py '" + out + "'; echo exit=$?");
    EXPECT_NE(check.find("exit=" + std::to_string(c.vbv)), std::string::npos) << check;
    unlink(out.c_str());
  }
}

namespace {

struct FieldFlags {
  int progressiveSequence = -1;
  std::vector<bool> topFieldFirst, progressiveFrame;  // per picture
};

// The sequence extension's and each picture coding extension's field flags.
FieldFlags ReadFieldFlags(const std::string& stream) {
  FieldFlags flags;
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
  for (size_t at = stream.find("\x00\x00\x01\xB5", 0, 4); at != std::string::npos;
       at = stream.find("\x00\x00\x01\xB5", at + 4, 4)) {
    const std::span<const uint8_t> rest(bytes + at, stream.size() - at);
    video::SequenceExtension sequence;
    video::PictureCodingExtension picture;
    if (flags.progressiveSequence < 0 && video::ParseSequenceExtension(rest, &sequence).ok()) {
      flags.progressiveSequence = sequence.progressiveSequence;
    } else if (video::ParsePictureCodingExtension(rest, &picture).ok()) {
      flags.topFieldFirst.push_back(picture.topFieldFirst);
      flags.progressiveFrame.push_back(picture.progressiveFrame);
    }
  }
  return flags;
}

}  // namespace

// An interlaced sequence says so (progressive_sequence 0) and carries the
// field order the form chose; a progressive one names no first field. The
// frame pictures stay progressive frames; each stream decodes cleanly, and
// at a constant rate passes the buffer check.
TEST_F(QuillanEncode, InterlacedSequences) {
  const struct {
    bool interlaced, topFirst;
    int kbits;  // 0: q 8
    bool program;
  } cases[] = {
      {false, true, 0, false},
      {true, true, 0, false},
      {true, false, 4000, false},
      {true, true, 4000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.interlaced ? "interlaced" : "progressive") +
                 (c.topFirst ? " top first " : " bottom first ") + std::to_string(c.kbits) +
                 (c.program ? " program" : " video"));
    const std::string out = m_dir + (c.program ? "/fields.mpg" : "/fields.m2v");
    CQuillanDoc* doc = Open(Source("avi_step_352x288.avi"));
    ASSERT_NE(doc, nullptr);
    Params(true, c.program, false, c.kbits, 8, 2)(doc);
    doc->GetParams().interlaced = c.interlaced;
    doc->GetParams().topFieldFirst = c.topFirst;
    m_host->ExpectOpen({out});
    if (c.program) m_host->ExpectMessage(IDS_KEEP_PROGRAM_STREAMS, IDNO);
    m_host->ExpectMessage(c.program ? IDS_DONE_PROGRAM : IDS_DONE_MPEG2_VIDEO);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    EXPECT_EQ(Shell("ffmpeg -v error -i '" + out + "' -f null -"), "");
    const FieldFlags flags = ReadFieldFlags(ReadFile(out));
    EXPECT_EQ(flags.progressiveSequence, c.interlaced ? 0 : 1);
    ASSERT_EQ(flags.topFieldFirst.size(), 25u);
    for (size_t i = 0; i < flags.topFieldFirst.size(); ++i) {
      EXPECT_EQ(flags.topFieldFirst[i], c.interlaced && c.topFirst) << i;
      EXPECT_TRUE(flags.progressiveFrame[i]) << i;
    }
    if (c.kbits > 0 && !c.program) {
      const std::string check = Shell("python3 " + std::string(TESBA_SOURCE_DIR) +
                                      "/tests/fixtures/vbv_check.py '" + out + "'; echo exit=$?");
      EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
    }
    if (c.program) {
      const std::string check = Shell("python3 " + std::string(TESBA_SOURCE_DIR) +
                                      "/tests/fixtures/mux_check.py '" + out + "'");
      EXPECT_EQ(check.rfind("ok", 0), 0u) << check;
    }
    unlink(out.c_str());
  }
}
