// The Bruker tools: the .mul records and display lines against tools/ref/bruker_mul.py, the
// search on scripted presses (a reflection found twice, the end of the file, an overlapping
// last record), the directory kept and restored around the file selection, and the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diffractometer/drbruker.h"
#include "diffractometer/installdiffractometer.h"
#include "main/componentslots.h"
#include "main/specialities.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/kit/clock.h"
#include "platform/blocks/edw.h"
#include "platform/files/fechdir.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::script;

namespace {

namespace fs = std::filesystem;
const fs::path Data(VORN_TEST_DATA);

// Lines starting with '#' are dropped here, before a caller can count or parse them; empty lines
// are kept. Both the .mul data and the reference text go through this filter, so the expected
// sizes below are counts after it.
std::vector<std::string> readlines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);)
    if (l.empty() || l[0] != '#') out.push_back(l);
  return out;
}

// The reference holds two blocks of six display lines, so line i of the second block is ref[6 +
// i]. Record 1 is displayed with record 0 as its overlap partner and record 3 with record 4: the
// partner may stand before or after the record in the file.
TEST(MulRecords, ColumnsAndLines) {
  const auto file = readlines(Data / "diffractometer" / "frames_12.mul");
  const auto ref = readlines(Data / "ref" / "bruker_mul.txt");
  ASSERT_EQ(ref.size(), 12u);
  std::vector<MulRecord> recs;
  int skipped = 0;
  for (const std::string& l : file) {
    MulRecord r;
    if (mulrecordread(l, r)) recs.push_back(r);
    else ++skipped;
  }
  EXPECT_EQ(skipped, 4);  // two comments, the short line, the letter
  ASSERT_EQ(recs.size(), 6u);
  // The last record has l = -2 and the overlap mark -1, but no record after it to serve as a
  // partner.
  EXPECT_EQ(recs[5].h[2], -2);
  EXPECT_EQ(recs[5].overlap, -1);
  const auto first = mullines(recs[1], &recs[0], "frames");
  const auto second = mullines(recs[3], &recs[4], "frames");
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(usedpart(first[static_cast<size_t>(i)]), ref[static_cast<size_t>(i)]);
    EXPECT_EQ(usedpart(second[static_cast<size_t>(i)]), ref[static_cast<size_t>(6 + i)]);
  }
  // Without a partner the overlap line shows dashes for the three indices instead of numbers.
  EXPECT_EQ(mullines(recs[2], nullptr, "x")[1], "Ovelaped  : --- --- ---");
  EXPECT_EQ(mullines(recs[2], nullptr, "x")[5], "File      :x_03_0028.sfrm");
  struct Case {
    const char *name, *base;
  };
  // The base ends at the underscore, or at the extension when there is none. In "a.b_c.mul" the
  // earlier dot therefore survives, giving "a.b", and a leading underscore leaves an empty base.
  for (const Case c : {Case{"frames_12.mul", "frames"}, Case{"crystal.mul", "crystal"}, Case{"nodot", "nodot"},
                       Case{"a.b_c.mul", "a.b"}, Case{"_x.mul", ""}})
    EXPECT_EQ(mulframebase(c.name), c.base) << c.name;
  MulRecord r;
  EXPECT_FALSE(mulrecordread("", r));
  EXPECT_FALSE(mulrecordread("   ", r));
}

class BrukerDialogs : public DialogTest {
 protected:
  BrukerDialogs() : DialogTest(1200) {}
  void SetUp() override {
    DialogTest::SetUp();
    clocktest(true, 0);
    resetdrbrukerkeep();
    dir_ = scratch_.make("vornmul");
    ASSERT_FALSE(dir_.empty());
    // Saved before a test can change the working directory, which belongs to the whole process and
    // would otherwise leak into later tests.
    start_ = fs::current_path();
    file.StructureName = tofield("kept", 80);
    file.StructureNameLen = 4;
  }
  // The order matters: open dialogs and file units go first, then the working directory returns to
  // its start, and only then is the scratch folder removed, so that the process is not left
  // standing in a deleted directory.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    unitcloseall();
    fs::current_path(start_);
    fegetcurrentdir();
    clocktest(false);
    scratch_.remove();
    DialogTest::TearDown();
  }
  fs::path dir_, start_;
  scratchtest::ScratchFolder scratch_;
};

// TextInfo counts from 1, so text i lands in element i - 1. usedpart cuts the padding, which lets
// the lines compare directly with the reference.
std::vector<std::string> shown() {
  std::vector<std::string> l;
  for (int i = 1; i <= 6; i++) l.emplace_back(usedpart(infow.TextInfo(i)));
  return l;
}
// Matching the prefix finds the button under either label, "%Find" or "%Find next"; an empty
// result means that no such button exists.
std::string findlabel() {
  for (int i = but.ButtonFr; i <= but.ButtonMax; ++i) {
    const std::string t(usedpart(but.ButtonText(i)));
    if (t.rfind("%Find", 0) == 0) return t;
  }
  return "";
}
// The click puts the input into the dialog's first text field. Nothing is cleared before typing,
// so the field must be empty when this is called.
void search(const char* indices) {
  const int g = edw.EdwFr;
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  type(indices);
  pressbutton("%Find");
}

// Each scripted step first records what the previous step's press produced, then makes the next
// press. The results are compared only after the dialog has ended.
TEST_F(BrukerDialogs, FoundTwiceThenTheEnd) {
  const fs::path f = dir_ / "frames_12.mul";
  fs::copy_file(Data / "diffractometer" / "frames_12.mul", f);
  const auto ref = readlines(Data / "ref" / "bruker_mul.txt");
  std::vector<std::string> hit1, hit2, atend, lastrec;
  std::string label1, label2, labelend, fieldend;
  bool fieldopen = false;
  script({[] { search("1 2 3"); },
          [&] {
            hit1 = shown();
            label1 = findlabel();
            pressbutton("%Find next");
          },
          [&] {
            hit2 = shown();
            label2 = findlabel();
            pressbutton("%Find next");
          },
          [&] {
            atend = shown();
            labelend = findlabel();
            fieldopen = edwstatequest(1) != 0 && edwstatequest(1) != 4;
            fieldend = edwstringquest(1);
            // Typing directly is possible because the field was emptied when the search reached
            // the end of the file; fieldend records that.
            search("4 0 -2");
          },
          [&] {
            lastrec = shown();
            key(KeyEsc);
          }});
  drbrukermulrun(f.string());
  ASSERT_EQ(hit1.size(), 6u);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(hit1[static_cast<size_t>(i)], ref[static_cast<size_t>(i)]);
    EXPECT_EQ(hit2[static_cast<size_t>(i)], ref[static_cast<size_t>(6 + i)]);
  }
  EXPECT_EQ(label1, "%Find next");
  EXPECT_EQ(label2, "%Find next");
  EXPECT_EQ(labelend, "%Find");
  EXPECT_EQ(atend, hit2);  // the end of the file keeps the last match
  EXPECT_TRUE(fieldopen);
  EXPECT_EQ(usedpart(fieldend), "");
  EXPECT_EQ(lastrec, hit2);  // an overlapping last record shows nothing
}

// The remembered directory is current during the file selection; Esc there leaves the
// directory and the structure name as they were before the tool.
TEST_F(BrukerDialogs, DirectoryRestoredAfterEsc) {
  fs::create_directory(dir_ / "here");
  fs::create_directory(dir_ / "there");
  ASSERT_EQ(fechdir((dir_ / "here").string()), 0);
  fegetcurrentdir();
  // The remembered directory is a blank-padded field of 128 characters ending in "/", whereas the
  // paths from current_path() compared below carry no trailing slash.
  drbrukerkeep.MulDir = tofield((dir_ / "there").string() + "/", 128);
  fs::path during;
  std::string title;
  script({[&] {
    during = fs::current_path();
    // The title has to be read inside the step, while the dialog is still open; Esc then closes
    // it.
    title = usedpart(quest.QuestTitle(quest.QuestLast));
    key(KeyEsc);
  }});
  drbrukermul();
  EXPECT_EQ(title, "Select the *.mul file");
  EXPECT_EQ(during, dir_ / "there");
  EXPECT_EQ(fs::current_path(), dir_ / "here");
  EXPECT_EQ(usedpart(baskeys.CurrentDir), (dir_ / "here").string() + "/");
  EXPECT_EQ(usedpart(file.StructureName), "kept");
}

// The menu comes back after Esc; its first item starts the indexing of a Bruker peak file
// (source 2) and its third the .mul search; the developer menu's line 2 reaches it.
TEST_F(BrukerDialogs, MenuReachesItsTools) {
  resetcomponentslots();
  installdiffractometer();
  int menus = 0;
  std::string indexing, mul;
  // The two increments sit in separate steps, so a count of 2 shows that the first Esc did not end
  // the call: the second step still found a menu to choose from.
  script({[&] {
            ++menus;
            key(KeyEsc);
          },
          [&] {
            ++menus;
            printdialogtest::menuchoose(1);
          },
          [&] {
            indexing = usedpart(quest.QuestTitle(quest.QuestLast));
            key(KeyEsc);
          }});
  specialities(2);
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(indexing, "Select p4p file");
  script({[] { printdialogtest::menuchoose(3); },
          [&] {
            mul = usedpart(quest.QuestTitle(quest.QuestLast));
            key(KeyEsc);
          }});
  // Called directly here, without the developer menu, so this part checks only the tool's own
  // third item.
  drbruker();
  EXPECT_EQ(mul, "Select the *.mul file");
  // Clears the installed slots again, so that they do not carry over into other tests in the same
  // process.
  resetcomponentslots();
}

}  // namespace
