// Kavlo's string table, menus, accelerators, dialog templates and pictures.
#include "apps/editor/kavlo_resources.h"

#include <algorithm>
#include <array>

#include "apps/editor/kavlo_pictures.h"
#include "apps/tools/common/tool_logo_pictures.h"

namespace {

// The parts of a table, in order, as one list.
template <typename T, std::size_t... N>
constexpr std::array<T, (N + ...)> Join(const std::array<T, N>&... parts) {
  // The fold over N gives the length: parts of 4, 8, 7 and 4 items make an array of 23. At least
  // one part is needed, since a fold over + has no value for an empty pack. The braces fill the
  // array with default values first, so T must be default constructible; the copies then overwrite
  // them.
  std::array<T, (N + ...)> all{};
  // Index of the next free slot. After the last part it equals the array's length, because the
  // same N values that were summed for the size are added to it.
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
  // The result is a new array, not a view of the parts, so temporaries such as the ones returned
  // by Preferences() can be passed in. Storing the result in a namespace-level constexpr variable
  // gives the items an address that stays good for the whole run.
  return all;
}

// ---- strings ---------------------------------------------------------------------

const StringRes kStrings[] = {
    // Document strings of the templates.
    {IDR_MAINFRAME, "Kavlo"},
    {IDR_AUD1_PROJECT,
     "\nAud1Project\nMPEG-1 Audio Project\nMPEG-1 Audio Project (*.p1a)\n.p1a\nKavlo.Aud1Project\n"
     "MPEG-1 Audio Project"},
    {IDR_VID1_PROJECT,
     "\nVid1Project\nMPEG-1 Video Project\nMPEG-1 Video Project (*.p1v)\n.p1v\nKavlo.Vid1Project\n"
     "MPEG-1 Video Project"},
    {IDR_SYS1_PROJECT,
     "\nSys1Project\nMPEG-1 System Project\nMPEG-1 System Project (*.p1s)\n.p1s\n"
     "Kavlo.Sys1Project\nMPEG-1 System Project"},
    {IDR_VCD1_PROJECT,
     "\nVcd1Project\nMPEG-1 Video CD Project\nMPEG-1 Video CD Project (*.p1c)\n.p1c\n"
     "Kavlo.Vcd1Project\nMPEG-1 Video CD Project"},
    {IDR_VID2_PROJECT,
     "\nVid2Project\nMPEG-2 Video Project\nMPEG-2 Video Project (*.p2v)\n.p2v\nKavlo.Vid2Project\n"
     "MPEG-2 Video Project"},
    {IDR_PRG2_PROJECT,
     "\nPrg2Project\nMPEG-2 Program Project\nMPEG-2 Program Project (*.p2p)\n.p2p\n"
     "Kavlo.Prg2Project\nMPEG-2 Program Project"},
    {IDR_AC3_PROJECT,
     "\nAc3Project\nAC-3 Audio Project\nAC-3 Audio Project (*.p3a)\n.p3a\nKavlo.Ac3Project\n"
     "AC-3 Audio Project"},
    {IDR_AUD1_SOURCE,
     "\nAud1Source\nMPEG-1 Audio Source\nMPEG-1 Audio Source (*.mpa)\n.mpa\nKavlo.Aud1Source\n"
     "MPEG-1 Audio Source"},
    {IDR_VID1_SOURCE,
     "\nVid1Source\nMPEG-1 Video Source\nMPEG-1 Video Source (*.mpv)\n.mpv\nKavlo.Vid1Source\n"
     "MPEG-1 Video Source"},
    {IDR_SYS1_SOURCE,
     "\nSys1Source\nMPEG-1 System Source\nMPEG-1 System Source (*.mpg)\n.mpg\nKavlo.Sys1Source\n"
     "MPEG-1 System Source"},
    {IDR_VCD1_SOURCE,
     "\nVcd1Source\nMPEG-1 Video CD Source\nMPEG-1 Video CD Source (*.m1c)\n.m1c\n"
     "Kavlo.Vcd1Source\nMPEG-1 Video CD Source"},
    {IDR_VID2_SOURCE,
     "\nVid2Source\nMPEG-2 Video Source\nMPEG-2 Video Source (*.m2v)\n.m2v\nKavlo.Vid2Source\n"
     "MPEG-2 Video Source"},
    {IDR_PRG2_SOURCE,
     "\nPrg2Source\nMPEG-2 Program Source\nMPEG-2 Program Source (*.m2p)\n.m2p\n"
     "Kavlo.Prg2Source\nMPEG-2 Program Source"},
    {IDR_AC3_SOURCE,
     "\nAc3Source\nAC-3 Audio Source\nAC-3 Audio Source (*.ac3)\n.ac3\nKavlo.Ac3Source\n"
     "AC-3 Audio Source"},
    // Status bar.
    {ID_INDICATOR_CAPS, "MAJ"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "DEF"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    // The stream properties panel.
    {IDS_PANEL_BINARY_RATE, "Binary rate : %2.3f Mbits/s"},
    {IDS_PANEL_VARIABLE, "Var."},
    {IDS_PANEL_FRAME_RATE, "Frame rate : %2.2f fr/s"},
    {IDS_PANEL_UNKNOWN, "Unknown"},
    {IDS_PANEL_RESERVED_SHORT, "Res."},
    {IDS_PANEL_PIXEL_ASPECT, "Pixel aspect : "},
    {IDS_PANEL_NONE, "None"},
    {IDS_PANEL_VBV_SIZE, "VBV size : %2d kbytes"},
    {IDS_PANEL_CONSTRAINED, "Constrained params : %u"},
    {IDS_PANEL_VIDEO_HMSF, "Stream length (in H:M:S:F) = %u:%u:%u:%u\n"},
    {IDS_PANEL_VIDEO_FRAMES, "Stream length (in Frames) = %ld\n"},
    {IDS_PANEL_VIDEO_SIZE, "Stream size (in kbytes) = "},
    {IDS_PANEL_SAMPLING, "Sampling frequency : %2.1f kHz"},
    {IDS_PANEL_AUDIO_RATE, "Binary rate : %d kbits/s"},
    {IDS_PANEL_LAYER, "Layer : "},
    {IDS_PANEL_RESERVED, "Reserved"},
    {IDS_PANEL_MODE, "Mode : "},
    {IDS_PANEL_MONO_1, "Mono 1"},
    {IDS_PANEL_MONO_2, "Mono 2"},
    {IDS_PANEL_JOINT_STEREO, "Combined Stereo"},
    {IDS_PANEL_STEREO, "Stereo"},
    {IDS_PANEL_ERROR_SHORT, "Err."},
    {IDS_PANEL_AUDIO_FRAME_RATE, "Frame rate : %.3f fr/s"},
    {IDS_PANEL_EXTENSION_MODE, "Extension mode : "},
    {IDS_PANEL_SBL_4, "SBL=4"},
    {IDS_PANEL_ST_I, "ST I"},
    {IDS_PANEL_SBL_8, "SBL=8"},
    {IDS_PANEL_MS_ST, "MS ST"},
    {IDS_PANEL_SBL_12, "SBL=12"},
    {IDS_PANEL_MS_STI, "MS STI"},
    {IDS_PANEL_SBL_16, "SBL=16"},
    {IDS_PANEL_ORIGINAL, "Original : %u"},
    {IDS_PANEL_ERROR_CODE, "Error code : %u"},
    {IDS_PANEL_COPYRIGHT, "Copyright : "},
    {IDS_PANEL_EMPHASIS, "Emphasis : "},
    {IDS_PANEL_EMPHASIS_50_15, "50/15 \u00b5s"},
    {IDS_PANEL_EMPHASIS_J17, "CCITT J.17"},
    {IDS_PANEL_AUDIO_HMSF, "Stream length (in H:M:S:F) = %u:%u:%u:%u\n"},
    {IDS_PANEL_AUDIO_FRAMES, "Stream length (in Frames) = %ld\n"},
    {IDS_PANEL_AUDIO_SIZE, "Stream size (in kbytes) = "},
    {IDS_PANEL_VIDEO_TITLE, " Video stream "},
    {IDS_PANEL_MPEG1_AUDIO, " MPEG-1 Audio stream "},
    {IDS_PANEL_RESOLUTION, "Resolution (in pixels) : %d x %d"},
    {IDS_PANEL_VCD_AUDIO, " MPEG-1 Audio stream (Video CD Compatible) "},
    {IDS_PANEL_VCD_VIDEO, " MPEG-1 Video stream (Video CD compatible) "},
    {IDS_PANEL_AC3_AUDIO, " AC-3 Audio stream "},
    {IDS_PANEL_MPEG1_VIDEO, " MPEG-1 Video stream "},
    {IDS_PANEL_MPEG2_VIDEO, " MPEG-2 video stream "},
    {IDS_PANEL_AC3_MONO, "Mc 1/0 (Mono)"},
    {IDS_PANEL_AC3_3_0, "Mc 3/0"},
    {IDS_PANEL_AC3_2_1, "Mc 2/1"},
    {IDS_PANEL_AC3_3_1, "Mc 3/1"},
    {IDS_PANEL_AC3_2_2, "Mc 2/2"},
    {IDS_PANEL_AC3_3_2, "Mc 3/2"},
    {IDS_PANEL_LOW_FREQUENCY, "Low frequency : "},
    {IDS_PANEL_NO, "No"},
    {IDS_PANEL_YES, "Yes"},
    {IDS_PANEL_AC3_STEREO, "Mc 2/0 (Stereo)"},
    {IDS_PANEL_AC3_DUAL, "Mc 1+1"},
    // Opening a source.
    {IDS_OPEN_SOURCE_TITLE, "Source sequence opening"},
    {IDS_FILTER_AUD1, "MPEG-1 Audio\n*.mpa;*.m1a;*.abs;*.mpg;*.ma*;*.a*\n"},
    {IDS_FILTER_VID1, "MPEG-1 Video\n*.mpv;*.m1v;*.vbs;*.mpg;*.mv1;*.v*\n"},
    {IDS_FILTER_SYS1, "MPEG-1 System\n*.m1s;*.sbs;*.mps;*.mpg;*.sys;*.ms1\n"},
    {IDS_FILTER_VCD1, "MPEG-1 Video CD\n*.m1c;*.cbs;*.mpc;*.mpg;*.vcd;*.mc1\n"},
    {IDS_FILTER_VID2, "MPEG-2 Video\n*.m2v;*.mpv;*.mpg;*.mv2;*.v*\n"},
    {IDS_FILTER_PRG2, "MPEG-2 Program\n*.m2p;*.pbs;*.mpp;*.mpg;*.prg;*.mp2\n"},
    {IDS_FILTER_AC3, "AC-3 Audio\n*.ac3\n"},
    {IDS_SOURCE_ALREADY_OPEN,
     "The source you want to open is already opened.\nDo you want to open another one ?"},
    {IDS_EMPTY_SOURCE, "Empty Source"},
    {IDS_TITLE_AUD1, "%s - Aud1"},
    {IDS_TITLE_VID1, "%s - Vid1"},
    {IDS_TITLE_SYS1, "%s - Sys1"},
    {IDS_TITLE_VCD1, "%s - Vcd1"},
    {IDS_TITLE_VID2, "%s - Vid2"},
    {IDS_TITLE_PRG2, "%s - Prg2"},
    {IDS_TITLE_AC3, "%s - AC-3"},
    {IDS_FORMAT_NOT_RECOGNIZED,
     "Warning ! The file format is not recognized...\nImpossible to open it."},
    {IDS_NOT_VALID_MPEG, "Warning ! This file is not a valid MPEG file !"},
    {IDS_OPEN_FAILED, "Error ! Kavlo fails to open this sequence !"},
    {IDS_MPEG2_AUDIO_NOT_SUPPORTED,
     "Warning ! The MPEG-2 Audio files are not yet supported by the software."},
    {IDS_TRANSPORT_NOT_SUPPORTED,
     "Warning ! The MPEG-2 Transport files are not yet supported by the software."},
    {IDS_IDENTIFIED_SYS1,
     "Warning ! This file has been identified as one MPEG-1 System file.\nDo you still want to "
     "open it ?"},
    {IDS_IDENTIFIED_VID1,
     "Warning ! This file has been identified as one MPEG-1 Video file.\nDo you still want to "
     "open it?"},
    {IDS_IDENTIFIED_VID2,
     "Warning ! This file has been identified as one MPEG-2 Video file.\nDo you still want to "
     "open it?"},
    {IDS_IDENTIFIED_AUD1,
     "Warning ! This file has been identified as one MPEG-1 Audio file.\nDo you still want to "
     "open it?"},
    {IDS_IDENTIFIED_VCD1,
     "Warning ! This file has been identified as one MPEG-1 Video CD stream.\nDo you still want "
     "to open it?"},
    {IDS_IDENTIFIED_PRG2,
     "Warning ! This file has been identified as one MPEG-2 Program stream.\nDo you still want "
     "to open it?"},
    {IDS_IDENTIFIED_AC3,
     "Warning ! This file has been identified as one AC-3 Audio stream.\nDo you still want to "
     "open it?"},
    {IDS_NOT_VIDEO_CD_COMPATIBLE,
     "Warning ! This file has been identified as one MPEG-1 System file not Video CD "
     "compatible.\nDo you still want to open it?"},
    // Start-up and tools.
    {IDS_FONTS_WARNING,
     "This program works only with Small and Large Fonts.\nThe use of other fonts will cause "
     "this program to appear incorrectly.\nWe recommend to use the Small Fonts."},
    {IDS_MULTIPLEXER_LOCATION,
     "Warning ! The MPEG Multiplexer location specified in Directory field of Program section in "
     "INI file is invalid.\nTry to modify your INI file with the correct location or reinstall "
     "the software."},
    {IDS_MULTIPLEXER_START,
     "Warning ! The MPEG Multiplexer is already runing or fails to be launched."},
    {IDS_DEMULTIPLEXER_LOCATION,
     "Warning ! The MPEG Demultiplexer location specified in Directory field of Program section "
     "in INI file is invalid.\nTry to modify your INI file with the correct location or "
     "reinstall the software."},
    {IDS_DEMULTIPLEXER_START,
     "Warning ! The MPEG Demultiplexer is already runing or fails to be launched."},
    {IDS_TRANSCODER_LOCATION,
     "Warning ! The MPEG-2 Transcoder program location specified in Directory field of Program "
     "section in INI file is invalid.\nTry to modify your INI file with the correct location or "
     "reinstall the software."},
    {IDS_TRANSCODER_START,
     "Warning ! The MPEG-2 Transcoder program is already runing or fails to be launched."},
    {IDS_CONVERTER_LOCATION,
     "Warning ! The Video CD to MPEG-1 System Converter program location specified in Directory "
     "field of Program section in INI file is invalid.\nTry to modify your INI file with the "
     "correct location or reinstall the software."},
    {IDS_CONVERTER_START,
     "Warning ! The Video CD to MPEG-1 System Converter program is already runing or fails to "
     "be launched."},
    // Busy documents.
    {IDS_EXIT_DURING_CREATION,
     "A movie creation is processing.\nSo, you can not exit the application until this process "
     "is not achieved."},
    {IDS_EXIT_DURING_DECODING,
     "One source or project is required by the current decoding process.\nSo you can not exit "
     "the application until this process is not achieved or stopped."},
    {IDS_PROJECT_IN_CREATION,
     "This project is required by the current movie creation process.\nSo you can not use it "
     "until this process is not achieved."},
    {IDS_SOURCE_IN_CREATION,
     "This source is required  by the current movie creation process.\nSo  you can not use it "
     "until this process is not achieved."},
    {IDS_CLOSE_PROJECT_IN_CREATION,
     "This project is required by the current movie creation process.\nSo you can not close it "
     "until this process is not achieved."},
    {IDS_CLOSE_SOURCE_IN_CREATION,
     "This source is required by the current movie creation process.\nSo you can not close it "
     "until this process is not achieved."},
    {IDS_CLOSE_PROJECT_DECODING,
     "This project is required by the current decoding process.\nSo you can not close it until "
     "this process is not achieved or stopped."},
    {IDS_CLOSE_SOURCE_DECODING,
     "This source is required by the current decoding process.\nSo you can not close it until "
     "this process is not achieved or stopped."},
    {IDS_PROJECT_DECODING,
     "This project is required by the current decoding process.\nSo you can not use it until "
     "this process is not achieved or stopped."},
    {IDS_SOURCE_DECODING,
     "This source is required by the current decoding process.\nSo you can not close it until "
     "this process is not achieved or stopped."},
    {IDS_CLOSE_USED_SOURCE,
     "The source you want to close is used by one or more opened projects.\nIts closing will "
     "deprive of it all the projects that use it.\nDo you want to continue ?"},
    {IDS_CLOSE_CLIPBOARD_SOURCE,
     "The source you want to close is used by the Clipboard.\nIts closing wilt reset the "
     "Clipboard.\nDo you want to continue ?"},
    {IDS_CLOSE_UNDO_SOURCE,
     "The source you want to close is used if you want to undo one or more opened "
     "projects.\nIts closing will deprive of it all the undo buffers of the projects that use "
     "it.\nDo you want to continue ?"},
    // Projects.
    {IDS_PROJECT_SAVING, "Project saving"},
    {IDS_PROJECT_FILTER_AUD1, "MPEG-1 Audio\n*.p1a\n"},
    {IDS_PROJECT_FILTER_VID1, "MPEG-1 Video\n*.p1v\n"},
    {IDS_PROJECT_FILTER_SYS1, "MPEG-1 System\n*.p1s\n"},
    {IDS_PROJECT_FILTER_VCD1, "MPEG-1 Video CD\n*.p1c\n"},
    {IDS_PROJECT_FILTER_VID2, "MPEG-2 Video\n*.p2v\n"},
    {IDS_PROJECT_FILTER_PRG2, "MPEG-2 Program\n*.p2p\n"},
    {IDS_PROJECT_FILTER_AC3, "AC-3 Audio\n*.p3a\n"},
    {IDS_VCD_PROJECT_GOP_ONLY,
     "Warning ! Editing mode for Video CD Project is strictly limited to GOP accurate."},
    {IDS_INVALID_SELECTION, "Invalide selection !\nThe Mark In must be before the Mark Out."},
    {IDS_PASTE_INCOMPATIBLE,
     "The copied sequence is not compatible with the current project.\nPlease copy it in another "
     "project to edit it."},
    {IDS_NO_EFFECT, "No effect"},
    {IDS_PROJECT_HEADER, "Tesba Kavlo Project"},
    {IDS_PROJECT_SOURCE_LIST, "Src List"},
    {IDS_FIND_SOURCE_FILTER,
     "MPEG-1 Audio\n*.mpa;*.m1a;*.abs;*.mpg;*.aud;*.ma*\nMPEG-2 Video\n*.m2v;*.vbs;*.mpv;*.mpg;*."
     "vid;*.mv2\nMPEG-2 Program\n*.m2p;*.pbs;*.mpp;*.mpg;*.prg;*.mp2\n"},
    {IDS_SOURCE_NOT_FOUND,
     "Warning : The Project has failed to locate the source %1, or this one is not valid (wrong "
     "type, too short or not compatible).\nWould you like to find or to replace it yourself ?"},
    {IDS_SOURCE_NOT_ADEQUATE,
     "Warning : The source %1 is not adequate for this Project (wrong type, too short or not "
     "compatible).\nWould you like to select an other one ?"},
    {IDS_SOURCE_REMOVED,
     "Warning : The source %1 has not been localised or replaced.\nSo it will be removed from the "
     "Project to open.\nWould you still like to open this Project ?"},
    {IDS_CLIPBOARD_EMPTY,
     "Warning ! No sequence was copied into the Clipboard.\n  First copy a sequence into the "
     "Clipboard."},
    {IDS_COPY_EMPTY_SOURCE, "Warning ! The sequence to be copied is empty.\n Please open one."},
    {IDS_EFFECT_GRAYSCALE, "Grayscale"},
    {IDS_EFFECT_GRAYSCALE + 1, "Grayscale blur"},
    {IDS_EFFECT_GRAYSCALE + 2, "Blur enchained to grayscale"},
    {IDS_EFFECT_GRAYSCALE + 3, "Negative"},
    {IDS_EFFECT_GRAYSCALE + 4, "Negative blur"},
    {IDS_EFFECT_GRAYSCALE + 5, "Blur enchained to negative"},
    {IDS_EFFECT_GRAYSCALE + 6, "Personalized blur"},
    {IDS_EFFECT_GRAYSCALE + 7, "Personalized enchained blur"},
    {IDS_EFFECT_GRAYSCALE + 8, "Color adjustments"},
    {IDS_TITLING_EFFECT, "Titling"},
    {IDS_TITLE_CORRECTION, "Title correction"},
    {IDS_TITLE_CONFIGURATION, "Title configuration"},
    {IDS_TITLE_OK, "Ok"},
    {IDS_TITLE_CANCEL, "Cancel"},
    {IDS_TITLE_FONT, "Font..."},
    {IDS_NOT_ENOUGH_SPACE,
     "Warning : Kavlo has detected there is probably not enough free space to create the file "
     "%1.\n The required free size must be minimum %2 koctets.\n Do you want to continue ?"},
    {IDS_INVALID_DIRECTORY, "Invalid directory."},
    // VCR tooltips.
    {IDS_TIP_START, "Start"},
    {IDS_TIP_PREVIOUS, "Previous image"},
    {IDS_TIP_NEXT, "Next image"},
    {IDS_TIP_PLAY, "Play"},
    {IDS_TIP_END, "End"},
    {IDS_TIP_PAUSE, "Pause"},
    {IDS_TIP_OPEN_PROJECT, "Open project"},
    {IDS_TIP_PROJECT_PROPERTIES, "Project properties"},
    {IDS_TIP_PASTE, "Paste sequence"},
    {IDS_TIP_SAVE, "Save project"},
    {IDS_TIP_CREATE, "Create sequence"},
    {IDS_TIP_CLOSE_PROJECT, "Close project"},
    {IDS_TIP_UNDO, "Undo"},
    {IDS_TIP_OPEN_SOURCE, "Open source"},
    {IDS_TIP_CLOSE_SOURCE, "Close source"},
    {IDS_TIP_SELECTION_START, "Selection start"},
    {IDS_TIP_SELECTION_END, "Selection end"},
    {IDS_TIP_COPY, "Copy sequence"},
    {IDS_TIP_FORWARD_JUMP, "Forward jump"},
    {IDS_TIP_BACKWARD_JUMP, "Backward jump"},
    {IDS_TIP_EFFECTS, "Special effects"},
    // About box and splash.
    {IDS_ABOUT_TITLE, "Kavlo MPEG Editor, version 1.0"},
    {IDS_ABOUT_RIGHTS, "Copyright (C) Tesba. All rights reserved."},
    {IDS_ABOUT_CONTACT_1, "Cuts and assembles MPEG-1 and MPEG-2 streams,"},
    {IDS_ABOUT_CONTACT_2, "re-encoding only around the cuts."},
    // Movie creation.
    {IDS_SAVE_PROJECT_QUESTION, "Do you want to save the current project ?"},
    {IDS_NOTHING_COPIED,
     "No sequence was copied in the current project.\n So, the required operation is not "
     "possible."},
    {IDS_CREATE_TITLE_AUD1, "Saving a MPEG-1 Audio sequence"},
    {IDS_CREATE_TITLE_VID1, "Saving a MPEG-1 Video sequence"},
    {IDS_CREATE_TITLE_SYS1, "Saving a MPEG-1 System sequence"},
    {IDS_CREATE_TITLE_VID2, "Saving a MPEG-2 Video sequence"},
    {IDS_CREATE_TITLE_PRG2, "Saving a MPEG-2 Program sequence"},
    {IDS_CREATE_TITLE_SYS1_VCD, "Saving a MPEG-1 System\\Video CD sequence"},
    {IDS_FILTER_SYS1_VCD,
     "MPEG-1 System\n*.m1s;*.sbs;*.mps;*.mpg;*.sys;*.ms1\nMPEG-1 Video CD (Mode "
     "1)\n*.m1c;*.cbs;*.mpc;*.mpg;*.vcd;*.mc1\nMPEG-1 Video CD (Mode "
     "2)\n*.m1c;*.cbs;*.mpc;*.mpg;*.vcd;*.mc1\n"},
    {IDS_CREATE_TITLE_AC3, "Saving a AC-3 Audio sequence"},
    {IDS_CREATION_RUNNING,
     "A movie creation is processing.\nSo you can not begin a new movie creation until this "
     "process is not achieved."},
    {IDS_ABORT_QUESTION, "Are you sure to abort the current process ?"},
    {IDS_CANCELING, "Canceling..."},
    {IDS_OUTPUT_IS_OPEN_SOURCE,
     "Warning ! The file name that you chose for stream creation corresponds to the name of an "
     "opened source.\nPlease close this source or choose another name."},
    {IDS_AUDIO_FOLDER_INVALID,
     "Warning ! The creation of your MPEG stream has failed.\nThe specified directory for the "
     "elementary audio stream creation is not valid."},
    {IDS_VIDEO_FOLDER_INVALID,
     "Warning ! The creation of your MPEG stream has failed.\nThe specified directory for the "
     "elementary video stream creation is not valid."},
    {IDS_MOVIE_PRG2_DONE,
     "Your MPEG-2 Program file has been successfully generated.\nWould you like to keep the "
     "elementary audio and video streams of this file?"},
    {IDS_MOVIE_PRG2_MUX_FAILED,
     "Warning ! The creation of your MPEG-2 Program stream has failed.\nOne error has occurred in "
     "the multiplexing process of the elementary audio and video streams.\nWould you like to keep "
     "these elementary streams?"},
    {IDS_MOVIE_PRG2_MUX_ABORTED,
     "Warning ! The creation of your MPEG-2 Program stream has been aborted during the "
     "multiplexing process of the elementary audio and video streams.\nWould you like to keep "
     "these elementary streams?"},
    {IDS_MOVIE_PRG2_VIDEO_ABORTED,
     "Warning ! The creation of your MPEG-2 Program stream has been aborted during the creation of "
     "the elementary video stream.\nWould you like to keep the elementary audio stream?"},
    {IDS_MOVIE_PRG2_VIDEO_FAILED,
     "Warning ! The creation of your MPEG-2 Program stream has failed.\nOne error has occurred in "
     "the creation of the elementary video stream.\nWould you like to keep the elementary audio "
     "stream?"},
    {IDS_MOVIE_PRG2_AUDIO_ABORTED,
     "Warning ! The creation of your MPEG-2 Program stream has been aborted during the creation of "
     "the elementary audio stream.\nWould you like to keep the elementary video stream?"},
    {IDS_MOVIE_PRG2_AUDIO_FAILED,
     "Warning ! The creation of your MPEG-2 Program stream has failed.\nOne error has occurred in "
     "the creation of the elementary audio stream.\nWould you like to keep the elementary video "
     "stream?"},
    {IDS_MOVIE_SYS1_DONE,
     "Your MPEG-1 System file has been successfully generated.\nWould you like to keep the "
     "elementary audio and video streams of this file?"},
    {IDS_MOVIE_SYS1_MUX_FAILED,
     "Warning ! The creation of your MPEG-1 System stream has failed.\nOne error has occurred in "
     "the multiplexing process of the elementary audio and video streams.\nWould you like to keep "
     "these elementary streams?"},
    {IDS_MOVIE_SYS1_MUX_ABORTED,
     "Warning ! The creation of your MPEG-1 System stream has been aborted during the multiplexing "
     "process of the elementary audio and video streams.\nWould you like to keep these elementary "
     "streams?"},
    {IDS_MOVIE_SYS1_VIDEO_ABORTED,
     "Warning ! The creation of your MPEG-1 System stream has been aborted during the creation of "
     "the elementary video stream.\nWould you like to keep the elementary audio stream?"},
    {IDS_MOVIE_SYS1_VIDEO_FAILED,
     "Warning ! The creation of your MPEG-1 System stream has failed.\nOne error has occurred in "
     "the creation of the elementary video stream.\nWould you like to keep the elementary audio "
     "stream?"},
    {IDS_MOVIE_SYS1_AUDIO_ABORTED,
     "Warning ! The creation of your MPEG-1 System stream has been aborted during the creation of "
     "the elementary audio stream.\nWould you like to keep the elementary video stream?"},
    {IDS_MOVIE_SYS1_AUDIO_FAILED,
     "Warning ! The creation of your MPEG-1 System stream has failed.\nOne error has occurred in "
     "the creation of the elementary audio stream.\nWould you like to keep the elementary video "
     "stream?"},
    {IDS_MOVIE_VCD1_DONE,
     "Your MPEG-1 Video CD file has been successfully generated.\nWould you like to keep the "
     "elementary audio and video streams of this file?"},
    {IDS_MOVIE_VCD1_MUX_FAILED,
     "Warning ! The creation of your MPEG-1 Video CD stream has failed.\nOne error has occurred in "
     "the multiplexing process of the elementary audio and video streams.\nWould you like to keep "
     "these elementary streams?"},
    {IDS_MOVIE_VCD1_MUX_ABORTED,
     "Warning ! The creation of your MPEG-1 Video CD stream has been aborted during the "
     "multiplexing process of the elementary audio and video streams.\nWould you like to keep "
     "these elementary streams?"},
    {IDS_MOVIE_VCD1_VIDEO_ABORTED,
     "Warning ! The creation of your MPEG-1 Video CD stream has been aborted during the creation "
     "of the elementary video stream.\nWould you like to keep the elementary audio stream?"},
    {IDS_MOVIE_VCD1_VIDEO_FAILED,
     "Warning ! The creation of your MPEG-1 Video CD stream has failed.\nOne error has occurred in "
     "the creation of the elementary video stream.\nWould you like to keep the elementary audio "
     "stream?"},
    {IDS_MOVIE_VCD1_AUDIO_ABORTED,
     "Warning ! The creation of your MPEG-1 Video CD stream has been aborted during the creation "
     "of the elementary audio stream.\nWould you like to keep the elementary video stream?"},
    {IDS_MOVIE_VCD1_AUDIO_FAILED,
     "Warning ! The creation of your MPEG-1 Video CD stream has failed.\nOne error has occurred in "
     "the creation of the elementary audio stream.\nWould you like to keep the elementary video "
     "stream?"},
    {IDS_MOVIE_AUD1_DONE, "Your MPEG-1 Audio file has been successfully generated."},
    {IDS_MOVIE_AUD1_ABORTED, "Warning ! The creation of your MPEG-1 Audio file has been aborted."},
    {IDS_MOVIE_AUD1_FAILED, "Warning ! The creation of your MPEG-1 Audio file has failed."},
    {IDS_MOVIE_VID2_DONE, "Your MPEG-2 Video file has been successfully generated."},
    {IDS_MOVIE_VID2_ABORTED, "Warning ! The creation of your MPEG-2 Video file has been aborted."},
    {IDS_MOVIE_VID2_FAILED, "Warning ! The creation of your MPEG-2 Video file has failed."},
    {IDS_MOVIE_VID1_DONE, "Your MPEG-1 Video file has been successfully generated."},
    {IDS_MOVIE_VID1_ABORTED, "Warning ! The creation of your MPEG-1 Video file has been aborted."},
    {IDS_MOVIE_VID1_FAILED, "Warning ! The creation of your MPEG-1 Video file has failed."},
    {IDS_MOVIE_AC3_DONE, "Your AC-3 Audio file has been successfully generated."},
    {IDS_MOVIE_AC3_ABORTED, "Warning ! The creation of your AC-3 Audio file has been aborted."},
    {IDS_MOVIE_AC3_FAILED, "Warning ! The creation of your AC-3 Audio file has failed."},
};

// ---- menus -----------------------------------------------------------------------

constexpr auto kRecentFiles = std::to_array<MenuItemRes>({
    {1, "", 0, MF_SEPARATOR},
    {1, "Recent File", ID_FILE_MRU_FILE1, MF_GRAYED},
    {1, "Recent File", ID_FILE_MRU_FILE1 + 1, MF_GRAYED},
    {1, "Recent File", ID_FILE_MRU_FILE1 + 2, MF_GRAYED},
    {1, "Recent File", ID_FILE_MRU_FILE1 + 3, MF_GRAYED},
    {1, "Recent File", ID_FILE_MRU_FILE5, MF_GRAYED},
    {1, "", 0, MF_SEPARATOR},
    {1, "E&xit", ID_APP_EXIT, 0},
});

// Holds the Tools and View menus only. Help is kept apart in kHelp so that the document menus can
// place WindowMenu() between View and the help menu. Its first item is at level 0, so it closes
// whatever menu the parts before it left open.
constexpr auto kToolsViewHelp = std::to_array<MenuItemRes>({
    {0, "&Tools", 0, 0},
    {1, "MPEG &Multiplexer...", ID_TOOL_MULTIPLEXER, 0},
    {1, "MPEG &Demultiplexer...", ID_TOOL_DEMULTIPLEXER, 0},
    {1, "MPEG-2 Prog/Trans &Transcoder...", ID_TOOL_TRANSCODER, 0},
    {1, "&Video CD to MPEG-1 &Converter...", ID_TOOL_VIDEO_CD_CONVERTER, 0},
    {0, "&View", 0, 0},
    {1, "&Status bar", ID_VIEW_STATUS_BAR, 0},
});

// Goes last in the menus built here. The top-level label is just a question mark, with the
// ampersand making that character its Alt key.
constexpr auto kHelp = std::to_array<MenuItemRes>({
    {0, "&?", 0, 0},
    {1, "&Help topics", ID_HELP_FINDER, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "&About Kavlo...", ID_APP_ABOUT, 0},
});

// The order of the parts matters. kRecentFiles has level 1 items and no heading of its own, so it
// lands in the menu opened last, here File; put after kToolsViewHelp it would end up under View.
// The frame's menu has no Edit or Window part. It comes to 4 + 8 + 7 + 4 = 23 items.
constexpr auto kMainMenu = Join(std::to_array<MenuItemRes>({
                                    {0, "&File", 0, 0},
                                    {1, "&Open a project...\tCtrl+O", ID_FILE_OPEN, 0},
                                    {1, "&New project\tCtrl+N", ID_FILE_NEW, 0},
                                    {1, "Op&en a source...\tCtrl+U", ID_OPEN_SOURCE, 0},
                                }),
                                kRecentFiles, kToolsViewHelp, kHelp);

// The "&Preferences" sub-menu at level 1: with or without the edit modes,
// the destination folders and the output streams.
template <bool editMode, bool directories, bool outputStreams>
constexpr auto Preferences() {
  // Opens a sub-menu inside the current top-level menu. The level 2 parts that follow belong to
  // it, and it ends at the next level 1 item, which in the menus below is the separator that
  // starts kRecentFiles. Level 0 menus carry no MF_POPUP, but nested ones do.
  auto head = std::to_array<MenuItemRes>({{1, "&Preferences", 0, MF_POPUP}});
  // A sub-menu within the sub-menu: the heading is at level 2 and its three choices at level 3.
  // The choices carry no flags, so none of them starts out ticked or greyed.
  auto modes = std::to_array<MenuItemRes>({
      {2, "Edition &Mode", 0, MF_POPUP},
      {3, "&Frame accurate", ID_EDIT_MODE_FRAME, 0},
      {3, "Min=I, Mout=I/&P", ID_EDIT_MODE_IP, 0},
      {3, "&GOP accurate", ID_EDIT_MODE_GOP, 0},
  });
  // The one part besides the heading that is in every variant. Its level 2 heading also closes the
  // Edition Mode sub-menu when that comes before it. The three units match the three variants of
  // TimeCodeControls() further down.
  auto units = std::to_array<MenuItemRes>({
      {2, "Time &Unit", 0, MF_POPUP},
      {3, "In &Frames", ID_TIME_UNIT_FRAMES, 0},
      {3, "In &H:M:S:Frames", ID_TIME_UNIT_HMSF, 0},
      {3, "In H:M:S:&Milliseconds", ID_TIME_UNIT_HMSMS, 0},
  });
  // The separator travels with the item, so a variant without folders does not end in a stray line
  // or show one before the output item.
  auto folders = std::to_array<MenuItemRes>({
      {2, "", 0, MF_SEPARATOR},
      {2, "&Directories...", ID_DESTINATION_DIRECTORIES, 0},
  });
  // Has no separator of its own: it follows either the Directories item or, where folders are left
  // out, the Time Unit sub-menu directly.
  auto output = std::to_array<MenuItemRes>({{2, "&Output streams...", ID_OUTPUT_STREAMS, 0}});
  // The numbers repeat the lengths of the parts above: 1 for the heading, 4 for the modes, 4 for
  // the units, 2 for the folders and 1 for the output. All three switches on give 12, all off give
  // 5. Keep them in step when a part gains or loses an item. Too small a count writes past the
  // array, which the compiler rejects in a constant expression; too large a one compiles and
  // leaves blank items at the end.
  constexpr std::size_t n =
      1 + (editMode ? 4 : 0) + 4 + (directories ? 2 : 0) + (outputStreams ? 1 : 0);
  // Value-initialised so that the array can be used in a constant expression. The slots are then
  // filled in order from the chosen parts.
  std::array<MenuItemRes, n> all{};
  std::size_t at = 0;
  // A generic lambda, because the parts are arrays of different lengths and so of different types.
  // It captures the array and the index by reference, so each call carries on where the one before
  // stopped.
  auto add = [&](const auto& part) {
    for (const MenuItemRes& item : part) all[at++] = item;
  };
  // The calls run in menu order. The heading has to come first, otherwise the level 2 items would
  // have no level 1 sub-menu to belong to.
  add(head);
  // The choice is made at compile time from the same switches that n is computed from. A condition
  // changed here must be changed in n too.
  if constexpr (editMode) add(modes);
  add(units);
  if constexpr (directories) add(folders);
  if constexpr (outputStreams) add(output);
  // For editMode and outputStreams without directories the array holds 1 + 4 + 4 + 1 = 10 items,
  // and the index has reached 10 as well.
  return all;
}

// "&Window": tiling is vertical in the MPEG-1 system menus.
template <bool verticalTile>
constexpr auto WindowMenu() {
  // Only the command of the Tile item depends on the switch; its label is the same in both
  // variants. The casts give both arms of the conditional the same type. Both variants have 4
  // items, so the switch does not alter the length of a menu.
  return std::to_array<MenuItemRes>({
      {0, "&Window", 0, 0},
      {1, "&Cascade", ID_WINDOW_CASCADE, 0},
      {1, "&Tile", verticalTile ? (UINT)ID_WINDOW_TILE_VERT : (UINT)ID_WINDOW_TILE_HORZ, 0},
      {1, "Arrange &icons", ID_WINDOW_ARRANGE, 0},
  });
}

// Ends with a separator and leaves the Project menu open at level 1, so that Preferences() and
// then kRecentFiles can follow as further items of the same menu. Any level 0 part placed between
// them would take those items over. Close here is ID_FILE_CLOSE, while the source menus use
// ID_CLOSE_SOURCE.
constexpr auto kProjectHead = std::to_array<MenuItemRes>({
    {0, "&Project", 0, 0},
    {1, "&New\tCtrl+N", ID_FILE_NEW, 0},
    {1, "&Open...\tCtrl+O", ID_FILE_OPEN, 0},
    {1, "&Close", ID_FILE_CLOSE, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "&Save\tCtrl+S", ID_FILE_SAVE, 0},
    {1, "Save &As...", ID_FILE_SAVE_AS, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "C&reate the movie...", ID_CREATE_MOVIE, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "Op&en a source...\tCtrl+U", ID_OPEN_SOURCE, 0},
    {1, "", 0, MF_SEPARATOR},
});

// A project is edited by pasting into it, so the menu has Undo and Paste but no Copy. Copy is in
// SourceEdit(), in the menus of the sources the sequences are taken from.
constexpr auto kProjectEdit = std::to_array<MenuItemRes>({
    {0, "&Edit", 0, 0},
    {1, "&Undo\tCtrl+Z", ID_EDIT_UNDO, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "&Paste\tCtrl+V", ID_EDIT_PASTE, 0},
});

// Left out of the audio, AC-3 and Video CD project menus. Where it is included, the menus after it
// sit one place further right, so Window is the sixth top-level menu instead of the fifth. Code
// that looks menus up by position has to allow for that.
constexpr auto kEffects = std::to_array<MenuItemRes>({
    {0, "Special &effects", 0, 0},
    {1, "&Titling...", ID_TITLING, 0},
});

// Preferences offers the time units and the output streams, 6 items, with no edit mode and no
// folders. In all there are 12 + 6 + 8 + 4 + 7 + 4 + 4 = 45 items.
constexpr auto kAudioProjectMenu =
    Join(kProjectHead, Preferences<false, false, true>(), kRecentFiles, kProjectEdit,
         kToolsViewHelp, WindowMenu<false>(), kHelp);
// Differs from the MPEG-1 audio menu only in lacking the output streams item, which brings
// Preferences down to its minimum of 5 items and the menu to 44.
constexpr auto kAc3ProjectMenu =
    Join(kProjectHead, Preferences<false, false, false>(), kRecentFiles, kProjectEdit,
         kToolsViewHelp, WindowMenu<false>(), kHelp);
// Serves both the MPEG-1 and the MPEG-2 video project. It adds the edit modes and the effects menu
// to what an audio project has. There is no Directories item, which is offered only for the kinds
// that combine audio and video.
constexpr auto kVideoProjectMenu =
    Join(kProjectHead, Preferences<true, false, true>(), kRecentFiles, kProjectEdit, kEffects,
         kToolsViewHelp, WindowMenu<false>(), kHelp);
// Has everything Preferences() can offer, 12 items. Apart from the vertical tiling it is the same
// as kPrg2ProjectMenu, and both have 53 items; a change to one usually belongs in the other.
constexpr auto kSys1ProjectMenu =
    Join(kProjectHead, Preferences<true, true, true>(), kRecentFiles, kProjectEdit, kEffects,
         kToolsViewHelp, WindowMenu<true>(), kHelp);
// The one combined audio and video project without kEffects, which makes it 51 items instead of
// 53. The edit modes stay in the menu, although IDS_VCD_PROJECT_GOP_ONLY tells the user that only
// GOP accurate editing is allowed for this kind.
constexpr auto kVcd1ProjectMenu = Join(kProjectHead, Preferences<true, true, true>(), kRecentFiles,
                                       kProjectEdit, kToolsViewHelp, WindowMenu<false>(), kHelp);
// Same parts as kSys1ProjectMenu, but with the horizontal tiling command.
constexpr auto kPrg2ProjectMenu =
    Join(kProjectHead, Preferences<true, true, true>(), kRecentFiles, kProjectEdit, kEffects,
         kToolsViewHelp, WindowMenu<false>(), kHelp);

// The counterpart of kProjectHead, and like it left open at level 1 with a closing separator for
// Preferences() and kRecentFiles. It has no save or create items. Opening comes first for sources
// here, while opening a project and starting a new one are moved to the second group.
constexpr auto kSourceHead = std::to_array<MenuItemRes>({
    {0, "&Source", 0, 0},
    {1, "Op&en...\tCtrl+U", ID_OPEN_SOURCE, 0},
    {1, "&Close", ID_CLOSE_SOURCE, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "&Open a project...\tCtrl+O", ID_FILE_OPEN, 0},
    {1, "&New project\tCtrl+N", ID_FILE_NEW, 0},
    {1, "", 0, MF_SEPARATOR},
});

// "&Copier" is the copy item's label in the video source menus.
template <bool copier>
constexpr auto SourceEdit() {
  // Only the label changes. Both variants send ID_EDIT_COPY and show Ctrl+C, so command handling
  // and the accelerator table do not depend on the switch.
  return std::to_array<MenuItemRes>({
      {0, "&Edit", 0, 0},
      {1, copier ? "&Copier\tCtrl+C" : "&Copy\tCtrl+C", ID_EDIT_COPY, 0},
  });
}

// Used for MPEG-1 audio and AC-3 alike: a source has no output streams item, and that item is the
// only thing that sets the two kinds apart among the project menus. It has 7 + 5 + 8 + 2 + 7 + 4 +
// 4 = 37 items.
constexpr auto kAudioSourceMenu =
    Join(kSourceHead, Preferences<false, false, false>(), kRecentFiles, SourceEdit<false>(),
         kToolsViewHelp, WindowMenu<false>(), kHelp);
// Used for both MPEG-1 and MPEG-2 video. The edit modes bring Preferences to 9 items and the menu
// to 41.
constexpr auto kVideoSourceMenu =
    Join(kSourceHead, Preferences<true, false, false>(), kRecentFiles, SourceEdit<true>(),
         kToolsViewHelp, WindowMenu<false>(), kHelp);
// Kept apart from kMuxSourceMenu only for the vertical tiling; the other parts are the same and in
// the same order.
constexpr auto kSys1SourceMenu =
    Join(kSourceHead, Preferences<true, true, false>(), kRecentFiles, SourceEdit<false>(),
         kToolsViewHelp, WindowMenu<true>(), kHelp);
// Shared by the Video CD and MPEG-2 program sources. Unlike for projects, one list is enough for
// both, since the effects menu that separates those two kinds is not part of a source menu.
constexpr auto kMuxSourceMenu =
    Join(kSourceHead, Preferences<true, true, false>(), kRecentFiles, SourceEdit<false>(),
         kToolsViewHelp, WindowMenu<false>(), kHelp);

// Pairs an id with a list and takes the count from the array's type, so the count cannot drift
// from the contents. The result keeps a bare pointer to the items and does not own them: pass a
// namespace-level array. With a temporary, such as a direct call of Join() as the argument, the
// pointer would dangle once the expression ended.
template <std::size_t N>
constexpr MenuRes Menu(UINT id, const std::array<MenuItemRes, N>& items) {
  // The cast turns the std::size_t length into the int count, which braces would otherwise refuse
  // as a narrowing conversion when N is not seen to fit.
  return MenuRes{id, items.data(), (int)N};
}

// The ids are those of the document strings at the top of the string table: the main frame, seven
// projects and seven sources, 15 in both places. A new document kind needs an entry in both. One
// list may stand under several ids, as kVideoProjectMenu does, so an edit to it changes more than
// one menu.
const MenuRes kMenus[] = {
    Menu(IDR_MAINFRAME, kMainMenu),
    Menu(IDR_AUD1_PROJECT, kAudioProjectMenu),
    Menu(IDR_AC3_PROJECT, kAc3ProjectMenu),
    Menu(IDR_VID1_PROJECT, kVideoProjectMenu),
    Menu(IDR_VID2_PROJECT, kVideoProjectMenu),
    Menu(IDR_SYS1_PROJECT, kSys1ProjectMenu),
    Menu(IDR_VCD1_PROJECT, kVcd1ProjectMenu),
    Menu(IDR_PRG2_PROJECT, kPrg2ProjectMenu),
    Menu(IDR_AUD1_SOURCE, kAudioSourceMenu),
    Menu(IDR_AC3_SOURCE, kAudioSourceMenu),
    Menu(IDR_VID1_SOURCE, kVideoSourceMenu),
    Menu(IDR_VID2_SOURCE, kVideoSourceMenu),
    Menu(IDR_SYS1_SOURCE, kSys1SourceMenu),
    Menu(IDR_VCD1_SOURCE, kMuxSourceMenu),
    Menu(IDR_PRG2_SOURCE, kMuxSourceMenu),
};

// ---- accelerators ----------------------------------------------------------------

const AccelRes kKeys[] = {
    {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, 'E', ID_EXPORT},
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'U', ID_OPEN_SOURCE},
    {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
    {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
    {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
    {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY, VK_F1, ID_HELP},
    {FVIRTKEY | FSHIFT, VK_F1, ID_CONTEXT_HELP},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
};
// One key table for the whole program, under the frame's id. The shortcuts written after the tab
// in the menu labels are only text; the keys work because of kKeys. To change a shortcut, alter
// the entry there and the labels in the menus together. Several commands have two keys, for
// example Ctrl+C and Ctrl+Insert for copy, and both entries must name the same command.
const AccelTableRes kAccelerators[] = {{IDR_MAINFRAME, kKeys, AfxCount(kKeys)}};

// ---- dialogs ---------------------------------------------------------------------

constexpr auto kAboutControls = std::to_array<DlgControl>({
    {IDC_LOGO_LARGE, CtlKind::Frame, nullptr, 8, 8, 96, 28, kCtlHidden},
    {IDC_LOGO_SMALL, CtlKind::Frame, nullptr, 8, 8, 80, 24, kCtlHidden},
    {IDC_TITLE_VERSION, CtlKind::LText, "", 112, 10, 150, 10},
    {IDC_RIGHTS, CtlKind::LText, "", 112, 24, 150, 10},
    {IDC_CONTACT_1, CtlKind::LText, "", 8, 46, 254, 10},
    {IDC_CONTACT_2, CtlKind::LText, "", 8, 58, 254, 10},
    {IDC_BANNER_LEFT, CtlKind::Frame, nullptr, 8, 74, 10, 10, kCtlHidden},
    {IDC_BANNER_CENTRE, CtlKind::Frame, nullptr, 8, 74, 254, 10, kCtlHidden},
    {IDOK, CtlKind::DefPushButton, "OK", 212, 92, 50, 14},
});

// Uses the same logo and text ids as the About box, so code that fills those controls can serve
// both. The two logos lie on top of each other and start hidden; one is to be shown at a time. The
// texts are empty here and get their words at run time. There is no button, so the window cannot
// be dismissed through a control of its own.
constexpr auto kSplashControls = std::to_array<DlgControl>({
    {IDC_LOGO_LARGE, CtlKind::Frame, nullptr, 8, 8, 96, 28, kCtlHidden},
    {IDC_LOGO_SMALL, CtlKind::Frame, nullptr, 8, 8, 80, 24, kCtlHidden},
    {IDC_TITLE_VERSION, CtlKind::LText, "", 112, 12, 150, 10},
    {IDC_RIGHTS, CtlKind::LText, "", 112, 28, 150, 10},
});

// One field exchange serves the three time-code dialogs: each shows its
// fields and keeps the others hidden.
template <bool hmsf, bool frame, bool hmsms>
constexpr auto TimeCodeControls() {
  // Names for the two states, so that the table below reads as shown or hidden. Shown is simply
  // the absence of a flag, which is why it can be combined with kCtlNumber without effect.
  constexpr uint32_t kShown = 0, kHidden = kCtlHidden;
  // Hours, minutes and seconds are needed by two of the three dialogs, so they depend on either
  // switch. For the frame number dialog, with both switches false, this is kHidden.
  constexpr uint32_t kHmsOff = (hmsf || hmsms) ? kShown : kHidden;
  // Hidden fields are still created, so every id exists in all three dialogs and can be read or
  // written without a check. Fields share places because they are not shown together: frames and
  // milliseconds both start at x 82, and the frame number covers the hours, minutes and seconds
  // from x 10 to 80. Turning on two switches at once would make them overlap.
  return std::to_array<DlgControl>({
      {IDC_TC_HOURS, CtlKind::Edit, "", 10, 14, 20, 12, kCtlNumber | kHmsOff},
      {IDC_TC_MINUTES, CtlKind::Edit, "", 34, 14, 20, 12, kCtlNumber | kHmsOff},
      {IDC_TC_SECONDS, CtlKind::Edit, "", 58, 14, 20, 12, kCtlNumber | kHmsOff},
      {IDC_TC_FRAMES, CtlKind::Edit, "", 82, 14, 20, 12, kCtlNumber | (hmsf ? kShown : kHidden)},
      {IDC_TC_MILLISECONDS, CtlKind::Edit, "", 82, 14, 28, 12,
       kCtlNumber | (hmsms ? kShown : kHidden)},
      {IDC_TC_FRAME_NUMBER, CtlKind::Edit, "", 10, 14, 70, 12,
       kCtlNumber | (frame ? kShown : kHidden)},
      {IDOK, CtlKind::DefPushButton, "OK", 120, 6, 44, 14},
      {IDCANCEL, CtlKind::PushButton, "Cancel", 120, 24, 44, 14},
  });
}
// Shows hours, minutes, seconds and frames. Exactly one of the three switches is set in each of
// these instances.
constexpr auto kTimeCodeHmsf = TimeCodeControls<true, false, false>();
// Shows the single frame number field, 70 units wide. The five other fields are hidden, including
// the three governed by kHmsOff.
constexpr auto kTimeCodeFrame = TimeCodeControls<false, true, false>();
// Shows hours, minutes, seconds and, in the place of the frames, the milliseconds field, which is
// 28 units wide instead of 20.
constexpr auto kTimeCodeHmsMs = TimeCodeControls<false, false, true>();

// Two rows of label, edit field and browse button, the second exactly 30 units below the first.
// Each browse button starts one unit above its field because it is 14 high and the field 12. The
// three bottom buttons step by 56, and the last ends at 168 + 50 = 218, in line with the browse
// buttons and 8 short of the dialog's width of 226. The labels share IDC_STATIC, so they cannot be
// told apart by id.
constexpr auto kDirectoriesControls = std::to_array<DlgControl>({
    {IDC_STATIC, CtlKind::LText, "Elementary audio streams", 8, 8, 200, 9},
    {IDC_AUDIO_FOLDER, CtlKind::Edit, "", 8, 19, 190, 12},
    {IDC_AUDIO_BROWSE, CtlKind::PushButton, "...", 202, 18, 16, 14},
    {IDC_STATIC, CtlKind::LText, "Elementary video streams", 8, 38, 200, 9},
    {IDC_VIDEO_FOLDER, CtlKind::Edit, "", 8, 49, 190, 12},
    {IDC_VIDEO_BROWSE, CtlKind::PushButton, "...", 202, 48, 16, 14},
    {IDOK, CtlKind::DefPushButton, "OK", 56, 72, 50, 14},
    {IDCANCEL, CtlKind::PushButton, "Cancel", 112, 72, 50, 14},
    {IDC_DEFAULT_FOLDERS, CtlKind::PushButton, "Default", 168, 72, 50, 14},
});

// ---- the titling dialog -------------------------------------------------------------
// The preview on top, the text box under it, then Font, OK and Cancel; the
// alignment and spacing controls stay hidden and disabled.
template <short cx, short cy>
constexpr auto TitleControls() {
  // Both flags together, so that these controls neither show nor take input. They still exist, so
  // lookups by their ids succeed.
  constexpr uint32_t kOff = kCtlHidden | kCtlDisabled;
  // The layout is anchored to the bottom and right edges. At 260 by 275 the text box starts at
  // 191, the buttons at 253 and the right edge is at 253; at 194 by 224 the values are 140, 202
  // and 187. The preview takes whatever height is left above the text box.
  constexpr short kText = cy - 84, kButtons = cy - 22, kRight = cx - 7;
  // With the large size the preview is 246 wide and 179 high and ends at 186, five units above the
  // text box, which in turn ends at 247, six above the buttons. The switched-off controls are laid
  // over visible ones: the baseline, bottom and top buttons over the foot of the preview, the
  // ratio label over the Font button. Showing them would need a new layout. The expressions need
  // no casts because their values are known at compile time and fit a short.
  return std::to_array<DlgControl>({
      {IDC_PICTURE, CtlKind::Frame, nullptr, 7, 7, cx - 14, kText - 12, kCtlHidden},
      {IDC_TITLE_TEXT, CtlKind::MultiEdit, "", 7, kText, cx - 14, 56},
      {IDC_TITLE_FONT, CtlKind::OwnerDrawButton, "&Font", 7, kButtons, 24, 14},
      {IDOK, CtlKind::OwnerDrawButton, "&OK", kRight - 60, kButtons, 24, 14},
      {IDCANCEL, CtlKind::OwnerDrawButton, "C&ancel", kRight - 28, kButtons, 24, 14},
      {IDC_ALIGN_CENTER, CtlKind::OwnerDrawButton, "&Center", 40, kButtons, 20, 14, kOff},
      {IDC_ALIGN_LEFT, CtlKind::OwnerDrawButton, "&Left", 62, kButtons, 20, 14, kOff},
      {IDC_ALIGN_RIGHT, CtlKind::OwnerDrawButton, "&Right", 84, kButtons, 20, 14, kOff},
      {IDC_ALIGN_BASELINE, CtlKind::PushButton, "&Baseline", 40, kText - 12, 30, 10, kOff},
      {IDC_ALIGN_BOTTOM, CtlKind::PushButton, "B&ottom", 72, kText - 12, 30, 10, kOff},
      {IDC_ALIGN_TOP, CtlKind::PushButton, "&Top", 104, kText - 12, 30, 10, kOff},
      {IDC_TITLE_RATIO, CtlKind::LText, "Resizing ratio  :", 7, kText + 60, 60, 9, kOff},
      {IDC_TITLE_SPACING_LABEL, CtlKind::LText, "spacing :", 70, kText + 60, 30, 9, kOff},
      {IDC_TITLE_SPACING, CtlKind::Edit, "", 102, kText + 59, 24, 12, kCtlNumber | kOff},
      {IDC_TITLE_DEFAULT, CtlKind::CheckBox, "&default", 130, kText + 60, 40, 10, kOff},
  });
}
// The two numbers must equal the size given for IDD_TITLE in kDialogs, because the controls are
// placed relative to that size and nothing checks that they agree.
constexpr auto kTitleLarge = TitleControls<260, 275>();
// The same controls for the smaller IDD_TITLE_SMALL_FONTS dialog. The text box and buttons keep
// their heights, so the preview absorbs the difference in height: 128 units instead of 179.
constexpr auto kTitleSmall = TitleControls<194, 224>();

// The progress dialogs: a labelled bar per stage and Cancel.
constexpr auto kProgressAudioControls = std::to_array<DlgControl>({
    {IDC_STATIC, CtlKind::LText, "Elementary audio stream :", 8, 8, 200, 9},
    {IDC_PROGRESS_BAR_1, CtlKind::Progress, nullptr, 8, 19, 200, 10},
    {IDCANCEL, CtlKind::PushButton, "&Cancel", 83, 36, 50, 14},
});
// Stages are 26 units apart: label at 8 and bar at 19, then 34 and 45. Cancel comes 28 below the
// last label, and the dialog's height in kDialogs is 6 more than the end of the button, here 62 +
// 14 + 6 = 82. Follow the same sums when adding a stage.
constexpr auto kProgressVideoControls = std::to_array<DlgControl>({
    {IDC_STATIC, CtlKind::LText, "Elementary video stream :", 8, 8, 200, 9},
    {IDC_PROGRESS_BAR_1, CtlKind::Progress, nullptr, 8, 19, 200, 10},
    {IDC_STATIC, CtlKind::LText, "Transition effects :", 8, 34, 200, 9},
    {IDC_PROGRESS_BAR_2, CtlKind::Progress, nullptr, 8, 45, 200, 10},
    {IDCANCEL, CtlKind::PushButton, "&Cancel", 83, 62, 50, 14},
});
// The bars are numbered from top to bottom, not by stream. The first two mean the same as in the
// video dialog, but audio is the third bar here and the first one in the audio dialog. Code that
// updates the audio progress therefore has to know which dialog is open. Four stages give Cancel
// at 114 and a height of 134.
constexpr auto kProgressStreamsControls = std::to_array<DlgControl>({
    {IDC_STATIC, CtlKind::LText, "Elementary video stream :", 8, 8, 200, 9},
    {IDC_PROGRESS_BAR_1, CtlKind::Progress, nullptr, 8, 19, 200, 10},
    {IDC_STATIC, CtlKind::LText, "Transition effects :", 8, 34, 200, 9},
    {IDC_PROGRESS_BAR_2, CtlKind::Progress, nullptr, 8, 45, 200, 10},
    {IDC_STATIC, CtlKind::LText, "Elementary audio stream :", 8, 60, 200, 9},
    {IDC_PROGRESS_BAR_3, CtlKind::Progress, nullptr, 8, 71, 200, 10},
    {IDC_STATIC, CtlKind::LText, "Multiplexed stream :", 8, 86, 200, 9},
    {IDC_PROGRESS_BAR_4, CtlKind::Progress, nullptr, 8, 97, 200, 10},
    {IDCANCEL, CtlKind::PushButton, "&Cancel", 83, 114, 50, 14},
});

// ---- VCR forms -------------------------------------------------------------------
// A picture area on top, the position slider with its jump buttons and
// display, the transport row, the marks with their displays, then the
// per-kind buttons. Audio forms have no picture: their control 1033 is a
// strip under the buttons, below which the properties panel opens.

constexpr short kRow = 20;  // the height of a row of buttons

// The row functions take the top of the row and return their controls, so a form is put together
// by passing Join() the rows with their offsets. This row is the tallest: the display ends at y +
// 31, and the forms start the next row at y + 36.
constexpr auto SliderRow(short y) {
  // The casts are needed because y + 2 is an int and y is a function parameter, not a constant, so
  // the braces would reject the conversion to short. The slider runs from 20 to 206 and the
  // display from 74 to 152; both are centred on 113, the middle of a form 226 wide.
  return std::to_array<DlgControl>({
      {IDC_JUMP_BACK, CtlKind::OwnerDrawButton, "", 4, (short)(y + 2), 14, 12},
      {IDC_SLIDER, CtlKind::TrackBar, nullptr, 20, y, 186, 16},
      {IDC_JUMP_FORWARD, CtlKind::OwnerDrawButton, "", 208, (short)(y + 2), 14, 12},
      {IDC_POSITION_DISPLAY, CtlKind::Edit, "", 74, (short)(y + 19), 78, 12, kCtlReadOnly},
  });
}

// Six buttons at steps of 22 units. The switch is a template parameter and affects only Play and
// Pause; start, end and single steps work in either case.
template <bool playable>
constexpr auto TransportRow(short y) {
  // Disabled, not hidden: in the audio forms the two buttons stay in their places and are drawn
  // greyed. The casts give both arms the same type.
  constexpr uint32_t kPlay = playable ? 0u : (uint32_t)kCtlDisabled;
  // The columns at 45, 111 and 155 are used again by SourceButtons(), which lines the two rows up.
  // The captions are empty because the buttons are owner-drawn and get their look from pictures.
  return std::to_array<DlgControl>({
      {IDC_START, CtlKind::OwnerDrawButton, "", 45, y, 16, 14},
      {IDC_STEP_BACK, CtlKind::OwnerDrawButton, "", 67, y, 16, 14},
      {IDC_PLAY, CtlKind::OwnerDrawButton, "", 89, y, 16, 14, kPlay},
      {IDC_PAUSE, CtlKind::OwnerDrawButton, "", 111, y, 16, 14, kPlay},
      {IDC_STEP_FORWARD, CtlKind::OwnerDrawButton, "", 133, y, 16, 14},
      {IDC_END, CtlKind::OwnerDrawButton, "", 155, y, 16, 14},
  });
}

// The flags go to the whole row, so the marks and their displays are shown or hidden together. The
// forms pass either 0 or hidden plus disabled.
template <uint32_t flags>
constexpr auto MarkRow(short y) {
  // The row is mirrored: button then display on the left, display then button on the right, with
  // the outer edges at 4 and 222. The displays are 12 high against 14 for the buttons, so they sit
  // one unit lower. They are read-only in any case, and the passed flags are added to that.
  return std::to_array<DlgControl>({
      {IDC_MARK_IN, CtlKind::OwnerDrawButton, "", 4, y, 16, 14, flags},
      {IDC_IN_DISPLAY, CtlKind::Edit, "", 24, (short)(y + 1), 64, 12, kCtlReadOnly | flags},
      {IDC_OUT_DISPLAY, CtlKind::Edit, "", 138, (short)(y + 1), 64, 12, kCtlReadOnly | flags},
      {IDC_MARK_OUT, CtlKind::OwnerDrawButton, "", 206, y, 16, 14, flags},
  });
}

// The last row of a source form. Copy is found here and not in ProjectButtons(), in line with the
// Edit menus.
constexpr auto SourceButtons(short y) {
  // Open, Close and Properties have the same ids as in the project forms but different places. The
  // id alone does not say whether a source or a project is meant, so the handler or tooltip has to
  // go by the form.
  return std::to_array<DlgControl>({
      {IDC_OPEN, CtlKind::OwnerDrawButton, "", 45, y, 16, 14},
      {IDC_CLOSE, CtlKind::OwnerDrawButton, "", 78, y, 16, 14},
      {IDC_COPY, CtlKind::OwnerDrawButton, "", 111, y, 16, 14},
      {IDC_PROPERTIES, CtlKind::OwnerDrawButton, "", 155, y, 16, 14},
  });
}

// The last row of a project form. Only the effects button takes the flags; the other seven are
// there for every kind of project.
template <uint32_t effectsFlags>
constexpr auto ProjectButtons(short y) {
  // When the effects button is hidden its place from 130 to 146 stays empty, since the other
  // buttons have fixed positions and do not close up.
  return std::to_array<DlgControl>({
      {IDC_OPEN, CtlKind::OwnerDrawButton, "", 4, y, 16, 14},
      {IDC_SAVE, CtlKind::OwnerDrawButton, "", 26, y, 16, 14},
      {IDC_CLOSE, CtlKind::OwnerDrawButton, "", 48, y, 16, 14},
      {IDC_PASTE, CtlKind::OwnerDrawButton, "", 78, y, 16, 14},
      {IDC_UNDO, CtlKind::OwnerDrawButton, "", 100, y, 16, 14},
      {IDC_EFFECTS, CtlKind::OwnerDrawButton, "", 130, y, 16, 14, effectsFlags},
      {IDC_CREATE, CtlKind::OwnerDrawButton, "", 170, y, 16, 14},
      {IDC_PROPERTIES, CtlKind::OwnerDrawButton, "", 206, y, 16, 14},
  });
}

// The top of the slider row in forms with a picture. The picture starts at 4 and is 158 high, so
// it ends at 162, and 4 units are left as a gap. The rows below are counted from here, so a change
// of the picture's height needs a matching change to this value.
constexpr short kPictureBottom = 166;
// A single control, but still an array, so that it can be a part for Join(). With 218 units from x
// 4 it ends at 222, leaving the same margin of 4 on both sides of the form.
constexpr auto kPicture =
    std::to_array<DlgControl>({{IDC_PICTURE, CtlKind::Frame, nullptr, 4, 4, 218, 158}});

// The rows start at 166 for the slider, 202 for the transport, 222 for the marks and 242 for the
// buttons. The 36 is the height kept for the slider row with its display; the rows after it are
// kRow apart. The form has 1 + 4 + 6 + 4 + 4 = 17 controls.
constexpr auto kVideoSourceForm =
    Join(kPicture, SliderRow(kPictureBottom), TransportRow<true>(kPictureBottom + 36),
         MarkRow<0>(kPictureBottom + 36 + kRow), SourceButtons(kPictureBottom + 36 + 2 * kRow));
// The same as the source form down to the marks. Only the last row differs, with eight buttons in
// place of four, so both kinds can have the same height.
constexpr auto kVideoProjectForm =
    Join(kPicture, SliderRow(kPictureBottom), TransportRow<true>(kPictureBottom + 36),
         MarkRow<0>(kPictureBottom + 36 + kRow), ProjectButtons<0>(kPictureBottom + 36 + 2 * kRow));
// Comes to 166 + 36 + 60 = 262. The last buttons end at 242 + 14 = 256, which leaves 6 units below
// them. A further row of buttons would mean another kRow here.
constexpr short kFormHeight = kPictureBottom + 36 + 3 * kRow;

// Carries the id of the picture, so a lookup of IDC_PICTURE finds a control in the audio forms as
// well. It lies at 4 + 36 + 60 = 100, just below the three button rows, which end at 94. It starts
// hidden.
constexpr auto kAudioStrip = std::to_array<DlgControl>(
    {{IDC_PICTURE, CtlKind::Frame, nullptr, 4, 4 + 36 + 3 * kRow, 218, 4, kCtlHidden}});
// Without a picture the slider row moves up to 4, and the other rows follow at 40, 60 and 80. The
// 40 is the slider's 4 plus the same 36 as in the video forms. Play and Pause are disabled.
constexpr auto kAudioSourceForm = Join(SliderRow(4), TransportRow<false>(40), MarkRow<0>(40 + kRow),
                                       SourceButtons(40 + 2 * kRow), kAudioStrip);
// The marks and the effects button are created but hidden and disabled, so shared code still finds
// their ids. The empty marks row is kept, which puts the buttons at 80 as in the audio source form
// and lets both forms use one strip and one height.
constexpr auto kAudioProjectForm =
    Join(SliderRow(4), TransportRow<false>(40), MarkRow<kCtlHidden | kCtlDisabled>(40 + kRow),
         ProjectButtons<kCtlHidden | kCtlDisabled>(40 + 2 * kRow), kAudioStrip);
// Comes to 108: the strip starts at 100 and is 4 high, and 4 more units follow as a margin. The
// first 4 is the top margin that SliderRow(4) starts from.
constexpr short kAudioFormHeight = 4 + 36 + 3 * kRow + 8;

// For the VCR forms, which have a common width and no caption; only the height varies. As with
// Menu(), the template points at the controls without owning them, so the array must have static
// storage.
template <std::size_t N>
constexpr DlgTemplate Form(UINT id, const std::array<DlgControl, N>& controls, short cy) {
  // The width of 226 is what the row functions are laid out for, with their outermost controls
  // running from 4 to 222. Changing it here alone would leave the rows off centre.
  return DlgTemplate{id, "", 226, cy, controls.data(), (int)N};
}
// For dialogs with a title bar text and a size of their own. The controls must be a
// namespace-level array for the same reason as in Form(), and their count again comes from the
// array's type.
template <std::size_t N>
constexpr DlgTemplate Dialog(UINT id, const char* caption, short cx, short cy,
                             const std::array<DlgControl, N>& controls) {
  // The size is passed on as given and not compared with the controls, so a caller has to make
  // sure that they fit inside it.
  return DlgTemplate{id, caption, cx, cy, controls.data(), (int)N};
}

// Each VCR form is entered twice, once under its normal id and once under the one ending in SMALL,
// with the same controls and height. Only the titling dialog has a separate layout for small
// fonts. The MUX forms reuse the video lists, so an edit to kVideoSourceForm or kVideoProjectForm
// reaches four ids. The three time-code entries must have one size, since their controls come from
// one template.
const DlgTemplate kDialogs[] = {
    Dialog(IDD_ABOUTBOX, "About Kavlo", 270, 112, kAboutControls),
    Dialog(IDD_SPLASH, "Kavlo", 270, 46, kSplashControls),
    Dialog(IDD_TIME_CODE_HMSF, "Time Code", 170, 44, kTimeCodeHmsf),
    Dialog(IDD_TIME_CODE_FRAME, "Time Code", 170, 44, kTimeCodeFrame),
    Dialog(IDD_TIME_CODE_HMSMS, "Time Code", 170, 44, kTimeCodeHmsMs),
    Dialog(IDD_DIRECTORIES, "Destination directories for generated elementary streams", 226, 92,
           kDirectoriesControls),
    Dialog(IDD_TITLE, "Title configuration", 260, 275, kTitleLarge),
    Dialog(IDD_TITLE_SMALL_FONTS, "Title configuration", 194, 224, kTitleSmall),
    Dialog(IDD_PROGRESS_AUDIO, "Creating elementary audio stream...", 216, 56,
           kProgressAudioControls),
    Dialog(IDD_PROGRESS_VIDEO, "Creating elementary video stream...", 216, 82,
           kProgressVideoControls),
    Dialog(IDD_PROGRESS_STREAMS, "Creating streams...", 216, 134, kProgressStreamsControls),
    Form(IDD_VIDEO_SOURCE_FORM, kVideoSourceForm, kFormHeight),
    Form(IDD_VIDEO_SOURCE_FORM_SMALL, kVideoSourceForm, kFormHeight),
    Form(IDD_MUX_SOURCE_FORM, kVideoSourceForm, kFormHeight),
    Form(IDD_MUX_SOURCE_FORM_SMALL, kVideoSourceForm, kFormHeight),
    Form(IDD_VIDEO_PROJECT_FORM, kVideoProjectForm, kFormHeight),
    Form(IDD_VIDEO_PROJECT_FORM_SMALL, kVideoProjectForm, kFormHeight),
    Form(IDD_MUX_PROJECT_FORM, kVideoProjectForm, kFormHeight),
    Form(IDD_MUX_PROJECT_FORM_SMALL, kVideoProjectForm, kFormHeight),
    Form(IDD_AUDIO_SOURCE_FORM, kAudioSourceForm, kAudioFormHeight),
    Form(IDD_AUDIO_SOURCE_FORM_SMALL, kAudioSourceForm, kAudioFormHeight),
    Form(IDD_AUDIO_PROJECT_FORM, kAudioProjectForm, kAudioFormHeight),
    Form(IDD_AUDIO_PROJECT_FORM_SMALL, kAudioProjectForm, kAudioFormHeight),
};

// ---- pictures --------------------------------------------------------------------

const PictureRes kBitmaps[] = {
    {IDB_START_UP, kStartUp},
    {IDB_START_DOWN, kStartDown},
    {IDB_START_OFF, kStartDisabled},
    {IDB_STEP_BACK_UP, kStepBackUp},
    {IDB_STEP_BACK_DOWN, kStepBackDown},
    {IDB_STEP_BACK_OFF, kStepBackDisabled},
    {IDB_STEP_FORWARD_UP, kStepForwardUp},
    {IDB_STEP_FORWARD_DOWN, kStepForwardDown},
    {IDB_STEP_FORWARD_OFF, kStepForwardDisabled},
    {IDB_PLAY_UP, kPlayUp},
    {IDB_PLAY_DOWN, kPlayDown},
    {IDB_PLAY_OFF, kPlayDisabled},
    {IDB_END_UP, kEndUp},
    {IDB_END_DOWN, kEndDown},
    {IDB_END_OFF, kEndDisabled},
    {IDB_PAUSE_UP, kPauseUp},
    {IDB_PAUSE_DOWN, kPauseDown},
    {IDB_PAUSE_OFF, kPauseDisabled},
    {IDB_MARK_IN_UP, kMarkInUp},
    {IDB_MARK_IN_DOWN, kMarkInDown},
    {IDB_MARK_IN_OFF, kMarkInDisabled},
    {IDB_MARK_OUT_UP, kMarkOutUp},
    {IDB_MARK_OUT_DOWN, kMarkOutDown},
    {IDB_MARK_OUT_OFF, kMarkOutDisabled},
    {IDB_OPEN_UP, kOpenUp},
    {IDB_OPEN_DOWN, kOpenDown},
    {IDB_OPEN_OFF, kOpenDisabled},
    {IDB_SAVE_UP, kSaveUp},
    {IDB_SAVE_DOWN, kSaveDown},
    {IDB_SAVE_OFF, kSaveDisabled},
    {IDB_PROPERTIES_UP, kPropertiesUp},
    {IDB_PROPERTIES_DOWN, kPropertiesDown},
    {IDB_PROPERTIES_OFF, kPropertiesDisabled},
    {IDB_CREATE_UP, kCreateUp},
    {IDB_CREATE_DOWN, kCreateDown},
    {IDB_CREATE_OFF, kCreateDisabled},
    {IDB_CLOSE_UP, kCloseUp},
    {IDB_CLOSE_DOWN, kCloseDown},
    {IDB_CLOSE_OFF, kCloseDisabled},
    {IDB_PASTE_UP, kPasteUp},
    {IDB_PASTE_DOWN, kPasteDown},
    {IDB_PASTE_OFF, kPasteDisabled},
    {IDB_UNDO_UP, kUndoUp},
    {IDB_UNDO_DOWN, kUndoDown},
    {IDB_UNDO_OFF, kUndoDisabled},
    {IDB_COPY_UP, kCopyUp},
    {IDB_COPY_DOWN, kCopyDown},
    {IDB_COPY_OFF, kCopyDisabled},
    {IDB_EFFECTS_UP, kEffectsUp},
    {IDB_EFFECTS_DOWN, kEffectsDown},
    {IDB_EFFECTS_OFF, kEffectsDisabled},
    {IDB_JUMP_BACK_UP, kJumpBackUp},
    {IDB_JUMP_BACK_DOWN, kJumpBackDown},
    {IDB_JUMP_BACK_OFF, kJumpBackDisabled},
    {IDB_JUMP_FORWARD_UP, kJumpForwardUp},
    {IDB_JUMP_FORWARD_DOWN, kJumpForwardDown},
    {IDB_JUMP_FORWARD_OFF, kJumpForwardDisabled},
    {IDB_TITLE_OK_UP, kTitleOkUp},
    {IDB_TITLE_OK_DOWN, kTitleOkDown},
    {IDB_TITLE_OK_OFF, kTitleOkDisabled},
    {IDB_TITLE_CANCEL_UP, kTitleCancelUp},
    {IDB_TITLE_CANCEL_DOWN, kTitleCancelDown},
    {IDB_TITLE_CANCEL_OFF, kTitleCancelDisabled},
    {IDB_TITLE_FONT_UP, kTitleFontUp},
    {IDB_TITLE_FONT_DOWN, kTitleFontDown},
    {IDB_TITLE_FONT_OFF, kTitleFontDisabled},
    {IDB_SLIDER_THUMB, kSliderThumb},
    {IDB_SLIDER_BACKGROUND, kSliderBackground},
    {IDB_PICTURE_FRAME, kPictureFrame},
    {IDB_NOTHING_TO_SHOW, kNothingToShow},
    {IDB_NO_PICTURE, kNoPicture},
    {IDB_BEFORE_FIRST, kBeforeFirst},
    {IDB_LOGO_IMAGE, kToolLogoImage},
    {IDB_LOGO_MASK, kToolLogoMask},
    {IDB_LOGO_BANNER, kLogoBanner},
};

}  // namespace

// The single object that carries these tables out of the unnamed namespace. The values are matched
// by position, a pointer followed by its count, so the order of the pairs must follow the type's
// members. AfxCount takes the counts from the arrays, so added entries are picked up without a
// change here. The pair of nullptr and 0 stands for a table this program does not supply. The
// object holds only pointers, and the tables live as long as the program.
const ResourceTable kKavloResources = {kStrings,      AfxCount(kStrings),
                                       kDialogs,      AfxCount(kDialogs),
                                       nullptr,       0,
                                       kBitmaps,      AfxCount(kBitmaps),
                                       kMenus,        AfxCount(kMenus),
                                       kAccelerators, AfxCount(kAccelerators)};
