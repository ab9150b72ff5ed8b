// Shared block `framestate`: the frame's state kept for the whole run.
#pragma once
#include <string>

namespace vorn {

struct FrameState {
  std::string VersionText = std::string(15, ' ') + "Version : 08/11/2007" + std::string(45, ' ');
  std::string CurrentDir = std::string(256, ' ');  // ends with the separator
  // The structure of the last pass, for the lock warning; 256 so that long paths compare whole.
  std::string SavedDir = std::string(256, ' ');
  std::string SavedName = std::string(80, ' ');
  int LockWarned = 0;  // -1 once the current locked structure has been warned about
  // Record-length units per 4 bytes of formatted and unformatted direct-access files.
  int RecUnitFormatted = 4;
  int RecUnitUnformatted = 4;
  int DeveloperLevel = 0;      // settings key "DelejKontroly"
  int RefineInteractive = 0;
  std::string RunningName = std::string(20, ' ');
  bool QuitWanted = false;     // Exit was confirmed or the command file ended
};
extern FrameState framestate;
void resetframestate();

}  // namespace vorn
