// Atom parameters: ai, x, y, z, the ADP (B, or the six beta with the equivalent value), the
// anharmonic tensors, rfree, then the multipole terms (no modulation) or the waves of each
// kind with the phason. Positions: ai, angles, translation, T, L, S, then the waves.
#include "refine/solve/atomwalk.h"

#include <string>

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "crystal/metrics/tensors.h"
#include "files/m40/label.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/konst.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/kdoco.h"
#include "refine/constraints/keeprotor.h"
#include "refine/solve/zmena.h"

namespace vorn {

// A line counts as started once the column has passed 10; flush() relies on this to print nothing
// when no cell is waiting.
bool AtomWalker::pending() const { return zmeny.Column > 10; }

namespace {

constexpr int WrapColumn = 115;

// The letter follows the first character of label 8 and is 'U' for an empty label. The scale in
// adpfactor() goes by cm4.AdpInB instead, so the two have to agree.
char adpletter() {
  const std::string& l = label.ParLabel(8);
  return !l.empty() && l[0] == 'B' ? 'B' : 'U';
}

std::string uisoname() { return std::string(1, adpletter()) + "iso"; }

std::string pair(int c) {
  int i = 0, j = 0;
  indext(c, i, j);
  return std::to_string(i) + std::to_string(j);
}


// Tested after a cell has been placed, so a line may end somewhat beyond WrapColumn; column 115
// itself does not yet break it.
void wrap(AtomWalker& w) {
  if (zmeny.Column > WrapColumn) w.print();
}

void flush(AtomWalker& w) {
  if (w.pending()) w.print();
}

// Factor from the stored ADP component c (B or beta) to the shown one.
float adpfactor(int c, int isw, bool isotropic) {
  if (cm4.AdpInB != 0) return 1.f;
  // B = 8 pi^2 U, so a stored B of 0.79 is shown as U = 0.01.
  if (isotropic) return 1.f / konst.EightPiSq;
  const float f = metrics.UToBetaFactor(c, isw, metrics.KPhase);
  // A zero conversion factor gives 1, which avoids the division by zero and shows the stored value
  // unscaled.
  return f != 0.f ? 1.f / f : 1.f;
}

// Stored amplitudes of kind k, component c, wave j.
float& amplitude(int i, int k, int c, int j, bool sine) {
  // Kind 1 is a scalar and ignores c; kinds 4 to 7 are the tensors of rank k - 1. The default
  // branch takes whatever is left, so the caller must keep k in range. The result refers to the
  // stored element, not to a copy.
  switch (k) {
    case 1: return sine ? cm4.OccSin(j, i) : cm4.OccCos(j, i);
    case 2: return sine ? cm4.PosSin(c, j, i) : cm4.PosCos(c, j, i);
    case 3: return sine ? cm4.AdpSin(c, j, i) : cm4.AdpCos(c, j, i);
    case 4: return sine ? cm4.C3Sin(c, j, i) : cm4.C3Cos(c, j, i);
    case 5: return sine ? cm4.D4Sin(c, j, i) : cm4.D4Cos(c, j, i);
    case 6: return sine ? cm4.E5Sin(c, j, i) : cm4.E5Cos(c, j, i);
    default: return sine ? cm4.F6Sin(c, j, i) : cm4.F6Cos(c, j, i);
  }
}

// Has to match amplitude() case for case, since waves() passes both the same arguments and pairs
// the results as value and s.u.
float& amplitudesu(int i, int k, int c, int j, bool sine) {
  switch (k) {
    case 1: return sine ? csm4.sOccSin(j, i) : csm4.sOccCos(j, i);
    case 2: return sine ? csm4.sPosSin(c, j, i) : csm4.sPosCos(c, j, i);
    case 3: return sine ? csm4.sAdpSin(c, j, i) : csm4.sAdpCos(c, j, i);
    case 4: return sine ? csm4.sC3Sin(c, j, i) : csm4.sC3Cos(c, j, i);
    case 5: return sine ? csm4.sD4Sin(c, j, i) : csm4.sD4Cos(c, j, i);
    case 6: return sine ? csm4.sE5Sin(c, j, i) : csm4.sE5Cos(c, j, i);
    default: return sine ? csm4.sF6Sin(c, j, i) : csm4.sF6Cos(c, j, i);
  }
}

// Ranks 3 to 6; another rank would silently end in F6, which the loop bound in oneatom() prevents.
float& tensorvalue(int i, int rank, int c) {
  switch (rank) {
    case 3: return cm4.C3(c, i);
    case 4: return cm4.D4(c, i);
    case 5: return cm4.E5(c, i);
    default: return cm4.F6(c, i);
  }
}

float& tensorsu(int i, int rank, int c) {
  switch (rank) {
    case 3: return csm4.sC3(c, i);
    case 4: return csm4.sD4(c, i);
    case 5: return csm4.sE5(c, i);
    default: return csm4.sF6(c, i);
  }
}

// The place is rank - 3. Callers holding a wave kind use k - 4, because the kind is one above the
// rank: k = 5 is rank 4, letter 'D'.
const char TensorLetter[] = "CDEF";

// Valid for k up to 7; a larger kind would index beyond the four letters.
std::string componentlabel(int k, int c) {
  static const char* const xyz[3] = {"x", "y", "z"};
  if (k == 1) return "o";
  if (k == 2) return xyz[c - 1];
  if (k == 3) return adpletter() + pair(c);
  return TensorLetter[k - 4] + indexdigits(c, k - 1);
}

void waves(int i, int isw, AtomWalker& w) {
  // A type of zero or below is treated as 2, the harmonic anisotropic case. The type limits the
  // kinds to t + 1: an isotropic atom (1) has occupation and position waves here, type 2 adds the
  // ADP waves, type 3 those of rank 3.
  const int t = cm4.AdpType(i) <= 0 ? 2 : cm4.AdpType(i);
  bool any = false;
  for (int k = 1; k <= t + 1 && k <= MaxModKind; ++k) {
    const int nw = cm4.NWave(i, k);
    if (nw <= 0) continue;
    any = true;
    flush(w);
    // RankComp takes the rank plus one, which is just the kind: k = 2 gives the 3 components of a
    // vector, k = 3 the 6 of the ADP tensor.
    const int n = anhk.RankComp(k);
    int c = 0;
    for (int j = 1; j <= nw; ++j) {
      // From the position waves on, a wave starts its own line; occupation waves, with two cells
      // apiece, share lines until wrap() breaks them.
      if (k >= 2) flush(w);
      std::string sinsuffix, cossuffix;
      // Orthogonalised waves are numbered through sine and cosine together: wave 1 gives ort1 and
      // ort2, wave 2 gives ort3 and ort4. The counter c restarts with the kind.
      if (cm4.OrthoSel(i) > 0) {
        sinsuffix = "ort" + std::to_string(c + 1);
        cossuffix = "ort" + std::to_string(c + 2);
        c += 2;
      } else {
        sinsuffix = "sin" + std::to_string(j);
        cossuffix = "cos" + std::to_string(j);
      }
      // The constant term of the occupation goes ahead of its first wave, and is left out when the
      // atom has no occupation waves.
      if (k == 1 && j == 1) w.cell("o", cm4.A0(i), csm4.sA0(i), 1.f);
      // The sine amplitudes of all components come first, then the cosine ones; the order of cells
      // is the order of the parameters.
      for (int half = 0; half < 2; ++half) {
        const bool sine = half == 0;
        for (int comp = 1; comp <= n; ++comp) {
          const float f = k == 3 ? adpfactor(comp, isw, false) : 1.f;
          w.cell(componentlabel(k, comp) + (sine ? sinsuffix : cossuffix),
                 amplitude(i, k, comp, j, sine), amplitudesu(i, k, comp, j, sine), f);
          wrap(w);
        }
        // For tensors the sine half closes its line, so that the cosine half begins a new one.
        if (k >= 3 && sine) flush(w);
      }
    }
  }
  // The phason belongs to modulated atoms, so an atom without waves of the walked kinds gets no
  // such cell.
  if (any) {
    w.cell("phason", cm4.Phason(i), csm4.sPhason(i), 1.f);
    w.print();
  }
}

// Without modulation the fields A0 and Phason hold the populations Pc and Pv. This sharing is why
// oneatom() calls either multipoles() or waves(), not both.
void multipoles(int i, AtomWalker& w) {
  const int level = cm4.MultOrder(i);
  if (level < 1) return;
  w.cell("Pc", cm4.A0(i), csm4.sA0(i), 1.f);
  w.cell("Pv", cm4.Phason(i), csm4.sPhason(i), 1.f);
  w.cell("kappa", cm4.Kappa(i), csm4.sKappa(i), 1.f);
  if (level >= 2) {
    w.cell("kappa'", cm4.KappaP(i), csm4.sKappaP(i), 1.f);
    w.print();
    // pop runs through the populations without gaps: level 4 covers l = 0 to 2, which makes 1 + 3
    // + 5 = 9 places.
    int pop = 0;
    for (int l = 0; l <= level - 2; ++l)
      for (int j = 1; j <= 2 * l + 1; ++j) {
        ++pop;
        // j / 2 is the order m, with even j the "+" and odd j the "-" member. For l = 2 the names
        // are P20, P21+, P21-, P22+, P22-.
        std::string name = "P" + std::to_string(l) + std::to_string(j / 2);
        if (j > 1) name += j % 2 == 0 ? "+" : "-";
        w.cell(name, cm4.MultPop(pop, i), csm4.sMultPop(pop, i), 1.f);
        wrap(w);
      }
  }
  // Prints the three cells of level 1, or what wrap() has left of the populations.
  flush(w);
}

void oneatom(int i, int isw, AtomWalker& w) {
  const int t = cm4.AdpType(i) <= 0 ? 2 : cm4.AdpType(i);
  w.atom(i);
  w.cell("ai", cm4.Ai(i), csm4.sAi(i), 1.f);
  static const char* const xyz[3] = {"x", "y", "z"};
  for (int c = 1; c <= 3; ++c) w.cell(xyz[c - 1], cm4.AtX(c, i), csm4.sAtX(c, i), 1.f);
  if (t == 1) {
    w.cell(uisoname(), cm4.Beta(1, i), csm4.sBeta(1, i), adpfactor(1, isw, true));
    w.isotropic(i);
    // An isotropic atom keeps six places for its ADP and uses the first; a rotating group's
    // torsion takes the second of its first hydrogen.
    if (KeepRotor* r = keeprotorof(i)) {
      w.cell("tors", r->turn, r->su, 1.f);
      // The isotropic value, the torsion and four skipped places add up to six, as do the
      // isotropic value and five in the other branch; the places after the ADP thus stay the same.
      w.skip(4);
    } else {
      w.skip(5);
    }
    w.print();
  } else {
    float beq = 0.f, sbeq = 0.f;
    // The equivalent value is worked out before the six cells are handed over, so it belongs to
    // the components as they stand on entry. It is derived from them and goes through
    // equivalent(), not cell().
    boueq(&cm4.Beta(1, i), &csm4.sBeta(1, i), cm4.AdpInB, beq, sbeq, isw);
    for (int c = 1; c <= 6; ++c)
      w.cell(adpletter() + pair(c), cm4.Beta(c, i), csm4.sBeta(c, i), adpfactor(c, isw, false));
    w.equivalent(uisoname(), beq, sbeq);
    w.print();
    // Type 2 skips this loop; type 4 walks ranks 3 and 4.
    for (int rank = 3; rank <= t && rank <= 6; ++rank) {
      const int n = anhk.RankComp(rank + 1);
      for (int c = 1; c <= n; ++c) {
        w.cell(TensorLetter[rank - 3] + indexdigits(c, rank), tensorvalue(i, rank, c), tensorsu(i, rank, c), 1.f);
        // Ten components to a line: the 15 of rank 4 take one full line and a rest of five, which
        // the flush() after the loop prints.
        if (c % 10 == 0) w.print();
      }
      flush(w);
    }
  }
  if (cm4.AdpExtra(i) > 0) {
    w.cell("rfree", cm4.AtRfree(i), csm4.sAtRfree(i), 1.f);
    w.print();
  }
  if (modul.NDim == 3) multipoles(i, w);
  else waves(i, isw, w);
}

std::string two(int k) { return std::to_string(k); }

void positionwaves(int ip, int isw, AtomWalker& w) {
  const int nocc = molecp.PosNOcc(ip), npos = molecp.PosNPos(ip), ntls = molecp.PosNTls(ip);
  const bool ortho = molecp.PosOrthoSel(ip) > 0;
  // For orthogonalised waves the number is computed from k, with the same result as the counter in
  // waves(): k = 2 gives ort3 for the sine and ort4 for the cosine.
  auto suffix = [&](int k, bool sine) {
    return ortho ? "ort" + two(sine ? 2 * k - 1 : 2 * k) : (sine ? "sin" : "cos") + two(k);
  };
  if (nocc > 0) {
    flush(w);
    w.cell("om", molecp.PosA0(ip), molecs.sPosA0(ip), 1.f);
    for (int k = 1; k <= nocc; ++k) {
      w.cell("om" + suffix(k, true), molecp.PosOccSin(k, ip), molecs.sPosOccSin(k, ip), 1.f);
      wrap(w);
      w.cell("om" + suffix(k, false), molecp.PosOccCos(k, ip), molecs.sPosOccCos(k, ip), 1.f);
      wrap(w);
    }
  }
  static const char* const xyz[3] = {"x", "y", "z"};
  if (npos > 0)
    for (int rot = 0; rot < 2; ++rot)
      for (int k = 1; k <= npos; ++k) {
        // One line per wave, six cells long: the sine vector, then the cosine. All translation
        // waves precede the rotation waves.
        flush(w);
        for (int half = 0; half < 2; ++half) {
          const bool sine = half == 0;
          for (int c = 1; c <= 3; ++c) {
            float& v = rot ? (sine ? molecp.PosRotSin(c, k, ip) : molecp.PosRotCos(c, k, ip))
                           : (sine ? molecp.PosTransSin(c, k, ip) : molecp.PosTransCos(c, k, ip));
            // Must select the s.u. by the same rot and sine as the value above.
            float& s = rot ? (sine ? molecs.sPosRotSin(c, k, ip) : molecs.sPosRotCos(c, k, ip))
                           : (sine ? molecs.sPosTransSin(c, k, ip) : molecs.sPosTransCos(c, k, ip));
            w.cell(std::string(xyz[c - 1]) + (rot ? "r" : "t") + suffix(k, sine), v, s, 1.f);
          }
        }
      }
  if (ntls > 0) {
    for (int tl = 0; tl < 2; ++tl)
      for (int k = 1; k <= ntls; ++k) {
        // The sine half is printed below at once, while the cosine half stays open until the next
        // flush().
        flush(w);
        for (int half = 0; half < 2; ++half) {
          const bool sine = half == 0;
          for (int c = 1; c <= 6; ++c) {
            float& v = tl ? (sine ? molecp.PosLwSin(c, k, ip) : molecp.PosLwCos(c, k, ip))
                          : (sine ? molecp.PosTwSin(c, k, ip) : molecp.PosTwCos(c, k, ip));
            float& s = tl ? (sine ? molecs.sPosLwSin(c, k, ip) : molecs.sPosLwCos(c, k, ip))
                          : (sine ? molecs.sPosTwSin(c, k, ip) : molecs.sPosTwCos(c, k, ip));
            w.cell(std::string(tl ? "L" : "T") + pair(c) + suffix(k, sine), v, s, 1.f);
          }
          if (sine) w.print();
        }
      }
    for (int k = 1; k <= ntls; ++k) {
      flush(w);
      for (int half = 0; half < 2; ++half) {
        const bool sine = half == 0;
        // S is not symmetric, so it has nine elements, with row and column from indexs() instead
        // of the pair used for T and L.
        for (int c = 1; c <= 9; ++c) {
          int r = 0, col = 0;
          indexs(c, r, col);
          w.cell("S" + two(r) + two(col) + suffix(k, sine),
                 sine ? molecp.PosSwSin(c, k, ip) : molecp.PosSwCos(c, k, ip),
                 sine ? molecs.sPosSwSin(c, k, ip) : molecs.sPosSwCos(c, k, ip), 1.f);
        }
        // Receives the address of the first element and reads on from there, so the nine values
        // have to lie next to each other. It follows their cells and precedes the print.
        w.stensor(sine ? &molecp.PosSwSin(1, k, ip) : &molecp.PosSwCos(1, k, ip), isw);
        if (sine) w.print();
      }
    }
  }
  if (nocc > 0 || npos > 0 || ntls > 0) {
    // Shares the line with whatever the last wave left open, and the print then closes both.
    w.cell("phasonm", molecp.PosPhason(ip), molecs.sPosPhason(ip), 1.f);
    w.print();
  }
}

void oneposition(int m, int j, AtomWalker& w) {
  // Twenty places are set aside per molecule: position 3 of molecule 2 is ip = 23. A j above 20
  // would fall into the next molecule's places.
  const int ip = 20 * (m - 1) + j;
  std::string name;
  // Blanks are dropped from the name, so "mol a" with j = 2 becomes "mola#2".
  for (char c : molecp.MolName(m) + "#" + std::to_string(j))
    if (c != ' ') name += c;
  w.position(ip, name);
  // A part number below 1 stands for the first composite part.
  const int isw = molecp.MolPart(m) >= 1 ? molecp.MolPart(m) : 1;
  w.cell("ai", molecp.PosAi(ip), molecs.sPosAi(ip), 1.f);
  static const char* const angles[3] = {"phi", "chi", "psi"};
  for (int c = 1; c <= 3; ++c) w.cell(angles[c - 1], molecp.PosAngles(c, ip), molecs.sPosAngles(c, ip), 1.f);
  static const char* const trans[3] = {"xtrans", "ytrans", "ztrans"};
  for (int c = 1; c <= 3; ++c) w.cell(trans[c - 1], molecp.PosTrans(c, ip), molecs.sPosTrans(c, ip), 1.f);
  w.print();
  if (molecp.MolTls(m) > 0) {
    for (int c = 1; c <= 6; ++c) w.cell("T" + pair(c), molecp.PosT(c, ip), molecs.sPosT(c, ip), 1.f);
    w.print();
    for (int c = 1; c <= 6; ++c) w.cell("L" + pair(c), molecp.PosL(c, ip), molecs.sPosL(c, ip), 1.f);
    w.print();
    for (int c = 1; c <= 9; ++c) {
      int r = 0, col = 0;
      indexs(c, r, col);
      w.cell("S" + two(r) + two(col), molecp.PosS(c, ip), molecs.sPosS(c, ip), 1.f);
    }
    w.stensor(&molecp.PosS(1, ip), isw);
    w.print();
  }
  positionwaves(ip, isw, w);
}

}  // namespace

void walkatoms(int first, int last, int isw, AtomWalker& w) {
  // Both ends are included; last < first walks nothing.
  for (int i = first; i <= last; ++i) oneatom(i, isw, w);
}

void walkmolecules(AtomWalker& w) {
  // slot is the place before the molecule's first atom, 500 when NAtMolFr is not set; four model
  // atoms then occupy 501 to 504.
  int slot = cm4.NAtMolFr > 0 ? cm4.NAtMolFr : 500;
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m) {
    const int isw = molecp.MolPart(m) >= 1 ? molecp.MolPart(m) : 1;
    // The model atoms come before the positions of their molecule. The range uses NMolAt, whereas
    // slot advances by molatoms(), which also counts the images.
    walkatoms(slot + 1, slot + molecp.NMolAt(m), isw, w);
    for (int j = 1; j <= molecp.NMolPos(m); ++j) oneposition(m, j, w);
    // The point-group images of the model atoms are not walked.
    slot += molatoms(m);
  }
}

}  // namespace vorn
