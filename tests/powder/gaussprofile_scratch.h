// The basic data just read made a powder structure without atoms, with the profile the Le Bail
// tests share: a Gaussian of W = 18 and a flat background of 50.
#pragma once
#include "files/m50/setbasic.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/baskeys.h"

namespace pwdtest {

inline void gaussprofile() {
  using namespace vorn;
  setbasicm40(1);
  setbasicm41();
  baskeys.PowderData = 1;
  pwdc.BckgType = 1;
  pwdc.BckgNum = 1;
  pwdc.BckgPar(1) = 50.f;
  pwdc.ProfFun = 1;
  pwdc.ProfFunPhase(1) = 1;
  pwdc.Asymm = 0;
  pwdc.GaussPar.fill(0.f);
  pwdc.GaussPar(3, 1) = 18.f;
  pwdc.LorentzPar.fill(0.f);
}

}  // namespace pwdtest
