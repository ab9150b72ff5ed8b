// Shared block `modkon`: first positions of the parameter groups in the refinement's
// parameter records of an atom and of a molecule, and of the powder parameter groups.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

struct Modkon {
  Arr1<int, 10> AtGroup;   // atom record
  Arr1<int, 8> MolGroup;   // molecule record, entries 11..18 of the table
  Arr1<int, 10> PwdGroup;  // powder parameter vector, in entry order
};
extern Modkon modkon;

// Fills the offsets; part of the start-up constants.
void setmodkon();

}  // namespace vorn
