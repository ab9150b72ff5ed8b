/*
 * Lets constraint code treat an atom and a molecular position alike. The sign of code picks the
 * storage in every accessor: code 5 is atom 5, code -42 is position slot 42 of molecule (42 - 1) /
 * 20 + 1 = 3. Values come back as references into the model arrays, so an assignment changes the
 * model itself.
 */
#include "refine/constraints/restricmember.h"

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"

namespace vorn {

namespace {

// The offset depends on the ADP type, multipole order and wave counts of the atom, so it is worked
// out afresh on each call.
int atomoccoffset(int i) {
  int nw[7];
  for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(i, k);
  int ends[10];
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  return ends[1];
}

}  // namespace

int RestricMember::first() const { return position() ? molecp.PosParFirst(pos()) : cm4.AtParFirst(atom()); }
float& RestricMember::ai() const { return position() ? molecp.PosAi(pos()) : cm4.Ai(atom()); }
float& RestricMember::sai() const { return position() ? molecs.sPosAi(pos()) : csm4.sAi(atom()); }
int RestricMember::nocc() const { return position() ? molecp.PosNOcc(pos()) : cm4.NWave(atom(), 1); }
float& RestricMember::o() const { return position() ? molecp.PosA0(pos()) : cm4.A0(atom()); }
float& RestricMember::so() const { return position() ? molecs.sPosA0(pos()) : csm4.sA0(atom()); }
float& RestricMember::a(int j) const { return position() ? molecp.PosOccSin(j, pos()) : cm4.OccSin(j, atom()); }
float& RestricMember::b(int j) const { return position() ? molecp.PosOccCos(j, pos()) : cm4.OccCos(j, atom()); }
float& RestricMember::sa(int j) const { return position() ? molecs.sPosOccSin(j, pos()) : csm4.sOccSin(j, atom()); }
float& RestricMember::sb(int j) const { return position() ? molecs.sPosOccCos(j, pos()) : csm4.sOccCos(j, atom()); }

int RestricMember::oplace() const {
  if (!position()) return first() + atomoccoffset(atom());
  // ai, three angles and three translations make 7 places; T, L and S add 6 + 6 + 9 = 21, hence
  // 28.
  return first() + (molecp.MolTls(molecule()) > 0 ? 28 : 7);
}

void RestricMember::x(float* v) const {
  for (int l = 1; l <= 3; ++l)
    v[l - 1] = position() ? molecp.PosTrans(l, pos()) + molecp.MolRefPoint(l, molecule()) : cm4.AtX(l, atom());
}

// In a position the three angles stand between ai and the translation.
int RestricMember::xplace() const { return first() + (position() ? 4 : 1); }

int RestricMember::part() const {
  const int p = position() ? molecp.MolPart(molecule()) : cm4.AtPart(atom());
  return p > 0 ? p : 1;
}

}  // namespace vorn
