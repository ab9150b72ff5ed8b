// The routines of the atom-data, formula, form-factor and listing families that the
// basic-data reader calls. They start as the library's own; a test may put a stand-in in
// place, and a null entry skips its step.
#pragma once
#include <string>

namespace vorn {

struct M50Calls {
  void (*setscode)() = nullptr;
  void (*pitfor)(int& ich) = nullptr;
  void (*setformula)() = nullptr;
  // Reads one table from the lines after its record on unit 50 into ff(1..); ErrFlag on failure.
  void (*readfffromm50)(float* ff, int nff) = nullptr;
  void (*setcoreval)(int k) = nullptr;
  void (*setintformfcoef)() = nullptr;
  void (*inform50)() = nullptr;
  void (*realfromatomfile)(const std::string& attype, const std::string& keyword, float& value,
                           int n, int& ierr) = nullptr;
  void (*stringfromatomfile)(const std::string& attype, const std::string& keyword,
                             std::string& text, int n, int& ierr) = nullptr;
  void (*realafromatomfile)(const std::string& attype, const std::string& keyword, float* values,
                            int n, int& ierr) = nullptr;
  void (*intafromatomfile)(const std::string& attype, const std::string& keyword, int* values, int n,
                           int& ierr) = nullptr;
};
extern M50Calls m50calls;
void resetm50calls();

}  // namespace vorn
