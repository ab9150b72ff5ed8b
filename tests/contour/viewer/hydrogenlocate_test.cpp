// The map location of the editor's hydrogen dialog on scripted events, on a simulated P2_1
// structure with reflections: two groups located in one call, one refinement and two maps, the
// structure's files untouched and the private scratch directory gone at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/viewer/em40newhlocate.h"
#include "contour/installcontour.h"
#include "crystal/atoms.h"
#include "crystal/model/cm4.h"
#include "editm40/editm40.h"
#include "editm40/hydrogens/em40newath.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "files/reset/resetstructureblocks.h"
#include "fourier/fouprelim.h"
#include "main/componentslots.h"
#include "refine/run/refinerun.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/worksp.h"
#include "refine/editor/refkeepcommand.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

namespace fs = std::filesystem;
using namespace vorn;
using namespace dialogtest;

namespace {

std::string readbytes(const fs::path& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Steps called while a dialog waits; a step of the map waits for the map's picture.
struct Step {
  std::function<void()> call;
  bool map = false;    // waits for the map's picture
  bool after = false;  // waits for the end of the location (its button released)
};
std::vector<Step> steps;
std::size_t stepat = 0;
int moves = 0, dry = 0;
fs::path tmpdir;
std::vector<float> fields;

bool locating() {
  for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
    if (usedpart(but.ButtonText(i)) == "Lo%cate position in map") return but.ButtonState(i) == 2;
  return false;
}
bool mapwaiting() {
  for (const auto& e : fs::directory_iterator(tmpdir))
    if (e.path().filename().string().rfind("vcnt", 0) == 0) return true;
  return false;
}
void nextstep() {
  if (stepat < steps.size()) {
    if ((steps[stepat].map && !mapwaiting()) || (steps[stepat].after && locating())) {
      // The refinement and the drawing poll: a pointer move ends each of their polls.
      dllscriptpointer(1.f + static_cast<float>(++moves % 2), 1.f);
      dllscriptcall(nextstep);
      return;
    }
    steps[stepat++].call();
    dllscriptcall(nextstep);
  } else if (++dry < 5) {
    key(KeyEsc);
    dllscriptcall(nextstep);
  }
}

void leave(int i, const std::string& text) {
  fequeststringedwopen(i, text);
  quest.QuestEdwFocus = edw.EdwFr + i - 1;
  key(KeyTab);
}
void clickbox(const char* label) {
  const int i = findbox(label);
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}
// A methyl group on the parent, with its neighbour, anchor and hydrogen names, then located.
void group(const char* neighbour, const char* anchor, const char* h1, const char* h2, const char* h3) {
  fequeststringedwopen(keepquest.KeepEdwNeighFirst, neighbour);
  const char* h[3] = {h1, h2, h3};
  for (int i = 0; i < 3; ++i) fequeststringedwopen(keepquest.KeepEdwHFirst + i, h[i]);
  fequestrealedwopen(keepquest.KeepEdwDist, 0.96f, false, false);
  fequeststringedwopen(keepquest.KeepEdwAnchor, anchor);
  pressbutton("Lo%cate position in map");
}
void torsionfield() {
  float t = -1000.f;
  fequestrealfromedw(keepquest.KeepEdwTors, t);
  fields.push_back(t);
}

class Locate : public DialogTest {
 protected:
  Locate() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornlocate");
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    tmpdir = dir_ / "tmp";
    fs::create_directories(tmpdir);
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_ / "work");
    fegetcurrentdir();
    unitcloseall();
    resetstructureblocks();
    resetzakl();
    resetnewhrun();
    resetkeepc();
    resetkeepquest();
    installcontour();
    installfourier();
    installrefine();
    worksp.InstallDir = tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    worksp.TmpDir = tofield(tmpdir.string() + "/", 256);
    const fs::path data = fs::path(VORN_TEST_DATA);
    for (const char* e : {".m40", ".m50"}) fs::copy_file(data / "editm40/newh_p21" / (std::string("s") + e), std::string("s") + e);
    fs::copy_file(data / "contour/hmap/p21.m91", "s.m91");
    // A file of the temporary directory whose name only starts like the structure's.
    std::ofstream(tmpdir / "s_other.txt") << "kept\n";
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    units.ErrFlag = 0;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    iom40(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    baskeys.GraphicsOn = true;
    steps.clear();
    stepat = 0;
    moves = dry = 0;
    fields.clear();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    dllscriptreset();
    unitcloseall();
    resetm50calls();
    newhhooks = NewhHooks{};
    componentslots = ComponentSlots{};
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  fs::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
};

TEST_F(Locate, TwoGroupsOneRefinementTwoMapsFilesUntouched) {
  // The location writes the model first: .m40 as the editor writes it.
  units.ErrFlag = 0;
  iom40(1, 0);
  const std::string m40 = readbytes("s.m40"), m50 = readbytes("s.m50"), m91 = readbytes("s.m91");
  static int refinements;
  static std::string scratch;
  refinements = 0;
  scratch.clear();
  key(KeyEnter);  // the type dialog
  type("c*");
  key(KeyEnter);
  steps = {
      {[] { leave(keepquest.KeepEudNeigh, "1"); }},
      {[] { clickbox("%Use anchoring  =>"); }},
      {[] { group("c2", "c3", "h1a", "h1b", "h1c"); }},
      {[] {
         scratch = em40newhscratch();
         refinements += fs::exists(scratch + "/s.m80") ? 1 : 0;
         pressbutton("R%+");
       },
       true},
      {[] { pressbutton("%Apply"); }, true},
      {[] {
         torsionfield();
         pressbutton("Avoi%d->Go to next");
       },
       false, true},
      {[] { pressbutton("Avoi%d->Go to next"); }},  // C2
      {[] { leave(keepquest.KeepEudNeigh, "1"); }},
      {[] {
         // The anchor stays switched on from the group before.
         EXPECT_TRUE(crwlogicquest(keepquest.KeepCrwAnchor));
         EXPECT_EQ(edwstatequest(keepquest.KeepEdwTors), 1);
       }},
      {[] {
         // The map of the first group serves: no new run writes its listing.
         fs::remove(scratch + "/s.m80");
         group("c2", "c1", "h3a", "h3b", "h3c");
       }},
      {[] {
         refinements += fs::exists(scratch + "/s.m80") ? 1 : 0;
         pressbutton("R%-");
       },
       true},
      {[] { pressbutton("R%-"); }, true},
      {[] { pressbutton("%Apply"); }, true},
      {[] {
         torsionfield();
         // No zero-occupancy atom stays in the model.
         for (int i = 1; i <= cm4.NAtAll; ++i) EXPECT_GT(cm4.Ai(i), 0.f) << usedpart(cm4.Atom(i));
         EXPECT_EQ(cm4.NAtInd, 4);
         pressbutton("Avoi%d");
       },
       false, true},
  };
  dllscriptcall(nextstep);
  int ich = -1;
  em40newath(ich);
  EXPECT_EQ(stepat, steps.size()) << "the dialogs ended before the steps";
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(refinements, 1);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_NEAR(fields[0], -179.9f, 1e-3f);
  EXPECT_NEAR(fields[1], 179.8f, 1e-3f);
  EXPECT_EQ(readbytes("s.m40"), m40);
  EXPECT_EQ(readbytes("s.m50"), m50);
  EXPECT_EQ(readbytes("s.m91"), m91);
  EXPECT_FALSE(scratch.empty());
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_TRUE(fs::exists(tmpdir / "s_other.txt"));
  EXPECT_EQ(fs::current_path(), dir_ / "work");
}

}  // namespace
