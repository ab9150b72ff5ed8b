// Initialised constants of the library: the program constants `konst`, the reflection record
// formats `formc`, the orbital and index letters `cind` and the physical constants `physica`.
#pragma once
#include <string>

#include "platform/blocks/konst.h"

namespace vorn {

struct Formc {
  // The repeat count 3 of the index fields is replaced by NDim when the basic data are read.
  std::string FormatRefl = "(3i4,2f9.1,3i2,8f8.4, e15.6)";  // single-crystal reflections
  std::string Format6Index = "(6i4,2f9.1,3i2,f9.6)";
  std::string FormatM95 = "(i6,3i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)";
  std::string FormatM80 = "(3i4,i4,13e12.5)";
  std::string FormatM92 = "(f8.4,f10.0,f8.0,i4)";  // a point of the powder pattern
  // A reduced reflection with fixed-point intensities and seven direction values (import).
  std::string FormatM95Import = "(i6,3i4,4f7.2,2f9.1,f10.3,2i2/2e15.6,7f8.4)";
  std::string FormatShelx = "(3i4,2f8.2,i4,6f8.5)";  // with direction cosines
  std::string FormatLabel = "(3i3,1x,a8,1x,a40,3(1x,a20))";
};
extern Formc formc;
void resetformc();

struct Cind {
  std::string OrbitalLetters = "spdfgh";
  std::string IndexLetters = "hklmnp";
};
extern Cind cind;

struct Physica {
  float BohrRadius = 0.52917701f;  // A
  float HC = 12.39852f;            // keV A
};
extern Physica physica;

}  // namespace vorn
