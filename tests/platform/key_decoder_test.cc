#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik {
namespace {

KeyEvent K(Key key) { return KeyEvent{key, 0}; }
KeyEvent C(uint8_t character) { return KeyEvent{Key::kChar, character}; }

// Everything the decoder gives for `bytes` fed at once at time 0, without
// letting an incomplete sequence time out.
std::vector<KeyEvent> DecodeAtOnce(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes, 0);
  std::vector<KeyEvent> keys;
  KeyEvent event;
  while (decoder.Next(0, &event)) keys.push_back(event);
  return keys;
}

struct Case {
  const char* bytes;
  std::vector<KeyEvent> keys;
};

void ExpectDecoded(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(DecodeAtOnce(bytes), c.keys);
  }
}

TEST(KeyDecoder, PlainBytes) {
  ExpectDecoded({
      {"a", {C('a')}},
      {"Az ~", {C('A'), C('z'), C(' '), C('~')}},
      {"\r", {K(Key::kEnter)}},
      {"\n", {K(Key::kEnter)}},
      {"\t", {K(Key::kTab)}},
      {"\x7f", {K(Key::kBackspace)}},
      {"\x08", {K(Key::kBackspace)}},
      // Other control bytes are no keys of ours.
      {"\x01\x03\x1a"
       "b",
       {C('b')}},
  });
}

TEST(KeyDecoder, FunctionKeysInEveryTerminalsForm) {
  ExpectDecoded({
      // xterm: SS3 for F1-F4, CSI n ~ from F5.
      {"\x1bOP", {K(Key::kF1)}},
      {"\x1bOQ", {K(Key::kF2)}},
      {"\x1bOR", {K(Key::kF3)}},
      {"\x1bOS", {K(Key::kF4)}},
      {"\x1b[15~", {K(Key::kF5)}},
      {"\x1b[17~", {K(Key::kF6)}},
      {"\x1b[18~", {K(Key::kF7)}},
      {"\x1b[19~", {K(Key::kF8)}},
      {"\x1b[20~", {K(Key::kF9)}},
      {"\x1b[21~", {K(Key::kF10)}},
      // vt220 and rxvt: CSI 11-14 ~.
      {"\x1b[11~", {K(Key::kF1)}},
      {"\x1b[12~", {K(Key::kF2)}},
      {"\x1b[13~", {K(Key::kF3)}},
      {"\x1b[14~", {K(Key::kF4)}},
      // Linux console: CSI [ A-E.
      {"\x1b[[A", {K(Key::kF1)}},
      {"\x1b[[B", {K(Key::kF2)}},
      {"\x1b[[C", {K(Key::kF3)}},
      {"\x1b[[D", {K(Key::kF4)}},
      {"\x1b[[E", {K(Key::kF5)}},
      // Modified forms still name the key.
      {"\x1b[1;2P", {K(Key::kF1)}},
      {"\x1bO5Q", {K(Key::kF2)}},
      {"\x1b[21;5~", {K(Key::kF10)}},
      // F11 and F12 are keys the programs do not know.
      {"\x1b[23~\x1b[24~", {}},
  });
}

TEST(KeyDecoder, EditingAndCursorKeys) {
  ExpectDecoded({
      {"\x1b[2~", {K(Key::kInsert)}},
      {"\x1b[3~", {K(Key::kDelete)}},
      {"\x1b[5~", {K(Key::kPageUp)}},
      {"\x1b[6~", {K(Key::kPageDown)}},
      {"\x1b[1~", {K(Key::kHome)}},
      {"\x1b[4~", {K(Key::kEnd)}},
      {"\x1b[7~", {K(Key::kHome)}},
      {"\x1b[8~", {K(Key::kEnd)}},
      {"\x1b[H", {K(Key::kHome)}},
      {"\x1b[F", {K(Key::kEnd)}},
      {"\x1bOH", {K(Key::kHome)}},
      {"\x1bOF", {K(Key::kEnd)}},
      {"\x1b[A", {K(Key::kUp)}},
      {"\x1b[B", {K(Key::kDown)}},
      {"\x1b[C", {K(Key::kRight)}},
      {"\x1b[D", {K(Key::kLeft)}},
      {"\x1bOA", {K(Key::kUp)}},
      {"\x1bOD", {K(Key::kLeft)}},
      {"\x1b[1;5C", {K(Key::kRight)}},
      {"\x1b[3$", {K(Key::kDelete)}},  // rxvt Shift-Del
      {"\x1b[5^", {K(Key::kPageUp)}},  // rxvt Ctrl-PgUp
      {"\x1b[Z", {K(Key::kBackTab)}},
      {"\x1bOM", {K(Key::kEnter)}},
      {"\x1bOp\x1bOy\x1bOk", {C('0'), C('9'), C('+')}},
  });
}

TEST(KeyDecoder, KeysReportedByCode) {
  ExpectDecoded({
      {"\x1b[13;5u", {K(Key::kCtrlEnter)}},
      {"\x1b[27;5;13~", {K(Key::kCtrlEnter)}},
      {"\x1b[13u", {K(Key::kEnter)}},
      {"\x1b[27;2;13~", {K(Key::kEnter)}},
      {"\x1b[9;2u", {K(Key::kBackTab)}},
      {"\x1b[27;2;9~", {K(Key::kBackTab)}},
      {"\x1b[27u", {K(Key::kEscape)}},
      {"\x1b[127u", {K(Key::kBackspace)}},
      {"\x1b[97u", {C('a')}},
      {"\x1b[233;1u", {C(0x82)}},                // e acute, CP437 0x82
      {"\x1b[97;5u", {}},                        // Ctrl-A: not a key of ours
      {"\x1b[13:1;5:1u", {K(Key::kCtrlEnter)}},  // with sub-parameters
  });
}

TEST(KeyDecoder, Utf8InputBecomesCp437) {
  ExpectDecoded({
      {"\xc3\xa9", {C(0x82)}},           // é
      {"\xc3\x84n", {C(0x8E), C('n')}},  // Ä
      {"\xe2\x95\x94", {C(0xC9)}},       // ╔
      {"\xc2\xa3", {C(0x9C)}},           // £
      {"\xe2\x82\xac", {}},              // € is not in CP437
      {"\xf0\x9f\x98\x80x", {C('x')}},   // nor is an emoji
      {"\xe2\x98\xba", {}},              // ☺ is the glyph of a control code
      {"\x80\xffq", {C('q')}},           // stray bytes
      {"\xc3(", {C('(')}},               // cut sequence
      {"\xc0\xaf", {}},                  // overlong '/'
      {"\xed\xa0\x80", {}},              // a surrogate
  });
}

TEST(KeyDecoder, DropsWhatIsNoKey) {
  ExpectDecoded({
      {"\x1b[<0;10;5M"
       "a",
       {C('a')}},  // mouse report
      {"\x1b[I\x1b[O"
       "b",
       {C('b')}},  // focus in and out
      {"\x1b[?1;2c"
       "c",
       {C('c')}},  // device attributes
      {"\x1b[99~d", {C('d')}},
      {"\x1b[1 q"
       "e",
       {C('e')}},  // intermediate byte
      {"\x1b[1\x03"
       "f",
       {C('f')}},  // a control byte cuts the sequence short
  });
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  KeyDecoder decoder;
  KeyEvent event;
  decoder.Feed("\x1b", 0);
  EXPECT_FALSE(decoder.Next(10, &event));
  decoder.Feed("[", 20);
  EXPECT_FALSE(decoder.Next(30, &event));
  decoder.Feed("2", 40);
  decoder.Feed("1~", 60);  // 100 ms after the ESC, but never 50 between bytes
  ASSERT_TRUE(decoder.Next(60, &event));
  EXPECT_EQ(event, K(Key::kF10));
  decoder.Feed("\xe2\x95", 100);
  EXPECT_FALSE(decoder.Next(100, &event));
  decoder.Feed("\x90", 110);
  ASSERT_TRUE(decoder.Next(110, &event));
  EXPECT_EQ(event, C(0xCD));
  EXPECT_FALSE(decoder.Next(1000, &event));
}

TEST(KeyDecoder, EscapeAloneAfterTheTimeout) {
  KeyDecoder decoder;
  KeyEvent event;
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(0), -1);
  decoder.Feed("\x1b", 1000);
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(1010), KeyDecoder::kEscapeTimeoutMs - 10);
  EXPECT_FALSE(decoder.Next(1000 + KeyDecoder::kEscapeTimeoutMs - 1, &event));
  ASSERT_TRUE(decoder.Next(1000 + KeyDecoder::kEscapeTimeoutMs, &event));
  EXPECT_EQ(event, K(Key::kEscape));
  EXPECT_FALSE(decoder.Next(5000, &event));
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(5000), -1);
}

TEST(KeyDecoder, GivingUpOnASequenceKeepsWhatFollowedTheEscape) {
  struct Step {
    const char* bytes;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"\x1b[", {K(Key::kEscape), C('[')}},
      {"\x1bO", {K(Key::kEscape), C('O')}},
      {"\x1b[1;", {K(Key::kEscape), C('['), C('1'), C(';')}},
      {"\x1b\x1b", {K(Key::kEscape), K(Key::kEscape)}},
      {"x\xc3", {C('x')}},  // half a character is lost
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    std::vector<KeyEvent> keys;
    KeyEvent event;
    while (decoder.Next(KeyDecoder::kEscapeTimeoutMs, &event)) keys.push_back(event);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(decoder.MillisecondsUntilTimeout(KeyDecoder::kEscapeTimeoutMs), -1);
  }
}

TEST(KeyDecoder, EscapeFollowedByAnOrdinaryKeyIsTwoKeys) {
  ExpectDecoded({
      {"\x1bx", {K(Key::kEscape), C('x')}},
      {"\x1b\r", {K(Key::kEscape), K(Key::kEnter)}},
      {"\x1b\x1b[A", {K(Key::kEscape), K(Key::kUp)}},
  });
}

TEST(KeyDecoder, OverlongSequenceIsDropped) {
  KeyDecoder decoder;
  KeyEvent event;
  decoder.Feed("\x1b[" + std::string(100, '1'), 0);
  decoder.Feed("~z", 0);
  // The digits were given up as garbage; "~z" is read as typed.
  std::vector<KeyEvent> keys;
  while (decoder.Next(0, &event)) keys.push_back(event);
  EXPECT_EQ(keys, (std::vector<KeyEvent>{C('~'), C('z')}));
}

}  // namespace
}  // namespace orvik
