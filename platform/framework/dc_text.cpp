// Fonts and text of device contexts: logical fonts mapped to installed faces,
// text placed by the alignment, clipped, opaque or transparent.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "platform/framework/afx_defs.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

namespace {

// Large glyphs are outlined at this many times their size.
constexpr int kOutlineScale = 16;

// The outline of s in font at kOutlineScale times its size. A title drawn over
// picture after picture asks for the same few again: the last ones are kept.
const QPainterPath& LargeTextOutline(const QFont& font, const QString& s) {
  struct Outline {
    QFont font;
    QString text;
    QPainterPath path;
  };
  constexpr size_t kKept = 8;
  thread_local std::deque<Outline> kept;
  // A hit moves to the front, so the entry at the back is the one unused for longest. The returned
  // reference is good only until the next call on this thread, which may move or drop the entry.
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->text != s || it->font != font) continue;
    if (it != kept.begin()) {
      // Taken out before erase, which destroys the element and invalidates the iterator.
      Outline found = std::move(*it);
      kept.erase(it);
      kept.push_front(std::move(found));
    }
    return kept.front().path;
  }
  QFont big = font;
  // Only the drawn copy is enlarged; the entry is kept under the font as it was asked for, which
  // is what the search compares.
  big.setPixelSize(font.pixelSize() * kOutlineScale);
  QPainterPath path;
  path.addText(0, 0, big, s);
  // Room is made before adding, so no more than eight outlines are held.
  if (kept.size() == kKept) kept.pop_back();
  kept.push_front(Outline{font, s, std::move(path)});
  return kept.front().path;
}

// Large glyphs are filled from their outlines, which the shared face gives
// with slight differences depending on the text drawn before; outlines taken
// at sixteen times the size and scaled down come out the same every time.
bool DrawLargeAliasedText(QPainter& p, const QFont& font, int left, int baseline,
                          const QString& s) {
  constexpr int kLarge = 64;
  // False tells the caller to draw the text the ordinary way: small or antialiased fonts, and
  // those with underline, strikeout or overline.
  if (font.pixelSize() < kLarge || !(font.styleStrategy() & QFont::NoAntialias) ||
      font.underline() || font.strikeOut() || font.overline())
    return false;
  const QPainterPath& path = LargeTextOutline(font, s);
  // A point is scaled first and then moved, the reverse of the calls: outline x 160 with left 20
  // lands at 160 / 16 + 20 = 30. The painter's own transform still applies, so rotated text works
  // too.
  QTransform down;
  down.translate(left, baseline);
  down.scale(1.0 / kOutlineScale, 1.0 / kOutlineScale);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillPath(down.map(path), p.pen().color());
  return true;
}

QString FaceFor(const LOGFONT& lf) {
  // A name may fill the whole array without a terminator, hence the bounded length.
  QString face = QString::fromLatin1(lf.lfFaceName, (int)strnlen(lf.lfFaceName, LF_FACESIZE));
  QString lower = face.toLower();
  // The low two bits hold the pitch and the high four the family. This test comes first, so a
  // fixed pitch beats the name: Arial with FIXED_PITCH becomes DejaVu Sans Mono.
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || lower.startsWith("courier") ||
      lower == "fixedsys" || lower == "terminal" || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
    return "DejaVu Sans Mono";
  // The roman family counts only when no name is given.
  if (lower.startsWith("times") || (face.isEmpty() && (lf.lfPitchAndFamily & 0xF0) == FF_ROMAN))
    return "DejaVu Serif";
  if (face.isEmpty() || lower == "ms sans serif" || lower == "arial" || lower == "system" ||
      lower == "ms shell dlg" || lower == "helv")
    return "DejaVu Sans";
  // An unknown name is used if such a family is installed, else the sans face stands in.
  return QFontDatabase::hasFamily(face) ? face : QString("DejaVu Sans");
}

}  // namespace

// The name must not be null; an empty or blank one does not exist.
bool AfxFaceExists(const char* name) {
  QString face = QString::fromLatin1(name, (int)strnlen(name, LF_FACESIZE)).trimmed();
  if (face.isEmpty()) return false;
  LOGFONT lf{};
  std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
  // DejaVu Sans is both a real answer and the fallback of FaceFor, so a name that leads there
  // counts only if it is listed here or installed.
  return FaceFor(lf) != "DejaVu Sans" || face.toLower() == "dejavu sans" ||
         face.toLower() == "ms sans serif" || face.toLower() == "arial" ||
         QFontDatabase::hasFamily(face);
}

LOGFONT AfxStockLogFont(int index) {
  LOGFONT lf{};
  bool mono = index == SYSTEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == OEM_FIXED_FONT;
  int dpi = AfxGetUiHost()->Screen().dpiY;
  // Points to pixels, rounded by adding half of 72: 8 points at 96 dpi are (768 + 36) / 72 = 11.
  // The minus sign makes it a character height, not a cell height.
  lf.lfHeight = -((mono ? 9 : 8) * dpi + 36) / 72;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = mono ? FIXED_PITCH : VARIABLE_PITCH;
  // These names pass through FaceFor like any other, which maps them to installed faces.
  std::strcpy(lf.lfFaceName, mono ? "Courier" : "MS Sans Serif");
  return lf;
}

namespace {

// The result refers either to the font object's own record or to spare, so the caller provides
// spare and must keep it as long as the result.
const LOGFONT& SelectedFont(const DcImpl* impl, LOGFONT& spare) {
  if (auto* f = dynamic_cast<FontObject*>(LookupGdiObject(impl->font))) return f->lf;
  spare = AfxStockLogFont(SYSTEM_FONT);
  return spare;
}

QFont DcFont(const DcImpl* impl) {
  LOGFONT spare;
  return AfxFontOf(SelectedFont(impl, spare));
}

void Repaint(DcImpl* impl) {
  if (impl->repaint) impl->repaint->update();
}

}  // namespace

QFont AfxFontOf(const LOGFONT& lf) {
  QFont f(FaceFor(lf));
  f.setStyleStrategy(lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY
                         ? QFont::PreferAntialias
                         : QFont::NoAntialias);
  // Weight 0 means no preference and becomes normal; the rest is held between 100 and 900.
  f.setWeight((QFont::Weight)std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 100, 900));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  // Height 0 asks for a default size, here 13 pixels.
  int height = lf.lfHeight != 0 ? lf.lfHeight : -13;
  if (height < 0) {
    f.setPixelSize(-height);  // the character height
  } else {
    // A cell height: scale the face's own ascent + descent to it.
    f.setPixelSize(100);
    // Measured at 100 pixels, then scaled in proportion: if ascent and descent add up to 117
    // there, a cell of 20 gives 17 pixels.
    QFontMetrics m(f);
    f.setPixelSize(std::max(1, (int)(100.0 * height / (m.ascent() + m.descent()) + 0.5)));
  }
  // Comes after the height because the natural width depends on the size. The stretch is a
  // percentage: width 6 for a natural 8 gives 75. Width 0 keeps the face's own proportions.
  if (lf.lfWidth > 0) {
    QFontMetrics m(f);
    int natural = std::max(1, m.averageCharWidth());
    f.setStretch(std::clamp((int)(100.0 * lf.lfWidth / natural + 0.5), 1, 4000));
  }
  return f;
}

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
  DeleteObject();
  if (font == nullptr) return FALSE;
  auto* obj = new FontObject;
  obj->lf = *font;
  // The caller's name may lack a terminator; the stored one always has it.
  obj->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  m_hObject = RegisterGdiObject(obj);
  return m_hObject != 0;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face) {
  // The values follow the field order of LOGFONT, and the name starts out zeroed, so copying at
  // most LF_FACESIZE - 1 characters leaves it terminated.
  LOGFONT lf{height,    width,   escapement,   orientation,   weight,  italic,         underline,
             strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
  if (face != nullptr) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, const char* face, CDC*) {
  int dpi = AfxGetUiHost()->Screen().dpiY;
  // Tenths of a point to pixels, rounded with half of 720: 120 at 96 dpi is (11520 + 360) / 720 =
  // 16, passed as -16 for a character height. The context argument plays no part.
  return CreateFont(-(pointSize * dpi + 360) / 720, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                    0, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

int CFont::GetLogFont(LOGFONT* font) const {
  auto* f = dynamic_cast<FontObject*>(LookupGdiObject(m_hObject));
  if (f == nullptr || font == nullptr) return 0;
  *font = f->lf;
  return (int)sizeof(LOGFONT);
}

int GetObject(HGDIOBJ object, int size, void* out) {
  if (out == nullptr || size <= 0) return 0;
  if (auto* f = dynamic_cast<FontObject*>(LookupGdiObject(object))) {
    // A smaller buffer gets only the beginning of the record, and the result tells how much.
    int n = std::min(size, (int)sizeof(LOGFONT));
    std::memcpy(out, &f->lf, (size_t)n);
    return n;
  }
  // A temporary CBitmap takes the handle so that GetBitmap can describe it; for objects that are
  // not bitmaps it returns 0.
  CBitmap bitmap;
  bitmap.m_hObject = object;
  BITMAP info{};
  int got = bitmap.GetBitmap(&info);
  bitmap.m_hObject = 0;  // borrowed
  if (got == 0) return 0;
  int n = std::min(size, (int)sizeof(BITMAP));
  std::memcpy(out, &info, (size_t)n);
  return n;
}

HGDIOBJ GetStockObject(int index) {
  static std::map<int, HGDIOBJ> made;
  auto it = made.find(index);
  // One object is shared per index; if it has been deleted meanwhile, a new one is made and
  // remembered.
  if (it != made.end() && LookupGdiObject(it->second) != nullptr) return it->second;
  GdiHandleObject* obj = nullptr;
  static const COLORREF kBrushes[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                      RGB(64, 64, 64), RGB(0, 0, 0)};
  // The ranges rely on the numbering of the stock constants: brushes 0 to 5, pens 6 to 8, fonts 10
  // to 17.
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) {
    auto* b = new BrushObject;
    b->hollow = index == NULL_BRUSH;
    // The table ends at the black brush, so NULL_BRUSH must not index it.
    b->colour = index < NULL_BRUSH ? kBrushes[index] : 0;
    obj = b;
  } else if (index >= WHITE_PEN && index <= NULL_PEN) {
    auto* p = new PenObject;
    p->colour = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
    p->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
    obj = p;
  } else if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT) {
    auto* f = new FontObject;
    f->lf = AfxStockLogFont(index);
    obj = f;
  } else {
    // Nothing is registered for other indexes, and selecting the 0 returned leaves a context
    // unchanged.
    return 0;
  }
  HGDIOBJ h = RegisterGdiObject(obj);
  made[index] = h;
  return h;
}

// ---- text of a context ---------------------------------------------------------

UINT CDC::SetTextAlign(UINT align) {
  UINT old = m_impl->textAlign;
  m_impl->textAlign = align;
  return old;
}
UINT CDC::GetTextAlign() const { return m_impl->textAlign; }

int CDC::SetBkMode(int mode) {
  int old = m_impl->bkMode;
  m_impl->bkMode = mode;
  return old;
}
int CDC::GetBkMode() const { return m_impl->bkMode; }

DWORD CDC::SetMapperFlags(DWORD flags) {
  DWORD old = m_impl->mapperFlags;
  m_impl->mapperFlags = flags;
  return old;
}
DWORD CDC::GetMapperFlags() const { return m_impl->mapperFlags; }

SIZE CDC::GetTextExtent(const char* text, int count) const {
  QFontMetrics m(DcFont(m_impl));
  // The count is in bytes of UTF-8, not characters; a negative one reads up to the terminator.
  QString s = QString::fromUtf8(text != nullptr ? text : "", count < 0 ? -1 : count);
  return SIZE{m.horizontalAdvance(s), m.ascent() + m.descent()};
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (tm == nullptr) return FALSE;
  QFont f = DcFont(m_impl);
  QFontMetrics m(f);
  *tm = TEXTMETRIC{};
  tm->tmAscent = m.ascent();
  tm->tmDescent = m.descent();
  tm->tmHeight = m.ascent() + m.descent();
  // What the cell height has beyond the character height, never below zero.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - f.pixelSize());
  tm->tmExternalLeading = std::max(0, m.leading());
  tm->tmAveCharWidth = m.averageCharWidth();
  tm->tmMaxCharWidth = m.maxWidth();
  tm->tmWeight = f.weight();
  tm->tmItalic = f.italic();
  tm->tmFirstChar = ' ';
  tm->tmLastChar = (char)0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmPitchAndFamily = f.fixedPitch() ? 0 : 1;  // set bit: variable pitch, as the system says
  return TRUE;
}

BOOL CDC::TextOut(int x, int y, const char* text) {
  return text != nullptr && ExtTextOut(x, y, 0, nullptr, text, (UINT)std::strlen(text));
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
  // A negative count draws no text here, unlike in DrawText, where it means the whole string.
  return text != nullptr && ExtTextOut(x, y, 0, nullptr, text, (UINT)std::max(count, 0));
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                     const int* dx) {
  if (m_impl->target == nullptr) return FALSE;
  QString s = QString::fromUtf8(text != nullptr ? text : "", (int)count);
  QFont font = DcFont(m_impl);
  QFontMetrics m(font);
  UINT align = m_impl->textAlign;
  // With TA_UPDATECP the current position replaces the x and y passed in.
  if (align & TA_UPDATECP) x = m_impl->current.x(), y = m_impl->current.y();
  // Given advances replace the measured width, so alignment, background and the new position agree
  // with how the characters are spaced.
  int width = 0;
  if (dx != nullptr)
    for (UINT i = 0; i < count; ++i) width += dx[i];
  else
    width = m.horizontalAdvance(s);
  // TA_CENTER contains the bit of TA_RIGHT, so the full mask is compared first; TA_BASELINE and
  // TA_BOTTOM overlap the same way below. With x 100 and width 41, centred text starts at 80 and
  // right-aligned text at 59.
  int left = (align & TA_CENTER) == TA_CENTER ? x - width / 2 : (align & TA_RIGHT) ? x - width : x;
  int baseline = (align & TA_BASELINE) == TA_BASELINE ? y
                 : (align & TA_BOTTOM)                ? y - m.descent()
                                                      : y + m.ascent();
  QPainter p(m_impl->target);
  QRect box = rect != nullptr
                  ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                  : QRect();
  // The rectangle is filled first, then clipping is set, then the text's own background and the
  // text follow; another order would cover the text or let it run outside.
  if (rect != nullptr && (options & ETO_OPAQUE)) p.fillRect(box, AfxColour(m_impl->backColour));
  if (rect != nullptr && (options & ETO_CLIPPED)) p.setClipRect(box);
  // The background mode fills behind the text alone, whether or not ETO_OPAQUE filled the
  // rectangle.
  if (m_impl->bkMode == OPAQUE && !s.isEmpty())
    p.fillRect(QRect(left, baseline - m.ascent(), width, m.ascent() + m.descent()),
               AfxColour(m_impl->backColour));
  p.setFont(font);
  p.setPen(AfxColour(m_impl->textColour));
  LOGFONT spare;
  const LOGFONT& lf = SelectedFont(m_impl, spare);
  if (lf.lfEscapement != 0) {
    p.translate(left, baseline);
    // Escapement is in tenths of a degree counterclockwise while Qt turns clockwise, hence the
    // minus: 900 turns the text to run upwards. The moves around it make the start of the baseline
    // the pivot.
    p.rotate(-lf.lfEscapement / 10.0);
    p.translate(-left, -baseline);
  }
  if (dx != nullptr && text != nullptr) {
    // dx holds one advance per byte; a character takes those of its bytes.
    int at = left;
    for (UINT i = 0; i < count;) {
      const UINT next = (UINT)(CharNextA(text + i) - text);
      // At least one byte is taken, so the loop ends even if CharNextA stays in place, as at a
      // zero byte, and a character cut off by count does not read past it.
      const UINT end = std::min(std::max(next, i + 1), count);
      p.drawText(at, baseline, QString::fromUtf8(text + i, (qsizetype)(end - i)));
      for (; i < end; ++i) at += dx[i];
    }
  } else if (!DrawLargeAliasedText(p, font, left, baseline, s)) {
    p.drawText(left, baseline, s);
  }
  p.end();
  // Left-aligned text leaves the position at its right end and right-aligned text at its left end,
  // ready for the next piece; centred text leaves x where it was.
  if (align & TA_UPDATECP)
    m_impl->current.setX((align & TA_CENTER) == TA_CENTER ? x
                         : (align & TA_RIGHT)             ? x - width
                                                          : x + width);
  Repaint(m_impl);
  return TRUE;
}

int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) {
  if (rect == nullptr || text == nullptr) return 0;
  QString s = QString::fromUtf8(text, count < 0 ? -1 : count);
  // Doubled ampersands are parked as character 1 while the single ones are removed: "&Save &&
  // Exit" becomes "Save & Exit".
  if (!(format & DT_NOPREFIX))
    s.replace("&&", QString(QChar(1))).remove('&').replace(QChar(1), "&");
  QFont font = DcFont(m_impl);
  QFontMetrics m(font);
  QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  int flags = (format & DT_CENTER)  ? Qt::AlignHCenter
              : (format & DT_RIGHT) ? Qt::AlignRight
                                    : Qt::AlignLeft;
  // Vertical centring and bottom alignment count only for single lines; other text starts at the
  // top.
  if (format & DT_SINGLELINE)
    flags |= (format & DT_VCENTER)  ? Qt::AlignVCenter
             : (format & DT_BOTTOM) ? Qt::AlignBottom
                                    : Qt::AlignTop;
  else
    flags |= Qt::AlignTop;
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  QRect needed = m.boundingRect(box, flags, s);
  // Measuring needs no target. Only right and bottom are changed, and the rectangle may shrink as
  // well as grow.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + needed.width();
    rect->bottom = rect->top + needed.height();
    return needed.height();
  }
  if (m_impl->target == nullptr) return 0;
  QPainter p(m_impl->target);
  if (!(format & DT_NOCLIP)) p.setClipRect(box);
  p.setFont(font);
  // Only the part of the text's bounds inside the rectangle is filled, even with DT_NOCLIP.
  if (m_impl->bkMode == OPAQUE) p.fillRect(needed.intersected(box), AfxColour(m_impl->backColour));
  p.setPen(AfxColour(m_impl->textColour));
  p.drawText(box, flags, s);
  p.end();
  Repaint(m_impl);
  // The full height of the text, including what the clipping cut off.
  return needed.height();
}
