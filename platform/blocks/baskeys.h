// Shared block `baskeys`: program-wide switches and names of the running session.
#pragma once
#include <string>

namespace vorn {

struct Baskeys {
  bool GraphicsOn = false;                // graphics are active
  std::string ComponentName = std::string(20, ' ');  // name of the running component
  std::string CurrentDir = std::string(256, ' ');  // the current directory, ending with a separator
  char DirSeparator = '/';  // the path separator (also called PathSeparator and PathSep)
  // Command line and start-up.
  bool BatchMode = false;                       // a "@" command file was named: no graphics
  std::string BatchFile = std::string(255, ' ');  // name of the command file
  int BatchUnit = 0;                            // unit the command file is open on, 0 none
  bool DebugTrace = false;                      // "-debug": start-up trace into "vorn2000.log"
  int OsCode = 1;                               // operating-system code (also called OpSys): 1 Linux
  // Switches of the basic data.
  int PowderData = 0;    // "powder"
  int TimeOfFlight = 0;  // "timeofflight"
  int AllowCvf = 0;      // "allowcvf": core and valence tables may come from the .cvf file
  std::string WaveFile = std::string(256, ' ');  // "wavefile"
  int MultipoleModel = 0;  // non-zero: the structure uses the multipole atom model ("densities"; also "ChargeDensity")
};
extern Baskeys baskeys;
void resetbaskeys();

}  // namespace vorn
