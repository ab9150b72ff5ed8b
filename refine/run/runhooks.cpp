#include "refine/run/runhooks.h"

#include <cmath>

#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "refine/solve/inver.h"
#include "refine/listing/pisrfac.h"
#include "refine/listing/piszmeny.h"
#include "refine/refine.h"
#include "refine/run/refinerun.h"
#include "refine/powder/reflooppwd.h"
#include "refine/listing/rfactorwrite.h"
#include "refine/pass/rfact.h"

namespace vorn {

RunHooks runhooks;

void resetrunhooks() { runhooks = RunHooks{}; }

// A slot filled by a caller takes the place of the routine (the tests put their own in).
void runinver(int& lst0) {
  if (runhooks.inver != nullptr) runhooks.inver(lst0);
  else inver(lst0);
}

// The step back starts from what the cycle's solution saved in .l75, as the driver read it.
void runinverbackdamp(int& lst0) {
  if (runhooks.inverbackdamp != nullptr) runhooks.inverbackdamp(lst0);
  else if (inverfroml75(1, savedequations.record)) inverbackdamp(lst0);
}

void runrfactorwrite() {
  if (runhooks.rfactorwrite != nullptr) runhooks.rfactorwrite();
  else rfactorwrite();
}

void runpisrfac() {
  if (runhooks.pisrfac != nullptr) runhooks.pisrfac();
  else pisrfac();
}

void runpiszmeny(const std::string& ext, int& lst0, int n) {
  if (runhooks.piszmeny != nullptr) {
    runhooks.piszmeny(ext, lst0, n);
    return;
  }
  std::string e = ext;
  piszmeny(e, lst0);
}

void runreflooppwd(int& stopflag, int& listunit, int& result) {
  if (runhooks.reflooppwd != nullptr) runhooks.reflooppwd(stopflag, listunit, result);
  else reflooppwd(stopflag, listunit, result);
}

}  // namespace vorn
