// Definitions of orthogonalised functions: deletion with the links, the candidates, and the
// copy of the structure with harmonic waves, on the modulated fixture structure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "crystal/atoms.h"
#include "crystal/model/ortho.h"
#include "crystal/modulation/setor.h"
#include "crystal/modulation/trortho.h"
#include "editm40/modulation/defortho.h"
#include "editm40/editm40.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// Reads the whole file in binary, so two results can be compared byte for byte. A file that cannot
// be opened gives an empty string and no error; the caller's own checks must catch it.
std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// file is complete on disk before the next call opens it.
void writebytes(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

// Each test works on its own copy of the fixture in a scratch folder made the current directory,
// because the structure files are named without a path. The model lives in global blocks, so it is
// reset and read again before each test.
class OrthoDefinitions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornortho").string();
    ASSERT_FALSE(dir_.empty());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    unitcloseall();
    resetstructureblocks();
    resetzakl();
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    consolesetinput("");
    consolecapturestart();
    // The fixture is copied under the short name s, so tests that write the structure change the
    // copy and leave the test data as they are.
    writebytes("s.m50", readbytes(VORN_TEST_DATA "/m50/modulated.m50"));
    writebytes("s.m40", readbytes(VORN_TEST_DATA "/m40/modulated.m40"));
    // The name field is filled with blanks to 80 characters; the length that counts is kept apart
    // from it and is 1 here.
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    units.ErrFlag = 0;
    // The flag is checked after each read, so a failure in the first file stops the set-up before
    // the second is read into a half-filled model.
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    iom40only(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    unitcloseall();
    resetm50calls();
    // The old directory comes back before the scratch folder is removed, since some platforms
    // refuse to delete the current directory of a running process.
    std::filesystem::current_path(old_);
    scratch_.remove();
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

// Atom 2 (O1) of the fixture: its occupational wave becomes a crenel of centre 0.3, width 0.4.
void crenel() {
  // The crenel covers 0.3 - 0.2 to 0.3 + 0.2, that is 0.1 to 0.5; the sampling points of the copy
  // test below depend on these two numbers.
  cm4.ModFun(2, 1) = 1;
  cm4.OccSin(1, 2) = 0.3f;
  cm4.OccCos(1, 2) = 0.f;
  cm4.A0(2) = 0.4f;
}

TEST_F(OrthoDefinitions, DeletingTheFirstShiftsFieldsAndLinks) {
  const char* names[3] = {"Ni1", "O1", "Cr1"};
  ortho.NOrtho = 3;
  for (int d = 1; d <= 3; ++d) {
    ortho.OrthoName(d) = tofield(names[d - 1], 12);
    ortho.OrthoX40(d) = 0.1f * d;
    ortho.OrthoDelta(d) = 0.2f * d;
    // The pattern differs between neighbouring definitions: for j = 1 it is 1 in definition 1 and
    // 0 in definition 2. A deletion that forgot to move this array would therefore be noticed.
    for (int j = 1; j <= 65; ++j) ortho.OrthoUse(j, d) = (j + d) % 3 != 0;
    ortho.OrthoLimit(d) = 10.f + d;
    ortho.OrthoEps(d) = 0.9f + 0.01f * d;
  }
  // The links from atoms to definitions are made by name and must exist before the deletion, which
  // has to renumber them.
  linkortho();
  EXPECT_EQ(cm4.OrthoSel(1), 1);
  EXPECT_EQ(cm4.OrthoSel(3), 3);
  deleteortho(1);
  ASSERT_EQ(ortho.NOrtho, 2);
  for (int d = 1; d <= 2; ++d) {
    // The names array counts from 0, so names[d] is the name that stood at d + 1 before the
    // deletion.
    EXPECT_EQ(usedpart(ortho.OrthoName(d)), names[d]);
    EXPECT_FLOAT_EQ(ortho.OrthoX40(d), 0.1f * (d + 1));
    EXPECT_FLOAT_EQ(ortho.OrthoDelta(d), 0.2f * (d + 1));
    for (int j = 1; j <= 65; ++j) EXPECT_EQ(ortho.OrthoUse(j, d), (j + d + 1) % 3 != 0 ? 1 : 0) << d << " " << j;
    EXPECT_FLOAT_EQ(ortho.OrthoLimit(d), 11.f + d);
    EXPECT_FLOAT_EQ(ortho.OrthoEps(d), 0.9f + 0.01f * (d + 1));
  }
  // The atom of the deleted definition loses its link, and links to later definitions drop by one:
  // 2 becomes 1 and 3 becomes 2.
  EXPECT_EQ(cm4.OrthoSel(1), 0);
  EXPECT_EQ(cm4.OrthoSel(2), 1);
  EXPECT_EQ(cm4.OrthoSel(3), 2);
}

TEST_F(OrthoDefinitions, CandidatesAndTheirIntervals) {
  // Cr1 of the fixture has a crenel of centre 0.25 and width 0.5.
  EXPECT_EQ(orthocandidates(), (std::vector<std::string>{"Cr1"}));
  float x40 = 0.f, delta = 0.f;
  ASSERT_TRUE(orthointerval(3, x40, delta));
  EXPECT_FLOAT_EQ(x40, 0.25f);
  EXPECT_FLOAT_EQ(delta, 0.5f);
  // A saw-tooth: centre and width in the cosine terms of the last positional wave; the crenel
  // wins where both exist.
  EXPECT_FALSE(orthointerval(1, x40, delta));
  // Atom 1 gets only a saw-tooth, while atom 3 gets one on top of its crenel, so the two calls
  // below cover both the plain case and the precedence.
  for (int a : {1, 3}) {
    cm4.ModFun(a, 2) = 1;
    cm4.PosCos(1, cm4.NWave(a, 2), a) = 0.6f;
    cm4.PosCos(2, cm4.NWave(a, 2), a) = 0.4f;
  }
  ASSERT_TRUE(orthointerval(1, x40, delta));
  EXPECT_FLOAT_EQ(x40, 0.6f);
  EXPECT_FLOAT_EQ(delta, 0.4f);
  ASSERT_TRUE(orthointerval(3, x40, delta));
  EXPECT_FLOAT_EQ(x40, 0.25f);
  // Now each of the three atoms has a crenel or a saw-tooth, and the candidates come in atom
  // order.
  crenel();
  EXPECT_EQ(orthocandidates(), (std::vector<std::string>{"Ni1", "O1", "Cr1"}));
  // Names already defined are left out, without regard to case.
  ortho.NOrtho = 1;
  ortho.OrthoName(1) = tofield("o1", 12);
  EXPECT_EQ(orthocandidates(), (std::vector<std::string>{"Ni1", "Cr1"}));
}

// Takes known harmonic waves, turns them into orthogonalised ones in memory and in the file, then
// lets zmortho write the copy. Reading that copy back must give the first function again, while
// the model and s.m40 stay as they were.
TEST_F(OrthoDefinitions, RegularWavesGoToTheCopyOnly) {
  crenel();
  // Harmonic amplitudes given by hand; the definition uses every function.
  const int nw = cm4.NWave(2, 2);
  ASSERT_EQ(nw, 2);
  std::vector<float> s, c;
  for (int w = 1; w <= nw; ++w)
    for (int j = 1; j <= 3; ++j) {
      // Components run fastest, so component j of wave w sits at 3 * (w - 1) + j - 1; wave 2,
      // component 3 is element 5. The function u below uses the same rule.
      s.push_back(cm4.PosSin(j, w, 2));
      c.push_back(cm4.PosCos(j, w, 2));
    }
  auto u = [&](int j, double t) {
    double v = 0.;
    for (int w = 1; w <= nw; ++w) {
      const std::size_t k = static_cast<std::size_t>(3 * (w - 1) + j - 1);
      v += s[k] * std::sin(2. * vorn::kPi * w * t) + c[k] * std::cos(2. * vorn::kPi * w * t);
    }
    return v;
  };
  ortho.NOrtho = 1;
  ortho.OrthoName(1) = tofield("O1", 12);
  ortho.OrthoX40(1) = 0.3f;
  ortho.OrthoDelta(1) = 0.4f;
  for (int j = 1; j <= 65; ++j) ortho.OrthoUse(j, 1) = 1;
  ortho.OrthoLimit(1) = 65.f;
  ortho.OrthoEps(1) = 2.f;
  // With the switch at 1 the model counts as holding harmonic amplitudes. It is set before setor
  // and trortho, which then change them to the orthogonalised basis.
  ortho.OrthoSwitch = 1;
  setor(1, 0);
  trortho(1);
  // The file holds the orthogonalised amplitudes, which differ from the harmonic ones.
  float change = 0.f;
  // Without a real change of the amplitudes the comparison at the end would pass even if zmortho
  // converted nothing, so the sum of the differences has to be clearly above zero.
  for (int w = 1; w <= nw; ++w)
    for (int j = 1; j <= 3; ++j) change += std::fabs(cm4.PosSin(j, w, 2) - s[static_cast<std::size_t>(3 * (w - 1) + j - 1)]);
  EXPECT_GT(change, 1e-4f);
  units.ErrFlag = 0;
  iom40only(1, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  const std::string m40 = readbytes("s.m40");
  ASSERT_NE(m40.find("ortho"), std::string::npos);
  // Starts from a value other than success, so the 0 afterwards must have been set by the call.
  int ich = -1;
  zmortho(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(readbytes("s.m40"), m40);
  EXPECT_EQ(ortho.NOrtho, 1);
  // Stopping the capture also returns its text; it is started again at once so that the stop in
  // TearDown still has a capture to end.
  EXPECT_NE(consolecapturestop().find(".m49 created which contains the regular"), std::string::npos);
  consolecapturestart();
  // The copy holds no definitions and the waves given by hand, over the crenel interval.
  ASSERT_TRUE(std::filesystem::exists("s.m49"));
  // The copy is opened on the unit of the m40 file, so the ordinary reader takes its lines from
  // s.m49 and not from s.m40.
  openfile(units.M40Unit, "s.m49", "formatted", "old");
  iom40only(0, 0);
  unitclose(units.M40Unit);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(ortho.NOrtho, 0);
  for (int p = 0; p <= 8; ++p) {
    // The points run from 0.1 to 0.5, exactly the crenel interval. Outside it the two sets of
    // waves need not agree, so no point is taken there.
    const double t = 0.1 + 0.05 * p;
    for (int j = 1; j <= 3; ++j) {
      double v = 0.;
      for (int w = 1; w <= cm4.NWave(2, 2); ++w)
        v += cm4.PosSin(j, w, 2) * std::sin(2. * vorn::kPi * w * t) + cm4.PosCos(j, w, 2) * std::cos(2. * vorn::kPi * w * t);
      EXPECT_NEAR(v, u(j, t), 1e-5) << t << " " << j;
    }
  }
}

}  // namespace

#include "editm40/em40scratch.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/selw.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

namespace {

using namespace dialogtest;

// The scripts are lambdas without captures and run while a dialog is open, so they leave what they
// see here for the test to check after defortho returns.
std::vector<std::string> notes;

class OrthoDialogs : public DialogTest {
 protected:
  OrthoDialogs() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    em40test::cell("6 7 8 90 90 90");
    modul.NDim = 4;
    modul.NDimI = 1;
    metrics.KPhase = metrics.NPhase = 1;
    notes.clear();
  }
  // Dialogs that a failed script left open are removed from the last one down before the base
  // class cleans up, so they cannot disturb the next test.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
};

// Gives a dash when no such button is found, which keeps a missing button apart from one in any
// numbered state.
std::string buttonstate(const std::string& label) {
  const int b = findbutton(label);
  return b > 0 ? std::to_string(but.ButtonState(b)) : "-";
}

TEST_F(OrthoDialogs, EmptyListOffersNothingToEdit) {
  em40test::addatom(1, "Fe1", 1, 0, 0, {1, 1, 0, 0, 0, 0, 0});
  // The script has to be registered before defortho is called, since that call returns only when
  // the dialog has been closed.
  dllscriptcall([] {
    notes.push_back(buttonstate("%Edit") + buttonstate("%Delete") + buttonstate("%New"));
    key(KeyEnter);
  });
  int ich = -1;
  defortho(ich);
  EXPECT_EQ(ich, 0);
  // Disabled Edit and Delete; no candidate, so no New either.
  EXPECT_EQ(notes, std::vector<std::string>{"333"});
  EXPECT_EQ(ortho.NOrtho, 0);
}

TEST_F(OrthoDialogs, CalculateKeepsItsEpsilonAfterEsc) {
  em40test::addatom(1, "Fe1", 1, 0, 0, {1, 1, 0, 0, 0, 0, 0});
  cm4.ModFun(1, 1) = 1;
  cm4.OccSin(1, 1) = 0.3f;
  cm4.A0(1) = 0.4f;
  cm4.NAtIndPart(1) = cm4.NAtCalc = 1;
  ortho.NOrtho = 1;
  ortho.OrthoName(1) = tofield("Fe1", 12);
  ortho.OrthoX40(1) = 0.3f;
  ortho.OrthoDelta(1) = 0.4f;
  for (int j = 1; j <= 65; ++j) ortho.OrthoUse(j, 1) = 1;
  ortho.OrthoLimit(1) = 65.f;
  ortho.OrthoEps(1) = 2.f;
  ortho.OrthoSwitch = 0;
  cm4.OrthoSel(1) = 1;
  // Each inner script is registered right after the button or key that leads to its step: the
  // list, the edit dialog, the state after the calculation, and the list again. The order of the
  // nesting is the order of the dialogs.
  dllscriptcall([] {
    pressbutton("%Edit");
    dllscriptcall([] {
      // An epsilon of 2 shows as 1; the wave labels end in th from the fourth on.
      notes.push_back(std::string(usedpart(edwstringquest(findedw("%Maximal epsilon") - edw.EdwFr + 1))));
      notes.push_back(findbox("21th") > 0 ? "21th" : "-");
      click(edw.EdwXMin(findedw("%Maximal epsilon")), edw.EdwXMax(findedw("%Maximal epsilon")),
            edw.EdwYMin(findedw("%Maximal epsilon")), edw.EdwYMax(findedw("%Maximal epsilon")));
      // The old text is cleared from its end by more backspaces than it has characters, so the 0
      // typed next stands alone.
      key(KeyEnd);
      for (int k = 0; k < 12; ++k) key(KeyBackspace);
      type("0");
      pressbutton("%Calculate");
      dllscriptcall([] {
        notes.push_back(std::string(usedpart(edwstringquest(findedw("%Maximal epsilon") - edw.EdwFr + 1))));
        // The first Esc leaves the edit dialog and the second one the list. The epsilon found by
        // the calculation must outlive both.
        key(KeyEsc);
        dllscriptcall([] { key(KeyEsc); });
      });
    });
  });
  int ich = -1;
  defortho(ich);
  EXPECT_EQ(ich, 0);
  // Must stop the test here if a script did not run to its end, because the lines below index the
  // notes.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0], "1");
  EXPECT_EQ(notes[1], "21th");
  EXPECT_EQ(notes[2].substr(0, 4), "0.95");
  EXPECT_FLOAT_EQ(ortho.OrthoEps(1), 0.95f);
  // A limit below 65 shows that the calculation also replaced the choice of all functions.
  EXPECT_LT(ortho.OrthoLimit(1), 65.f);
}

}  // namespace
