// The two PostScript pieces of the listing printer copied into a test installation.
#pragma once
#include <filesystem>
#include <string>

#include "platform/blocks/worksp.h"

namespace listprinttest {

inline void installpostscript(const std::string& install) {
  std::filesystem::create_directories(install + "source/data");
  for (const char* n : {"lstprolo.ps", "lstnewpg.ps"})
    std::filesystem::copy_file(std::string(VORN_SOURCE_DIR) + "/source/data/" + n, install + "source/data/" + n);
  vorn::worksp.InstallDir = install;
  vorn::worksp.InstallDir.resize(256, ' ');
}

}  // namespace listprinttest
