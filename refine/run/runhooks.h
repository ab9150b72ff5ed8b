// The routines of a refinement run that other parts of the refinement provide: the solution
// of the normal equations, the R-factor and change reports, the restrictions and keep
// commands, and the powder pass, all built: a filled slot takes the place of the built routine.
#pragma once
#include <string>

namespace vorn {

struct RunHooks {
  // Solves the normal equations and applies the shifts (side listing on LST); ErrFlag on failure.
  void (*inver)(int& lst0) = nullptr;
  // The same from the saved equations with the new "damp" / "marqlam".
  void (*inverbackdamp)(int& lst0) = nullptr;
  void (*inverbackmarq)(int& lst0) = nullptr;
  // R factors of the pass into the listing, .l79 and the summary fragment; RwLast onto the history.
  void (*rfactorwrite)() = nullptr;
  // The R-factors overview from .l79.
  void (*pisrfac)() = nullptr;
  // The Changes overview from the side listing of extension ext.
  void (*piszmeny)(const std::string& ext, int& lst0, int n) = nullptr;
  // The "restric" commands (list 1 lists them) and the "keep" commands on the model.
  void (*setres)(int list) = nullptr;
  void (*refsetkeep)() = nullptr;
  // One pass over the powder profile (arguments as refloop).
  void (*reflooppwd)(int& stopflag, int& listunit, int& result) = nullptr;
};
extern RunHooks runhooks;
void resetrunhooks();

// The calls of the run; each goes to its slot or to the fallback.
void runinver(int& lst0);
void runinverbackdamp(int& lst0);
void runinverbackmarq(int& lst0);
void runrfactorwrite();
void runpisrfac();
void runpiszmeny(const std::string& ext, int& lst0, int n);
void runsetres(int list);
void runrefsetkeep();
void runreflooppwd(int& stopflag, int& listunit, int& result);

}  // namespace vorn
