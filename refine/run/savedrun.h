// A refinement run of temporary commands that leaves the structure's files of its last run as
// they were: the files the run writes over are copied before it and put back after it.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

namespace vorn {

class SavedRunFiles {
 public:
  // Copies base + each extension (".m50", ".ref", ...) that exists to base_temp + extension.
  SavedRunFiles(const std::string& base, std::initializer_list<const char*> extensions);
  // Puts the copies back, deletes the files that did not exist before, and the run's copy of
  // the basic data, and reads the command blocks again from the restored .m50.
  void restore();

 private:
  struct Saved {
    std::string name, copy;
    bool existed = false;
  };
  std::vector<Saved> saved_;
};

// The refinement driver without questions on its own page; true when it ended without an error
// flag. The error flag is 0 afterwards.
bool quietrefine();

}  // namespace vorn
