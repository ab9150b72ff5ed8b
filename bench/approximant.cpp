// Benchmark of the approximant expansion: one (3+1)D atom of P1 with displacive, occupational
// and ADP waves in a box of 2000 x 10 x 10 cells, 200000 atoms written to the work file; best
// and median of five runs in processor time, beside numpy's evaluation of the same expansion
// (tools/ref/approximant_numpy.py --bench 2000, figures in bench/approximant_numpy.txt).
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/graphicoutput.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

// Writes a one-atom modulated structure into a temporary directory, reads it with iom50 and iom40,
// and expands it five times into a work file on unit 20. The readers rely on state set beforehand:
// the current directory, the structure name and the ExistM flags. The sorted times are printed
// above the stored numpy lines, and the exit status is 0 only if the last run generated
// MaxApproximantAtoms atoms.
const char* const M50 =
    "title approximant bench\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 6 7 90 90 90\n"
    "ndim 4 ncomp 1\nqi 0.21 0.13 0.3127\nqr 0 0 0\nspgroup P1(abg)0 1 1\nlattice P\nsymmetry x1 x2 x3 x4\n"
    "atom O\natweight 15.9994 atradius 0.66 color Red\nunitsnumb 1\ntzero 0.1\nend\n";
const char* const M40 =
    "    1    0    1    0\n 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n 0.000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    "O1        1  2     1.000000 0.100000 0.200000 0.300000      000  1  1  1\n"
    " 0.011000 0.013000 0.015000 0.002000 0.001000 0.003000      0000000000\n"
    " 0.900000                                                   0\n"
    " 0.050000 0.020000                                          00\n"
    " 0.010000 0.020000 0.030000 0.004000 0.000000 0.006000      000000\n"
    " 0.001000 0.002000 0.003000 0.000000 0.000000 0.000500      000000\n"
    " 0.000000 0.000000 0.000000 0.000400 0.000500 0.000600      000000\n"
    " 0.000000                                                   0\n";

}  // namespace

int main() {
  // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/vornapxbenchXXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const std::filesystem::path dir = tmpl;
  std::filesystem::current_path(dir);
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before iom50 runs.
  std::ofstream("s.m50") << M50;
  std::ofstream("s.m40") << M40;
  baskeys.GraphicsOn = false;
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  file.StructureName = tofield("s", 80);
  file.StructureNameLen = 1;
  units.ExistM(1) = units.ExistM(3) = 1;
  consolecapturestart();
  iom50(0, 0);
  // The flag is copied after each read so that the result of iom50 is still known once iom40 has
  // run.
  const int e50 = units.ErrFlag;
  iom40(0, 0);
  const int e40 = units.ErrFlag;
  consolecapturestop();
  if (e50 != 0 || e40 != 0) {
    std::printf("the bench structure could not be read\n");
    return 1;
  }
  exchange::ApproximantLimits& lim = exchange::approximantlimits();
  // The box holds 2000 x 10 x 10 = 200000 cells, and P1 with one atom gives one atom per cell.
  lim.To[0] = 2000.f;
  lim.To[1] = lim.To[2] = 10.f;
  std::vector<double> times;
  int generated = 0;
  for (int run = 0; run < 5; ++run) {
    // A new object for each run keeps counts from being carried over. TZero repeats the tzero
    // value of the M50 text.
    exchange::ApproximantRun r;
    r.TZero[0] = 0.1f;
    r.WorkUnit = 20;
    openfile(20, "work", "formatted", "unknown");
    // Processor time of this process: the machine may be shared.
    const std::clock_t t0 = std::clock();
    exchange::approximantexpand(r);
    // The unit is closed before the clock is read, so the time covers writing out the work file
    // but not opening it.
    unitclose(20);
    times.push_back(static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    generated = r.Generated;
  }
  std::sort(times.begin(), times.end());
  // After the sort, element 0 of the five times is the best and element 2 the median; another
  // number of runs needs another median index.
  std::printf("approximant: %d atoms of one (3+1)D atom, best %.3f s, median %.3f s of processor time (work file included)\n", generated,
              times[0], times[2]);
  std::ifstream numpy(std::string(VORN_SOURCE_DIR) + "/bench/approximant_numpy.txt");
  for (std::string line; std::getline(numpy, line);) std::printf("%s\n", line.c_str());
  // The process leaves the temporary directory before deleting it.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return generated == exchange::MaxApproximantAtoms ? 0 : 1;
}
