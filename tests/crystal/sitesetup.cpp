/*
 * Builds small crystal structures directly in the global model blocks, so that tests can run the
 * symmetry and atom routines without reading a real structure. A reset comes first because it sets
 * the dimension that fixes how rotation matrices are laid out; the cell, operators, centring
 * vectors and atoms are then appended, each by raising a counter in its block. Fixture files and
 * the reference groups are parsed into plain structs, whose load() replays them through these same
 * calls and replaces whatever was loaded before.
 */
#include "sitesetup.h"

#include <fstream>
#include <sstream>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/molec.h"
#include "crystal/atoms/okoli.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/setmet.h"
#include "crystal/atoms/symms.h"
#include "platform/messages/console.h"
#include "platform/strings/numbertext.h"

using namespace vorn;

void sitesreset(int ndim, bool full) {
  // The symmetry and the commensurate blocks are large and are reset once; after that the
  // counts and the centring, which is all these routines read beyond what the tests set.
  static bool first = true;
  if (first) {
    resetsymm();
    resetcommen();
    first = false;
  } else {
    symm.NSymm = 0;
    symm.ICentro = 2;
    // One centring vector remains, the zero vector cleared below, so the first one appended goes
    // to slot 2.
    symm.NLattVec = 1;
    for (int iv = 1; iv <= MaxLattVec; ++iv)
      for (int k = 1; k <= 6; ++k) symm.CentrVec(k, iv, 1, 1) = 0.f;
  }
  resetmodul();
  resetmetrics();
  resetcomp();
  if (full) {
    resetwaves();
    resetcm4();
    resetcsm4();
    resetmolecp();
    resetsymms();
  } else {
    cm4.NAtAll = cm4.NAtInd = cm4.NAtIndLen = cm4.NAtMol = cm4.NAtMolLen = 0;
    molecp.NMolecLen = molecp.NMolec = 0;
  }
  resetokoli();
  resetunits();
  modul.NDim = ndim;
  modul.NDimQ = ndim * ndim;
  modul.NDimI = ndim - 3;
  for (int c = 1; c <= 36; ++c)
    for (int p = 1; p <= MaxComp; ++p) comp.WMat(c, p, 1) = comp.WMatInv(c, p, 1) = 0.f;
  // The matrices are stored with stride ndim, so the diagonal depends on the dimension: for ndim =
  // 4 it is at 1, 6, 11 and 16.
  for (int k = 1; k <= ndim; ++k) comp.WMat((k - 1) * ndim + k, 1, 1) = comp.WMatInv((k - 1) * ndim + k, 1, 1) = 1.f;
  consoleclearinput();
  consolecapturestart();
}

void sitescell(float a, float b, float c, float alpha, float beta, float gamma) {
  const float v[6] = {a, b, c, alpha, beta, gamma};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = v[i - 1];
  setmet(0);
}

namespace {
// Copies the spatial 3 x 3 part out of the full matrix, which is stored by columns with stride
// NDim. In four dimensions element (1,2) is at index 5, in three at index 4. Both ways of adding
// an operator end here, so that SymmRot3 agrees with SymmRot.
void fillrot3(int n) {
  const int nd = modul.NDim;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, n, 1, 1) = symm.SymmRot((j - 1) * nd + i, n, 1, 1);
}
}  // namespace

bool sitesop(const std::string& text) {
  std::string t = text;
  const int n = ++symm.NSymm;
  units.ErrFlag = 0;
  ctisym(t, &symm.SymmRot(1, n, 1, 1), &symm.SymmTrans(1, n, 1, 1), &symm.SymmText(1, n, 1, 1), 0);
  if (units.ErrFlag != 0) {
    // The slot was taken before parsing, so a syntax error has to give it back or the count would
    // include a bad operator.
    --symm.NSymm;
    return false;
  }
  fillrot3(n);
  return true;
}

void sitesop(const float* rotrows, const float* trans) {
  const int n = ++symm.NSymm;
  const int nd = modul.NDim;
  for (int k = 1; k <= 36; ++k) symm.SymmRot(k, n, 1, 1) = 0.f;
  for (int k = 1; k <= 6; ++k) symm.SymmTrans(k, n, 1, 1) = 0.f;
  // Dimensions beyond the third get a unit diagonal, so the operator leaves the extra coordinates
  // as they are.
  for (int k = 4; k <= nd; ++k) symm.SymmRot((k - 1) * nd + k, n, 1, 1) = 1.f;
  for (int i = 1; i <= 3; ++i) {
    // The input runs by rows and the block by columns: in three dimensions element (1,2) is read
    // from rotrows[1] and written to index 4.
    for (int j = 1; j <= 3; ++j) symm.SymmRot((j - 1) * nd + i, n, 1, 1) = rotrows[(i - 1) * 3 + j - 1];
    symm.SymmTrans(i, n, 1, 1) = trans[i - 1];
  }
  fillrot3(n);
}

void sitescentring(const std::vector<float>& v) {
  const int n = ++symm.NLattVec;
  // Short vectors are filled up with zeros, and components after the sixth are dropped.
  for (int k = 1; k <= 6; ++k) symm.CentrVec(k, n, 1, 1) = k <= int(v.size()) ? v[k - 1] : 0.f;
}

int sitesatom(const std::string& name, float x, float y, float z, int type) {
  const int a = ++cm4.NAtAll;
  ++cm4.NAtInd;
  ++cm4.NAtIndLen;
  std::string n = name;
  // Names are kept at eight characters: shorter ones are padded with blanks, longer ones cut.
  n.resize(8, ' ');
  cm4.Atom(a) = n;
  cm4.AtX(1, a) = x;
  cm4.AtX(2, a) = y;
  cm4.AtX(3, a) = z;
  cm4.AtType(a) = type;
  cm4.AtPart(a) = 1;
  cm4.AtPhase(a) = 1;
  cm4.Ai(a) = 1.f;
  cm4.AdpType(a) = 1;
  for (int k = 1; k <= MaxModKind; ++k) cm4.ModFun(a, k) = cm4.NWave(a, k) = 0;
  return a;
}

void sitesdone() { savephase(); }

// A bad operator stops the load at once: the blocks then hold the cell and the operators before
// it, but no centring or atoms, and savephase is not reached. Callers must check the result before
// using the blocks.
bool SitesFixture::load() const {
  sitesreset(3);
  sitescell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  symm.ICentro = icentro;
  for (const auto& op : ops)
    if (!sitesop(op)) return false;
  for (const auto& v : lattvec) sitescentring(v);
  for (const auto& a : atoms) sitesatom(a.name, a.x[0], a.x[1], a.x[2], a.type);
  sitesdone();
  return true;
}

SitesFixture readsitesfixture(const std::string& file) {
  SitesFixture f;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/sites/" + file);
  if (!in) return f;
  std::string line;
  auto number = [](const std::string& w) {
    int ich = 0;
    return fract(w, ich);
  };
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    if (!(s >> key) || key[0] == '#') continue;
    if (key == "name") {
      s >> f.name;
    } else if (key == "cell") {
      for (float& c : f.cell) s >> c;
    } else if (key == "centro") {
      f.icentro = 1;
    } else if (key == "lattvec") {
      std::string w;
      std::vector<float> v;
      while (s >> w) v.push_back(number(w));
      f.lattvec.push_back(v);
    } else if (key == "symmetry") {
      std::string rest;
      // Operators contain blanks, so the rest of the line is taken whole rather than word by word.
      std::getline(s, rest);
      f.ops.push_back(rest);
    } else if (key == "atom") {
      SitesFixture::Atom a;
      s >> a.name >> a.type >> a.x[0] >> a.x[1] >> a.x[2];
      f.atoms.push_back(a);
    } else if (key == "dmax") {
      s >> f.dmax;
    } else if (key == "ref") {
      std::string r;
      s >> r;
      f.refs.push_back(r);
    }
  }
  return f;
}

void SitesGroup::load(bool implied) const {
  sitesreset(3, false);
  sitescell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  const int n = implied ? int(ops.size()) / 2 : int(ops.size());
  // An ICentro of 1 supplies the inversion, so only half of the operators are stored: a list of 8
  // gives 4. This relies on the list holding the proper half first.
  symm.ICentro = implied ? 1 : 2;
  for (int s = 0; s < n; ++s) sitesop(ops[s].data(), ops[s].data() + 9);
  // Starts at 1 because the reset has already provided the zero vector, which is the first entry
  // of ltr.
  for (std::size_t v = 1; v < ltr.size(); ++v) sitescentring(ltr[v]);
}

const std::vector<SitesGroup>& sitesgroups() {
  static const std::vector<SitesGroup> groups = [] {
    std::vector<SitesGroup> g;
    std::ifstream in(VORN_TEST_DATA "/ref/sites_specpos.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string key;
      s >> key;
      std::vector<float> v;
      if (key == "group") {
        SitesGroup one;
        int nl, no, oc;
        s >> one.symbol;
        for (float& c : one.cell) s >> c;
        s >> nl >> no >> oc;
        one.origincentric = oc == 1;
        g.push_back(one);
        // The group line is used up here; other lines go on to be read as a row of numbers whose
        // length is checked for some keys.
        continue;
      }
      if (g.empty()) continue;
      float x;
      while (s >> x) v.push_back(x);
      SitesGroup& one = g.back();
      if (key == "ltr") {
        one.ltr.push_back(v);
      } else if (key == "op") {
        one.ops.push_back(v);
      } else if (key == "site" && v.size() == 7) {
        // Seven numbers make a site: the point, its order and the exact position. A "sop" line
        // belongs to the site read last, so it must follow that site in the file.
        SitesGroup::Site site;
        for (int k = 0; k < 3; ++k) {
          site.x[k] = v[k];
          site.exact[k] = v[4 + k];
        }
        site.order = int(v[3]);
        one.sites.push_back(site);
      } else if (key == "sop" && v.size() == 12 && !one.sites.empty()) {
        for (int k = 0; k < 12; ++k) one.sites.back().sop[k] = v[k];
      } else if (key == "general" && v.size() == 3) {
        for (int k = 0; k < 3; ++k) one.general[k] = v[k];
      }
    }
    return g;
  }();
  return groups;
}
