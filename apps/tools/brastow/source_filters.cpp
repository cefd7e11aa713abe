/*
 * Runs the Open dialogs for both source roles and turns open results into messages. The filter
 * tables link the dialog's 1-based filter index to a source kind: the stored kind selects the
 * filter shown first, and the index that comes back gives the kind for the caller.
 * BuildKindFilters makes the filter text, also for lists that callers supply. Reading the profile
 * happens here, while storing a new kind or folder is left to the caller, once it has accepted the
 * file.
 */
#include "apps/tools/brastow/source_filters.h"

#include "apps/common/app_utilities.h"
#include "apps/tools/brastow/brastow_resources.h"
#include "apps/tools/common/mux_sources.h"
#include "platform/framework/app.h"
#include "platform/framework/file_dialog.h"

namespace {

// The order here is the order in the dialog's list, and RunSourceDialog maps the returned index
// back through it.
const std::vector<KindFilter> kAudioFilters = {{IDS_FILTER_AUD1, kKindAud1},
                                               {IDS_FILTER_SYS1, kKindSys1},
                                               {IDS_FILTER_VCD1, kKindVcd1},
                                               {IDS_FILTER_PRG2, kKindPrg2}};
const std::vector<KindFilter> kVideoFilters = {{IDS_FILTER_VID1, kKindVid1},
                                               {IDS_FILTER_SYS1, kKindSys1},
                                               {IDS_FILTER_VCD1, kKindVcd1},
                                               {IDS_FILTER_VID2, kKindVid2},
                                               {IDS_FILTER_PRG2, kKindPrg2}};

// The stored kind's folder when it has no filter of its own: the default
// kind's when the stored kind cannot hold a stream of the role.
BYTE FolderKind(SourceRole role, BYTE stored) {
  const bool audio = role == SourceRole::Audio;
  // The row tells whether a kind can hold audio or video. A kind that is valid for the role keeps
  // its own folder even if the list has no filter for it.
  const SourceKind* row = SourceKindOfEditor(stored);
  if (row != nullptr && (audio ? row->audio : row->video)) return stored;
  return audio ? kKindAud1 : kKindVid2;
}

}  // namespace

std::string BuildKindFilters(const std::vector<KindFilter>& filters) {
  std::string all;
  UINT previous = 0;
  CString text;
  for (const KindFilter& f : filters) {
    // Filters of one string share its text: each adds its extension to its entry.
    if (f.stringId != previous) {
      all += text.str();
      text = AfxFindString(f.stringId);
      previous = f.stringId;
    }
    AddExtensionToFilter(text, GetDefaultExtension(f.kind), f.entry);
  }
  all += text.str();
  // The strings separate their parts by line feeds, but the dialog expects zeros and an extra zero
  // at the end of the list. This is done last, on a std::string, which can hold embedded zeros;
  // callers have to pass `data()` and not copy it as a C string.
  for (char& c : all)
    if (c == '\n') c = '\0';
  all.push_back('\0');
  return all;
}

CString SourceDirKey(BYTE kind) { return CString(KindTag(kind)) + "SourceDir"; }

BYTE StoredSourceKind(SourceRole role) {
  const bool audio = role == SourceRole::Audio;
  // A missing entry gives the role's default kind, the same one used below for an unusable entry.
  const int stored = (int)AfxGetApp()->GetProfileInt("DefaultType", audio ? "Audio" : "Video",
                                                     audio ? kKindAud1 : kKindVid2);
  // The range is checked before the cast, because a BYTE would turn 257 into 1 and pass for a
  // valid kind.
  const SourceKind* row = stored > 0 && stored <= 0xFF ? SourceKindOfEditor(BYTE(stored)) : nullptr;
  // The kind is not checked against the role here. RunSourceDialog copes with one that has no
  // filter, and FolderKind with one that does not fit the role.
  if (row != nullptr && row->editor != kKindVob) return row->editor;
  return audio ? kKindAud1 : kKindVid2;
}

bool RunSourceDialog(CWnd* owner, SourceRole role, CString& path, BYTE& kind) {
  const bool audio = role == SourceRole::Audio;
  const std::vector<KindFilter>& filters = audio ? kAudioFilters : kVideoFilters;
  const std::string filterText = BuildKindFilters(filters);
  const BYTE stored = StoredSourceKind(role);
  // Stays 0 when the stored kind has no filter in this list; otherwise it is the table position
  // plus 1.
  int preselected = 0;
  for (size_t i = 0; i < filters.size(); ++i)
    if (filters[i].kind == stored) preselected = (int)i + 1;
  const CString folder =
      AfxGetApp()->GetProfileString("Directories", SourceDirKey(FolderKind(role, stored)), "");
  CString title;
  title.LoadString(audio ? IDS_OPEN_AUDIO_TITLE : IDS_OPEN_VIDEO_TITLE);
  CFileDialog dlg(TRUE, audio ? "MPA" : "MPG", nullptr,
                  OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, nullptr, owner);
  // The structure keeps bare pointers, so the three texts must outlive DoModal.
  dlg.m_ofn.lpstrFilter = filterText.data();
  dlg.m_ofn.nFilterIndex = (DWORD)preselected;
  dlg.m_ofn.lpstrInitialDir = folder;
  dlg.m_ofn.lpstrTitle = title;
  // On a cancel `path` and `kind` are left as the caller set them.
  if (dlg.DoModal() != IDOK) return false;
  path = dlg.GetPathName();
  const int chosen = (int)dlg.m_ofn.nFilterIndex;
  // An index outside the table gives kind 0 although the function returns true, so callers must
  // test for it.
  kind = chosen >= 1 && chosen <= (int)filters.size() ? filters[(size_t)chosen - 1].kind : 0;
  return true;
}

// Meant for failed results. Wrong kinds without a message of their own end in the general
// "unsupported" text.
UINT AudioOpenMessage(BYTE result) {
  switch (result) {
    case kSourceFileUnreadable:
      return IDS_AUDIO_NONE;
    case kSourceNoStream:
      return IDS_AUDIO_NO_STREAM;
    case kSourceNoFormat:
      return IDS_AUDIO_NO_FORMAT;
    case kSourceNoInfo:
      return IDS_AUDIO_NO_LENGTH;
    case kWrongKindVid1:
      return IDS_AUDIO_IN_MPEG1_VIDEO;
    case kWrongKindVid2:
      return IDS_AUDIO_IN_MPEG2_VIDEO;
    case kWrongKindAc3:
      return IDS_AUDIO_IN_AC3;
    case kWrongKindTra2:
      return IDS_AUDIO_IN_TRANSPORT;
    default:
      return IDS_AUDIO_UNSUPPORTED;
  }
}

VideoOpenStep VideoOpenFailure(BYTE result, bool mpeg2) {
  // Indexed by the distance from kSourceFileUnreadable, so the order must match the four
  // consecutive result codes up to kSourceNoInfo.
  static const UINT kUnreadable[] = {IDS_VIDEO_NONE, IDS_VIDEO_NO_STREAM, IDS_VIDEO_NO_FORMAT,
                                     IDS_VIDEO_NO_LENGTH};
  // These failures don't show which standard the file has, so the other attempt is allowed, and
  // the message is kept in case that fails as well.
  if (result >= kSourceFileUnreadable && result <= kSourceNoInfo)
    return {true, kUnreadable[result - kSourceFileUnreadable]};
  if (mpeg2) {
    switch (result) {
      case kWrongKindSys1:
      case kWrongKindVid1:
      case kWrongKindVcd1:
      case kWrongKindPrg2:
        // The result names a kind worth trying as MPEG-1, so there is no message yet. Message 0
        // makes OnOpenVideo fall back on an earlier message, or just restore the names if there is
        // none.
        return {true, 0};
      case kWrongKindAud1:
        return {false, IDS_MPEG2_IN_MPEG1_AUDIO};
      case kWrongKindVid2:
        // The stream is MPEG-2 video and still could not be opened, so an MPEG-1 attempt would not
        // help.
        return {false, IDS_MPEG2_VIDEO_FAILS};
      case kWrongKindAud2:
        return {false, IDS_MPEG2_IN_MPEG2_AUDIO};
      case kWrongKindAc3:
        return {false, IDS_MPEG2_IN_AC3};
      case kWrongKindTra2:
        return {false, IDS_MPEG2_IN_TRANSPORT};
      default:
        return {false, IDS_MPEG2_UNSUPPORTED};
    }
  }
  switch (result) {
    case kWrongKindPrg2:
    case kWrongKindVid2:
      // Only the two MPEG-2 kinds lead from here to the other attempt. The MPEG-1 kinds below are
      // final, as this was the attempt meant for them.
      return {true, 0};
    case kWrongKindSys1:
      return {false, IDS_MPEG1_IN_SYSTEM};
    case kWrongKindVid1:
      return {false, IDS_MPEG1_VIDEO_FAILS};
    case kWrongKindAud1:
      return {false, IDS_MPEG1_IN_MPEG1_AUDIO};
    case kWrongKindVcd1:
      return {false, IDS_MPEG1_IN_VIDEO_CD};
    case kWrongKindAud2:
      return {false, IDS_MPEG1_IN_MPEG2_AUDIO};
    case kWrongKindAc3:
      return {false, IDS_MPEG1_IN_AC3};
    case kWrongKindTra2:
      return {false, IDS_MPEG1_IN_TRANSPORT};
    default:
      return {false, IDS_MPEG1_UNSUPPORTED};
  }
}
