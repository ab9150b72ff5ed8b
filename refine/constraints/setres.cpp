/*
 * Makes atoms or molecule positions share values or keep an occupancy total, as the user's
 * restriction commands ask. With mode 1 setres turns the names of a command into member codes,
 * checks them, stores the starting total and lists the command; in other modes it goes straight to
 * apply, which writes the dependent values and sets their keys to 0. Codes and totals stay in the
 * shared vazby block, so a run with mode 1 has to come before runs that just apply. Commands work
 * in order, and a later one sees what an earlier one wrote.
 */
#include "refine/constraints/setres.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "refine/commands/refinelists.h"
#include "refine/constraints/restricmember.h"
#include "refine/constraints/runtext.h"

namespace vorn {

namespace {

// Combines two standard uncertainties taken as independent: 0.03 and 0.04 give 0.05.
float quadrature(float a, float b) { return std::sqrt(a * a + b * b); }

// Points to the first uncertainty of wave k, for its sine or cosine terms. Kind 1 would fall into
// the default branch meant for kind 7, so callers must start at 2.
float* wavesu(int kind, int k, int i, bool sine) {
  switch (kind) {
    case 2: return sine ? &csm4.sPosSin(1, k, i) : &csm4.sPosCos(1, k, i);
    case 3: return sine ? &csm4.sAdpSin(1, k, i) : &csm4.sAdpCos(1, k, i);
    case 4: return sine ? &csm4.sC3Sin(1, k, i) : &csm4.sC3Cos(1, k, i);
    case 5: return sine ? &csm4.sD4Sin(1, k, i) : &csm4.sD4Cos(1, k, i);
    case 6: return sine ? &csm4.sE5Sin(1, k, i) : &csm4.sE5Cos(1, k, i);
    default: return sine ? &csm4.sF6Sin(1, k, i) : &csm4.sF6Cos(1, k, i);
  }
}

void zerokeys(int from, int n) {
  for (int k = from; k < from + n; ++k) keys.Key(k) = 0;
}

void copy(const float* from, float* to, int n) { std::copy(from, from + n, to); }

// 2 pi q . (x_M - x_R) with the first vector of the reference's part; 0 unless NDim is 4.
float phasedifference(const RestricMember& m, const RestricMember& r) {
  if (modul.NDim != 4) return 0.f;
  float xm[3], xr[3];
  m.x(xm);
  r.x(xr);
  float s = 0.f;
  // With q = (0, 0, 0.25) and a difference of 0.5 along z the sum is 0.125, a phase of pi / 4.
  for (int i = 1; i <= 3; ++i) s += modul.QVec(i, 1, r.part(), metrics.KPhase) * (xm[i - 1] - xr[i - 1]);
  return konst.TwoPi * s;
}

// Step 1: the members of command r from its names; false when the command is dropped.
bool resolve(int r, int& n) {
  Vazby& v = vazby;
  n = 0;
  bool molecules = false;
  for (int k = 1; k <= v.RestricNAtom(r); ++k) {
    const std::string name = v.RestricAtom(k, r);
    bool any = false;
    for (;;) {
      // One match comes back per call until 0, so a name with several matches adds several
      // members.
      const int c = ktatmv(usedpart(name), cm4.NAtInd, 0);
      if (c == 0) break;
      any = true;
      // The first match decides the kind for the whole command. An atom met in a molecule command
      // drops the command, while molecule codes met in an atom command are passed over.
      if (n == 0 && c < 0) molecules = true;
      if (molecules && c > 0) {
        fechybne(-1.f, -1.f, "atoms and molecules cannot be restricted", "The restriction will be omitted", 1, 4);
        // The search stops halfway, so its state is reset for the next name. The count of 0 keeps
        // apply from touching this command in later runs as well.
        resetktatmv();
        v.RestricNAtom(r) = 0;
        return false;
      }
      if (!molecules && c < 0) continue;
      // Matches beyond MaxRestricAtoms are ignored.
      if (n < MaxRestricAtoms) v.RestricMembers(++n, r) = c;
    }
    if (!any && n == 0) {
      const std::string word = molecules ? "molecule" : "atom";
      fechybne(-1.f, -1.f, word + " " + std::string(usedpart(name)) + " isn't on the file M40",
               "The " + word + " will not be restricted", 1, 4);
      if (units.ErrFlag != 0) return false;
    }
  }
  return true;
}

// An ADP restriction between an isotropic and an anisotropic atom is an Error naming both.
bool samekinds(int r) {
  const Vazby& v = vazby;
  // The last digit selects what is shared: 1 coordinates, displacement and modulation, 2 the last
  // two, 3 displacement alone. Types 12 and -12 both give 2.
  const int mode = std::abs(v.RestricType(r)) % 10;
  const int first = v.RestricMembers(1, r);
  if (mode < 1 || mode > 3 || first <= 0) return true;
  for (int k = 2; k <= v.RestricNAtom(r); ++k) {
    const int c = v.RestricMembers(k, r);
    // identityatom goes by the dependent atom's order, so with mixed kinds it would copy one term
    // where six are needed, or the reverse.
    if (c <= 0 || (cm4.AdpType(c) < 2) == (cm4.AdpType(first) < 2)) continue;
    auto kind = [](int a) { return std::string(cm4.AdpType(a) < 2 ? " (isotropic)" : " (anisotropic)"); };
    fechybne(-1.f, -1.f,
             "the restriction of " + std::string(usedpart(cm4.Atom(first))) + kind(first) + " and " +
                 std::string(usedpart(cm4.Atom(c))) + kind(c) + " cannot hold",
             "their displacement parameters are of different kinds", 1, 2);
    units.ErrFlag = 1;
    return false;
  }
  return true;
}

float occupancysum(int r) {
  const Vazby& v = vazby;
  const int t = v.RestricType(r);
  float sum = 0.f;
  for (int k = 1; k <= v.RestricNAtom(r); ++k) {
    const RestricMember m(v.RestricMembers(k, r));
    // For t from 0 down to -9 a modulated member adds ai * o, for lower types o alone. Two members
    // with ai 1 and o of 0.6 and 0.4 give 1.0.
    if (t <= 0 && m.nocc() > 0) sum += t <= -10 ? m.o() : m.ai() * m.o();
    else sum += m.ai();
  }
  return sum;
}

// Step 3: the listing of command r with the names as typed (nnames of them).
void listing(int r, int nnames) {
  const Vazby& v = vazby;
  const int t = v.RestricType(r);
  const bool molecules = v.RestricNAtom(r) > 0 && v.RestricMembers(1, r) < 0;
  std::string head;
  int width = 9, indent = 25;
  if (t <= -1) {
    head = "Occupational modulation of";
    width = 8;
    indent = 35;
  } else if (t <= 10) {
    head = "Occupational restriction of";
    indent = 37;
  } else {
    head = "Restriction of";
  }
  std::string line = head + (molecules ? " molecules" : " atoms") + " : ";
  int onthisline = 0;
  for (int k = 1; k <= nnames; ++k) {
    // The line is broken before the eleventh name, so a list of exactly ten leaves no empty line
    // behind.
    if (onthisline == 10) {
      runline(line);
      line = std::string(static_cast<size_t>(indent), ' ');
      onthisline = 0;
    }
    line += tofield(v.RestricAtom(k, r), width);
    ++onthisline;
  }
  runline(line);
  if (t <= -10) runline("   ... will be kept identical");
  else if (t <= -1) runline("   ... will be kept complementar");
  else if (t >= 1 && t <= 10) {
    std::string s;
    recwrite("(f9.6)", {v.RestricSum(r)}, s);
    runline("   ... sum of occupations will be kept to" + s);
  }
  switch (std::abs(t) % 10) {
    case 1: runline("   ... coordinates, ADP and modulation parameters of will be kept identical"); break;
    case 2: runline("   ... ADP and modulation parameters will be kept identical"); break;
    case 3: runline("   ... ADP parameters will be kept identical"); break;
    default: runline("   ... without restriction on coordinates, ADP and modulation parameters");
  }
}

// Step 4: the occupancies of command r.
void occupancies(int r) {
  const Vazby& v = vazby;
  const int t = v.RestricType(r);
  const int n = v.RestricNAtom(r);
  // Identical occupancies are copied from the first member. Otherwise the last member takes what
  // the others leave of the total.
  const RestricMember ref(v.RestricMembers(t <= -10 ? 1 : n, r));
  const float aref = ref.ai();
  const int nw = ref.nocc();
  auto others = [&](auto&& f) {
    for (int k = 1; k <= n; ++k) {
      const int c = v.RestricMembers(k, r);
      // The test is on the code, so a repeated entry of the reference is passed over too.
      if (c != ref.code) f(RestricMember(c));
    }
  };
  if (t <= 0 && nw > 0) {
    if (t > -10) {
      // The total was summed with ai included, so it is divided by ai before the shares of the
      // other members are taken off.
      if (ref.ai() != 0.f) ref.o() = v.RestricSum(r) / ref.ai();
      // These terms are derived from the other members, so the refinement must not shift them: one
      // leading key and two per wave.
      zerokeys(ref.oplace(), 2 * nw + 1);
      // The wave terms start at 0 because the loop below subtracts the other members from them.
      for (int j = 1; j <= nw; ++j) ref.a(j) = ref.b(j) = 0.f;
      float so2 = 0.f;
      std::vector<float> sa2(static_cast<size_t>(nw) + 1, 0.f), sb2(static_cast<size_t>(nw) + 1, 0.f);
      others([&](const RestricMember& m) {
        const float f = aref != 0.f ? m.ai() / aref : 1.f;
        const float phi = phasedifference(m, ref);
        ref.o() -= f * m.o();
        so2 += f * m.so() * f * m.so();
        // Waves the member lacks count as zero, and those beyond nw are left out.
        for (int j = 1; j <= std::min(nw, m.nocc()); ++j) {
          const float s = std::sin(j * phi), c = std::cos(j * phi);
          // Harmonic j turns by j * phi to allow for the different positions of member and
          // reference. At j = 1 and phi = pi / 2, s is 1 and c is 0, so ref.a gains f * m.b and
          // ref.b loses f * m.a.
          ref.a(j) -= f * (c * m.a(j) - s * m.b(j));
          ref.b(j) -= f * (s * m.a(j) + c * m.b(j));
          // Squares are summed here and the root is taken after the last member, which treats the
          // uncertainties as independent.
          sa2[j] += f * f * ((c * m.sa(j)) * (c * m.sa(j)) + (s * m.sb(j)) * (s * m.sb(j)));
          sb2[j] += f * f * ((s * m.sa(j)) * (s * m.sa(j)) + (c * m.sb(j)) * (c * m.sb(j)));
        }
      });
      ref.so() = std::sqrt(so2);
      for (int j = 1; j <= nw; ++j) {
        ref.sa(j) = std::sqrt(sa2[j]);
        ref.sb(j) = std::sqrt(sb2[j]);
      }
    } else {
      others([&](const RestricMember& m) {
        const float phi = phasedifference(m, ref);
        m.o() = ref.o();
        m.so() = ref.so();
        const int nm = std::min(nw, m.nocc());
        // The keys of all the member's waves are held, also those past nm, whose values stay as
        // they are.
        zerokeys(m.oplace(), 2 * m.nocc() + 1);
        for (int j = 1; j <= nm; ++j) {
          const float s = std::sin(j * phi), c = std::cos(j * phi);
          // This is the inverse of the turn used for the complement, now from the reference to the
          // member, so the signs of the s terms are swapped. A change of sign convention has to be
          // made in both places.
          m.a(j) = c * ref.a(j) + s * ref.b(j);
          m.b(j) = c * ref.b(j) - s * ref.a(j);
          m.sa(j) = quadrature(c * ref.sa(j), s * ref.sb(j));
          m.sb(j) = quadrature(s * ref.sa(j), c * ref.sb(j));
        }
      });
    }
    return;
  }
  // A total of 1 with other members at 0.3 and 0.2 leaves 0.5 for the reference. The total counts
  // as exact, so the uncertainty comes from the other members alone.
  ref.ai() = v.RestricSum(r);
  keys.Key(ref.first()) = 0;
  float s2 = 0.f;
  others([&](const RestricMember& m) {
    ref.ai() -= m.ai();
    s2 += m.sai() * m.sai();
  });
  ref.sai() = std::sqrt(s2);
}

// Step 5: what member m takes from the reference: the identities of type m = |t| mod 10.
void identityatom(int ir, int im, int mode) {
  const int p = cm4.AtParFirst(im);
  // The dependent atom's own order sets how many terms are copied from the reference.
  const int order = cm4.AdpType(im);
  if (order < 2) {
    cm4.Beta(1, im) = cm4.Beta(1, ir);
    csm4.sBeta(1, im) = csm4.sBeta(1, ir);
    keys.Key(p + 4) = 0;
  } else {
    copy(&cm4.Beta(1, ir), &cm4.Beta(1, im), 6);
    copy(&csm4.sBeta(1, ir), &csm4.sBeta(1, im), 6);
    if (order >= 3) copy(&cm4.C3(1, ir), &cm4.C3(1, im), 10), copy(&csm4.sC3(1, ir), &csm4.sC3(1, im), 10);
    if (order >= 4) copy(&cm4.D4(1, ir), &cm4.D4(1, im), 15), copy(&csm4.sD4(1, ir), &csm4.sD4(1, im), 15);
    if (order >= 5) copy(&cm4.E5(1, ir), &cm4.E5(1, im), 21), copy(&csm4.sE5(1, ir), &csm4.sE5(1, im), 21);
    if (order >= 6) copy(&cm4.F6(1, ir), &cm4.F6(1, im), 28), copy(&csm4.sF6(1, ir), &csm4.sF6(1, im), 28);
    // RankCumul counts from the start of the block, so 4 is taken off for the first key and the
    // three coordinates, which lie before p + 4.
    zerokeys(p + 4, anhk.RankCumul(std::min(order, 6) + 1) - 4);
  }
  if (mode <= 2) {
    int nw[7];
    for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(im, k);
    int ends[10];
    atomkeygroups(cm4.AdpType(im), cm4.AdpExtra(im), cm4.MultOrder(im), nw, ends);
    // Order 2 gives kinds 2 and 3, and an isotropic atom kind 2 alone. Occupancy waves, kind 1,
    // are not copied here, but their presence is enough for the phason to be taken over.
    const int top = std::min(std::max(order, 1) + 1, MaxModKind);
    bool waves = cm4.NWave(im, 1) > 0;
    for (int kind = 2; kind <= top; ++kind) {
      const int n = cm4.NWave(im, kind);
      if (n > 0) waves = true;
      const int nc = anhk.RankComp(kind);
      for (int w = 1; w <= n; ++w) {
        copy(cm4.WaveSin(kind, w, ir), cm4.WaveSin(kind, w, im), nc);
        copy(cm4.WaveCos(kind, w, ir), cm4.WaveCos(kind, w, im), nc);
        copy(wavesu(kind, w, ir, true), wavesu(kind, w, im, true), nc);
        copy(wavesu(kind, w, ir, false), wavesu(kind, w, im, false), nc);
      }
      zerokeys(p + ends[kind], 2 * nc * n);
    }
    if (waves) {
      cm4.Phason(im) = cm4.Phason(ir);
      csm4.sPhason(im) = csm4.sPhason(ir);
      if (ends[9] > ends[8]) keys.Key(p + ends[8]) = 0;
    }
  }
  if (mode == 1) {
    for (int l = 1; l <= 3; ++l) {
      cm4.AtX(l, im) = cm4.AtX(l, ir);
      csm4.sAtX(l, im) = csm4.sAtX(l, ir);
    }
    zerokeys(p + 1, 3);
  }
}

void identityposition(int jr, int jm, int mode) {
  const int p = molecp.PosParFirst(jm);
  const int mol = (jm - 1) / 20 + 1;
  const bool tls = molecp.MolTls(mol) > 0;
  // The flag comes from the dependent position's molecule, and it also decides below where the
  // wave keys start.
  if (tls) {
    copy(&molecp.PosT(1, jr), &molecp.PosT(1, jm), 6);
    copy(&molecp.PosL(1, jr), &molecp.PosL(1, jm), 6);
    copy(&molecp.PosS(1, jr), &molecp.PosS(1, jm), 9);
    copy(&molecs.sPosT(1, jr), &molecs.sPosT(1, jm), 6);
    copy(&molecs.sPosL(1, jr), &molecs.sPosL(1, jm), 6);
    copy(&molecs.sPosS(1, jr), &molecs.sPosS(1, jm), 9);
    zerokeys(p + 7, 21);
  }
  if (mode <= 2) {
    const int npos = molecp.PosNPos(jm), ntls = molecp.PosNTls(jm);
    for (int w = 1; w <= npos; ++w) {
      for (auto* arr : {&molecp.PosTransSin, &molecp.PosTransCos, &molecp.PosRotSin, &molecp.PosRotCos})
        copy(&(*arr)(1, w, jr), &(*arr)(1, w, jm), 3);
      for (auto* arr : {&molecs.sPosTransSin, &molecs.sPosTransCos, &molecs.sPosRotSin, &molecs.sPosRotCos})
        copy(&(*arr)(1, w, jr), &(*arr)(1, w, jm), 3);
    }
    for (int w = 1; w <= ntls; ++w) {
      for (auto* arr : {&molecp.PosTwSin, &molecp.PosTwCos, &molecp.PosLwSin, &molecp.PosLwCos})
        copy(&(*arr)(1, w, jr), &(*arr)(1, w, jm), 6);
      for (auto* arr : {&molecs.sPosTwSin, &molecs.sPosTwCos, &molecs.sPosLwSin, &molecs.sPosLwCos})
        copy(&(*arr)(1, w, jr), &(*arr)(1, w, jm), 6);
      copy(&molecp.PosSwSin(1, w, jr), &molecp.PosSwSin(1, w, jm), 9);
      copy(&molecp.PosSwCos(1, w, jr), &molecp.PosSwCos(1, w, jm), 9);
      copy(&molecs.sPosSwSin(1, w, jr), &molecs.sPosSwSin(1, w, jm), 9);
      copy(&molecs.sPosSwCos(1, w, jr), &molecs.sPosSwCos(1, w, jm), 9);
    }
    const int nocc = molecp.PosNOcc(jm);
    // Occupancy keys lie between the basic block and the positional waves and are stepped over,
    // since this function does not share occupancies. With TLS and nocc = 2 the start is p + 28 +
    // 5 = p + 33.
    const int from = p + (tls ? 28 : 7) + (nocc > 0 ? 2 * nocc + 1 : 0);
    // A positional wave has 12 keys and a TLS wave 12 + 12 + 18 = 42, so npos = 2 and ntls = 1
    // hold 66 keys.
    zerokeys(from, 12 * npos + 42 * ntls);
  }
  if (mode == 1) {
    copy(&molecp.PosAngles(1, jr), &molecp.PosAngles(1, jm), 3);
    copy(&molecp.PosTrans(1, jr), &molecp.PosTrans(1, jm), 3);
    copy(&molecs.sPosAngles(1, jr), &molecs.sPosAngles(1, jm), 3);
    copy(&molecs.sPosTrans(1, jr), &molecs.sPosTrans(1, jm), 3);
    zerokeys(p + 1, 6);
  }
}

void apply(int r) {
  const Vazby& v = vazby;
  const int n = v.RestricNAtom(r);
  // A single member has nothing to be tied to, and a dropped command has a count of 0.
  if (n < 2) return;
  const int t = v.RestricType(r);
  // Types above 10 leave the occupancies alone and share only what the last digit selects.
  if (t <= 10) occupancies(r);
  const int mode = std::abs(t) % 10;
  if (mode < 1 || mode > 3) return;
  const int first = v.RestricMembers(1, r);
  // Identities start from the first member, even where the occupancy reference is the last one.
  for (int k = 2; k <= n; ++k) {
    const int c = v.RestricMembers(k, r);
    if (first > 0 && c > 0) identityatom(first, c, mode);
    else if (first < 0 && c < 0) identityposition(-first, -c, mode);
  }
}

}  // namespace

void setres(int mode) {
  Vazby& v = vazby;
  if (mode == 1) {
    runline("");
    runline("Restrictions defined by user : ");
  }
  for (int r = 1; r <= v.NRestric; ++r) {
    if (mode == 1) {
      // RestricNAtom counts names up to this point and members once resolve is done, so the name
      // count is saved for the listing.
      const int nnames = v.RestricNAtom(r);
      int members = 0;
      const bool kept = resolve(r, members);
      if (units.ErrFlag != 0) return;
      if (!kept) continue;
      v.RestricNAtom(r) = members;
      if (!samekinds(r)) return;
      // The total is taken before apply changes the values, and only in mode 1, so later runs keep
      // to the same total.
      if (v.RestricType(r) <= 10) v.RestricSum(r) = occupancysum(r);
      listing(r, nnames);
    }
    apply(r);
  }
}

}  // namespace vorn
