/*
 * Messages are sent through fechybne and followed to the places they can reach: the console, a
 * listing hook and a box hook. The tests check how texts are prefixed and broken into lines, which
 * switches silence which kinds, and how the wait for Enter consumes input. Switches and hooks are
 * global state, so the fixture resets them before and after each test; the two hook functions
 * record into global vectors that the tests compare.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {
std::vector<std::string> listed;
std::vector<std::string> boxed;

// An empty second line leaves no entry, so a one-line message adds one string to listed.
void listingcopy(std::string_view line1, std::string_view line2) {
  listed.emplace_back(line1);
  if (!line2.empty()) listed.emplace_back(line2);
}
// The position is dropped; kind and both lines are joined with bars, so one string comparison
// checks the whole call.
void box(float, float, std::string_view line1, std::string_view line2, int kind) {
  boxed.push_back(std::to_string(kind) + "|" + std::string(line1) + "|" + std::string(line2));
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    resetunits();
    resetbaskeys();
    resetmessagehooks();
    listed.clear();
    boxed.clear();
    // With empty scripted input the wait for Enter meets end of input at once, so tests that
    // script nothing do not block.
    consolesetinput("");
  }
  void TearDown() override {
    consoleclearinput();
    resetunits();
    resetbaskeys();
    resetmessagehooks();
  }
  // What fechybne writes to the console.
  static std::string shown(std::string_view t1, std::string_view t2, int kind, int tolisting = 0) {
    consolecapturestart();
    fechybne(-1.0f, -1.0f, t1, t2, tolisting, kind);
    return consolecapturestop();
  }
};

const std::string prompt = " Press enter to continue \n";
}  // namespace

TEST_F(Messages, ConsoleLinesAsComposed) {
  struct Case {
    std::string t1, t2;
    int kind;
    std::string out;
  };
  // The prefix and the text share 81 columns, the first being the carriage-control blank. " Error
  // - " takes 9 and leaves 72, so 100 characters split into 72 and 28; " Warning - " takes 11 and
  // leaves 70, giving 70 and 30. Continuation lines are indented by the prefix's width.
  const std::string long100(100, 'x');
  const Case cases[] = {
      {"file not found", "abc.m40", 2, " Error - file not found\n         abc.m40\n"},
      {"odd cell  ", "  a=0  ", 3, " Warning - odd cell\n             a=0\n"},  // leading blanks of text2 stay
      {"skipped", "line 4", 4, " Warning - skipped\n           line 4\n"},
      {"one line only", "    ", 2, " Error - one line only\n"},
      // Longer texts go on in lines of their own, broken at blanks, a longer word cut.
      {long100, "", 2, " Error - " + std::string(72, 'x') + "\n         " + std::string(28, 'x') + "\n"},
      {"a", long100, 2,
       " Error - a\n         " + std::string(72, 'x') + "\n         " + std::string(28, 'x') + "\n"},
      {"a", long100, 3,
       " Warning - a\n           " + std::string(70, 'x') + "\n           " + std::string(30, 'x') + "\n"},
      {std::string(60, 'a') + " " + std::string(20, 'b'), "", 2,
       " Error - " + std::string(60, 'a') + "\n         " + std::string(20, 'b') + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.t1, c.t2, c.kind), c.out + prompt) << c.t1;
  EXPECT_EQ(units.ErrFlag, 0);  // reporting does not set the flag
}

TEST_F(Messages, IgnoreSwitchesSilenceTheirKinds) {
  setignoreeto(true);
  EXPECT_EQ(shown("e", "", 2), "");
  EXPECT_EQ(shown("w", "", 3), " Warning - w\n" + prompt);
  resetignoree();
  EXPECT_FALSE(units.IgnoreErrors);

  setignorewto(true);
  EXPECT_EQ(shown("w", "", 3), "");
  EXPECT_EQ(shown("w", "", 4), "");
  EXPECT_EQ(shown("e", "", 2), " Error - e\n" + prompt);
  resetignorew();
  EXPECT_FALSE(units.IgnoreWarnings);

  // One save slot, not a stack: the outer saved value is lost.
  setignorewto(true);
  // The first call saved false; this one overwrites the slot with the current true, which the
  // single reset then puts back.
  setignorewto(true);
  resetignorew();
  EXPECT_TRUE(units.IgnoreWarnings);
  setignoreeto(false);
  // Here the flag is false when this call saves it, so the reset gives false.
  setignoreeto(true);
  resetignoree();
  EXPECT_FALSE(units.IgnoreErrors);
}

TEST_F(Messages, WaitReadsOneLineAndEndOfInputIsEnter) {
  consolesetinput("first\nsecond\n");
  consolecapturestart();
  fechybne(-1.0f, -1.0f, "e", "", 0, 2);
  EXPECT_EQ(consolecapturestop(), " Error - e\n" + prompt);
  std::string line;
  ASSERT_TRUE(consoleread(line));
  EXPECT_EQ(line, "second");  // only one line was taken

  // A silenced message takes no line.
  consolesetinput("keep\n");
  // Were the silenced message to wait, it would consume "keep" and the read below would fail.
  setignoreeto(true);
  fechybne(-1.0f, -1.0f, "e", "", 0, 2);
  resetignoree();
  ASSERT_TRUE(consoleread(line));
  EXPECT_EQ(line, "keep");

  consolesetinput("");
  consolecapturestart();
  cekejnaenter();
  EXPECT_EQ(consolecapturestop(), prompt);
}

TEST_F(Messages, ListingCopyThroughTheHook) {
  messagehooks.listingcopy = listingcopy;
  units.ListingActive = true;
  shown("bad record", "line 12", 2, 1);
  // On the console the lines keep their carriage-control blank for the listing too.
  EXPECT_EQ(listed, (std::vector<std::string>{" Error - bad record", "         line 12"}));

  // Silenced messages still reach the listing.
  listed.clear();
  setignoreeto(true);
  EXPECT_EQ(shown("hidden", "two", 2, 1), "");
  resetignoree();
  // The silenced copy lacks the leading blank seen above: the second line is indented by 8, the
  // width of "Error - ", instead of 9.
  EXPECT_EQ(listed, (std::vector<std::string>{"Error - hidden", "        two"}));

  listed.clear();
  // A copy needs both the tolisting argument and an active listing; each of these two calls lacks
  // one of them.
  shown("not copied", "", 2, 0);
  units.ListingActive = false;
  shown("no listing", "", 2, 1);
  EXPECT_TRUE(listed.empty());

  // Without a hook the copy is skipped.
  resetmessagehooks();
  units.ListingActive = true;
  EXPECT_EQ(shown("plain", "", 3, 1), " Warning - plain\n" + prompt);
}

TEST_F(Messages, BoxedFormWhenGraphicsAreOn) {
  baskeys.GraphicsOn = true;
  EXPECT_EQ(shown("console", "", 2), " Error - console\n" + prompt);  // no box installed yet
  messagehooks.box = box;
  EXPECT_EQ(shown("in a box", "second", 4), "");
  // The box gets its lines without the carriage-control blank, and kind 4 is passed on unchanged
  // although its prefix is the same as that of kind 3.
  EXPECT_EQ(boxed, (std::vector<std::string>{"4|Warning - in a box|          second"}));
}

TEST(MessagesDeathTest, FatalIsShownDespiteSwitchesAndStops) {
  // The statement runs in a child process, so the switches and hook it sets do not reach other
  // tests. The box prints to stderr because that is the stream the pattern is matched against; the
  // pattern ends right after the box line, so "returned" would break the match.
  EXPECT_EXIT(
      {
        resetmessagehooks();
        baskeys.GraphicsOn = true;
        messagehooks.box = [](float, float, std::string_view line1, std::string_view, int) {
          std::fprintf(stderr, "[%.*s]\n", static_cast<int>(line1.size()), line1.data());
        };
        setignoreeto(true);
        setignorewto(true);
        fechybne(-1.0f, -1.0f, "cannot go on", "", 0, 1);
        std::fprintf(stderr, "returned\n");
      },
      ::testing::ExitedWithCode(1), "\\[Fatal - cannot go on\\]\n$");
}
