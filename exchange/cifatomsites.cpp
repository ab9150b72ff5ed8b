// The structure model of a CIF import: atom sites, displacement parameters, modulation waves.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/atoms/atomnames.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cifsites.h"
#include "crystal/model/cm4.h"
#include "crystal/scattering/formula.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/specpos.h"
#include "crystal/metrics/tensors.h"
#include "crystal/model/waves.h"
#include "exchange/cifimport.h"
#include "exchange/nacticifkeys.h"
#include "exchange/shelxcompletion.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// sites tests the row count against this limit before it writes the first atom.
constexpr int MaxCifAtoms = 500;

// Labels are cut and put in atom-name case the same way when sites stores them and when
// atomoflabel looks them up; a change to one side alone would break the match. Two labels that
// agree in their first 8 characters become the same name.
std::string atomname(const std::string& label) {
  std::string n = std::string(usedpart(label)).substr(0, 8);
  uprat(n);
  return n;
}

// The atom a label names (compared on the 8 characters the names keep), 0 when none.
int atomoflabel(int nat, const std::string& label) {
  // A ktat result of zero or below is folded into 0, so callers have one value to test before they
  // index an atom array.
  const int k = ktat(&cm4.Atom(1), nat, atomname(label));
  return k > 0 ? k : 0;
}

// One column read together with the key column of its loop. Rows count from 0 in the vectors of
// col, while atoms count from 1. A status of 0 means the column was read; callers test it before
// they use the rows.
struct Loop {
  CifColumns col;
  int n = 0;
  int status = 0;
};

// Reads item beside key into l, with kind 1 for numbers and their uncertainties and 0 for text.
// The result is false only when the status is -2 and c.failed confirms it. A column that is merely
// absent gives true, so the caller must still look at l.status.
bool column(CifImport& c, Loop& l, const std::string& key, const std::string& item, int kind) {
  std::string missing;
  cifgetloop(c.block, key, l.col, item, kind, l.n, missing, l.status);
  return !(l.status == -2 && c.failed(l.status, missing));
}

// r counts from 0. A row beyond the end yields a shared blank string, so a short column reads as
// empty text instead of being indexed out of range.
const std::string& row(const std::vector<std::string>& v, int r) {
  static const std::string blank;
  return static_cast<std::size_t>(r) < v.size() ? v[static_cast<std::size_t>(r)] : blank;
}

// Creates the atoms from the coordinate loop, then sets Ai to the site-symmetry fraction times the
// occupancy. Rows are matched to atoms by position here, not by label, because this loop is the
// one that defines the atoms.
bool sites(CifImport& c, int& nat) {
  nat = 0;
  for (int x = 1; x <= 3; ++x) {
    Loop l;
    if (!column(c, l, c.key(33, 1), c.key(29 + x, 1), 1)) return false;
    // The x column fixes the number of atoms and gives every atom its defaults; the y and z passes
    // only add coordinates to them.
    if (x == 1) {
      if (l.status != 0 || l.n == 0) return !c.failed(-1, c.key(33, 1));
      if (l.n > MaxCifAtoms) {
        c.error("more than " + std::to_string(MaxCifAtoms) + " atom sites in " + c.file, c.key(33, 1));
        return false;
      }
      nat = l.n;
      for (int i = 1; i <= nat; ++i) {
        cm4.Atom(i) = tofield(atomname(row(l.col.keys, i - 1)), 8);
        cm4.AtType(i) = 1;
        cm4.AdpType(i) = 1;
        cm4.AtPart(i) = cm4.AtPhase(i) = 1;
        cm4.Ai(i) = 1.f;
        // Parameter blocks follow one another in steps of 10, so the third atom starts at
        // KeyAtomFirst + 20. The step must equal AtParCount.
        cm4.AtParFirst(i) = i == 1 ? KeyAtomFirst : cm4.AtParFirst(i - 1) + 10;
        cm4.AtParCount(i) = 10;
        for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = csm4.sBeta(k, i) = 0.f;
      }
    }
    for (int i = 1; i <= nat && i <= l.n; ++i) {
      cm4.AtX(x, i) = l.col.values[static_cast<std::size_t>(i - 1)];
      csm4.sAtX(x, i) = l.col.sus[static_cast<std::size_t>(i - 1)];
    }
  }
  for (int i = 1; i <= nat; ++i) {
    int n = 1;
    // n is the count specpos finds for the site: 2 gives Ai = 0.5, and a general position with 1
    // gives 1. The lower bound of 1 keeps the division defined.
    specpos(&cm4.AtX(1, i), 1, 0.1f, n);
    cm4.Ai(i) = 1.f / static_cast<float>(std::max(n, 1));
  }
  Loop occ;
  if (!column(c, occ, c.key(33, 1), c.key(41, 1), 1)) return false;
  // Sites without an occupancy value count as fully occupied. With a site fraction of 0.5 and an
  // occupancy of 0.8, Ai becomes 0.4 below.
  std::vector<float> occupancy(static_cast<std::size_t>(nat), 1.f);
  for (int r = 0; r < occ.n && r < nat && occ.status == 0; ++r) occupancy[static_cast<std::size_t>(r)] = occ.col.values[static_cast<std::size_t>(r)];
  for (int i = 1; i <= nat; ++i) {
    cm4.Ai(i) *= occupancy[static_cast<std::size_t>(i - 1)];
    csm4.sAi(i) = 0.f;
  }
  Loop mult;
  if (!column(c, mult, c.key(33, 1), c.key(44, 1), 1)) return false;
  // The Wyckoff letter and the multiplicity as the file gives them, for the bond-valence
  // listing; blank and 0 without the items.
  Loop wyckoff;
  if (!column(c, wyckoff, c.key(33, 1), c.key(49, 1), 0)) return false;
  for (int i = 1; i <= nat; ++i) {
    cifsites.AtWyckoff(i) = " ";
    cifsites.AtSiteMult(i) = 0;
  }
  for (int r = 0; r < wyckoff.n && r < nat && wyckoff.status == 0; ++r) {
    const std::string w(usedpart(row(wyckoff.col.svalues, r)));
    const std::size_t at = w.find_first_not_of(' ');
    // A question mark or a dot is CIF's placeholder for an unknown or inapplicable value and
    // leaves the letter blank.
    if (at != std::string::npos && w[at] != '?' && w[at] != '.') cifsites.AtWyckoff(r + 1) = w.substr(at, 1);
  }
  for (int r = 0; r < mult.n && r < nat && mult.status == 0; ++r)
    cifsites.AtSiteMult(r + 1) = static_cast<int>(std::lround(mult.col.values[static_cast<std::size_t>(r)]));
  // A multiplicity of 1 on every general position: the file counts a site as a fraction of the
  // general position (SHELXL's convention).
  bool fractions = mult.status == 0 && mult.n > 0 && c.generalpositions > 1;
  int general = 0;
  for (int r = 0; r < mult.n && r < nat && fractions; ++r) {
    const std::size_t k = static_cast<std::size_t>(r);
    // Ai equal to the bare occupancy means a site fraction of 1, thus a general position. Special
    // positions are passed over, as their multiplicity does not tell the two conventions apart
    // here.
    if (std::fabs(cm4.Ai(r + 1) - occupancy[k]) > 0.0001f) continue;
    fractions = std::fabs(mult.col.values[k] - 1.f) <= 0.0001f;
    ++general;
  }
  // Without a single general position among the rows there is no evidence for fractions, and the
  // numbers are taken as ordinary multiplicities.
  fractions = fractions && general > 0;
  int mismatches = 0;
  for (int r = 0; r < mult.n && r < nat && mult.status == 0; ++r) {
    const float given = mult.col.values[static_cast<std::size_t>(r)];
    // With 8 general positions, a fraction of 0.5 and a plain multiplicity of 4 both give m = 4,
    // and at full occupancy o = 0.5 is compared with Ai.
    const float m = fractions ? given * static_cast<float>(c.generalpositions) : std::round(given);
    const float o = m * occupancy[static_cast<std::size_t>(r)] / static_cast<float>(c.generalpositions);
    if (std::fabs(cm4.Ai(r + 1) - o) <= 0.0001f) continue;
    // The first disagreement is reported with its atom and later ones are just counted. Ai keeps
    // the value derived from the symmetry in either case.
    if (++mismatches == 1)
      fechybne(-1.f, -1.f,
               "the item \"" + std::string(usedpart(cifkeys.key(44, 1))) + "\" for the atom \"" +
                   std::string(usedpart(cm4.Atom(r + 1))) + "\"",
               "is not in accordance with the derived site symmetry", 0, 3);
  }
  if (mismatches > 0)
    fechybne(-1.f, -1.f,
             mismatches == 1 ? std::string("the previous error has occurred just once")
                             : "the previous error has occurred " + std::to_string(mismatches) + " times",
             "It will not have an influence to subsequent work", 0, 3);
  return true;
}

// Gives each atom its type, appending types the formula lacks, and then works out the cell
// contents or the number of units if the file left them open. It needs the final Ai from sites,
// because the sums below are built from it.
bool types(CifImport& c, int nat) {
  const int kp = metrics.KPhase;
  Loop l;
  if (!column(c, l, c.key(33, 1), c.key(46, 1), 0)) return false;
  bool added = false;
  for (int i = 1; i <= nat; ++i) {
    std::string t;
    int type = 0;
    if (l.status == 0) {
      t = std::string(usedpart(row(l.col.svalues, i - 1)));
      // A site whose type symbol names a type of the type loop in full (Fe2+ beside Fe3+)
      // takes that type, its charge with it.
      for (int k = 1; k <= atomy.NAtFormula && type == 0; ++k)
        if (eqigcase(usedpart(atomy.AtTypeFull(k, kp)), t)) type = k;
    } else {
      const std::string name(usedpart(cm4.Atom(i)));
      // Without type symbols the label up to its first digit or opening parenthesis serves, so FE1
      // gives FE. A label that starts with a digit gives nothing and falls back to the first type
      // of the formula.
      t = name.substr(0, name.find_first_of("0123456789("));
      if (t.empty() && atomy.NAtFormula > 0) t = std::string(usedpart(atomy.AtTypeFull(1, kp)));
    }
    t = t.substr(0, 2);
    uprat(t);
    // A charge or count digit in second place is dropped: O2- is cut to O2 and ends as O.
    if (t.size() > 1 && t[1] >= '0' && t[1] <= '9') t[1] = ' ';
    t = std::string(usedpart(t));
    // The short name is tried only if the full symbol found nothing; otherwise Fe3+ could end up
    // on the first iron type.
    for (int k = 1; k <= atomy.NAtFormula && type == 0; ++k)
      if (eqigcase(usedpart(atomy.AtTypeName(k, kp)), t)) type = k;
    if (type == 0) {
      // The limit is tested before NAtFormula grows, since the new number is used at once as an
      // index into the type tables.
      if (atomy.NAtFormula >= MaxAtType) {
        c.error("more than " + std::to_string(MaxAtType) + " atom types in " + c.file, c.key(46, 1));
        return false;
      }
      type = ++atomy.NAtFormula;
      cabs.NFormula = atomy.NAtFormula;
      std::string pure;
      getpureattype(t, pure);
      atomy.AtTypeFull(type, kp) = tofield(t, 7);
      atomy.AtTypeName(type, kp) = tofield(pure, 2);
      cabs.FormulaAt(type, kp) = tofield(pure, 2);
      // The count of 1 is provisional; when no formula is given and the sites hold atoms, the
      // division by NUnits below replaces it.
      cabs.FormulaCount(type, kp) = 1.f;
      cifatomtypedata(type);
      added = true;
    }
    cm4.AtType(i) = type;
  }
  Loop flag;
  if (!column(c, flag, c.key(33, 1), c.key(21, 1), 0)) return false;
  // Dummy atoms get zero occupancy. This has to precede the summation below, or they would be
  // counted in the cell contents.
  for (int r = 0; r < flag.n && r < nat && flag.status == 0; ++r)
    if (eqigcase(usedpart(row(flag.col.svalues, r)), "dum")) cm4.Ai(r + 1) = 0.f;
  // Without the cell contents in the file they are those of the sites: occupancy times
  // multiplicity, ai M, summed over the atoms of each type.
  bool contents = false;
  if (!c.cellcounts) {
    // An atom with Ai = 0.5 among 8 general positions adds 4 atoms to the cell.
    std::vector<float> cell(static_cast<std::size_t>(atomy.NAtFormula), 0.f);
    for (int i = 1; i <= nat; ++i)
      cell[static_cast<std::size_t>(cm4.AtType(i) - 1)] += cm4.Ai(i) * static_cast<float>(c.generalpositions);
    float sites = 0.f, unit = 0.f;
    for (int t = 1; t <= atomy.NAtFormula; ++t) {
      sites += cell[static_cast<std::size_t>(t - 1)];
      unit += cabs.FormulaCount(t, kp);
    }
    if (c.formulagiven) {
      // The formula gives the counts of one unit; the sites tell how many units there are.
      if (!c.zgiven && unit > 0.f && sites > 0.f) {
        // With 32 atoms from the sites and 8 in the formula, Z becomes 4. Rounding absorbs partial
        // occupancies, and the lower bound prevents a Z of 0.
        const int z = std::max(1, static_cast<int>(std::lround(sites / unit)));
        fechybne(-1.f, -1.f, "the number of formula units is not given in " + c.file,
                 "Z = " + std::to_string(z) + " is assumed from the atom sites and the formula", 0, 3);
        cabs.NUnits = z;
        contents = true;
      }
    } else if (sites > 0.f) {
      // Here the counts follow from Z: 16 atoms of one type in the cell and Z = 4 give 4 per
      // formula unit. Z must therefore be settled before the loop that divides by it.
      if (!c.zgiven) cabs.NUnits = cifassumedz(c, cell.data(), atomy.NAtFormula);
      for (int t = 1; t <= atomy.NAtFormula; ++t)
        cabs.FormulaCount(t, kp) = cell[static_cast<std::size_t>(t - 1)] / static_cast<float>(std::max(cabs.NUnits, 1));
      contents = true;
    }
  }
  if (added || contents) {
    // Types taken from the sites have the analytical form factors as types of a formula.
    atomy.FFType = atomy.FFTypePhase(kp) = -9;
    setformula();
    // The flag is cleared so that the tests after it speak of the iom50 calls alone; the second
    // call is made only if the first left it at 0.
    units.ErrFlag = 0;
    iom50(1, 0);
    if (units.ErrFlag == 0) iom50(0, 0);
    if (units.ErrFlag != 0) return false;
  }
  return true;
}

// The passes run from isotropic to anisotropic and from U to B, and a later one overwrites an
// earlier one. An atom listed in both forms therefore ends up anisotropic.
bool displacement(CifImport& c, int nat) {
  const int kp = metrics.KPhase;
  // Isotropic U, then B; a row goes to the atom its label names.
  for (int pass = 0; pass < 2; ++pass) {
    Loop l;
    if (!column(c, l, c.key(33, 1), c.key(pass == 0 ? 48 : 19, 1), 1)) return false;
    // Isotropic values are kept as B in the first Beta element: U = 0.05 becomes about 3.95, while
    // B goes in unchanged.
    const float factor = pass == 0 ? kEightPiSqF : 1.f;
    for (int r = 0; r < l.n && l.status == 0; ++r) {
      const int i = atomoflabel(nat, row(l.col.keys, r));
      if (i == 0) continue;
      for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = csm4.sBeta(k, i) = 0.f;
      cm4.Beta(1, i) = factor * l.col.values[static_cast<std::size_t>(r)];
      csm4.sBeta(1, i) = factor * l.col.sus[static_cast<std::size_t>(r)];
    }
  }
  // Anisotropic U, then B: beta_ij = 2 pi^2 a*_i a*_j U_ij, and B_ij = 8 pi^2 U_ij.
  for (int pass = 0; pass < 2; ++pass) {
    const std::string name = c.key(pass == 0 ? 11 : 2, 1);
    // The last two characters of the key are its tensor indices. They are cut off and replaced by
    // the pair indext gives for k, so the columns follow the order of the Beta elements.
    const std::string stem = name.substr(0, name.size() >= 2 ? name.size() - 2 : 0);
    for (int k = 1; k <= 6; ++k) {
      int a = 0, b = 0;
      indext(k, a, b);
      Loop l;
      if (!column(c, l, c.key(8, 1), stem + std::to_string(a) + std::to_string(b), 1)) return false;
      // For c.code 2 the second pass scales by 0.0001 alone, without the cell-dependent factor;
      // otherwise B is first brought to U by the division by 8 pi^2.
      const float factor = pass == 0 ? metrics.UToBetaFactor(k, 1, kp)
                                     : c.code == 2 ? 0.0001f : metrics.UToBetaFactor(k, 1, kp) / kEightPiSqF;
      for (int r = 0; r < l.n && l.status == 0; ++r) {
        const int i = atomoflabel(nat, row(l.col.keys, r));
        if (i == 0) continue;
        // The 11 element alone marks the atom as anisotropic, and it also replaces the isotropic B
        // held in the same place.
        if (k == 1) cm4.AdpType(i) = 2;
        cm4.Beta(k, i) = factor * l.col.values[static_cast<std::size_t>(r)];
        csm4.sBeta(k, i) = factor * l.col.sus[static_cast<std::size_t>(r)];
      }
    }
  }
  return true;
}

// The Fourier loop of one kind of wave: roles (1..9) of the columns, then the records.
struct Term {
  // Zero in any of these means not given. index is the axis 1 to 3 or the tensor element 1 to 6,
  // and it stays 0 for occupation waves.
  int atom = 0, index = 0, wave = 0;
  float cs = 0.f, scs = 0.f, sn = 0.f, ssn = 0.f, mod = 0.f, smod = 0.f, ph = 0.f, sph = 0.f;
  // Tells store to use mod and ph in place of cs and sn.
  bool polar = false;
};

// kind 2 position (roles: 2 axis, 4 wave, 5 cos, 7 modulus, 8 phase, 9 sin), 3 ADP (3 tensor
// element), 1 occupation (3 wave, 4 cos, 6 modulus, 7 phase, 8 sin).
bool fourierloop(CifImport& c, int nat, int kind, int firstitem, int nroles, std::vector<Term>& terms) {
  // role[k] holds the position, counted from 1, of item k among the columns of the loop, or 0 if
  // the loop lacks it. The words of a record are told apart by this position.
  int role[10] = {};
  std::string value, missing, rec;
  int st = 0;
  for (int k = 1; k <= nroles; ++k) {
    cifgetst(c.block, c.key(firstitem + k - 1, 1), value, missing, st);
    if (st > 0) role[k] = st;
  }
  cifbeginloop(c.block, c.key(firstitem, 1), rec, missing, st);
  // Having no such loop is no error: terms stays empty and the import goes on.
  if (st != 0) return true;
  // The occupation loop has no axis or element column, so its roles from the wave number on sit
  // one lower than in the other two kinds.
  const int wave = kind == 1 ? 3 : 4, cosr = kind == 1 ? 4 : 5, modr = kind == 1 ? 6 : 7, phr = kind == 1 ? 7 : 8,
            sinr = kind == 1 ? 8 : 9;
  for (;;) {
    Term t;
    int k = 0, colno = 0;
    bool skip = false;
    for (;;) {
      std::string w;
      kus(rec, k, w);
      if (w.empty()) break;
      // A new loop or data name marks the end of this loop's rows; the terms gathered so far
      // stand.
      if (eqigcase(w, "loop_") || w[0] == '_') return true;
      ++colno;
      int r = 0;
      for (int q = 1; q <= nroles; ++q)
        if (role[q] == colno) r = q;
      // A column without a role is passed over, but it has already been counted in colno, which
      // keeps the following columns aligned.
      if (r == 0) continue;
      float v = 0.f, s = 0.f;
      int ist = 0;
      if (r == 1) {
        t.atom = atomoflabel(nat, w);
        // The rest of the row is still read; it is then reported and left out, and the import
        // continues.
        if (t.atom == 0) skip = true;
      } else if (r == 2 && kind == 2) {
        std::string a = w;
        mala(a);
        t.index = a == "x" ? 1 : a == "y" ? 2 : a == "z" ? 3 : 0;
        if (t.index == 0) return !c.failed(-2, rec);
      } else if (r == 3 && kind == 3) {
        std::string a = w;
        mala(a);
        // The position in this list becomes the index into AdpSin, AdpCos and UToBetaFactor, so
        // its order must match the order of the tensor elements there.
        static const char* const elems[6] = {"u11", "u22", "u33", "u12", "u13", "u23"};
        for (int e = 0; e < 6; ++e)
          if (a == elems[e]) t.index = e + 1;
        if (t.index == 0) return !c.failed(-2, rec);
      } else if (r == wave) {
        getintfromst(w, t.wave, ist);
        // The wave number later indexes the wave arrays directly, so it must be within range
        // before the term is stored.
        if (ist != 0 || t.wave < 1 || t.wave > MaxWave) {
          c.error("the wave number in " + c.place(rec) + " must be 1 to " + std::to_string(MaxWave), rec);
          return false;
        }
      } else {
        getrealesdfromst(w, v, s, ist);
        if (r == cosr) t.cs = v, t.scs = s;
        else if (r == sinr) t.sn = v, t.ssn = s;
        else if (r == modr) t.mod = v, t.smod = s;
        else if (r == phr) t.ph = v, t.sph = s;
      }
    }
    // The presence of a modulus or phase column decides, not the values, so every row of one loop
    // is taken in the same form.
    t.polar = role[modr] > 0 || role[phr] > 0;
    if (!skip && t.atom > 0 && t.wave > 0) {
      // A loop without the axis (or tensor element) column would store the term nowhere.
      if ((kind == 2 || kind == 3) && t.index == 0) {
        c.error("the wave in " + c.place(rec) + " names no " + (kind == 2 ? "axis" : "ADP element"), rec);
        return false;
      }
      terms.push_back(t);
    } else if (skip) {
      fechybne(-1.f, -1.f, "the wave in " + c.place(rec) + " names no atom of the structure", rec, 0, 3);
    }
    if (cifnewrecord(c.block, rec) != 0) return true;
  }
}

// The sine and cosine terms of one row, from modulus and phase when the loop gives them.
void store(const Term& t, float& sn, float& cs, float& ssn, float& scs) {
  cifsetmod(sn, cs, ssn, scs, t.sn, t.cs, t.ssn, t.scs, t.mod, t.ph, t.smod, t.sph, t.polar ? 1 : 0);
}

// Fills the modulation part of the model. The order matters: the wave slots are cleared first, the
// harmonic terms set NWave, and crenel and sawtooth then take the slot behind the last wave.
bool modulation(CifImport& c, int nat) {
  const int kp = metrics.KPhase;
  const int d = modul.NDimI;
  // Wave vectors as integer combinations of the modulation vectors.
  Loop q[3];
  for (int x = 0; x < 3; ++x)
    if (!column(c, q[x], c.key(64, 1), c.key(65 + x, 1), 1)) return false;
  for (int r = 0; r < q[0].n && q[0].status == 0 && q[1].status == 0 && q[2].status == 0; ++r) {
    int w = 0, ist = 0;
    getintfromst(row(q[0].col.keys, r), w, ist);
    if (ist != 0 || w < 1 || w > MaxWave) {
      c.error("the wave vector number " + std::string(usedpart(row(q[0].col.keys, r))) + " in " + c.file +
                  " must be 1 to " + std::to_string(MaxWave),
              c.key(64, 1));
      return false;
    }
    float v[3];
    for (int x = 0; x < 3; ++x) v[x] = static_cast<std::size_t>(r) < q[x].col.values.size() ? q[x].col.values[static_cast<std::size_t>(r)] : 0.f;
    bool found = false;
    // Coefficients from -32 to 32 are tried for each modulation vector in use, and unused
    // dimensions run once with 0. That is 65 trials for one vector and up to 274625 for three.
    const int l1 = 32, l2 = d >= 2 ? 32 : 0, l3 = d >= 3 ? 32 : 0;
    for (int j1 = -l1; j1 <= l1 && !found; ++j1)
      for (int j2 = -l2; j2 <= l2 && !found; ++j2)
        for (int j3 = -l3; j3 <= l3 && !found; ++j3) {
          const int j[3] = {j1, j2, j3};
          bool same = true;
          for (int x = 1; x <= 3 && same; ++x) {
            float s = 0.f;
            for (int m = 1; m <= d; ++m) s += static_cast<float>(j[m - 1]) * modul.QVec(x, m, 1, kp);
            // With a modulation vector of (0, 0, 0.3), a wave vector of (0, 0, 0.6) is matched by
            // the coefficient 2. The tolerance takes up rounding in the file, and the first match
            // ends the search.
            same = std::fabs(s - v[x - 1]) < 0.0001f;
          }
          if (!same) continue;
          found = true;
          for (int m = 1; m <= 3; ++m) waves.KWave(m, w, kp) = m <= d ? j[m - 1] : 0;
        }
  }
  for (int i = 1; i <= nat; ++i) {
    // Everything is zeroed before the terms arrive, because NWave grows by maximum from 0 and
    // waves the file does not list must have no amplitude.
    for (int k = 1; k <= MaxModKind; ++k) cm4.NWave(i, k) = cm4.ModFun(i, k) = 0;
    cm4.A0(i) = csm4.sA0(i) = 0.f;
    for (int w = 1; w <= MaxWave; ++w) {
      cm4.OccSin(w, i) = cm4.OccCos(w, i) = csm4.sOccSin(w, i) = csm4.sOccCos(w, i) = 0.f;
      for (int x = 1; x <= 3; ++x)
        cm4.PosSin(x, w, i) = cm4.PosCos(x, w, i) = csm4.sPosSin(x, w, i) = csm4.sPosCos(x, w, i) = 0.f;
      for (int x = 1; x <= 6; ++x)
        cm4.AdpSin(x, w, i) = cm4.AdpCos(x, w, i) = csm4.sAdpSin(x, w, i) = csm4.sAdpCos(x, w, i) = 0.f;
    }
  }
  std::vector<Term> terms;
  if (!fourierloop(c, nat, 2, 54, 9, terms)) return false;
  for (const Term& t : terms) {
    // NWave is the highest wave number, not a count of terms: waves 1 and 3 give 3, with wave 2
    // left at zero amplitude.
    cm4.NWave(t.atom, 2) = std::max(cm4.NWave(t.atom, 2), t.wave);
    store(t, cm4.PosSin(t.index, t.wave, t.atom), cm4.PosCos(t.index, t.wave, t.atom),
          csm4.sPosSin(t.index, t.wave, t.atom), csm4.sPosCos(t.index, t.wave, t.atom));
  }
  terms.clear();
  if (!fourierloop(c, nat, 3, 88, 9, terms)) return false;
  for (Term t : terms) {
    const float f = metrics.UToBetaFactor(t.index, 1, kp);
    // Amplitudes and moduli are converted from U to beta along with their uncertainties; the phase
    // is an angle and stays as it is. The term is taken by value, so the list itself is not
    // changed.
    t.sn *= f, t.ssn *= f, t.cs *= f, t.scs *= f, t.mod *= f, t.smod *= f;
    cm4.NWave(t.atom, 3) = std::max(cm4.NWave(t.atom, 3), t.wave);
    store(t, cm4.AdpSin(t.index, t.wave, t.atom), cm4.AdpCos(t.index, t.wave, t.atom),
          csm4.sAdpSin(t.index, t.wave, t.atom), csm4.sAdpCos(t.index, t.wave, t.atom));
  }
  terms.clear();
  if (!fourierloop(c, nat, 1, 68, 8, terms)) return false;
  for (const Term& t : terms) {
    cm4.NWave(t.atom, 1) = std::max(cm4.NWave(t.atom, 1), t.wave);
    store(t, cm4.OccSin(t.wave, t.atom), cm4.OccCos(t.wave, t.atom), csm4.sOccSin(t.wave, t.atom),
          csm4.sOccCos(t.wave, t.atom));
  }
  // Crenel: the centre in the slot behind the last occupational wave, the width as a0.
  Loop cc, cw;
  if (!column(c, cc, c.key(103, 1), c.key(104, 1), 1)) return false;
  // The width column is asked for only if the centre column was read; the loop below needs both.
  if (cc.status == 0 && !column(c, cw, c.key(103, 1), c.key(105, 1), 1)) return false;
  for (int r = 0; r < cc.n && cc.status == 0 && cw.status == 0; ++r) {
    const int i = atomoflabel(nat, row(cc.col.keys, r));
    if (i == 0) continue;
    // Occupation waves must be in place by now: after two of them the crenel goes to slot 3.
    const int slot = cm4.NWave(i, 1) + 1;
    if (slot > MaxWave) {
      c.error("no wave slot is left for the crenel of " + std::string(usedpart(cm4.Atom(i))) + " in " + c.file, c.key(103, 1));
      return false;
    }
    cm4.OccSin(slot, i) = cc.col.values[static_cast<std::size_t>(r)];
    cm4.OccCos(slot, i) = csm4.sOccSin(slot, i) = csm4.sOccCos(slot, i) = 0.f;
    cm4.ModFun(i, 1) = 1;
    cm4.NWave(i, 1) = slot;
    cm4.A0(i) = static_cast<std::size_t>(r) < cw.col.values.size() ? cw.col.values[static_cast<std::size_t>(r)] : 0.f;
  }
  // Sawtooth: ax, ay, az as sine terms, centre and width as cosine terms 1 and 2.
  Loop s[5];
  bool have = true;
  // The sawtooth counts only if its five columns are all present; the first one missing ends the
  // reading and leaves the positions as they are.
  for (int k = 0; k < 5 && have; ++k) {
    if (!column(c, s[k], c.key(97, 1), c.key(98 + k, 1), 1)) return false;
    have = s[k].status == 0;
  }
  for (int r = 0; have && r < s[0].n; ++r) {
    const int i = atomoflabel(nat, row(s[0].col.keys, r));
    if (i == 0) continue;
    // The slot follows the last positional harmonic, so the position terms have to be stored
    // before this.
    const int slot = cm4.NWave(i, 2) + 1;
    if (slot > MaxWave) {
      c.error("no wave slot is left for the sawtooth of " + std::string(usedpart(cm4.Atom(i))) + " in " + c.file, c.key(97, 1));
      return false;
    }
    auto v = [&](int k) { return static_cast<std::size_t>(r) < s[k].col.values.size() ? s[k].col.values[static_cast<std::size_t>(r)] : 0.f; };
    for (int x = 1; x <= 3; ++x) {
      cm4.PosSin(x, slot, i) = v(x - 1);
      csm4.sPosSin(x, slot, i) = csm4.sPosCos(x, slot, i) = 0.f;
    }
    cm4.PosCos(1, slot, i) = v(3);
    cm4.PosCos(2, slot, i) = v(4);
    cm4.PosCos(3, slot, i) = 0.f;
    cm4.ModFun(i, 2) = 1;
    cm4.NWave(i, 2) = slot;
  }
  for (int i = 1; i <= nat; ++i) {
    // For harmonic occupation waves, Ai is split into the mean occupancy A0 and the site fraction.
    // Crenel atoms are left out, since their A0 already holds the width.
    if (cm4.NWave(i, 1) == 0 || cm4.ModFun(i, 1) != 0) continue;
    float x[3] = {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)};
    int n = 1;
    specpos(x, 1, 0.1f, n);
    n = std::max(n, 1);
    // With Ai = 0.25 on a site where n = 2, A0 becomes 0.5 and Ai becomes 0.5, so their product is
    // still 0.25. A0 must be computed before Ai is overwritten.
    cm4.A0(i) = cm4.Ai(i) * static_cast<float>(n);
    cm4.Ai(i) = 1.f / static_cast<float>(n);
  }
  return true;
}

}  // namespace

// Runs the steps in the order they depend on each other: sites creates the atoms whose names the
// later loops look up, and types settles the formula and Z. Any step that fails ends the import
// with false, and the model may then be partly filled.
bool cifatomsites(CifImport& c) {
  int nat = 0;
  if (!sites(c, nat) || !types(c, nat) || !displacement(c, nat)) return false;
  if (modul.NDimI > 0 && !modulation(c, nat)) return false;
  // Z may have been settled from the sites in types, so it is carried across importcounters and
  // put back.
  const int nunits = cabs.NUnits;
  importcounters(nat);
  cabs.NUnits = nunits;
  keys.Key.fill(0);
  scal.Scale(1) = 1.f;
  for (int i = 2; i <= 6; ++i) scal.Scale(i) = 0.f;
  // iom40 reports through ErrFlag, so an older error must not be mistaken for its own.
  units.ErrFlag = 0;
  iom40(1, 0);
  if (units.ErrFlag != 0) return false;
  // Set only after iom40 has succeeded; the copy named in M40CopyName is likewise kept until then.
  // A failure to delete it is ignored.
  units.ExistM(1) = 1;
  const std::string copy(usedpart(units.M40CopyName));
  if (!copy.empty()) std::remove(copy.c_str());
  return true;
}

}  // namespace vorn
