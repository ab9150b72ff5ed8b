// Structure models for the structure-factor tests: the cctbx reference models of
// tests/data/ref/sfcalc_cctbx.txt loaded into the model blocks, and the preparation of one
// reflection (indices, sin(th)/lambda, index tables, form factors).
#pragma once
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms/symms.h"
#include "platform/blocks/konst.h"
#include "platform/maths/anhk.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/sf/sfcalc.h"
#include "platform/refdata.h"
#include "model_scratch.h"

namespace sfmodel {

struct RefRefl {
  int h[3];
  double a, b;
};

struct Model {
  std::string symbol;
  char radiation = 'x';
  int nops = 0, nlatt = 1, finv = 1;
  double cell[6];
  std::vector<std::vector<double>> ops;  // R by rows, then t
  std::vector<std::vector<double>> centr;
  std::vector<std::vector<double>> types;  // X-rays: 9 Gaussian coefficients, f', f''; neutrons: b
  std::vector<std::string> typenames;
  std::vector<std::vector<double>> atoms;  // type, occupancy, x, y, z, ADP (6 beta or B)
  std::vector<RefRefl> refl;
  double gstar[3][3];
};

inline std::vector<Model> loadmodels(const std::string& file = "sfcalc_cctbx.txt") {
  std::vector<Model> models;
  for (const std::string& line : vorntest::reflines(file)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "model") {
      Model m;
      int nat, nref;
      in >> m.symbol >> m.radiation >> m.nops >> m.nlatt >> nat >> nref >> m.finv;
      models.push_back(m);
      continue;
    }
    Model& m = models.back();
    std::vector<double> v;
    if (word == "cell" || word == "op" || word == "centr" || word == "atom") {
      v = vorntest::numbers(line.substr(line.find(' ') + 1));
      if (word == "cell") for (int k = 0; k < 6; ++k) m.cell[k] = v[k];
      if (word == "op") m.ops.push_back(v);
      if (word == "centr") m.centr.push_back(v);
      if (word == "atom") m.atoms.push_back(v);
    } else if (word == "type") {
      std::string name;
      in >> name;
      m.typenames.push_back(name);
      m.types.push_back(vorntest::numbers(line.substr(line.find(name) + name.size())));
    } else {
      v = vorntest::numbers(line);
      m.refl.push_back({{int(v[0]), int(v[1]), int(v[2])}, v[3], v[4]});
    }
  }
  for (Model& m : models) {
    // Reciprocal metric: the inverse of the direct one.
    const double a = m.cell[0], b = m.cell[1], c = m.cell[2];
    const double ca = std::cos(m.cell[3] * vorn::kToRad), cb = std::cos(m.cell[4] * vorn::kToRad),
                 cg = std::cos(m.cell[5] * vorn::kToRad);
    const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca},
                            {a * c * cb, b * c * ca, c * c}};
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
        m.gstar[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
      }
  }
  return models;
}

// Loads model m; with implied true only the operators without inversion are stored and the
// inversion is implied.
inline void install(const Model& m, bool implied) {
  using namespace vorn;
  modeltest::resetall();
  resetsymm();
  resetsymms();
  resetanhk();
  units.ErrFlag = 0;
  const int nops = implied ? m.nops / m.finv : m.nops;
  symm.NSymm = nops;
  symm.ICentro = implied ? 1 : 2;
  symm.NLattVec = m.nlatt;
  for (int j = 1; j <= nops; ++j) {
    const auto& o = m.ops[j - 1];
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) symm.SymmRot((c - 1) * 3 + r, j, 1, 1) = float(o[(r - 1) * 3 + c - 1]);
    for (int r = 1; r <= 3; ++r) symm.SymmTrans(r, j, 1, 1) = float(o[8 + r]);
  }
  metrics.CellVolume(1, 1) = 1.f;
  atomy.Radiation = m.radiation == 'n' ? 2 : 1;
  atomy.FFType = atomy.FFTypePhase(1) = -9;
  atomy.NAtFormula = atomy.NAtFormulaPhase(1) = int(m.types.size());
  for (int t = 1; t <= int(m.types.size()); ++t) {
    const auto& v = m.types[t - 1];
    atomy.AtTypeName(t, 1) = atomy.AtTypeFull(t, 1) = m.typenames[t - 1];
    if (m.radiation == 'n') {
      atomy.FFn(t, 1) = float(v[0]);
    } else {
      for (int k = 0; k < 9; ++k) atomy.FFTable(k + 2, t, 1) = float(v[k]);
      atomy.FFra(t, 1) = float(v[9]);
      atomy.FFia(t, 1) = float(v[10]);
    }
  }
  cm4.MaxAdpOrder = 2;
  for (const auto& a : m.atoms) {
    const bool iso = a.size() == 6;
    const int i = modeltest::addatom({"At", iso ? 1 : 2});
    cm4.AtType(i) = int(a[0]);
    cm4.Ai(i) = float(a[1]);
    for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = float(a[1 + k]);
    for (int k = 1; k <= (iso ? 1 : 6); ++k) cm4.Beta(k, i) = float(a[4 + k]);
    cm4.AtPart(i) = 1;
    for (int j = 1; j <= 2 * nops; ++j) symms.SiteOpList(j, i) = j;
    symms.NSiteOp(i) = 1;
  }
  cm4.NAtCalc = cm4.NAtAll;
  scal.Scale(1) = 1.f;
  ind.partflag(1) = 1;
}

// Two beams given by components along the direct axes, made unit vectors in the direct
// metric of phase 1 and stored as direction cosines with the reciprocal axes in refl.dircos.
inline void setbeams(float beam[2][3]) {
  using namespace vorn;
  const float* G = &metrics.MetricDir(1, 1, 1, 1);
  for (int v = 0; v < 2; ++v) {
    double len = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) len += beam[v][i] * G[j * 3 + i] * beam[v][j];
    for (int n = 0; n < 3; ++n) {
      beam[v][n] = float(beam[v][n] / std::sqrt(len));
      refl.dircos(3 * v + n + 1) = beam[v][n] / metrics.CellRec(n + 1, 1, 1);
    }
  }
}

// Puts reflection h into refl and prepares its tables and form factors.
inline void prepare(const Model& m, const int* h) {
  using namespace vorn;
  double s2 = 0.;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s2 += h[i] * m.gstar[i][j] * h[j];
  s2 /= 4.;
  for (int k = 1; k <= 3; ++k) refl.ih(k) = ind.ihpart(k, 1) = h[k - 1];
  refl.sinthl = float(std::sqrt(s2));
  refl.sinthlq = float(s2);
  refl.iq = 1;
  refl.kdatb = 1;
  refl.itw = 1;
  refl.absent = false;
  setind(ind.ihpart);
  setformf();
}

}  // namespace sfmodel
