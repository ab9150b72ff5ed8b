// The steps of a refinement run that the tests of the driver replace: the solution of the
// normal equations, the R-factor and change reports and the powder pass. The program fills no
// slot: an empty one calls the built routine.
#pragma once
#include <string>

namespace vorn {

struct RunHooks {
  // Solves the normal equations and applies the shifts (side listing on LST); ErrFlag on failure.
  void (*inver)(int& lst0) = nullptr;
  // The same from the saved equations with the new "damp".
  void (*inverbackdamp)(int& lst0) = nullptr;
  // R factors of the pass into the listing, .l79 and the summary fragment; RwLast onto the history.
  void (*rfactorwrite)() = nullptr;
  // The R-factors overview from .l79.
  void (*pisrfac)() = nullptr;
  // The Changes overview from the side listing of extension ext.
  void (*piszmeny)(const std::string& ext, int& lst0, int n) = nullptr;
  // One pass over the powder profile (arguments as refloop).
  void (*reflooppwd)(int& stopflag, int& listunit, int& result) = nullptr;
};
extern RunHooks runhooks;
void resetrunhooks();

// The calls of the run; each goes to its slot or to the fallback.
void runinver(int& lst0);
void runinverbackdamp(int& lst0);
void runrfactorwrite();
void runpisrfac();
void runpiszmeny(const std::string& ext, int& lst0, int n);
void runreflooppwd(int& stopflag, int& listunit, int& result);

}  // namespace vorn
