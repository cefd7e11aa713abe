// Push buttons showing bitmaps: the up face, the down face while pressed,
// the focus face while focused, the disabled face while disabled (each
// falling back to the up face). The button must be owner-drawn in its
// template; AutoLoad takes the faces named after its caption with the
// suffixes "U", "D", "F" and "X" ("SAVEU", "SAVED", "SAVEX").
#pragma once

#include "platform/framework/dc.h"
#include "platform/framework/window.h"

class TESBA_VISIBLE CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  // FALSE when the up face is missing.
  BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  BOOL LoadBitmaps(const char* up, const char* down = nullptr, const char* focus = nullptr,
                   const char* disabled = nullptr);
  // Takes over control id of parent and loads the faces by its caption;
  // sized to the up face.
  BOOL AutoLoad(UINT id, CWnd* parent);
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
