// Dorrik's string table, dialog templates and pictures.
#include "apps/tools/dorrik/dorrik_resources.h"

#include "apps/tools/common/batch_tool_controls.h"
#include "apps/tools/common/tool_about_controls.h"
#include "apps/tools/common/tool_logo_pictures.h"
#include "apps/tools/dorrik/dorrik_pictures.h"

namespace {

const StringRes kStrings[] = {
    {IDS_ABOUTBOX, "&About the MPEG-2 Transport Transcoder..."},
    {IDS_MPEG2_AUDIO, "%s is MPEG-2 Audio file.\nIt cannot be converted."},
    {IDS_MPEG2_VIDEO, "%s is MPEG-2 Video file.\nIt cannot be converted."},
    {IDS_TRANSPORT_IN_MODE_0,
     "%s is a MPEG-2 Transport file.\n\nPlease select the other conversion mode to convert it."},
    {IDS_PROGRAM_IN_MODE_1,
     "%s is a MPEG-2 Program file.\n\nPlease select the other conversion mode to convert it."},
    {IDS_NOT_IDENTIFIED, "Cannot recognize the type of the file %s."},
    {IDS_MPEG1_SYSTEM, "%s is MPEG-1 System file.\nIt cannot be converted."},
    {IDS_MPEG1_VIDEO, "%s is MPEG-1 Video file.\nIt cannot be converted."},
    {IDS_MPEG1_AUDIO, "%s is MPEG-1 Audio file.\nIt cannot be converted."},
    {IDS_VIDEO_CD, "%s is MPEG-1 Sytem VideoCD file.\nIt cannot be converted."},
    {IDS_TYPE_CHECK_FAILED,
     "The selected files are not compatible.\nThey will be removed from the list.\n\nPlease "
     "restart the conversion."},
    {IDS_INVALID_FILES, "Incompatible files"},
    {IDS_FILTER_PRG2, "MPEG-2 Program Files\n*.m2p;*.mpg\n"},
    {IDS_INSERT_PROGRAM_TITLE, "Add MPEG-2 Program files to convert"},
    {IDS_FILTER_ALL, "All files (*.*)\n*.*\n"},
    {IDS_FILTER_TRA2, "MPEG-2 Transport Files\n*.m2t\n"},
    {IDS_CANCEL, "Cancel"},
    {IDS_TITLE_PERCENT, "MPEG-2 Transport Transcoder (%1%)"},
    {IDS_SUMMARY, "Converted files : %1\nDelay : %2 s."},
    {IDS_ICONIC_PERCENT, "Dorrik (%1%)"},
    {IDS_INSERT_TRANSPORT_TITLE, "Add MPEG-2 Transport files to convert"},
    {IDS_PROCESS_CANCELED, "Process canceled."},
    {IDS_PROCESS_FAILED, "Process failed."},
    {IDS_PATH_TITLE, "Destination path choice"},
    {IDS_PROCESS_PASSED, "Conversion passed."},
    {IDS_OVERWRITE, "The File %s already exists.\nDo you want to overwrite it?"},
    {IDS_DISC_FULL, "Disc full.\n\nSelect another destination path?"},
    {IDS_NOT_DIRECTLY_CONVERTIBLE,
     "The Transport file %s can not be directly converted in one Program file.\nWould you like "
     "to demultiplex it and then to multiplex it in one Program file ?"},
    {IDS_REMUX_FAILED,
     "The Program multiplexing has failed.\nWould you like to keep the elementary audio and "
     "video streams ?"},
    {IDS_AUDIO_NOT_OPENED,
     "The demultiplexed elementary audio stream can not be opened as one MPEG-1 Audio "
     "stream.\nSo the Program multiplexing is not possible.\nWould  you like to keep the "
     "elementary audio and video streams ?"},
    {IDS_VIDEO_NOT_OPENED,
     "The demultiplexed elementary video stream can not be opened as one MPEG-2 Video "
     "stream.\nSo the Program multiplexing is not possible.\nWould  you like to keep the "
     "elementary audio and video streams ?"},
};

const char* const kModes[] = {"Program -> Transport", "Transport -> Program", nullptr};

constexpr auto kTranscodeControls =
    JoinControls(BatchListControls("&Files to convert:", IDC_ABOUT_BUTTON),
                 std::to_array<DlgControl>({
                     {IDC_STATIC, CtlKind::LText, "&Conversion:", 7, 131, 48, 9},
                     {IDC_MODE_LIST, CtlKind::DropDownList, nullptr, 58, 128, 171, 60, 0, kModes},
                 }),
                 BatchProgressControls(150), BatchStartExitControls(128));

constexpr auto kAboutControls =
    AboutBoxControls(IDC_STATIC, "MPEG-2 Transport Transcoder", IDC_ABOUT_VERSION,
                     "Converts MPEG-2 program streams into transport streams and transport "
                     "streams back into program streams.");

const DlgTemplate kDialogs[] = {
    {IDD_TRANSCODE_DIALOG, "MPEG-2 Transport Transcoder", 302, 180, kTranscodeControls.data(),
     static_cast<int>(kTranscodeControls.size()), TRUE},
    {IDD_TOOL_ABOUT, "About Dorrik", 226, 110, kAboutControls.data(),
     static_cast<int>(kAboutControls.size())},
};

const PictureRes kIcons[] = {{IDR_DORRIK_ICON, kDorrikIcon}};
const PictureRes kBitmaps[] = {{IDB_LOGO_IMAGE, kToolLogoImage}, {IDB_LOGO_MASK, kToolLogoMask}};

}  // namespace

const ResourceTable kDorrikResources = {kStrings, AfxCount(kStrings), kDialogs, AfxCount(kDialogs),
                                        kIcons,   AfxCount(kIcons),   kBitmaps, AfxCount(kBitmaps)};
