// Opening sources: what each fixture shows, what it becomes, which commands
// it allows; one window at a time; the same file; files that open nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "apps/encoder/tests/quillan_test_support.h"

namespace {

struct OpenCase {
  std::string path;
  std::vector<UINT> messages;
  int32_t sourceKind;  // kSourceNone: refused, the previous window stays
  int outputKind;
};

// The commands of the File and Parameters menus that need an encodable source.
bool Encodable(CWnd* frame) {
  bool encodeAs = false;
  for (const auto& item : UiDriver::PopupItems(frame, 0))
    if (item.id == ID_FILE_ENCODE_AS) encodeAs = item.enabled;
  bool encoding = false;
  for (const auto& item : UiDriver::PopupItems(frame, 1))
    if (item.id == ID_ENCODING_PARAMS) encoding = item.enabled;
  EXPECT_EQ(encodeAs, encoding);
  return encodeAs;
}

}  // namespace

// Every AVI and MPEG fixture: its messages, source and output kinds, whether
// it can be encoded and the window's title. A refused file leaves the
// window that was there.
TEST_F(QuillanProgram, OpenTable) {
  const OpenCase cases[] = {
      {AviFixture("rgb24_352x288_s16_44k.avi"), {}, kSourceAviVideoAudio, 3},
      {AviFixture("rgb24_topdown.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("rgb24_bottomup.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("rgb32.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("rgb555.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("yuy2.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("pal8.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("pal8_no_colour_count.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("odd_width.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("no_index.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("absolute_index.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("empty_chunk.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("two_video.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("truncated.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideoAudio, 3},
      {AviFixture("pcm_u8_mono.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideoAudio, 3},
      {AviFixture("pcm_u8_stereo.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideoAudio, 3},
      {AviFixture("pcm_s16_stereo.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideoAudio, 3},
      {AviFixture("rgb24_722x578.avi"), {IDS_RESOLUTION_CHANGED}, kSourceAviVideo, 1},
      {AviFixture("pal8_720x480_60fps.avi"), {}, kSourceAviVideo, 1},
      // Audio the encoder cannot take: the video alone can be encoded.
      {AviFixture("adpcm.avi"),
       {IDS_INVALID_AUDIO, IDS_RESOLUTION_CHANGED},
       kSourceAviVideoAudio,
       1},
      {AviFixture("mulaw.avi"),
       {IDS_INVALID_AUDIO, IDS_RESOLUTION_CHANGED},
       kSourceAviVideoAudio,
       1},
      {AviFixture("pcm_12bit.avi"),
       {IDS_INVALID_AUDIO, IDS_RESOLUTION_CHANGED},
       kSourceAviVideoAudio,
       1},
      {AviFixture("pcm_s16_8000hz.avi"),
       {IDS_INVALID_AUDIO, IDS_RESOLUTION_CHANGED},
       kSourceAviVideoAudio,
       1},
      // Refused AVI files.
      {AviFixture("audio_only_s16_mono.avi"), {IDS_NO_VIDEO_STREAM}, kSourceNone, 0},
      {AviFixture("mono_1bit.avi"), {IDS_INVALID_FILE_FORMAT}, kSourceNone, 0},
      {AviFixture("colours_4bit.avi"), {IDS_INVALID_FILE_FORMAT}, kSourceNone, 0},
      {AviFixture("mjpeg.avi"), {IDS_CANNOT_DECODE_AVI}, kSourceNone, 0},
      {AviFixture("no_streams.avi"), {IDS_NO_STREAMS}, kSourceNone, 0},
      // MPEG files are previewed only.
      {Fixture("m1v_bframes.m1v"), {}, kSourceMpeg1Video, 0},
      {Fixture("m2v_interlaced.m2v"), {}, kSourceMpeg2Video, 0},
      {Fixture("mpeg1_system.mpg"), {}, kSourceMpeg1System, 0},
      {Fixture("vcd_mplex.mpg"), {}, kSourceVideoCd, 0},
      {Fixture("ps2_vob_mp2.vob"), {}, kSourceMpeg2Program, 0},
      {Fixture("mp2_ffmpeg_48k_stereo.mp2"), {IDS_MPEG1_AUDIO_FILE}, kSourceNone, 0},
      {Fixture("mp1_mp2enc_44k_stereo.mp1"), {IDS_MPEG1_AUDIO_FILE}, kSourceNone, 0},
      {Fixture("ac3_48k_stereo.ac3"), {IDS_AC3_FILE}, kSourceNone, 0},
      {Fixture("ts_mp2_ac3.ts"), {IDS_TRANSPORT_FILE}, kSourceNone, 0},
      // Low-sampling-rate audio is no stream the library recognises.
      {Fixture("mp2_ffmpeg_22k_stereo.mp2"), {IDS_CANNOT_DECODE}, kSourceNone, 0},
      // A program stream whose first audio stream is not MPEG audio.
      {Fixture("ps2_vob_ac3.vob"), {IDS_MPEG_AUDIO_OPEN}, kSourceNone, 0},
      {Fixture("README.md"), {IDS_CANNOT_DECODE}, kSourceNone, 0},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.path);
    CQuillanDoc* before = ActiveDoc();
    const std::string beforeTitle = before->GetTitle().str();
    CQuillanDoc* doc = Open(c.path, c.messages);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 1u);
    if (c.sourceKind == kSourceNone) {
      EXPECT_EQ(doc, before);
      EXPECT_EQ(doc->GetTitle(), beforeTitle.c_str());
      continue;
    }
    EXPECT_EQ(doc->GetSourceKind(), c.sourceKind);
    EXPECT_EQ(doc->GetOutputKind(), c.outputKind);
    EXPECT_EQ(Encodable(m_frame), c.outputKind != 0);
    EXPECT_EQ(doc->GetTitle(), c.path.substr(c.path.rfind('/') + 1).c_str());
  }
}

// The open file is activated, not opened again; another file takes its
// window's place; closing the last window leaves an empty source, which
// cannot be encoded.
TEST_F(QuillanProgram, OneSourceWindowAtATime) {
  EXPECT_EQ(ActiveDoc()->GetTitle(), "Empty Source");
  EXPECT_FALSE(ActiveDoc()->IsOpen());
  CQuillanDoc* first = Open(AviFixture("rgb24_352x288_s16_44k.avi"));
  EXPECT_EQ(Open(AviFixture("rgb24_352x288_s16_44k.avi")), first);
  EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 1u);
  CQuillanDoc* second = Open(AviFixture("pal8_720x480_60fps.avi"));
  EXPECT_NE(second, first);
  EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 1u);
  UiDriver::SysCommand(second->GetSourceView()->GetParentFrame(), SC_CLOSE);
  ASSERT_EQ(UiDriver::MdiChildren(m_frame).size(), 1u);
  EXPECT_EQ(ActiveDoc()->GetTitle(), "Empty Source");
  EXPECT_FALSE(Encodable(m_frame));
  // The commands are greyed; their handlers refuse an empty source all the same.
  m_host->ExpectMessage(IDS_NO_SOURCE);
  m_frame->OnEncodeAs();
  m_host->ExpectMessage(IDS_NO_SOURCE);
  m_frame->OnEncodingParams();
}

// Names that differ in case are different files; a file that cannot be read
// says so; an empty file opens nothing, silently.
TEST_F(QuillanProgram, PathsAreComparedExactly) {
  const std::string upper = m_dir + "/Clip.avi", lower = m_dir + "/clip.avi";
  for (const std::string& copy : {upper, lower}) {
    std::ifstream in(AviFixture("pal8_720x480_60fps.avi"), std::ios::binary);
    std::ofstream(copy, std::ios::binary) << in.rdbuf();
  }
  CQuillanDoc* a = Open(upper);
  CQuillanDoc* b = Open(lower);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->GetTitle(), "clip.avi");
  std::ofstream(m_dir + "/empty.avi").close();
  EXPECT_EQ(Open(m_dir + "/empty.avi"), b);
  m_host->ExpectMessage(IDS_CANNOT_OPEN_FILE);
  EXPECT_EQ(m_app->OpenDocumentFile((m_dir + "/missing.avi").c_str()), nullptr);
}
