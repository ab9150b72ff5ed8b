// The basic data of a CIF import: cell, modulation, symmetry, radiation, atom types.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/atoms/atomnames.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/scattering/formula.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/ortho.h"
#include "crystal/metrics/symmkeepsmetric.h"
#include "crystal/model/waves.h"
#include "exchange/cifimport.h"
#include "exchange/importanomalous.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/tubelines.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// One symmetry operator of the CIF. With nd dimensions only the first nd * nd elements of rot are
// used, packed column by column, and the first nd of trans; 36 and 6 are the sizes for nd = 6.
struct Operator {
  int number = 0;
  float rot[36] = {};
  float trans[6] = {};
};

// True when the nd x nd matrix is sign times the unit matrix: sign 1 finds the identity and pure
// centring operators, sign -1 the inversion. Elements may differ by up to 0.001.
bool unitmatrix(const float* r, int nd, float sign) {
  for (int i = 0; i < nd; ++i)
    for (int j = 0; j < nd; ++j)
      if (std::fabs(r[j * nd + i] - (i == j ? sign : 0.f)) > 0.001f) return false;
  return true;
}

// Here n is the number of elements, nd * nd, not the dimension.
bool samematrix(const float* a, const float* b, int n) {
  for (int e = 0; e < n; ++e)
    if (std::fabs(a[e] - b[e]) > 0.001f) return false;
  return true;
}

bool zerotranslation(const float* t, int nd) {
  for (int i = 0; i < nd; ++i)
    if (std::fabs(t[i]) > 0.0001f) return false;
  return true;
}

// Returns a reference into v, or to a shared blank string when r is outside v, so a loop column
// shorter than its row count reads as empty text. The reference is good only while v lives
// unchanged.
const std::string& row(const std::vector<std::string>& v, int r) {
  static const std::string blank;
  return static_cast<std::size_t>(r) < v.size() ? v[static_cast<std::size_t>(r)] : blank;
}

// Stores the six cell parameters for the current phase. A missing value does not stop the loop: a
// placeholder is stored and missingmark is set, which cifbasicdata turns into an error after
// modulation() has run too.
bool cell(CifImport& c, bool& missingmark) {
  const int kp = metrics.KPhase;
  std::string missing;
  for (int i = 1; i <= 6; ++i) {
    // Items (5..7, 5) are the lengths, (1..3, 5) the angles.
    const int item = i <= 3 ? i + 4 : i - 3;
    float v = 0.f, su = 0.f;
    int st = 0;
    cifgetreal(c.block, c.key(item, 5), v, su, missing, st);
    // Only status -2 stops the import here; it is passed on as 0 otherwise, so that an absent item
    // can get its placeholder below.
    if (c.failed(st == -2 ? st : 0, missing)) return false;
    if (st == -1 || missing == "?") {
      // A cell value "?" is no value: it marks the cell as missing like an absent item.
      v = i <= 3 ? 10.f : 90.f;
      su = 0.f;
      missingmark = true;
    }
    metrics.CellDir(i, 1, kp) = v;
    metrics.CellEsd(i, kp) = su;
  }
  return true;
}

// Sets the dimension, the wave table, the number of composite parts and the modulation vectors.
// symmetry() needs modul.NDim from here, both to pick its CIF items and to size the operator
// matrices.
bool modulation(CifImport& c, bool& missingmark) {
  const int kp = metrics.KPhase;
  std::string missing;
  int d = 0, st = 0;
  cifgetint(c.block, c.key(21, 5), d, missing, st);
  if (c.failed(st == -2 ? st : 0, missing)) return false;
  // No modulation dimension in the CIF means an ordinary three-dimensional structure.
  if (st != 0) d = 0;
  if (d < 0 || d > 3) {
    c.error("the modulation dimension of " + c.file + " must be 0 to 3", "it is " + std::to_string(d));
    return false;
  }
  modul.NDimI = d;
  // For d = 1 this gives NDim = 4 and NDimQ = 16, the number of elements of one operator matrix.
  modul.NDim = modul.NDimPhase(kp) = d + 3;
  modul.NDimQ = modul.NDim * modul.NDim;
  // The maximum only grows, so a phase with more dimensions that is already there keeps its size.
  if (modul.NDim > modul.NDimMax) modul.NDimMax = modul.NDim;
  comp.NComp = comp.NCompPhase(kp) = 1;
  if (d == 0) return true;
  // The table is cleared first because the branches below set only the nonzero indices.
  for (int w = 1; w <= MaxWave; ++w)
    for (int i = 1; i <= 3; ++i) waves.KWave(i, w, kp) = 0;
  // With one modulation vector wave w is its w-th harmonic. With two or three, wave i is the first
  // harmonic of vector i, and waves beyond d keep zero indices.
  if (d == 1) {
    for (int w = 1; w <= MaxWave; ++w) waves.KWave(1, w, kp) = w;
  } else {
    for (int i = 1; i <= d; ++i) waves.KWave(i, i, kp) = 1;
  }
  int ncomp = 1;
  cifgetint(c.block, c.key(146, 5), ncomp, missing, st);
  if (c.failed(st == -2 ? st : 0, missing)) return false;
  if (st != 0) ncomp = 1;
  if (ncomp < 1 || ncomp > MaxComp) {
    c.error("the number of composite parts of " + c.file + " must be 1 to " + std::to_string(MaxComp),
            "it is " + std::to_string(ncomp));
    return false;
  }
  comp.NComp = comp.NCompPhase(kp) = ncomp;
  // Each component x of the modulation vectors is its own CIF item, given either as a single value
  // or as a loop column with one row per vector.
  for (int x = 1; x <= 3; ++x) {
    float v = 0.f, su = 0.f;
    cifgetreal(c.block, c.key(146 + x, 5), v, su, missing, st);
    if (st == -2 && c.failed(st, missing)) return false;
    if (st == -1) {
      missingmark = true;
      continue;
    }
    // A single value belongs to vector 1. QVec and QFree get the same number here and in the loop
    // below.
    if (st == 0) {
      modul.QVec(x, 1, 1, kp) = modul.QFree(x, 1, kp) = v;
      continue;
    }
    CifColumns col;
    int n = 0;
    cifgetloop(c.block, c.key(150, 5), col, c.key(146 + x, 5), 1, n, missing, st);
    if (st == -2 && c.failed(st, missing)) return false;
    // The loop must have exactly one row for each of the d vectors; any other count is treated as
    // a missing vector.
    if (st != 0 || n != d) {
      missingmark = true;
      break;
    }
    for (int r = 0; r < n; ++r) {
      int q = 0, ist = 0;
      // The row's key says which vector it is, so rows may stand in any order. The range check
      // keeps q inside the arrays indexed below.
      getintfromst(col.keys[static_cast<std::size_t>(r)], q, ist);
      if (ist != 0 || q < 1 || q > d) {
        c.error("the modulation vector number " + std::string(usedpart(col.keys[static_cast<std::size_t>(r)])) +
                    " in " + c.file + " must be 1 to " + std::to_string(d),
                c.key(150, 5));
        return false;
      }
      modul.QVec(x, q, 1, kp) = modul.QFree(x, q, kp) = col.values[static_cast<std::size_t>(r)];
    }
  }
  return true;
}

// Reads the operator texts, turns them into matrices and splits them into centring vectors, an
// inversion flag and the operators that remain. For C2/c the 8 operators give 2 centring vectors
// and 4 matrices; with the inversion at the origin ICentro is 1 and NSymm 2, so generalpositions
// is 2 * 2 * 2 = 8.
bool symmetry(CifImport& c) {
  const int kp = metrics.KPhase;
  const int nd = modul.NDim;
  const std::string nitem = nd == 3 ? c.key(5, 18) : c.key(7, 21);
  const std::string titem = nd == 3 ? c.key(6, 18) : c.key(6, 21);
  std::vector<std::string> texts, ids;
  std::string value, missing;
  int st = 0;
  cifgetst(c.block, nitem, value, missing, st);
  // The operator numbers are optional: when that item is absent the text item decides whether
  // there is one operator, a loop or nothing.
  if (st == -1) cifgetst(c.block, titem, value, missing, st);
  if (st == -2 && c.failed(st, missing)) return false;
  if (st == 0) {
    // One operator: its text is the text item's value (the number item's value is a number).
    if (value != "?" && !value.empty()) {
      std::string text;
      int ts = 0;
      cifgetst(c.block, titem, text, missing, ts);
      if (ts == 0) value = text;
    }
    texts.push_back(value);
    ids.push_back("1");
  } else if (st > 0) {
    CifColumns col;
    int n = 0;
    cifgetloop(c.block, nitem, col, titem, 0, n, missing, st);
    const bool numbered = st == 0;
    // A loop without operator numbers is read again by its texts alone, and the rows are then
    // numbered 1, 2, 3 and so on.
    if (st == -1) cifgetloop(c.block, "", col, titem, 0, n, missing, st);
    if (st == -2 && c.failed(st, missing)) return false;
    for (int r = 0; r < n && st == 0; ++r) {
      texts.push_back(std::string(usedpart(row(col.svalues, r))));
      ids.push_back(numbered ? std::string(usedpart(row(col.keys, r))) : std::to_string(r + 1));
    }
  }
  // No operator at all is reported as an absent text item.
  if (texts.empty()) return !c.failed(-1, titem);
  const int nops = static_cast<int>(texts.size());
  if (nops > MaxSymm) {
    c.error("more than " + std::to_string(MaxSymm) + " symmetry operators in " + c.file, titem);
    return false;
  }
  // The ids are labels: any distinct codes. Ids that are the numbers 1 to n place the
  // operators in their order, other ids keep the order of the rows.
  std::vector<int> numbers(static_cast<std::size_t>(nops));
  bool bynumber = true;
  for (int i = 0; i < nops; ++i) {
    const std::string& id = ids[static_cast<std::size_t>(i)];
    for (int k = 0; k < i; ++k)
      if (ids[static_cast<std::size_t>(k)] == id) {
        c.error("the symmetry operator id " + id + " is given twice in " + c.place(texts[static_cast<std::size_t>(i)]),
                nitem);
        return false;
      }
    const std::string& t = texts[static_cast<std::size_t>(i)];
    if (t.empty() || t == "?" || t == ".") {
      c.error("the symmetry operator with id " + id + " has no text in " + c.file, titem);
      return false;
    }
    int j = 0, ist = 0;
    getintfromst(id, j, ist);
    if (ist != 0 || j < 1 || j > nops) bynumber = false;
    numbers[static_cast<std::size_t>(i)] = j;
  }
  if (!bynumber)
    for (int i = 0; i < nops; ++i) numbers[static_cast<std::size_t>(i)] = i + 1;
  std::vector<Operator> ops(static_cast<std::size_t>(nops));
  // Must be zero before the loop, which counts the centring vectors as it meets them and checks
  // the limit before each store.
  symm.NLattVec = 0;
  for (int i = 0; i < nops; ++i) {
    std::string text = texts[static_cast<std::size_t>(i)];
    if (c.bibunit != 0) unitwriterecord(c.bibunit, std::string(usedpart("0032 " + text)));
    const int j = numbers[static_cast<std::size_t>(i)];
    std::string clean;
    // ctisym gets its components separated by blanks: "x,y+1/2,z" becomes "x y+1/2 z", with quotes
    // and tildes dropped.
    for (char ch : text) {
      if (ch == '~' || ch == '\'') continue;
      clean.push_back(ch == ',' ? ' ' : ch);
    }
    Operator& o = ops[static_cast<std::size_t>(j - 1)];
    o.number = j;
    std::string rows[6];
    // The flag is cleared so that a value set afterwards comes from ctisym. Its own messages are
    // switched off around the call, and c.error names the operator's text instead.
    units.ErrFlag = 0;
    setignoreeto(true);
    setignorewto(true);
    ctisym(clean, o.rot, o.trans, rows, 0);
    resetignoree();
    resetignorew();
    if (units.ErrFlag != 0) {
      units.ErrFlag = 0;
      c.error("CIF syntax problem in " + c.place(text), text);
      return false;
    }
    od0do1(o.trans, o.trans, nd);
    // An operator with the unit matrix is a lattice translation. The identity counts as one as
    // well, so NLattVec includes the zero vector and is 1 for a primitive lattice.
    if (unitmatrix(o.rot, nd, 1.f)) {
      if (symm.NLattVec >= MaxLattVec) {
        c.error("more than " + std::to_string(MaxLattVec) + " centring vectors in " + c.file, titem);
        return false;
      }
      const int v = ++symm.NLattVec;
      for (int k = 1; k <= 6; ++k) symm.CentrVec(k, v, 1, kp) = k <= nd ? o.trans[k - 1] : 0.f;
    }
  }
  if (symm.NLattVec == 0) {
    c.error("the symmetry operators of " + c.file + " have no identity", titem);
    return false;
  }
  // This waits until symm holds all centring vectors, and comes before the reduction below, which
  // compares translations with zero.
  for (Operator& o : ops) normcentr(o.trans);
  // One operator per matrix, the identity first.
  std::vector<Operator> kept;
  // Operators that differ only by a centring vector share a matrix, so only the first of each
  // matrix is kept. The swap brings the identity to the front wherever the CIF lists it.
  for (const Operator& o : ops) {
    bool seen = false;
    for (const Operator& k : kept) seen = seen || samematrix(k.rot, o.rot, nd * nd);
    if (seen) continue;
    kept.push_back(o);
    if (kept.size() > 1 && unitmatrix(o.rot, nd, 1.f) && zerotranslation(o.trans, nd)) std::swap(kept.front(), kept.back());
  }
  // ICentro is 1 only for an inversion at the origin, without a translation; otherwise it stays 2
  // and an inversion elsewhere remains an ordinary operator. The factor 3 - ICentro used below is
  // then 2 or 1.
  symm.ICentro = 2;
  for (const Operator& k : kept)
    if (unitmatrix(k.rot, nd, -1.f) && zerotranslation(k.trans, nd)) symm.ICentro = 1;
  if (symm.ICentro == 1) {
    // With the inversion held in ICentro, each improper operator is a proper one times the
    // inversion and would be counted twice. Only those with a positive determinant stay.
    std::vector<Operator> proper;
    for (const Operator& k : kept) {
      const float* r = k.rot;
      // Reads element (i, j) of the leading 3 x 3 block. The stride is nd, so in four dimensions
      // element (1, 2) is r[4], not r[3].
      auto e = [&](int i, int j) { return r[(j - 1) * nd + i - 1]; };
      const float det = e(1, 1) * (e(2, 2) * e(3, 3) - e(2, 3) * e(3, 2)) -
                        e(1, 2) * (e(2, 1) * e(3, 3) - e(2, 3) * e(3, 1)) +
                        e(1, 3) * (e(2, 1) * e(3, 2) - e(2, 2) * e(3, 1));
      // The determinant of a crystallographic rotation part is 1 or -1, so 0.1 separates the two
      // with room for rounding.
      if (det > 0.1f) proper.push_back(k);
    }
    kept.swap(proper);
  }
  symm.NSymm = static_cast<int>(kept.size());
  for (int n = 1; n <= symm.NSymm; ++n) {
    const Operator& o = kept[static_cast<std::size_t>(n - 1)];
    // Unused elements are zeroed, so no numbers of an earlier, larger operator remain behind the
    // nd * nd packed ones.
    for (int e = 1; e <= 36; ++e) symm.SymmRot(e, n, 1, kp) = e <= nd * nd ? o.rot[e - 1] : 0.f;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) symm.SymmRot3(i, j, n, 1, kp) = o.rot[(j - 1) * nd + i - 1];
    for (int i = 1; i <= 6; ++i) symm.SymmTrans(i, n, 1, kp) = i <= nd ? o.trans[i - 1] : 0.f;
    codesym(o.rot, o.trans, &symm.SymmText(1, n, 1, kp), 0, SymmTextLen);
  }
  symm.SymmMultiplier = static_cast<float>((3 - symm.ICentro) * symm.NLattVec);
  std::string group(GroupSymbolLen, ' ');
  findsmbsgnamed(group, 0, 1);
  // An error flag left by the search for the group symbol does not fail the import.
  units.ErrFlag = 0;
  symm.GroupSymbol = tofield(group, GroupSymbolLen);
  // The number of operators of the full group. It is at least 1, as the identity is in both
  // counts, so atomtypes() can divide by it.
  c.generalpositions = (3 - symm.ICentro) * symm.NLattVec * symm.NSymm;
  return true;
}

// Tubes are numbered from 1 and this array from 0. The notice in radiation() spells out the
// wavelength as text and has to agree with this entry.
constexpr float DefaultLambda = TubeLamAve[5];  // Mo K-alpha

// The tube of a radiation type such as "Cu K\a", "MoKa" or "Ag K-alpha", 0 for any other.
int kalphatube(std::string type) {
  // "Cu K\a" shrinks to "CuKa" and "Ag K-alpha" to "AgKalpha", so one comparison after the anode's
  // symbol covers the spellings. Another line, such as "Cu Kb", or an anode alone gives 0.
  std::erase_if(type, [](char ch) { return ch == ' ' || ch == '\t' || ch == '-' || ch == '\\'; });
  mala(type);
  for (int k = 1; k <= NTubes; ++k) {
    std::string anode(usedpart(atomy.TubeAnode(k)));
    mala(anode);
    const std::string rest = type.substr(0, anode.size()) == anode ? type.substr(anode.size()) : "";
    if (rest == "ka" || rest == "kalpha" || rest == "kalpha1,2" || rest == "ka1,2") return k;
  }
  return 0;
}

// Chooses the wavelength in the order given value, K-alpha tube named by the radiation type,
// default. It must run before atomtypes(), because atomy.Radiation decides which scattering data
// the types get.
bool radiation(CifImport& c) {
  std::string missing, type;
  float lambda = DefaultLambda, su = 0.f;
  int st = 0;
  cifgetreal(c.block, c.key(51, 10), lambda, su, missing, st);
  if (st == -2 && c.failed(st, missing)) return false;
  const bool given = st == 0 && missing != "?";
  // The read may have changed lambda even when it gave no usable value, so the default is set
  // again.
  if (!given) lambda = DefaultLambda;
  cifgetst(c.block, c.key(48, 10), type, missing, st);
  if (st == -2 && c.failed(st, missing)) return false;
  // The text is copied before mala changes type, so that messages quote it as the CIF has it.
  const std::string typetext(usedpart(type));
  mala(type);
  const bool neutrons = st == 0 && usedpart(type) == "neutron";
  const int tube = st == 0 && !given && !neutrons ? kalphatube(typetext) : 0;
  if (tube > 0) lambda = TubeLamAve[tube - 1];
  c.wavelength = lambda;
  c.wavelengthfrom = given ? "" : tube > 0 ? "_diffrn_radiation_type '" + typetext + "'" : "default";
  if (!given && tube == 0 && c.code != 2)
    fechybne(-1.f, -1.f, c.file + " gives no wavelength: the default 0.71073 A (Mo K-alpha) is used",
             st == 0 ? "_diffrn_radiation_type '" + typetext + "' names no K-alpha tube" : "", 0, 3);
  atomy.NRad = 1;
  atomy.Radiation = atomy.RadType(1) = neutrons ? 2 : 1;
  if (neutrons) {
    // Neutrons have no K-alpha doublet: both components get the same wavelength and the ratio is
    // zero.
    atomy.LamAve = atomy.Lambda(1) = atomy.KAlpha1 = atomy.KAlpha1Rad(1) = atomy.KAlpha2 = atomy.KAlpha2Rad(1) = lambda;
    atomy.KAlphaRatio = atomy.KAlphaR(1) = 0.f;
    atomy.NAlpha(1) = 1;
    atomy.LamType = atomy.TubeIndex(1) = 0;
  } else {
    setlambda(lambda);
  }
  return true;
}

// Fills type t with its names, its count per formula unit and its tabulated data. The names must
// be stored before cifatomtypedata, which reads them back from atomy.
void newtype(int t, const std::string& symbol, float count) {
  const int kp = metrics.KPhase;
  std::string full = symbol.substr(0, 7);
  uprat(full);
  std::string pure;
  getpureattype(full, pure);
  uprat(pure);
  atomy.AtTypeFull(t, kp) = tofield(full, 7);
  atomy.AtTypeName(t, kp) = tofield(pure, 2);
  cabs.FormulaAt(t, kp) = tofield(pure, 2);
  cabs.FormulaCount(t, kp) = count;
  cifatomtypedata(t);
}

// The number of Gaussians of the atom types' form-factor fits: the highest n of an item
// _atom_type_scat_cromer_mann_an in the block (0 when none).
int gaussianterms(const CifImport& c) {
  int n = 0;
  for (int k = 1; k <= 12; ++k) {
    const std::string a = "scat_cromer_mann_a" + std::to_string(k);
    if (c.block.items.count("_atom_type_" + a) > 0 || c.block.items.count("_atom_type." + a) > 0) n = k;
  }
  return n;
}

// Takes the atom types from the first source that exists: a loop with counts per cell, a loop of
// symbols alone, or the chemical formula. Scattering values of the CIF then replace the tabulated
// ones. It needs generalpositions, the radiation and Z to be set.
bool atomtypes(CifImport& c) {
  const int kp = metrics.KPhase;
  const int m = c.generalpositions;
  std::string missing, formula;
  CifColumns col;
  int n = 0, st = 0;
  cifgetloop(c.block, c.key(21, 3), col, c.key(3, 3), 1, n, missing, st);
  if (st == -2 && c.failed(st, missing)) return false;
  std::vector<std::string> symbols;
  std::vector<float> counts;
  // This scale suits types without known counts: they get the count m below, so that m * (1 / m)
  // leaves one atom each per formula unit.
  float f = 1.f / static_cast<float>(m);
  auto fromformula = [&](const std::string& text) {
    std::string names[MaxAtType];
    float cnt[MaxAtType];
    int nf = 0;
    pitchemformula(text, names, cnt, nf);
    symbols.assign(names, names + nf);
    counts.assign(cnt, cnt + nf);
    // Counts from a formula are already per formula unit and need no scaling.
    f = 1.f;
    c.formulagiven = nf > 0;
  };
  auto formulaof = [&](int first, int second) {
    int fs = 0;
    cifgetst(c.block, c.key(first, 6), formula, missing, fs);
    if (fs == -1) cifgetst(c.block, c.key(second, 6), formula, missing, fs);
    return fs == 0 && idel(formula) > 0 && formula != "?";
  };
  if (st == 0) {
    for (int r = 0; r < n; ++r) {
      symbols.push_back(col.keys.size() > static_cast<std::size_t>(r) ? col.keys[static_cast<std::size_t>(r)] : "");
      counts.push_back(col.values.size() > static_cast<std::size_t>(r) ? col.values[static_cast<std::size_t>(r)] : 0.f);
    }
    // The counts are the cell's contents: per formula unit they are count / Z.
    c.cellcounts = true;
    // Z must be settled before f is formed from it. With 8 atoms in the cell and Z = 4 the type
    // gets 2 per formula unit.
    if (!c.zgiven && !counts.empty()) cabs.NUnits = cifassumedz(c, counts.data(), static_cast<int>(counts.size()));
    f = 1.f / static_cast<float>(std::max(cabs.NUnits, 1));
  } else {
    cifgetloop(c.block, c.key(21, 3), col, "", 0, n, missing, st);
    if (st == -2 && c.failed(st, missing)) return false;
    if (st != 0) {
      if (formulaof(22, 23)) fromformula(formula);
    } else {
      // The loop's symbols are the types; a formula only gives their counts per formula unit,
      // an element's count shared by its types.
      std::vector<std::string> elements;
      std::vector<float> inunit;
      if (formulaof(23, 22)) {
        fromformula(formula);
        elements.swap(symbols);
        inunit.swap(counts);
      }
      auto element = [](const std::string& type) {
        std::string full = type.substr(0, 7), pure;
        uprat(full);
        getpureattype(full, pure);
        uprat(pure);
        return std::string(usedpart(pure));
      };
      for (int r = 0; r < n; ++r) symbols.push_back(col.keys[static_cast<std::size_t>(r)]);
      for (const std::string& type : symbols) {
        float count = static_cast<float>(m);
        if (!elements.empty()) {
          const std::string e = element(type);
          const auto at = std::find_if(elements.begin(), elements.end(), [&](const std::string& x) { return element(x) == e; });
          const auto same = std::count_if(symbols.begin(), symbols.end(), [&](const std::string& x) { return element(x) == e; });
          // For the formula Fe3 O4 and the types Fe2+, Fe3+ and O2-, both iron types get 3 / 2 =
          // 1.5 and oxygen gets 4. An element the formula lacks gets 1. The type itself is among
          // those counted, so same is never zero.
          count = at == elements.end() ? 1.f : inunit[static_cast<std::size_t>(at - elements.begin())] / static_cast<float>(same);
        }
        counts.push_back(count);
      }
    }
  }
  if (static_cast<int>(symbols.size()) > MaxAtType) {
    c.error("more than " + std::to_string(MaxAtType) + " atom types in " + c.file, c.key(21, 3));
    return false;
  }
  atomy.NAtFormula = cabs.NFormula = static_cast<int>(symbols.size());
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    newtype(t, symbols[static_cast<std::size_t>(t - 1)], counts[static_cast<std::size_t>(t - 1)] * f);
  atomy.FFType = atomy.FFTypePhase(kp) = -9;
  auto bysymbol = [&](const std::string& s) {
    for (int t = 1; t <= atomy.NAtFormula; ++t)
      if (usedpart(atomy.AtTypeName(t, kp)) == usedpart(s)) return t;
    return 0;
  };
  if (atomy.Radiation == 1) {
    // The first pass reads the real part of the anomalous scattering and the second the imaginary
    // part. A type without a row keeps the value set by newtype.
    for (int pass = 0; pass < 2; ++pass) {
      cifgetloop(c.block, c.key(21, 3), col, c.key(pass == 0 ? 17 : 16, 3), 1, n, missing, st);
      if (st == -2 && c.failed(st, missing)) return false;
      for (int r = 0; r < n && st == 0; ++r) {
        const int t = bysymbol(col.keys[static_cast<std::size_t>(r)]);
        if (t > 0) (pass == 0 ? atomy.FFra(t, kp) : atomy.FFia(t, kp)) = col.values[static_cast<std::size_t>(r)];
      }
    }
    // A fit of more Gaussians than the nine coefficients hold: the tables of the installation.
    const int terms = gaussianterms(c);
    if (terms > 4) {
      fechybne(-1.f, -1.f,
               "the form factors of " + c.file + " are " + std::to_string(terms) + "-Gaussian fits",
               "the program's own tables are used for every atom type", 0, 3);
      // The coefficients newtype took from the tables are still in place, so nothing needs to be
      // undone.
      return true;
    }
    // a1..a4 to the stored positions 1, 3, 5, 7, b1..b4 to 2, 4, 6, 8, c to 9.
    static const int position[9] = {1, 3, 5, 7, 2, 4, 6, 8, 9};
    for (int k = 1; k <= 9; ++k) {
      cifgetloop(c.block, c.key(21, 3), col, c.key(6 + k, 3), 1, n, missing, st);
      // Without the first coefficient the CIF is taken to have no fit and the tabulated one stays.
      // Once it is there, the other eight are required.
      if (st == -1 && k == 1) break;
      if (c.failed(st, missing)) return false;
      // Rows are matched to types by position, not by symbol. The extra 1 skips FFBasic(1), which
      // holds the sum: a1 goes to 2, b1 to 3 and c to 10.
      for (int r = 0; r < n && r < atomy.NAtFormula; ++r)
        atomy.FFBasic(position[k - 1] + 1, r + 1, kp) = col.values[static_cast<std::size_t>(r)];
    }
    // At zero scattering angle every exponential is 1, so the form factor there is a1 + a2 + a3 +
    // a4 + c.
    for (int t = 1; t <= atomy.NAtFormula; ++t)
      atomy.FFBasic(1, t, kp) = atomy.FFBasic(2, t, kp) + atomy.FFBasic(4, t, kp) + atomy.FFBasic(6, t, kp) +
                                atomy.FFBasic(8, t, kp) + atomy.FFBasic(10, t, kp);
  } else {
    cifgetloop(c.block, c.key(21, 3), col, c.key(18, 3), 1, n, missing, st);
    if (st == -2 && c.failed(st, missing)) return false;
    for (int r = 0; r < n && r < atomy.NAtFormula && st == 0; ++r) atomy.FFn(r + 1, kp) = col.values[static_cast<std::size_t>(r)];
  }
  return true;
}

}  // namespace

// Assumes Z as the greatest common divisor of the cell's atom counts: 8, 16 and 4 give 4. A count
// more than 0.01 from a whole number, such as 7.5, or a list without atoms gives the number of
// general positions instead, so symmetry() must have run.
int cifassumedz(CifImport& c, const float* counts, int n) {
  int z = 0;
  for (int t = 0; t < n && z >= 0; ++t) {
    const float r = std::round(counts[t]);
    if (std::fabs(counts[t] - r) > 0.01f) z = -1;
    else if (r > 0.5f) z = std::gcd(z, static_cast<int>(r));  // a type without atoms says nothing
  }
  if (z <= 0) z = c.generalpositions;
  fechybne(-1.f, -1.f, "the number of formula units is not given in " + c.file,
           "Z = " + std::to_string(z) + " is assumed from the contents of the cell", 0, 3);
  return z;
}

// Loads the tabulated data of type t, using the names already stored in atomy. A weight, radius or
// colour that is not found becomes zero or blank and does not fail the import.
void cifatomtypedata(int t) {
  const int kp = metrics.KPhase;
  const std::string full(usedpart(atomy.AtTypeFull(t, kp))), pure(usedpart(atomy.AtTypeName(t, kp)));
  int ierr = 0;
  float v = 0.f;
  realfromatomfile(pure, "atweight", v, 0, ierr);
  atomy.AtWeight(t, kp) = ierr == 0 ? v : 0.f;
  realfromatomfile(pure, "atradius", v, 0, ierr);
  atomy.AtRadius(t, kp) = ierr == 0 ? v : 0.f;
  std::string color(15, ' ');
  stringfromatomfile(pure, "color", color, 0, ierr);
  atomy.AtColor(t, kp) = ierr == 0 ? color : std::string(15, ' ');
  if (atomy.Radiation == 1) {
    importanomalous(full, pure, atomy.FFra(t, kp), atomy.FFia(t, kp));
  } else {
    atomy.FFra(t, kp) = atomy.FFia(t, kp) = 0.f;
  }
  float coef[9] = {};
  realafromatomfile(full, "Xray_form_factor_analytical", coef, 9, ierr);
  // The full symbol, which may carry a charge, is tried first and the bare element is the
  // fallback.
  if (ierr != 0) realafromatomfile(pure, "Xray_form_factor_analytical", coef, 9, ierr);
  if (ierr != 0)
    for (float& x : coef) x = 0.f;
  for (int i = 0; i < 9; ++i) atomy.FFBasic(i + 2, t, kp) = coef[i];
  // The coefficients alternate a1, b1, a2, b2 and so on with c last, so the even indices add up to
  // the form factor at zero angle.
  atomy.FFBasic(1, t, kp) = coef[0] + coef[2] + coef[4] + coef[6] + coef[8];
  units.ErrFlag = 0;
}

// Runs the steps in the order of their needs: the dimension before the operators, the operators
// and radiation before the atom types. It returns false at the first failure, and what was stored
// up to then stays in the shared blocks.
bool cifbasicdata(CifImport& c) {
  symm.NSymm = 0;
  atomy.NAtFormula = 0;
  symm.ICentro = 2;
  baskeys.PowderData = 0;
  baskeys.MultipoleModel = 0;
  ortho.NOrtho = 0;
  bool missingmark = false;
  if (!cell(c, missingmark) || !modulation(c, missingmark)) return false;
  if (missingmark) {
    c.error("Cell parameters or modulation vector missing", "");
    return false;
  }
  if (!symmetry(c) || !radiation(c)) return false;
  std::string missing;
  int z = 1, st = 0;
  cifgetint(c.block, c.key(4, 5), z, missing, st);
  if (c.failed(st == -2 ? st : 0, missing)) return false;
  // A Z that is absent, "?" or not positive counts as not given. NUnits is then 1 until
  // atomtypes() can assume a better value from the cell's contents.
  c.zgiven = st == 0 && missing != "?" && z > 0;
  cabs.NUnits = c.zgiven ? z : 1;
  if (!atomtypes(c)) return false;

  setformula();
  // Cleared so that the tests below see only errors of the iom50 calls; the second call is skipped
  // if the first one fails.
  units.ErrFlag = 0;
  iom50(1, 0);
  if (units.ErrFlag == 0) iom50(0, 0);
  if (units.ErrFlag != 0) return false;
  units.ExistM(3) = 1;
  // The last check needs the cell, the modulation vectors and the operators together: each can be
  // valid alone while an operator does not keep the metric.
  if (symmmetricbreaker() != 0) {
    c.error("Cell parameters and/or modulation vectors are not", "consistent with symmetry, please check it");
    return false;
  }
  return true;
}

}  // namespace vorn
