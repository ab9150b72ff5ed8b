/*
 * Keeps the live model scalars in step with their per-phase arrays when the current phase changes.
 * savephase writes the live values into slot KPhase, restorephase reads slot iphase back and makes
 * it current, and switchphase chains the two so that changes to the phase being left are kept.
 * Both copy routines walk the same list of quantities, so a new per-phase scalar has to be added
 * to each of them.
 */
#include "crystal/model/phaseswitch.h"

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"

namespace vorn {

PhaseSwitchHooks phaseswitchhooks;

void resetphaseswitchhooks() { phaseswitchhooks = PhaseSwitchHooks{}; }

void savephase() {
  const int p = metrics.KPhase;
  // Phase numbers start at 1, so below that there is no slot to write to.
  if (p < 1) return;
  modul.NDimPhase(p) = modul.NDim;
  symm.NSymmPhase(p) = symm.NSymm;
  symm.ICentroPhase(p) = symm.ICentro;
  symm.NLattVecPhase(p) = symm.NLattVec;
  symm.GroupSymbolPhase(p) = symm.GroupSymbol;
  symm.LatticeSymbolPhase(p) = symm.LatticeSymbol;
  comp.NCompPhase(p) = comp.NComp;
  cabs.FormulaPhase(p) = cabs.Formula;
  cabs.NUnitsPhase(p) = cabs.NUnits;
  symm.SpaceGroupNumberPhase(p) = symm.SpaceGroupNumber;
  symm.CrSystemPhase(p) = symm.CrSystem;
  symm.CrSystemAxisPhase(p) = symm.CrSystemAxis;
  symm.SymmMultiplierPhase(p) = symm.SymmMultiplier;
  atomy.NAtFormulaPhase(p) = atomy.NAtFormula;
  atomy.FFTypePhase(p) = atomy.FFType;
  atomy.RefOfAnomPhase(p) = atomy.RefOfAnom;
  cabs.NFormulaPhase(p) = cabs.NFormula;
  if (phaseswitchhooks.save != nullptr) phaseswitchhooks.save(p);
  cm4.NAtIndLenPhase(p) = cm4.NAtIndLen;
  cm4.NAtMolLenPhase(p) = cm4.NAtMolLen;
  cm4.NAtIndFrPhase(p) = cm4.NAtIndFr;
  cm4.NAtMolFrPhase(p) = cm4.NAtMolFr;
  cm4.NAtPosFrPhase(p) = cm4.NAtPosFr;
  molecp.NMolecFrPhase(p) = molecp.NMolecFr;
  for (int k = 1; k <= MaxComp; ++k) {
    cm4.NAtIndPartPhase(k, p) = cm4.NAtIndPart(k);
    molecp.NMolecPartPhase(k, p) = molecp.NMolecPart(k);
  }
  molecp.NMolecLenPhase(p) = molecp.NMolecLen;
  cm4.AdpInBPhase(p) = cm4.AdpInB;
  molecp.MolAxialAnglesPhase(p) = molecp.MolAxialAngles;
  commen.ICommenPhase(p) = commen.ICommen;
  commen.NCommenGenPhase(p) = commen.NCommenGen;
  cm4.NWaveMaxPhase(p) = cm4.NWaveMax;
}

// Overwrites the live values without storing them first: changes made since the last savephase are
// lost. iphase indexes the copies directly and must be a valid phase number.
void restorephase(int iphase) {
  const int p = iphase;
  modul.NDim = modul.NDimPhase(p);
  // These two have no per-phase copy and follow from NDim: NDim = 4 gives NDimQ = 16 and NDimI =
  // 1.
  modul.NDimQ = modul.NDim * modul.NDim;
  modul.NDimI = modul.NDim - 3;
  symm.NSymm = symm.NSymmPhase(p);
  symm.ICentro = symm.ICentroPhase(p);
  symm.NLattVec = symm.NLattVecPhase(p);
  symm.GroupSymbol = symm.GroupSymbolPhase(p);
  symm.LatticeSymbol = symm.LatticeSymbolPhase(p);
  comp.NComp = comp.NCompPhase(p);
  cabs.Formula = cabs.FormulaPhase(p);
  cabs.NUnits = cabs.NUnitsPhase(p);
  symm.SpaceGroupNumber = symm.SpaceGroupNumberPhase(p);
  symm.CrSystem = symm.CrSystemPhase(p);
  symm.CrSystemAxis = symm.CrSystemAxisPhase(p);
  symm.SymmMultiplier = symm.SymmMultiplierPhase(p);
  atomy.NAtFormula = atomy.NAtFormulaPhase(p);
  atomy.FFType = atomy.FFTypePhase(p);
  atomy.RefOfAnom = atomy.RefOfAnomPhase(p);
  cabs.NFormula = cabs.NFormulaPhase(p);
  // KPhase still names the phase being left here, so the hook has to go by its argument.
  if (phaseswitchhooks.load != nullptr) phaseswitchhooks.load(p);
  cm4.NAtIndLen = cm4.NAtIndLenPhase(p);
  cm4.NAtMolLen = cm4.NAtMolLenPhase(p);
  cm4.NAtIndFr = cm4.NAtIndFrPhase(p);
  cm4.NAtMolFr = cm4.NAtMolFrPhase(p);
  cm4.NAtPosFr = cm4.NAtPosFrPhase(p);
  molecp.NMolecFr = molecp.NMolecFrPhase(p);
  for (int k = 1; k <= MaxComp; ++k) {
    cm4.NAtIndPart(k) = cm4.NAtIndPartPhase(k, p);
    molecp.NMolecPart(k) = molecp.NMolecPartPhase(k, p);
  }
  molecp.NMolecLen = molecp.NMolecLenPhase(p);
  cm4.AdpInB = cm4.AdpInBPhase(p);
  molecp.MolAxialAngles = molecp.MolAxialAnglesPhase(p);
  metrics.KPhase = p;
  // Has to follow the loading of AdpInB, from which the letter is chosen.
  if (phaseswitchhooks.adplabel != nullptr) phaseswitchhooks.adplabel(cm4.AdpInB == 0 ? 'U' : 'B');
  commen.ICommen = commen.ICommenPhase(p);
  commen.NCommenGen = commen.NCommenGenPhase(p);
  cm4.NWaveMax = cm4.NWaveMaxPhase(p);
}

void switchphase(int iphase) {
  savephase();
  if (iphase != metrics.KPhase) restorephase(iphase);
}

}  // namespace vorn
