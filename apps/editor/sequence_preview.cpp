// The pieces of the edit lists: frame mapping, rates, serial forms, display.
#include "apps/editor/sequence_preview.h"

#include <memory>

#include "apps/editor/effect.h"
#include "apps/editor/source_list.h"
#include "apps/editor/stream_file.h"

namespace {

// The length of a source from its header (0 when it has none).
uint32_t SourceLength(CStreamFile* source) {
  if (source == nullptr) return 0;
  const AVIStreamHeader* header = source->GetVideoHeader();
  // The video header wins when a source has both, so the length counts pictures; the audio header
  // serves only sources without video.
  if (header == nullptr) header = source->GetAudioHeader();
  return header != nullptr ? header->dwLength : 0;
}

// The rate of a source's header; false without a source or header.
bool SourceRate(CStreamFile* source, CFrameRate* rate) {
  if (source == nullptr) return false;
  const AVIStreamHeader* header = source->GetVideoHeader();
  if (header == nullptr) header = source->GetAudioHeader();
  // On false, *rate keeps its old value, so the caller has to supply its own fallback.
  if (header == nullptr) return false;
  *rate = CFrameRate{header->dwRate, header->dwScale};
  return true;
}

// An effect record inside a data file.
class DataFileSink : public CEffectSink {
 public:
  explicit DataFileSink(CDataFile& file) : m_file(file) {}
  void Write(const void* buffer, UINT count) override { m_file.Write(buffer, count); }

 private:
  CDataFile& m_file;
};

class DataFileSource : public CEffectSource {
 public:
  explicit DataFileSource(CDataFile& file) : m_file(file) {}
  void Read(void* buffer, UINT count) override {
    // A short read becomes an exception, so the effect reader never goes on with a partly filled
    // buffer.
    if (m_file.Read(buffer, count) != count)
      AfxThrowFileException(CFileException::endOfFile, -1, m_file.GetName());
  }
  // A data file does not tell its length; texts are read as they come.
  ULONGLONG Remaining() const override { return ~0ull; }
  [[noreturn]] void Refuse() const override {
    AfxThrowFileException(CFileException::invalidFile, -1, m_file.GetName());
  }

 private:
  CDataFile& m_file;
};

}  // namespace

CStreamFile* LookUpSource(int32_t sourceNumber) {
  CFichierListe* list = SourceList();
  // The sign is tested before the cast: kNoSource would otherwise be searched for as 4294967295.
  if (sourceNumber < 0 || list == nullptr) return nullptr;
  return list->FindBySourceNumber((uint32_t)sourceNumber);
}

// ---- CSourceRange --------------------------------------------------------------------

CSourceRange::~CSourceRange() = default;

uint32_t CSourceRange::GetSourceIn() const { return m_sourceIn; }

void CSourceRange::WriteArchive(CArchive& ar) const {
  ar << m_sourceIn << m_sourceOut << (uint32_t)m_sourceNumber;
}

void CSourceRange::ReadArchive(CArchive& ar) {
  uint32_t number;
  ar >> m_sourceIn >> m_sourceOut >> number;
  m_sourceNumber = (int32_t)number;
}

void CSourceRange::WriteFile(CDataFile& file) const {
  // The file form keeps only 16 bits of the number, the archive form 32. Numbers from -32768 to
  // 32767 survive the round trip.
  file << m_sourceIn << m_sourceOut << (uint16_t)m_sourceNumber;
}

void CSourceRange::ReadFile(CDataFile& file) {
  uint16_t number;
  file >> m_sourceIn >> m_sourceOut >> number;
  // Going through int16_t restores the sign: kNoSource is stored as 65535 and comes back as -1,
  // not as source 65535.
  m_sourceNumber = (int16_t)number;
}

// ---- CSequencePreview ----------------------------------------------------------------

CSequencePreview::CSequencePreview(uint32_t first, uint32_t sourceIn, uint32_t sourceOut,
                                   int32_t sourceNumber, const CFrameRate& projectRate)
    : m_first(first), m_anchor(first), m_projectRate(projectRate) {
  m_sourceIn = sourceIn;
  m_sourceOut = sourceOut;
  m_sourceNumber = sourceNumber;
  m_source = LookUpSource(sourceNumber);
  // Needs m_sourceNumber and m_projectRate already set, and must come before m_last, which is
  // computed from the rate found here.
  RefreshSourceRate();
  // Source frames 1 to 50 at 25 per second fill 60 project frames at 30 per second; with first =
  // 10 the piece ends at 69.
  m_last = first + projectRate.ConvertCountRound(m_sourceRate, sourceOut - sourceIn + 1) - 1;
}

CSequencePreview::CSequencePreview(const CSequencePreview& other) : CSourceRange(other) {
  CopyFields(other);
}

void CSequencePreview::CopyFields(const CSequencePreview& other) {
  m_sourceIn = other.m_sourceIn;
  m_sourceOut = other.m_sourceOut;
  m_sourceNumber = other.m_sourceNumber;
  // The pointer is shared, not owned: no piece deletes its source.
  m_source = other.m_source;
  m_first = other.m_first;
  m_last = other.m_last;
  m_anchor = other.m_anchor;
  m_position = other.m_position;
  m_sourceRate = other.m_sourceRate;
  m_projectRate = other.m_projectRate;
}

CSequencePreview* CSequencePreview::Clone() const { return new CSequencePreview(*this); }

uint32_t CSequencePreview::SourceFrameAt(uint32_t p) const {
  // With source in 100, anchor 11, a source at 25 and a project at 50 per second, p = 21 lies 10
  // project frames after the anchor, which is 5 source frames, giving 105.
  return m_sourceIn + m_sourceRate.ConvertCount(m_projectRate, p - m_anchor);
}

uint32_t CSequencePreview::GetSourceIn() const {
  // m_sourceIn belongs to the anchor. Once the head is trimmed, first differs from the anchor and
  // the frame shown there has to be computed.
  return m_first == m_anchor ? m_sourceIn : SourceFrameAt(m_first);
}

uint32_t CSequencePreview::SourceOutFor(uint32_t last) const {
  uint32_t out = SourceFrameAt(last);
  uint32_t length = SourceLength(LookUpSource(m_sourceNumber));
  // A length of 0 means unknown and sets no limit. With a length of 200, a computed 203 becomes
  // 200.
  return length != 0 && out > length ? length : out;
}

void CSequencePreview::MoveBy(uint32_t delta) {
  // All three move together, so p - anchor, and with it the source frame shown, stays the same. A
  // backward move is a wrapped delta: 4294967291 moves 5 frames back.
  m_first += delta;
  m_last += delta;
  m_anchor += delta;
}

void CSequencePreview::RefreshSourceRate() {
  if (m_sourceNumber < 0) {
    m_sourceRate = m_projectRate;
    return;
  }
  if (!SourceRate(LookUpSource(m_sourceNumber), &m_sourceRate)) {
    EditorDebugText("\n Wng In GetRateScale of CSequencePreview !\n");
    // With equal rates the mapping runs one to one, so a piece whose source is missing still has a
    // usable rate.
    m_sourceRate = m_projectRate;
  }
}

// Project frames are counted at the old project rate; a source range at the
// source's rate (at the project's for pieces without a source), so that a
// piece stretched to another rate and back keeps its length.
void CSequencePreview::GetRateScale(const CFrameRate& rate) {
  if (rate == m_projectRate) {
    RefreshSourceRate();
    return;
  }
  const CFrameRate& rangeRate = m_sourceNumber >= 0 ? m_sourceRate : m_projectRate;
  // The anchor moves to first: the source frame shown there stays.
  if (m_sourceNumber >= 0) m_sourceIn = GetSourceIn();
  // The source in above must be taken first, since it depends on the old first and anchor.
  m_first = m_anchor = rate.ConvertCountRound(m_projectRate, m_first);
  uint32_t last = m_anchor + rate.ConvertCountRound(rangeRate, m_sourceOut - m_sourceIn + 1) - 1;
  // A range that rounds to no frames gives last = first - 1; the signed difference detects this
  // even with wrapped numbers, and the piece keeps one frame.
  m_last = (int32_t)(last - m_first) < 0 ? m_first : last;
  // Assigned last: rangeRate may refer to this member, and the conversions above count from its
  // old value.
  m_projectRate = rate;
}

void CSequencePreview::WriteArchive(CArchive& ar) const {
  CSourceRange::WriteArchive(ar);
  ar << m_last << m_first << m_anchor;
}

void CSequencePreview::ReadArchive(CArchive& ar) {
  CSourceRange::ReadArchive(ar);
  // The order matches WriteArchive. The rates are not stored, so a newly read piece has 1/1 until
  // GetRateScale is called.
  ar >> m_last >> m_first >> m_anchor;
}

void CSequencePreview::WriteFile(CDataFile& file) const {
  CSourceRange::WriteFile(file);
  file << m_last << m_first << m_anchor;
}

void CSequencePreview::ReadFile(CDataFile& file) {
  CSourceRange::ReadFile(file);
  file >> m_last >> m_first >> m_anchor;
}

int CSequencePreview::Open(uint32_t frame, CDibImage*, CFrameRate* rateOut) {
  if (m_sourceNumber < 0) {
    m_sourceRate = m_projectRate;
    return (int)frame;
  }
  m_source = LookUpSource(m_sourceNumber);
  // Failing here leaves m_position and *rateOut untouched.
  if (m_source == nullptr || m_source->GetPictureFormat() == nullptr) return 0;
  if (!SourceRate(m_source, &m_sourceRate)) return 0;
  m_position = frame;
  if (rateOut != nullptr) *rateOut = m_sourceRate;
  return frame < m_first ? -1 : 1;
}

// Nothing to release, as Open only borrows the source.
int CSequencePreview::Close() { return 1; }

int CSequencePreview::SetPosition(uint32_t frame) {
  m_position = frame;
  if (frame < m_first) return -1;
  // No lookup happens here: -3 says that the piece names a source, not that the source is open.
  return m_sourceNumber >= 0 ? -3 : 1;
}

// The source is looked up again each time, so that a closed one is never asked.
int CSequencePreview::GetPicture(uint32_t frame, CDibImage* image) {
  m_position = frame;
  if (frame < m_first) return -1;
  if (m_sourceNumber < 0) return 1;
  m_source = LookUpSource(m_sourceNumber);
  if (m_source == nullptr) return 0;
  // Only the start was checked; a frame past m_last is still mapped, so choosing the right piece
  // is up to the caller. The mapping uses the rate last stored by Open or a refresh.
  return m_source->GetPicture(SourceFrameAt(frame), image);
}

// ---- CEffectSequence -----------------------------------------------------------------

CEffectSequence::CEffectSequence(uint32_t first, uint32_t count, const CFrameRate& projectRate,
                                 CEffect* effect)
    : CSequencePreview(first, 1, count, kNoSource, projectRate) {
  SetEffect(effect);
}

CEffectSequence::CEffectSequence(const CEffectSequence& other) : CSequencePreview(other) {
  m_hasEffect = other.m_hasEffect;
  // Each piece deletes its own effect, so a copy needs its own clone; a shared pointer would be
  // deleted twice.
  m_effect = CloneEffect(other.m_effect);
}

CEffectSequence::~CEffectSequence() { delete m_effect; }

void CEffectSequence::SetEffect(CEffect* effect) {
  // The old effect goes first, so the one passed in must not be the one already held.
  delete m_effect;
  m_effect = effect;
  m_hasEffect = effect != nullptr ? 1 : 0;
}

CSequencePreview* CEffectSequence::Clone() const { return new CEffectSequence(*this); }

void CEffectSequence::GetRateScale(const CFrameRate& rate) {
  // Saved because the base call overwrites m_projectRate.
  CFrameRate old = m_projectRate;
  CSequencePreview::GetRateScale(rate);
  // Must follow the base call, which derives the new last from the old range. The range then takes
  // the new length: 1 to 30 at 25 per second becomes 1 to 60 at 50, ready for the next change.
  m_sourceOut = m_sourceIn + rate.ConvertCountRound(old, m_sourceOut - m_sourceIn + 1) - 1;
  if (m_effect != nullptr) m_effect->m_parameter = Length();
}

void CEffectSequence::WriteArchive(CArchive& ar) const {
  CSequencePreview::WriteArchive(ar);
  ar << m_hasEffect;
  if (m_hasEffect == 1) WriteEffect(m_effect, ar);
}

void CEffectSequence::ReadArchive(CArchive& ar) {
  CSequencePreview::ReadArchive(ar);
  ar >> m_hasEffect;
  delete m_effect;
  // Cleared before reading, so that an exception in ReadEffect leaves no dangling pointer for the
  // destructor.
  m_effect = nullptr;
  if (m_hasEffect == 1) m_effect = ReadEffect(ar);
}

void CEffectSequence::WriteFile(CDataFile& file) const {
  CSequencePreview::WriteFile(file);
  file << (uint16_t)m_hasEffect;
  if (m_hasEffect != 1) return;
  DataFileSink out(file);
  WriteEffectRecord(m_effect, out);
}

void CEffectSequence::ReadFile(CDataFile& file) {
  CSequencePreview::ReadFile(file);
  uint16_t has;
  // The flag takes 16 bits here but 32 in the archive; an effect record follows only when it is 1.
  file >> has;
  m_hasEffect = has;
  delete m_effect;
  m_effect = nullptr;
  if (m_hasEffect != 1) return;
  DataFileSource in(file);
  m_effect = ReadEffectRecord(in);
}

int CEffectSequence::Render(CDibImage* source, CDibImage* destination, uint32_t frame) {
  if (m_effect == nullptr) return 0;
  // Project frames become frames of the effect's own range: with first = 101 and source in 1,
  // frame 110 is drawn as 10.
  return m_effect->Render(source, destination, frame + m_sourceIn - m_first);
}

int CEffectSequence::EditEffect(CDibImage* picture) {
  if (m_effect == nullptr) return 0;
  return m_effect->Edit(picture, 0, Length());
}
