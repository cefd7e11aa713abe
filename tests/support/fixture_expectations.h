// What opening a fixture must report, built from the values that the fixture
// scripts recorded with independent tools (ffprobe, scan.py). Keys:
//   kind (library numbering) or error (LibraryLastError of a refused open);
//   video.*: width, height, aspect, frame_rate_code, bit_rate_value, vbv_size,
//            constrained, mpeg2, profile_level, progressive, intra_matrix and
//            non_intra_matrix ("loaded" or "default") with their *_raster lists;
//   audio.*: layer, sampling_rate, bit_rate, mode (header bits), mode_extension,
//            protection_bit, private_bit, copyright, original, emphasis,
//            padding, frame_length;
//   ac3.*:   sampling_rate, bit_rate, frame_bytes, bsid, bsmod, acmod, lfeon, dialnorm.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/expected_values.h"

namespace expected {

using Report = std::map<std::string, std::string>;

inline std::string FrameRateCode(const std::string& rate) {
  static const std::map<std::string, std::string> codes = {
      {"24000/1001", "1"}, {"24/1", "2"}, {"25/1", "3"},       {"30000/1001", "4"},
      {"30/1", "5"},       {"50/1", "6"}, {"60000/1001", "7"}, {"60/1", "8"}};
  auto it = codes.find(rate);
  return it == codes.end() ? "?" : it->second;
}

// profile_and_level_indication from ffprobe's profile name and level code.
inline std::string ProfileLevel(const std::string& profile, const std::string& level) {
  static const std::map<std::string, int> ids = {
      {"High", 1}, {"Spatially Scalable", 2}, {"SNR Scalable", 3}, {"Main", 4}, {"Simple", 5}};
  auto it = ids.find(profile);
  if (it == ids.end()) return "?";
  return std::to_string(it->second << 4 | std::stoi(level));
}

// Kinds the values of the independent tools do not tell: Video CD streams are
// kStreamVideoCd only when both system headers come before the first audio or video
// packet (ffmpeg writes its audio system header after the first video packet).
inline const std::map<std::string, std::string>& KindOverrides() {
  static const std::map<std::string, std::string> k = {
      {"vcd_ffmpeg.mpg", "0"},
      {"vcd_mplex.mpg", "3"},
      {"cdxa_avseq01_cdxa2mpeg.mpg", "3"},
      {"cdxa_avseq01.dat", "3"},
  };
  return k;
}

inline std::string Get(const Values& v, const std::string& key) {
  auto it = v.find(key);
  return it == v.end() ? std::string() : it->second;
}

// Sets r[key] from v[from] when the tool reported a value.
inline void Put(Report& r, const std::string& key, const Values& v, const std::string& from) {
  if (Has(v, from)) r[key] = v.at(from);
}

inline void AddVideo(Report& r, const Values& v, int s, bool elementary) {
  const std::string p = "ffprobe.stream." + std::to_string(s) + ".";
  Put(r, "video.width", v, p + "width");
  Put(r, "video.height", v, p + "height");
  if (Has(v, p + "r_frame_rate"))
    r["video.frame_rate_code"] = FrameRateCode(v.at(p + "r_frame_rate"));
  const bool mpeg2 = Get(v, p + "codec_name") == "mpeg2video";
  r["video.mpeg2"] = mpeg2 ? "1" : "0";
  if (mpeg2) {
    if (Has(v, p + "profile") && Has(v, p + "level"))
      r["video.profile_level"] = ProfileLevel(v.at(p + "profile"), v.at(p + "level"));
    const std::string fo = Get(v, p + "field_order");
    if (fo == "progressive") r["video.progressive"] = "1";
    if (fo == "tt" || fo == "bb") r["video.progressive"] = "0";
  }
  if (elementary && Has(v, "scan.video.seq.horizontal_size")) {
    Put(r, "video.aspect", v, "scan.video.seq.aspect_ratio_information");
    Put(r, "video.frame_rate_code", v, "scan.video.seq.frame_rate_code");
    Put(r, "video.bit_rate_value", v, "scan.video.seq.bit_rate_value");
    Put(r, "video.vbv_size", v, "scan.video.seq.vbv_buffer_size_value");
    Put(r, "video.constrained", v, "scan.video.seq.constrained_parameters_flag");
  }
  // 104857200 bit/s is the variable-rate marker 0x3FFFF times 400.
  if (Has(v, p + "bit_rate") && !mpeg2 && v.at(p + "bit_rate") != "104857200") {
    r["video.bit_rate"] = v.at(p + "bit_rate");
  }
}

inline Report ExpectedReport(const std::string& name, const Values& v) {
  Report r;
  const std::string format = Get(v, "ffprobe.format.format_name");
  const int video = StreamOfType(v, "video");
  const int audio = StreamOfType(v, "audio");
  const std::string acodec =
      audio >= 0 ? Get(v, "ffprobe.stream." + std::to_string(audio) + ".codec_name") : "";
  if (format == "mpegvideo") {
    r["kind"] = Get(v, "ffprobe.stream.0.codec_name") == "mpeg2video" ? "6" : "1";
    AddVideo(r, v, 0, true);
  } else if (format == "mp3" || Has(v, "scan.mpa.first.layer")) {
    if (Get(v, "scan.mpa.first.version") != "1") {
      r["error"] = "264";  // low sampling rates are read but never valid
      return r;
    }
    r["kind"] = "2";
    const char* fields[][2] = {{"layer", "layer"},
                               {"sampling_rate", "sample_rate"},
                               {"mode", "mode"},
                               {"mode_extension", "mode_extension"},
                               {"protection_bit", "protection_bit"},
                               {"private_bit", "private_bit"},
                               {"copyright", "copyright"},
                               {"original", "original"},
                               {"emphasis", "emphasis"},
                               {"padding", "padding_bit"}};
    for (auto& f : fields)
      Put(r, std::string("audio.") + f[0], v, std::string("scan.mpa.first.") + f[1]);
    if (Has(v, "scan.mpa.first.bitrate_kbps"))
      r["audio.bit_rate"] = std::to_string(Int(v, "scan.mpa.first.bitrate_kbps") * 1000);
    Put(r, "audio.frame_length", v, "scan.mpa.first.frame_length");
  } else if (format == "ac3" || Has(v, "scan.ac3.first.fscod")) {
    r["kind"] = "8";
    Put(r, "ac3.sampling_rate", v, "scan.ac3.first.sample_rate");
    if (Has(v, "scan.ac3.first.bitrate_kbps"))
      r["ac3.bit_rate"] = std::to_string(Int(v, "scan.ac3.first.bitrate_kbps") * 1000);
    Put(r, "ac3.frame_bytes", v, "scan.ac3.first.frame_bytes");
    for (const char* f : {"bsid", "bsmod", "acmod", "lfeon", "dialnorm"})
      Put(r, std::string("ac3.") + f, v, std::string("scan.ac3.first.") + f);
  } else if (format == "mpegts") {
    r["kind"] = "9";
  } else {
    // Pack streams.
    const bool mpeg2Packs =
        Has(v, "scan.ps.mpeg2_pack_headers") && Int(v, "scan.ps.mpeg2_pack_headers") > 0;
    r["kind"] = mpeg2Packs ? "5" : "0";
    if (video >= 0) AddVideo(r, v, video, false);
    const std::string aid =
        audio >= 0 ? Get(v, "ffprobe.stream." + std::to_string(audio) + ".id") : "";
    if (aid == "0x1c0" && (acodec == "mp2" || acodec == "mp1")) {
      const std::string p = "ffprobe.stream." + std::to_string(audio) + ".";
      r["audio.layer"] = acodec == "mp2" ? "2" : "1";
      Put(r, "audio.sampling_rate", v, p + "sample_rate");
      Put(r, "audio.bit_rate", v, p + "bit_rate");
    }
  }
  auto o = KindOverrides().find(name);
  if (o != KindOverrides().end()) r["kind"] = o->second;
  return r;
}

// The video fixtures with downloaded matrices in formats/: one key group per
// file stem in formats/expected.txt, and the matrices handed to the encoder.
inline std::vector<std::filesystem::path> MatrixFixtures(const std::filesystem::path& dir,
                                                         const Values& v) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file() && Has(v, e.path().stem().string() + ".codec_name"))
      files.push_back(e.path());
  }
  return files;
}

inline Report MatrixFixtureReport(const std::string& name, const Values& v) {
  const std::string stem = name.substr(0, name.rfind('.'));
  Report r;
  const bool mpeg2 = Get(v, stem + ".codec_name") == "mpeg2video";
  r["kind"] = mpeg2 ? "6" : "1";
  r["video.mpeg2"] = mpeg2 ? "1" : "0";
  Put(r, "video.width", v, stem + ".width");
  Put(r, "video.height", v, stem + ".height");
  if (mpeg2) {
    r["video.profile_level"] = ProfileLevel(Get(v, stem + ".profile"), Get(v, stem + ".level"));
    if (Get(v, stem + ".field_order") == "progressive") r["video.progressive"] = "1";
  }
  r["video.intra_matrix"] = r["video.non_intra_matrix"] = "loaded";
  Put(r, "video.intra_matrix_raster", v, "intra_matrix_raster");
  Put(r, "video.non_intra_matrix_raster", v, "non_intra_matrix_raster");
  return r;
}

}  // namespace expected
