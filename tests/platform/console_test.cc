/*
 * Checks that a console without a terminal gives no keys unless the caller hands in a keyboard,
 * and that its screen text stays readable after Refresh and repeated Close. The last test gets
 * such a console from OpenConsole, which must obey the flag in its Environment.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(HeadlessConsole, NeverHasAKeyAndNeverWaits) {
  std::unique_ptr<Console> console = NewHeadlessConsole();
  EXPECT_TRUE(console->headless());
  // Filled in beforehand, so that a failed Poll or Wait that still writes to the event shows up
  // below.
  KeyEvent event{Key::kF1, 'x'};
  EXPECT_FALSE(console->keyboard().Poll(&event));
  EXPECT_FALSE(console->keyboard().Wait(&event));  // returns at once: the test would hang
  EXPECT_EQ(event, (KeyEvent{Key::kF1, 'x'}));
}

TEST(HeadlessConsole, KeepsTheBufferForReaders) {
  std::unique_ptr<Console> console = NewHeadlessConsole();
  console->screen().Write(2, 3, "Status", 0x1E);
  console->Refresh();
  console->Close();
  console->Close();
  EXPECT_EQ(console->screen().RowText(2, 3, 8), "Status");
  EXPECT_FALSE(console->screen().monochrome);
}

TEST(HeadlessConsole, TakesKeysFromTheKeyboardGiven) {
  ScriptedKeyboard keys;
  keys.Push(KeyEvent{Key::kEscape});
  std::unique_ptr<Console> console = NewHeadlessConsole(&keys);
  KeyEvent event;
  ASSERT_TRUE(console->keyboard().Poll(&event));
  EXPECT_EQ(event.key, Key::kEscape);
  // Poll took the one key pushed.
  EXPECT_FALSE(console->keyboard().Wait(&event));
}

TEST(OpenConsole, IsHeadlessWhenAskedEvenOnATerminal) {
  Environment environment;
  environment.headless = true;
  std::unique_ptr<Console> console = OpenConsole(environment);
  EXPECT_TRUE(console->headless());
  KeyEvent event;
  EXPECT_FALSE(console->keyboard().Wait(&event));
}

}  // namespace
}  // namespace orvik
