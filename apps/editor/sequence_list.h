// The edit lists of a project. A CSequenceList holds source pieces sorted
// by their first project frame without overlaps; the editing commands keep
// a project's list contiguous from frame 1, a cut leaves a gap. Its play
// cursor (current piece, its source and the last frame asked) serves the
// display and movie creation. A CPreviewList holds effect pieces over its
// link, the edit list, and answers picture requests with the effect drawn
// over the edit list's picture.
//
// Every lookup walks the list from its head; the cursor spares the walk for
// consecutive frames of one piece.
#pragma once

#include <cstdint>

#include "apps/editor/sequence_preview.h"
#include "apps/editor/stream_doc.h"
#include "platform/framework/afx_coll.h"

class CSequenceList : public CPtrList {
 public:
  CSequenceList() : CPtrList(5) {}
  ~CSequenceList() override;

  // The serial forms: the tag, the rate and the pieces. A wrong tag raises
  // the archive's badIndex or the file's invalidFile.
  virtual int ReadArchive(CArchive& ar);
  virtual int ReadFile(CDataFile& file);
  virtual int WriteArchive(CArchive& ar) const;
  virtual bool WriteFile(CDataFile& file) const;
  // Project frames the list covers; 1 for an empty list.
  virtual uint32_t GetLength() const;
  // The play cursor. Status: -1 before a piece, 0 no piece or no picture,
  // else the piece's value.
  virtual int Open(uint32_t frame, CPictureHolder* holder, CFrameRate* rateOut);
  virtual int Close(int unused = 0);
  virtual int SetPosition(uint32_t frame);
  virtual bool IsPieceEnd(uint32_t frame);
  virtual int GetPicture(uint32_t frame, CPictureHolder* holder, CFrameRate* rateOut);
  // The current piece's source stream with the two project frames turned
  // into its source frames; nullptr without a current piece.
  virtual HGLOBAL GetVideoRange(uint32_t* first, uint32_t* last);
  virtual HGLOBAL GetAudioRange(uint32_t* first, uint32_t* last);
  // Moves the frame to the nearest picture of the mode in the source of its
  // piece; a picture outside the piece gives 0 searching forward and
  // last + 1 backward. 0 (frame unchanged) without piece or source.
  virtual BYTE SnapToPicture(uint32_t* frame, uint8_t mode, bool next);

  bool UsesSource(int32_t number) const;
  uint32_t GetMaxSourceOut(int32_t number) const;
  void SwapSourceNumbers(int32_t a, int32_t b);
  // Every piece of the source removed and its gap closed.
  void RemoveSourceElements(int32_t number);
  // Every piece takes its source's rate again (after its source was found).
  void RefreshSourceRates();
  // first of the head / last of the tail; 0 for an empty list.
  uint32_t GetFirstFrame() const;
  uint32_t GetLastFrame() const;
  CSequencePreview* FindContaining(uint32_t frame) const;
  // The first piece that ends at or after the frame (or starts after it).
  CSequencePreview* FindSequenceAt(uint32_t frame) const;
  // The piece's stream file, looked up by its number.
  CStreamFile* GetSequenceSource(const CSequencePreview* piece) const;
  // Stretches every piece to the rate, keeping adjacent pieces adjacent.
  void SetFrameRate(const CFrameRate& rate);
  // Places the piece (owned from now on) over the frames it covers: pieces
  // inside them go, pieces across their ends are cut or split.
  void PlaceElement(CSequencePreview* piece);
  // A copy of the piece placed to start at first + offset - 1.
  void PlaceCopy(uint32_t offset, const CSequencePreview* piece);
  void PlaceAll(uint32_t offset, const CSequenceList* list);
  // from < to: room of to - from frames made at from (a piece across it is
  // split); from >= to: the pieces from `from` on moved back to `to`.
  void Shift(uint32_t from, uint32_t to);
  // The frames from .. to emptied (a gap remains).
  void DeleteRange(uint32_t from, uint32_t to);
  void DeleteAndClose(uint32_t from, uint32_t to);
  // The list's pieces replaced by copies of other's (emptied with nullptr).
  void ReplaceAll(const CSequenceList* other);
  // A new list (out) with copies of the frames from .. to renumbered from
  // 1; false, out unchanged, when nothing lies there.
  bool CopyRange(CSequenceList*& out, uint32_t from, uint32_t to) const;

  const CFrameRate& GetFrameRate() const { return m_frameRate; }
  CSequencePreview* GetCurrent() const { return m_current; }
  CSequencePreview* PieceAt(POSITION pos) const {
    return static_cast<CSequencePreview*>(const_cast<CSequenceList*>(this)->GetAt(pos));
  }
  // The next piece from pos (pos moves on).
  CSequencePreview* NextPiece(POSITION& pos) const {
    return static_cast<CSequencePreview*>(const_cast<CSequenceList*>(this)->GetNext(pos));
  }

  CSequencePreview* m_current = nullptr;
  POSITION m_currentPos = nullptr;
  uint32_t m_position = 0;
  CFrameRate m_frameRate{1, 1};
  CStreamFile* m_currentSource = nullptr;
  CPictureHolder m_picture;
  uint32_t m_effectActive = 0;

 protected:
  // The tag of the serial forms and a fresh piece of the list's class.
  virtual const char* Tag() const { return "SEQ1"; }
  virtual CSequencePreview* NewPiece() const { return new CSequencePreview; }
  // Makes piece current (refreshing the current source), or forgets it.
  void MakeCurrent(CSequencePreview* piece);
  // A new display image of the source in the holder, shaped to its pictures.
  static CDibImage* NewImageFor(CStreamFile* source, CPictureHolder* holder);
  POSITION PositionOf(const CSequencePreview* piece) const;
  // The current piece's source, with both project frames turned into its
  // frames; nullptr (frames unchanged) without one.
  CStreamFile* MapToCurrentSource(uint32_t* first, uint32_t* last);
  // Takes the piece at pos out of the list and deletes it.
  void DeletePiece(POSITION pos);
  void DeleteAllPieces();
};

class CPreviewList : public CSequenceList {
 public:
  explicit CPreviewList(CSequenceList* link = nullptr) : m_link(link) {}
  ~CPreviewList() override;

  uint32_t GetLength() const override;
  int Open(uint32_t frame, CPictureHolder* holder, CFrameRate* rateOut) override;
  int Close(int unused = 0) override;
  bool IsPieceEnd(uint32_t frame) override;
  int GetPicture(uint32_t frame, CPictureHolder* holder, CFrameRate* rateOut) override;
  HGLOBAL GetVideoRange(uint32_t* first, uint32_t* last) override;
  HGLOBAL GetAudioRange(uint32_t* first, uint32_t* last) override;
  BYTE SnapToPicture(uint32_t* frame, uint8_t mode, bool next) override;

  // The movie-creation cursor: -2 an effect lies over a source piece here,
  // -3 a source piece without effect, -1 before a piece, 0 no piece.
  int Seek(uint32_t frame);

  CSequenceList* m_link;
  CPictureHolder m_effectPicture;

 protected:
  const char* Tag() const override { return "SEQ2"; }
  CSequencePreview* NewPiece() const override { return new CEffectSequence; }
  // The effect piece of the cursor (nullptr when none).
  CEffectSequence* CurrentEffect() const;
};
