// The VCR view: set-up, updates and the picture area.
#include "apps/editor/pro_vcr_view.h"

#include <algorithm>
#include <cmath>

#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"

IMPLEMENT_DYNAMIC(CProVcrView, CFormView)

namespace {

RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

bool Intersects(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Half-width pictures are shown twice as wide, half-height ones twice as high.
bool IsHalfWidth(int w, int h) {
  return (w == 384 && h == 576) || (w == 352 && h == 576) || (w == 320 && h == 480) ||
         (w == 352 && h == 480) || (w == 384 && h == 480);
}
bool IsHalfHeight(int w, int h) {
  return (w == 768 && h == 288) || (w == 720 && h == 288) || (w == 704 && h == 288) ||
         (w == 640 && h == 240) || (w == 704 && h == 240) || (w == 720 && h == 240) ||
         (w == 768 && h == 240);
}

// The whole factor by which a length is scaled down into room: 1 when it
// fits, else the ratio rounded up (0.99 added), an odd factor above 1 made even.
int ScaleFactor(int length, int room) {
  double s = room > 0 && length > room ? (double)length / room : 1.0;
  int factor = (int)(s + 0.99);
  if (factor > 1 && factor % 2 == 1) ++factor;
  return factor;
}

}  // namespace

CProVcrView::CProVcrView(UINT templateId) : CFormView(templateId) {}

CProVcrView::~CProVcrView() { FreeDisplayRect(); }

bool CProVcrView::IsBusy() const {
  CStreamDoc* doc = GetStreamDoc();
  return doc != nullptr && doc->IsPlaying();
}

void CProVcrView::FreeDisplayRect() {
  delete m_displayRect;
  m_displayRect = nullptr;
}

int CProVcrView::GetPlaceholder() const {
  if (m_viewState.IsSet(kViewPlaceholder1)) return kPlaceholderNothing;
  if (m_viewState.IsSet(kViewPlaceholder2)) return kPlaceholderNoPicture;
  if (m_viewState.IsSet(kViewPlaceholder3)) return kPlaceholderBeforeFirst;
  return kPlaceholderPicture;
}

void CProVcrView::SetPlaceholder(int kind) {
  m_viewState.Clear(kViewPlaceholder1 | kViewPlaceholder2 | kViewPlaceholder3);
  if (kind == kPlaceholderNothing) m_viewState.Set(kViewPlaceholder1);
  if (kind == kPlaceholderNoPicture) m_viewState.Set(kViewPlaceholder2);
  if (kind == kPlaceholderBeforeFirst) m_viewState.Set(kViewPlaceholder3);
}

// ---- set-up -----------------------------------------------------------------------

void CProVcrView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
  ResizeParentToFit(FALSE);
  RECT frame{0, 0, 0, 0};
  if (CWnd* picture = GetDlgItem(IDC_PICTURE)) {
    picture->GetWindowRect(&frame);
    ScreenToClient(&frame);
  }
  frame = Normalized(frame);
  CStreamDoc* doc = GetStreamDoc();
  if (doc != nullptr && doc->IsAudioKind()) {
    // The properties panel of audio views lies below the form's controls.
    int height = frame.bottom - frame.top;
    frame.top += height + 5;
    frame.bottom += height + 5 + 55;
  }
  m_frameRect = frame;
  int dx = (frame.right - frame.left) / 32;
  int dy = 7 * (frame.bottom - frame.top) / 158;
  m_innerRect =
      Normalized(RECT{frame.left + dx, frame.top + dy, frame.right - dx, frame.bottom - dy});
}

void CProVcrView::OnUpdate(CView*, LPARAM hint, CObject*) {
  bool redraw = hint > 3 || hint == kHintCurrentFrame;
  CStreamDoc* doc = GetStreamDoc();
  if (doc == nullptr) return;
  if (!doc->m_state.IsSet(kDocViewsHaveRate)) {
    HandRateToDisplays();
    doc->m_state.Set(kDocViewsHaveRate);
  }
  bool hasContent = doc->IsProject()
                        ? !static_cast<CStreamProjectDoc*>(doc)->IsEditListEmpty()
                        : static_cast<CStreamSourceDoc*>(doc)->GetStreamFile() != nullptr;
  if (!hasContent) FreeDisplayRect();
  if (hint == kHintEditList) {
    doc->SetCurrentFrame(doc->m_currentFrame);
    redraw = true;
  }
  if (redraw) {
    UpdateButtons(hint);
    UpdateTimeUnit();
    CClientDC dc(this);
    DrawPicture(&dc, 1, nullptr);
  } else if (hint == kHintMarkIn || hint == kHintMarkOut) {
    UpdateButtons(hint);
  }
}

void CProVcrView::HandRateToDisplays() {}

void CProVcrView::UpdateTimeUnit() {}

void CProVcrView::UpdateButtons(LPARAM) {}

void CProVcrView::ShowProperties(CDC*) {}

// ---- the picture area -------------------------------------------------------------

RECT CProVcrView::FitPicture(int width, int height, const RECT& inner) {
  if (IsHalfWidth(width, height)) width *= 2;
  if (IsHalfHeight(width, height)) height *= 2;
  int innerWidth = inner.right - inner.left, innerHeight = inner.bottom - inner.top;
  int s = std::max(ScaleFactor(width, innerWidth), ScaleFactor(height, innerHeight));
  int w = (int)((double)width / s + 0.5);
  int h = (int)((double)height / s + 0.5);
  int cx = (inner.left + inner.right) / 2, cy = (inner.top + inner.bottom) / 2;
  RECT r{cx - w / 2, cy - h / 2, 0, 0};
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

void CProVcrView::DrawPicture(CDC* dc, int part, const RECT* update) {
  CStreamDoc* doc = GetStreamDoc();
  if ((part != 1 && part != 4) || dc == nullptr || doc == nullptr || IsIconic() ||
      doc->IsAudioKind())
    return;
  CDibImage* picture = doc->GetPicture();
  bool hasBits = picture != nullptr && picture->HasValidBits() && picture->Header() != nullptr;
  if (hasBits && m_displayRect == nullptr)
    m_displayRect = new RECT(
        FitPicture(picture->Header()->biWidth, std::abs(picture->Header()->biHeight), m_innerRect));
  int wanted = kPlaceholderPicture;
  if (!hasBits) {
    if (doc->IsProject()) {
      bool empty = static_cast<CStreamProjectDoc*>(doc)->IsEditListEmpty();
      wanted = empty                      ? kPlaceholderNothing
               : doc->m_currentFrame != 0 ? kPlaceholderNoPicture
                                          : kPlaceholderBeforeFirst;
    } else {
      wanted = static_cast<CStreamSourceDoc*>(doc)->GetStreamFile() != nullptr
                   ? kPlaceholderNoPicture
                   : kPlaceholderNothing;
    }
  }
  if (wanted != GetPlaceholder()) {
    SetPlaceholder(wanted);
    m_viewState.Set(kViewRedrawBackground);
  }
  if (update != nullptr && Intersects(*update, m_frameRect)) m_viewState.Set(kViewRedrawBackground);
  if (m_viewState.IsSet(kViewRedrawBackground)) {
    static const UINT kBitmaps[] = {IDB_PICTURE_FRAME, IDB_NOTHING_TO_SHOW, IDB_NO_PICTURE,
                                    IDB_BEFORE_FIRST};
    CKavloApp* app = KavloApp();
    CBitmap* placeholder = app != nullptr ? app->SharedBitmap(kBitmaps[GetPlaceholder()]) : nullptr;
    CBitmap* frame = app != nullptr ? app->SharedBitmap(IDB_PICTURE_FRAME) : nullptr;
    BITMAP size{};
    if (placeholder != nullptr && frame != nullptr && frame->GetBitmap(&size)) {
      CDC memory;
      memory.CreateCompatibleDC(dc);
      CBitmap* old = memory.SelectObject(placeholder);
      dc->StretchBlt(m_frameRect.left, m_frameRect.top, m_frameRect.right - m_frameRect.left,
                     m_frameRect.bottom - m_frameRect.top, &memory, 0, 0, size.bmWidth,
                     size.bmHeight, SRCCOPY);
      memory.SelectObject(old);
    }
    ValidateRect(&m_frameRect);
    m_viewState.Clear(kViewRedrawBackground);
  }
  if (hasBits && !m_viewState.IsSet(kViewPropertiesShown)) {
    picture->DrawStretched(dc, *m_displayRect, 0);
    ValidateRect(m_displayRect);
  }
}

void CProVcrView::OnDraw(CDC* dc) {
  RECT clip;
  dc->GetClipBox(&clip);
  CBrush background(RGB(57, 57, 62));
  dc->FillRect(&clip, &background);
  if (!m_viewState.IsSet(kViewPropertiesShown)) {
    // The area being painted stands for the window's update rectangle.
    for (int part = 1; part <= 3; ++part) DrawPicture(dc, part, &clip);
    return;
  }
  if (GetPlaceholder() != kPlaceholderPicture) {
    SetPlaceholder(kPlaceholderPicture);
    m_viewState.Set(kViewRedrawBackground);
  }
  CKavloApp* app = KavloApp();
  CBitmap* frame = app != nullptr ? app->SharedBitmap(IDB_PICTURE_FRAME) : nullptr;
  BITMAP size{};
  if (frame != nullptr && frame->GetBitmap(&size)) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(frame);
    dc->StretchBlt(m_frameRect.left, m_frameRect.top, m_frameRect.right - m_frameRect.left,
                   m_frameRect.bottom - m_frameRect.top, &memory, 0, 0, size.bmWidth, size.bmHeight,
                   SRCCOPY);
    memory.SelectObject(old);
  }
  ShowProperties(dc);
}
