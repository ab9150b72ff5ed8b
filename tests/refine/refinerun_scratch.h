// Batch refinement runs for the end-to-end tests: a scratch installation and work directory,
// a structure assembled from basic data with a refine block, and the program run on
// "refine.cmd".
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/worksp.h"
#include "runprogram.h"

namespace refinerun {

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/" + name; }

inline void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

using testrun::lines;

// The basic data of the test data file m50 followed by the refine block.
inline std::string withrefine(const std::string& m50, const std::string& refineblock) {
  return testrun::slurp(fixture(m50)) + std::string(79, '*') + "\nrefine\ntitle\n" + refineblock + "end\n";
}

// The structure s in work: basic data m50 (a file of the test data) followed by the refine
// block, the model m40 and the reflections m91.
inline void structure(const fs::path& work, const std::string& m50, const std::string& refineblock,
                      const std::string& m40, const std::string& m91) {
  write(work / "s.m50", withrefine(m50, refineblock));
  fs::copy_file(fixture(m40), work / "s.m40", fs::copy_options::overwrite_existing);
  fs::copy_file(fixture(m91), work / "s.m91", fs::copy_options::overwrite_existing);
}

// The powder structure s in work from the fixtures refine/powderbatch/NAME.*: basic data with
// the refine block, model, powder parameters and the counts.
inline void powderstructure(const fs::path& work, const std::string& name, const std::string& refineblock) {
  const std::string dir = "refine/powderbatch/" + name;
  write(work / "s.m50", withrefine(dir + ".m50", refineblock));
  for (const char* ext : {".m40", ".m41", ".m92"})
    fs::copy_file(fixture(dir + ext), work / ("s" + std::string(ext)), fs::copy_options::overwrite_existing);
}

// For a run in this process: the scratch's work directory as the current one, its installation
// and the structure s; the previous directory is returned.
inline fs::path enterstructure(const testrun::Scratch& s) {
  const fs::path old = fs::current_path();
  fs::current_path(s.work);
  vorn::worksp.InstallDir = vorn::tofield(s.inst.string() + "/", 256);
  vorn::file.StructureName = vorn::tofield("s", 80);
  vorn::file.StructureNameLen = 1;
  return old;
}

struct Installation : testrun::Scratch {
  explicit Installation(std::initializer_list<const char*> fromsource = {})
      : testrun::Scratch("vorn_refinerun_", fromsource) {}
  std::string run(const std::string& commands) const {
    write(work / "refine.cmd", commands);
    const fs::path log = top / "out.txt";
    testrun::runprogram(work, inst, {"@refine.cmd", "s"}, log);
    return testrun::slurp(log);
  }
  std::string file(const std::string& name) const { return testrun::slurp(work / name); }
};

}  // namespace refinerun
