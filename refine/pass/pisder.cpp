/*
 * Prints the derivative vector of a single observation as labelled blocks, one head line first,
 * then scales, extinction, atoms, atoms of molecules and molecular positions. The values come from
 * the global derivs.DA, and the blocks are found by adding group offsets from atomkeygroups or
 * poskeygroups to an item's first parameter number. The layout here must therefore follow those
 * two functions. The vector has to be complete before the call: commitone runs dsetall and weigh
 * first, and refloop clears every place below the atoms for each reflection when derivatives are
 * printed.
 */
#include "refine/pass/pisder.h"

#include <algorithm>
#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "refine/pass/listformats.h"
#include "platform/blocks/file.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

constexpr int Unit = 88;
const std::string Dashes(131, '-');

// count derivatives from global index first under label, perline to a line, each line
// starting with the label.
void record(const std::string& label, int first, int count, int perline = 10) {
  // The vector is indexed by parameter number from 1, so first is used without subtracting one.
  const float* der = derivs.DA.data();
  const std::string head = tofield(label, 11);
  // The format is rebuilt for each line, as the last may be shorter: 13 values at 10 to a line
  // give lines of 10 and 3. A count of 0 writes nothing.
  for (int done = 0; done < count; done += perline) {
    const int n = std::min(perline, count - done);
    std::string values;
    recwrite("(" + std::to_string(n) + "e15.7)", {recarr(der + first + done, n)}, values);
    unitwriterecord(Unit, head + values);
  }
}

void atom(int i, bool modulated) {
  const int p = cm4.AtParFirst(i);
  int nw[7];
  for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(i, k);
  int ends[10];
  // Sets ends to the group boundaries as offsets from p, not as parameter numbers.
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  record(tofield(cm4.Atom(i), 8) + " : ", p, 10);
  // The clamp keeps k - 3 within the four letters below and the wave loop within its seven labels.
  const int rank = std::clamp(cm4.AdpType(i), 2, 6);
  const char letters[] = "CDEF";
  int at = p + 10;
  for (int k = 3; k <= rank; ++k) {
    // RankComp is indexed by the rank plus one, so k + 1 gives the length of the rank k block. The
    // blocks follow each other directly after the first ten places.
    record(std::string(1, letters[k - 3]), at, anhk.RankComp(k + 1));
    at += anhk.RankComp(k + 1);
  }
  const int L = cm4.MultOrder(i);
  if (!modulated && L >= 1) {
    at = p + ends[0];
    record("D", at, L > 1 ? 4 : 3);
    // Order 3 thus prints 4 + 4 = 8 places, order 1 just the 3 above.
    if (L > 1) record("D", at + 4, (L - 1) * (L - 1));
  }
  if (modulated) {
    bool waves = false;
    static const char* labels[] = {"O", "P", "T", "C.mod.", "D.mod.", "E.mod.", "F.mod."};
    for (int k = 1; k <= std::min(rank + 1, 7); ++k) {
      const int n = nw[k - 1];
      if (n <= 0) continue;
      waves = true;
      // Two sets of components per wave; the first group holds one place more, so 2 waves give 5
      // values there.
      const int count = 2 * n * anhk.RankComp(k) + (k == 1 ? 1 : 0);
      record(labels[k - 1], p + (k == 1 ? ends[1] : ends[k]), count);
    }
    // The group exists only when its two boundaries differ, and it is printed only if some wave
    // was.
    if (waves && ends[9] > ends[8]) record("P", p + ends[8], 1);
  }
  unitwriterecord(Unit, Dashes);
}

// Takes no modulation switch: without waves the counts are 0 and the groups drop out. Only the
// first three wave groups are printed.
void moleculeatom(int i) {
  const int p = cm4.AtParFirst(i);
  int nw[7];
  for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(i, k);
  int ends[10];
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  record(tofield(cm4.Atom(i), 8) + " : ", p, 10);
  if (nw[0] > 0) record("Subst    : ", p + ends[1], 2 * nw[0] + 1);
  if (nw[1] > 0) record("Poloha   : ", p + ends[2], 6 * nw[1]);
  if (nw[2] > 0) record("Teplota  : ", p + ends[3], 12 * nw[2]);
  if (ends[9] > ends[8]) record("Phason   : ", p + ends[8], 1);
  unitwriterecord(Unit, Dashes);
}

// J is the position's number over all molecules, m the molecule that owns it.
void position(int m, int J) {
  const int p = molecp.PosParFirst(J);
  int e[8];
  const int nocc = molecp.PosNOcc(J), npos = molecp.PosNPos(J), ntls = molecp.PosNTls(J);
  poskeygroups(molecp.MolTls(m), nocc, npos, ntls, e);
  record(tofield(molecp.MolName(m), 8) + " : ", p, 7);
  if (molecp.MolTls(m) > 0) {
    record("T        : ", p + 7, 6, 6);
    record("L        : ", p + 13, 6, 6);
    // Nine values at 6 to a line take two lines, 6 and 3. The three blocks fill offsets 7 to 27
    // without a gap.
    record("S        : ", p + 19, 9, 6);
  }
  if (nocc > 0) record("Subst    : ", p + e[0], 2 * nocc + 1);
  if (npos > 0) {
    record("Poloha   : ", p + e[1], 6 * npos);
    record("Poloha   : ", p + e[2], 6 * npos);
  }
  if (ntls > 0) {
    record("Teplota  : ", p + e[3], 12 * ntls);
    record("Teplota  : ", p + e[4], 12 * ntls);
    // Three groups per wave of 12, 12 and 18 places, twice the 6, 6 and 9 of the blocks above.
    record("Teplota  : ", p + e[5], 18 * ntls);
  }
  if (e[7] > e[6]) record("Phason   : ", p + e[6], 1);
  unitwriterecord(Unit, Dashes);
}

}  // namespace

void pisder(const int* ih, float sigma, float sqrtwdy, int nobs, char flag1, char flag2) {
  if (!unitopened(Unit)) {
    openfile(Unit, structurebase() + ".m88", "formatted", "unknown");
    if (units.ErrFlag != 0) {
      // The flag is cleared so that a file that cannot be opened costs only this print; commitone
      // tests the same flag after sumarefine and would end the pass.
      units.ErrFlag = 0;
      return;
    }
  }
  std::string line;
  if (baskeys.PowderData != 0) {
    recwrite("(i8,2f10.1)", {nobs, sigma, sqrtwdy}, line);
  } else {
    // Same format and order of values as the line that listline writes for a computed reflection.
    recwrite(form.FormatA,
             {recarr(ih, modul.NDim), refl.fo, refl.fc, refl.ac, refl.bc, refl.dyr, sigma, sqrtwdy, nobs,
              std::string(1, flag1), std::string(1, flag2), refl.sinthl, extin.Factor, refl.iq},
             line);
  }
  unitwriterecord(Unit, line);
  record("Scale", 1, scal.MaxSc);
  const int nb = atomy.NRad > 1 ? atomy.NRad : 1;
  // Blocks of 12 places from 501, so the second starts at 513; one block is printed even when NRad
  // is 0.
  for (int b = 1; b <= nb; ++b) record("Extinkce", 501 + 12 * (b - 1), 12);
  unitwriterecord(Unit, Dashes);
  const bool modulated = modul.NDimI > 0;
  for (int i = 1; i <= cm4.NAtInd; ++i) atom(i, modulated);
  // Atoms of molecules are numbered from 501, apart from the independent ones.
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i) moleculeatom(i);
  // Each molecule has a stride of 20 position numbers: position 3 of molecule 2 is 23.
  for (int m = 1; m <= molecp.NMolec; ++m)
    for (int q = 1; q <= molecp.NMolPos(m); ++q) position(m, 20 * (m - 1) + q);
}

}  // namespace vorn
