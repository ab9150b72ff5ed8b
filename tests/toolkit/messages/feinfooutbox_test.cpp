// The boxed information box, and the console form it leaves to batch runs.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "toolkit/messages/feinfooutbox.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class InfoBox : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetmessagehooks();
    installfeinfoout();
  }
  void TearDown() override {
    resetmessagehooks();
    resetinfow();
    DialogTest::TearDown();
  }
};

TEST_F(InfoBox, SizeFollowsTheLines) {
  struct Case {
    int ninfo;
    int longest;  // characters of the longest line, header included
    float w, h;
  };
  const Case cases[] = {{0, 6, 80.f, 33.f}, {3, 50, 50 * 2.1f + 5.f, 57.f}, {1, 30, 80.f, 41.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ninfo);
    infow.NInfo = c.ninfo;
    for (int i = 1; i <= c.ninfo; ++i)
      infow.TextInfo(i) = tofield(std::string(i == c.ninfo ? c.longest : 5, 'a'), 75);
    key(KeyEnter);
    feinfoout(-1.f, -1.f, "Header");
    EXPECT_EQ(quest.QuestLast, 0);
    // The slot keeps the geometry of the box it held.
    EXPECT_NEAR(quest.QuestXMax(1) - quest.QuestXMin(1), c.w, .051f);
    EXPECT_NEAR(quest.QuestYMax(1) - quest.QuestYMin(1), c.h, .051f);
    EXPECT_EQ(console(), "");
    dllscriptreset();
  }
}

TEST_F(InfoBox, EscapeDoesNotCloseIt) {
  key(KeyEsc);
  key(KeyEnter);
  key(KeyEsc);
  feinfoout(-1.f, -1.f, "Header");
  // The first Escape was eaten, Enter closed the box, the second Escape waits.
  EXPECT_GE(dllscriptpending(), 1);
  EXPECT_EQ(quest.QuestLast, 0);
}

TEST_F(InfoBox, WithoutGraphicsTheConsoleFormStays) {
  fegrquit();
  baskeys.GraphicsOn = false;
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield("the only line", 75);
  feinfoout(-1.f, -1.f, "Header");
  EXPECT_EQ(console(), " Header\n the only line\n Press enter to continue \n");
}

}  // namespace
