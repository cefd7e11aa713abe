// Effects laid over a stretch of a project: the open family of effect ids
// with their names, the titling effect (up to ten lines of text in chosen
// fonts, colours and places), and the stored record through which an effect
// is saved with its project and copied with its piece.
#pragma once

#include <cstdint>

#include "platform/framework/afx_archive.h"
#include "platform/framework/dc.h"

class CDibImage;
class CTitleDlg;
struct TitleCanvas;

// The effect ids (string-table ids whose texts are the effects' names);
// only the titling effect has an implementation.
enum : UINT {
  kEffectFirst = 61452,  // "Grayscale"
  kEffectTitling = 61461,
  kEffectLast = kEffectTitling,
};

// Where a record is read from: the framework's archive or a framework file.
// Both read the same bytes; only the exception a bad record raises differs.
class CEffectSource {
 public:
  virtual ~CEffectSource() = default;
  // Exactly count bytes, or the end-of-file exception.
  virtual void Read(void* buffer, UINT count) = 0;
  virtual ULONGLONG Remaining() const = 0;
  // A record that cannot be one: archive badIndex, or file invalidFile.
  [[noreturn]] virtual void Refuse() const = 0;
};

// Where a record is written to.
class CEffectSink {
 public:
  virtual ~CEffectSink() = default;
  virtual void Write(const void* buffer, UINT count) = 0;
};

class CEffect {
 public:
  virtual ~CEffect();
  // Configures the effect on a picture; the base only keeps the parameter.
  // 1 when the effect was set, 0 when cancelled.
  virtual int Edit(CDibImage* picture, uint32_t unused, uint32_t parameter);
  virtual void Read(CArchive& ar);
  virtual void ReadFromFile(CFile& file);
  virtual void Write(CArchive& ar) const;
  virtual void WriteToFile(CFile& file) const;
  // Draws the effect of frame (counted inside its piece) over source into
  // destination; 0 when nothing could be drawn.
  virtual int Render(CDibImage* source, CDibImage* destination, uint32_t frame);
  virtual BOOL NeedsFirstPicture() const { return m_needsFirstPicture; }
  virtual BOOL NeedsLastPicture() const { return m_needsLastPicture; }

  // The effect's data after the name, through either form.
  virtual void ReadData(CEffectSource& in);
  virtual void WriteData(CEffectSink& out) const;

  const CString& GetName() const { return m_name; }

  uint32_t m_parameter = 0;
  CString m_name;
  BYTE m_reserved = 0;
  BOOL m_needsFirstPicture = 0;
  BOOL m_needsLastPicture = 0;

 protected:
  CEffect();
};

constexpr int kTitleLines = 10;
constexpr int kEffectNameMax = 80;

class CTitleEffect : public CEffect {
 public:
  CTitleEffect();
  ~CTitleEffect() override;
  CTitleEffect(const CTitleEffect&) = delete;
  CTitleEffect& operator=(const CTitleEffect&) = delete;

  int Edit(CDibImage* picture, uint32_t unused, uint32_t parameter) override;
  // The dialog's lines after OK, converted from the preview to pixels of a
  // width x height picture.
  void TakeOver(const CTitleDlg& dialog, int width, int height, uint32_t parameter);
  int Render(CDibImage* source, CDibImage* destination, uint32_t frame) override;
  void ReadData(CEffectSource& in) override;
  void WriteData(CEffectSink& out) const override;

  BYTE m_lineCount = 0;
  CString m_text[kTitleLines];
  COLORREF m_colour[kTitleLines]{};
  POINT m_position[kTitleLines]{};
  LOGFONT m_font[kTitleLines]{};
  double m_horizontalRatio = 1.0;
  double m_verticalRatio = 1.0;
  uint32_t m_alignment = 0;
  // The two parts of the alignment, kept for the dialog (not stored).
  uint32_t m_verticalPart = 0;
  uint32_t m_horizontalPart = 0;
  uint32_t m_scaled = 0;
  uint32_t m_designWidth = 0;
  uint32_t m_designHeight = 0;
  uint32_t m_edited = 0;

 private:
  // The drawing resources of the last picture format rendered, kept for the
  // next picture of that format (not for palette pictures).
  TitleCanvas* m_canvas = nullptr;
};

// A new effect of the id, or nullptr for every id without an implementation.
CEffect* CreateEffect(UINT id);
// A copy made through the stored record (nullptr for nullptr).
CEffect* CloneEffect(const CEffect* effect);
// The stored record: the name's length with its NUL (at most 80), the name,
// the effect's data. A missing effect writes nothing. Both return 1.
int WriteEffect(const CEffect* effect, CArchive& ar);
int WriteEffectToFile(const CEffect* effect, CFile& file);
// A new effect read from its record; a name longer than 80 or of no known
// effect, and data that cannot be an effect's, raise the archive's badIndex
// or the file's invalidFile.
CEffect* ReadEffect(CArchive& ar);
CEffect* ReadEffectFromFile(CFile& file);
// The same through the two abstract ends.
void WriteEffectRecord(const CEffect* effect, CEffectSink& out);
CEffect* ReadEffectRecord(CEffectSource& in);
