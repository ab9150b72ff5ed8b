// Symmetry for the key and site-symmetry tests: operators given by rows loaded into phase 1,
// and the readers of the committed reference tables.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/phaseswitch.h"

namespace sitetest {

struct Op {
  std::vector<int> rot;     // NDim x NDim by rows
  std::vector<double> tr;   // NDim
};

// Operators (by rows) and centring vectors into part 1 of phase 1, every operator stored.
inline void setops(const std::vector<Op>& ops, const std::vector<std::vector<double>>& centring, int ndim = 3) {
  using namespace vorn;
  symm.NSymm = static_cast<int>(ops.size());
  symm.ICentro = 2;
  symm.NLattVec = centring.empty() ? 1 : static_cast<int>(centring.size());
  for (int j = 1; j <= symm.NSymm; ++j) {
    const Op& o = ops[j - 1];
    for (int r = 1; r <= ndim; ++r) {
      for (int c = 1; c <= ndim; ++c) {
        const float v = static_cast<float>(o.rot[(r - 1) * ndim + c - 1]);
        symm.SymmRot((c - 1) * ndim + r, j, 1, 1) = v;
        if (r <= 3 && c <= 3) symm.SymmRot3(r, c, j, 1, 1) = v;
      }
      symm.SymmTrans(r, j, 1, 1) = static_cast<float>(o.tr[r - 1]);
    }
  }
  for (int l = 1; l <= symm.NLattVec; ++l)
    for (int r = 1; r <= ndim; ++r)
      symm.CentrVec(r, l, 1, 1) = centring.empty() ? 0.f : static_cast<float>(centring[l - 1][r - 1]);
}

inline std::string refpath(const std::string& name) { return std::string(VORN_TEST_DATA) + "/ref/" + name; }

// One group of sitesym_constraints.txt with its Wyckoff positions.
struct Site {
  std::string letter;
  double x[3];
  int nxyz, nadp, nc, nd;
};
struct Group {
  std::string symbol;
  double cell[6];
  std::vector<std::vector<double>> centring;
  std::vector<Op> ops;
  std::vector<Site> sites;
};

inline std::vector<Group> readgroups() {
  std::vector<Group> out;
  std::ifstream f(refpath("sitesym_constraints.txt"));
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "group") {
      Group g;
      int nl = 0, no = 0;
      s >> g.symbol;
      for (double& c : g.cell) s >> c;
      s >> nl >> no;
      out.push_back(g);
    } else if (tag == "ltr") {
      std::vector<double> v(3);
      s >> v[0] >> v[1] >> v[2];
      out.back().centring.push_back(v);
    } else if (tag == "op") {
      Op o;
      o.rot.resize(9);
      o.tr.resize(3);
      for (int& r : o.rot) s >> r;
      for (double& t : o.tr) s >> t;
      out.back().ops.push_back(o);
    } else if (tag == "site") {
      Site st;
      s >> st.letter >> st.x[0] >> st.x[1] >> st.x[2] >> st.nxyz >> st.nadp >> st.nc >> st.nd;
      out.back().sites.push_back(st);
    }
  }
  return out;
}

}  // namespace sitetest

namespace sitetest {

// The settings of sg_ops.txt: number, Hall symbol (blanks as "_") and every operation.
struct Setting {
  int number = 0;
  std::string hall;
  std::vector<Op> ops;
};

inline std::vector<Setting> readsettings() {
  std::vector<Setting> out;
  std::ifstream f(refpath("sg_ops.txt"));
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("setting ", 0) == 0) {
      std::istringstream s(line.substr(8));
      Setting st;
      int number = 0;
      s >> st.number >> number >> st.hall;
      out.push_back(st);
    } else if (line.rfind("op ", 0) == 0) {
      // "op x y z;r11 ... r33;t1 t2 t3" with the translations in 24ths.
      const std::size_t a = line.find(';'), b = line.find(';', a + 1);
      std::istringstream r(line.substr(a + 1, b - a - 1)), t(line.substr(b + 1));
      Op o;
      o.rot.resize(9);
      o.tr.resize(3);
      for (int& v : o.rot) r >> v;
      for (double& v : o.tr) {
        t >> v;
        v /= 24.;
      }
      out.back().ops.push_back(o);
    }
  }
  return out;
}

inline const Setting* findsetting(const std::vector<Setting>& all, const std::string& hall) {
  for (const Setting& s : all)
    if (s.hall == hall) return &s;
  return nullptr;
}

}  // namespace sitetest
