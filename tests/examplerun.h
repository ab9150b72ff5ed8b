// Runs a folder of examples/ as its README says and reads the numbers its tests compare.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace testrun {

// examples/NAME copied into a scratch work directory, with the data files of the source tree
// that the examples need; run() runs a command file of it there.
struct Example : Scratch {
  std::string out;  // the console of the last run
  explicit Example(const std::string& name)
      : Scratch("vorn_example_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "absor.dat"}) {
    std::filesystem::copy(std::filesystem::path(VORN_SOURCE_DIR) / "examples" / name, work,
                          std::filesystem::copy_options::recursive);
  }
  int run(const std::string& commands, const std::string& structure) {
    const int status = runprogram(work, inst, {"@" + commands, structure}, top / "out.txt");
    out = slurp(top / "out.txt");
    return status;
  }
  // The run ended well: exit 0, no Warning, and each of ENDS on the console.
  ::testing::AssertionResult ranclean(const std::string& commands, const std::string& structure,
                                      std::initializer_list<const char*> ends) {
    const int status = run(commands, structure);
    if (status != 0) return ::testing::AssertionFailure() << "exit status " << status << "\n" << out;
    if (out.find("Warning") != std::string::npos) return ::testing::AssertionFailure() << "a Warning\n" << out;
    for (const char* end : ends)
      if (out.find(end) == std::string::npos) return ::testing::AssertionFailure() << "no \"" << end << "\"\n" << out;
    return ::testing::AssertionSuccess();
  }
  std::string file(const std::string& name) const { return slurp(work / name); }
};

// The "param NAME truth start fitted s.u." lines of a reference table of tests/data/ref/.
inline std::map<std::string, std::vector<double>> refparams(const std::string& table) {
  std::map<std::string, std::vector<double>> out;
  std::istringstream in(slurp(std::filesystem::path(VORN_TEST_DATA) / "ref" / table));
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("param ", 0) != 0) continue;
    std::istringstream w(l.substr(6));
    std::string name;
    w >> name;
    for (double v; w >> v;) out[name].push_back(v);
  }
  return out;
}

// The number after the word key in the first line of a reference table that begins with head
// (NAN when there is none).
inline double refvalue(const std::string& table, const std::string& head, const std::string& key) {
  for (const std::string& l : lines(slurp(std::filesystem::path(VORN_TEST_DATA) / "ref" / table))) {
    if (l.rfind(head, 0) != 0) continue;
    const std::size_t at = l.find(" " + key + " ", head.size() - 1);
    if (at != std::string::npos) return std::stod(l.substr(at + key.size() + 2));
  }
  return NAN;
}

// The number after the last key in text (NAN when there is none).
inline double lastafter(const std::string& text, const std::string& key) {
  const std::size_t at = text.rfind(key);
  return at == std::string::npos ? NAN : std::stod(text.substr(at + key.size()));
}

// The number after key in the last block of overall R factors of a refinement's console, or
// after it in the block that begins with head below that one (NAN when there is none).
inline double lastoverall(const std::string& out, const std::string& key, const std::string& head = {}) {
  std::size_t at = out.rfind("Overall R factors");
  if (at != std::string::npos && !head.empty()) at = out.find(head, at);
  if (at == std::string::npos || (at = out.find(key, at)) == std::string::npos) return NAN;
  return std::stod(out.substr(at + key.size()));
}

// Field k (from 0) of the fixed-column numbers (9 wide from column start) of the line after
// offset lines below the first line that begins with head.
inline double field(const std::string& file, const std::string& head, int offset, int k, std::size_t start = 0) {
  const std::vector<std::string> ls = lines(file);
  for (std::size_t i = 0; i + offset < ls.size(); ++i)
    if (ls[i].rfind(head, 0) == 0) {
      const std::string& l = ls[i + offset];
      return l.size() >= start + 9 * k + 9 ? std::stod(l.substr(start + 9 * k, 9)) : NAN;
    }
  return NAN;
}

}  // namespace testrun
