// A title configured in the titling dialog: its lines taken over from the
// preview, positions and fonts converted to pixels of the picture.
#include <cstdlib>

#include "apps/editor/dib_image.h"
#include "apps/editor/effect.h"
#include "apps/editor/title_dialog.h"
#include "platform/framework/app.h"

namespace {

// Runs the titling dialog and turns its result into a title measured in picture pixels. Edit needs
// a picture with a header, changes nothing when the dialog ends without IDOK, and otherwise passes
// the closed dialog to TakeOver. Messages waiting in the queue are dispatched before the dialog
// opens and again after it ends with IDOK.
void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

int CTitleEffect::Edit(CDibImage* picture, uint32_t, uint32_t parameter) {
  DispatchPending();
  if (picture == nullptr || picture->Header() == nullptr) return 0;
  CTitleDlg dialog(picture, m_edited, this);
  if (dialog.DoModal() != IDOK) return 0;
  DispatchPending();
  const BITMAPINFOHEADER* header = picture->Header();
  TakeOver(dialog, header->biWidth, std::abs(header->biHeight), parameter);
  return 1;
}

void CTitleEffect::TakeOver(const CTitleDlg& dialog, int width, int height, uint32_t parameter) {
  m_verticalPart = dialog.m_verticalPart;
  m_horizontalPart = dialog.m_horizontalPart;
  m_alignment = m_verticalPart | m_horizontalPart;
  m_horizontalRatio = dialog.m_horizontalRatio;
  m_verticalRatio = dialog.m_verticalRatio;
  m_lineCount = dialog.m_lineCount;
  const RECT& origin = dialog.m_pictureRect;
  for (int i = 0; i < m_lineCount && i < kTitleLines; ++i) {
    m_font[i] = dialog.m_font[i];
    m_colour[i] = dialog.m_colour[i];
    // Measured from the picture's corner, then scaled: x 60 with the picture at 10 and ratio 2
    // gives 100. The cast drops any fraction.
    m_position[i] = POINT{(LONG)((dialog.m_position[i].x - origin.left) * m_horizontalRatio),
                          (LONG)((dialog.m_position[i].y - origin.top) * m_verticalRatio)};
    m_text[i] = dialog.m_text[i];
    m_font[i].lfHeight = (LONG)(m_font[i].lfHeight * m_verticalRatio);
    m_font[i].lfWidth = (LONG)(m_font[i].lfWidth * m_horizontalRatio);
  }
  m_scaled = 1;
  // Render scales the title by these sizes when it draws on a picture of another size.
  m_designWidth = (uint32_t)width;
  m_designHeight = (uint32_t)height;
  m_parameter = parameter;
  m_edited = 1;
}
