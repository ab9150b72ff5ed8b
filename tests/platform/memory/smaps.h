// The kernel's account of the test's own memory: a field of the mapping that holds an address.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace vorntest {

// The line of /proc/self/smaps that starts with field ("VmFlags:", say) for the mapping that
// holds address a; "" when there is none.
inline std::string smapsline(const void* a, const std::string& field) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(a);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream in(line);
    if (in >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind(field, 0) == 0) {
      return line;
    }
  }
  return "";
}

}  // namespace vorntest
