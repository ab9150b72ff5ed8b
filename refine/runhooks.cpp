#include "refine/runhooks.h"

#include <cmath>

#include "main/standins.h"
#include "platform/fileunits.h"
#include "platform/units.h"
#include "refine/refine.h"
#include "refine/rfact.h"

namespace vorn {

RunHooks runhooks;

void resetrunhooks() { runhooks = RunHooks{}; }

// Without a solution the structure stays as it is and nothing is listed.
void runinver(int& lst0) {
  if (runhooks.inver != nullptr) runhooks.inver(lst0);
}
void runinverbackdamp(int& lst0) {
  if (runhooks.inverbackdamp != nullptr) runhooks.inverbackdamp(lst0);
}
void runinverbackmarq(int& lst0) {
  if (runhooks.inverbackmarq != nullptr) runhooks.inverbackmarq(lst0);
}

// Without the report the weighted R factor of the pass still enters the history that the
// acceptance test of the damping modes reads.
void runrfactorwrite() {
  if (runhooks.rfactorwrite != nullptr) {
    runhooks.rfactorwrite();
    return;
  }
  Rfact& r = rfact;
  if (r.NRwHistory >= 8) {
    for (int k = 1; k < 8; ++k) r.RwHistory(k) = r.RwHistory(k + 1);
    r.NRwHistory = 7;
  }
  r.RwHistory(++r.NRwHistory) = r.RwLast;
}

// Without the overview .l79 is still closed, as the overview would close it.
void runpisrfac() {
  if (runhooks.pisrfac != nullptr) {
    runhooks.pisrfac();
    return;
  }
  unitclose(79);
}

void runpiszmeny(const std::string& ext, int& lst0, int n) {
  if (runhooks.piszmeny != nullptr) runhooks.piszmeny(ext, lst0, n);
}

void runsetres(int list) {
  if (runhooks.setres != nullptr) runhooks.setres(list);
}

void runrefsetkeep() {
  if (runhooks.refsetkeep != nullptr) runhooks.refsetkeep();
}

// A powder run cannot pass without its pass: it stops.
void runreflooppwd(int& stopflag, int& listunit, int& result) {
  if (runhooks.reflooppwd != nullptr) {
    runhooks.reflooppwd(stopflag, listunit, result);
    return;
  }
  notbuilt("reflooppwd");
  result = 2;
}

}  // namespace vorn
