// The (3+1) test structure of tests/data/modsf/p21_3p1.txt loaded into the model blocks for
// the integration method, and the reference values of tools/ref/modsf_numpy.py.
#pragma once
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/commen.h"
#include "crystal/maths/gauleg.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/symms.h"
#include "crystal/model/waves.h"
#include "platform/maths/anhk.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/sf/calcm2.h"
#include "refine/sf/cm4sup.h"
#include "refine/sf/sfcalc.h"
#include "platform/refdata.h"
#include "refine/model_scratch.h"

namespace modsf {

// One atom as read from the structure file, before install() copies it into the 1-based model
// arrays. An empty vector means the atom lacks that kind of modulation.
struct Atom {
  std::string name;
  int type = 1, order = 2;
  double ai = 1, x[3] = {}, beta[6] = {};
  double a0 = 1;
  std::vector<std::vector<double>> occ, pos, adp, c3w;  // waves: sine values, then cosine
  std::vector<double> c3, crenel, saw;                  // crenel: x40, width; saw: u, x40, width
};

struct Fixture {
  double q[3] = {};
  std::vector<std::vector<double>> ops;  // 16 matrix elements by rows, 4 translations
  std::vector<double> types;
  std::vector<Atom> atoms;
};

// Reads the file line by line, the first word choosing the meaning. Modulation lines carry no atom
// name and belong to the last atom line above them, so their order in the file matters.
inline Fixture load() {
  Fixture f;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/modsf/p21_3p1.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    if (!(s >> key) || key[0] == '#') continue;
    if (key == "type") {
      std::string name;
      double b;
      s >> name >> b;
      // The name is dropped: atoms refer to a type by its position in this list, counted from 1.
      f.types.push_back(b);
      continue;
    }
    if (key == "atom") {
      Atom a;
      s >> a.name >> a.type >> a.ai >> a.x[0] >> a.x[1] >> a.x[2];
      for (double& b : a.beta) s >> b;
      s >> a.order;
      f.atoms.push_back(a);
      continue;
    }
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    if (key == "q") {
      for (int k = 0; k < 3; ++k) f.q[k] = v[k];
      continue;
    }
    if (key == "op") {
      f.ops.push_back(v);
      continue;
    }
    Atom& a = f.atoms.back();
    if (key == "occ") {
      // The first value is the mean occupation, the other two the sine and cosine of the first
      // wave; further waves come on occw lines.
      a.a0 = v[0];
      a.occ.push_back({v[1], v[2]});
    } else if (key == "occw") {
      a.occ.push_back(v);
    } else if (key == "crenel") {
      a.crenel = v;
    } else if (key == "pos") {
      a.pos.push_back(v);
    } else if (key == "saw") {
      a.saw = v;
    } else if (key == "adp") {
      a.adp.push_back(v);
    } else if (key == "c3") {
      a.c3 = v;
    } else if (key == "c3w") {
      a.c3w.push_back(v);
    }
  }
  return f;
}

// The atoms a reference set was computed for and its reflections. An empty list of names makes
// install() take every atom.
struct RefSet {
  std::vector<std::string> atoms;
  std::vector<std::vector<double>> refl;  // h k l m A B
};

// The sets of a reference file of tests/data/ref.
inline std::map<std::string, RefSet> references(const std::string& file = "modsf_numpy.txt") {
  std::map<std::string, RefSet> sets;
  // Points into the map, whose elements stay in place when further sets are added.
  RefSet* cur = nullptr;
  for (const std::string& line : vorntest::reflines(file)) {
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "set") {
      std::string name;
      s >> name;
      cur = &sets[name];
      for (std::string a; s >> a;) cur->atoms.push_back(a);
    } else if (cur != nullptr) {
      // Number lines belong to the set line above them; any before the first set are ignored.
      cur->refl.push_back(vorntest::numbers(line));
    }
  }
  return sets;
}

// Integration grid of the run set-up for method 1 (Gauss-Legendre) or 2 (equidistant).
inline void setgrid(int method, int grid) {
  using namespace vorn;
  cmdref.IntValue(19) = method;
  cmdref.IntValue(20) = grid;
  // The equidistant grid includes both ends of the period, so 32 intervals need 33 points.
  const int n = method == 2 ? grid + 1 : grid;
  // Directions beyond the modulation dimension get a single point. The dimension therefore has to
  // be set before this runs, as resetmodel() does.
  for (int j = 1; j <= 3; ++j)
    for (int p = 1; p <= MaxComp; ++p) klicer.NGrid(j, p, 1) = j <= vorn::modul.NDimI ? n : 1;
  for (int j = 1; j <= 3; ++j) {
    if (method == 1) {
      gauleg(0.f, 1.f, &intgrid.X(1, j, 1), &intgrid.W(1, j, 1), n);
    } else {
      for (int k = 1; k <= n; ++k) {
        intgrid.X(k, j, 1) = float(k - 1) / float(grid);
        // The two end points carry full weight and are not halved, so 33 points sum to 33/32; the
        // end corrections act on top of this.
        intgrid.W(k, j, 1) = 1.f / float(grid);
      }
    }
  }
}

// An empty model of one phase in ndim-dimensional superspace with nsymm operators, not
// centrosymmetric.
inline void resetmodel(int ndim, int nsymm) {
  using namespace vorn;
  // The resets come first, since the dimension and the phase and symmetry counts set below would
  // otherwise be lost.
  modeltest::resetall();
  resetsymm();
  resetsymms();
  resetanhk();
  resetwaves();
  resetcommen();
  resetcm4sup();
  resetintgrid();
  units.ErrFlag = 0;
  modeltest::setdim(ndim);
  metrics.NPhase = 1;
  metrics.KPhase = 1;
  symm.NSymm = nsymm;
  symm.ICentro = 2;
  symm.NLattVec = 1;
}

// Installs the atoms named (all when empty) with the given method and grid, and builds the
// tables of the pass.
inline void install(const Fixture& f, const std::vector<std::string>& names, int method, int grid) {
  using namespace vorn;
  resetmodel(4, int(f.ops.size()));
  for (int j = 1; j <= symm.NSymm; ++j) {
    const auto& o = f.ops[j - 1];
    // The file lists the matrix by rows, the model stores it by columns: row 1, column 4 is read
    // from o[3] and goes to element 13. The translations follow as o[16] to o[19].
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 4; ++c) symm.SymmRot((c - 1) * 4 + r, j, 1, 1) = float(o[(r - 1) * 4 + c - 1]);
    for (int r = 1; r <= 4; ++r) symm.SymmTrans(r, j, 1, 1) = float(o[15 + r]);
  }
  for (int m = 1; m <= 3; ++m) modul.QVec(m, 1, 1, 1) = float(f.q[m - 1]);
  // Wave k is the k-th harmonic of the single modulation vector.
  for (int k = 1; k <= MaxWave; ++k) waves.KWave(1, k, 1) = k;
  metrics.CellVolume(1, 1) = 1.f;
  atomy.Radiation = 2;
  atomy.NAtFormula = int(f.types.size());
  for (int t = 1; t <= atomy.NAtFormula; ++t) atomy.FFn(t, 1) = float(f.types[t - 1]);
  cm4.MaxAdpOrder = 3;
  for (const Atom& a : f.atoms) {
    bool wanted = names.empty();
    for (const auto& n : names) wanted = wanted || n == a.name;
    if (!wanted) continue;
    // A crenel takes one more occupation wave and a saw-tooth one more position wave, in both
    // cases after the harmonic ones. An atom with one harmonic and a crenel has nocc = 2, and its
    // crenel sits in wave 2.
    const int nocc = int(a.occ.size()) + (a.crenel.empty() ? 0 : 1);
    const int npos = int(a.pos.size()) + (a.saw.empty() ? 0 : 1);
    modeltest::AtomSpec spec{a.name.c_str(), a.order};
    const int nw[7] = {nocc, npos, int(a.adp.size()), int(a.c3w.size()), 0, 0, 0};
    for (int k = 0; k < 7; ++k) spec.nw[k] = nw[k];
    spec.crenel = a.crenel.empty() ? 0 : 1;
    spec.sawtooth = a.saw.empty() ? 0 : 1;
    // The wave counts have to be complete in spec before this call; the returned slot indexes
    // everything stored below.
    const int i = modeltest::addatom(spec);
    cm4.AtType(i) = a.type;
    cm4.Ai(i) = float(a.ai);
    cm4.AtPart(i) = 1;
    for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = float(a.x[k - 1]);
    for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = float(a.beta[k - 1]);
    cm4.A0(i) = float(a.a0);
    for (size_t k = 0; k < a.occ.size(); ++k) {
      cm4.OccSin(int(k) + 1, i) = float(a.occ[k][0]);
      cm4.OccCos(int(k) + 1, i) = float(a.occ[k][1]);
    }
    if (!a.crenel.empty()) {
      cm4.OccSin(nocc, i) = float(a.crenel[0]);
      // For a crenel atom A0 holds the width, so this has to follow the general assignment of a0
      // above.
      cm4.A0(i) = float(a.crenel[1]);
    }
    for (size_t k = 0; k < a.pos.size(); ++k)
      for (int m = 1; m <= 3; ++m) {
        cm4.PosSin(m, int(k) + 1, i) = float(a.pos[k][m - 1]);
        // A wave has three sine values and then three cosines: the y cosine (m = 2) is at index 4.
        cm4.PosCos(m, int(k) + 1, i) = float(a.pos[k][m + 2]);
      }
    if (!a.saw.empty()) {
      // The saw-tooth keeps its amplitudes in the sine places of its wave, and its centre and
      // width in the first two cosine places.
      for (int m = 1; m <= 3; ++m) cm4.PosSin(m, npos, i) = float(a.saw[m - 1]);
      cm4.PosCos(1, npos, i) = float(a.saw[3]);
      cm4.PosCos(2, npos, i) = float(a.saw[4]);
    }
    for (size_t k = 0; k < a.adp.size(); ++k)
      for (int c = 1; c <= 6; ++c) {
        cm4.AdpSin(c, int(k) + 1, i) = float(a.adp[k][c - 1]);
        // Six sine values come first, so the cosines start at index 6; the third-order waves below
        // have ten of each and start at 10.
        cm4.AdpCos(c, int(k) + 1, i) = float(a.adp[k][c + 5]);
      }
    for (size_t c = 0; c < a.c3.size(); ++c) cm4.C3(int(c) + 1, i) = float(a.c3[c]);
    for (size_t k = 0; k < a.c3w.size(); ++k)
      for (int c = 1; c <= 10; ++c) {
        cm4.C3Sin(c, int(k) + 1, i) = float(a.c3w[k][c - 1]);
        cm4.C3Cos(c, int(k) + 1, i) = float(a.c3w[k][c + 9]);
      }
    // The operator list is the identity numbering and the count is 1, so each atom is treated as
    // being in a general position.
    for (int j = 1; j <= 2 * symm.NSymm; ++j) symms.SiteOpList(j, i) = j;
    symms.NSiteOp(i) = 1;
  }
  cm4.NAtCalc = cm4.NAtAll;
  scal.Scale(1) = 1.f;
  ind.partflag(1) = 1;
  setgrid(method, grid);
  // Comes after all model values are set; a test that changes the model afterwards calls it again,
  // as the commensurate one does. The integration tables are left to tables() or to the start of a
  // pass.
  savephase();
}

// Builds the tables of a pass (the set-up of every pass).
inline void tables() {
  // Mode -1 asks calcm2() for the set-up only, so no atom is named.
  int ia = 0, isw = 0, mode = -1;
  vorn::calcm2(ia, isw, mode);
}

// Structure factor of reflection h (4 indices) with derivatives unless closing.
inline void compute(const int* h, bool closing) {
  using namespace vorn;
  // The indices are needed in two places, and setind() below reads the second.
  for (int k = 1; k <= 4; ++k) refl.ih(k) = ind.ihpart(k, 1) = h[k - 1];
  // The scattering angle is not derived from h but stays zero for every reflection.
  refl.sinthl = refl.sinthlq = 0.f;
  refl.iq = 1;
  refl.kdatb = 1;
  refl.itw = 1;
  refl.absent = false;
  refl.sumvfc2 = 0.f;
  const int n = std::abs(h[3]);
  // Depends on the size of the satellite index only: m = 3 or -3 gives -6, while main reflections
  // and first-order satellites give 0.
  ind.phasoncoef(1) = -float(n * (n - 1));
  klicer.LastCycle = closing ? 1 : 0;
  // The index quantities and form factors have to be ready before calc(), which leaves its result
  // in refl.ac, refl.bc and refl.fc and, unless closing, the derivatives in derivs.DA.
  setind(ind.ihpart);
  setformf();
  int ipass = 1;
  calc(ipass);
}

}  // namespace modsf
