// A scratch directory and the units of a reflection pass for the pass tests: a model of
// sfcalc_model.h installed with its metric, the refine defaults, the reflection file on unit
// 91 and the result files and listing in the directory.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/const.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/twin.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "refine/sf/accur.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/pass/refloop.h"
#include "refine/pass/rfact.h"
#include "sfcalc_model.h"
#include "scratchstructure.h"

namespace refloopscratch {

inline std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The pass fixtures: the models and the reflection files written from them.
inline const std::vector<sfmodel::Model>& models() {
  static const std::vector<sfmodel::Model> m = sfmodel::loadmodels("refloop_models.txt");
  return m;
}

inline std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/refine/" + name; }

// Twin by the two-fold axis along [110], as a twin matrix of domain 2.
inline void twofold110() {
  using namespace vorn;
  twin.NTwin = 2;
  twin.NFractions = 2;
  for (int d = 1; d <= 2; ++d) twin.KPhaseTwin(d) = 1;
  const float r[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) twin.RTw.data()[9 + k] = twin.RTwInv.data()[9 + k] = r[k];
  scal.TwVol(1) = 0.7f;
  scal.TwVol(2) = 0.3f;
}

// The model's operators as (3+1) operators, x4 going with the sign the operator gives to l
// (for q along c*), no translation along x4.
inline void superspaceops(const sfmodel::Model& m) {
  using namespace vorn;
  for (int j = 1; j <= symm.NSymm; ++j) {
    const auto& o = m.ops[j - 1];
    for (int k = 1; k <= 36; ++k) symm.SymmRot(k, j, 1, 1) = 0.f;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) symm.SymmRot((c - 1) * 4 + r, j, 1, 1) = float(o[(r - 1) * 3 + c - 1]);
    symm.SymmRot(16, j, 1, 1) = float(o[8]);
    symm.SymmTrans(4, j, 1, 1) = 0.f;
  }
}

class PassTest : public scratchtest::ScratchDir<> {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    vorn::consolesetinput("");
    vorn::consolecapturestart();
  }
  void TearDown() override {
    console_ = vorn::consolecapturestop();
    vorn::consoleclearinput();
    ScratchDir::TearDown();
  }

  // Model m with its metric, one phase, the refine defaults and the run's formats.
  void install(const sfmodel::Model& m) {
    using namespace vorn;
    sfmodel::install(m, false);
    resetformc();
    resetrfact();
    resetaccur();
    resetcomsg();
    metrics.NPhase = 1;
    metrics.KPhase = 1;
    const float c[6] = {float(m.gstar[0][0] / 4), float(m.gstar[1][1] / 4), float(m.gstar[2][2] / 4),
                        float(m.gstar[0][1] / 2), float(m.gstar[0][2] / 2), float(m.gstar[1][2] / 2)};
    for (int k = 0; k < 6; ++k) metrics.SinThLCoef(k + 1, 1, 1) = c[k];
    for (int l = 1; l <= int(m.centr.size()); ++l)
      for (int i = 1; i <= 3; ++i) symm.CentrVec(i, l, 1, 1) = float(m.centr[l - 1][i - 1]);
    atomy.LamAve = 0.71073f;
    defaultrefine();
    npcom.NPar = 0;
    normeqreset(0);
  }

  // The per-phase copies of the current phase, which the domain switches load.
  void keepphase() { vorn::savephase(); }

  // Writes a reflection file from records already formatted.
  void writem91(const std::string& name, const std::vector<std::string>& recs) {
    std::ofstream out(name);
    for (const auto& r : recs) out << r << "\n";
    out << " 999\n";
  }

  // One pass over the reflection file; closing: the result files are open.
  long long endof91 = -1;  // where the last pass left the reflection file
  int pass(const std::string& m91, bool closing) {
    using namespace vorn;
    setlistformats();
    klicer.LastCycle = closing ? 1 : 0;
    klicer.WithDeriv = closing ? 0 : 1;
    units.ListingUnit = 60;
    EXPECT_EQ(unitopen(60, "run.ref", UnitForm::Formatted, "unknown"), UnitOk);
    EXPECT_EQ(unitopen(91, m91, UnitForm::Formatted, "old"), UnitOk);
    EXPECT_EQ(unitopen(89, "run_refine.tmp", UnitForm::Formatted, "unknown"), UnitOk);
    if (closing) {
      unitopen(80, "run.m80", UnitForm::Formatted, "unknown");
      if (cmdref.IntValue(RefFofc) != 0) unitopen(83, "run.m83", UnitForm::Formatted, "unknown");
      if (cmdref.IntValue(RefMemOut) == 1) unitopen(81, "run.mem", UnitForm::Formatted, "unknown");
    }
    int stop = 0, list = 60, result = 0;
    refloop(stop, list, result);
    endof91 = unittell(91);
    for (int u : {60, 80, 81, 83, 89, 91}) unitclose(u);
    return result;
  }

  // Records of the .m83 file: indices and the numbers after them.
  struct Row {
    int h[3];
    double fo, fc, sig;
    char flag;
  };
  std::vector<Row> m83() {
    std::vector<Row> out;
    for (const std::string& l : lines("run.m83")) {
      std::istringstream in(l);
      Row r;
      in >> r.h[0] >> r.h[1] >> r.h[2] >> r.fo >> r.fc >> r.sig >> r.flag;
      out.push_back(r);
    }
    return out;
  }

  std::string console_;
};

}  // namespace refloopscratch
