// Shared block `units`: unit numbers of the console, listing and command files, and the error state.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

struct Units {
  int InputUnit = 5;     // console input
  int OutputUnit = 6;    // console output, never changed
  int ListingUnit = 60;  // current listing file
  int CommandUnit = 50;  // command-block file
  int M40Unit = 39;      // structure-parameter file (41 while .m41 is processed)
  int ErrFlag = 0;       // 0 none; 1 after a failure
  bool IgnoreErrors = false;
  bool IgnoreWarnings = false;
  int ListingActive = 0;  // 1 while a component writes its listing
  int ListingLines = 0;   // lines used on the current listing page, header included
  // Copies of the structure files that the editors compare against (temporary names).
  std::string M40CopyName = std::string(256, ' ');
  std::string M41CopyName = std::string(256, ' ');
  std::string M50CopyName = std::string(256, ' ');
  int StructureLocked = 0;  // 1 when the current structure is locked
  // The structure has a non-empty file with extension ExtM(i) (entry 3 is ".m50").
  Arr1<int, 9> ExistM;
  Arr1<std::string, 9> ExtM{{".m40", ".m41", ".m50", ".m91", ".m92", ".m94", ".m95", ".smr", ".cvf"}};
  // Missing basic data as a decimal tally: 10000 cell, 1000 symmetry, 100 radiation, 10 types.
  int M50Lack = 11110;
  int ReadErrM50 = 0;  // the last read of .m50 failed
  int ReadErrM40 = 0;  // the last read of .m40 failed
  int ReadErrM41 = 0;  // the last read of .m41 failed
  int M95Imported = 0;    // .m95 begins with its import header
  int HKLF5Form = 0;      // the refinement reflections are in HKLF5 form
  int M91PathValues = 0;  // the .m91 records carry path values
};
extern Units units;
void resetunits();

}  // namespace vorn
