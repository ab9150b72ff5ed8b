// The structure "s" of the layer-viewer tests in a scratch directory on the off-screen canvas:
// its .m50 read, the viewers' state reset, and writers of the reflection files as the
// refinement and data reduction write them.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datred/reflfile/preces.h"
#include "diffractometer/layerlist.h"
#include "diffractometer/simulace.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/m50/m50calls.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reset/resetstructureblocks.h"
#include "files/m50/setbasic.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/messages/feflowchart.h"
#include "platform/blocks/but.h"
#include "platform/dll/dllmessages.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

namespace layertest {

// Runs STEP once a button labelled LABEL is on the screen (a progress window before it may
// take the scripted call early).
inline void (*pending)() = nullptr;
inline const char* awaited = "";
inline int tries = 0;
inline void await() {
  for (int i = vorn::but.ButtonFr; i <= vorn::but.ButtonMax; ++i)
    if (vorn::usedpart(vorn::but.ButtonText(i)) == awaited) {
      pending();
      return;
    }
  // The progress window takes every queued call at once; a pointer move ends its look.
  if (vorn::feflowchartquest() != 0) vorn::dllscriptpointer(1.f, 1.f);
  if (++tries > 500) {
    ADD_FAILURE() << "no button " << awaited << " in dialog " << vorn::quest.QuestActive;
    return;
  }
  vorn::dllscriptcall(await);
}
inline void when(const char* label, void (*step)()) {
  awaited = label;
  tries = 0;
  pending = step;
  vorn::dllscriptcall(await);
}

namespace fs = std::filesystem;

// An orthorhombic cell, so that the grid is square to the screen axes.
inline const char* const PmmmM50 =
    "title Pmmm\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 6.25 8 90 90 90\n"
    "spgroup Pmmm 47 1\ncentro\nlattice P\nsymmetry x y z\nsymmetry -x -y z\nsymmetry -x y -z\n"
    "symmetry x -y -z\nend\n";
// A triclinic cell of gemmi's reference values (tools/ref/layerview_gemmi.py).
inline const char* const P1M50 =
    "title P1\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 6 7 8 80 95 105\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n";

struct Refl95 {
  int h, k, l;
  float i, sig;
  int run = 1;   // running number; below 1 a standard
  int set = 1;   // negative: excluded
  float lp = 1.f, abs = 1.f;
};

inline void writetext(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

class LayerTest : public dialogtest::DialogTest {
 protected:
  LayerTest() : DialogTest(2400) {}
  void SetUp() override {
    vorn::unitcloseall();
    vorn::resetstructureblocks();
    DialogTest::SetUp();
    dir_ = scratch_.make("vornlayer").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    vorn::m50calls.setcoreval = nullptr;
    vorn::m50calls.realfromatomfile = nullptr;
    vorn::m50calls.stringfromatomfile = nullptr;
    vorn::file.StructureName = vorn::tofield("s", 80);
    vorn::file.StructureNameLen = 1;
    vorn::preces = vorn::Preces();
    vorn::layerlistfree();
    vorn::resetsimulace();
  }
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    vorn::unitcloseall();
    vorn::layerlistfree();
    vorn::resetm50calls();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
    vorn::resetstructureblocks();
  }
  void usem50(const std::string& text) {
    writetext("s.m50", text);
    vorn::units.ExistM(3) = 1;
    vorn::units.ErrFlag = 0;
    vorn::iom50(0, 0);
    ASSERT_EQ(vorn::units.ErrFlag, 0);
  }
  // s.m94 from the basic data (identity transformation unless TR is given) and s.m95 with
  // these records.
  static void writem95(const std::vector<Refl95>& recs, const float* tr = nullptr) {
    vorn::setbasicm94();
    if (tr) {
      for (int k = 1; k <= 9; ++k) vorn::m94info.trmat(k) = tr[k - 1];
    }
    vorn::m94info.nref95 = static_cast<int>(recs.size());
    vorn::iom94(1);
    writetext("s.m95", "");
    ASSERT_EQ(vorn::unitopen(95, "s.m95", vorn::UnitForm::Formatted, "unknown"), vorn::UnitOk);
    int n = 0;
    for (const Refl95& r : recs) {
      vorn::resetm95refl();
      vorn::M95refl& m = vorn::m95refl;
      m.RefNo95 = r.run == 1 ? ++n : r.run;
      m.Ih95(1) = r.h;
      m.Ih95(2) = r.k;
      m.Ih95(3) = r.l;
      m.Ri95 = r.i;
      m.Rs95 = r.sig;
      m.Flag95(1) = r.set;
      m.Flag95(2) = 1;
      m.CorrLp95 = r.lp;
      m.CorrAbs95 = r.abs;
      m.TBar95 = 0.1f;
      vorn::drputreflectiontom95(95);
    }
    vorn::unitclose(95);
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

}  // namespace layertest
