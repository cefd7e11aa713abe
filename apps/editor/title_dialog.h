// The titling dialog: a multi-line text box whose lines become the title's
// lines, a Font button for the selected lines, and a live preview of the
// picture, scaled down to fit, with the lines drawn over it; a click or a
// drag in the preview moves the caret's line.
#pragma once

#include "apps/editor/effect.h"
#include "platform/framework/edit_ctrl.h"
#include "platform/framework/window.h"

class CDibImage;
class CVcrBitmapButton;

// Where a picture of width x height is drawn in a preview area, and the
// picture pixels per preview pixel: half-width and half-height PAL/NTSC
// pictures doubled first, then scaled down by one even whole factor.
struct TitlePreview {
  RECT picture;
  double horizontalRatio;
  double verticalRatio;
};
TitlePreview TitlePreviewOf(int width, int height, const RECT& area);

class CTitleDlg : public CDialog {
 public:
  // edited: the effect holds lines to start from.
  CTitleDlg(CDibImage* picture, BOOL edited, CTitleEffect* effect, CWnd* parent = nullptr);
  ~CTitleDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;

  void OnPaint();
  void OnTextChanged();
  void OnFont();
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnAlignCenter() { SetAlignment(m_verticalPart, TA_CENTER); }
  void OnAlignLeft() { SetAlignment(m_verticalPart, TA_LEFT); }
  void OnAlignRight() { SetAlignment(m_verticalPart, TA_RIGHT); }
  void OnAlignBaseline() { SetAlignment(TA_BASELINE, m_horizontalPart); }
  void OnAlignBottom() { SetAlignment(TA_BOTTOM, m_horizontalPart); }
  void OnAlignTop() { SetAlignment(TA_TOP, m_horizontalPart); }
  void OnSpacingKillFocus();
  void OnDefaultClicked();
  BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);

  // What the dialog holds (preview coordinates), read by Edit after OK.
  uint32_t m_verticalPart = TA_BASELINE;
  uint32_t m_horizontalPart = TA_CENTER;
  double m_horizontalRatio = 1.0;
  double m_verticalRatio = 1.0;
  BYTE m_lineCount = 0;
  POINT m_position[kTitleLines]{};
  LOGFONT m_font[kTitleLines]{};
  COLORREF m_colour[kTitleLines]{};
  RECT m_pictureRect{};
  CString m_text[kTitleLines];  // filled by OK
  RECT m_previewFrame{};
  BOOL m_textLimited = FALSE;
  int m_totalCharacters = 0;
  int m_spacing = 0;
  int m_default = 0;

  CEdit& TextBox() { return m_textBox; }

  DECLARE_MESSAGE_MAP()

 private:
  void SetAlignment(uint32_t vertical, uint32_t horizontal);
  void PostPaint() { PostMessage(WM_PAINT); }
  // Widths and heights rounded down to whole preview pixels of the picture.
  LOGFONT RoundedToRatios(LOGFONT font) const;
  void MoveCaretLine(POINT point);

  CEdit m_textBox;
  CDC* m_dc = nullptr;
  CTitleEffect* m_effect;
  CDibImage* m_picture;
  BOOL m_edited;
  // Lines with records of their own: new lines past them start from the line before.
  int m_keptLines = 1;
  CVcrBitmapButton* m_okButton;
  CVcrBitmapButton* m_cancelButton;
  CVcrBitmapButton* m_fontButton;
};
