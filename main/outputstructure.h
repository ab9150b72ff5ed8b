// The output dialog of the tools that write a new structure, and the structure name switched
// to the new one while its files are written.
#pragma once
#include <string>

namespace vorn {

// "Specify the ouput structure": the name ("you must define the name of structure" when blank),
// with offertwin the box "Make as %twinned structure"; an existing structure is rewritten only
// after its question (No shows the dialog again). False on Esc.
bool outputstructuredialog(std::string& name, float width, bool offertwin, bool& twinned);

// A keyword of the command block loaded last (opencommands...) set to value, an integer
// one rounded down.
void setcommandkeyword(const char* name, bool real, float value);

// The side file base.l51 (when there is one) copied to name.l51, then name.m50 written from the
// model and read back, so that metrics, symmetry and form factors follow the new file; false
// after a failure (reported).
bool newbasicdata(const std::string& base, const std::string& name);

// The structure name switched for the time of a write.
struct NameSwitch {
  std::string name;
  int len;
  explicit NameSwitch(const std::string& to);
  ~NameSwitch();
  NameSwitch(const NameSwitch&) = delete;
  NameSwitch& operator=(const NameSwitch&) = delete;
};

}  // namespace vorn
