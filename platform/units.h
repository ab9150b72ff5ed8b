// Shared block `units`: unit numbers of the console, listing and command files, and the error state.
#pragma once
#include <string>

namespace vorn {

struct Units {
  int InputUnit = 5;     // console input
  int OutputUnit = 6;    // console output, never changed
  int ListingUnit = 60;  // current listing file
  int CommandUnit = 50;  // command-block file
  int ErrFlag = 0;       // 0 none; 1 after a failure
  bool IgnoreErrors = false;
  bool IgnoreWarnings = false;
  bool ListingActive = false;
  // Copies of the structure files that the editors compare against (temporary names).
  std::string M40CopyName = std::string(256, ' ');
  std::string M41CopyName = std::string(256, ' ');
  std::string M50CopyName = std::string(256, ' ');
  int StructureLocked = 0;  // 1 when the current structure is locked
};
extern Units units;
void resetunits();

}  // namespace vorn
