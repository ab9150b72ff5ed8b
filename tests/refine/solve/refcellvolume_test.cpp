// Cell volume and density of a powder phase: V and sigma(V) against cctbx's unit_cell volume
// and sqrt(g^T C g) with C read from a covariance file made here, and the density against
// 1.66 Z M / V with xraylib's atomic weights (tools/ref/cellvolume_ref.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "files/reflfiles/pwdc.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"
#include "refine/pass/normalmatrix.h"
#include "refine/solve/refcellvolume.h"
#include "refine/refine.h"
#include "refine/refloop_scratch.h"

using namespace vorn;

namespace {

// One reference cell. mask becomes the refinement keys of a, b, c and the angles, v and sv are the
// expected volume and its s.u., and cov is the 6 x 6 covariance matrix stored row by row.
struct VolumeCase {
  double cell[6];
  int mask[6];
  double v, sv;
  double cov[36];
};

struct DensityCase {
  std::string name;
  int z;
  double v, sv, rho, srho;
};

// The first word of a line chooses the record and lines with another key, blank ones included, are
// skipped. A cov line fills the case read last, so it has to follow its volume line: vol.back()
// needs a case to exist.
void readref(std::vector<VolumeCase>& vol, std::vector<DensityCase>& dens) {
  std::ifstream in(refloopscratch::fixture("cellvolume_ref.txt"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "volume") {
      VolumeCase c;
      for (double& x : c.cell) s >> x;
      for (int& m : c.mask) s >> m;
      s >> c.v >> c.sv;
      vol.push_back(c);
    } else if (key == "cov") {
      for (double& x : vol.back().cov) s >> x;
    } else if (key == "density") {
      DensityCase d;
      s >> d.name >> d.z >> d.v >> d.sv >> d.rho >> d.srho;
      dens.push_back(d);
    }
  }
}

void record(int unit, const std::string& bytes) { unitwritebinary(unit, bytes.data(), bytes.size()); }

// Appends the raw bytes of v to the record. Callers name T explicitly because it fixes the field
// width: put<int32_t> adds 4 bytes whatever the type of the argument.
template <class T>
void put(std::string& rec, T v) {
  rec.append(reinterpret_cast<const char*>(&v), sizeof v);
}

class CellVolumeTest : public refloopscratch::PassTest {
 protected:
  void SetUp() override {
    PassTest::SetUp();
    resetmetrics();
    resetmodul();
    resetsymm();
    resetkeys();
    resetpwdc();
    resetnpcom();
    resetequation();
    resetcm4();
    resetcsm4();
    resetcabs();
    resetunits();
    file.StructureName = "run";
    file.StructureNameLen = 3;
    metrics.NPhase = 2;
    for (int p = 1; p <= 2; ++p) {
      modul.NDimPhase(p) = 3;
      symm.NSymmPhase(p) = 1;
    }
    npcom.KiEndMain = KiPwdLast + 1;
  }

  // .m85 with two equations, then the covariances of the refined parameters: those of the
  // phase's cell from c, 1e-4 on the other diagonal places and 3e-6 between the cell and the
  // others (so that a column taken wrongly shows).
  void writem85(int cellfirst, const double* c) {
    std::vector<int> places;
    // The keys must be set before this call, since the refined places and their order decide the
    // rows and columns written below.
    refinedplaces(places);
    unitopen(85, "run.m85", UnitForm::Unformatted, "unknown");
    std::string rec;
    put<int32_t>(rec, 2);
    record(85, rec);
    // Equation e is a header record, ending in its number of terms e, followed by e term records:
    // one for the first equation and two for the second. A reader has to step over all of them to
    // reach the covariances.
    for (int e = 1; e <= 2; ++e) {
      rec.clear();
      put<int32_t>(rec, cellfirst + e);
      put<float>(rec, 0.f);
      put<int32_t>(rec, e);
      record(85, rec);
      for (int t = 1; t <= e; ++t) {
        rec.clear();
        put<int32_t>(rec, cellfirst);
        put<float>(rec, 1.f);
        record(85, rec);
      }
    }
    auto incell = [&](int p) { return p >= cellfirst && p < cellfirst + 6; };
    for (size_t i = 0; i < places.size(); ++i) {
      rec.clear();
      // Only the lower triangle is written, one record per row, so row i holds i + 1 values.
      for (size_t j = 0; j <= i; ++j) {
        const int pi = places[i], pj = places[j];
        float v = 0.f;
        // Places are turned into offsets within the cell: the third against the second parameter
        // gives c[6 * 2 + 1] = c[13].
        if (incell(pi) && incell(pj)) v = float(c[6 * (pi - cellfirst) + (pj - cellfirst)]);
        else if (i == j) v = 1e-4f;
        else if (incell(pi) || incell(pj)) v = 3e-6f;
        put<float>(rec, v);
      }
      record(85, rec);
    }
    unitclose(85);
  }
};

TEST_F(CellVolumeTest, VolumeAndItsUncertaintyFromTheCovariances) {
  std::vector<VolumeCase> vol;
  std::vector<DensityCase> dens;
  readref(vol, dens);
  ASSERT_EQ(vol.size(), 4u);
  // Each case once in phase 1 and once in phase 2, whose cell follows phase 1's group.
  for (int phase = 1; phase <= 2; ++phase)
    for (const VolumeCase& c : vol) {
      // Keys left from the case before would add rows to the covariance file.
      resetkeys();
      // Refined parameters outside the cell, so that the cell's covariances are not the whole
      // matrix.
      for (int k : {1, KiPwdFirst + pwdc.IBackgPwd - 1, KiPwdFirst + pwdc.IBackgPwd})
        keys.Key(k) = 1;
      // In phase 2 a cell parameter of phase 1 is refined as well. writem85 counts it among the
      // others, so mistaking it for the tested cell brings in 1e-4 or 3e-6 and spoils sigma(V).
      if (phase == 2) keys.Key(pwdparameterkey(pwdc.ICellPwd, 1, 1)) = 1;
      const int first = pwdparameterkey(pwdc.ICellPwd, 1, phase);
      for (int i = 0; i < 6; ++i) {
        keys.Key(first + i) = c.mask[i];
        pwdc.PwdCell(i + 1, phase) = float(c.cell[i]);
      }
      keys.Key(pwdparameterkey(pwdc.IGaussPwd, 1, 2)) = 1;
      // The file is written once all keys are final, and the phase is made current before the
      // volume is computed.
      writem85(first, c.cov);
      restorephase(phase);
      refcellvolume();
      EXPECT_EQ(units.ErrFlag, 0);
      EXPECT_NEAR(pwdc.CellVolPwd, c.v, 1e-4 * c.v);
      // The absolute 1e-7 keeps the tolerance above zero when the expected s.u. is 0.
      EXPECT_NEAR(pwdc.CellVolPwdS, c.sv, 1e-4 * c.sv + 1e-7) << "phase " << phase << " cell " << c.cell[0];
    }
}

TEST_F(CellVolumeTest, DegenerateCellAndMissingCovariances) {
  // Three angles of 120 degrees add up to 360, so the axes lie in one plane: 1 - 3 cos^2 + 2 cos^3
  // = 1 - 0.75 - 0.25 = 0, and the volume vanishes.
  const float flat[6] = {5.f, 5.f, 5.f, 120.f, 120.f, 120.f};
  for (int i = 0; i < 6; ++i) pwdc.PwdCell(i + 1, 1) = flat[i];
  keys.Key(pwdparameterkey(pwdc.ICellPwd, 1, 1)) = 1;
  restorephase(1);
  refcellvolume();
  EXPECT_EQ(pwdc.CellVolPwd, 0.f);
  EXPECT_EQ(pwdc.CellVolPwdS, 0.f);
  // An empty covariance file leaves sigma(V) at 0.
  const float cubic[6] = {4.f, 4.f, 4.f, 90.f, 90.f, 90.f};
  for (int i = 0; i < 6; ++i) pwdc.PwdCell(i + 1, 1) = cubic[i];
  std::ofstream("run.m85").close();
  refcellvolume();
  EXPECT_NEAR(pwdc.CellVolPwd, 64.f, 1e-4f);
  EXPECT_EQ(pwdc.CellVolPwdS, 0.f);
  // The results start at -1 so that the zeros below show that refdensity has set them, here for a
  // volume of 0.
  float rho = -1.f, srho = -1.f, v = 0.f, sv = 0.f;
  refdensity(v, sv, rho, srho);
  EXPECT_EQ(rho, 0.f);
  EXPECT_EQ(srho, 0.f);
}

class DensityTest : public CellVolumeTest {
 protected:
  void SetUp() override {
    CellVolumeTest::SetUp();
    resetatomy();
    worksp.InstallDir = std::string(VORN_TEST_DATA) + "/../../";
    // The directory is a fixed field of 256 characters padded with blanks.
    worksp.InstallDir.resize(256, ' ');
    metrics.NPhase = 1;
    // Fd-3m: 24 operators, 4 centring vectors, the inversion implied.
    symm.NSymmPhase(1) = 24;
    // The general position has 24 * 4 * 2 = 192 points, which is why the atoms below get the
    // occupancy 8 / 192: it stands for 8 atoms in the cell.
    symm.NLattVecPhase(1) = 4;
    symm.ICentroPhase(1) = 1;
    comp.NCompPhase(1) = 1;
    atomy.NAtFormulaPhase(1) = 1;
    atomy.AtTypeName(1, 1) = "Si";
    restorephase(1);
  }
  // Puts atom i of type 1, silicon, into phase 1. The atom counts only grow, so adding atom 2
  // after atom 1 gives 2; resetcm4 has to come first where a new list is wanted.
  void atom(int i, float ai, int part = 1) {
    cm4.NAtAll = cm4.NAtInd = std::max(cm4.NAtAll, i);
    cm4.AtPhase(i) = 1;
    cm4.AtType(i) = 1;
    cm4.Ai(i) = ai;
    cm4.AtPart(i) = part;
  }
};

TEST_F(DensityTest, DensitiesFromTheAtomsOrTheFormula) {
  std::vector<VolumeCase> vol;
  std::vector<DensityCase> dens;
  readref(vol, dens);
  ASSERT_EQ(dens.size(), 4u);
  // The atoms and the dimension are set afresh in each round, because the crenel case raises the
  // dimension to 4 and a case without atoms must not find those of an earlier one.
  for (const DensityCase& d : dens) {
    resetcm4();
    resetcsm4();
    modul.NDimPhase(1) = 3;
    // A name that matches none of the branches is computed as the formula case, so a new reference
    // case needs its own branch here.
    if (d.name == "si") {
      atom(1, 8.f / 192.f);
    } else if (d.name == "crenel") {
      modul.NDimPhase(1) = 4;
      atom(1, 8.f / 192.f);
      cm4.NWave(1, 1) = 1;
      cm4.ModFun(1, 1) = 1;
      // With a width of 0.5 the atom is present over half of the modulation period, so its 8
      // positions count as 4 atoms on average.
      cm4.A0(1) = 0.5f;  // the crenel width
    } else if (d.name == "composite") {
      comp.NCompPhase(1) = 2;
      metrics.CellVolume(1, 1) = float(d.v);
      // The two parts get different cell volumes, so that taking the wrong one for atom 2, which
      // belongs to part 2, shows in the density.
      metrics.CellVolume(2, 1) = float(d.v) / 2.f;
      atom(1, 8.f / 192.f);
      atom(2, 8.f / 192.f, 2);
    } else {
      // No atoms: the formula of the phase, Z = 4.
      cabs.NFormulaPhase(1) = 2;
      cabs.FormulaAt(1, 1) = "Na";
      cabs.FormulaAt(2, 1) = "Cl";
      cabs.FormulaCount(1, 1) = cabs.FormulaCount(2, 1) = 1.f;
      cabs.NUnitsPhase(1) = 4;
    }
    // Repeated after the set-up of the case, since the phase's dimension may have changed since
    // SetUp.
    restorephase(1);
    float v = float(d.v), sv = float(d.sv), rho = 0.f, srho = 0.f;
    refdensity(v, sv, rho, srho);
    // atoms.dat and xraylib round the weights differently in the fourth digit.
    EXPECT_NEAR(rho, d.rho, 1e-3 * d.rho) << d.name;
    EXPECT_NEAR(srho, d.srho, 1e-3 * d.srho + 1e-7) << d.name;
  }
}

TEST_F(DensityTest, UncertaintyOfTheOccupancyAndAMissingWeight) {
  const float v = 160.19148f;
  atom(1, 8.f / 192.f);
  // With sv at 0 the occupancy is the only source of uncertainty, so its relative s.u. must pass
  // unchanged to the density.
  csm4.sAi(1) = 0.1f * cm4.Ai(1);
  float vv = v, sv = 0.f, rho = 0.f, srho = 0.f;
  refdensity(vv, sv, rho, srho);
  // A 10 % s.u. of the only occupancy is 10 % of the density.
  EXPECT_NEAR(srho, 0.1f * rho, 1e-4f * rho);
  atomy.AtTypeName(1, 1) = "Xq";
  // Stopping and restarting the capture drops earlier output, so the text searched for Xq comes
  // from this one call.
  consolecapturestop();
  consolecapturestart();
  refdensity(vv, sv, rho, srho);
  const std::string out = consolecapturestop();
  consolecapturestart();
  // rho and srho still hold the results of the first call, so zeros here mean that they were
  // overwritten.
  EXPECT_EQ(rho, 0.f);
  EXPECT_EQ(srho, 0.f);
  EXPECT_NE(out.find("Xq"), std::string::npos) << out;
  // A type without a weight is reported on the console but does not raise the error flag.
  EXPECT_EQ(units.ErrFlag, 0);
}

}  // namespace
