// Readers of the powder result files for the tests: the calculated profile .prf and the
// profile R factors of the summary record "rfactorsp:".
#pragma once
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace prffile {

struct PrfFile {
  int nrefl = 0;
  std::vector<std::vector<double>> points;  // 2theta, yo, yc, sigma, corrected 2theta
};

inline std::vector<std::string> filelines(const std::string& name) {
  std::vector<std::string> out;
  std::ifstream in(name);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

inline PrfFile readprf(const std::string& name) {
  PrfFile f;
  const std::vector<std::string> all = filelines(name);
  size_t k = 1;
  for (; k < all.size() && all[k] != " 999"; ++k) ++f.nrefl;
  for (++k; k < all.size(); ++k) {
    std::istringstream s(all[k]);
    std::vector<double> v(5);
    for (double& x : v) s >> x;
    if (v[0] == 999.0) break;
    f.points.push_back(v);
  }
  return f;
}

// The profile R sums of the points p of a .prf (2theta, yo, yc, sigma) added one by one.
struct ProfileSums {
  double sdy = 0., syo = 0., swdy2 = 0., swyo2 = 0.;
  int n = 0;
  void add(const std::vector<double>& p) {
    const double w = 1. / (p[3] * p[3]), dy = p[1] - p[2];
    sdy += std::fabs(dy);
    syo += std::fabs(p[1]);
    swdy2 += w * dy * dy;
    swyo2 += w * p[1] * p[1];
    ++n;
  }
  double rp() const { return sdy / syo; }
  double rwp() const { return std::sqrt(swdy2 / swyo2); }
  double rexp() const { return std::sqrt(double(n) / swyo2); }  // nothing refined
};

// The three fractions of the summary record "rfactorsp:" (Rp, Rwp, Rexp).
inline std::vector<double> summaryrfactors(const std::string& name) {
  for (const std::string& l : filelines(name))
    if (l.rfind("rfactorsp:", 0) == 0) {
      std::istringstream s(l.substr(10));
      std::vector<double> v(3);
      for (double& x : v) s >> x;
      return v;
    }
  return {};
}

}  // namespace prffile
