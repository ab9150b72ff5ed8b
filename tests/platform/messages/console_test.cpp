/*
 * Checks that captured console records come back as one string, each ended by a newline, and that
 * scripted input yields lines without CR until it runs out.
 */
#include <gtest/gtest.h>

#include "platform/messages/console.h"

using namespace vorn;

TEST(Console, CapturesRecordsAndReadsScriptedLinesUntilEnd) {
  consolecapturestart();
  consolewrite(" first");
  consolewrite("");
  EXPECT_EQ(consolecapturestop(), " first\n\n");

  consolesetinput("one\r\ntwo");
  std::string line;
  EXPECT_TRUE(consoleread(line));
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(consoleread(line));
  EXPECT_EQ(line, "two");
  EXPECT_FALSE(consoleread(line));
  EXPECT_EQ(line, "");
  consoleclearinput();
}
