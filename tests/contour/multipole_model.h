// Small multipole models for the density tests: cell, operators, radial tables, atoms and
// their generated images, set straight into the shared records.
#pragma once
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/topology/chdgetrhoanddrho.h"
#include "contour/contour.h"
#include "contour/topology/topolc.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/maths/slater.h"
#include "crystal/atoms/symms.h"
#include "crystal/model/modul.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/konst.h"

namespace mptest {

using namespace vorn;

inline void resetall() {
  resetcm4();
  resetatomy();
  resetsymm();
  resetsymms();
  resetmetrics();
  resetcontour();
  resettopolc();
  metrics.KPhase = 1;
}

// Orthogonalisation with x along a and y in the a-b plane; metric tensor and inverse.
inline void setcell(double a, double b, double c, double al, double be, double ga) {
  const double ca = std::cos(al * kToRad), cb = std::cos(be * kToRad), cg = std::cos(ga * kToRad),
               sg = std::sin(ga * kToRad);
  const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  const double o[3][3] = {{a, b * cg, c * cb}, {0, b * sg, c * (ca - cb * cg) / sg},
                          {0, 0, c * v / sg}};
  // inverse of the upper triangle
  double oi[3][3] = {};
  oi[0][0] = 1 / o[0][0];
  oi[1][1] = 1 / o[1][1];
  oi[2][2] = 1 / o[2][2];
  oi[0][1] = -o[0][1] / (o[0][0] * o[1][1]);
  oi[1][2] = -o[1][2] / (o[1][1] * o[2][2]);
  oi[0][2] = (o[0][1] * o[1][2] - o[0][2] * o[1][1]) / (o[0][0] * o[1][1] * o[2][2]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      metrics.OrthoMat(i + 1, j + 1, 1, 1) = static_cast<float>(o[i][j]);
      metrics.OrthoMatInv(i + 1, j + 1, 1, 1) = static_cast<float>(oi[i][j]);
      double g = 0;
      for (int k = 0; k < 3; ++k) g += o[k][i] * o[k][j];
      metrics.MetricDir(i + 1, j + 1, 1, 1) = static_cast<float>(g);
    }
}

// Core and valence tables of type t from normalised Slater functions N r^n exp(-zeta r).
inline void setslatertables(int t, float zc, int nc, float zv, int nv) {
  for (int i = 1; i <= RhoTabPoints; ++i) {
    const float r = (i - 1) / 30.f;
    float d[3];
    const float nrmc = std::pow(zc, nc + 3) / std::tgamma(nc + 3.f);
    slaterdensityder(r, zc, nc, d);
    atomy.RhoCoreTab(i, t, 1) = nrmc * d[0];
    atomy.RhoCoreDerTab(i, 1, t, 1) = nrmc * d[1];
    atomy.RhoCoreDerTab(i, 2, t, 1) = nrmc * d[2];
    const float nrmv = std::pow(zv, nv + 3) / std::tgamma(nv + 3.f);
    slaterdensityder(r, zv, nv, d);
    atomy.RhoValTab(i, t, 1) = nrmv * d[0];
    atomy.RhoValDerTab(i, 1, t, 1) = nrmv * d[1];
    atomy.RhoValDerTab(i, 2, t, 1) = nrmv * d[2];
  }
}

// Core and valence tables of type t from (c - r)^3 / c^3, which the four-point interpolation
// reproduces exactly, with its exact derivatives; zero at r = cc (core) and r = cv (valence).
inline void setcubictables(int t, float cc, float cv) {
  for (int i = 1; i <= RhoTabPoints; ++i) {
    const float r = (i - 1) / 30.f;
    const float dc = cc - r, nc = 1.f / (cc * cc * cc), dv = cv - r, nv = 1.f / (cv * cv * cv);
    atomy.RhoCoreTab(i, t, 1) = nc * dc * dc * dc;
    atomy.RhoCoreDerTab(i, 1, t, 1) = -3.f * nc * dc * dc;
    atomy.RhoCoreDerTab(i, 2, t, 1) = 6.f * nc * dc;
    atomy.RhoValTab(i, t, 1) = nv * dv * dv * dv;
    atomy.RhoValDerTab(i, 1, t, 1) = -3.f * nv * dv * dv;
    atomy.RhoValDerTab(i, 2, t, 1) = 6.f * nv * dv;
  }
}

// Operators by rows with translations, as in tests/data/contour/p21c_ops.txt.
inline void setoperators(const std::vector<std::vector<float>>& ops, int icentro) {
  symm.NSymm = static_cast<int>(ops.size());
  symm.ICentro = icentro;
  symm.NLattVec = 1;
  for (int k = 1; k <= symm.NSymm; ++k) {
    const auto& o = ops[k - 1];
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        symm.SymmRot3(i, j, k, 1, 1) = o[(i - 1) * 3 + j - 1];
        symm.SymmRot((j - 1) * modul.NDim + i, k, 1, 1) = o[(i - 1) * 3 + j - 1];
      }
      symm.SymmTrans(i, k, 1, 1) = o[9 + i - 1];
    }
  }
}

inline std::vector<std::vector<float>> readops(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<float>> ops;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::vector<float> o(12);
    for (float& e : o) s >> e;
    ops.push_back(o);
  }
  return ops;
}

// Local frame of atom a: local Cartesian = q (by rows) times the atom's Cartesian axes.
inline void setframe(int a, const float* q) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      float s = 0.f;
      for (int k = 1; k <= 3; ++k) s += q[(i - 1) * 3 + k - 1] * metrics.OrthoMat(k, j, 1, 1);
      cm4.AtLocMat(i, j, a) = s;
    }
}

// Images of atoms 1..n by every operator (and the implied centre for icentro 1) into atchd.
inline void generateimages(int n) {
  atchd.NAtChd = 0;
  for (int a = 1; a <= n; ++a)
    for (int k = 1; k <= symm.NSymm; ++k)
      for (int p = 1; p <= 3 - symm.ICentro; ++p) {
        float y[3];
        for (int i = 1; i <= 3; ++i) {
          float s = symm.SymmTrans(i, k, 1, 1);
          for (int j = 1; j <= 3; ++j) s += symm.SymmRot3(i, j, k, 1, 1) * cm4.AtX(j, a);
          y[i - 1] = p == 2 ? -s : s;
        }
        const int m = ++atchd.NAtChd;
        od0do1(y, &atchd.XChd(1, m), 3);
        atchd.IAtChd(m) = a;
        atchd.ISymChd(m) = p == 2 ? -k : k;
        chdrotatepop(a, atchd.ISymChd(m), &atchd.PopChd(1, m));
      }
}

inline void mulvec(const float* m33, const float* x, float* y) {
  for (int i = 0; i < 3; ++i) y[i] = m33[i] * x[0] + m33[i + 3] * x[1] + m33[i + 6] * x[2];
}

}  // namespace mptest
