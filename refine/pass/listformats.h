// Shared block `form`: the formats and the column header of the reflection listings of a
// refinement pass, built once the run's dimension, twins and "fofc" are known.
#pragma once
#include <string>

namespace vorn {

struct Form {
  std::string FormatA;  // Fo/Fc list line
  std::string FormatB;  // reflection list record
  std::string FormatC;  // .m83 record
  std::string FormatMem;  // .mem record
  std::string Header;   // column header of the Fo/Fc list, 137 characters
};
extern Form form;
// Builds the formats and the header from NDim of the first phase (the largest over the phases
// for powder data), NTwin and "fofc".
void setlistformats();
// The largest dimension over the phases: the number of indices of the powder result records.
int pwdmaxdim();

}  // namespace vorn
