// Quillan's string table, menus, keys, dialog templates and pictures.
#include "apps/encoder/quillan_resources.h"

#include <array>

#include "apps/encoder/quillan_pictures.h"

namespace {

// Many of these texts are formats, so the arguments are part of the contract: %d needs an int and
// %2.2f a double, and IDS_RESOLUTION_CHANGED takes four ints, source width and height first, then
// the encoded pair. A length of 1, 5, 9 in IDS_STREAM_LENGTH prints " 1 h 05 m 09 s".
// IDS_FREE_SPACE instead has the numbered inserts %1 (file) and %2 (kbytes), which printf-style
// formatting does not fill. File filters are label and pattern pairs split by bars and must end in
// two bars. IDR_QUILLANTYPE holds seven fields split by newlines, the first one empty; their order
// is fixed by the framework.
const StringRes kStrings[] = {
    {IDS_APP_TITLE, "Quillan"},
    {IDR_MAINFRAME, "Quillan"},
    {IDR_QUILLANTYPE, "\nSource\nSource\nAVI Files (*.avi)\n.avi\nQuillan.Source\nSource"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {IDS_RUNNING, "Running"},
    {IDS_EMPTY_SOURCE, "Empty Source"},
    {IDS_NO_SOURCE, "Warning ! Unable to compress an empty source."},
    {IDS_OPEN_TITLE, "Open a source"},
    {IDS_OPEN_FILTER,
     "AVI Files (*.avi)|*.avi|MPEG-1Files (*.mpg,*.m1*)|*.mpg;*.m1*|MPEG-2 "
     "Files(*.mpg,*.m2*)|*.mpg;*.m2*|All Files (*.*)|*.*||"},
    {IDS_ENCODE_MPEG2_VIDEO, "Encode As a MPEG-2 Video file"},
    {IDS_ENCODE_AUDIO, "Encode As a MPEG-2 Audio file"},
    {IDS_FILTER_MPEG2_VIDEO, "MPEG-2 Video (*.mpg,*.m2v)|*.mpg;*.m2v|MPEG-2 Video (*.*)|*.*||"},
    {IDS_ENCODE_PROGRAM, "Encode As a MPEG-2 Program file"},
    {IDS_FILTER_AUDIO, "MPEG-1 Audio(*.mpg,*.mpa)|*.mpg;*.mpa|MPEG-1 Audio (*.*)|*.*||"},
    {IDS_FILTER_PROGRAM, "MPEG-2 Program (*.mpg, *.m2p)|*.mpg;*.m2p|MPEG-2 Program (*.*)|*.*||"},
    {IDS_VIDEO_HEADING, " Video stream "},
    {IDS_AUDIO_HEADING, " Audio stream "},
    {IDS_ENCODE_MPEG1_VIDEO, "Encode As a MPEG-1 Video file"},
    {IDS_FILTER_MPEG1_VIDEO, "MPEG-1 Video (*.mpg,*.m1v)|*.mpg;*.m1v|MPEG-1 Video (*.*)|*.*||"},
    {IDS_ENCODE_SYSTEM, "Encode As a MPEG-1 System file"},
    {IDS_FILTER_SYSTEM, "MPEG-1 System (*.mpg, *.m1p)|*.mpg;*.m1p|MPEG-1 System (*.*)|*.*||"},
    {IDS_PARAMETERS_TITLE, "Encoding parameters"},
    {IDS_RESOLUTION, "Resolution (in pixels) : %d x %d"},
    {IDS_VIDEO_BITRATE_BOX, "Video bitrate"},
    {IDS_FRAME_FREQUENCY, "Frame frequency : %2.2f frames/s"},
    {IDS_NO_VIDEO_HEADING, " No Video stream "},
    {IDS_STREAM_LENGTH, "Stream length (in H:M:S) : %2d h %2.2d m %2.2d s"},
    {IDS_PICTURE_COUNT, "Number of pictures : %d"},
    {IDS_BITS_PER_PIXEL, "Bits per pixel : %d bits"},
    {IDS_NO_AUDIO_HEADING, " No Audio stream "},
    {IDS_SAMPLING_FREQUENCY, "Sampling frequency : %2.2f KHz"},
    {IDS_BITS_PER_SAMPLE, "Bits per sample: %d bits"},
    {IDS_QUANTSCALE_BOX, "Quantscale"},
    {IDS_AUDIO_BITRATE, "Audio bitrate : %d kbits/s"},
    {IDS_VIDEO_BITRATE, "Video bitrate : %d kbits/s"},
    {IDS_AUDIO_SIZE, "Stream size : %d kbytes (Estimation)"},
    {IDS_VIDEO_SIZE, "Stream size : %d kbytes (Estimation)"},
    {IDS_STAGE_AUDIO, "Audio encoding"},
    {IDS_STAGE_VIDEO, "Video encoding"},
    {IDS_STAGE_MULTIPLEX, "Multiplexing"},
    {IDS_MODE_MONO, "Mode : Mono"},
    {IDS_MODE_DUAL, "Mode : Mono (dual channel)"},
    {IDS_MODE_MONO1, "Mode : Mono1"},
    {IDS_MODE_JOINT, "Mode : Stereo combined"},
    {IDS_MODE_STEREO, "Mode : Stereo"},
    {IDS_MODE_MONO_AVI, "Mode : Mono"},
    {IDS_KIND_MPEG1_VIDEO, "MPEG-1 Video"},
    {IDS_KIND_MPEG2_VIDEO, "MPEG-2 Video"},
    {IDS_KIND_MPEG1_SYSTEM, "MPEG-1 System"},
    {IDS_KIND_VIDEO_CD, "MPEG-1 Video CD"},
    {IDS_KIND_MPEG2_PROGRAM, "MPEG-2 Program"},
    {IDS_SCREEN_FONTS,
     "This program works only with Small and Large Fonts.\nThe use of other fonts will cause "
     "this program to appear incorrectly."},
    {IDS_PICTURE_NOT_DECODED, "Warning ! The picture %d can not be decoded."},
    {IDS_VIDEO_FAILED_KEEP_AUDIO,
     "An error has occured during the creation of the elementary video stream.\nWould you like "
     "to keep the compressed MPEG elementary audio stream?"},
    {IDS_AUDIO_FAILED_VIDEO_ONLY,
     "An error has occured during the creation of the elementary audio stream.\nWould you like "
     "to compress the video stream?"},
    {IDS_NOT_ENOUGH_MEMORY, "Error ! Not enough memory."},
    {IDS_FRAME_NOT_FOUND, "Warning ! The frame can not be found."},
    {IDS_MUX_FAILED_KEEP,
     "An error has occured during the multiplexing of the elementary audio and video "
     "streams.\nWould you like to keep the compressed audio and video streams?"},
    {IDS_VIDEO_FAILED, "An error has occured during the creation of the MPEG Video stream. "},
    {IDS_AUDIO_FAILED, "An error has occured during the creation of the MPEG Audio stream. "},
    {IDS_VCD_FAILED, "An error has occured during the creation of the Video CD stream. "},
    {IDS_SYSTEM_FAILED, "An error has occured during the creation of the MPEG-1 System stream."},
    {IDS_PROGRAM_FAILED, "An error has occured during the creation of the MPEG-2 Program stream."},
    {IDS_CANNOT_DECODE, "This file can not be decoded."},
    {IDS_RESOLUTION_CHANGED,
     "Warning ! The picture resolution of this video file (%d x %d) is not supported by our "
     "encoder.\nSo it will be encoded with a picture resolution of %d x %d.\n\nIt is not "
     "recommended to proceed with encoding if your source sequence is interlaced since the "
     "quality of the resulting MPEG stream will be affected."},
    {IDS_INVALID_FILE_FORMAT, "Warning ! Invalid file format."},
    {IDS_INVALID_AUDIO, "Warning ! Invalid audio format.\nUnable to encode the audio datas."},
    {IDS_CANNOT_OPEN_FILE, "Impossible to open this file."},
    {IDS_CANNOT_DECODE_AVI,
     "Warning ! Impossible to decode the AVI file.\nPlease verify you have the AVI Codec."},
    {IDS_NO_STREAMS, "Warning ! The AVI file is invalid: no Video and Audio streams were found. "},
    {IDS_NO_VIDEO_STREAM, "Warning ! No video stream."},
    {IDS_MPEG_OPEN_FAILED, "Warning ! Impossible to open the file in MPEG format."},
    {IDS_MPEG_AUDIO_FORMAT, "Warning ! The format of the MPEG-1 Audio stream is invalid."},
    {IDS_MPEG_VIDEO_OPEN, "Warning ! Impossible to open the Video stream in MPEG format."},
    {IDS_MPEG_VIDEO_FORMAT, "Warning ! The MPEG format of the video stream is invalid."},
    {IDS_MPEG_AUDIO_OPEN, "Warning ! Impossible to open the MPEG-1 Audio stream."},
    {IDS_TRANSPORT_FILE, "MPEG-2 Transport file.\nThis software does not support this format."},
    {IDS_MPEG1_AUDIO_FILE, "MPEG-1 Audio file.\nThis software does not support this format."},
    {IDS_MPEG2_AUDIO_FILE, "MPEG-2 Audio file\nThis software does not support this format."},
    {IDS_AC3_FILE, "AC-3 Audio file.\nThis software does not support this format."},
    {IDS_SOURCE_NOT_FOUND, "The source file can not be located."},
    {IDS_INVALID_BITRATE, "Warning ! Invalid bitrate."},
    {IDS_INVALID_QUANTSCALE, "Warning ! Invalid quantscale."},
    {IDS_LENGTHS_DIFFER,
     "Warning ! The elementary audio and video streams have not the same lenght.\nWould you "
     "like to encode the video steam only ?"},
    {IDS_INVALID_PATH, "The path is invalid."},
    {IDS_FREE_SPACE,
     "Warning ! The disk free space may be not sufficient for creating the file %1.\nYou must "
     "have at least %2 kbytes free space.\n Do you want to continue ?"},
    {IDS_NOT_SYNCHRONISED,
     "Warning ! The elementary audio and video streams will not be synchronized.\nWould you "
     "like to encode the video steam only ?"},
    {IDS_DONE_SYSTEM, "Your MPEG-1 System file has been successfully generated."},
    {IDS_DONE_MPEG1_VIDEO, "Your MPEG-1 Video file has been successfully generated."},
    {IDS_DONE_PROGRAM, "Your MPEG-2 Program file has been successfully generated."},
    {IDS_DONE_MPEG2_VIDEO, "Your MPEG-2 Video file has been successfully generated."},
    {IDS_DONE_VIDEO_CD, "Your MPEG-1 Video CD file has been successfully generated."},
    {IDS_DONE_AUDIO, "Your MPEG-1 Audio file has been successfully generated."},
    {IDS_CANCELLED, "Encoding process canceled by the user."},
    {IDS_KEEP_PROGRAM_STREAMS,
     "Would you like to keep the elementary audio and video streams used by your MPEG-2 Program "
     "file generation ?"},
    {IDS_KEEP_SYSTEM_STREAMS,
     "Would you like to keep the elementary audio and video streams used by your MPEG-1 System "
     "file generation ?"},
    {IDS_TIP_OPEN, "Open a source"},
    {IDS_TIP_INFO, "Get informations on the source"},
    {IDS_TIP_MPEG, "Encoding Parameters"},
    {IDS_TIP_MARK_IN, "Selection start"},
    {IDS_TIP_MARK_OUT, "Selection end"},
    {IDS_TIP_SELECTION_START, "Selection start clock"},
    {IDS_TIP_SELECTION_END, "Selection end clock"},
    {IDS_TIP_CURRENT_TIME, "Current position clock"},
    {IDS_TIP_PLAY, "Play"},
    {IDS_TIP_TO_START, "To start"},
    {IDS_TIP_TO_END, "To end"},
    {IDS_TIP_STEP, "Next frame"},
    {IDS_TIP_REV_STEP, "Previous frame"},
    {IDS_TIP_PAUSE, "Pause"},
    {IDS_TIP_CLOSE, "Close the window"},
    {IDS_TIP_RATE, "Quantscale or video bitrate"},
    {IDS_TIP_SAVE, "Encode as..."},
    {IDS_TIP_AUDIO_RATE, "Audio bitrate"},
    {IDS_TIP_FRAME_RATE, "Picture rate"},
    {IDS_TIP_JUMP_BACKWARD, "Backward jump"},
    {IDS_TIP_JUMP_FORWARD, "Forward jump"},
};

// ---- menus and keys ----------------------------------------------------------------

const MenuItemRes kNoSourceMenu[] = {
    {0, "&File", 0, 0},       {1, "&Open...\tCtrl+O", ID_FILE_OPEN, 0},
    {1, "", 0, MF_SEPARATOR}, {1, "Recent File", ID_FILE_MRU_FILE1, MF_GRAYED},
    {1, "", 0, MF_SEPARATOR}, {1, "E&xit", ID_APP_EXIT, 0},
    {0, "&?", 0, 0},          {1, "&Help Topics", ID_HELP_FINDER, 0},
    {1, "", 0, MF_SEPARATOR}, {1, "&About Quillan...", ID_APP_ABOUT, 0},
};

// The first number of a row is its depth, and a row belongs to the nearest row above it with a
// smaller depth, so moving a row can move it to another menu. "Time Unit" carries MF_POPUP and no
// command, and the three depth 2 rows after it form its submenu. The greyed "Recent File" row
// holds the place where the framework puts the recent files, so its id has to stay
// ID_FILE_MRU_FILE1. Compared with the menu used without a source, this one adds Encode As,
// Parameters and Window.
const MenuItemRes kSourceMenu[] = {
    {0, "&File", 0, 0},
    {1, "&Open...\tCtrl+O", ID_FILE_OPEN, 0},
    {1, "&Encode As...", ID_FILE_ENCODE_AS, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "Recent File", ID_FILE_MRU_FILE1, MF_GRAYED},
    {1, "", 0, MF_SEPARATOR},
    {1, "E&xit", ID_APP_EXIT, 0},
    {0, "&Parameters", 0, 0},
    {1, "&Encoding...\tCtrl+E", ID_ENCODING_PARAMS, 0},
    {1, "&Time Unit", 0, MF_POPUP},
    {2, "In &Frames", ID_TIME_FRAMES, 0},
    {2, "In &H:M:S:Frames", ID_TIME_HMSF, 0},
    {2, "In H:M:S:&Milliseconds", ID_TIME_HMSMS, 0},
    {0, "&Window", 0, 0},
    {1, "&Cascade", ID_WINDOW_CASCADE, 0},
    {0, "&?", 0, 0},
    {1, "&Help Topics", ID_HELP_FINDER, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "&About Quillan...", ID_APP_ABOUT, 0},
};

// The framework finds a menu, a string and a key table by one shared id. IDR_MAINFRAME serves the
// frame while no source window is open and IDR_QUILLANTYPE serves an open source, so both ids must
// stay the same here, in kStrings and in kAccelerators.
const MenuRes kMenus[] = {{IDR_MAINFRAME, kNoSourceMenu, AfxCount(kNoSourceMenu)},
                          {IDR_QUILLANTYPE, kSourceMenu, AfxCount(kSourceMenu)}};

// The "\tCtrl+O" and "\tCtrl+E" in the menu texts are only labels; the keys work through these
// rows, so a shortcut has to be changed in both places. FVIRTKEY makes 'O' and 'E' virtual key
// codes, which must be written as capitals and match whatever the Caps Lock state. The modifiers
// must match exactly, which keeps F1 apart from Shift+F1 and F6 apart from Shift+F6.
const AccelRes kKeys[] = {
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'E', ID_ENCODING_PARAMS},
    {FVIRTKEY, VK_F1, ID_HELP},
    {FVIRTKEY | FSHIFT, VK_F1, ID_CONTEXT_HELP},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
};
// Both ids point at the same rows, so a key added to kKeys works with and without an open source.
// A key meant for one state alone would need its own array.
const AccelTableRes kAccelerators[] = {{IDR_MAINFRAME, kKeys, AfxCount(kKeys)},
                                       {IDR_QUILLANTYPE, kKeys, AfxCount(kKeys)}};

// ---- dialogs ---------------------------------------------------------------------

// The source window at 96 dots per inch; the 120 dots-per-inch layout is the
// same in pixels, four fifths of it in dialog units.
constexpr std::array<DlgControl, 18> kSourceSmall = {{
    {IDC_PICTURE, CtlKind::Frame, nullptr, 4, 4, 230, 204},
    {IDC_JUMP_BACKWARD, CtlKind::OwnerDrawButton, "", 4, 213, 10, 10, kCtlHidden},
    {IDC_POSITION, CtlKind::TrackBar, nullptr, 16, 211, 206, 16, kCtlAutoTicks},
    {IDC_JUMP_FORWARD, CtlKind::OwnerDrawButton, "", 224, 213, 10, 10, kCtlHidden},
    {IDC_SELECTION_START, CtlKind::Edit, "", 4, 230, 60, 12, kCtlReadOnly | kCtlHidden},
    {IDC_CURRENT_TIME, CtlKind::Edit, "", 89, 230, 60, 12, kCtlReadOnly},
    {IDC_SELECTION_END, CtlKind::Edit, "", 174, 230, 60, 12, kCtlReadOnly | kCtlHidden},
    {IDC_TO_START, CtlKind::OwnerDrawButton, "TOSTART", 4, 247, 14, 12},
    {IDC_REV_STEP, CtlKind::OwnerDrawButton, "REVSTEP", 20, 247, 14, 12},
    {IDC_PLAY, CtlKind::OwnerDrawButton, "PLAY", 36, 247, 14, 12},
    {IDC_PAUSE, CtlKind::OwnerDrawButton, "PAUSE", 52, 247, 14, 12},
    {IDC_STEP, CtlKind::OwnerDrawButton, "STEP", 68, 247, 14, 12},
    {IDC_TO_END, CtlKind::OwnerDrawButton, "TOEND", 84, 247, 14, 12},
    {IDC_MARK_IN, CtlKind::OwnerDrawButton, "MARKIN", 108, 247, 14, 12, kCtlHidden},
    {IDC_MARK_OUT, CtlKind::OwnerDrawButton, "MARKOUT", 124, 247, 14, 12, kCtlHidden},
    {IDC_INFO, CtlKind::OwnerDrawButton, "INFO", 156, 247, 14, 12},
    {IDC_MPEG, CtlKind::OwnerDrawButton, "MPEG", 172, 247, 14, 12, kCtlHidden},
    {IDC_OPEN, CtlKind::OwnerDrawButton, "OPEN", 220, 247, 14, 12},
}};

// Adding 2 before dividing by 5 rounds to the nearest unit instead of cutting off: 12 gives 50 / 5
// = 10 where 9.6 is exact, and 14 gives 58 / 5 = 11 where 11.2 is exact. The product is computed
// as int, so it cannot overflow a short. The rounding is right for zero and positive values, which
// is all that kSourceSmall holds; a negative value would be pulled towards zero.
constexpr short FourFifths(short v) { return (short)((v * 4 + 2) / 5); }

// Builds the 120 dots-per-inch layout from the 96 one. Dialog units grow with the font, and 96 /
// 120 is 4 / 5, so scaling the units by that ratio keeps the pixel size. N is deduced from the
// argument, so the result has as many controls as the input, in the same order. Changing elements
// of a std::array in a constant expression needs C++17 or later.
template <size_t N>
constexpr std::array<DlgControl, N> ScaledFourFifths(const std::array<DlgControl, N>& controls) {
  // Starting from a full copy keeps the id, kind, caption, style flags and list items of each
  // control; only the rectangle is changed below.
  std::array<DlgControl, N> out = controls;
  for (DlgControl& c : out) {
    // Position and size are rounded separately, so a right edge can land one unit off its own
    // scaled value. The Step button at x 68, width 14 becomes x 54, width 11 and ends at 65, while
    // its old edge 82 would scale to 66. The 2-unit gaps in the button row therefore become 1 or 2
    // units, but no button overlaps the next.
    c.x = FourFifths(c.x), c.y = FourFifths(c.y);
    c.cx = FourFifths(c.cx), c.cy = FourFifths(c.cy);
  }
  return out;
}
// Computed at compile time, so a control moved or added in kSourceSmall changes here too and the
// two layouts cannot drift apart. The picture frame 4, 4, 230, 204 becomes 3, 3, 184, 163. The
// array size of kSourceSmall is written out as 18: with more rows it does not compile, but with
// fewer the rest are zero-filled controls that are still counted, so the number must follow the
// rows.
constexpr auto kSourceLarge = ScaledFourFifths(kSourceSmall);

// A list for a drop-down has no count beside it in the control row, so the closing nullptr marks
// its end and must stay last. The entries are the Layer 2 bit rates in rising order, in kbits/s. A
// selection is known by its position, for example 160 at index 8, so inserting or reordering
// entries changes what an index means.
const char* const kAudioRateItems[] = {"32",  "48",  "56",  "64",  "80",  "96",  "112",  "128",
                                       "160", "192", "224", "256", "320", "384", nullptr};
// Ended by nullptr like the audio rates. The entries follow the order of MPEG's frame rate codes,
// which count from 1, so "25 PAL" at index 2 has code 3. Some captions carry a name after the
// number, so the whole text is not a plain number. 23.976, 29.97 and 59.94 are the rounded forms
// of 24000/1001, 30000/1001 and 60000/1001.
const char* const kFrameRateItems[] = {"23.976",  "24 FILM", "25 PAL", "29.97 NTSC",
                                       "30 NTSC", "50",      "59.94",  nullptr};

// The order of the rows matters: a radio group runs from a row with kCtlGroup up to the next such
// row. That gives three independent choices: variable or constant bitrate, the compression model,
// and keeping duration or frame count. A radio button inserted without the flag joins the group
// above it. The audio controls, "Video only" and "Video CD" start hidden and "Reverse field"
// starts disabled, so each needs code to bring it into use. The height of 80 on a drop-down list
// includes its opened part; the closed box is much lower.
const DlgControl kParameters[] = {
    {IDC_RATE_BOX, CtlKind::GroupBox, "Quantscale", 7, 4, 172, 72},
    {IDC_VARIABLE_RATE, CtlKind::RadioButton, "&Variable bitrate", 14, 16, 76, 10, kCtlGroup},
    {IDC_CONSTANT_RATE, CtlKind::RadioButton, "&Constant bitrate", 96, 16, 76, 10},
    {IDC_RATE_EDIT, CtlKind::Edit, "", 14, 30, 40, 12, kCtlNumber},
    {IDC_RATE_UNIT, CtlKind::LText, "kbits/s", 58, 31, 30, 10},
    {IDC_RATE_SLIDER, CtlKind::TrackBar, nullptr, 12, 46, 162, 26, kCtlAutoTicks},
    {IDC_MODEL_BOX, CtlKind::GroupBox, "Compression model", 7, 80, 84, 50},
    {IDC_MODEL_FAST, CtlKind::RadioButton, "&Fast   (I..)", 14, 92, 74, 10, kCtlGroup},
    {IDC_MODEL_MIDDLE, CtlKind::RadioButton, "&Middle   (I,P..)", 14, 104, 74, 10},
    {IDC_MODEL_FULL, CtlKind::RadioButton, "&Full   (I,P,B..)", 14, 116, 74, 10},
    {IDC_VIDEO_ONLY, CtlKind::CheckBox, "Video only", 130, 192, 50, 10, kCtlHidden},
    {IDC_MPEG1, CtlKind::CheckBox, "MPEG-1", 102, 92, 74, 10},
    {IDC_VIDEO_CD, CtlKind::CheckBox, "Video CD", 130, 204, 50, 10, kCtlHidden},
    {IDC_AUDIO_BOX, CtlKind::GroupBox, "Audio bitrate", 7, 188, 118, 42, kCtlHidden},
    {IDC_AUDIO_RATE, CtlKind::DropDownList, nullptr, 14, 200, 40, 80, kCtlHidden, kAudioRateItems},
    {IDC_AUDIO_UNIT, CtlKind::LText, "kbits/s", 58, 201, 28, 10, kCtlHidden},
    {IDC_AUDIO_LAYER, CtlKind::LText, "Layer 2", 90, 201, 30, 10, kCtlHidden},
    {IDC_AUDIO_MODE, CtlKind::LText, "Stereo mode", 14, 215, 100, 10, kCtlHidden},
    {IDC_FRAME_RATE_BOX, CtlKind::GroupBox, "Frame Rate", 7, 134, 172, 52},
    {IDC_FRAME_RATE, CtlKind::DropDownList, nullptr, 14, 146, 70, 80, 0, kFrameRateItems},
    {IDC_FRAME_RATE_UNIT, CtlKind::LText, "Frames/sec", 88, 147, 50, 10},
    {IDC_KEEP_DURATION, CtlKind::RadioButton, "Keep original play back duration", 14, 161, 160, 10,
     kCtlGroup},
    {IDC_KEEP_FRAMES, CtlKind::RadioButton, "Keep original number of frames", 14, 172, 160, 10},
    {IDC_CLOSE_BUTTON, CtlKind::OwnerDrawButton, "Cancel", 130, 218, 24, 12},
    {IDC_SAVE_BUTTON, CtlKind::OwnerDrawButton, "Save", 156, 218, 24, 12},
    {IDC_OPTION_BOX, CtlKind::GroupBox, "Compression option", 95, 80, 84, 50},
    {IDC_INTERLACED, CtlKind::CheckBox, "Interlaced sequence", 102, 104, 76, 10},
    {IDC_REVERSE_FIELD, CtlKind::CheckBox, "Reverse field", 102, 116, 76, 10, kCtlDisabled},
};

// The stage text ends at x 113 and the percentage starts at 117 on the same line, so a longer
// stage name is cut or wrapped rather than drawn over the number. The percentage is right-aligned,
// which keeps its "%" in place as digits are added, and " 0 %" is what shows before the first
// update. The button uses IDCANCEL, so the Escape key sends the same command as a click. It is
// centred: (164 - 50) / 2 = 57.
const DlgControl kProgress[] = {
    {IDC_PROGRESS_BAR, CtlKind::Progress, nullptr, 7, 7, 150, 10},
    {IDC_PROGRESS_STAGE, CtlKind::LText, "", 7, 22, 106, 10},
    {IDC_PROGRESS_PERCENT, CtlKind::RText, " 0 %", 117, 22, 40, 10},
    {IDCANCEL, CtlKind::OwnerDrawButton, "Cancel", 57, 42, 50, 14},
};

// The three time-code templates hold the same six edits; those a template
// does not show are hidden and disabled.
constexpr uint32_t kUnused = kCtlHidden | kCtlDisabled;

// Since the three templates have the same edit ids, one dialog class can reach all six fields
// whichever template is loaded, without testing for a missing control. Hours, minutes, seconds and
// frames are shown 17 units apart, at x 8, 25, 42 and 59. The two unused edits lie exactly under
// the hours and frames fields, so showing one without hiding its neighbour would cover it.
const DlgControl kTimeCodeHmsf[] = {
    {IDC_STATIC, CtlKind::GroupBox, "H:M:S:Frame", 4, 2, 71, 26},
    {IDC_TC_PICTURE, CtlKind::Edit, "", 8, 12, 14, 12, kUnused | kCtlNumber},
    {IDC_TC_HOURS, CtlKind::Edit, "", 8, 12, 14, 12, kCtlNumber},
    {IDC_TC_MINUTES, CtlKind::Edit, "", 25, 12, 14, 12, kCtlNumber},
    {IDC_TC_SECONDS, CtlKind::Edit, "", 42, 12, 14, 12, kCtlNumber},
    {IDC_TC_FRAMES, CtlKind::Edit, "", 59, 12, 14, 12, kCtlNumber},
    {IDC_TC_MILLISECONDS, CtlKind::Edit, "", 59, 12, 14, 12, kUnused | kCtlNumber},
    {IDOK, CtlKind::DefPushButton, "OK", 4, 31, 34, 13},
    {IDCANCEL, CtlKind::PushButton, "Cancel", 41, 31, 34, 13},
};

// Only the picture number is shown, in one edit 35 units wide because it can have many more digits
// than a clock field. The other five are stacked at its position and stay hidden and disabled.
// When adding a field to one time-code template, add it to the other two as well.
const DlgControl kTimeCodeFrames[] = {
    {IDC_STATIC, CtlKind::LText, "Frame", 4, 5, 24, 10},
    {IDC_TC_PICTURE, CtlKind::Edit, "", 30, 4, 35, 12, kCtlNumber},
    {IDC_TC_HOURS, CtlKind::Edit, "", 30, 4, 10, 12, kUnused | kCtlNumber},
    {IDC_TC_MINUTES, CtlKind::Edit, "", 30, 4, 10, 12, kUnused | kCtlNumber},
    {IDC_TC_SECONDS, CtlKind::Edit, "", 30, 4, 10, 12, kUnused | kCtlNumber},
    {IDC_TC_FRAMES, CtlKind::Edit, "", 30, 4, 10, 12, kUnused | kCtlNumber},
    {IDC_TC_MILLISECONDS, CtlKind::Edit, "", 30, 4, 10, 12, kUnused | kCtlNumber},
    {IDOK, CtlKind::DefPushButton, "OK", 4, 21, 30, 13},
    {IDCANCEL, CtlKind::PushButton, "Cancel", 35, 21, 30, 13},
};

// The milliseconds take three digits, so their edit is 20 units wide against 13 for the others.
// The fields are set 15 units apart instead of 17 to make room: the last one runs from 52 to 72,
// inside the group box that ends at 76. Here the frames edit is the unused one at the last
// position.
const DlgControl kTimeCodeHmsMs[] = {
    {IDC_STATIC, CtlKind::GroupBox, "H:M:S:Millisecond", 4, 2, 72, 28},
    {IDC_TC_PICTURE, CtlKind::Edit, "", 7, 12, 13, 12, kUnused | kCtlNumber},
    {IDC_TC_HOURS, CtlKind::Edit, "", 7, 12, 13, 12, kCtlNumber},
    {IDC_TC_MINUTES, CtlKind::Edit, "", 22, 12, 13, 12, kCtlNumber},
    {IDC_TC_SECONDS, CtlKind::Edit, "", 37, 12, 13, 12, kCtlNumber},
    {IDC_TC_FRAMES, CtlKind::Edit, "", 52, 12, 13, 12, kUnused | kCtlNumber},
    {IDC_TC_MILLISECONDS, CtlKind::Edit, "", 52, 12, 20, 12, kCtlNumber},
    {IDOK, CtlKind::DefPushButton, "OK", 4, 34, 35, 13},
    {IDCANCEL, CtlKind::PushButton, "Cancel", 41, 34, 35, 13},
};

// The four logo frames are hidden and serve as rectangles for placing the logos. They come in two
// sizes, one for each screen font size: 80 x 48 is four fifths of 100 x 60, and 80 x 20 is four
// fifths of 100 x 25, so each logo keeps its size in pixels. The ids do not tell the pairs apart
// well; the sizes do. The text lines share IDC_STATIC and so cannot be looked up one by one.
const DlgControl kAbout[] = {
    {IDC_LOGO_FRAME, CtlKind::Frame, nullptr, 8, 8, 80, 48, kCtlHidden},
    {IDC_LOGO_FRAME_SMALL, CtlKind::Frame, nullptr, 8, 8, 100, 60, kCtlHidden},
    {IDC_LOGO_FRAME_LARGE, CtlKind::Frame, nullptr, 8, 66, 80, 20, kCtlHidden},
    {IDC_LOGO_FRAME_SMALL_2, CtlKind::Frame, nullptr, 8, 76, 100, 25, kCtlHidden},
    {IDC_STATIC, CtlKind::LText, "Quillan v1.0", 116, 10, 160, 10},
    {IDC_STATIC, CtlKind::LText, "Copyright (C) TESBA VIROZIDUDE. All rights reserved.", 116, 24,
     160, 18},
    {IDC_STATIC, CtlKind::LText, "Encodes AVI files into MPEG-1 and MPEG-2 streams.", 116, 46, 160,
     18},
    {IDC_STATIC, CtlKind::LText, "Contact: your TESBA VIROZIDUDE dealer.", 116, 68, 160, 10},
    {IDOK, CtlKind::DefPushButton, "OK", 226, 112, 50, 14},
};

const DlgControl kSplash[] = {
    {IDC_LOGO_FRAME, CtlKind::Frame, nullptr, 8, 8, 64, 38, kCtlHidden},
    {IDC_LOGO_FRAME_SMALL, CtlKind::Frame, nullptr, 8, 8, 80, 48, kCtlHidden},
    {IDC_STATIC, CtlKind::LText, "Quillan v1.0", 96, 8, 156, 10},
    {IDC_STATIC, CtlKind::LText, "Copyright (C) TESBA VIROZIDUDE.", 96, 20, 156, 10},
    {IDC_STATIC, CtlKind::LText, "Encode AVI files in MPEG files", 96, 32, 156, 10},
    {IDC_STATIC, CtlKind::LText,
     "This program is protected by copyright law. Copying or distributing it, in whole or in "
     "part, without the written permission of its owner is forbidden and may be prosecuted to "
     "the full extent of the law.",
     8, 50, 244, 32},
    {IDOK, CtlKind::DefPushButton, "OK", 202, 80, 50, 14},
};

// Each row gives id, title, width and height in dialog units, then the controls and their count.
// The counts follow the arrays, but the window sizes do not: the large source window's 190 x 211
// is FourFifths of 238 and 264 written out, so a change to the small size must be repeated there
// by hand. Controls are placed relative to the dialog, and one that moves past these sizes is cut
// off. The two source windows have no title here.
const DlgTemplate kDialogs[] = {
    {IDD_PROGRESS, "Running", 164, 63, kProgress, AfxCount(kProgress)},
    {IDD_SOURCE_SMALL, "", 238, 264, kSourceSmall.data(), (int)kSourceSmall.size()},
    {IDD_SOURCE_LARGE, "", 190, 211, kSourceLarge.data(), (int)kSourceLarge.size()},
    {IDD_TIME_CODE_HMSF, "Time Code", 79, 47, kTimeCodeHmsf, AfxCount(kTimeCodeHmsf)},
    {IDD_TIME_CODE_FRAMES, "Time Code", 69, 38, kTimeCodeFrames, AfxCount(kTimeCodeFrames)},
    {IDD_TIME_CODE_HMSMS, "Time Code", 80, 50, kTimeCodeHmsMs, AfxCount(kTimeCodeHmsMs)},
    {IDD_ABOUT, "About Quillan", 282, 133, kAbout, AfxCount(kAbout)},
    {IDD_SPLASH, "Quillan", 260, 98, kSplash, AfxCount(kSplash)},
    {IDD_PARAMETERS, "Encoding parameters", 186, 235, kParameters, AfxCount(kParameters)},
};

// Button faces are found by name (caption + U, D or X); their ids are ours.
const PictureRes kBitmaps[] = {
    {400, kOpenU, "OPENU"},
    {401, kOpenD, "OPEND"},
    {402, kOpenX, "OPENX"},
    {403, kInfoU, "INFOU"},
    {404, kInfoD, "INFOD"},
    {405, kInfoX, "INFOX"},
    {406, kMpegU, "MPEGU"},
    {407, kMpegD, "MPEGD"},
    {408, kMpegX, "MPEGX"},
    {409, kPlayU, "PLAYU"},
    {410, kPlayD, "PLAYD"},
    {411, kPlayX, "PLAYX"},
    {412, kPauseU, "PAUSEU"},
    {413, kPauseD, "PAUSED"},
    {414, kPauseX, "PAUSEX"},
    {415, kTostartU, "TOSTARTU"},
    {416, kTostartD, "TOSTARTD"},
    {417, kTostartX, "TOSTARTX"},
    {418, kToendU, "TOENDU"},
    {419, kToendD, "TOENDD"},
    {420, kToendX, "TOENDX"},
    {421, kRevstepU, "REVSTEPU"},
    {422, kRevstepD, "REVSTEPD"},
    {423, kRevstepX, "REVSTEPX"},
    {424, kStepU, "STEPU"},
    {425, kStepD, "STEPD"},
    {426, kStepX, "STEPX"},
    {427, kMarkoutU, "MARKOUTU"},
    {428, kMarkoutD, "MARKOUTD"},
    {429, kMarkoutX, "MARKOUTX"},
    {430, kMarkinU, "MARKINU"},
    {431, kMarkinD, "MARKIND"},
    {432, kMarkinX, "MARKINX"},
    {433, kSaveU, "SAVEU"},
    {434, kSaveD, "SAVED"},
    {435, kSaveX, "SAVEX"},
    {436, kCancelU, "CANCELU"},
    {437, kCancelD, "CANCELD"},
    {438, kCancelX, "CANCELX"},
    {IDB_SLIDER_THUMB, kSliderThumb},
    {IDB_SLIDER_BACKGROUND, kSliderBackground},
    {IDB_SOURCE_BACKGROUND, kSourceBackground},
    {IDB_NO_SOURCE_BACKGROUND, kNoSourceBackground},
    {IDB_LOGO_IMAGE, kLogoImage},
    {IDB_LOGO_MASK, kLogoMask},
    {IDB_LOGO2_IMAGE, kLogo2Image},
    {IDB_LOGO2_MASK, kLogo2Mask},
    {IDB_JUMP_BACKWARD_UP, kJumpBackwardU},
    {IDB_JUMP_BACKWARD_DOWN, kJumpBackwardD},
    {IDB_JUMP_BACKWARD_OFF, kJumpBackwardX},
    {IDB_JUMP_FORWARD_UP, kJumpForwardU},
    {IDB_JUMP_FORWARD_DOWN, kJumpForwardD},
    {IDB_JUMP_FORWARD_OFF, kJumpForwardX},
};

}  // namespace

// Binds the tables above into the one object that leaves the unnamed namespace. The fields are
// filled by position as pairs of pointer and count, so each count must stay beside its own array;
// a wrong count still compiles and would make a reader stop early or run past the end. The third
// pair is empty, a null pointer with count 0, and has to stay so that the later pairs keep their
// places. Only pointers are stored, which works because the tables live as long as the program.
// Pictures with a name are found by it, the others by id alone.
const ResourceTable kQuillanResources = {kStrings,      AfxCount(kStrings),
                                         kDialogs,      AfxCount(kDialogs),
                                         nullptr,       0,
                                         kBitmaps,      AfxCount(kBitmaps),
                                         kMenus,        AfxCount(kMenus),
                                         kAccelerators, AfxCount(kAccelerators)};
