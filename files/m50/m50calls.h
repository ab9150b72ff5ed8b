// The routines of the atom-data and wave-function families that the basic-data reader calls
// for what lies outside the file. They start as the library's own; a test without
// installation data puts a stand-in in place, and a null entry skips its step.
#pragma once
#include <string>

namespace vorn {

struct M50Calls {
  void (*setcoreval)(int k) = nullptr;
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
