#include "gateway/requests/file_index_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/line_splitter.h"
#include "common/text.h"

namespace orvik {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;

constexpr size_t kNoBar = static_cast<size_t>(-1);

// Bit i set where data[window + i] is a CR or a LF, for the 64 bytes from
// `window` on that lie before `size`; and bit size - window set when the
// size falls in them, so that the end of the buffer ends its last line.
uint64_t LineEndBits(const char* data, size_t size, size_t window) {
  const char* bytes = data + window;
  const size_t count = std::min<size_t>(64, size - window);
#if defined(__SSE2__)
  if (count == 64) {
    const __m128i crs = _mm_set1_epi8(kCr);
    const __m128i lfs = _mm_set1_epi8(kLf);
    auto blockBits = [&](size_t block) {
      const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * block));
      const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(piece, crs), _mm_cmpeq_epi8(piece, lfs));
      return uint64_t{static_cast<unsigned>(_mm_movemask_epi8(hits))} << (16 * block);
    };
    return blockBits(0) | blockBits(1) | blockBits(2) | blockBits(3);
  }
#endif
  uint64_t bits = 0;
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] == kCr || bytes[i] == kLf) bits |= uint64_t{1} << i;
  }
  if (count < 64) bits |= uint64_t{1} << count;
  return bits;
}

// The bits of the window at `window` that stand for `position` and after.
uint64_t BitsFrom(size_t position, size_t window) {
  if (position <= window) return ~uint64_t{0};
  return position - window < 64 ? ~uint64_t{0} << (position - window) : 0;
}

// The first byte of [from, end) that is one of kStops, or end; sixteen bytes
// at a time where the processor can.
template <char... kStops>
size_t FindFirstOf(const char* data, size_t from, size_t end) {
  size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= end; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(kStops)))), ...);
    const unsigned hitBits = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (hitBits != 0) return i + static_cast<size_t>(__builtin_ctz(hitBits));
  }
#endif
  for (; i < end; ++i) {
    if (((data[i] == kStops) || ...)) return i;
  }
  return end;
}

// Where the key name's text of `line` ends: at its first "|", or at the
// first "=" before that; kNoBar for a line without "|". The search stops
// at the first "|": nothing after it is part of the name.
size_t NameEnd(std::string_view line) {
  const char* text = line.data();
  const size_t size = line.size();
  size_t at = FindFirstOf<'|', '='>(text, 0, size);
  const size_t nameEnd = at;
  if (at < size && text[at] == '=') at = FindFirstOf<'|'>(text, at + 1, size);
  return at < size ? nameEnd : kNoBar;
}

// Calls line(offset, length) for every line LineSplitter gives for the
// bytes, fed whole when `final`, and returns how many bytes were split. The
// line ends are found 64 bytes at a time, as one bit mask, and the lines
// that end in those bytes are ended from it: a search from each line's
// start went over a part of every line twice, and was the largest part of
// the table's building. When more bytes follow (not `final`), a line is
// ended only where its end and the two bytes after it are in the block, for
// those tell where the next line starts; a line cut for its length needs
// none. The rest is left for the next block.
template <typename LineFunction>
size_t SplitLines(std::string_view bytes, bool final, LineFunction line) {
  const char* data = bytes.data();
  const size_t size =
      final && !bytes.empty() && bytes.back() == kCtrlZ ? bytes.size() - 1 : bytes.size();
  constexpr size_t kMax = LineSplitter::kMaxLineLength;
  size_t position = 0;
  for (size_t window = 0;; window += 64) {
    // A line end before the position (the LF of a CR LF, say) ends no line.
    uint64_t ends = LineEndBits(data, size, window) & BitsFrom(position, window);
    // One call of `line` per line, so that it is inlined here.
    while (ends != 0) {
      const size_t end = window + static_cast<size_t>(__builtin_ctzll(ends));
      size_t length = end - position;
      size_t next = end + 1;
      if (length > kMax) {
        length = kMax;
        next = position + kMax;
      } else if (!final && end + 2 >= size) {
        return position;
      } else if (end == size) {
        // The last line, even when empty: the only one whose next line
        // would start past the size.
      } else if (data[end] == kLf || end + 1 == size) {
        // A LF, or a CR that ends the file: one character ends the line.
      } else if (data[end + 1] == kCr) {
        // CR CR keeps the first CR and skips the character after the second.
        length = end + 1 - position;
        next = std::min(end + 3, size);
      } else {
        next = end + 2;  // CR LF, or a CR and the character after it
      }
      line(position, length);
      if (next > size) return bytes.size();
      position = next;
      ends &= BitsFrom(position, window);
    }
  }
}

bool IsKeyedKind(IndexLineKind kind) {
  return kind != IndexLineKind::kComment && kind != IndexLineKind::kDisabled &&
         kind != IndexLineKind::kDirectory && kind != IndexLineKind::kSection;
}

uint64_t Load64(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

uint64_t Load32(const char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The name is taken eight bytes at a time, with bit 5 of every byte set, so
// that spellings that compare equal without regard to case fall into one
// bucket. A few other bytes fold together too ('@' and '`', say): that only
// lengthens a chain, whose lines are compared in full. The tail is read as
// overlapping pieces that lie inside the name, and the length is mixed in,
// so names of different lengths do not meet by the overlap. Byte by byte, the
// hash of every key name was a fifth of the table's building.
inline uint32_t NameHash(std::string_view name) {
  constexpr uint64_t kFold = 0x2020202020202020u;
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  const char* bytes = name.data();
  const size_t size = name.size();
  uint64_t hash = size * kMultiplier;
  auto mix = [&hash](uint64_t word) { hash = (hash ^ (word | kFold)) * kMultiplier; };
  // All but the last one to eight bytes; they are read as the last eight.
  for (size_t at = 0; size - at > 8; at += 8) mix(Load64(bytes + at));
  if (size >= 8) {
    mix(Load64(bytes + size - 8));
  } else if (size >= 4) {
    mix(Load32(bytes) | Load32(bytes + size - 4) << 32);
  } else if (size > 0) {
    mix(static_cast<unsigned char>(bytes[0]) |
        uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8 |
        uint64_t{static_cast<unsigned char>(bytes[size - 1])} << 16);
  }
  // A product's high bits depend on every byte, its low bits only on the
  // low bytes; the buckets take the low bits, so the high ones are folded in.
  hash ^= hash >> 32;
  hash *= kMultiplier;
  return static_cast<uint32_t>(hash >> 32);
}

// The hash's top byte, which the buckets take only from tables of more than
// 2^24 of them.
uint8_t TagOf(uint32_t hash) { return static_cast<uint8_t>(hash >> 24); }

// IndexKeyName of a line whose key name's text ends at `nameEnd` (the first
// "|", or the first "=" before it), without searching for either again:
// neither blanks nor "^" are "=", so the first "=" of the key is the first
// of the line. The character at nameEnd is no blank and no "^", and stops
// the blanks and the "^" before the name.
std::string_view KeyNameBefore(const char* text, size_t nameEnd) {
  size_t first = 0;
  while (text[first] == ' ') ++first;
  if (text[first] == '^') ++first;
  while (text[first] == ' ') ++first;
  size_t last = nameEnd;
  while (last > first && text[last - 1] == ' ') --last;
  return std::string_view(text + first, last - first);
}

// Gives back what a vector holds beyond its size: shrink_to_fit does
// nothing in a build without exceptions.
template <typename T>
void FitCapacity(std::vector<T>* items) {
  std::vector<T>(items->begin(), items->end()).swap(*items);
}

// Room for lines of 32 bytes on average, so that a usual index is split
// without the tables growing (and being copied) on the way.
size_t ExpectedLines(uint64_t size) { return static_cast<size_t>(size / 32 + 1); }

}  // namespace

void FileIndexTable::Build(std::string_view bytes) {
  *this = FileIndexTable();
  Reserve(bytes.size());
  bytes_.assign(bytes);
  if (!bytes_.empty()) SplitBlock(bytes_, 0, true);
  Fit(bytes.size());
}

Status FileIndexTable::Build(DosFile file, uint64_t size) {
  *this = FileIndexTable();
  if (size > kMaxBytes) size = kMaxBytes;
  Reserve(size);
  // The bytes there when it was opened: a file that grows meanwhile is read
  // as it was, one that shrinks ends where its bytes end.
  // Not cleared first: only the bytes read are ever looked at.
  std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(kBlockBytes);
  uint64_t base = 0;   // the file offset of block[0]
  size_t carried = 0;  // bytes at the block's start left from the one before
  uint64_t read = 0;
  for (;;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockBytes - carried, size - read));
    size_t got = 0;
    Status status = file.ReadFull(block.get() + carried, want, &got);
    if (!status.ok()) {
      *this = FileIndexTable();
      return status;
    }
    read += got;
    const bool final = got < want || read == size;
    const size_t filled = carried + got;
    if (filled == 0 && base == 0) break;  // an empty file has no lines
    const size_t split = SplitBlock(std::string_view(block.get(), filled), base, final);
    if (final) break;
    carried = filled - split;
    std::memmove(block.get(), block.get() + split, carried);
    base += split;
  }
  Fit(size);
  file_ = std::move(file);
  return Status::Ok();
}

void FileIndexTable::Reserve(uint64_t size) {
  const size_t expected = ExpectedLines(size);
  lines_.reserve(expected);
  keyed_.reserve(expected);
  // A bucket for every 64 bytes, so that the chains are linked in the same
  // pass: with key lines of 32 bytes or more a chain holds two at most on
  // average.
  size_t bucketCount = 1;
  while (bucketCount < size / 64 + 1) bucketCount *= 2;
  buckets_.assign(bucketCount, kNone);
}

size_t FileIndexTable::SplitBlock(std::string_view block, uint64_t base, bool final) {
  const uint32_t mask = static_cast<uint32_t>(buckets_.size() - 1);
  uint32_t* const buckets = buckets_.data();
  // Counted here rather than taken from the tables' sizes: the compiler
  // cannot keep those in registers across the stores of a line.
  uint32_t number = number_;
  uint32_t keyedCount = static_cast<uint32_t>(keyed_.size());
  const size_t split = SplitLines(block, final, [&](size_t offset, size_t length) {
    const std::string_view text(block.data() + offset, length);
    const IndexLineKind kind = ClassifyIndexLine(text);
    uint64_t at = base + offset;
    uint8_t tag = 0;
    if (!IsKeyedKind(kind)) {
      const bool held = kind == IndexLineKind::kDirectory || kind == IndexLineKind::kSection;
      if (kind == IndexLineKind::kDirectory) directoryLines_.push_back(number);
      if (kind == IndexLineKind::kSection) sectionLines_.push_back(number);
      if (held) {
        at = heldText_.size();
        heldText_ += text;
      }
    } else if (const size_t nameEnd = NameEnd(text); nameEnd != kNoBar) {
      const std::string_view name = KeyNameBefore(text.data(), nameEnd);
      if (!name.empty()) {
        const uint32_t hash = NameHash(name);
        tag = TagOf(hash);
        uint32_t& first = buckets[hash & mask];
        keyed_.push_back({number, first});
        first = keyedCount++;
      }
    }
    lines_.push_back({static_cast<uint32_t>(at), static_cast<uint16_t>(length),
                      static_cast<uint8_t>(kind), tag});
    ++number;
  });
  number_ = number;
  return split;
}

void FileIndexTable::Fit(uint64_t size) {
  // Within the room made, what is left over is at most a quarter of the
  // file's size for each (8 bytes per 32): only tables that grew beyond it,
  // and may hold up to twice what they need, are copied to fit.
  const size_t expected = ExpectedLines(size);
  if (lines_.capacity() > expected) FitCapacity(&lines_);
  if (keyed_.capacity() > expected) FitCapacity(&keyed_);
  FitCapacity(&directoryLines_);
  FitCapacity(&sectionLines_);
  heldText_.shrink_to_fit();
}

Status FileIndexTable::ReadLine(uint32_t line, std::string* text) const {
  const LineSpan& span = lines_[line];
  const IndexLineKind kind = Kind(line);
  if (kind == IndexLineKind::kDirectory || kind == IndexLineKind::kSection) {
    text->assign(heldText_, span.offset, span.length);
    return Status::Ok();
  }
  if (!file_.isOpen()) {
    text->assign(bytes_, span.offset, span.length);
    return Status::Ok();
  }
  text->resize(span.length);
  size_t got = 0;
  ORVIK_RETURN_IF_ERROR(file_.ReadAt(text->data(), span.length, span.offset, &got));
  // A file cut short since it was split reads as far as it goes; the next
  // message finds it changed and builds the table again.
  text->resize(got);
  return Status::Ok();
}

void FileIndexTable::AppendCandidateLines(std::string_view word, uint32_t from,
                                          std::vector<uint32_t>* lines) const {
  if (buckets_.empty()) return;
  const uint32_t hash = NameHash(word);
  const uint8_t tag = TagOf(hash);
  const size_t start = lines->size();
  // A chain runs from the last line of the file back.
  for (uint32_t k = buckets_[hash & (buckets_.size() - 1)]; k != kNone; k = keyed_[k].next) {
    const uint32_t line = keyed_[k].line;
    if (line < from) break;
    if (lines_[line].tag == tag) lines->push_back(line);
  }
  std::reverse(lines->begin() + static_cast<std::ptrdiff_t>(start), lines->end());
}

Status FileIndexTable::AppendLinesNamed(std::string_view word, uint32_t from,
                                        std::vector<uint32_t>* lines) const {
  const size_t start = lines->size();
  AppendCandidateLines(word, from, lines);
  size_t kept = start;
  std::string text;
  for (size_t i = start; i < lines->size(); ++i) {
    ORVIK_RETURN_IF_ERROR(ReadLine((*lines)[i], &text));
    if (EqualsIgnoreCase(IndexKeyName(text), word)) (*lines)[kept++] = (*lines)[i];
  }
  lines->resize(kept);
  return Status::Ok();
}

uint32_t FileIndexTable::LastBefore(const std::vector<uint32_t>& lines, uint32_t line) {
  const auto after = std::lower_bound(lines.begin(), lines.end(), line);
  return after == lines.begin() ? kNone : *(after - 1);
}

size_t FileIndexTable::MemoryBytes() const {
  return sizeof(*this) + bytes_.capacity() + heldText_.capacity() +
         lines_.capacity() * sizeof(LineSpan) + keyed_.capacity() * sizeof(KeyedLine) +
         buckets_.capacity() * sizeof(uint32_t) +
         (directoryLines_.capacity() + sectionLines_.capacity()) * sizeof(uint32_t);
}

}  // namespace orvik
