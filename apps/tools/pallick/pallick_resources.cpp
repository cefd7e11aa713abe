// Pallick's string table, dialog templates and icon.
#include "apps/tools/pallick/pallick_resources.h"

#include "apps/tools/common/batch_tool_controls.h"
#include "apps/tools/pallick/pallick_pictures.h"

namespace {

const StringRes kStrings[] = {
    {IDS_ABOUTBOX, "&About..."},
    {IDS_FILTER_DAT, "DAT Files (*.dat)|*.dat|All Files (*.*)|*.*||"},
    {IDS_INSERT_TITLE, "Add VideoCD DAT files to convert"},
    {IDS_CANCEL, "Cancel"},
    {IDS_TITLE_PERCENT, "VideoCD DAT to MPEG-1 (%1%)"},
    {IDS_SUMMARY, "Converted files : %1\nDelay : %2 s."},
    {IDS_ICONIC_PERCENT, "Pallick (%1%)"},
    {IDS_PROCESS_CANCELED, "Process canceled."},
    {IDS_PROCESS_FAILED, "Process failed."},
    {IDS_PATH_TITLE, "Destination path choice"},
    {IDS_PROCESS_PASSED, "Conversion passed."},
    {IDS_OVERWRITE, "Do you want to overwrite this file?"},
    {IDS_DISC_FULL, "Disc full.\n\nSelect another destination path?"},
    {IDS_NOT_DAT, "not a Video CD file: its name does not end in .DAT or .dat."},
};

const char* const kModes[] = {"MPEG-1 System (VCD)", "MPEG-1 Audio", "MPEG-1 Video",
                              "MPEG-1 Audio and Video", nullptr};

constexpr auto kVcdControls =
    JoinControls(BatchListControls("&Video CD files (.DAT):", IDC_ABOUT_BUTTON),
                 std::to_array<DlgControl>({
                     {IDC_STATIC, CtlKind::LText, "&Convert to:", 7, 131, 48, 9},
                     {IDC_MODE_LIST, CtlKind::DropDownList, nullptr, 58, 128, 171, 80, 0, kModes},
                 }),
                 BatchProgressControls(150), BatchStartExitControls(128));

const DlgControl kAboutControls[] = {
    {IDC_STATIC, CtlKind::Icon, nullptr, 12, 12, 24, 24, 0, nullptr, IDR_PALLICK_ICON},
    {IDC_STATIC, CtlKind::LText, "VideoCD DAT to MPEG-1", 50, 12, 150, 10},
    {IDC_ABOUT_VERSION, CtlKind::LText, "Version 1.0", 50, 26, 150, 10},
    {IDC_STATIC, CtlKind::LText,
     "Turns the stream files of a Video CD into MPEG-1 system, audio or video files.", 50, 40, 150,
     20},
    {IDOK, CtlKind::DefPushButton, "OK", 150, 68, 50, 15},
};

const DlgTemplate kDialogs[] = {
    {IDD_VCD_DIALOG, "VideoCD DAT to MPEG-1", 302, 180, kVcdControls.data(),
     static_cast<int>(kVcdControls.size()), TRUE},
    {IDD_TOOL_ABOUT, "About Pallick", 208, 90, kAboutControls, AfxCount(kAboutControls)},
};

const PictureRes kIcons[] = {{IDR_PALLICK_ICON, kPallickIcon}};

}  // namespace

const ResourceTable kPallickResources = {kStrings, AfxCount(kStrings), kDialogs, AfxCount(kDialogs),
                                         kIcons,   AfxCount(kIcons),   nullptr,  0};
