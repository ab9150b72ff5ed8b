// Cases of tests/data/ref/atoms_modulation.txt (tools/ref/atoms_modulation.py).
#pragma once
#include <vector>

namespace vorntest {

struct ModulationCase {
  int ndimi = 0, kmod = 0, ncomp = 0;
  std::vector<int> kwave, nt;
  std::vector<float> x40, t0, dt, m, occsin, occcos, sinamp, cosamp;
  float a0 = 0.f;
  std::vector<double> occ, tensor;
};

// Empty when the file cannot be read.
std::vector<ModulationCase> modulationcases();
// Makes the case's dimension and wave vectors those of phase 1, the current phase.
void setmodulationphase(const ModulationCase& c);

}  // namespace vorntest
