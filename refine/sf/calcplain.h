// Operator sums of the plain atoms of one reflection (no modulation, multipoles or anharmonic
// terms), with or without derivatives: eight atoms at a time, with derivatives in the same
// arithmetic as the full atom loop of calc, without them with its exponential and sine and
// cosine evaluated by shorter chains to the same double rounding.
#pragma once
#include <vector>

#include "crystal/model/atomy.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

struct PlainSums {
  // Per atom (from 0): summed here, and its gathered index. Per gathered atom without
  // derivatives: its atom factor g and its shares of A and B.
  std::vector<unsigned char> plain;
  std::vector<int> slot;
  std::vector<float> g, ata, atb;
  // The model values the gathered atoms depend on, as they were gathered: the sizes and
  // volumes of the set-up, coordinates, ADPs, occupancies, the integer fields of each atom and
  // the operators of its site.
  struct ModelCopy {
    std::vector<float> head, atx, beta, ai;
    std::vector<int> words;
    unsigned pass = 0;  // the open pass it was last compared in, 0 for none
  } copy;
  // The gathered atoms, padded to a multiple of eight.
  std::vector<int> atom, type;  // type 0 for one out of range
  int maxtype = 0;
  bool inorder = false;  // gathered are atoms 1..nat
  std::vector<double> x, y, z, f, mask, suma, sumb, tmax;
  std::vector<float> beta, g0, biso;
  std::vector<int> isoatoms;        // the gathered isotropic ones
  std::vector<unsigned char> flat;  // per block of eight: all isotropic (or padding)
  // With derivatives: rows of places 2..10 of each gathered atom's dA and dB summed over the
  // operators.
  std::vector<float> da, db;
  // Per type (from 0) at the reflection: f = f0 + f', f''/f and f0/f.
  std::vector<float> ft, rt, f0rt;
  // Without derivatives: per operator rows of the phases and the thermal exponents, and per
  // gathered atom whether it is plain.
  std::vector<double> phase, expo;
  std::vector<unsigned char> ok;
};

// A pass leaves the atoms as they are from its start to its end: inside one the sums compare
// their copy of the atoms once (the sizes and volumes at every reflection), outside at every
// reflection. Opened and closed by the pass; renewed (when open) by each start of its body,
// as the derivative test's restart after a shift.
void sfpassopen();
void sfpassrenew();
void sfpassclose();

// The real and imaginary additions to f0 of type t in phase kp at the reflection of w: under
// "refofanom" the refined f', f'' of the reflection's data block, for X-rays and neutrons alike;
// else f', f'' of the basic data for X-rays and the imaginary scattering length for neutrons.
inline void anomalousparts(const SfWork& w, int t, int kp, float& fp, float& fpp) {
  fp = fpp = 0.f;
  const int b = w.refl->kdatb;
  if (atomy.RefOfAnom != 0 && (atomy.Radiation == 1 || atomy.Radiation == 2) && b >= 1 && b <= MaxRad) {
    fp = atomy.FPrime(t, b);
    fpp = atomy.FDoublePrime(t, b);
  } else if (atomy.Radiation == 1) {
    fp = atomy.FFra(t, kp);
    fpp = atomy.FFia(t, kp);
  } else if (atomy.Radiation == 2) {
    fpp = (*w.f0imag)(t);
  }
}

// Fills s for atoms 1..nat of phase kp; an atom is plain when it is used, isotropic or
// harmonic, without multipoles or a free rotor, in part 1, and its thermal factor stays at
// most 1000 (larger ones are left to the full loop, which reports them). With derivatives
// only the operator sums of plain atoms are made (suma, sumb, da, db at slot); calc takes the
// rest.
void calcplain(SfWork& w, int nat, int kp, PlainSums& s, bool derivatives = false);

// The sums of a reflection that calc adds each atom's share of A and B to.
struct PlainTotals {
  double A, B, A0, B0, SumAr, SumBr;
};

// Adds the shares of the run of plain atoms from atom i (from 1) on to t in atom order, as calc
// adds them one by one, and sets their anomalous ratios in anom (from 0); returns the atom
// after the run.
int addplainrun(const PlainSums& s, int i, int nat, bool implied, PlainTotals& t, float* anom);

}  // namespace vorn
