#include "gateway/requests/file_index_table.h"

#include <algorithm>
#include <cstring>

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

// Calls line(offset, length) for every line LineSplitter gives for `bytes`
// fed whole: the same rules, over a buffer that is all there at once. The
// line ends are found 64 bytes at a time, as one bit mask, and the lines
// that end in those bytes are ended from it: a search from each line's
// start went over a part of every line twice, and was the largest part of
// the table's building.
template <typename LineFunction>
void SplitLines(std::string_view bytes, LineFunction line) {
  if (bytes.empty()) return;
  const char* data = bytes.data();
  const size_t size = bytes.back() == kCtrlZ ? bytes.size() - 1 : bytes.size();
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
      if (next > size) return;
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

}  // namespace

void FileIndexTable::Build(std::string_view bytes) {
  std::unique_ptr<char[]> copy = std::make_unique_for_overwrite<char[]>(bytes.size());
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  Build(std::move(copy), bytes.size());
}

void FileIndexTable::Build(std::unique_ptr<char[]> bytes, size_t size) {
  *this = FileIndexTable();
  bytes_ = std::move(bytes);
  size_ = size;
  const std::string_view all(bytes_.get(), size_);
  // Room for lines of 32 bytes on average, so that a usual index is split
  // without the tables growing (and being copied) on the way.
  const size_t expected = size_ / 32 + 1;
  lines_.reserve(expected);
  keyed_.reserve(expected);
  // A bucket for every 64 bytes, so that the chains are linked in the same
  // pass: with key lines of 32 bytes or more a chain holds two at most on
  // average.
  size_t bucketCount = 1;
  while (bucketCount < size_ / 64 + 1) bucketCount *= 2;
  buckets_.assign(bucketCount, kNone);
  const uint32_t mask = static_cast<uint32_t>(bucketCount - 1);
  uint32_t* const buckets = buckets_.data();
  // Counted here rather than taken from the tables' sizes: the compiler
  // cannot keep those in registers across the stores of a line.
  uint32_t number = 0;
  uint32_t keyedCount = 0;
  SplitLines(all, [&](size_t offset, size_t length) {
    const std::string_view text(all.data() + offset, length);
    const IndexLineKind kind = ClassifyIndexLine(text);
    if (!IsKeyedKind(kind)) {
      if (kind == IndexLineKind::kDirectory) directoryLines_.push_back(number);
      if (kind == IndexLineKind::kSection) sectionLines_.push_back(number);
    } else if (const size_t nameEnd = NameEnd(text); nameEnd != kNoBar) {
      const std::string_view name = KeyNameBefore(text.data(), nameEnd);
      if (!name.empty()) {
        uint32_t& first = buckets[NameHash(name) & mask];
        keyed_.push_back({number, first});
        first = keyedCount++;
      }
    }
    lines_.push_back(
        {static_cast<uint32_t>(offset), static_cast<uint16_t>(length), static_cast<uint8_t>(kind)});
    ++number;
  });
  // Within the room made, what is left over is at most a quarter of the
  // file's size for each (8 bytes per 32): only tables that grew beyond it,
  // and may hold up to twice what they need, are copied to fit.
  if (lines_.capacity() > expected) FitCapacity(&lines_);
  if (keyed_.capacity() > expected) FitCapacity(&keyed_);
  FitCapacity(&directoryLines_);
  FitCapacity(&sectionLines_);
}

void FileIndexTable::AppendLinesNamed(std::string_view word, uint32_t from,
                                      std::vector<uint32_t>* lines) const {
  if (buckets_.empty()) return;
  const uint32_t bucket = NameHash(word) & static_cast<uint32_t>(buckets_.size() - 1);
  const size_t start = lines->size();
  // A chain runs from the last line of the file back.
  for (uint32_t k = buckets_[bucket]; k != kNone; k = keyed_[k].next) {
    const uint32_t line = keyed_[k].line;
    if (line < from) break;
    if (EqualsIgnoreCase(IndexKeyName(Line(line)), word)) lines->push_back(line);
  }
  std::reverse(lines->begin() + static_cast<std::ptrdiff_t>(start), lines->end());
}

uint32_t FileIndexTable::LastBefore(const std::vector<uint32_t>& lines, uint32_t line) {
  const auto after = std::lower_bound(lines.begin(), lines.end(), line);
  return after == lines.begin() ? kNone : *(after - 1);
}

size_t FileIndexTable::MemoryBytes() const {
  return sizeof(*this) + size_ + lines_.capacity() * sizeof(LineSpan) +
         keyed_.capacity() * sizeof(KeyedLine) + buckets_.capacity() * sizeof(uint32_t) +
         (directoryLines_.capacity() + sectionLines_.capacity()) * sizeof(uint32_t);
}

}  // namespace orvik
