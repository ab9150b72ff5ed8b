// The parameter file of an XD refinement: positions, occupancies, ADPs, valence and
// multipole populations of the atoms, the kappa sets and the scale factors.
#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/spacegroups/genpg.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/params.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/shiftkiat.h"
#include "exchange/shelxcompletion.h"
#include "exchange/xdimport.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr int MaxPopulations = 26;  // Pv and 25 multipoles up to the hexadecapoles

// The next record; the file ending early is reported on it.
bool record(XdImport& x) { return x.next() || x.readerror(); }

bool reals(XdImport& x, int& k, float* v, int n) {
  int ich = 0;
  sttoreal(x.line, k, v, n, false, ich);
  return ich == 0 || x.readerror();
}

// The count text: the number of kappa sets and of scale factors.
bool counts(XdImport& x, int version, int& nkappa, int& nscale) {
  for (;;) {
    if (!record(x)) return false;
    int k = 0;
    std::string first;
    kus(x.line, k, first);
    if (first == "limits") continue;
    if (first != "usage") {
      if (version == 2) continue;
      k = 0;
    }
    int v[14];
    int ich = 0;
    sttoint(x.line, k, v, 14, false, ich);
    if (ich != 0) return x.readerror();
    nkappa = version == 2 ? v[3] : v[11];
    nscale = version == 2 ? v[5] : v[13];
    // At most one kappa set per atom of the model, the six scale factors of the overall block.
    if (nkappa < 0 || nkappa > MaxAtom || nscale < 0 || nscale > 6)
      return x.error("the counts of kappa sets and scale factors are out of range");
    return true;
  }
}

// Pv and the multipole populations of atom i, over as many records as hold them.
int populations(XdImport& x, float* value) {
  for (int j = 0; j < MaxPopulations; ++j) value[j] = 0.f;
  int n = 0;
  while (n < MaxPopulations) {
    if (!x.next()) break;
    int k = 0;
    std::string first;
    kus(x.line, k, first);
    if (first.find('.') == std::string::npos) {
      unitbackspace(x.unit);
      --x.record;
      break;
    }
    k = 0;
    float v[MaxPopulations];
    int ich = 0;
    sttoreal(x.line, k, v, MaxPopulations - n, false, ich);
    if (ich == 1) {
      unitbackspace(x.unit);
      --x.record;
      break;
    }
    const int got = ich == 0 ? MaxPopulations - n : ich - 2;
    for (int j = 0; j < got; ++j) value[n + j] = v[j];
    n += got;
  }
  return n;
}

// The smallest level whose populations reach the last one that is used or keyed.
int effectivelevel(int i) {
  const int level = cm4.MultOrder(i);
  if (level < 2) return level;
  int ends[10];
  const int nw[7] = {};
  atomkeygroups(cm4.AdpType(i), 0, level, nw, ends);
  const int firstpop = cm4.AtParFirst(i) + ends[0] + 4;
  int used = 0;
  for (int j = 1; j <= (level - 1) * (level - 1); ++j)
    if (cm4.MultPop(j, i) != 0.f || keys.Key(firstpop + j - 1) != 0) used = j;
  int l = 0;
  while (l * l < used) ++l;
  return l + 1;
}

bool atomblock(XdImport& x) {
  const int kp = metrics.KPhase;
  if (!record(x)) return false;
  int k = 0;
  std::string name;
  kus(x.line, k, name);
  // Both files name an atom by its first seven characters.
  std::string seven = tofield(name.substr(0, 7), 7);
  uprat(seven);
  const int i = ktat(&cm4.Atom(1), cm4.NAtInd, usedpart(seven));
  if (i < 1) {
    std::string shown = name.substr(0, 8);
    uprat(shown);
    fechybne(-1.f, -1.f, "atom \"" + shown + "\" present only on parameter file.", x.place(), 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  // Where a parameter file keeps third- and fourth-order terms is not known here; such an
  // atom would take them as its populations.
  if (cm4.AdpType(i) > 2)
    return x.error("anharmonic ADPs of \"" + std::string(usedpart(cm4.Atom(i))) + "\" are not read");
  int iv[11];
  int ich = 0;
  sttoint(x.line, k, iv, 11, false, ich);
  if (ich != 0) return x.readerror();
  const int pg = iv[9];
  if (pg > 2 * MaxPointGroups) return x.error("point group " + std::to_string(pg) + " above 100");
  cm4.AtLocPG(i) = tofield(pg <= MaxPointGroups ? pointgroupssymbols.PGSymbolHM(pg < 1 ? 1 : pg)
                                                 : pointgroupssymbols.PGSymbolSF(pg - MaxPointGroups),
                           8);
  float v[6];
  if (!reals(x, k, v, 4)) return false;
  for (int j = 1; j <= 3; ++j) cm4.AtX(j, i) = v[j - 1];
  const float occ = v[3];
  cm4.Ai(i) = occ;
  cabs.FormulaCount(cm4.AtType(i), kp) += occ;

  if (!record(x)) return false;
  k = 0;
  if (!reals(x, k, v, 6)) return false;
  if (cm4.AdpType(i) < 2) {
    cm4.Beta(1, i) = v[0] * konst.EightPiSq;
    for (int j = 2; j <= 6; ++j) cm4.Beta(j, i) = v[j - 1];
  } else {
    for (int j = 1; j <= 6; ++j) cm4.Beta(j, i) = v[j - 1] * metrics.UToBetaFactor(j, 1, kp);
  }

  float p[MaxPopulations];
  const int n = populations(x, p);
  if (occ != 0.f) {
    for (int j = 0; j < n; ++j) p[j] /= occ;
  } else if (n > 0) {
    fechybne(-1.f, -1.f, "atom \"" + std::string(usedpart(cm4.Atom(i))) + "\" has occupancy 0",
             "its populations are taken as they stand", 0, 3);
  }
  cm4.Phason(i) = p[0];
  cm4.A0(i) = std::round(atomy.FFCore(1, cm4.AtType(i), kp));
  for (int j = 1; j <= 64; ++j) cm4.MultPop(j, i) = 0.f;
  for (int j = 1; j < n; ++j) cm4.MultPop(j, i) = p[j];
  // The file's dipoles come as P11+, P11-, P10.
  cm4.MultPop(2, i) = p[4];
  cm4.MultPop(3, i) = p[2];
  cm4.MultPop(4, i) = p[3];
  if (cm4.MultOrder(i) < 3)
    for (int j = 2; j <= 4; ++j) cm4.MultPop(j, i) = 0.f;

  const int level = effectivelevel(i);
  if (!shiftkiat(i, cm4.AdpType(i), cm4.AdpExtra(i), level, 0, 0, 0, 0, 0, 0, 0, 0)) return false;
  cm4.MultOrder(i) = level;
  return true;
}

}  // namespace

bool xdparameterfile(XdImport& x, const std::string& name) {
  const int natoms = cm4.NAtInd;
  if (!x.open(name)) return false;
  if (!record(x)) return false;
  int version = 1;
  {
    int k = 0;
    std::string w;
    kus(x.line, k, w);
    if (w == "xdparfile") {
      kus(x.line, k, w);
      kus(x.line, k, w);
      int ich = 0, v = 0;
      int kk = 0;
      sttoint(w, kk, &v, 1, false, ich);
      if (ich != 0) return x.readerror();
      version = v;
    }
  }
  int nkappa = 0, nscale = 0;
  if (!counts(x, version, nkappa, nscale)) return false;
  for (int r = 0; r < x.ndummy + 2; ++r)
    if (!record(x)) return false;
  for (int a = 0; a < natoms - x.ndummy; ++a)
    if (!atomblock(x)) return false;

  std::vector<float> kappa(static_cast<std::size_t>(6 * nkappa), 0.f);
  for (int s = 0; s < nkappa; ++s) {
    if (!record(x)) return false;
    int k = 0;
    std::string skipped;
    kus(x.line, k, skipped);
    if (!reals(x, k, &kappa[static_cast<std::size_t>(6 * s)], 6)) return false;
  }
  for (int i = 1; i <= natoms; ++i) {
    const int set = x.kappaset[static_cast<std::size_t>(i - 1)];
    if (set < 1 || set > nkappa) {
      if (cm4.MultOrder(i) == 0) continue;  // a dummy atom has nothing to take
      fechybne(-1.f, -1.f,
               "kappa set " + std::to_string(set) + " of atom \"" + std::string(usedpart(cm4.Atom(i))) +
                   "\" outside 1.." + std::to_string(nkappa),
               "in " + xdnames.Master + " (record " + std::to_string(x.atomrecord[static_cast<std::size_t>(i - 1)]) + ")",
               0, 2);
      units.ErrFlag = 1;
      return false;
    }
    cm4.Kappa(i) = kappa[static_cast<std::size_t>(6 * (set - 1))];
    cm4.KappaP(i) = kappa[static_cast<std::size_t>(6 * (set - 1) + 1)];
  }

  importcounters(natoms);
  cm4.MaxAdpOrder = 0;
  cm4.MultipoleMax = 0;
  for (int i = 1; i <= natoms; ++i) {
    if (cm4.AdpType(i) > cm4.MaxAdpOrder) cm4.MaxAdpOrder = cm4.AdpType(i);
    if (cm4.MultOrder(i) > cm4.MultipoleMax) cm4.MultipoleMax = cm4.MultOrder(i);
  }
  for (int r = 0; r < 3; ++r)
    if (!record(x)) return false;
  int k = 0;
  float scale[6];
  if (nscale > 0 && !reals(x, k, scale, nscale)) return false;
  for (int s = 1; s <= nscale; ++s) scal.Scale(s) = 10.f * scale[s - 1];
  unitclose(x.unit);
  x.unit = 0;
  return true;
}

}  // namespace vorn
