// Galvorn's string table, dialog templates and pictures.
#include "apps/tools/galvorn/galvorn_resources.h"

#include "apps/tools/common/batch_tool_controls.h"
#include "apps/tools/common/tool_about_controls.h"
#include "apps/tools/common/tool_logo_pictures.h"
#include "apps/tools/galvorn/galvorn_pictures.h"

namespace {

const StringRes kStrings[] = {
    {IDS_ABOUTBOX, "&About the Tesba Demultiplexer..."},
    {IDS_MPEG2_AUDIO, "%s is one elementary MPEG-2 Audio stream.\nIt cannot be demultiplexed."},
    {IDS_MPEG2_VIDEO, "%s is one elementary MPEG-2 Video stream.\nIt cannot be demultiplexed."},
    {IDS_TRANSPORT,
     "%s is one MPEG-2 Transport stream.\nPlease use the MPEG-2 Transcoder to convert it in one  "
     "MPEG-2 Program stream and then to demultiplex it."},
    {IDS_AC3, "%s is one elementary AC3 Audio stream.\nIt cannot be demultiplexed."},
    {IDS_NOT_IDENTIFIED, "%s is not identified as a valid multiplexed stream."},
    {IDS_MPEG1_VIDEO, "%s is one elementary MPEG-1 Video stream.\nIt cannot be demultiplexed."},
    {IDS_MPEG1_AUDIO, "%s is one elementary MPEG-1 Audio stream.\nIt cannot be demultiplexed."},
    {IDS_TYPE_CHECK_FAILED,
     "The selected files cannot be demultiplexed.\nThey will be removed from the list.\n\nPlease "
     "restart "
     "the demultiplexer."},
    {IDS_INVALID_FILES, "Invalid files"},
    {IDS_FILTER_PRG2, "MPEG-2 Program Files\n*.m2p;*.mp2;*.mpg\n"},
    {IDS_INSERT_TITLE, "Add files to demultiplex"},
    {IDS_FILTER_SYS1, "MPEG-1 System Files\n*.m1s;*.ms1;*.mpg\n"},
    {IDS_CANCEL, "Cancel"},
    {IDS_TITLE_PERCENT, "Tesba Demultiplexer (%1%)"},
    {IDS_SUMMARY, "Demultiplexed files : %1\nDelay : %2 s."},
    {IDS_ICONIC_PERCENT, "Galvorn (%1%)"},
    {IDS_FILTER_ALL, "All Files (*.*)\n*.*\n"},
    {IDS_PROGRAM_TITLE, "Tesba Demultiplexer v2.0"},
    {IDS_PROCESS_CANCELED, "Process canceled."},
    {IDS_PROCESS_FAILED, "Process failed."},
    {IDS_PATH_TITLE, "Destination path selection"},
    {IDS_PROCESS_PASSED, "Demultiplexing done."},
    {IDS_DISC_FULL, "Disc full.\n\nSelect another destination path?"},
    {IDS_OVERWRITE, "The File %s already exists.\nDo you want to overwrite it?"},
};

const char* const kModes[] = {"All streams",        "Audio & Video streams", "Audio streams only",
                              "Video streams only", "Private streams only",  nullptr};

constexpr auto kDemuxControls = JoinControls(
    BatchListControls("&Files to demultiplex:", IDC_ABOUT_BUTTON),
    std::to_array<DlgControl>({
        {IDC_STATIC, CtlKind::LText, "&Mode:", 7, 131, 40, 9},
        {IDC_MODE_LIST, CtlKind::DropDownList, nullptr, 48, 128, 181, 80, 0, kModes},
        {IDC_STATIC, CtlKind::GroupBox, "Streams to demultiplex", 7, 146, 222, 28},
        {IDC_FORM_ES, CtlKind::RadioButton, "&Elementary streams (ES)", 14, 158, 104, 11,
         kCtlGroup},
        {IDC_FORM_PES, CtlKind::RadioButton, "&Packet streams (PES)", 122, 158, 100, 11},
    }),
    BatchProgressControls(182), BatchStartExitControls(160));

constexpr auto kAboutControls =
    AboutBoxControls(IDC_ABOUT_TITLE, "Tesba Demultiplexer", IDC_ABOUT_VERSION,
                     "Splits MPEG-1 system, Video CD and MPEG-2 program streams into elementary "
                     "or packet streams.");

const DlgTemplate kDialogs[] = {
    {IDD_DEMUX_DIALOG, "Tesba Demultiplexer", 302, 212, kDemuxControls.data(),
     static_cast<int>(kDemuxControls.size()), TRUE},
    {IDD_TOOL_ABOUT, "About Galvorn", 226, 110, kAboutControls.data(),
     static_cast<int>(kAboutControls.size())},
};

const PictureRes kIcons[] = {{IDR_GALVORN_ICON, kGalvornIcon}};
const PictureRes kBitmaps[] = {{IDB_LOGO_IMAGE, kToolLogoImage}, {IDB_LOGO_MASK, kToolLogoMask}};

}  // namespace

const ResourceTable kGalvornResources = {
    kStrings, AfxCount(kStrings), kDialogs, AfxCount(kDialogs),
    kIcons,   AfxCount(kIcons),   kBitmaps, AfxCount(kBitmaps)};
