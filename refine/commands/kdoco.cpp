/*
 * Turns a global parameter index into the owner's name, the parameter's name and, by mode, a read
 * or write of its value and uncertainty. kdoco picks a helper by index region; the helper fills a
 * Place with names and pointers into the model, and the common tail of kdoco copies through them.
 * For atoms and molecular positions the place in the owner's list is first changed from compressed
 * to full numbering, so that the fixed group ends in modkon decide the kind of parameter.
 * refgetkiind supplies the index when a refined parameter is given by its count.
 */
#include "refine/commands/kdoco.h"

#include <string>

#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "files/m40/label.h"
#include "files/reflfiles/pwdc.h"
#include "main/modkon.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/changeatcompress.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"

namespace vorn {

namespace {

// A named parameter and where the model keeps its value and uncertainty (null: not kept).
struct Place {
  // An empty par means that the index has no parameter; kdoco then returns before it copies
  // anything through v or s.
  std::string at, par;
  float* v = nullptr;
  float* s = nullptr;
};

std::string labeltext(int i) { return std::string(usedpart(label.ParLabel(i))); }

// The two indices of component c (1..6) of a symmetric second-rank tensor: 11 22 33 12 13 23.
std::string pair(int c) {
  static const char* const t[6] = {"11", "22", "33", "12", "13", "23"};
  return t[c - 1];
}


std::string blocksuffix(int j) {
  return j > 1 || atomy.NRad > 1 ? "#" + std::to_string(j) : std::string();
}

char adpletter() {
  const char c = label.ParLabel(8)[0];
  return c == 'B' ? 'B' : 'U';
}

// Indices up to FracBase are scales; the slots above it, up to MaxSc, are fractions counted back
// from MaxSc. With MaxSc 18 and three fractions, index 17 is fraction 2. No uncertainty is kept
// for these, so a read reports 0.
void overall(int k, Place& pl) {
  const int nsc = scal.FracBase;
  if (k <= nsc) {
    pl.par = "scale" + std::to_string(k);
    pl.v = &scal.Scale(k);
    return;
  }
  if (k <= scal.MaxSc) {
    const int m = k - scal.MaxSc + twin.NFractions;
    pl.par = (twin.NTwin >= 2 ? "twvol" : "phvol") + std::to_string(m);
    pl.v = &scal.TwVol(m);
  }
}

// A block has twelve places, rho first and then g: index 519 gives e = 19, i = 7 and j = 2, which
// is g11#2. With RefIExt 1 the tensor names give way to two labels, one for place 1 and one for
// the rest.
void extinction(int k, Place& pl) {
  const int e = k - 500, i = (e - 1) % 12 + 1, j = (e - 1) / 12 + 1;
  if (cmdref.IntValue(RefIExt) == 1) pl.par = i == 1 ? labeltext(9) : labeltext(10);
  else pl.par = i <= 6 ? "rho" + pair(i) : "g" + pair(i - 6);
  pl.par += blocksuffix(j);
  pl.v = &scal.ExtPar(i, j);
}

// A block holds 20 places for f' and then 20 for f": index 6523 gives e = 22, t = 3 and h = 1, so
// f" of type 3 in block 1. A block above MaxRad still gets its name but no value.
void anomalous(int k, Place& pl) {
  const int e = k - KiAnomFirst, t = e % 20 + 1, h = e / 20, j = h / 2 + 1;
  const int phase = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  std::string type(usedpart(atomy.AtTypeFull(t, phase).substr(0, 7)));
  pl.par = std::string(h % 2 == 0 ? "f'(" : "f\"(") + type + ")" + blocksuffix(j);
  if (j <= MaxRad) pl.v = h % 2 == 0 ? &atomy.FPrime(t, j) : &atomy.FDoublePrime(t, j);
}

// Places 1 to 41 are common to the phases; from 42 on a phase takes 100 places, of which the first
// 53 are used. Index 26649 gives p = 149, q = 7 and f = 2: component 2 of the first modulation
// vector of phase 2.
void powder(int k, Place& pl) {
  const int p = k - (KiPwdFirst - 1);
  if (p <= 3) {
    pl.par = labeltext(33 + p);
    pl.v = &pwdc.ShiftPar(p);
    return;
  }
  if (p <= 39) {
    pl.par = labeltext(31) + std::to_string(p - 3);
    pl.v = &pwdc.BckgPar(p - 3);
    return;
  }
  if (p <= 41) {
    pl.par = labeltext(39) + std::to_string(p - 39);
    pl.v = &pwdc.RoughPar(p - 39);
    return;
  }
  const int q = (p - 42) % 100, f = (p - 42) / 100 + 1;
  if (f > MaxPhase || q > 52) return;
  if (q <= 5) {
    pl.par = labeltext(15 + q);
    pl.v = &pwdc.PwdCell(q + 1, f);
    pl.s = &pwdc.PwdCellEsd(q + 1, f);
  } else if (q <= 14) {
    const int c = (q - 6) % 3 + 1, v = (q - 6) / 3 + 1;
    pl.par = "q" + std::to_string(c) + (modul.NDim == 4 ? std::string() : std::to_string(v));
    pl.v = &pwdc.PwdQ(c, v, f);
  } else if (q <= 18) {
    pl.par = labeltext(21 + q - 15);
    pl.v = &pwdc.GaussPar(q - 14, f);
  } else if (q <= 23) {
    pl.par = labeltext(25 + q - 19);
    pl.v = &pwdc.LorentzPar(q - 18, f);
  } else if (q <= 38) {
    std::string code;
    ntostrainstring(q - 23, code);
    pl.par = labeltext(32) + code;
    pl.v = &pwdc.StrainPar(q - 23, f);
  } else if (q <= 50) {
    const int kind = f == metrics.KPhase ? pwdc.Asymm : pwdc.AsymmPhase(f);
    // Asymmetry kind 3 has labels of its own for the first two places; ktera.cpp reads S/L and H/L
    // as the same indices.
    if (kind == 3 && q <= 40) pl.par = labeltext(q == 39 ? 37 : 38);
    else pl.par = labeltext(33) + std::to_string(q - 38);
    pl.v = &pwdc.AsymPar(q - 38, f);
  } else {
    pl.par = labeltext(30) + std::to_string(q - 50);
    pl.v = &pwdc.PrefPar(q - 50, f);
  }
  if (metrics.NPhase > 1) pl.at = metrics.PhaseName(f);
}

// Stem, value and uncertainty of component c of modulation kind K (1..7), wave w.
void atomwave(int i, int kind, int c, int w, bool sine, Place& pl) {
  switch (kind) {
    case 1:
      pl.par = labeltext(12);
      pl.v = sine ? &cm4.OccSin(w, i) : &cm4.OccCos(w, i);
      pl.s = sine ? &csm4.sOccSin(w, i) : &csm4.sOccCos(w, i);
      break;
    case 2:
      pl.par = labeltext(1 + c);
      pl.v = sine ? &cm4.PosSin(c, w, i) : &cm4.PosCos(c, w, i);
      pl.s = sine ? &csm4.sPosSin(c, w, i) : &csm4.sPosCos(c, w, i);
      break;
    case 3:
      pl.par = adpletter() + pair(c);
      pl.v = sine ? &cm4.AdpSin(c, w, i) : &cm4.AdpCos(c, w, i);
      pl.s = sine ? &csm4.sAdpSin(c, w, i) : &csm4.sAdpCos(c, w, i);
      break;
    case 4:
      pl.par = "C" + indexdigits(c, 3);
      pl.v = sine ? &cm4.C3Sin(c, w, i) : &cm4.C3Cos(c, w, i);
      pl.s = sine ? &csm4.sC3Sin(c, w, i) : &csm4.sC3Cos(c, w, i);
      break;
    case 5:
      pl.par = "D" + indexdigits(c, 4);
      pl.v = sine ? &cm4.D4Sin(c, w, i) : &cm4.D4Cos(c, w, i);
      pl.s = sine ? &csm4.sD4Sin(c, w, i) : &csm4.sD4Cos(c, w, i);
      break;
    case 6:
      pl.par = "E" + indexdigits(c, 5);
      pl.v = sine ? &cm4.E5Sin(c, w, i) : &cm4.E5Cos(c, w, i);
      pl.s = sine ? &csm4.sE5Sin(c, w, i) : &csm4.sE5Cos(c, w, i);
      break;
    default:
      pl.par = "F" + indexdigits(c, 6);
      pl.v = sine ? &cm4.F6Sin(c, w, i) : &cm4.F6Cos(c, w, i);
      pl.s = sine ? &csm4.sF6Sin(c, w, i) : &csm4.sF6Cos(c, w, i);
      break;
  }
}

// An isotropic atom keeps six places for its ADP: the five after the first have no name.
bool unnamedadp(int i, int f) { return f > 5 && f <= 10 && cm4.AdpType(i) == 1; }

// Full places: 1 is Ai, 2 to 4 the coordinates, 5 to 10 the ADP, then come the 10, 15, 21 and 28
// components of ranks 3 to 6. Place 12 is component 2 of rank 3, C112. The five spare places of an
// isotropic atom leave par empty, so kdoco returns blanks for them.
void atombasic(int i, int f, Place& pl) {
  if (f == 1) {
    pl.par = labeltext(1);
    pl.v = &cm4.Ai(i);
    pl.s = &csm4.sAi(i);
  } else if (f <= 4) {
    pl.par = labeltext(f);
    pl.v = &cm4.AtX(f - 1, i);
    pl.s = &csm4.sAtX(f - 1, i);
  } else if (f <= 10) {
    if (unnamedadp(i, f)) return;
    if (cm4.AdpType(i) == 1) {
      pl.par = labeltext(8);
      pl.par[0] = adpletter();
    } else {
      pl.par = adpletter() + pair(f - 4);
    }
    pl.v = &cm4.Beta(f - 4, i);
    pl.s = &csm4.sBeta(f - 4, i);
  } else if (f <= 20) {
    pl.par = "C" + indexdigits(f - 10, 3);
    pl.v = &cm4.C3(f - 10, i);
    pl.s = &csm4.sC3(f - 10, i);
  } else if (f <= 35) {
    pl.par = "D" + indexdigits(f - 20, 4);
    pl.v = &cm4.D4(f - 20, i);
    pl.s = &csm4.sD4(f - 20, i);
  } else if (f <= 56) {
    pl.par = "E" + indexdigits(f - 35, 5);
    pl.v = &cm4.E5(f - 35, i);
    pl.s = &csm4.sE5(f - 35, i);
  } else {
    pl.par = "F" + indexdigits(f - 56, 6);
    pl.v = &cm4.F6(f - 56, i);
    pl.s = &csm4.sF6(f - 56, i);
  }
}

// Pc and Pv are kept in A0 and Phason, the cells that atom() also uses for the occupancy constant
// and the phason, so storing one changes the other.
void multipole(int i, int r, Place& pl) {
  if (r == 1) {
    pl.par = "Pc";
    pl.v = &cm4.A0(i);
    pl.s = &csm4.sA0(i);
  } else if (r == 2) {
    pl.par = "Pv";
    pl.v = &cm4.Phason(i);
    pl.s = &csm4.sPhason(i);
  } else if (r <= 4) {
    pl.par = labeltext(r == 3 ? 13 : 14);
    pl.v = r == 3 ? &cm4.Kappa(i) : &cm4.KappaP(i);
    pl.s = r == 3 ? &csm4.sKappa(i) : &csm4.sKappaP(i);
  } else {
    // Order l takes places l * l + 1 to (l + 1) * (l + 1), the m = 0 term first and then pairs of
    // plus and minus: s = 7 gives l = 2 and u = 3, so P21-.
    const int s = r - 4;
    int l = 0;
    while (s > (l + 1) * (l + 1)) ++l;
    const int u = s - l * l;
    pl.par = "P" + std::to_string(l);
    if (u == 1) pl.par += "0";
    else pl.par += std::to_string(u / 2) + (u % 2 == 0 ? "+" : "-");
    pl.v = &cm4.MultPop(s, i);
    pl.s = &csm4.sMultPop(s, i);
  }
}

// The atom slot whose parameter list holds k (the independent atoms first), with k's place c
// in the list and its full index f; 0 when there is none or the place has no full index.
int atomslot(int k, int& c, int& f) {
  // Slots 501 and up are the atoms of molecules. The range test is half open, so an atom with no
  // parameters matches no k.
  int i = 0;
  for (int a = 1; a <= cm4.NAtInd && i == 0; ++a)
    if (k >= cm4.AtParFirst(a) && k < cm4.AtParFirst(a) + cm4.AtParCount(a)) i = a;
  for (int a = 501; a <= 500 + cm4.NAtMol && i == 0; ++a)
    if (k >= cm4.AtParFirst(a) && k < cm4.AtParFirst(a) + cm4.AtParCount(a)) i = a;
  if (i == 0) return 0;
  c = k - cm4.AtParFirst(i) + 1;
  int err = 0;
  changeatcompress(c, f, i, 1, err);
  return err != 0 ? 0 : i;
}

// The last place of the basic group of atom i: its rfree when it has one.
int basicend(int i) {
  int ends[10];
  int nw[MaxModKind];
  for (int kk = 1; kk <= MaxModKind; ++kk) nw[kk - 1] = cm4.NWave(i, kk);
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  return ends[0];
}

// The compressed place decides, because full index 84 is shared with the last sixth-order term.
bool isrfree(int i, int c) { return cm4.AdpExtra(i) != 0 && c == basicend(i); }

void atom(int k, Place& pl) {
  int c = 0, f = 0;
  const int i = atomslot(k, c, f);
  if (i == 0) return;
  const Arr1<int, 10>& g = modkon.AtGroup;
  pl.at = cm4.Atom(i);
  if (f <= g(1)) {
    if (isrfree(i, c)) {
      pl.par = "rfree";
      pl.v = &cm4.AtRfree(i);
      pl.s = &csm4.sAtRfree(i);
    } else {
      atombasic(i, f, pl);
    }
  } else if (f <= g(2)) {
    multipole(i, f - g(1), pl);
  } else if (f <= g(9)) {
    int grp = 3;
    while (f > g(grp)) ++grp;
    const int kind = grp - 2;
    int r = f - g(grp - 1);
    // The occupancy group opens with a constant term, so the places after it move down by one to
    // fit the wave arithmetic common to the kinds.
    if (kind == 1) {
      if (r == 1) {
        pl.par = labeltext(12);
        pl.v = &cm4.A0(i);
        pl.s = &csm4.sA0(i);
        return;
      }
      --r;
    }
    const int n = anhk.RankComp(kind);
    // A wave is n sine terms and then n cosine terms. In the positional group, where n = 3, r = 11
    // gives w = 2, t = 4 and comp = 2: ycos2, or yort4 in the orthogonalised form.
    const int w = (r - 1) / (2 * n) + 1, t = (r - 1) / n + 1, comp = (r - 1) % n + 1;
    const bool sine = t % 2 == 1;
    atomwave(i, kind, comp, w, sine, pl);
    if (cm4.OrthoSel(i) > 0 && kind >= 2) pl.par += "ort" + std::to_string(t);
    else pl.par += (sine ? "sin" : "cos") + std::to_string(w);
  } else {
    pl.par = labeltext(11);
    pl.v = &cm4.Phason(i);
    pl.s = &csm4.sPhason(i);
  }
}

// Decodes the wave groups of a position: 2 places a wave for occupancy, 6 for translation and
// rotation, 12 for T and L, 18 for S, with the sine half first. The place after g(1) is the
// constant om, which molecule() names itself, hence the 2 subtracted for occupancy. That branch
// returns early, so occupancy keeps its sin and cos names even when ortho is set.
void molwave(int p, int f, bool ortho, Place& pl) {
  const Arr1<int, 8>& g = modkon.MolGroup;
  std::string stem;
  int w = 0;
  bool sine = true;
  if (f <= g(2)) {
    const int r = f - g(1) - 2;
    w = r / 2 + 1;
    sine = r % 2 == 0;
    pl.par = "om" + std::string(sine ? "sin" : "cos") + std::to_string(w);
    pl.v = sine ? &molecp.PosOccSin(w, p) : &molecp.PosOccCos(w, p);
    pl.s = sine ? &molecs.sPosOccSin(w, p) : &molecs.sPosOccCos(w, p);
    return;
  }
  if (f <= g(4)) {
    const bool trans = f <= g(3);
    const int r = f - (trans ? g(2) : g(3));
    w = (r - 1) / 6 + 1;
    const int c6 = (r - 1) % 6 + 1;
    sine = c6 <= 3;
    const int c = sine ? c6 : c6 - 3;
    stem = labeltext(1 + c) + (trans ? "t" : "r");
    if (trans) {
      pl.v = sine ? &molecp.PosTransSin(c, w, p) : &molecp.PosTransCos(c, w, p);
      pl.s = sine ? &molecs.sPosTransSin(c, w, p) : &molecs.sPosTransCos(c, w, p);
    } else {
      pl.v = sine ? &molecp.PosRotSin(c, w, p) : &molecp.PosRotCos(c, w, p);
      pl.s = sine ? &molecs.sPosRotSin(c, w, p) : &molecs.sPosRotCos(c, w, p);
    }
  } else if (f <= g(6)) {
    const bool t = f <= g(5);
    const int r = f - (t ? g(4) : g(5));
    w = (r - 1) / 12 + 1;
    const int c12 = (r - 1) % 12 + 1;
    sine = c12 <= 6;
    const int c = sine ? c12 : c12 - 6;
    stem = (t ? "T" : "L") + pair(c);
    if (t) {
      pl.v = sine ? &molecp.PosTwSin(c, w, p) : &molecp.PosTwCos(c, w, p);
      pl.s = sine ? &molecs.sPosTwSin(c, w, p) : &molecs.sPosTwCos(c, w, p);
    } else {
      pl.v = sine ? &molecp.PosLwSin(c, w, p) : &molecp.PosLwCos(c, w, p);
      pl.s = sine ? &molecs.sPosLwSin(c, w, p) : &molecs.sPosLwCos(c, w, p);
    }
  } else {
    const int r = f - g(6);
    w = (r - 1) / 18 + 1;
    const int c18 = (r - 1) % 18 + 1;
    sine = c18 <= 9;
    const int c = sine ? c18 : c18 - 9;
    // The first index of S runs fastest: r = 23 gives w = 2 and c = 5, which is S22.
    stem = "S" + std::to_string((c - 1) % 3 + 1) + std::to_string((c - 1) / 3 + 1);
    pl.v = sine ? &molecp.PosSwSin(c, w, p) : &molecp.PosSwCos(c, w, p);
    pl.s = sine ? &molecs.sPosSwSin(c, w, p) : &molecs.sPosSwCos(c, w, p);
  }
  if (ortho) pl.par = stem + "ort" + std::to_string(sine ? 2 * w - 1 : 2 * w);
  else pl.par = stem + (sine ? "sin" : "cos") + std::to_string(w);
}

// Finds the position whose list holds k by trying the codes 20 (m - 1) + q, then changes the place
// to full numbering. The basic group is aimol, three angles, three translations, six T, six L and
// nine S components, 28 places in that order.
void molecule(int k, Place& pl) {
  int p = 0, pos = 0, mol = 0;
  for (int m = 1; m <= molecp.NMolec && p == 0; ++m)
    for (int q = 1; q <= molecp.NMolPos(m) && p == 0; ++q) {
      const int code = 20 * (m - 1) + q;
      if (k >= molecp.PosParFirst(code) && k < molecp.PosParFirst(code) + molecp.PosParCount(code)) {
        p = code;
        pos = q;
        mol = m;
      }
    }
  if (p == 0) return;
  int f = 0, err = 0;
  changemolcompress(k - molecp.PosParFirst(p) + 1, f, p, 1, err);
  if (err != 0) return;
  pl.at = std::string(usedpart(molecp.MolName(mol))) + "#" + std::to_string(pos);
  const Arr1<int, 8>& g = modkon.MolGroup;
  if (f == 1) {
    pl.par = "aimol";
    pl.v = &molecp.PosAi(p);
    pl.s = &molecs.sPosAi(p);
  } else if (f <= 4) {
    pl.par = labeltext(3 + f);
    pl.v = &molecp.PosAngles(f - 1, p);
    pl.s = &molecs.sPosAngles(f - 1, p);
  } else if (f <= 7) {
    pl.par = labeltext(f - 3) + "trans";
    pl.v = &molecp.PosTrans(f - 4, p);
    pl.s = &molecs.sPosTrans(f - 4, p);
  } else if (f <= 19) {
    const bool t = f <= 13;
    const int c = t ? f - 7 : f - 13;
    pl.par = (t ? "T" : "L") + pair(c);
    pl.v = t ? &molecp.PosT(c, p) : &molecp.PosL(c, p);
    pl.s = t ? &molecs.sPosT(c, p) : &molecs.sPosL(c, p);
  } else if (f <= g(1)) {
    const int c = f - 19;
    pl.par = "S" + std::to_string((c - 1) % 3 + 1) + std::to_string((c - 1) / 3 + 1);
    pl.v = &molecp.PosS(c, p);
    pl.s = &molecs.sPosS(c, p);
  } else if (f == g(1) + 1) {
    pl.par = "om";
    pl.v = &molecp.PosA0(p);
    pl.s = &molecs.sPosA0(p);
  } else if (f <= g(7)) {
    molwave(p, f, molecp.PosOrthoSel(p) > 0, pl);
  } else {
    pl.par = "phasonm";
    pl.v = &molecp.PosPhason(p);
    pl.s = &molecs.sPosPhason(p);
  }
}

std::string withoutblanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

std::string field12(const std::string& s) { return tofield(s, s.size() > 12 ? s.size() : 12); }

}  // namespace

void kdoco(int k, std::string& atname, std::string& parname, int mode, float& value, float& sigma) {
  atname = std::string(12, ' ');
  parname = std::string(12, ' ');
  // In a store sigma is input and must survive; otherwise it starts at 0, which is the answer
  // where no uncertainty is kept.
  if (mode >= 0) sigma = 0.f;
  if (k < 0) {
    k = refgetkiind(-k);
    if (k == 0) return;
  }
  Place pl;
  if (k < KiExtFirst) overall(k, pl);
  else if (k < KiAnomFirst) extinction(k, pl);
  else if (k < KiPwdFirst) anomalous(k, pl);
  else if (k <= KiPwdLast) powder(k, pl);
  else if (k >= KiAtFirst && k < KiMolFirst) atom(k, pl);
  else if (k >= KiMolFirst && k <= KiLast) molecule(k, pl);
  if (pl.par.empty()) return;
  atname = field12(std::string(usedpart(pl.at)));
  parname = field12(withoutblanks(pl.par));
  if (mode > 0) {
    if (pl.v != nullptr) value = *pl.v;
    if (pl.s != nullptr) sigma = *pl.s;
  } else if (mode < 0) {
    if (pl.v != nullptr) *pl.v = value;
    if (pl.s != nullptr) *pl.s = sigma;
  }
}

std::string indexdigits(int c, int n) {
  int ind[6] = {};
  indexc(c, n, ind);
  std::string s;
  for (int m = 0; m < n && m < 6; ++m) s += static_cast<char>('0' + ind[m]);
  return s;
}

// Follows the tests of atom() without building names. A change to the places that stay unnamed has
// to go through unnamedadp and isrfree, so that both agree.
int kdocoatom(int k) {
  if (k < KiAtFirst || k >= KiMolFirst) return -1;
  int c = 0, f = 0;
  const int i = atomslot(k, c, f);
  if (i == 0) return 0;
  return f <= modkon.AtGroup(1) && unnamedadp(i, f) && !isrfree(i, c) ? 0 : i;
}

// The offset is one less than the first index, so that adding a 1-based local place gives the
// global index: a list starting at 27046 has offset 27045, and its place 2 is 27047.
int pocder(int i) {
  if (i > 0) return cm4.AtParFirst(i) - 1;
  if (i < 0) return molecp.PosParFirst(-i) - 1;
  return 0;
}

// Counts non-zero keys through three ranges in turn: the main one, the atoms of molecules and the
// molecular positions. count is kept across the scans, so with three keys in the first range n = 5
// is the second key of the next. The order of the ranges therefore fixes the numbering.
int refgetkiind(int n) {
  if (n < 1) return 0;
  int count = 0;
  auto scan = [&](int from, int to) {
    for (int k = from; k <= to && k <= KiLast; ++k)
      if (k >= 1 && keys.Key(k) != 0 && ++count == n) return k;
    return 0;
  };
  int k = scan(1, npcom.KiEndMain);
  if (k == 0) k = scan(npcom.KiBegMolAt, npcom.KiEndMolAt);
  if (k == 0) k = scan(KiMolFirst, npcom.KiEndMolPos);
  return k;
}

}  // namespace vorn
