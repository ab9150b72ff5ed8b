// The visiting order of a KM4 reflection list (nearest motor position next) for 275 000
// positions spread over the axis ranges, and in the same run the plain n-squared chain on the
// first 20 000, whose order must equal the tree search's on the same positions; one core.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "diffractometer/kumachain.h"

using namespace vorn;

namespace {

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
  std::mt19937 gen(16122);
  std::uniform_int_distribution<int> omega(-800000, 800000), tth(0, 528000), kappa(-312000, 312000),
      phi(0, 576000);
  std::vector<KumaPosition> pos(275000);
  for (KumaPosition& p : pos) p = {omega(gen), tth(gen), kappa(gen), phi(gen)};
  auto t0 = std::chrono::steady_clock::now();
  const std::vector<int> all = kumachain(pos);
  const double tall = seconds(t0);
  const std::vector<KumaPosition> first(pos.begin(), pos.begin() + 20000);
  t0 = std::chrono::steady_clock::now();
  const std::vector<int> tree = kumachain(first);
  const double ttree = seconds(t0);
  t0 = std::chrono::steady_clock::now();
  const std::vector<int> naive = kumachainnaive(first);
  const double tnaive = seconds(t0);
  std::printf("kumachain: %zu positions %.3f s (target <= 5 s)\n", all.size(), tall);
  std::printf("first 20000: tree %.3f s, naive %.3f s, same order: %s\n", ttree, tnaive,
              tree == naive ? "yes" : "NO");
  return tree == naive && all.size() == pos.size() ? 0 : 1;
}
