/*
 * Supplies the modulation tests with reference cases and sets up the model for one of them. The
 * reader takes plain numbers in a fixed order, each list's length following from the counts read
 * before it. A test then passes a case to the setup function before calling the code under test,
 * because that changes the shared phase, dimension and wave blocks.
 */
#include "modulationref.h"

#include <fstream>
#include <string>

#include "crystal/basic.h"

namespace vorntest {

std::vector<ModulationCase> modulationcases() {
  std::ifstream in(VORN_TEST_DATA "/ref/atoms_modulation.txt");
  std::string comment;
  std::getline(in, comment);
  int ncases = 0;
  in >> ncases;
  std::vector<ModulationCase> cases;
  auto read = [&](auto& v, int n) {
    v.resize(n);
    for (auto& e : v) in >> e;
  };
  for (int k = 0; k < ncases && in; ++k) {
    ModulationCase c;
    in >> c.ndimi >> c.kmod >> c.ncomp;
    int npts = 1;
    read(c.kwave, c.ndimi * c.kmod);
    read(c.x40, c.ndimi);
    read(c.t0, c.ndimi);
    read(c.nt, c.ndimi);
    for (int n : c.nt) npts *= n;
    read(c.dt, c.ndimi);
    read(c.m, c.ndimi * c.ndimi);
    in >> c.a0;
    read(c.occsin, c.kmod);
    read(c.occcos, c.kmod);
    read(c.sinamp, c.ncomp * c.kmod);
    read(c.cosamp, c.ncomp * c.kmod);
    read(c.occ, npts);
    read(c.tensor, c.ncomp * npts);
    // A case cut short by a failed read is dropped, and the failed stream also ends the loop.
    if (in) cases.push_back(c);
  }
  return cases;
}

void setmodulationphase(const ModulationCase& c) {
  vorn::resetmodul();
  vorn::resetwaves();
  vorn::metrics.KPhase = 1;
  vorn::modul.NDim = 3 + c.ndimi;
  vorn::modul.NDimQ = vorn::modul.NDim * vorn::modul.NDim;
  vorn::modul.NDimI = c.ndimi;
  // Vectors are stored one wave after another: with ndimi = 2, component 1 of wave 2 is kwave[2].
  for (int k = 1; k <= c.kmod; ++k)
    for (int i = 1; i <= c.ndimi; ++i) vorn::waves.KWave(i, k, 1) = c.kwave[(k - 1) * c.ndimi + i - 1];
}

}  // namespace vorntest
