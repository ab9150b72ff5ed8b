/*
 * Puts the shared blocks into a defined state before a structure is read or created. setbasicm50
 * prepares the basic data, setbasicm40 the model parameters and, for powder data, setbasicm41 the
 * profile parameters; the latter two loop over NPhase and use the dimensions of each phase, so the
 * basic data must be in place first. setbasicm94 derives its defaults from the current cell and
 * writes them out. Three of the routines mark their result in ExistM.
 */
#include "files/m50/setbasic.h"

#include <string>
#include <type_traits>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/formula.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/m50/meze.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/tubelines.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/baskeys.h"
#include "platform/session/deletepomfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/memory/zerofill.h"

namespace vorn {

namespace {

// The value of the current phase and the same for every phase.
template <class T, class Phases>
void setall(T& cur, Phases& phases, std::type_identity_t<T> v) {
  // Both copies are set so that a later phase switch does not bring back an old value. The type of
  // v is not deduced, which lets a plain 0 or 2.f convert to T.
  cur = v;
  phases.fill(v);
}

}  // namespace

// Resets to one phase, three dimensions, no symmetry operations and no atom types. Many arrays are
// cleared for all phases, since a later file may have more phases than this one.
void setbasicm50() {
  metrics.NPhase = 1;
  units.M50Lack = 11110;
  atomy.NRad = 0;
  setall(atomy.RefOfAnom, atomy.RefOfAnomPhase, 0);
  metrics.PhaseName.fill(std::string(8, ' '));
  twin.NTwin = 1;
  twin.KPhaseTwin.fill(1);
  meze.NoOfRef = 0;
  baskeys.PowderData = 0;
  baskeys.MultipoleModel = 0;
  baskeys.AllowCvf = 0;
  baskeys.WaveFile = tofield("wavef.dat", 256);

  // Radiation 1: the Mo tube.
  const int mo = 6;
  // The tube tables count from 0, so tube 6 is entry 5.
  atomy.Lambda(1) = TubeLamAve[mo - 1];
  atomy.KAlpha1Rad(1) = TubeKAlpha1[mo - 1];
  atomy.KAlpha2Rad(1) = TubeKAlpha2[mo - 1];
  atomy.KAlphaR(1) = TubeKAlphaRatio[mo - 1];
  atomy.TubeIndex(1) = mo;
  atomy.NAlpha(1) = 2;
  atomy.RadType(1) = 1;
  atomy.LpFactorRad(1) = 1;
  atomy.MonAngleRad(1) = 0.f;
  // The current radiation is a second copy of entry 1 and is taken from it after the entry is
  // complete.
  atomy.LamAve = atomy.Lambda(1);
  atomy.KAlpha1 = atomy.KAlpha1Rad(1);
  atomy.KAlpha2 = atomy.KAlpha2Rad(1);
  atomy.KAlphaRatio = atomy.KAlphaR(1);
  atomy.LamType = mo;
  atomy.Radiation = 1;
  atomy.LpFactor = 1;
  atomy.MonAngle = 0.f;

  setall(atomy.NAtFormula, atomy.NAtFormulaPhase, 0);
  // Kind -62 stands for 62 table values and, with radiation type 1, is one of the kinds for which
  // m50finishatomtypes prepares interpolation.
  setall(atomy.FFType, atomy.FFTypePhase, -62);
  // KPhase may still be 0 here, which is no valid phase index.
  const int p0 = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  for (int i = 1; i <= MaxAtType; ++i) cabs.FormulaCount(i, p0) = 0.f;
  atomy.FFra.fill(0.f);
  atomy.FFia.fill(0.f);
  atomy.FFn.fill(0.f);
  atomy.FFni.fill(0.f);
  atomy.FFBasic.fill(0.f);  // 121 values, 20 types, 5 phases

  setall(cabs.Formula, cabs.FormulaPhase, std::string(80, ' '));
  setall(cabs.NUnits, cabs.NUnitsPhase, 0);

  setall(commen.ICommen, commen.ICommenPhase, 0);
  setall(commen.NCommenGen, commen.NCommenGenPhase, 0);
  commen.CommenSymmMade.fill(0);
  commen.NCommen.fill(1);
  commen.TZero.fill(0.f);

  // Must precede the loop at the end, which clears NDim components of the centring vector.
  modul.NDim = 3;
  modul.NDimMax = 3;
  modul.NDimPhase.fill(3);
  modul.NDimI = 0;
  modul.NDimQ = 9;
  setall(comp.NComp, comp.NCompPhase, 1);

  setall(symm.NLattVec, symm.NLattVecPhase, 1);
  setall(symm.ICentro, symm.ICentroPhase, 2);
  setall(symm.NSymm, symm.NSymmPhase, 0);
  setall(symm.GroupSymbol, symm.GroupSymbolPhase, tofield("???", 60));
  setall(symm.LatticeSymbol, symm.LatticeSymbolPhase, tofield("P", 4));
  // Every phase, not only the current one: a phase of the next file must not inherit the
  // crystal system or origin shift of the structure read before.
  setall(symm.CrSystem, symm.CrSystemPhase, 0);
  symm.ZeroShift.fill(1);
  symm.OriginShift.fill(0.f);

  for (int p = 1; p <= MaxPhase; ++p) {
    for (int k = 1; k <= 3; ++k)
      for (int i = 1; i <= 3; ++i) modul.QRational(i, k, p) = 0.f;
    for (int i = 1; i <= 6; ++i) {
      metrics.CellDir(i, 1, p) = 0.f;
      metrics.CellEsd(i, p) = 0.f;
    }
    for (int i = 1; i <= modul.NDim; ++i) symm.CentrVec(i, 1, 1, p) = 0.f;
  }
  atomy.DatCollTemp = 293.f;
}

// Resets atoms, molecules, scales, waves and keys for the phases already known. Powder defaults
// follow only for k = 0 with PowderData set.
void setbasicm40(int k) {
  // The loops below change the current phase; it is remembered here and restored at the end.
  const int kphase = metrics.KPhase;
  setall(cm4.AdpInB, cm4.AdpInBPhase, 0);
  cm4.NAtIndPart.fill(0);
  cm4.NAtIndPartPhase.fill(0);
  molecp.NMolecPart.fill(0);
  molecp.NMolecPartPhase.fill(0);
  setall(molecp.NMolecLen, molecp.NMolecLenPhase, 0);
  molecp.NMolec = 0;
  setall(cm4.NAtIndLen, cm4.NAtIndLenPhase, 0);
  cm4.NAtInd = 0;
  cm4.NAtAll = 0;
  modul.NoModWaves = 1;  // no atom with waves read yet
  ortho.NOrtho = 0;
  scal.MaxSc = 6;
  scal.Scale.fill(0.f);
  scal.Scale(1) = 1.f;
  scal.OverallADP = 0.f;
  scals.sExtPar.fill(0.f);

  // Default waves: the harmonics of q1, or one wave per vector.
  for (int p = 1; p <= metrics.NPhase; ++p) {
    // Loads NDim and NDimI of phase p, on which the tests below depend.
    restorephase(p);
    if (modul.NDim <= 3) continue;
    for (int j = 1; j <= MaxWave; ++j)
      for (int i = 1; i <= 3; ++i) waves.KWave(i, j, p) = 0;
    if (modul.NDimI == 1) {
      // Wave 3, for example, gets the multiple 3 of the first vector.
      for (int j = 1; j <= MaxWave; ++j) waves.KWave(1, j, p) = j;
    } else {
      // With two vectors, wave 1 gets (1,0,0) and wave 2 gets (0,1,0); further waves stay zero.
      for (int j = 1; j <= modul.NDimI; ++j) waves.KWave(j, j, p) = 1;
    }
  }
  cm4.Atom.fill(std::string(8, ' '));
  molecp.MolName.fill(std::string(8, ' '));
  // Most of the key vector is never written for a small structure: its pages stay untouched.
  zerofill(&keys.Key(1), 26500 * sizeof(int));
  // Keys 26501 to 27039 lie between the two cleared ranges and are left alone here; setbasicm41
  // clears them.
  zerofill(&keys.Key(27040), (167039 - 27040 + 1) * sizeof(int));
  if (k == 0 && baskeys.PowderData != 0) setbasicm41();
  // Comes after setbasicm41, which also walks through the phases and leaves the last one current.
  if (kphase >= 1) restorephase(kphase);
  units.ExistM(1) = 1;
}

// Sets the powder defaults and copies the cell and modulation vectors of each phase as starting
// values. It does not restore the current phase, so a caller that needs it must do so, as
// setbasicm40 does.
void setbasicm41() {
  pwdc.DirPref.fill(0.f);
  pwdc.DirBroad.fill(0.f);
  pwdc.MaxSat.fill(0);
  for (int p = 1; p <= MaxPhase; ++p) {
    // With the other components zero, both directions start as (0,0,1).
    pwdc.DirPref(3, p) = 1.f;
    pwdc.DirBroad(3, p) = 1.f;
  }
  pwdc.NSkip = 0;
  pwdc.BckgType = 1;
  pwdc.BckgNum = 5;
  pwdc.BckgPar.fill(0.f);
  pwdc.ManBckg = 0;
  pwdc.NManBckg = 0;
  pwdc.RoughType = 0;
  pwdc.WtLeBail = 1;
  pwdc.AbsorType = 1;
  pwdc.Mir = 0.f;
  pwdc.AbsorExtra = 0;
  setall(pwdc.ProfFun, pwdc.ProfFunPhase, 1);
  setall(pwdc.Strain, pwdc.StrainPhase, 0);
  setall(pwdc.Asymm, pwdc.AsymmPhase, 0);
  setall(pwdc.NAsymPar, pwdc.NAsymParPhase, 0);
  setall(pwdc.PrefOr, pwdc.PrefOrPhase, 0);
  setall(pwdc.PrefSum, pwdc.PrefSumPhase, 2.f);
  setall(pwdc.Cutoff, pwdc.CutoffPhase, 8.f);
  pwdc.SatFrMod.fill(false);
  pwdc.SkipFrDl.fill(false);
  for (int i = 26501; i <= 27039; ++i) keys.Key(i) = 0;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    // CellDir is indexed by phase, but the NDimI that limits the vector loop belongs to the
    // current phase.
    restorephase(p);
    for (int i = 1; i <= 6; ++i) pwdc.PwdCell(i, p) = metrics.CellDir(i, 1, p);
    for (int k = 1; k <= modul.NDimI; ++k)
      for (int i = 1; i <= 3; ++i) pwdc.PwdQ(i, k, p) = modul.QVec(i, k, 1, p);
  }
  for (int p = 1; p <= MaxPhase; ++p) {
    for (int i = 1; i <= 4; ++i) pwdc.GaussPar(i, p) = 0.f;
    pwdc.GaussPar(3, p) = 5.f;
    for (int i = 1; i <= 5; ++i) pwdc.LorentzPar(i, p) = 0.f;
  }
  units.ExistM(2) = 1;
}

// Looks at the first record of .m50 only. If its first word is "version", the structure is refused
// with a message and closed; otherwise nothing changes.
void crltestvorn2006() {
  const std::string base = file.StructureName.substr(0, static_cast<std::size_t>(file.StructureNameLen));
  const int unit = 50;
  openfile(unit, base + ".m50", "formatted", "old");
  if (units.ErrFlag != 0) return;
  std::string record;
  const int rc = unitreadrecord(unit, record);
  // Closed before the result is tested, so a failed read does not leave unit 50 open.
  unitclose(unit);
  if (rc != UnitOk) return;
  record = tofield(record, 80);
  int k = 0;
  std::string word;
  kus(record, k, word, 15);
  if (!eqigcase(usedpart(word), "version")) return;
  fechybne(-1.f, -1.f, "the structure \"" + base + "\" cannot be handled by the Vorn2000.",
           "Try it with Vorn2006.", 0, 2);
  deletepomfiles();
  // Blank name and zero length belong together: the length is what cuts the base name out of the
  // field.
  file.StructureName = std::string(80, ' ');
  file.StructureNameLen = 0;
}

// Needs a current phase with its cell and orthogonalisation matrix set, because cells, vectors and
// UB are copied from there.
void setbasicm94() {
  const int kp = metrics.KPhase, nd = modul.NDim;
  m94info.difcode = 99;
  m94info.corrlp = 1;
  m94info.corrabs = 1;
  m94info.mi = 0.f;
  plochy.NFaces = 0;
  zakladd.mmax = 4;
  atomy.Radiation = 1;
  for (int i = 1; i <= 6; ++i)
    zakladd.cell1(i) = zakladd.cell2(i) = zakladd.cell3(i) = metrics.CellDir(i, 1, kp);
  if (nd > 3)
    for (int v = 1; v <= modul.NDimI && v <= 3; ++v)
      for (int c = 1; c <= 3; ++c)
        zakladd.qvec1(c, v) = zakladd.qvec2(c, v) = zakladd.qvec3(c, v) = modul.QVec(c, v, 1, kp);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) ormat.UB(i, j) = metrics.OrthoMatInv(i, j, 1, kp);
  // An nd by nd unit matrix stored column after column: for nd = 4, element (2,2) is at (2-1)*4+2
  // = 6.
  for (int i = 1; i <= nd; ++i)
    for (int j = 1; j <= nd; ++j) m94info.trmat((j - 1) * nd + i) = i == j ? 1.f : 0.f;
  // A blank formula is filled in before the file is written.
  if (idel(cabs.Formula) == 0) setformula();
  if (units.ExistM(3) == 0) symm.GroupSymbol = tofield("???", GroupSymbolLen);
  iom94(1);
  // A failed write leaves no .m94 behind (iom94 writes a copy and renames it).
  if (units.ErrFlag == 0) units.ExistM(6) = 1;
}

}  // namespace vorn
