/*
 * Adds a phase behind the last one or takes one out, keeping atoms, molecules, fractions and phase
 * numbers in step. The scalars of one phase at a time sit in working variables: savephase stores
 * them and restorephase loads another phase's, so pending values must be saved before each switch.
 * Adding ends in the basic-data editor. Deleting closes the gap in the atom and molecule lists,
 * shifts each later phase down one slot, recounts the starts, renumbers, and ends with iom50 and
 * iom40.
 */
#include "main/createnewphase.h"

#include <algorithm>
#include <string>
#include <vector>

#include "crystal/atoms/addspec.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// The per-phase data of phase from go to the slots of phase to (the atom and molecule counts
// go with the scalars of savephase).
void movephasedata(int from, int to) {
  metrics.PhaseName(to) = metrics.PhaseName(from);
  for (int k = 1; k <= 6; ++k) {
    for (int p = 1; p <= MaxComp; ++p) metrics.CellDir(k, p, to) = metrics.CellDir(k, p, from);
    metrics.CellEsd(k, to) = metrics.CellEsd(k, from);
    symm.OriginShift(k, to) = symm.OriginShift(k, from);
  }
  symm.ZeroShift(to) = symm.ZeroShift(from);
  // NDim, NLattVec, NSymm and NAtFormula carry no phase index, so phase from has to be the
  // restored one when this is called. With NDim 4 each rotation matrix takes 16 elements and each
  // translation 4.
  const int n = modul.NDim;
  for (int p = 1; p <= MaxComp; ++p) {
    for (int v = 1; v <= symm.NLattVec; ++v)
      for (int k = 1; k <= n; ++k) symm.CentrVec(k, v, p, to) = symm.CentrVec(k, v, p, from);
    for (int s = 1; s <= symm.NSymm; ++s) {
      for (int k = 1; k <= 6; ++k) symm.SymmText(k, s, p, to) = symm.SymmText(k, s, p, from);
      for (int k = 1; k <= n * n; ++k) symm.SymmRot(k, s, p, to) = symm.SymmRot(k, s, p, from);
      for (int k = 1; k <= n; ++k) symm.SymmTrans(k, s, p, to) = symm.SymmTrans(k, s, p, from);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, s, p, to) = symm.SymmRot3(i, j, s, p, from);
    }
  }
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    atomy.AtTypeName(t, to) = atomy.AtTypeName(t, from);
    atomy.AtTypeFull(t, to) = atomy.AtTypeFull(t, from);
    atomy.AtWeight(t, to) = atomy.AtWeight(t, from);
    atomy.AtRadius(t, to) = atomy.AtRadius(t, from);
    atomy.AtColor(t, to) = atomy.AtColor(t, from);
    atomy.AtNumber(t, to) = atomy.AtNumber(t, from);
    atomy.AtValence(t, to) = atomy.AtValence(t, from);
    atomy.FFra(t, to) = atomy.FFra(t, from);
    atomy.FFia(t, to) = atomy.FFia(t, from);
    atomy.FFn(t, to) = atomy.FFn(t, from);
    atomy.FFni(t, to) = atomy.FFni(t, from);
    atomy.ValModel(t, to) = atomy.ValModel(t, from);
    atomy.SlaterValN(t, to) = atomy.SlaterValN(t, from);
    atomy.SlaterValZeta(t, to) = atomy.SlaterValZeta(t, from);
    for (int k = 1; k <= 8; ++k) {
      atomy.ZSlater(k, t, to) = atomy.ZSlater(k, t, from);
      atomy.NSlater(k, t, to) = atomy.NSlater(k, t, from);
    }
    for (int k = 1; k <= 28; ++k) {
      atomy.PopCore(k, t, to) = atomy.PopCore(k, t, from);
      atomy.PopVal(k, t, to) = atomy.PopVal(k, t, from);
    }
    for (int k = 1; k <= FFPoints; ++k) {
      atomy.FFBasic(k, t, to) = atomy.FFBasic(k, t, from);
      atomy.FFTable(k, t, to) = atomy.FFTable(k, t, from);
      atomy.FFCoreWF(k, t, to) = atomy.FFCoreWF(k, t, from);
      atomy.FFValWF(k, t, to) = atomy.FFValWF(k, t, from);
      atomy.FFCore(k, t, to) = atomy.FFCore(k, t, from);
      atomy.FFVal(k, t, to) = atomy.FFVal(k, t, from);
    }
    cabs.FormulaAt(t, to) = cabs.FormulaAt(t, from);
    cabs.FormulaCount(t, to) = cabs.FormulaCount(t, from);
  }
  for (int j = 1; j <= 3; ++j) {
    for (int k = 1; k <= 3; ++k) {
      for (int p = 1; p <= MaxComp; ++p) modul.QVec(k, j, p, to) = modul.QVec(k, j, p, from);
      modul.QFree(k, j, to) = modul.QFree(k, j, from);
      modul.QRational(k, j, to) = modul.QRational(k, j, from);
      pwdc.PwdQ(k, j, to) = pwdc.PwdQ(k, j, from);
      pwdc.PwdQS(k, j, to) = pwdc.PwdQS(k, j, from);
    }
    for (int p = 1; p <= MaxComp; ++p) {
      commen.NCommen(j, p, to) = commen.NCommen(j, p, from);
      commen.TZero(j, p, to) = commen.TZero(j, p, from);
      commen.QPeriod(j, p, to) = commen.QPeriod(j, p, from);
    }
    pwdc.MaxSat(j, to) = pwdc.MaxSat(j, from);
    pwdc.DirPref(j, to) = pwdc.DirPref(j, from);
    pwdc.DirBroad(j, to) = pwdc.DirBroad(j, from);
  }
  for (int p = 1; p <= MaxComp; ++p) {
    commen.NCommenTotal(p, to) = commen.NCommenTotal(p, from);
    for (int k = 1; k <= 36; ++k) {
      comp.WMat(k, p, to) = comp.WMat(k, p, from);
      comp.WMatInv(k, p, to) = comp.WMatInv(k, p, from);
    }
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        comp.ZMat(i, j, p, to) = comp.ZMat(i, j, p, from);
        comp.ZMatInv(i, j, p, to) = comp.ZMatInv(i, j, p, from);
      }
  }
  pwdc.SatFrMod(to) = pwdc.SatFrMod(from);
  pwdc.SkipFrDl(to) = pwdc.SkipFrDl(from);
  for (int k = 1; k <= 6; ++k) {
    pwdc.PwdCell(k, to) = pwdc.PwdCell(k, from);
    pwdc.PwdCellEsd(k, to) = pwdc.PwdCellEsd(k, from);
  }
  for (int k = 1; k <= 4; ++k) {
    pwdc.GaussPar(k, to) = pwdc.GaussPar(k, from);
    pwdc.GaussParS(k, to) = pwdc.GaussParS(k, from);
  }
  for (int k = 1; k <= 5; ++k) {
    pwdc.LorentzPar(k, to) = pwdc.LorentzPar(k, from);
    pwdc.LorentzParS(k, to) = pwdc.LorentzParS(k, from);
  }
  for (int k = 1; k <= 15; ++k) {
    pwdc.StrainPar(k, to) = pwdc.StrainPar(k, from);
    pwdc.StrainParS(k, to) = pwdc.StrainParS(k, from);
  }
  for (int k = 1; k <= MaxAsymPar; ++k) {
    pwdc.AsymPar(k, to) = pwdc.AsymPar(k, from);
    pwdc.AsymParS(k, to) = pwdc.AsymParS(k, from);
  }
  for (int k = 1; k <= 2; ++k) {
    pwdc.PrefPar(k, to) = pwdc.PrefPar(k, from);
    pwdc.PrefParS(k, to) = pwdc.PrefParS(k, from);
  }
  // The phase's block of powder keys, each group at its offset.
  const int first = pwdparameterkey(pwdc.ICellPwd, 1, from), target = pwdparameterkey(pwdc.ICellPwd, 1, to);
  // The 100 keys of a phase lie one after another, so a single offset moves the whole block.
  for (int k = 0; k < 100; ++k) keys.Key(target + k) = keys.Key(first + k);
  scal.TwVol(to) = scal.TwVol(from);
}

// The phases' first slots recounted from their sizes, in phase order.
void recountfirstslots() {
  // Each start is one below the first index, and atoms of molecules are numbered from 501. Two
  // phases with 10 and 5 independent atoms, and 0 and 3 atoms in molecules, get the starts 0 and
  // 10, and 500 and 500; the totals become NAtInd 15 and NAtMol 3.
  int ind = 0, mol = 500, mols = 0;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    cm4.NAtIndFrPhase(p) = ind;
    cm4.NAtMolFrPhase(p) = mol;
    molecp.NMolecFrPhase(p) = mols;
    ind += cm4.NAtIndLenPhase(p);
    mol += cm4.NAtMolLenPhase(p);
    mols += molecp.NMolecLenPhase(p);
  }
  cm4.NAtInd = cm4.NAtAll = ind;
  cm4.NAtMol = mol - 500;
  molecp.NMolec = mols;
}

}  // namespace

void createnewphase() {
  if (metrics.NPhase >= MaxPhase) {
    fechybne(-1.f, -1.f, "the structure has already the maximal number of phases (5),",
             "a new phase cannot be added.", 0, 2);
    return;
  }
  // The current phase is stored before restorephase(np) replaces the working variables.
  savephase();
  ++metrics.NPhase;
  units.M50Lack = 11100;
  const int np = metrics.NPhase;
  restorephase(np);
  if (baskeys.PowderData != 0) {
    // These four scalars go to the working variables, and the savephase below stores them for the
    // new phase; the arrays have a phase index and are written directly.
    pwdc.ProfFun = pwdc.ProfFunPhase(1);
    pwdc.Asymm = pwdc.AsymmPhase(1);
    pwdc.NAsymPar = pwdc.NAsymParPhase(1);
    pwdc.Cutoff = pwdc.CutoffPhase(1);
    for (int k = 1; k <= 4; ++k) pwdc.GaussPar(k, np) = pwdc.GaussPar(k, 1);
    for (int k = 1; k <= 5; ++k) pwdc.LorentzPar(k, np) = pwdc.LorentzPar(k, 1);
    for (int k = 1; k <= 5; ++k) pwdc.AsymPar(k, np) = pwdc.AsymPar(k, 1);
  }
  savephase();
  scal.TwVol(np) = 0.01f;
  // The new phase takes 0.01 and the others are scaled to make room: 0.6 and 0.4 become 0.594 and
  // 0.396, and the sum stays 1. Dividing Scale(1) by 0.99 leaves its product with each old
  // fraction unchanged.
  for (int p = 1; p < np; ++p) scal.TwVol(p) *= 0.99f;
  scal.Scale(1) /= 0.99f;
  // The larger of the two counts decides: NTwin 1 and two phases give 2.
  twin.NFractions = std::max(twin.NTwin, np);
  calleditm50();
  // What the editor did not save is read again from the files at the next pass.
  deletefile(usedpart(units.M40CopyName));
  deletefile(usedpart(units.M50CopyName));
}

void deletephase() {
  std::vector<std::string> names;
  for (int p = 1; p <= metrics.NPhase; ++p) names.emplace_back(usedpart(metrics.PhaseName(p)));
  const int d = femenu(-1.f, -1.f, names, 1, metrics.NPhase, 0, 0, 8);
  // The names are listed in phase order, so the chosen line is the phase number; below 1 nothing
  // was chosen.
  if (d < 1) return;
  const std::string q =
      "Do you really want to delete phase \"" + std::string(usedpart(metrics.PhaseName(d))) + "\"?";
  if (!feyesno(-1.f, -1.f, q, 0)) return;
  deletephasebatch(d);
}

void deletephasebatch(int iphase) {
  const int d = iphase;
  if (d < 1 || d > metrics.NPhase) return;
  savephase();
  // The last phase has nothing behind it to move, so lowering NPhase and recounting is enough.
  if (d < metrics.NPhase) {
    restorephase(d);
    const int nind = cm4.NAtIndLen, nmol = cm4.NAtMolLen, nmolec = molecp.NMolecLen;
    // What follows the phase moves into its place while its start and length are still loaded.
    // With phase 2 at atoms 11 to 15 and 20 atoms in all, NAtIndFr is 10 and nind 5, so 16 to 20
    // go to 11 and on. With no atoms behind it the move is skipped.
    if (nind > 0 && cm4.NAtIndFr + nind < cm4.NAtAll) atsun(cm4.NAtIndFr + nind + 1, cm4.NAtAll, cm4.NAtIndFr + 1);
    if (nmol > 0 && cm4.NAtMolFr + nmol < 500 + cm4.NAtMol)
      atsun(cm4.NAtMolFr + nmol + 1, 500 + cm4.NAtMol, cm4.NAtMolFr + 1);
    if (nmolec > 0 && molecp.NMolecFr + nmolec < molecp.NMolec)
      callmolsun(molecp.NMolecFr + nmolec + 1, molecp.NMolec, molecp.NMolecFr + 1);
    // The upward order matters, as each slot must be read before it is overwritten: deleting phase
    // 2 of 4 copies 3 to 2, then 4 to 3. Setting KPhase to p makes savephase store under p the
    // scalars just loaded from p + 1.
    for (int p = d; p < metrics.NPhase; ++p) {
      restorephase(p + 1);
      movephasedata(p + 1, p);
      metrics.KPhase = p;
      savephase();
    }
  }
  --metrics.NPhase;
  // The sizes have moved with their phases, but the starts and totals still count the deleted one.
  recountfirstslots();
  // With phase 2 deleted, a basic phase 3 becomes 2, and a basic phase 2 falls back to 1.
  if (metrics.KPhaseBasic == d) metrics.KPhaseBasic = 1;
  else if (metrics.KPhaseBasic > d) --metrics.KPhaseBasic;
  // The recount has already lowered the totals, so these loops cover only the entries that remain;
  // phase numbers below d stay as they are.
  for (int i = 1; i <= cm4.NAtAll; ++i)
    if (cm4.AtPhase(i) > d) --cm4.AtPhase(i);
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i)
    if (cm4.AtPhase(i) > d) --cm4.AtPhase(i);
  for (int m = 1; m <= molecp.NMolec; ++m)
    if (molecp.MolPhase(m) > d) --molecp.MolPhase(m);
  twin.NFractions = std::max(twin.NTwin, metrics.NPhase);
  // The working variables may still hold the last phase moved, so the basic one is loaded before
  // iom50 and iom40 run; an error in iom50 leaves iom40 out.
  restorephase(metrics.KPhaseBasic);
  iom50(1, 0);
  if (units.ErrFlag == 0) iom40(1, 0);
}

}  // namespace vorn
