// Shared block `tmpfiles`: the registry of temporary files that must not outlive the run.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxTmpFiles = 100;

struct Tmpfiles {
  // A file name or a pattern with "*" or "?", 256 characters; blank slots are free.
  Arr1<std::string, MaxTmpFiles> TmpFileName;

  Tmpfiles() { TmpFileName.fill(std::string(256, ' ')); }
};
extern Tmpfiles tmpfiles;
void resettmpfiles();

}  // namespace vorn
