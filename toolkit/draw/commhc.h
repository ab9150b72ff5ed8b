// Shared block `commhc`: the picture output chosen in the save-picture dialog.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int NHcFormats = 9;

struct Commhc {
  // 0 screen only; 1 to 9 a format below; -10 the printer; 100 added for all pictures.
  int HardCopy = 0;
  std::string HcFileName = std::string(256, ' ');
  // 1 HPGL, 2 PostScript, 3 PCX, 4 metafile, 5 encapsulated PostScript, 6 ASCII points,
  // 7 stf, 8 Dragon, 9 JMAP3D.
  Arr1<std::string, NHcFormats> HcExtension;  // 4 characters
  Arr1<std::string, NHcFormats> HcLabel;      // 20 characters
  Commhc();
};
extern Commhc commhc;
void resetcommhc();

}  // namespace vorn
