// Searches and positions of the reading buffer: first and last packets of a
// stream, backward iterators over time-stamp packets and video start codes,
// GOP searches, payload counts and copies, and the saved position.
#include <cstdlib>
#include <cstring>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"

namespace {

// Longest run of pictures behind a GOP header that the last-GOP search accepts.
constexpr uint32_t kMaxGopPictures = 1024;
// How far the backward time-stamp search looks back per window.
constexpr uint64_t kPacketWindow = 60000;

// Allocates one node in front of next and returns null when malloc fails, leaving next untouched
// so the caller can still free the list. The searches scan forward and put new nodes in front, so
// following next from the head walks toward earlier file positions.
SearchNode* NewNode(uint64_t position, SearchNode* next, uint16_t code, uint16_t reference) {
  auto* node = static_cast<SearchNode*>(std::malloc(sizeof(SearchNode)));
  if (node) *node = {position, next, code, reference};
  return node;
}

// With lists built front to back as above, the last node is the earliest position found. A null
// head gives null.
SearchNode* LastNode(SearchNode* head) {
  while (head && head->next) head = head->next;
  return head;
}

}  // namespace

int DecodingBuffer::SavePos() {
  m_savedBitOffset = m_bitOffset;
  m_savedRaw = false;
  if (PackBased()) {
    // The offset counts from the first payload byte, the form SeekTo expects. An index equal to
    // PayloadEnd() still belongs to this packet, and SeekTo accepts that offset too.
    const int64_t begin = PayloadBegin();
    if (m_havePacket && m_readIndex >= begin && m_readIndex <= PayloadEnd()) {
      m_savedPosition = m_packetPosition;
      m_savedOffset = static_cast<uint16_t>(m_readIndex - begin);
    } else {
      // Not inside a payload: keep the plain file position.
      m_savedRaw = true;
      m_savedPosition = ReadPosition();
      m_savedOffset = 0;
    }
  } else if (RawKind()) {
    m_packetPosition = ReadPosition();
    m_savedPosition = m_packetPosition;
    m_savedOffset = 0;
  }
  return 1;
}

int DecodingBuffer::RestorePos() {
  const int ok =
      m_savedRaw ? SeekToFilePosition(m_savedPosition) : SeekTo(m_savedPosition, m_savedOffset);
  if (!ok) return SetError(kErrorSeekPacket);
  // This has to follow the seek, because SeekTo clears the bit offset.
  m_bitOffset = m_savedBitOffset;
  return 1;
}

// Counts the bytes of one stream from one position to another, leaving out packet headers and
// packets of other streams. With 2000 payload bytes in the first packet, going from offset 100
// there to offset 50 in the stream's next packet gives 1900 + 50 = 1950.
int DecodingBuffer::CountPayloadBytes(StreamCodePosition from, StreamCodePosition to,
                                      int64_t* count, bool restore) {
  if (RawKind()) {
    *count = static_cast<int64_t>(to.position - from.position);
    return 1;
  }
  if (!PackBased()) return SetError(kErrorKindNotReadable);
  // Within one packet the offsets suffice and nothing is moved. The result is negative when to
  // lies before from.
  if (from.position == to.position) {
    *count = int64_t(to.offset) - int64_t(from.offset);
    return 1;
  }
  // There is a single saved position, so this replaces one the caller saved earlier, even when
  // restore is false.
  SavePos();
  if (!SeekTo(from.position, from.offset)) return SetError(kErrorSeekPacket);
  const uint16_t id = m_streamId;
  int64_t c = 0;
  while (m_packetPosition != to.position) {
    // The walk compares packet start positions, so to must name a packet of the same stream at or
    // after from. Otherwise it is overshot and the count fails here.
    if (m_packetPosition > to.position) return SetError(kErrorEndOfData);  // passed it
    c += PayloadEnd() - int64_t(m_readIndex);
    if (!NextPacketOfStream(id)) return 0;
  }
  c += to.offset;
  *count = c;
  // Without restore, the read index stays at the start of the payload that holds to.
  if (restore && !RestorePos()) return 0;
  return 1;
}

int DecodingBuffer::CopyStreamData(StreamCodePosition from, uint32_t count, uint8_t* destination) {
  if (!SeekTo(from.position, from.offset)) return SetError(kErrorSeekPacket);
  const bool pack = PackBased();
  const uint16_t id = m_streamId;
  uint32_t done = 0;
  // A chunk ends at the payload end, the window end or the requested count, whichever comes first.
  // With the index at 1000, the payload ending at 3048, the window at 2048 and 5000 bytes still
  // wanted, 1048 bytes are copied. Both refill branches use continue because moving the data makes
  // end stale.
  while (done < count) {
    int64_t end = m_validBytes;
    if (pack) {
      if (m_readIndex >= PayloadEnd()) {
        if (!NextPacketOfStream(id)) return 0;
        continue;
      }
      if (PayloadEnd() < end) end = PayloadEnd();
    }
    if (m_readIndex >= m_validBytes) {
      if (!EnsureWindow(1)) return SetError(kErrorRefill);
      continue;
    }
    uint32_t chunk = static_cast<uint32_t>(end - m_readIndex);
    if (chunk > count - done) chunk = count - done;
    std::memcpy(destination + done, m_data + m_readIndex, chunk);
    m_readIndex += chunk;
    done += chunk;
  }
  RememberCodePosition(m_readIndex, true);
  return 1;
}

int DecodingBuffer::FindFirstPacket(uint16_t id, uint32_t maxOthers) {
  if (maxOthers == 0 || !(IsVideoStreamId(id) || IsAnyAudioStreamId(id))) return 0;
  // Reloads the window so that it begins at the read position. ReadPosition() depends on the
  // current window, so it must be taken before the indices are cleared.
  if (m_readIndex != 0) {
    m_filePosition = ReadPosition();
    m_validBytes = m_readIndex = m_bitOffset = 0;
    ResetPacketState();
    if (!Fill(0)) return 0;
  }
  if (RawKind()) return 1;
  if (!PackBased()) return SetError(kErrorKindNotReadable);
  uint32_t others = 0;
  bool first = true;
  for (;;) {
    m_havePacket = false;
    // The first code may be a chance pattern inside a payload, so its length must lead to another
    // start code. Later codes are reached by packet lengths and need no such check.
    const uint32_t code = ScanPacketCode(first, true);
    first = false;
    if (code == kCodeEndOfData || code == kCodeSearchFailed) return 0;
    m_packetStart = static_cast<int32_t>(m_readIndex);
    m_packetPosition = ReadPosition();
    if (code == PacketCodeOf(id)) {
      if (!SeekTo(m_packetPosition, 0)) return SetError(kErrorSeekPacket);
      // SeekTo has parsed the header, so m_streamId now includes the sub-stream id, which the
      // scanned start code alone could not tell.
      if (m_streamId == id) return 1;
      // Another sub-stream of private stream 1.
      if (IsAc3SubStreamId(m_streamId) && IsAnyAudioStreamId(id) && ++others >= maxOthers) return 0;
      if (!AdvanceTo(PayloadEnd())) return SetError(kErrorSeekPacket);
      continue;
    }
    if ((IsVideoStreamId(id) && IsVideoStreamId(code)) ||
        (IsAnyAudioStreamId(id) && IsAnyAudioStreamId(code))) {
      // Packets of the same kind but another id use up the allowance: with maxOthers 3 the third
      // one ends the search. Packets of a different kind are passed without counting.
      if (++others >= maxOthers) return 0;
    }
    if (!SkipPacketAtReadIndex()) return SetError(kErrorSeekPacket);
  }
}

void DecodingBuffer::FreeTimeStampList() {
  FreeSearchNodes(m_tsList);
  m_tsList = m_tsCurrent = nullptr;
}

// Steps backward through the packets of one stream, one per call, with or without time stamps.
// Repeating the call with the same position and id continues the walk, while changing either
// starts a new one. On success m_tsCurrent is the packet found, and the read position is not set
// to it.
int DecodingBuffer::FindPreviousTimeStampPacket(uint64_t position, uint16_t id) {
  if (m_tsList && (position != m_tsListPosition || id != m_tsListId)) FreeTimeStampList();
  uint64_t before = position;
  if (m_tsList) {
    m_tsCurrent = m_tsCurrent ? m_tsCurrent->next : nullptr;
    if (m_tsCurrent) return 1;
    // Used up: go on before the earliest packet of the list.
    before = LastNode(m_tsList)->position;
    FreeTimeStampList();
  }
  // The list is keyed by the id as passed. Storing the resolved id instead would make a repeated
  // call with 0 look like a new search.
  const uint16_t listId = id;
  if (id == 0) {
    if (!SeekTo(position, 0)) return SetError(kErrorSeekPacket);
    id = m_streamId;
  }
  for (;;) {
    // Windows are searched from the end backward. For position 200000 the first covers 140000 up
    // to 200000; if it holds no packet of the stream, the next starts at 80000.
    const uint64_t start = before > kPacketWindow ? before - kPacketWindow : 0;
    if (!SeekToFilePosition(start)) return SetError(kErrorSeekPacket);
    SearchNode* head = nullptr;
    bool first = true;
    for (;;) {
      const uint32_t code = ScanPacketCode(first, false);
      first = false;
      if (code == kCodeSearchFailed) {
        FreeSearchNodes(head);
        return SetError(kErrorSearchFailed);
      }
      if (code == kCodeEndOfData) break;
      const uint64_t packet = ReadPosition();
      if (packet >= before) break;
      m_packetStart = static_cast<int32_t>(m_readIndex);
      m_packetPosition = packet;
      if (code != PacketCodeOf(id)) {
        if (!SkipPacketAtReadIndex()) break;
        continue;
      }
      if (!ReadPacketHeader()) {
        const int64_t need = m_headerLength >= 6 ? 6 + int64_t(m_packetLength) : 6;
        // A header of at least 6 bytes means the packet length is known, so the whole packet is
        // required; otherwise just the 6-byte prefix is. A packet cut by the end of the data ends
        // this window and keeps the nodes gathered so far.
        if (m_endFlag && int64_t(m_validBytes) < int64_t(m_packetStart) + need) break;  // cut
        FreeSearchNodes(head);
        return SetError(kErrorPesHeader);
      }
      if (m_streamId != id) {  // another sub-stream of private stream 1
        if (!AdvanceTo(PayloadEnd())) break;
        continue;
      }
      // The node's code holds the stamp level: 0 for none, 1 for a PTS, 2 when a DTS is present.
      SearchNode* node = NewNode(packet, head, m_timeStampFlag, 0xFFFF);
      if (!node) {
        FreeSearchNodes(head);
        return SetError(kErrorAllocation);
      }
      head = node;
      if (!AdvanceTo(PayloadEnd())) break;
    }
    if (head) {
      m_tsList = m_tsCurrent = head;
      m_tsListPosition = position;
      m_tsListId = listId;
      return 1;
    }
    // The beginning of the data was reached without a match, which is reported as a failure
    // without an error code.
    if (start == 0) return SetError(kErrorNone);
    before = start;
  }
}

int DecodingBuffer::SearchPreviousTimeStampPacket(uint64_t position, uint8_t level, uint16_t id) {
  for (;;) {
    if (!FindPreviousTimeStampPacket(position, id)) return 0;
    if (m_tsCurrent->code >= level) {
      // Seeking parses the header again, so GetPTS and GetDTS then refer to this packet.
      if (!SeekTo(m_tsCurrent->position, 0)) return SetError(kErrorSeekPacket);
      return 1;
    }
  }
}

int DecodingBuffer::SearchLastPacketOfStream(uint16_t id, uint8_t level) {
  if (!IsVideoStreamId(id) && !IsAnyAudioStreamId(id)) return SetError(kErrorBadIndex);
  // A list left from an earlier search with the same end position and id would otherwise be
  // continued, skipping the last packets.
  FreeTimeStampList();
  const int result = SearchPreviousTimeStampPacket(m_dataLength, level, id);
  FreeTimeStampList();
  return result;
}

// Steps backward through video start codes, not just GOP headers, one per call. The caller begins
// with both pointers null, passes them back unchanged, and frees *head when it stops early.
int DecodingBuffer::FindPreviousGOP(uint64_t position, SearchNode** head, SearchNode** current) {
  uint64_t before = position;
  if (*head) {
    *current = *current ? (*current)->next : nullptr;
    if (*current) return 1;
    before = LastNode(*head)->position;
    FreeSearchNodes(*head);
    *head = *current = nullptr;
  }
  if (!SeekTo(before, 0)) return SetError(kErrorSeekPacket);
  uint32_t endFlag = m_endFlag;
  for (;;) {
    const uint64_t windowStart = WindowStart();
    m_readIndex = 0;
    m_bitOffset = 0;
    m_endFlag = 1;  // keep the scan inside the window
    SearchNode* list = nullptr;
    for (;;) {
      const uint32_t code = FindHeaderCode(kSelectStartCode, true);
      if (code == kCodeEndOfData) break;
      if (code == kCodeSearchFailed) {
        FreeSearchNodes(list);
        m_endFlag = endFlag;
        return SetError(kErrorSearchFailed);
      }
      // Codes from here on were handed out by earlier calls or lie behind the requested position.
      if (m_rememberedPosition >= before) break;
      if (code <= kStartCodeSliceLast || code == kStartCodeSequenceHeader ||
          code == kStartCodeExtension || code == kStartCodeSequenceEnd || code == kStartCodeGroup) {
        uint16_t reference = 0xFFFF;
        // The read index is just behind the start code, where a picture header begins with its
        // 10-bit temporal reference. Bytes 0x01 0x4F give 0x014F >> 6 = 5. The default 0xFFFF
        // cannot occur as a 10-bit value.
        if (code == 0 && m_readIndex + 2 <= m_validBytes)
          reference = static_cast<uint16_t>(
              ((uint32_t(m_data[m_readIndex]) << 8) | m_data[m_readIndex + 1]) >> 6);
        SearchNode* node =
            NewNode(m_rememberedPosition, list, static_cast<uint16_t>(code), reference);
        if (!node) {
          FreeSearchNodes(list);
          m_endFlag = endFlag;
          return SetError(kErrorAllocation);
        }
        list = node;
      }
    }
    m_endFlag = endFlag;
    if (list) {
      *head = *current = list;
      return 1;
    }
    if (windowStart == 0) return SetError(kErrorNone);
    // Move back by the window size less 20 bytes.
    const uint64_t step = m_size - 20;
    // The 20 bytes of overlap let a start code that straddles the old window start be seen whole.
    // With m_size 10000 and a window at 25000, the next begins at 15020.
    m_filePosition = windowStart > step ? windowStart - step : 0;
    m_validBytes = m_readIndex = 0;
    ResetPacketState();
    if (!Fill(0)) return SetError(kErrorSeekFill);
    // Read again after the refill, because the next turn forces the flag to 1 and must put back
    // the value for this window.
    endFlag = m_endFlag;
  }
}

int DecodingBuffer::SearchFirstGOP() {
  if (m_readIndex != 0) {
    m_filePosition = ReadPosition();
    m_validBytes = m_readIndex = m_bitOffset = 0;
    ResetPacketState();
    if (!Fill(0)) return 0;
  }
  for (;;) {
    const uint32_t code = FindHeaderCode(kSelectStartCode, true);
    if (code == kStartCodeGroup) return SeekTo(m_rememberedPosition, 0);
    // The GOP header has to come before the first picture; other codes, such as a sequence header,
    // are passed over.
    if (code == kStartCodePicture || code == kStartCodeSequenceEnd || code == kCodeEndOfData)
      return 0;
    if (code == kCodeSearchFailed) return SetError(kErrorBufferRead);
  }
}

int DecodingBuffer::SearchPreviousGOP(uint64_t position) {
  SearchNode* head = nullptr;
  SearchNode* current = nullptr;
  while (FindPreviousGOP(position, &head, &current)) {
    if (current->code == kStartCodeGroup && current->position < position) {
      // Copied out because the node is freed before the seek.
      const uint64_t found = current->position;
      FreeSearchNodes(head);
      return SeekTo(found, 0);
    }
  }
  FreeSearchNodes(head);
  return 0;
}

// Walks backward from the end of the data to the last GOP header and counts the pictures behind
// it. Success leaves the read position on that header.
int DecodingBuffer::SearchLastGOP(uint32_t* count) {
  uint32_t pictures = 0;
  bool seen = false;
  uint16_t lastReference = 0xFFFF;
  SearchNode* head = nullptr;
  SearchNode* current = nullptr;
  *count = 0;
  while (FindPreviousGOP(m_dataLength, &head, &current)) {
    const SearchNode& node = *current;
    if (node.code == 0x00) {
      // The last picture counts too: streams often end without an end code.
      if (node.temporalReference != lastReference) {
        // Neighbouring picture headers with the same temporal reference, as in the two fields of
        // one frame, count once: references 2, 2, 1 give two pictures.
        lastReference = node.temporalReference;
        ++pictures;
        seen = true;
      }
    } else if (node.code == kStartCodeSequenceEnd) {
      // Going backward, the pictures counted so far lie behind this end code and do not belong to
      // a GOP before it.
      if (seen) pictures = 0;
      seen = true;
    } else if (node.code == kStartCodeGroup) {
      const uint64_t found = node.position;
      FreeSearchNodes(head);
      *count = pictures;
      return SeekTo(found, 0);
    }
    if (pictures > kMaxGopPictures) break;
  }
  FreeSearchNodes(head);
  *count = pictures;
  return 0;
}
