// Shared block `nactic`: the keyword table of the running component's command-block reader.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxKeySlots = 120;

// A keyword's value: an integer or a real in the same 4-byte word, by the slot's kind.
union KeyWord {
  int i;
  float r;
};

struct Nactic {
  int NKeyInt = 0;    // integer keywords: slots 1..NKeyInt
  int NKeyReal = 0;   // real keywords: the next NKeyReal slots
  int NKeyOther = 0;  // list commands and keywords the component handles itself
  int NKeys = 0;      // slots in all
  Arr1<int, MaxKeySlots> KeyCount;  // occurrences read; negative: may occur any number of times
  Arr1<KeyWord, MaxKeySlots> KeyValue;
  Arr1<KeyWord, MaxKeySlots> KeyDefault;
  Arr1<int, MaxKeySlots> KeyEnabled;   // per list command: enabled commands of its keyword file
  Arr1<int, MaxKeySlots> KeyDisabled;  // per list command: disabled commands
  int KeyPos = 80;                 // position in the current line; 80: read a new line
  bool SkipDisabled = false;       // skip lines that begin with "!" instead of reading them
  bool LineDisabled = false;       // the line just read began with "!"
  std::string KeyCommand = std::string(256, ' ');  // the command line being read
  Arr1<std::string, MaxKeySlots> KeyName;              // 8 characters, lower case

  Nactic() { KeyName.fill(std::string(8, ' ')); }
};
extern Nactic nactic;
void resetnactic();

}  // namespace vorn
