// CFile open flags, CMemFile, CArchive's values and strings (and what a cut
// or lying file gives), and the pointer collections against standard models.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "platform/framework/afx_archive.h"
#include "platform/framework/afx_coll.h"
#include "tests/support/fixtures.h"

namespace {

std::string TempPath(const char* name) { return ScratchPath(name); }

// A missing file gives an empty string here, just as an empty one does, so callers that care about
// absence must check for it separately. Binary mode keeps the bytes exactly as stored.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends, and the file can
// be opened again at once. Opening truncates what was there, and zero bytes inside the string are
// written too.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs f; the cause of the CFileException it throws, -1 when none.
template <typename F>
int FileCause(F f) {
  // The exception is thrown as a pointer and the catcher must release it. The cause is copied
  // first because e may not be read after Delete. An exception of another type passes through and
  // fails the test.
  try {
    f();
  } catch (CFileException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

template <typename F>
int ArchiveCause(F f) {
  // Works as FileCause does, for archive errors. A CFileException is not caught here, so a test
  // that uses this also checks that the archive raised its own type of exception.
  try {
    f();
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(CFile, OpenFlags) {
  const std::string path = TempPath("cfile_flags.bin");
  struct Case {
    const char* what;
    bool exists;
    UINT flags;
    bool opens;
    // With "abcdef" on disk, writing two bytes gives "ABcdef" if the file was kept and "AB" if it
    // was emptied, so this one string tells the two outcomes apart.
    const char* after;  // contents after writing "AB" at the start (nullptr: absent)
  } cases[] = {
      {"write, existing: neither created nor truncated", true, 0x8001, true, "ABcdef"},
      {"write, missing: not created", false, 0x8001, false, nullptr},
      {"read share-deny-write, missing", false, 0x8020, false, nullptr},
      {"create truncates", true, CFile::modeCreate | CFile::modeWrite, true, "AB"},
      {"create without truncating", true,
       CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, "ABcdef"},
      {"create, missing", false, CFile::modeCreate | CFile::modeWrite, true, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row must start from a known state, since the row before may have left its file behind.
    // Failing to unlink a missing file does no harm.
    unlink(path.c_str());
    if (c.exists) Put(path, "abcdef");
    CFile f;
    CFileException e;
    ASSERT_EQ(f.Open(path.c_str(), c.flags, &e), (BOOL)c.opens);
    if (!c.opens) {
      EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
      EXPECT_EQ(e.m_lOsError, ERROR_FILE_NOT_FOUND);
      // A refused open must not leave an empty file behind.
      EXPECT_EQ(access(path.c_str(), F_OK), -1);
      // Nothing is open to write to, and c.after is null in these rows, which must not reach the
      // string comparison below.
      continue;
    }
    f.Write("AB", 2);
    // Contents opens the path on its own, so the file is closed first to have the two bytes on
    // disk.
    f.Close();
    EXPECT_EQ(Contents(path), c.after);
  }
  // Read-only: writing raises accessDenied; reading stops at the end.
  Put(path, "xyz");
  CFile r(path.c_str(), 0x8020);
  EXPECT_EQ(FileCause([&] { r.Write("A", 1); }), CFileException::accessDenied);
  char buf[8];
  // Eight bytes are asked for and three exist, so the count is short. The next read gives 0:
  // reaching the end is no error for Read.
  EXPECT_EQ(r.Read(buf, sizeof buf), 3u);
  EXPECT_EQ(r.Read(buf, sizeof buf), 0u);
  EXPECT_EQ(r.GetLength(), 3u);
  EXPECT_EQ(r.Seek(-1, CFile::end), 2u);
  // The seek before left the position at 2, so going back 10 would land at -8.
  EXPECT_EQ(FileCause([&] { r.Seek(-10, CFile::current); }), CFileException::badSeek);
  EXPECT_EQ(r.GetFileName(), "cfile_flags.bin");
  // The name goes while r still has the file open, which POSIX allows. The open below then finds
  // nothing and, coming from the constructor, reports it by throwing.
  unlink(path.c_str());
  EXPECT_EQ(FileCause([&] { CFile missing(path.c_str(), CFile::modeRead); }),
            CFileException::fileNotFound);
}

TEST(CFileException, CausesOfSystemErrors) {
  struct {
    LONG os;
    int cause;
  } cases[] = {{ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
               {ERROR_PATH_NOT_FOUND, CFileException::badPath},
               {ERROR_ACCESS_DENIED, CFileException::accessDenied},
               {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
               {ERROR_DISK_FULL, CFileException::diskFull},
               {ERROR_HANDLE_EOF, CFileException::endOfFile},
               {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
               {ERROR_INVALID_PARAMETER, CFileException::genericException}};
  // ERROR_INVALID_PARAMETER has no cause of its own among these rows and checks the fallback to
  // genericException.
  for (auto c : cases) EXPECT_EQ(CFileException::OsErrorToException(c.os), c.cause) << c.os;
}

TEST(CMemFile, GrowsOrRefusesToGrow) {
  // The buffer grows in steps of 16, so the first write of 100 bytes already needs more than one
  // step.
  CMemFile grow(16);
  std::string data(100, 'q');
  grow.Write(data.data(), 100);
  // The data ends at 100, so this leaves bytes 100 to 119 unwritten. The single byte at 120 then
  // makes the length 121.
  grow.Seek(120, CFile::begin);
  grow.Write("z", 1);  // past the end: the gap reads as zeros
  EXPECT_EQ(grow.GetLength(), 121u);
  grow.SeekToBegin();
  std::vector<char> back(200);
  ASSERT_EQ(grow.Read(back.data(), 200), 121u);
  EXPECT_EQ(std::string(back.data(), 100), data);
  EXPECT_EQ(back[110], 0);
  EXPECT_EQ(back[120], 'z');

  BYTE fixed[4] = {1, 2, 3, 4};
  // Attached without a growth step, the file works directly in the caller's array and cannot go
  // past its 4 bytes.
  CMemFile attached(fixed, sizeof fixed);
  EXPECT_EQ(attached.GetLength(), 4u);
  attached.Write("ab", 2);
  EXPECT_EQ(fixed[0], 'a');
  bool threw = false;
  try {
    // The position is 2 after "ab", so three more bytes would need 5 of the 4 there are. The
    // refusal is a CMemoryException, not a CFileException.
    attached.Write("cde", 3);
  } catch (CMemoryException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(attached.Detach(), fixed);
}

TEST(CArchive, StringLengthsAndTheirPrefixes) {
  // The lengths sit on both sides of each change of prefix. 254 fits in one byte; 255 cannot, as
  // 0xFF announces a two-byte length, low byte first. 0xFFFE would fit in two bytes but already
  // takes the four-byte form, FE FF 00 00 after three bytes of 0xFF.
  struct {
    size_t length;
    std::vector<BYTE> prefix;
  } cases[] = {{0, {0}},
               {254, {254}},
               {255, {0xFF, 0xFF, 0x00}},
               {0xFFFD, {0xFF, 0xFD, 0xFF}},
               {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'k');
    // The different last letter shows up a string that lost its end. An empty string has no back()
    // to set.
    if (c.length > 0) text.back() = 'e';
    CMemFile f;
    {
      CArchive out(&f, CArchive::store);
      out << CString(text) << (DWORD)0xA1B2C3D4;
      // The archive buffers what it is given, so it must be closed before the file's length and
      // bytes are examined.
      out.Close();
    }
    // The 4 is the DWORD after the text: for length 255 the file holds 3 + 255 + 4 = 262 bytes.
    ASSERT_EQ(f.GetLength(), c.prefix.size() + c.length + 4);
    std::vector<BYTE> head(c.prefix.size());
    f.SeekToBegin();
    f.Read(head.data(), (UINT)head.size());
    EXPECT_EQ(head, c.prefix);
    f.SeekToBegin();
    CArchive in(&f, CArchive::load);
    CString back;
    // Reading the DWORD back correctly shows that loading the string consumed exactly its own
    // bytes.
    DWORD after = 0;
    in >> back >> after;
    EXPECT_EQ(back.str(), text);
    EXPECT_EQ(after, 0xA1B2C3D4u);
  }
}

// A stored record cut at every length, and strings that claim more bytes
// than the file has: endOfFile, and nothing allocated for the claim.
TEST(CArchive, CutFilesAndLyingLengthsGiveEndOfFile) {
  const std::string path = TempPath("archive_cut.bin");
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    // The string takes 303 bytes, 3 of prefix and 300 of text, so the cuts below fall inside
    // numbers, inside the prefix and inside the text.
    ar << (BYTE)7 << (WORD)300 << (LONG)-5 << CString(std::string(300, 's')) << (double)2.5;
    ar.Close();
  }
  const std::string whole = Contents(path);
  // The full length is left out, since the whole record would load without an error.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    Put(path, whole.substr(0, cut));
    CFile f(path.c_str(), CFile::modeRead);
    // A buffer of 16 bytes is far smaller than the string, so loading has to refill it on the way
    // and meets the cut in different places.
    CArchive ar(&f, CArchive::load, 16);
    BYTE b;
    WORD w;
    LONG l;
    CString s;
    double d;
    EXPECT_EQ(ArchiveCause([&] { ar >> b >> w >> l >> s >> d; }), CArchiveException::endOfFile);
  }
  // The strings claim 5, 0x1000 and 0x7FFFFFFF bytes, and three follow. Each literal is split
  // before "abc" because those letters are hex digits and would join the escape. The explicit
  // sizes keep the zero byte in the second string.
  for (std::string lie : {std::string("\x05"
                                      "abc",
                                      4),
                          std::string("\xFF\x00\x10"
                                      "abc",
                                      6),
                          std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F"
                                      "abc",
                                      10)}) {
    CMemFile f;
    f.Write(lie.data(), (UINT)lie.size());
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString s;
    EXPECT_EQ(ArchiveCause([&] { ar >> s; }), CArchiveException::endOfFile);
  }
  // Wrong direction.
  CMemFile m;
  CArchive loading(&m, CArchive::load);
  EXPECT_EQ(ArchiveCause([&] { loading << (BYTE)1; }), CArchiveException::readOnly);
  CArchive storing(&m, CArchive::store);
  BYTE b;
  EXPECT_EQ(ArchiveCause([&] { storing >> b; }), CArchiveException::writeOnly);
  // Nothing was stored, so the archive is abandoned rather than flushed into m.
  storing.Abort();
  unlink(path.c_str());
}

// Random operations on the collections and on standard containers agree.
TEST(PointerCollections, AgreeWithStandardContainers) {
  // The fixed seed repeats the same operations in each run, so a failure can be reproduced.
  std::mt19937 random(3);
  std::vector<int> values(50);
  // With 50 addresses over 4000 steps the same pointer is often stored more than once. The vector
  // is never resized, which keeps the addresses valid.
  auto pick = [&] { return &values[random() % values.size()]; };
  CPtrArray array;
  std::vector<void*> arrayModel;
  CPtrList list(5);
  std::list<void*> listModel;
  for (int step = 0; step < 4000; ++step) {
    int size = (int)arrayModel.size();
    void* p = pick();
    switch (random() % 6) {
      case 0:
        ASSERT_EQ(array.Add(p), size);
        arrayModel.push_back(p);
        break;
      case 1: {
        // at may equal size, which appends, and n puts in one to three copies in a single call.
        int at = (int)(random() % (size + 1)), n = 1 + (int)(random() % 3);
        array.InsertAt(at, p, n);
        arrayModel.insert(arrayModel.begin() + at, (size_t)n, p);
        break;
      }
      case 2:
        if (size > 0) {
          int at = (int)(random() % size);
          array.RemoveAt(at);
          arrayModel.erase(arrayModel.begin() + at);
        }
        break;
      case 3: {
        // at reaches up to size + 2, so the array may have to grow over a gap of one or two
        // elements, which must read as null.
        int at = (int)(random() % (size + 3));
        array.SetAtGrow(at, p);
        if (at >= size) arrayModel.resize((size_t)at + 1, nullptr);
        arrayModel[(size_t)at] = p;
        break;
      }
      default:
        break;
    }
    // The list: insert or remove at a random place, or at either end.
    int count = (int)listModel.size(), at = count > 0 ? (int)(random() % count) : 0;
    // Both places are found before the operation and name the same element. On an empty list at is
    // 0 and it equals end(), which may not be advanced or erased.
    auto it = std::next(listModel.begin(), at);
    POSITION pos = list.FindIndex(at);
    switch (random() % 6) {
      case 0:
        list.AddHead(p), listModel.push_front(p);
        break;
      case 1:
        list.AddTail(p), listModel.push_back(p);
        break;
      case 2:
        // On an empty list there is no element to insert before, and the call must still add p as
        // its one element.
        list.InsertBefore(pos, p), listModel.insert(count > 0 ? it : listModel.begin(), p);
        break;
      case 3:
        list.InsertAfter(pos, p), listModel.insert(count > 0 ? std::next(it) : listModel.end(), p);
        break;
      case 4:
        if (count > 0) list.RemoveAt(pos), listModel.erase(it);
        break;
      case 5:
        if (count == 0) break;
        if (random() % 2) {
          ASSERT_EQ(list.RemoveHead(), listModel.front());
          listModel.pop_front();
        } else {
          ASSERT_EQ(list.RemoveTail(), listModel.back());
          listModel.pop_back();
        }
        break;
    }
    ASSERT_EQ(array.GetSize(), (INT_PTR)arrayModel.size());
    ASSERT_EQ(list.GetCount(), (INT_PTR)listModel.size());
  }
  for (size_t i = 0; i < arrayModel.size(); ++i) ASSERT_EQ(array[(INT_PTR)i], arrayModel[i]);
  std::vector<void*> forward, backward;
  // GetNext returns the element and moves pos on, so the loop has no step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) forward.push_back(list.GetNext(pos));
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
    backward.push_back(list.GetPrev(pos));
  EXPECT_EQ(forward, std::vector<void*>(listModel.begin(), listModel.end()));
  // Walking from the tail checks the backward links, which the forward walk does not use.
  EXPECT_EQ(backward, std::vector<void*>(listModel.rbegin(), listModel.rend()));
  // Find walks on from the position after which it starts.
  POSITION first = list.Find(listModel.front());
  // The front pointer may occur again further on, so Find must return the first match.
  EXPECT_EQ(first, list.GetHeadPosition());
  EXPECT_EQ(list.FindIndex(list.GetCount()), nullptr);
}

}  // namespace
