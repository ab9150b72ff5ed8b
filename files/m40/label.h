// Shared block `label`: the parameter labels of listings and dialogs (12 characters each).
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int NParLabels = 39;

struct Label {
  Arr1<std::string, NParLabels> ParLabel;  // slot 8 is "Uiso", its first letter U or B
  Label();
};
extern Label label;
void resetlabel();

// The first letter of "Uiso": U or B after the ADP kind of the phase made current.
void setadplabel(char letter);

}  // namespace vorn
