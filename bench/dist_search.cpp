// Benchmark of the distance search: the Dist run (full coordination, dmax 3.5 A) on
// 200 atoms in P2_1/c (tests/data/dist/p21c200), images per second printed beside cctbx's
// neighbors_fast_pair_generator on the same pairs (tools/ref/dist_bench_cctbx.py), both the best
// of twenty runs. The number of "#2" records of .l61 must equal cctbx's pair count.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dist/dist.h"
#include "dist/distrecords.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
namespace fs = std::filesystem;

int main() {
  int cctbxpairs = 0;
  double cctbxms = 0;
  std::ifstream ref(std::string(VORN_SOURCE_DIR) + "/bench/dist_search_cctbx.txt");
  ref >> cctbxpairs >> cctbxms;
  const std::string name = "p21c200";
  const fs::path data = fs::path(VORN_SOURCE_DIR) / "tests" / "data";
  char tmpl[] = "/tmp/vornbenchXXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const fs::path dir = tmpl;
  for (const char* ext : {".m40", ".m50"})
    fs::copy_file(data / "dist" / name / (name + ext), dir / (name + ext));
  fs::current_path(dir);
  installem50services();
  worksp.InstallDir = tofield((data / "install").string() + "/", 256);
  worksp.TmpDir = tofield(dir.string() + "/", 256);
  file.StructureName = tofield(name, 80);
  file.StructureNameLen = static_cast<int>(name.size());
  consolecapturestart();
  // The structure is read once, as the main program reads it before a command (not timed).
  units.ErrFlag = 0;
  vornreset();
  double best = 1e30;
  for (int r = 0; r < 20 && units.ErrFlag == 0; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    dist();
    const auto t1 = std::chrono::steady_clock::now();
    unitcloseall();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  const std::string log = consolecapturestop();
  int pairs = 0;
  if (units.ErrFlag == 0 && unitopen(77, name + ".l61", UnitForm::Unformatted, "old") == UnitOk) {
    DistRecord rec;
    while (readdistrecord(77, rec)) pairs += rec.Tag == "#2";
    unitclose(77);
  }
  const int status = units.ErrFlag != 0 || pairs != cctbxpairs;
  std::printf("dist_search: 200 atoms in P2_1/c, dmax 3.5 A, %d neighbour images (cctbx %d)%s\n", pairs,
              cctbxpairs, status ? "  MISMATCH" : "");
  if (units.ErrFlag != 0) std::printf("%s\n", log.c_str());
  std::printf("  Dist run, whole      : %8.2f ms, %10.0f images/s\n", best, pairs / (best * 1e-3));
  std::printf("  cctbx neighbors_fast_pair_generator, one core (tools/ref/dist_bench_cctbx.py): %8.2f ms, "
              "%10.0f images/s\n",
              cctbxms, cctbxpairs / (cctbxms * 1e-3));
  fs::current_path("/");
  fs::remove_all(dir);
  return status;
}
