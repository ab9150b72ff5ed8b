// The Parameters menu on the files of a scratch structure: what a cancelled or confirmed editor
// leaves of .m40, .m50 and the main loop's copies, the question and its answers, the atom range
// of a molecule, a failed write, and a batch run of "Parameters->Scale".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/molec.h"
#include "crystal/model/scal.h"
#include "editm40/parameters/em40editparameters.h"
#include "em40paredit_scratch.h"
#include "em40parameters_scratch.h"
#include "editm40/em40scratch.h"
#include "files/commands/keywordtables.h"
#include "files/reflfiles/pwdc.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/edw.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/selw.h"
#include "platform/messages/shownerrors.h"
#include "refine/commands/nactirefine.h"
#include "runprogram.h"
#include "toolkit/printdialog_scratch.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::answerwith;
using printdialogtest::script;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> seen;

class ParametersMenu : public em40partest::ParameterFiles {
 protected:
  void SetUp() override {
    ParameterFiles::SetUp();
    resetcomponentslots();
    structure(em40partest::p21cm50(), em40partest::p21cm40());
    baskeys.GraphicsOn = true;
    m40_ = file("s.m40");
    m50_ = file("s.m50");
    seen.clear();
    printdialogtest::answer = printdialogtest::Answer{};
  }
  void TearDown() override {
    resetcomponentslots();
    ParameterFiles::TearDown();
  }
  bool unchanged() { return file("s.m40") == m40_ && file("s.m50") == m50_; }
  bool copies() { return exists("vm40") && exists("vm50"); }
  // The words after keyword in the refine block of .m50, "" when it is not there.
  std::string refinevalue(const std::string& keyword) {
    std::istringstream in(file("s.m50"));
    bool block = false;
    for (std::string l; std::getline(in, l);) {
      if (l == "refine") block = true;
      if (!block) continue;
      std::istringstream w(l);
      for (std::string word; w >> word;)
        if (word == keyword && w >> word) return word;
    }
    return "";
  }
  std::string m40_, m50_;
};

// Cancelled with Esc after changes in memory: the files stay byte for byte, both copies are
// deleted so that the main loop reads the files again.
TEST_F(ParametersMenu, CancelledEditorKeepsTheFilesAndDropsTheCopies) {
  struct Case {
    const char* name;
    int line;
    std::vector<std::function<void()>> steps;
  } cases[] = {
      {"options", 1, {[] {
         key('B', DllAlt);
         key(KeyEsc);
       }}},
      {"scales", 2, {[] {
         em40paredit::retyperow("scale1", "3");
         key('F', DllAlt);
       },
                     [] { key(KeyEsc); }}},
      {"extinction", 4, {[] { key('A', DllAlt); }, [] { key(KeyEsc); }}},
      {"f', f\"", 5, {[] { key('A', DllAlt); }, [] { key(KeyEsc); }}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(copies());
    script(c.steps);
    em40editparameters(c.line, 0);
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(exists("vm40"));
    EXPECT_FALSE(exists("vm50"));
    em40partest::spit(dir_ / "vm40", m40_);
    em40partest::spit(dir_ / "vm50", m50_);
    read();
  }
}

// Ok without a change writes the files as they were and asks nothing; the copies stay.
TEST_F(ParametersMenu, OkWithoutChangeAsksNothing) {
  for (int line : {1, 2, 4, 5}) {
    SCOPED_TRACE(line);
    printdialogtest::answer = printdialogtest::Answer{};
    script({[] { key(KeyEnter); }, [] { answerwith(false); }});
    em40editparameters(line, 0);
    EXPECT_FALSE(printdialogtest::answer.asked);
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(copies());
  }
}

// f', f'' allowed and confirmed: "No" puts both files back and deletes the copies, "Yes" keeps
// the new files (the switch in .m50, the values in .m40) and the copies.
TEST_F(ParametersMenu, QuestionAfterAChange) {
  script({[] { key('A', DllAlt); }, [] { key(KeyEnter); }, [] { answerwith(false); }});
  em40editparameters(5, 0);
  EXPECT_TRUE(printdialogtest::answer.asked);
  EXPECT_TRUE(unchanged());
  EXPECT_FALSE(exists("vm40"));
  EXPECT_FALSE(exists("vm50"));
  em40partest::spit(dir_ / "vm40", m40_);
  em40partest::spit(dir_ / "vm50", m50_);
  read();
  script({[] { key('A', DllAlt); }, [] { key(KeyEnter); }, [] { answerwith(true); }});
  em40editparameters(5, 0);
  EXPECT_TRUE(printdialogtest::answer.asked);
  EXPECT_NE(file("s.m50").find("refofanom"), std::string::npos);
  EXPECT_NE(file("s.m40"), m40_);
  EXPECT_TRUE(copies());
  EXPECT_EQ(file("vm40"), m40_);
  read();
  EXPECT_EQ(atomy.RefOfAnom, 1);
}

// The extinction model confirmed through the menu: the refine block of .m50 holds the new
// keywords and .m40 the parameters of both blocks of the mixed model.
TEST_F(ParametersMenu, ExtinctionReachesTheRefineBlock) {
  script({[] { key('I', DllAlt); }, [] { key('M', DllAlt); },
          [] {
            key('L', DllAlt);
            key(KeyEnter);
          },
          [] { answerwith(true); }});
  em40editparameters(4, 0);
  EXPECT_TRUE(printdialogtest::answer.asked);
  EXPECT_EQ(refinevalue("iext"), "1");
  EXPECT_EQ(refinevalue("itypex"), "3");
  EXPECT_EQ(refinevalue("idistr"), "2");
  read();
  EXPECT_FLOAT_EQ(scal.ExtPar(7, 1), 0.01f);
  EXPECT_FLOAT_EQ(scal.ExtPar(1, 1), 0.01f);
  EXPECT_EQ(atomy.NAtFormula, 2);
  EXPECT_EQ(cm4.NAtInd, 2);
}

// A write that fails (a value too large for .m40) asks nothing, leaves the files and deletes
// the copies, in the menu's write and in the scale dialog's own.
TEST_F(ParametersMenu, FailedWriteAsksNothing) {
  for (int line : {1, 2}) {
    SCOPED_TRACE(line);
    printdialogtest::answer = printdialogtest::Answer{};
    scal.Scale(1) = 1.e12f;
    script({[] { key(KeyEnter); }, [] { answerwith(true); }});
    em40editparameters(line, 0);
    EXPECT_FALSE(printdialogtest::answer.asked);
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(exists("vm40"));
    EXPECT_FALSE(exists("vm50"));
    EXPECT_NE(shownerrors().line1.find("the value is too large to be written to M40"), std::string::npos);
    em40partest::spit(dir_ / "vm40", m40_);
    em40partest::spit(dir_ / "vm50", m50_);
    read();
  }
}

// Powder options without their component: the stand-in error, the copies and the powder side
// files deleted, the side-file flag cleared.
TEST_F(ParametersMenu, PowderOptionsNotBuilt) {
  em40partest::spit(dir_ / "s.l41", "x\n");
  em40partest::spit(dir_ / "s_skipfrto.tmp", "x\n");
  pwdc.SkipSideFile = 1;
  em40editparameters(6, 0);
  EXPECT_NE(shownerrors().line1.find("\"pwdoptions\" is not built yet"), std::string::npos);
  for (const char* f : {"vm40", "vm50", "s.l41", "s_skipfrto.tmp"}) EXPECT_FALSE(exists(f)) << f;
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(pwdc.SkipSideFile, 0);
}

// "%Atoms", second level 3 of a structure with two molecules: the atom editor gets the atoms of
// the second molecule only, after the slots that the first reserves for its images.
TEST_F(ParametersMenu, AtomsOfTheSecondMolecule) {
  em40test::resetmodel();
  atomy.NAtFormula = 2;
  atomy.AtTypeFull(1, 1) = tofield("C", 7);
  atomy.AtTypeFull(2, 1) = tofield("O", 7);
  metrics.KPhase = 1;
  em40test::addatom(1, "Fe1", 2, 0, 0);
  molecp.NMolec = molecp.NMolecLen = 2;
  molecp.MolName(1) = tofield("M", 8);
  molecp.MolName(2) = tofield("N", 8);
  molecp.NMolPos(1) = molecp.NMolPos(2) = 1;
  molecp.NMolAt(1) = 2;
  molecp.MolNAtAll(1) = 4;  // two model atoms and two images
  molecp.NMolAt(2) = molecp.MolNAtAll(2) = 3;
  const char* names[] = {"C1", "C2", "C1a", "C2a", "N1", "N2", "N3"};
  for (int i = 501; i <= 507; ++i) em40test::addatom(i, names[i - 501], 2, 0, 0);
  script({[] {
            const int g = findedw("%Name");
            seen.push_back(g > 0 ? std::string(usedpart(edw.EdwText(g))) : "");
            pressbutton("%List");
          },
          [] {
            std::string s;
            for (int g = selw.SelwFr; g <= selw.SelwMax; ++g) s += std::string(usedpart(selw.SelwText(g))) + " ";
            seen.push_back(s);
            key(KeyEsc);
          },
          [] { key(KeyEsc); }});
  em40editparameters(7, 3);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "N1");
  EXPECT_NE(seen[1].find("N1"), std::string::npos) << seen[1];
  EXPECT_NE(seen[1].find("N3"), std::string::npos) << seen[1];
  EXPECT_EQ(seen[1].find("C"), std::string::npos) << seen[1];
  EXPECT_EQ(seen[1].find("Fe1"), std::string::npos) << seen[1];
}

// A batch run of the program: "Parameters->Scale" ends with its preset values, asks nothing
// and leaves .m40 as it was; the run ends without an error.
TEST_F(ParametersMenu, BatchScaleKeepsTheFile) {
  testrun::Scratch s("vorn_em40par_");
  fs::copy_file(dir_ / "s.m50", s.work / "s.m50");
  fs::copy_file(dir_ / "s.m40", s.work / "s.m40");
  std::ofstream(s.work / "cmds.txt") << "Parameters->Scale\n";
  const int status = testrun::runprogram(s.work, s.inst, {"@cmds.txt", "s"}, s.top / "out.txt");
  const std::string log = testrun::slurp(s.top / "out.txt");
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("Edit scale parameters: Ok"), std::string::npos) << log;
  EXPECT_EQ(log.find("Do you want to rewrite changed files?"), std::string::npos) << log;
  EXPECT_EQ(testrun::slurp(s.work / "s.m40"), m40_);
}

}  // namespace
