// Shared block `baskeys`: program-wide switches and names of the running session.
#pragma once
#include <string>

namespace vorn {

struct Baskeys {
  bool GraphicsOn = false;                // graphics are active
  std::string ComponentName = std::string(20, ' ');  // name of the running component
  char DirSeparator = '/';  // the path separator (also called PathSeparator and PathSep)
};
extern Baskeys baskeys;
void resetbaskeys();

}  // namespace vorn
