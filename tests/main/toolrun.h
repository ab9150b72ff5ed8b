// Batch runs of the structure tools of the main menu in a scratch directory, and the stored
// symmetry of phase 1 set from operator texts for the tests that work in memory.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/model/symm.h"
#include "runprogram.h"

namespace toolrun {

using testrun::lines;

// The program run on a structure with a command file; spgroup.dat from the source tree.
struct Run {
  testrun::Scratch s;
  std::string out;
  int status = 0;
  explicit Run(const std::string& prefix) : s(prefix, {"spgroup.dat"}) {}
  // The fixture directory tests/data/main/<fixture> copied into the work directory.
  void start(const char* fixture) {
    std::filesystem::copy(std::filesystem::path(VORN_TEST_DATA) / "main" / fixture, s.work,
                          std::filesystem::copy_options::recursive);
  }
  void go(const std::string& structure, const std::string& commands) {
    std::ofstream(s.work / "run.cmd") << commands;
    status = testrun::runprogram(s.work, s.inst, {"@run.cmd", structure}, s.top / "out.txt");
    out = testrun::slurp(s.top / "out.txt");
  }
  std::string read(const std::string& file) const { return testrun::slurp(s.work / file); }
};

// Operators 1.. of part 1 of phase 1 from their texts, the flag and the centring vectors
// beyond the zero vector.
inline void storegroup(const std::vector<std::string>& ops, int icentro,
                       const std::vector<std::vector<float>>& centring) {
  using namespace vorn;
  symm.NSymm = static_cast<int>(ops.size());
  symm.ICentro = icentro;
  for (int j = 1; j <= symm.NSymm; ++j) {
    std::string t = ops[static_cast<std::size_t>(j - 1)], texts[6];
    ctisym(t, &symm.SymmRot(1, j, 1, 1), &symm.SymmTrans(1, j, 1, 1), texts, 0);
    copysymmoperator(j, j, 1);
  }
  symm.NLattVec = 1 + static_cast<int>(centring.size());
  for (std::size_t v = 0; v < centring.size(); ++v)
    for (std::size_t k = 0; k < centring[v].size(); ++k)
      symm.CentrVec(static_cast<int>(k) + 1, static_cast<int>(v) + 2, 1, 1) = centring[v][k];
}

}  // namespace toolrun
