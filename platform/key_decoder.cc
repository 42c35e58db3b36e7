// Terminal input decoding: one parser for a key at the front of the pending
// bytes, which either yields a key, drops what it read, or asks for more.
#include "platform/key_decoder.h"

#include <vector>

#include "platform/cp437.h"

namespace orvik {
namespace {

constexpr uint8_t kEsc = 0x1B;
// A control sequence longer than this is garbage; it is dropped.
constexpr size_t kMaxSequence = 32;

// Modifier bits of xterm's "1 + bits" parameter.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

struct Parsed {
  bool complete = false;  // false: more bytes are needed
  size_t length = 0;      // bytes consumed when complete
  KeyEvent event;         // Key::kNone: consumed, nothing to report
};

Parsed Incomplete() { return Parsed{}; }
Parsed Done(size_t length, Key key = Key::kNone, uint8_t character = 0) {
  return Parsed{true, length, KeyEvent{key, character}};
}

KeyEvent FromCodePoint(char32_t codePoint) {
  uint8_t character = 0;
  // Control characters' glyphs are never typed; only printable ones count.
  if (codePoint < 0x20 || codePoint == 0x7F) return KeyEvent{};
  if (!UnicodeToCp437(codePoint, &character) || character < 0x20 || character == 0x7F) {
    return KeyEvent{};
  }
  return KeyEvent{Key::kChar, character};
}

// A key reported by its code point and modifiers (CSI code;mods u, or
// ESC [27;mods;code~).
KeyEvent FromKeyCode(int code, int modifiers) {
  int bits = modifiers > 0 ? modifiers - 1 : 0;
  switch (code) {
    case 13:
      return KeyEvent{(bits & kCtrl) ? Key::kCtrlEnter : Key::kEnter};
    case 9:
      return KeyEvent{(bits & kShift) ? Key::kBackTab : Key::kTab};
    case 27:
      return KeyEvent{Key::kEscape};
    case 8:
    case 127:
      return KeyEvent{Key::kBackspace};
    default:
      break;
  }
  if (bits & (kCtrl | kAlt)) return KeyEvent{};
  if (code < 0 || code > 0x10FFFF) return KeyEvent{};
  return FromCodePoint(static_cast<char32_t>(code));
}

// The number of a "~" sequence (ESC [ n ~), vt220 and rxvt numbering.
Key TildeKey(int number) {
  static constexpr struct {
    int number;
    Key key;
  } kKeys[] = {
      {1, Key::kHome},     {2, Key::kInsert}, {3, Key::kDelete}, {4, Key::kEnd}, {5, Key::kPageUp},
      {6, Key::kPageDown}, {7, Key::kHome},   {8, Key::kEnd},    {11, Key::kF1}, {12, Key::kF2},
      {13, Key::kF3},      {14, Key::kF4},    {15, Key::kF5},    {17, Key::kF6}, {18, Key::kF7},
      {19, Key::kF8},      {20, Key::kF9},    {21, Key::kF10},
  };
  for (const auto& entry : kKeys) {
    if (entry.number == number) return entry.key;
  }
  return Key::kNone;
}

// The final letter of ESC [ ... X and ESC O X.
Key LetterKey(uint8_t letter) {
  static constexpr struct {
    char letter;
    Key key;
  } kKeys[] = {
      {'A', Key::kUp},   {'B', Key::kDown}, {'C', Key::kRight},   {'D', Key::kLeft},
      {'H', Key::kHome}, {'F', Key::kEnd},  {'P', Key::kF1},      {'Q', Key::kF2},
      {'R', Key::kF3},   {'S', Key::kF4},   {'Z', Key::kBackTab},
  };
  for (const auto& entry : kKeys) {
    if (static_cast<uint8_t>(entry.letter) == letter) return entry.key;
  }
  return Key::kNone;
}

// Parameters of a control sequence: numbers split at ';'; of a number with
// ':' sub-parameters only the first part counts. Empty parameters are 0.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers(1, 0);
  bool inSub = false;
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub) {
      int& n = numbers.back();
      if (n < 10000000) n = n * 10 + (c - '0');
    }
  }
  return numbers;
}

// ESC [ ... at the front of `in` (which starts with ESC [).
Parsed ParseCsi(std::string_view in) {
  if (in.size() < 3) return Incomplete();
  // Linux console: ESC [ [ A..E are F1..F5.
  if (in[2] == '[') {
    if (in.size() < 4) return Incomplete();
    uint8_t letter = static_cast<uint8_t>(in[3]);
    if (letter >= 'A' && letter <= 'E') {
      return Done(4, static_cast<Key>(static_cast<int>(Key::kF1) + (letter - 'A')));
    }
    return Done(4);
  }
  size_t i = 2;
  bool priv = false;  // "<", "=", ">", "?": reports (mouse and the like), not keys
  while (i < in.size()) {
    uint8_t b = static_cast<uint8_t>(in[i]);
    if (b >= 0x30 && b <= 0x3F) {
      if (b >= 0x3C) priv = true;
      ++i;
      continue;
    }
    break;
  }
  std::string_view params = in.substr(2, i - 2);
  // rxvt ends shifted keys with '$', which is otherwise an intermediate byte.
  bool rxvtShift = i < in.size() && in[i] == '$' && !params.empty();
  while (!rxvtShift && i < in.size()) {
    uint8_t b = static_cast<uint8_t>(in[i]);
    if (b < 0x20 || b > 0x2F) break;
    ++i;
  }
  if (i >= in.size()) return i >= kMaxSequence ? Done(in.size()) : Incomplete();
  uint8_t final = static_cast<uint8_t>(in[i]);
  size_t length = i + 1;
  if (final < 0x40 || final > 0x7E) {
    if (rxvtShift) return Done(length, TildeKey(Numbers(params)[0]));
    // Not a sequence after all: drop what was read up to the odd byte.
    return Done(i);
  }
  if (priv) return Done(length);
  std::vector<int> numbers = Numbers(params);
  if (length - 2 != params.size() + 1) return Done(length);  // intermediates: not a key
  switch (final) {
    case '~':
    case '^':
    case '@':
      if (params.empty()) return Done(length);
      if (numbers[0] == 27 && numbers.size() >= 3) {
        KeyEvent event = FromKeyCode(numbers[2], numbers[1]);
        return Done(length, event.key, event.character);
      }
      return Done(length, TildeKey(numbers[0]));
    case 'u': {
      KeyEvent event = FromKeyCode(numbers[0], numbers.size() >= 2 ? numbers[1] : 1);
      return Done(length, event.key, event.character);
    }
    default:
      return Done(length, LetterKey(final));
  }
}

// ESC O X: application-mode cursor keys, F1-F4 and the keypad.
Parsed ParseSs3(std::string_view in) {
  size_t i = 2;
  // Some terminals put a modifier digit before the letter (ESC O 5 P).
  while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
  if (i >= in.size()) return i >= kMaxSequence ? Done(in.size()) : Incomplete();
  uint8_t letter = static_cast<uint8_t>(in[i]);
  size_t length = i + 1;
  if (letter == 'M') return Done(length, Key::kEnter);
  if (letter >= 'j' && letter <= 'y') {
    static constexpr char kKeypad[] = "*+,-./0123456789";
    return Done(length, Key::kChar, static_cast<uint8_t>(kKeypad[letter - 'j']));
  }
  if (letter == 'Z') return Done(length);  // LetterKey's Shift-Tab is CSI only
  return Done(length, LetterKey(letter));
}

Parsed ParseUtf8(std::string_view in) {
  uint8_t lead = static_cast<uint8_t>(in[0]);
  size_t length;
  char32_t codePoint;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return Done(1);  // a stray continuation byte or an invalid lead
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return Incomplete();
    uint8_t b = static_cast<uint8_t>(in[i]);
    if ((b & 0xC0) != 0x80) return Done(i);
    codePoint = (codePoint << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kMinimum[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return Done(length);
  }
  KeyEvent event = FromCodePoint(codePoint);
  return Done(length, event.key, event.character);
}

Parsed ParseKey(std::string_view in) {
  uint8_t b = static_cast<uint8_t>(in[0]);
  if (b == kEsc) {
    if (in.size() < 2) return Incomplete();
    if (in[1] == '[') return ParseCsi(in);
    if (in[1] == 'O') {
      if (in.size() < 3) return Incomplete();
      return ParseSs3(in);
    }
    // ESC before anything else is the Escape key; what follows is its own key.
    return Done(1, Key::kEscape);
  }
  switch (b) {
    case '\r':
    case '\n':
      return Done(1, Key::kEnter);
    case '\t':
      return Done(1, Key::kTab);
    case 0x08:
    case 0x7F:
      return Done(1, Key::kBackspace);
    default:
      break;
  }
  if (b < 0x20) return Done(1);
  if (b < 0x80) return Done(1, Key::kChar, b);
  return ParseUtf8(in);
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastByteMs_ = nowMs;
  Decode(false);
}

bool KeyDecoder::Next(int64_t nowMs, KeyEvent* event) {
  if (ready_.empty() && !pending_.empty() && nowMs - lastByteMs_ >= kEscapeTimeoutMs) {
    Decode(true);
  }
  if (ready_.empty()) return false;
  *event = ready_.front();
  ready_.pop_front();
  return true;
}

int64_t KeyDecoder::MillisecondsUntilTimeout(int64_t nowMs) const {
  if (pending_.empty()) return -1;
  int64_t left = lastByteMs_ + kEscapeTimeoutMs - nowMs;
  return left > 0 ? left : 0;
}

void KeyDecoder::Decode(bool timedOut) {
  size_t at = 0;
  while (at < pending_.size()) {
    std::string_view rest(pending_.data() + at, pending_.size() - at);
    Parsed parsed = ParseKey(rest);
    if (!parsed.complete) {
      if (!timedOut) break;
      // Given up: a lone ESC is the Escape key, a cut UTF-8 character is lost.
      parsed = rest[0] == kEsc ? Done(1, Key::kEscape) : Done(1);
    }
    if (parsed.event.key != Key::kNone) ready_.push_back(parsed.event);
    at += parsed.length;
  }
  pending_.erase(0, at);
}

}  // namespace orvik
