// Copies of a structure's files taken before a command writes them (an import, a refinement),
// so that a command that fails puts every file back byte for byte (a file that did not exist is
// removed again).
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

namespace vorn {

struct StructureBackup {
  struct Kept {
    std::string name;
    bool existed = false;
    std::string bytes;
  };
  std::vector<Kept> files;
  // Keeps base + each extension of the structure files (.m40 .m41 .m50 .m91 .m94 .m95).
  void keep(const std::string& base);
  // Keeps base + each of these extensions only.
  void keep(const std::string& base, std::initializer_list<const char*> extensions);
  // Keeps one more file beside them.
  void add(const std::string& name);
  // Writes back what was kept; false when a file could not be restored, its name in failed.
  bool restore(std::string* failed = nullptr) const;
};

}  // namespace vorn
