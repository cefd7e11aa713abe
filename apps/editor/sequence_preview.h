// The pieces of the edit lists. A piece covers the project frames first to
// last; a source piece shows, at project frame p, the frame
// source in + ConvertCount(p - anchor, project rate to source rate) of the
// source its number names (trimming a head moves first only). An effect
// piece has no source and carries an effect over its frames.
//
// Frame numbers are unsigned 32-bit values with wrapping arithmetic, as they
// are stored: a copied piece may start before its anchor's frame 1, so the
// anchor can wrap below zero while every difference p - anchor stays right.
#pragma once

#include <cstdint>

#include "apps/editor/data_file.h"
#include "mpeglib/access/frame_rate.h"
#include "platform/framework/afx_archive.h"

class CDibImage;
class CEffect;
class CStreamFile;

// A source number that names no source (effect pieces).
constexpr int32_t kNoSource = -1;

class CSourceRange {
 public:
  virtual ~CSourceRange();
  // The source frame shown at the piece's first frame.
  virtual uint32_t GetSourceIn() const;
  virtual void WriteArchive(CArchive& ar) const;
  virtual void WriteFile(CDataFile& file) const;
  virtual void ReadArchive(CArchive& ar);
  virtual void ReadFile(CDataFile& file);

  uint32_t m_sourceIn = 0;
  uint32_t m_sourceOut = 0;
  int32_t m_sourceNumber = 0;
};

class CSequencePreview : public CSourceRange {
 public:
  // A piece as reading makes it, before it reads its fields.
  CSequencePreview() = default;
  // A piece of a source from frame first, its source, when open, found by
  // number; its length follows from the source range at the two rates.
  CSequencePreview(uint32_t first, uint32_t sourceIn, uint32_t sourceOut, int32_t sourceNumber,
                   const CFrameRate& projectRate);

  uint32_t GetSourceIn() const override;
  void WriteArchive(CArchive& ar) const override;
  void WriteFile(CDataFile& file) const override;
  void ReadArchive(CArchive& ar) override;
  void ReadFile(CDataFile& file) override;

  virtual CSequencePreview* Clone() const;
  // Takes a new project rate (stretching the piece), or with the same rate
  // refreshes the source rate from the source's header.
  virtual void GetRateScale(const CFrameRate& rate);
  // Status: 0 the source is missing or gives no picture, -1 before the
  // piece, else the frame (no source) or 1.
  virtual int Open(uint32_t frame, CDibImage* image, CFrameRate* rateOut);
  virtual int Close();
  // -1 before the piece, -3 with a source, 1 without.
  virtual int SetPosition(uint32_t frame);
  virtual int GetPicture(uint32_t frame, CDibImage* image);

  // The source frame shown at project frame p.
  uint32_t SourceFrameAt(uint32_t p) const;
  // The source out of a piece ending at project frame last, not beyond the
  // source's length when the source is known.
  uint32_t SourceOutFor(uint32_t last) const;
  // first, last and anchor moved by delta frames.
  void MoveBy(uint32_t delta);
  uint32_t Length() const { return m_last - m_first + 1; }
  bool Covers(uint32_t frame) const { return m_first <= frame && frame <= m_last; }
  // The source's rate from its header (the project rate without one).
  void RefreshSourceRate();

  CStreamFile* m_source = nullptr;
  uint32_t m_first = 1;
  uint32_t m_last = 1;
  uint32_t m_anchor = 1;
  uint32_t m_position = 1;
  CFrameRate m_sourceRate{1, 1};
  CFrameRate m_projectRate{1, 1};

 protected:
  CSequencePreview(const CSequencePreview& other);
  // Copies every field of other (the effect of an effect piece is cloned).
  void CopyFields(const CSequencePreview& other);
};

class CEffectSequence : public CSequencePreview {
 public:
  CEffectSequence() = default;
  // An effect over the project frames first .. first + count - 1.
  CEffectSequence(uint32_t first, uint32_t count, const CFrameRate& projectRate, CEffect* effect);
  ~CEffectSequence() override;

  void WriteArchive(CArchive& ar) const override;
  void WriteFile(CDataFile& file) const override;
  void ReadArchive(CArchive& ar) override;
  void ReadFile(CDataFile& file) override;
  CSequencePreview* Clone() const override;
  void GetRateScale(const CFrameRate& rate) override;

  // The effect drawn for the project frame over source into destination; 0
  // without an effect.
  int Render(CDibImage* source, CDibImage* destination, uint32_t frame);
  // The effect configured on the picture; 0 without an effect or when cancelled.
  int EditEffect(CDibImage* picture);
  // Takes the effect (owned from now on).
  void SetEffect(CEffect* effect);
  CEffect* GetEffect() const { return m_effect; }

  CEffect* m_effect = nullptr;
  uint32_t m_hasEffect = 0;

 private:
  CEffectSequence(const CEffectSequence& other);
};

// The stream file of the source list with this number (nullptr when none
// or for a negative number).
CStreamFile* LookUpSource(int32_t sourceNumber);
