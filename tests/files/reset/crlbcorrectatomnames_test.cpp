// The names dialog driven by scripted keys on the off-screen canvas, on a structure whose
// .m40 holds C1, c1 and O1.
#include <string>
#include <vector>

#include "files/reset/crlbcorrectatomnames.h"
#include "files/m40/iom40.h"
#include "files/m50_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

struct Scratch : m50test::M50Test {
  void TestBody() override {}
  using M50Test::read;
  using M50Test::usefixture;
  void start() { SetUp(); }
  void stop() { TearDown(); }
};

class NamesDialog : public DialogTest {
 protected:
  // Tall enough for the eleven lines of the dialog.
  NamesDialog() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    scratch_.start();
    baskeys.GraphicsOn = true;  // the model reset above switched the graphics off
    scratch_.usefixture("example.m50");
    ASSERT_EQ(scratch_.read(), "");
    std::string text = m50test::readbytes(std::string(VORN_TEST_DATA) + "/m40/triclinic.m40");
    for (auto [from, to] : {std::pair{"Fe1     ", "C1      "}, {"O1      ", "c1      "}, {"O2      ", "O1      "}})
      for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 8))
        text.replace(at, 8, to);
    text_ = text;
    m50test::writebytes("s.m40", text_);
    units.ErrFlag = 0;
    iom40(0, 0);
  }
  void TearDown() override {
    scratch_.stop();
    DialogTest::TearDown();
  }
  std::string names() {
    return std::string(usedpart(cm4.Atom(1))) + "," + std::string(usedpart(cm4.Atom(2))) + "," +
           std::string(usedpart(cm4.Atom(3)));
  }
  Scratch scratch_;
  std::string text_;
};

TEST_F(NamesDialog, DuplicatesAreReadSilentlyAndMarked) {
  EXPECT_EQ(units.ErrFlag, -1);
  EXPECT_EQ(names(), "C1,C1,O1");
  key(KeyEsc);
  int ich = -1;
  crlbcorrectatomnames(ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(usedpart(edw.EdwLabel(2)), "  2nd!!");
  EXPECT_EQ(usedpart(edw.EdwLabel(1)), "  1st");
  EXPECT_EQ(usedpart(edw.EdwLabel(3)), "  3rd");
  // Esc reads the file again: the file and its duplicates stay.
  EXPECT_EQ(m50test::readbytes("s.m40"), text_);
  EXPECT_EQ(units.ErrFlag, -1);
}

std::vector<std::string> seen;

void pressok() {
  const int b = quest.OkButton;
  press(but.ButtonXMin(b), but.ButtonXMax(b), but.ButtonYMin(b), but.ButtonYMax(b));
}

// The second name edit window: its text cleared and NAME typed.
void retype(const char* name) {
  const int e = edw.EdwFr + 1;
  press(edw.EdwXMin(e), edw.EdwXMax(e), edw.EdwYMin(e), edw.EdwYMax(e));
  key(KeyEnd);
  for (int i = 0; i < 8; ++i) key(KeyBackspace);
  type(name);
}

TEST_F(NamesDialog, OkIsRefusedUntilTheNameIsChanged) {
  seen.clear();
  // Ok with the duplicate: the error, the dialog stays; then C2 typed and Ok.
  dllscriptcall([] {
    pressok();
    key(KeyEnter);  // closes the error box
    dllscriptcall([] {
      seen.push_back(quest.QuestLast > 0 ? "open" : "closed");
      retype("c2");
      pressok();
    });
  });
  int ich = -1;
  crlbcorrectatomnames(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "open");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(names(), "C1,C2,O1");
  // Written: read back from the file.
  units.ErrFlag = 0;
  iom40(0, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(names(), "C1,C2,O1");
}

TEST_F(NamesDialog, RenameByTypeThenOkWrites) {
  // The atoms keep their types Fe, O, O: type + number within each type.
  dllscriptcall([] {
    key('R', DllAlt);
    dllscriptcall(pressok);
  });
  int ich = -1;
  crlbcorrectatomnames(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(names(), "Fe1,O1,O2");
  units.ErrFlag = 0;
  iom40(0, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(names(), "Fe1,O1,O2");
}

}  // namespace
