// The effect family and the stored effect record.
#include "apps/editor/effect.h"

#include <cstring>
#include <memory>

#include "apps/editor/kavlo_resources.h"

namespace {

// ---- the two ends of a record ------------------------------------------------------

class ArchiveSource : public CEffectSource {
 public:
  explicit ArchiveSource(CArchive& ar) : m_ar(ar) {}
  void Read(void* buffer, UINT count) override { m_ar.ReadExactly(buffer, count); }
  // Handed on so that ReadData can test a stored length against what is left before it allocates
  // anything.
  ULONGLONG Remaining() const override { return m_ar.Remaining(); }
  [[noreturn]] void Refuse() const override {
    AfxThrowArchiveException(CArchiveException::badIndex, m_ar.GetFile()->GetFilePath());
  }

 private:
  CArchive& m_ar;
};

class FileSource : public CEffectSource {
 public:
  explicit FileSource(CFile& file) : m_file(file) {}
  // CFile::Read reports a short read through its return value, so the count is compared here and a
  // shortfall becomes an exception. The Take helpers do not test for missing bytes themselves and
  // depend on this.
  void Read(void* buffer, UINT count) override {
    if (m_file.Read(buffer, count) != count)
      AfxThrowFileException(CFileException::endOfFile, -1, m_file.GetFilePath());
  }
  ULONGLONG Remaining() const override {
    ULONGLONG length = m_file.GetLength(), at = m_file.GetPosition();
    // The lengths are unsigned: with the position past the end, say 120 in a file of 100 bytes, a
    // plain subtraction would wrap to a huge number instead of giving 0.
    return length > at ? length - at : 0;
  }
  [[noreturn]] void Refuse() const override {
    AfxThrowFileException(CFileException::invalidFile, -1, m_file.GetFilePath());
  }

 private:
  CFile& m_file;
};

class ArchiveSink : public CEffectSink {
 public:
  explicit ArchiveSink(CArchive& ar) : m_ar(ar) {}
  void Write(const void* buffer, UINT count) override { m_ar.Write(buffer, count); }

 private:
  CArchive& m_ar;
};

class FileSink : public CEffectSink {
 public:
  explicit FileSink(CFile& file) : m_file(file) {}
  void Write(const void* buffer, UINT count) override { m_file.Write(buffer, count); }

 private:
  CFile& m_file;
};

// ---- little-endian fields -----------------------------------------------------------

template <typename T>
void Put(CEffectSink& out, T value) {
  // The template argument named at the call fixes the stored width, whatever the type of the
  // variable: Put<uint8_t> writes one byte and Put<uint32_t> four. Changing a type at a call
  // changes the record format.
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.Write(bytes, sizeof(T));
}

// Counterpart of Put. The value starts uninitialised, which works because Read either fills all
// its bytes or throws.
template <typename T>
T Take(CEffectSource& in) {
  T value;
  in.Read(&value, sizeof(T));
  return value;
}

// A point takes eight bytes, x before y, both narrowed to 32 bits so that the record does not
// depend on the width of the platform's LONG.
void PutPoint(CEffectSink& out, const POINT& p) {
  Put<int32_t>(out, p.x);
  Put<int32_t>(out, p.y);
}

POINT TakePoint(CEffectSource& in) {
  POINT p;
  p.x = Take<int32_t>(in);
  p.y = Take<int32_t>(in);
  return p;
}

// The 60-byte font record: five 32-bit numbers, eight bytes and the face
// name, every byte after the name's end zero.
void PutFont(CEffectSink& out, const LOGFONT& font) {
  // Starting from zeros and copying only the used part of the name keeps leftover bytes behind the
  // terminator out of the record, so equal fonts give equal bytes. The sizes are 20 + 8 + 32 = 60.
  LOGFONT clean{};
  std::memcpy(&clean, &font, offsetof(LOGFONT, lfFaceName));
  // The bound of one less than the array leaves the last byte of the zeroed copy untouched, so the
  // stored name ends in a NUL even when the source array has none.
  std::memcpy(clean.lfFaceName, font.lfFaceName,
              strnlen(font.lfFaceName, sizeof font.lfFaceName - 1));
  out.Write(&clean, sizeof clean);
}

LOGFONT TakeFont(CEffectSource& in) {
  LOGFONT font;
  in.Read(&font, sizeof font);
  // The record may come with all 32 name bytes in use; the forced NUL lets later code treat the
  // face name as a C string.
  font.lfFaceName[sizeof font.lfFaceName - 1] = 0;
  return font;
}

}  // namespace

// ---- the base effect ----------------------------------------------------------------

CEffect::CEffect() { m_name.LoadString(IDS_NO_EFFECT); }
CEffect::~CEffect() = default;

// The base has nothing to ask the user, so it reports 1, the effect was set, without looking at
// the picture.
int CEffect::Edit(CDibImage*, uint32_t, uint32_t parameter) {
  m_parameter = parameter;
  return 1;
}

int CEffect::Render(CDibImage*, CDibImage*, uint32_t) { return 0; }

// The base record is just the four-byte parameter. ReadData and WriteData are the pair to override
// together, since the archive and the file forms both end in them.
void CEffect::ReadData(CEffectSource& in) { m_parameter = Take<uint32_t>(in); }
void CEffect::WriteData(CEffectSink& out) const { Put<uint32_t>(out, m_parameter); }

// Wraps the archive and calls the virtual ReadData, so a derived effect that overrides only
// ReadData is read correctly from archives and files alike. The three functions below follow the
// same pattern.
void CEffect::Read(CArchive& ar) {
  ArchiveSource in(ar);
  ReadData(in);
}
void CEffect::ReadFromFile(CFile& file) {
  FileSource in(file);
  ReadData(in);
}
void CEffect::Write(CArchive& ar) const {
  ArchiveSink out(ar);
  WriteData(out);
}
void CEffect::WriteToFile(CFile& file) const {
  FileSink out(file);
  WriteData(out);
}

// ---- the titling effect -------------------------------------------------------------

CTitleEffect::CTitleEffect() {
  m_name = "Tit";
  m_needsFirstPicture = 1;
  m_needsLastPicture = 0;
}

// The fields carry no tags or version, so their order and widths here are the format and must
// match ReadData step for step.
void CTitleEffect::WriteData(CEffectSink& out) const {
  Put<uint32_t>(out, m_parameter);
  Put<uint32_t>(out, m_alignment);
  Put<double>(out, m_horizontalRatio);
  Put<double>(out, m_verticalRatio);
  // The first position is stored ahead of the count, even with no lines, so an untitled effect
  // keeps its place. With one line or more the same point is written again inside the loop.
  PutPoint(out, m_position[0]);
  // Limits the count to the ten array slots; the loop and the stored byte both use the limited
  // value, so they agree.
  BYTE count = m_lineCount <= kTitleLines ? m_lineCount : (BYTE)kTitleLines;
  Put<uint8_t>(out, count);
  for (int i = 0; i < count; ++i) {
    PutPoint(out, m_position[i]);
    Put<uint32_t>(out, m_colour[i]);
    PutFont(out, m_font[i]);
    // A line's length excludes the NUL, unlike the effect name in WriteEffectRecord, which counts
    // it. An empty line stores 0 and no bytes.
    Put<uint32_t>(out, (uint32_t)m_text[i].GetLength());
    out.Write(m_text[i].GetString(), (UINT)m_text[i].GetLength());
  }
  Put<uint32_t>(out, m_scaled);
  // The design height goes before the width; ReadData takes them in the same order.
  Put<uint32_t>(out, m_designHeight);
  Put<uint32_t>(out, m_designWidth);
}

// Fills the members as it goes, so an exception leaves the object partly overwritten.
// ReadEffectRecord reads into a new object and drops it in that case.
void CTitleEffect::ReadData(CEffectSource& in) {
  m_parameter = Take<uint32_t>(in);
  m_alignment = Take<uint32_t>(in);
  m_horizontalRatio = Take<double>(in);
  m_verticalRatio = Take<double>(in);
  POINT first = TakePoint(in);
  BYTE count = Take<uint8_t>(in);
  // Checked before the loop because the count indexes arrays of ten entries.
  if (count > kTitleLines) in.Refuse();
  for (int i = 0; i < count; ++i) {
    m_position[i] = TakePoint(in);
    m_colour[i] = Take<uint32_t>(in);
    m_font[i] = TakeFont(in);
    uint32_t length = Take<uint32_t>(in);
    // Tested before the string is allocated: a damaged length such as 0xFFFFFFFF is refused
    // instead of asking for four gigabytes.
    if (length > in.Remaining()) in.Refuse();
    std::string text(length, '\0');
    in.Read(text.data(), length);
    m_text[i] = CString(text);
  }
  // With lines present, entry 0 was already filled by the loop; only an empty title needs the
  // point stored ahead of the count.
  if (count == 0) m_position[0] = first;
  m_lineCount = count;
  m_scaled = Take<uint32_t>(in);
  m_designHeight = Take<uint32_t>(in);
  m_designWidth = Take<uint32_t>(in);
  // Every title is drawn scaled by its design size.
  if (m_designWidth == 0 || m_designHeight == 0) in.Refuse();
  // Splits the alignment with masks. Centred on the baseline is 6 | 24 = 30, which gives a
  // vertical part of 24 and a horizontal part of 6. TA_RIGHT (2) lies within the TA_CENTER mask,
  // so it survives the split too.
  m_verticalPart = m_alignment & (TA_BASELINE | TA_BOTTOM);
  m_horizontalPart = m_alignment & TA_CENTER;
  m_edited = 1;
}

// ---- the family -----------------------------------------------------------------------

CEffect* CreateEffect(UINT id) { return id == kEffectTitling ? new CTitleEffect : nullptr; }

// Stores the name first, as the key by which ReadEffectRecord finds the class, then the effect's
// own data. A null effect leaves no marker at all, so the caller has to record elsewhere whether a
// record follows.
void WriteEffectRecord(const CEffect* effect, CEffectSink& out) {
  if (effect == nullptr) return;
  const CString& name = effect->GetName();
  // The NUL is counted and written: the name "Tit" gives length 4 and the bytes T, i, t, 0.
  uint32_t length = (uint32_t)name.GetLength() + 1;
  Put<uint32_t>(out, length);
  out.Write(name.GetString(), length);
  effect->WriteData(out);
}

// Finds the effect whose name equals the stored one, lets it read its own data and passes
// ownership to the caller. It returns a valid object or throws, never nullptr.
CEffect* ReadEffectRecord(CEffectSource& in) {
  uint32_t length = Take<uint32_t>(in);
  // A length of exactly 80 still fits the buffer below; the check must come before the read into
  // it.
  if (length > (uint32_t)kEffectNameMax) in.Refuse();
  char name[kEffectNameMax];
  in.Read(name, length);
  // Creates a candidate for each id just to ask its name. Ids without an implementation give
  // nullptr and are skipped; a candidate that does not match is freed at the end of its round.
  for (UINT id = kEffectFirst; id <= kEffectLast; ++id) {
    std::unique_ptr<CEffect> effect(CreateEffect(id));
    if (!effect) continue;
    // The stored name counts its NUL: one without it matches nothing.
    const CString& own = effect->GetName();
    // The lengths are compared first, so memcmp never runs past the candidate's own name and its
    // NUL.
    if (length != (uint32_t)own.GetLength() + 1 || std::memcmp(name, own.GetString(), length) != 0)
      continue;
    // The unique_ptr still owns the effect here, so it is freed if its data is refused; release
    // happens only after a complete read.
    effect->ReadData(in);
    return effect.release();
  }
  // The data of an effect nobody knows cannot be skipped.
  in.Refuse();
}

int WriteEffect(const CEffect* effect, CArchive& ar) {
  ArchiveSink out(ar);
  WriteEffectRecord(effect, out);
  return 1;
}

int WriteEffectToFile(const CEffect* effect, CFile& file) {
  FileSink out(file);
  WriteEffectRecord(effect, out);
  return 1;
}

CEffect* ReadEffect(CArchive& ar) {
  ArchiveSource in(ar);
  return ReadEffectRecord(in);
}

CEffect* ReadEffectFromFile(CFile& file) {
  FileSource in(file);
  return ReadEffectRecord(in);
}

// Copies by writing the record to memory and reading it back, so only stored fields carry over.
// The copy starts without drawing resources and, for a title, with m_edited set to 1 by ReadData.
CEffect* CloneEffect(const CEffect* effect) {
  if (effect == nullptr) return nullptr;
  CMemFile memory(1024);
  WriteEffectToFile(effect, memory);
  // Writing leaves the position at the end; without the rewind the read would find no bytes and
  // throw.
  memory.SeekToBegin();
  return ReadEffectFromFile(memory);
}
