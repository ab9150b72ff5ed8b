// Batch refinement runs for the end-to-end tests: a scratch installation and work directory,
// a structure assembled from basic data with a refine block, and the program run on
// "refine.cmd".
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace refinerun {

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/" + name; }

inline void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The structure s in work: basic data m50 (a file of the test data) followed by the refine
// block, the model m40 and the reflections m91.
inline void structure(const fs::path& work, const std::string& m50, const std::string& refineblock,
                      const std::string& m40, const std::string& m91) {
  write(work / "s.m50", testrun::slurp(fixture(m50)) + std::string(79, '*') + "\nrefine\ntitle\n" + refineblock +
                            "end\n");
  fs::copy_file(fixture(m40), work / "s.m40", fs::copy_options::overwrite_existing);
  fs::copy_file(fixture(m91), work / "s.m91", fs::copy_options::overwrite_existing);
}

struct Installation : testrun::Scratch {
  Installation() : testrun::Scratch("vorn_refinerun_") {}
  std::string run(const std::string& commands) const {
    write(work / "refine.cmd", commands);
    const fs::path log = top / "out.txt";
    testrun::runprogram(work, inst, {"@refine.cmd", "s"}, log);
    return testrun::slurp(log);
  }
  std::string file(const std::string& name) const { return testrun::slurp(work / name); }
};

}  // namespace refinerun
