/*
 * Binds Brastow's dialog template, icon, version line, title and logo bitmaps into one constant
 * record and hands it to the shared About dialog, which does the rest.
 */
#include "apps/tools/brastow/multiplexer_about_dlg.h"

#include "apps/tools/brastow/brastow_resources.h"

namespace {
const ToolAboutInfo kAbout = {IDD_MULTIPLEXER_ABOUT, IDR_BRASTOW_ICON, IDC_ABOUT_ICON,
                              IDC_ABOUT_VERSION,     "Jun 24 1999",    IDS_MULTIPLEXER_TITLE,
                              IDB_LOGO_MASK,         IDB_LOGO_IMAGE};
}  // namespace

CMultiplexerAboutDlg::CMultiplexerAboutDlg(CWnd* parent) : CToolAboutDlg(kAbout, parent) {}
