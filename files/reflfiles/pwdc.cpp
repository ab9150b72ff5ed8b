#include "files/reflfiles/pwdc.h"

#include <memory>

#include "crystal/model/phaseswitch.h"
#include "platform/blocks/file.h"

namespace vorn {

Pwdc pwdc;

void resetpwdc() {
  std::destroy_at(&pwdc);
  std::construct_at(&pwdc);
}

std::string skipfrtosidefile() {
  return file.StructureName.substr(0, static_cast<std::size_t>(file.StructureNameLen)) + "_skipfrto.tmp";
}

int pwdparameterkey(int start, int i, int iphase) {
  const int phase = start < pwdc.ICellPwd ? 0 : 100 * (iphase - 1);
  return PowderKeyBase + phase + start + i - 1;
}

void savepwdcphase(int iphase) {
  const int p = iphase;
  pwdc.ProfFunPhase(p) = pwdc.ProfFun;
  pwdc.StrainPhase(p) = pwdc.Strain;
  pwdc.AsymmPhase(p) = pwdc.Asymm;
  pwdc.NAsymParPhase(p) = pwdc.NAsymPar;
  pwdc.PrefOrPhase(p) = pwdc.PrefOr;
  pwdc.PrefSumPhase(p) = pwdc.PrefSum;
  pwdc.CutoffPhase(p) = pwdc.Cutoff;
}

void loadpwdcphase(int iphase) {
  const int p = iphase;
  pwdc.ProfFun = pwdc.ProfFunPhase(p);
  pwdc.Strain = pwdc.StrainPhase(p);
  pwdc.Asymm = pwdc.AsymmPhase(p);
  pwdc.NAsymPar = pwdc.NAsymParPhase(p);
  pwdc.PrefOr = pwdc.PrefOrPhase(p);
  pwdc.PrefSum = pwdc.PrefSumPhase(p);
  pwdc.Cutoff = pwdc.CutoffPhase(p);
}

// The phase switch reaches these items through its hooks, set at program load: whoever
// reads pwdc links this file and so switches them with the phase.
static const bool pwdcHooked = (phaseswitchhooks.save = savepwdcphase,
                                phaseswitchhooks.load = loadpwdcphase, true);

}  // namespace vorn
