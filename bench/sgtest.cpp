// Benchmark of the centring and space-group steps of the space-group test on 550000
// reflections (the sets of tools/ref/sgtest_bench_cctbx.py): the centring step in (3+1)
// dimensions on the trigonal grid (80 vectors) beside numpy's count of the same forbidden
// reflections, and the space-group step for mmm with lattice P beside cctbx's
// sys_absent_flags under the same groups (bench/sgtest_cctbx.txt); best of two runs on one
// thread. The counts must equal the references.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datred/datred.h"
#include "datred/sgtest/drsgtestcentr.h"
#include "datred/sgtest/drsgtestsgroup.h"
#include "files/reflfiles/m94info.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

constexpr int N = 550000;

void put(int n, int h, int k, int l, int m) {
  sgrefl.IhSg(1, n) = h;
  sgrefl.IhSg(2, n) = k;
  sgrefl.IhSg(3, n) = l;
  sgrefl.IhSg(4, n) = m;
  // Axial reflections with an odd index weak (P212121), the others strong.
  const bool axial = (k == 0 && l == 0) || (h == 0 && l == 0) || (h == 0 && k == 0);
  const bool odd = (h + k + l) % 2 != 0;
  const unsigned u = unsigned((h + 64) * 73856093 ^ (k + 64) * 19349663 ^ (l + 64) * 83492791) % 1000;
  sgrefl.RiSg(n) = axial && odd ? float(u % 20) - 10.f : 100.f + float(u);
  sgrefl.RsSg(n) = 10.f;
}

int data3(int r) {
  int n = 0;
  for (int h = -r; h <= r; ++h)
    for (int k = -r; k <= r; ++k)
      for (int l = -r; l <= r; ++l) {
        if (h * h + k * k + l * l > r * r || (h == 0 && k == 0 && l == 0)) continue;
        put(++n, h, k, l, 0);
        if (n == N) return n;
      }
  return n;
}

int data4(int r) {
  int n = 0;
  for (int h = -r; h <= r; ++h)
    for (int k = -r; k <= r; ++k)
      for (int l = -r; l <= r; ++l) {
        if (h * h + k * k + l * l > r * r) continue;
        for (int m = -1; m <= 1; ++m) {
          if (h == 0 && k == 0 && l == 0 && m == 0) continue;
          put(++n, h, k, l, m);
          if (n == N) return n;
        }
      }
  return n;
}

template <class F>
double best2(F f) {
  double best = 1e30;
  for (int run = 0; run < 2; ++run) {
    consolecapturestart();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    consolecapturestop();
  }
  return best;
}

}  // namespace

int main() {
  baskeys.GraphicsOn = false;
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  const std::string base = "/tmp/vorn_sgtest_bench";
  file.StructureName = tofield(base, 80);
  file.StructureNameLen = int(base.size());
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/bench/sgtest_cctbx.txt");
  std::string word;
  double tnumpy = 0, tcctbx = 0;
  std::vector<long> counts(80);
  in >> word >> tnumpy;
  for (long& c : counts) in >> c;
  in >> word >> tcctbx;
  std::map<std::string, long> absent;
  for (long c; in >> word >> c;) absent[word] = c;
  int bad = 0;

  // Centring: NDim 4, trigonal, 80 vectors; every one shown through the X statistics of a
  // single chosen vector is not observable, so the counts are checked for the R rows.
  m94info.NRefSg = data4(36);
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.NDimQ = 16;
  const double tc = best2([] {
    resetsgtest();
    sgtest.SgCrSystem = 9;
    unitmat(sgtest.SgTrMat.data(), 4);
    int ich = 0;
    drsgtestcentr(ich);
  });
  // R obverse (1/3, 2/3, 2/3, 0) is grid vector 1 + 2*3 + 2*9 = 25, R reverse (2/3, 1/3, 2/3, 0) 2 + 3 + 18 = 23.
  const int nref4 = m94info.NRefSg;
  for (int row = 2; row <= 3; ++row) {
    const std::string r(usedpart(infow.TextInfo(row)));
    std::istringstream w(r);
    std::string name, oa;
    w >> name >> oa;
    const long all = std::stol(oa.substr(oa.find('/') + 1));
    const long ref = counts[row == 2 ? 24 : 22];
    if (all != ref) ++bad;
    std::printf("  %-10s forbidden %ld  numpy %ld%s\n", name.c_str(), all, ref, all != ref ? "  MISMATCH" : "");
  }
  std::printf("centring: %d reflections, 80 vectors: %.3f s (numpy count %.3f s, ratio %.2f, target <= 0.5)\n", nref4,
              tc, tnumpy, tnumpy > 0 ? tc / tnumpy : 0.0);

  // Space group: mmm, lattice P.
  modul.NDim = 3;
  modul.NDimI = 0;
  modul.NDimQ = 9;
  m94info.NRefSg = data3(51);
  const double ts = best2([] {
    resetsgtest();
    resetsymm();
    sgtest.SgCrSystem = 5;
    sgtest.SgLaue = 3;
    sgtest.SgCentring = 1;
    const float cell[6] = {30.f, 31.f, 32.f, 90.f, 90.f, 90.f};
    for (int i = 0; i < 6; ++i) sgtest.SgCell(i + 1) = cell[i];
    unitmat(sgtest.SgTrMat.data(), 3);
    int changed = 0, ich = 0;
    drsgtestsgroup(changed, ich);
  });
  std::size_t checked = 0;
  for (const std::string& l : drsgtestsgrouppass()) {
    std::istringstream w(l);
    std::string sym, oa;
    w >> sym >> oa;
    const auto it = absent.find(sym);
    if (it == absent.end()) continue;
    ++checked;
    const long all = std::stol(oa.substr(oa.find('/') + 1));
    if (all != it->second) {
      ++bad;
      std::printf("  %-8s absent %ld  cctbx %ld  MISMATCH\n", sym.c_str(), all, it->second);
    }
  }
  std::printf("space group: %d reflections, %zu groups (%zu checked against cctbx): %.3f s (cctbx sys_absent_flags %.3f s, "
              "ratio %.2f, target <= 0.5)\n",
              m94info.NRefSg, drsgtestsgrouppass().size(), checked, ts, tcctbx, tcctbx > 0 ? ts / tcctbx : 0.0);
  return bad != 0 || checked != absent.size();
}
