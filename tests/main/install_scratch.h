// An installation as the README makes it: the shipped data and pictures, with stamped empty
// stand-ins for the data files not shipped yet, and no temporary folder.
#pragma once
#include <filesystem>
#include <fstream>

namespace installtest {

inline void makeinstallation(const std::filesystem::path& inst) {
  namespace fs = std::filesystem;
  fs::create_directories(inst);
  fs::copy(fs::path(VORN_SOURCE_DIR) / "source", inst / "source", fs::copy_options::recursive);
  fs::copy(fs::path(VORN_SOURCE_DIR) / "bmp", inst / "bmp", fs::copy_options::recursive);
  for (const char* name : {"cif.dat"}) {
    const fs::path f = inst / "source" / "data" / name;
    if (!fs::exists(f)) std::ofstream(f) << "### Version : 08/11/2007 ###\n";
  }
}

}  // namespace installtest
