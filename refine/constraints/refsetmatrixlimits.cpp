#include "refine/constraints/refsetmatrixlimits.h"

#include <string>

#include "crystal/atoms.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/model/scal.h"
#include "files/commands/keywordtables.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/baskeys.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/nactirefine.h"
#include "refine/constraints/lebailkeys.h"
#include "refine/refine.h"

namespace vorn {

namespace {

bool powderrun() { return baskeys.PowderData != 0; }

// Phase of an overall index; 0 for the powder region, which counts in no phase.
int overallphase(int k) {
  if (k > scal.FracBase && k <= scal.MaxSc) return powderrun() ? k - scal.FracBase + 1 : 1;
  if (k >= KiPwdFirst) return 0;
  return 1;
}

// The last name looked up by atomphase and its phase: the parameters of an atom come one after
// another (reset by refsetmatrixlimits, as the names may change between its calls).
struct LastAtom {
  std::string name;
  int first = 0, n = -1, phase = 0;
} lastatom;

// Phase of the atom that parameter k names, looked up among the atom slots first..first+n-1.
int atomphase(int k, int first, int n) {
  std::string at;
  std::string_view name;
  if (const int slot = kdocoatom(k); slot > 0) {
    name = usedpart(cm4.Atom(slot));
  } else if (slot < 0) {
    std::string par;
    float v = 0.f, s = 0.f;
    kdoco(k, at, par, 0, v, s);
    name = usedpart(at);
  }
  LastAtom& l = lastatom;
  if (l.n == n && l.first == first && l.name == name) return l.phase;
  const int i = ktat(&cm4.Atom(first), n, name);
  l.name = name;
  l.first = first;
  l.n = n;
  l.phase = i >= 1 ? cm4.AtPhase(first + i - 1) : 0;
  return l.phase;
}

int molphase(int k) {
  std::string at, par;
  float v = 0.f, s = 0.f;
  kdoco(k, at, par, 0, v, s);
  const int code = ktatmol(usedpart(at));
  return code < 0 ? molecp.MolPhase((-code - 1) / 20 + 1) : 0;
}

void count(int k, int phase) {
  const int key = keys.Key(k);
  ++npcom.NPar;
  if (key <= 0) return;
  ++npcom.NParPos;
  if (phase >= 1 && phase <= MaxPhase) ++npcom.NParPhase(phase);
}

}  // namespace

void refsetmatrixlimits() {
  lastatom = LastAtom{};
  npcom.NMatEl = 0;
  npcom.NPar = 0;
  npcom.NParPos = 0;
  npcom.NParPhase.fill(0);
  if (powderrun() && cmdref.IntValue(RefDoLeBail) != 0) {
    cm4.NAtAll = cm4.NAtCalc = 0;
    lebailkeysclear();
  }
  npcom.NParPwd = 0;
  for (int k = 1; k <= npcom.KiEndMain && k <= KiLast; ++k) {
    if (keys.Key(k) == 0) continue;
    if (k >= KiPwdFirst && k < KiAtFirst) ++npcom.NParPwd;
    const int phase = k >= KiAtFirst ? atomphase(k, 1, cm4.NAtInd) : overallphase(k);
    count(k, phase);
  }
  for (int k = npcom.KiBegMolAt; k >= 1 && k <= npcom.KiEndMolAt && k <= KiLast; ++k)
    if (keys.Key(k) != 0) count(k, atomphase(k, 501, cm4.NAtMol));
  for (int k = KiMolFirst; k <= npcom.KiEndMolPos && k <= KiLast; ++k)
    if (keys.Key(k) != 0) count(k, molphase(k));
  npcom.NMatEl = static_cast<long long>(npcom.NPar + 1) * npcom.NPar / 2;
}

}  // namespace vorn
