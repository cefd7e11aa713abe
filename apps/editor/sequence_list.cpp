// The edit lists: placing, shifting, deleting and copying pieces, the play
// cursor, and the two serial forms.
#include "apps/editor/sequence_list.h"

#include <cstring>
#include <memory>

#include "apps/editor/drawdib_image.h"
#include "apps/editor/effect.h"
#include "apps/editor/stream_file.h"

// Holds the pieces of a project in timeline order, each covering frames m_first to m_last
// inclusive, counted from 1, and naming its source by number. Editing methods trim, split and move
// pieces, and each split works on a clone so that both halves stay independent. For playing,
// MakeCurrent sets a cursor that Open, SetPosition and GetPicture share and move when a frame
// leaves the current piece. CPreviewList is the same kind of list for effects: it plays the linked
// edit list underneath and draws its own piece over the picture. The list owns its pieces and
// deletes them here.
CSequenceList::~CSequenceList() { DeleteAllPieces(); }

void CSequenceList::DeleteAllPieces() {
  // NextPiece moves pos on before the piece is deleted, so the position is never read from a
  // deleted entry.
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete NextPiece(pos);
  RemoveAll();
  m_current = nullptr;
  m_currentPos = nullptr;
}

POSITION CSequenceList::PositionOf(const CSequencePreview* piece) const {
  return Find(const_cast<CSequencePreview*>(piece));
}

void CSequenceList::DeletePiece(POSITION pos) {
  CSequencePreview* piece = PieceAt(pos);
  // The cursor must not keep pointing at a piece about to be deleted.
  if (piece == m_current) {
    m_current = nullptr;
    m_currentPos = nullptr;
  }
  RemoveAt(pos);
  delete piece;
}

// ---- serial forms ---------------------------------------------------------------------

int CSequenceList::WriteArchive(CArchive& ar) const {
  // No count is stored: a byte 1 goes before each piece and a byte 0 ends the list. ReadArchive
  // relies on exactly this order.
  ar << CString(Tag());
  ar << m_frameRate.rate << m_frameRate.scale;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    ar << (uint8_t)1;
    NextPiece(pos)->WriteArchive(ar);
  }
  ar << (uint8_t)0;
  return 1;
}

int CSequenceList::ReadArchive(CArchive& ar) {
  CString tag;
  ar >> tag;
  if (tag != Tag()) AfxThrowArchiveException(CArchiveException::badIndex);
  CFrameRate rate;
  ar >> rate.rate >> rate.scale;
  m_frameRate = rate;
  for (;;) {
    uint8_t more;
    ar >> more;
    if (more == 0) break;
    // Held by a smart pointer until it is in the list, so a read that throws does not leak the
    // piece. Pieces are appended in file order without being placed or sorted.
    std::unique_ptr<CSequencePreview> piece(NewPiece());
    // The rate is set before the fields are read; set afterwards, it could rescale the frame
    // numbers, as it does in SetFrameRate.
    piece->GetRateScale(m_frameRate);
    piece->ReadArchive(ar);
    AddTail(piece.release());
  }
  return 1;
}

bool CSequenceList::WriteFile(CDataFile& file) const {
  // The same layout as the archive form, except that the tag is five raw bytes instead of a stored
  // string, so the two forms cannot be exchanged.
  file.Write(Tag(), 5);
  file << m_frameRate.rate << m_frameRate.scale;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    file << (uint8_t)1;
    NextPiece(pos)->WriteFile(file);
    if (file.HasError()) return false;
  }
  file << (uint8_t)0;
  return file.IsGood();
}

int CSequenceList::ReadFile(CDataFile& file) {
  char tag[5] = {};
  if (file.Read(tag, 5) != 5 || std::memcmp(tag, Tag(), 5) != 0)
    AfxThrowFileException(CFileException::invalidFile, 1, file.GetName());
  CFrameRate rate{1, 1};
  file >> rate.rate >> rate.scale;
  m_frameRate = rate;
  for (;;) {
    uint8_t more = 0;
    file >> more;
    // This test must come before the one for the end mark: a failed read can leave more at 0, and
    // a cut-off file would pass for a complete one.
    if (file.HasError()) AfxThrowFileException(CFileException::endOfFile, -1, file.GetName());
    if (more == 0) break;
    std::unique_ptr<CSequencePreview> piece(NewPiece());
    piece->GetRateScale(m_frameRate);
    piece->ReadFile(file);
    AddTail(piece.release());
  }
  return 1;
}

// ---- lookups --------------------------------------------------------------------------

uint32_t CSequenceList::GetLength() const {
  // An empty list has length 1, although its first and last frames are reported as 0.
  return IsEmpty()
             ? 1
             : static_cast<CSequencePreview*>(const_cast<CSequenceList*>(this)->GetTail())->m_last;
}

uint32_t CSequenceList::GetFirstFrame() const {
  return IsEmpty() ? 0 : PieceAt(GetHeadPosition())->m_first;
}

uint32_t CSequenceList::GetLastFrame() const {
  return IsEmpty() ? 0 : PieceAt(GetTailPosition())->m_last;
}

bool CSequenceList::UsesSource(int32_t number) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (NextPiece(pos)->m_sourceNumber == number) return true;
  return false;
}

uint32_t CSequenceList::GetMaxSourceOut(int32_t number) const {
  // Stays 0 when no piece uses the source, which puts no demand on its length.
  uint32_t out = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const CSequencePreview* piece = NextPiece(pos);
    if (piece->m_sourceNumber == number && piece->m_sourceOut > out) out = piece->m_sourceOut;
  }
  return out;
}

void CSequenceList::SwapSourceNumbers(int32_t a, int32_t b) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CSequencePreview* piece = NextPiece(pos);
    // Both directions are handled in one pass with else, so a piece just changed is not changed
    // back and the pieces of two sources never end up under one number.
    if (piece->m_sourceNumber == a)
      piece->m_sourceNumber = b;
    else if (piece->m_sourceNumber == b)
      piece->m_sourceNumber = a;
  }
}

void CSequenceList::RemoveSourceElements(int32_t number) {
  // The search starts again at the head after each removal, since DeleteAndClose deletes entries
  // and moves the later ones. With pieces at 1-100, 101-150 and 151-200, removing the middle one's
  // source leaves the last at 101-150.
  for (;;) {
    const CSequencePreview* found = nullptr;
    for (POSITION pos = GetHeadPosition(); pos != nullptr && found == nullptr;) {
      const CSequencePreview* piece = NextPiece(pos);
      if (piece->m_sourceNumber == number) found = piece;
    }
    if (found == nullptr) return;
    DeleteAndClose(found->m_first, found->m_last);
  }
}

void CSequenceList::RefreshSourceRates() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) NextPiece(pos)->RefreshSourceRate();
}

CSequencePreview* CSequenceList::FindContaining(uint32_t frame) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CSequencePreview* piece = NextPiece(pos);
    if (piece->Covers(frame)) return piece;
  }
  return nullptr;
}

// Unlike FindContaining, a frame in a gap gives the next piece. With pieces at 1-100 and 151-200,
// frame 120 gives the second, while frame 201 and frame 0 give null.
CSequencePreview* CSequenceList::FindSequenceAt(uint32_t frame) const {
  if (frame == 0) return nullptr;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CSequencePreview* piece = NextPiece(pos);
    if (piece->m_last >= frame || piece->m_first >= frame) return piece;
  }
  return nullptr;
}

CStreamFile* CSequenceList::GetSequenceSource(const CSequencePreview* piece) const {
  if (piece == nullptr || piece->m_sourceNumber <= 0) return nullptr;
  return LookUpSource(piece->m_sourceNumber);
}

// ---- rates ----------------------------------------------------------------------------

void CSequenceList::SetFrameRate(const CFrameRate& rate) {
  if (rate == m_frameRate) return;
  uint32_t previousOldLast = 0, previousNewLast = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CSequencePreview* piece = NextPiece(pos);
    uint32_t oldFirst = piece->m_first, oldLast = piece->m_last;
    piece->GetRateScale(rate);
    // Rescaling each piece on its own can open or overlap joints by rounding. Pieces that touched
    // before are joined again: if the first now ends at 120 and the next starts at 122, it moves
    // back by 1. Real gaps stay unless the pieces would now overlap.
    if (oldFirst <= previousOldLast + 1 || piece->m_first <= previousNewLast)
      piece->MoveBy(previousNewLast + 1 - piece->m_first);
    previousOldLast = oldLast;
    previousNewLast = piece->m_last;
  }
  m_frameRate = rate;
}

// ---- placing and removing -------------------------------------------------------------

void CSequenceList::PlaceElement(CSequencePreview* piece) {
  // Takes over the piece. Existing pieces that end before it are passed by, and one starting after
  // it marks the place to insert.
  const uint32_t first = piece->m_first, last = piece->m_last;
  POSITION pos = GetHeadPosition();
  while (pos != nullptr) {
    POSITION at = pos;
    CSequencePreview* e = NextPiece(pos);
    if (e->m_last < first) continue;
    if (e->m_first > last) {
      InsertBefore(at, piece);
      return;
    }
    if (e->m_first >= first) {
      if (e->m_last <= last) {
        m_currentPos = pos != nullptr ? InsertBefore(pos, piece) : AddTail(piece);
        RemoveAt(at);
        delete e;
        m_current = piece;
        return;
      }
      // Only m_first changes when the front is cut; m_anchor and m_sourceOut keep their values.
      e->m_first = last + 1;
      InsertBefore(at, piece);
      return;
    }
    // e starts before the piece: split it around the piece, or trim its tail.
    if (e->m_last > last) {
      // The clone becomes the front and e keeps the back. Placing 40-60 into 1-100 leaves 1-39,
      // 40-60 and 61-100.
      CSequencePreview* head = e->Clone();
      head->m_sourceOut = head->SourceOutFor(first - 1);
      head->m_last = first - 1;
      InsertBefore(at, head);
      e->m_first = last + 1;
      InsertBefore(at, piece);
      return;
    }
    // Only the tail is covered, so it is trimmed and the search goes on, as the next piece may lie
    // under the new one too.
    e->m_sourceOut = e->SourceOutFor(first - 1);
    e->m_last = first - 1;
  }
  AddTail(piece);
}

void CSequenceList::PlaceCopy(uint32_t offset, const CSequencePreview* piece) {
  CSequencePreview* copy = piece->Clone();
  // Offsets count from 1: offset 1 leaves the copy in place, and offset 101 moves it by 100
  // frames.
  copy->MoveBy(offset - 1);
  PlaceElement(copy);
}

void CSequenceList::PlaceAll(uint32_t offset, const CSequenceList* list) {
  for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
    PlaceCopy(offset, list->NextPiece(pos));
}

void CSequenceList::Shift(uint32_t from, uint32_t to) {
  if (IsEmpty()) return;
  // Moving back makes this wrap around: from 151 to 101 it is 0xFFFFFFCE, which acts as -50 when
  // added. In that direction only pieces starting at or after `from` move, so the caller must have
  // emptied the frames they move into, as DeleteAndClose does.
  const uint32_t delta = to - from;
  POSITION pos = GetHeadPosition();
  if (from < to) {
    while (pos != nullptr && PieceAt(pos)->m_last < from) GetNext(pos);
    if (pos == nullptr) return;
    CSequencePreview* piece = PieceAt(pos);
    if (piece->m_first < from) {
      // The piece across `from` is split; its tail moves with the rest.
      CSequencePreview* tail = piece->Clone();
      // Opening a gap from 50 to 70 inside a piece at 1-100 leaves 1-49 and a tail at 70-120. The
      // anchor moves along with the end, by 20.
      tail->m_last += delta;
      tail->m_anchor += delta;
      tail->m_first = to;
      piece->m_sourceOut = piece->SourceOutFor(from - 1);
      piece->m_last = from - 1;
      InsertAfter(pos, tail);
      // Steps onto the new tail, and the step below passes it, so that it is not moved a second
      // time.
      GetNext(pos);
    } else {
      piece->MoveBy(delta);
    }
    GetNext(pos);
    while (pos != nullptr) NextPiece(pos)->MoveBy(delta);
    return;
  }
  while (pos != nullptr && PieceAt(pos)->m_first < from) GetNext(pos);
  while (pos != nullptr) NextPiece(pos)->MoveBy(delta);
}

// Empties the frames from and to inclusive and leaves the gap open; DeleteAndClose also closes it.
void CSequenceList::DeleteRange(uint32_t from, uint32_t to) {
  POSITION pos = GetHeadPosition();
  while (pos != nullptr) {
    POSITION at = pos;
    CSequencePreview* e = NextPiece(pos);
    if (e->m_last < from) continue;
    if (e->m_first > to) return;
    if (e->m_first < from) {
      if (e->m_last > to) {
        // The range lies inside one piece: deleting 40-60 from 1-100 leaves 1-39 and 61-100.
        CSequencePreview* head = e->Clone();
        head->m_sourceOut = head->SourceOutFor(from - 1);
        head->m_last = from - 1;
        InsertBefore(at, head);
        e->m_first = to + 1;
        return;
      }
      e->m_sourceOut = e->SourceOutFor(from - 1);
      e->m_last = from - 1;
      continue;
    }
    if (e->m_last > to) {
      // The list is in order, so a piece reaching past the range is the last one concerned.
      e->m_first = to + 1;
      return;
    }
    // Goes through DeletePiece so that the play cursor is cleared if it stood on this piece.
    DeletePiece(at);
  }
}

void CSequenceList::DeleteAndClose(uint32_t from, uint32_t to) {
  DeleteRange(from, to);
  // After deleting 40-60, the piece that started at 61 starts at 40.
  Shift(to + 1, from);
}

void CSequenceList::ReplaceAll(const CSequenceList* other) {
  // The other list must not be this one, as the pieces are deleted before they are copied. A null
  // list just empties this one.
  uint32_t first = GetFirstFrame(), last = GetLastFrame();
  DeleteRange(first, last != 0 ? last : 1);
  if (other != nullptr) PlaceAll(1, other);
}

bool CSequenceList::CopyRange(CSequenceList*& out, uint32_t from, uint32_t to) const {
  if (IsEmpty()) return false;
  auto* copy = new CSequenceList;
  copy->SetFrameRate(m_frameRate);
  // The copy starts at frame 1. Copying 41-140 from pieces at 1-100 and 101-200 moves them by -40
  // and gives 1-60 and 61-100; the subtractions wrap in unsigned arithmetic and come out right
  // again.
  const uint32_t delta = 1 - from;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const CSequencePreview* e = NextPiece(pos);
    if (e->m_first > to || e->m_last < from) continue;
    CSequencePreview* k = e->Clone();
    k->MoveBy(delta);
    if (e->m_first < from) k->m_first = 1;
    if (to < e->m_last) {
      k->m_last = (to - e->m_last) + k->m_last;
      k->m_sourceOut = k->SourceOutFor(k->m_last);
    }
    copy->PlaceElement(k);
  }
  // With no piece in the range, out is set to null; an empty list returns earlier and leaves out
  // alone. After true the caller owns the copy.
  if (copy->IsEmpty()) {
    delete copy;
    out = nullptr;
    return false;
  }
  out = copy;
  return true;
}

// ---- the play cursor ------------------------------------------------------------------

void CSequenceList::MakeCurrent(CSequencePreview* piece) {
  // The three cursor fields are set together, so the source matches the piece.
  m_current = piece;
  m_currentPos = piece != nullptr ? PositionOf(piece) : nullptr;
  m_currentSource = GetSequenceSource(piece);
}

CDibImage* CSequenceList::NewImageFor(CStreamFile* source, CPictureHolder* holder) {
  const BITMAPINFOHEADER* format = source->GetPictureFormat();
  if (format == nullptr || holder == nullptr) return nullptr;
  CDibImage* image = source->CreateImage();
  if (image == nullptr) return nullptr;
  // Reset lets go of the holder's previous image, so callers must go on with the returned pointer.
  // The holder owns the new image; the pointer is only borrowed.
  holder->Reset();
  holder->Attach(image, true);
  image->Reshape(format, nullptr);
  return image;
}

int CSequenceList::Open(uint32_t frame, CPictureHolder* holder, CFrameRate* rateOut) {
  // A frame in a gap opens the piece after it.
  CSequencePreview* piece = FindContaining(frame);
  if (piece == nullptr) piece = FindSequenceAt(frame);
  if (piece == nullptr) return 0;
  MakeCurrent(piece);
  CDibImage* image = holder != nullptr ? holder->Get() : nullptr;
  if (m_currentSource != nullptr) {
    const BITMAPINFOHEADER* format = m_currentSource->GetPictureFormat();
    if (format == nullptr) return 0;
    if (image == nullptr)
      image = NewImageFor(m_currentSource, holder);
    else
      image->Reshape(format, nullptr);
  }
  int result = piece->Open(frame, image, rateOut);
  m_position = frame;
  return result;
}

// With no current piece there is nothing to close, and that counts as success.
int CSequenceList::Close(int) { return m_current != nullptr ? m_current->Close() : 1; }

int CSequenceList::SetPosition(uint32_t frame) {
  // The current piece is tried first, which saves a search during steady playing.
  if (m_current == nullptr || !m_current->Covers(frame)) {
    CSequencePreview* piece = FindSequenceAt(frame);
    if (piece == nullptr) return 0;
    MakeCurrent(piece);
  }
  int result = m_current->SetPosition(frame);
  m_position = frame;
  return result;
}

bool CSequenceList::IsPieceEnd(uint32_t frame) {
  // Looks one frame ahead: true means the next frame needs another piece, or that there is no
  // current one.
  return !(m_current != nullptr && m_current->Covers(frame + 1));
}

int CSequenceList::GetPicture(uint32_t frame, CPictureHolder* holder, CFrameRate* rateOut) {
  CDibImage* image = holder != nullptr ? holder->Get() : nullptr;
  if (m_current == nullptr || !m_current->Covers(frame)) {
    // The old piece has to be closed before MakeCurrent replaces the pointer to it.
    if (m_current != nullptr) m_current->Close();
    CSequencePreview* piece = FindSequenceAt(frame);
    if (piece == nullptr) return 0;
    MakeCurrent(piece);
    // The new source may have another picture format, so the holder gets a fresh image; the
    // pointer fetched at the top must not be used after this.
    if (m_currentSource != nullptr) image = NewImageFor(m_currentSource, holder);
    m_current->Open(frame, image, rateOut);
  } else if (m_currentSource != nullptr && (image == nullptr || !image->IsHeaderSet())) {
    image = NewImageFor(m_currentSource, holder);
  }
  int result = m_current->GetPicture(frame, image);
  m_position = frame;
  return result;
}

CStreamFile* CSequenceList::MapToCurrentSource(uint32_t* first, uint32_t* last) {
  CStreamFile* source = m_current != nullptr ? GetSequenceSource(m_current) : nullptr;
  if (source == nullptr) return nullptr;
  // Turns project frames into source frames. For a piece starting at 101 whose source in is 31,
  // frame 111 becomes 41. Without a source both values stay unchanged.
  const uint32_t delta = m_current->GetSourceIn() - m_current->m_first;
  *first += delta;
  *last += delta;
  return source;
}

HGLOBAL CSequenceList::GetVideoRange(uint32_t* first, uint32_t* last) {
  CStreamFile* source = MapToCurrentSource(first, last);
  return source != nullptr ? source->GetVideoStream() : 0;
}

HGLOBAL CSequenceList::GetAudioRange(uint32_t* first, uint32_t* last) {
  CStreamFile* source = MapToCurrentSource(first, last);
  return source != nullptr ? source->GetAudioStream() : 0;
}

BYTE CSequenceList::SnapToPicture(uint32_t* frame, uint8_t mode, bool next) {
  CSequencePreview* piece = FindContaining(*frame);
  if (piece == nullptr) piece = FindSequenceAt(*frame);
  // A frame in a gap or past the end is not snapped and keeps its value.
  if (piece == nullptr || !piece->Covers(*frame)) return 0;
  CStreamFile* source = GetSequenceSource(piece);
  if (source == nullptr) return 0;
  const uint32_t in = piece->GetSourceIn();
  int32_t s = (int32_t)(in + *frame - piece->m_first);
  source->FindNearestPicture(&s, mode, next);
  // Converts back to project frames. With the piece at 101-200 and a source in of 31, frame 120 is
  // source frame 50; if the nearest picture is 45, the result is 115. Outside the piece the frame
  // becomes 0 or m_last + 1 depending on next, still with a return of 1.
  uint32_t moved = (uint32_t)s + piece->m_first - in;
  *frame = piece->Covers(moved) ? moved : next ? 0 : piece->m_last + 1;
  return 1;
}

// ---- the effect list ------------------------------------------------------------------

CPreviewList::~CPreviewList() = default;

uint32_t CPreviewList::GetLength() const { return m_link != nullptr ? m_link->GetLength() : 250; }

CEffectSequence* CPreviewList::CurrentEffect() const {
  // The cast is unchecked, so this list may hold nothing but CEffectSequence pieces.
  return static_cast<CEffectSequence*>(m_current);
}

int CPreviewList::Open(uint32_t frame, CPictureHolder* holder, CFrameRate* rateOut) {
  int own = CSequenceList::Open(frame, holder, rateOut);
  if (m_link == nullptr) return own;
  // Both -1 and 0 mean that no effect piece could be opened, and the linked list alone decides the
  // result.
  if (own == -1 || own == 0) return m_link->Open(frame, holder, rateOut);
  if (CurrentEffect() != nullptr && CurrentEffect()->m_hasEffect == 1)
    return m_link->Open(frame, holder, rateOut);
  return own;
}

int CPreviewList::Close(int) {
  if (m_effectPicture.Get() != nullptr) m_effectPicture->ReleaseBits();
  int own = CSequenceList::Close();
  return m_link != nullptr ? m_link->Close() : own;
}

bool CPreviewList::IsPieceEnd(uint32_t frame) {
  m_position = frame;
  return m_link != nullptr ? m_link->IsPieceEnd(frame) : true;
}

// Returns -2 when both an effect and the picture under it are in position, and -1 when only the
// picture is. Other results are those of the linked list, or 0 without one.
int CPreviewList::Seek(uint32_t frame) {
  m_position = frame;
  int own = CSequenceList::SetPosition(frame);
  if (m_link == nullptr) return 0;
  if (own != -1 && own != 0 && m_current != nullptr && m_current->Covers(frame)) {
    m_effectActive = 1;
    int linked = m_link->SetPosition(frame);
    if (linked != -1 && linked != 0) return -2;
    m_effectActive = 0;
    return linked;
  }
  m_effectActive = 0;
  int linked = m_link->SetPosition(frame);
  return linked == 1 ? -1 : linked;
}

int CPreviewList::GetPicture(uint32_t frame, CPictureHolder* holder, CFrameRate* rateOut) {
  m_position = frame;
  int own = CSequenceList::GetPicture(frame, holder, rateOut);
  // The base class can land on the next piece when the frame lies in a gap, so coverage is tested
  // again.
  bool covered = own != -1 && own != 0 && m_current != nullptr && m_current->Covers(frame);
  if (!covered || m_link == nullptr) {
    m_effectActive = 0;
    return m_link != nullptr ? m_link->GetPicture(frame, holder, rateOut) : own;
  }
  m_effectActive = 1;
  CEffectSequence* effect = CurrentEffect();
  if (effect->m_hasEffect != 1) return own;
  // The picture under the effect is decoded into the holder's own image when
  // it owns one (the image goes back to it on failure), else into a new one.
  const CDibImage* target = holder != nullptr ? holder->Get() : nullptr;
  // Only an image the holder owns may be taken from it.
  const bool reuse = target != nullptr && holder->Owns();
  m_effectPicture.Reset();
  if (reuse) {
    m_effectPicture.Attach(holder->Detach(), true);
  } else if (CDibImage* under =
                 target != nullptr ? CreateDisplayImage(target->Header()) : nullptr) {
    m_effectPicture.Attach(under, true);
  }
  int linked = m_link->GetPicture(frame, &m_effectPicture, rateOut);
  if (linked == -1 || linked == 0) {
    m_effectActive = 0;
    // The holder was emptied by Detach, so its image must go back before returning.
    if (reuse) holder->Attach(m_effectPicture.Detach(), true);
    return linked;
  }
  m_position = frame;
  if (holder == nullptr) return -1;
  // The effect draws over the picture in place, which then goes to the holder.
  CDibImage* drawn = m_effectPicture.Get();
  // The image is fetched only after the linked call, since that call may have replaced it.
  const int rendered = effect->Render(drawn, drawn, frame);
  holder->Reset();
  holder->Attach(m_effectPicture.Detach(), true);
  // The holder already has the picture without the effect; -1 tells the caller that the effect is
  // missing.
  if (rendered == 0) {
    m_effectActive = 0;
    return -1;
  }
  return linked;
}

HGLOBAL CPreviewList::GetVideoRange(uint32_t* first, uint32_t* last) {
  return m_link != nullptr ? m_link->GetVideoRange(first, last) : 0;
}

HGLOBAL CPreviewList::GetAudioRange(uint32_t* first, uint32_t* last) {
  return m_link != nullptr ? m_link->GetAudioRange(first, last) : 0;
}

BYTE CPreviewList::SnapToPicture(uint32_t* frame, uint8_t mode, bool next) {
  // Snapping follows the pictures of the linked sources; the effect pieces play no part in it.
  return m_link != nullptr ? m_link->SnapToPicture(frame, mode, next) : 0;
}
