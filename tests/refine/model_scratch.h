// Small structure models for the parameter-vector tests: atoms and molecular positions are
// added in order, each getting its parameter list through the key-vector layout of the model.
#pragma once
#include <initializer_list>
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
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/kdoco.h"
#include "refine/refine.h"

namespace modeltest {

struct AtomSpec {
  const char* name;
  int adptype = 2;  // 1 isotropic, 2 anisotropic, 3..6 anharmonic
  int rfree = 0;
  int multorder = 0;
  int nw[7] = {0, 0, 0, 0, 0, 0, 0};  // waves per kind
  int ortho = 0;                      // ortho definition
  int crenel = 0;                     // occupational crenel
  int sawtooth = 0;                   // positional sawtooth
  int phase = 1;
};

inline void resetall() {
  using namespace vorn;
  resetcm4();
  resetcsm4();
  resetmolecp();
  resetmolecs();
  resetkeys();
  resetscal();
  resettwin();
  resetatomy();
  resetmetrics();
  resetmodul();
  resetpwdc();
  resetlabel();
  resetcmdref();
  resetklicer();
  resetnpcom();
  setmodkon();
  cm4.NextParam = KeyAtomFirst;
}

// Keeps the three dimension fields in step: 4 gives one modulation dimension and a square matrix
// of 16 elements. Call it after resetall(), which resets the same block.
inline void setdim(int ndim) {
  vorn::modul.NDim = ndim;
  vorn::modul.NDimI = ndim - 3;
  vorn::modul.NDimQ = ndim * ndim;
}

// Adds an independent atom after the others; returns its slot.
inline int addatom(const AtomSpec& a) {
  using namespace vorn;
  const int i = ++cm4.NAtInd;
  // Overwrites the total with the independent count, so any atoms beyond the independent ones have
  // to be added later.
  cm4.NAtAll = cm4.NAtInd;
  cm4.Atom(i) = tofield(a.name, 8);
  cm4.AtPhase(i) = a.phase;
  // Parameter lists lie end to end: ten parameters in atom 1 would put atom 2 at KeyAtomFirst +
  // 10. The previous atom's count must be final by now, since a later change would not move this
  // start.
  cm4.AtParFirst(i) = i == 1 ? KeyAtomFirst : cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1);
  // The list starts empty and shiftkiat() receives the wanted layout as arguments; the fields
  // describing that layout are filled in after the call.
  cm4.AtParCount(i) = 0;
  shiftkiat(i, a.adptype, a.rfree, a.multorder, a.nw[0], a.nw[1], a.nw[2], a.nw[3], a.nw[4],
            a.nw[5], a.nw[6], 1);
  cm4.AdpType(i) = a.adptype;
  cm4.AdpExtra(i) = a.rfree;
  cm4.MultOrder(i) = a.multorder;
  for (int k = 1; k <= 7; ++k) cm4.NWave(i, k) = a.nw[k - 1];
  cm4.OrthoSel(i) = a.ortho;
  cm4.ModFun(i, 1) = a.crenel;
  cm4.ModFun(i, 2) = a.sawtooth;
  return i;
}

struct PosSpec {
  int nocc = 0, npos = 0, ntls = 0;
  int ortho = 0;
};

// Adds molecule m (1, 2, ... in order) with its positions; returns the code of position 1.
inline int addmolecule(const char* name, int tls, int phase, std::initializer_list<PosSpec> positions) {
  using namespace vorn;
  const int m = ++molecp.NMolec;
  molecp.NMolecLen = molecp.NMolec;
  molecp.MolName(m) = tofield(name, 8);
  molecp.MolTls(m) = tls;
  molecp.MolPhase(m) = phase;
  int next = KiMolFirst;
  // Each step overwrites next, which ends just behind the last position of the earlier molecules.
  // Without any earlier position it stays at KiMolFirst.
  for (int mm = 1; mm < m; ++mm)
    for (int p = 1; p <= molecp.NMolPos(mm); ++p) {
      const int code = 20 * (mm - 1) + p;
      next = molecp.PosParFirst(code) + molecp.PosParCount(code);
    }
  molecp.NMolPos(m) = 0;
  for (const PosSpec& ps : positions) {
    const int p = ++molecp.NMolPos(m);
    // Each molecule has 20 codes: position 3 of molecule 2 is 23. A twenty-first position would
    // take the first code of the next molecule.
    const int code = 20 * (m - 1) + p;
    molecp.PosParFirst(code) = next;
    molecp.PosParCount(code) = 0;
    molecp.PosNOcc(code) = molecp.PosNPos(code) = molecp.PosNTls(code) = 0;
    shiftkimol(code, tls, ps.nocc, ps.npos, ps.ntls, 1);
    molecp.PosNOcc(code) = ps.nocc;
    molecp.PosNPos(code) = ps.npos;
    molecp.PosNTls(code) = ps.ntls;
    molecp.PosOrthoSel(code) = ps.ortho;
    // The count is read after shiftkimol() has laid out the list, because the next position starts
    // where this one ends.
    next += molecp.PosParCount(code);
  }
  // This code is returned even for an empty list of positions, when nothing has been stored under
  // it.
  return 20 * (m - 1) + 1;
}

}  // namespace modeltest
