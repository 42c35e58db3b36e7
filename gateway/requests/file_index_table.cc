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

// Where a line ends, where its first "|" is and where the first "=" before
// that is.
struct LineScan {
  size_t end;     // the first CR or LF in [from, end), or end
  size_t bar;     // the first "|" before that, or kNoBar
  size_t equals;  // the first "=" before the bar, or kNoBar (when bar is kNoBar, no meaning)
};

// One pass over the line finds all three, sixteen bytes at a time where the
// processor can: a search per line for each was a large part of the
// table's building.
LineScan ScanLine(std::string_view bytes, size_t from, size_t end) {
  const char* data = bytes.data();
  size_t bar = kNoBar;
  size_t equals = kNoBar;
  size_t i = from;
#if defined(__SSE2__)
  const __m128i crs = _mm_set1_epi8(kCr);
  const __m128i lfs = _mm_set1_epi8(kLf);
  const __m128i bars = _mm_set1_epi8('|');
  const __m128i equalSigns = _mm_set1_epi8('=');
  for (; i + 16 <= end; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, crs), _mm_cmpeq_epi8(block, lfs))));
    if (bar == kNoBar) {
      // Only what lies before the end, and for "=" before the bar, counts.
      unsigned before = ends != 0 ? (ends & (0u - ends)) - 1 : ~0u;
      const unsigned barBits =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, bars))) & before;
      if (barBits != 0) {
        bar = i + static_cast<size_t>(__builtin_ctz(barBits));
        before &= (barBits & (0u - barBits)) - 1;
      }
      if (equals == kNoBar) {
        const unsigned equalBits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, equalSigns))) & before;
        if (equalBits != 0) equals = i + static_cast<size_t>(__builtin_ctz(equalBits));
      }
    }
    if (ends != 0) return {i + static_cast<size_t>(__builtin_ctz(ends)), bar, equals};
  }
#endif
  for (; i < end; ++i) {
    const char c = data[i];
    if (c == kCr || c == kLf) return {i, bar, equals};
    if (bar != kNoBar) continue;
    if (c == '|') bar = i;
    if (c == '=' && equals == kNoBar) equals = i;
  }
  return {end, bar, equals};
}

// Calls line(offset, length, bar, equals) for every line LineSplitter gives
// for `bytes` fed whole: the same rules, over a buffer that is all there at
// once. `bar` is the offset of the line's first "|", or kNoBar; `equals`
// that of the first "=" before it, or kNoBar.
template <typename LineFunction>
void SplitLines(std::string_view bytes, LineFunction line) {
  if (bytes.empty()) return;
  const size_t size = bytes.back() == kCtrlZ ? bytes.size() - 1 : bytes.size();
  constexpr size_t kMax = LineSplitter::kMaxLineLength;
  size_t position = 0;
  // One call of `line` per line, so that it is inlined here.
  for (;;) {
    const size_t available = size - position;
    const size_t scanEnd = position + std::min(available, kMax + 1);
    const LineScan scan = ScanLine(bytes, position, scanEnd);
    const size_t end = scan.end;
    size_t length = end - position;
    size_t next = end + 1;
    bool last = false;
    if (end == scanEnd) {
      if (available > kMax) {
        length = kMax;
        next = position + kMax;
      } else {
        length = available;  // the last line, even when empty
        last = true;
      }
    } else if (bytes[end] == kLf || end + 1 == size) {
      // A LF, or a CR that ends the file: one character ends the line.
    } else if (bytes[end + 1] == kCr) {
      // CR CR keeps the first CR and skips the character after the second.
      length = end + 1 - position;
      next = std::min(end + 3, size);
    } else {
      next = end + 2;  // CR LF, or a CR and the character after it
    }
    // A line cut at kMax may have its "|" in the piece after the cut.
    size_t bar = kNoBar;
    size_t equals = kNoBar;
    if (scan.bar != kNoBar && scan.bar < position + length) {
      bar = scan.bar - position;
      if (scan.equals != kNoBar) equals = scan.equals - position;
    }
    line(position, length, bar, equals);
    if (last) return;
    position = next;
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
uint32_t NameHash(std::string_view name) {
  constexpr uint64_t kFold = 0x2020202020202020u;
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  const char* bytes = name.data();
  const size_t size = name.size();
  uint64_t hash = size * kMultiplier;
  auto mix = [&hash](uint64_t word) { hash = (hash ^ (word | kFold)) * kMultiplier; };
  size_t at = 0;
  for (; at + 8 <= size; at += 8) mix(Load64(bytes + at));
  if (at < size) {
    if (size >= 8) {
      mix(Load64(bytes + size - 8));
    } else if (size >= 4) {
      mix(Load32(bytes) | Load32(bytes + size - 4) << 32);
    } else {
      mix(static_cast<unsigned char>(bytes[0]) |
          uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8 |
          uint64_t{static_cast<unsigned char>(bytes[size - 1])} << 16);
    }
  }
  // A product's high bits depend on every byte, its low bits only on the
  // low bytes; the buckets take the low bits, so the high ones are folded in.
  hash ^= hash >> 32;
  hash *= kMultiplier;
  return static_cast<uint32_t>(hash >> 32);
}

// IndexKeyName of a line whose first "|" is at `bar` and whose first "="
// before it is at `equals` (kNoBar when none), without searching for either
// again: neither blanks nor "^" are "=", so the first "=" of the key is the
// first of the line.
std::string_view KeyNameBefore(const char* text, size_t bar, size_t equals) {
  size_t last = equals == kNoBar ? bar : equals;
  size_t first = 0;
  while (first < last && text[first] == ' ') ++first;
  if (first < last && text[first] == '^') ++first;
  while (first < last && text[first] == ' ') ++first;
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
  SplitLines(all, [this, all, mask](size_t offset, size_t length, size_t bar, size_t equals) {
    const std::string_view text(all.data() + offset, length);
    const IndexLineKind kind = ClassifyIndexLine(text);
    const uint32_t number = static_cast<uint32_t>(lines_.size());
    if (kind == IndexLineKind::kDirectory) directoryLines_.push_back(number);
    if (kind == IndexLineKind::kSection) sectionLines_.push_back(number);
    if (bar != kNoBar && IsKeyedKind(kind)) {
      const std::string_view name = KeyNameBefore(text.data(), bar, equals);
      if (!name.empty()) {
        uint32_t& first = buckets_[NameHash(name) & mask];
        keyed_.push_back({number, first});
        first = static_cast<uint32_t>(keyed_.size() - 1);
      }
    }
    lines_.push_back(
        {static_cast<uint32_t>(offset), static_cast<uint16_t>(length), static_cast<uint8_t>(kind)});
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
