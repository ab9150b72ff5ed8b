// Shared block `infow`: the text lines shown by the information and question boxes.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxInfo = 20;

struct Infow {
  int NInfo = 0;                        // lines in use, 0 to 20
  Arr1<std::string, MaxInfo> TextInfo;  // 75 characters each

  Infow() { TextInfo.fill(std::string(75, ' ')); }
};
extern Infow infow;
void resetinfow();

}  // namespace vorn
