// Solution of the normal equations against numpy: shifts, s.u.'s, correlations, the
// Marquardt factor, the covariance file and the step-back file, and the singular matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "crystal/model/keys.h"
#include "crystal/model/comp.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "files/m40/iom40.h"
#include "platform/messages/console.h"
#include "platform/blocks/infow.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/messages/messages.h"
#include "platform/maths/smi.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"
#include "refine/commands/equation.h"
#include "refine/solve/inver.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/pass/rfact.h"
#include "refine/solve/zmena.h"
#include "refine/model_scratch.h"
#include "normalequations_ref.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

constexpr int ListUnit = 61;

struct Problem {
  const double* g;
  const double* w;
  const double* dy;
};

const Problem Plain{RefPlainG, RefPlainW, RefPlainDy};
const Problem Collinear{RefCollinearG, RefCollinearW, RefCollinearDy};

std::string readall(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::filesystem::path& p) {
  std::vector<std::string> out;
  std::ifstream f(p);
  for (std::string l; std::getline(f, l);) out.push_back(l);
  return out;
}

// Unformatted records of the platform framing: length, bytes, length.
std::vector<std::string> records(const std::filesystem::path& p) {
  const std::string all = readall(p);
  std::vector<std::string> out;
  size_t at = 0;
  while (at + 8 <= all.size()) {
    int32_t n = 0;
    std::memcpy(&n, all.data() + at, 4);
    out.push_back(all.substr(at + 4, static_cast<size_t>(n)));
    at += 8 + static_cast<size_t>(n);
  }
  return out;
}

template <class T>
T word(const std::string& rec, int k) {
  T v;
  std::memcpy(&v, rec.data() + 4 * k, 4);
  return v;
}

// Three anisotropic atoms C1, C2, C3 (ten places each); refined: all of C1 but ai, x y z of C2
// and z of C3 -- twelve parameters. The problem's observations build the matrix.
class InverTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  scratchtest::ScratchFolder scratch_;

  void SetUp() override {
    modeltest::resetall();
    resetequation();
    resetinverc();
    resetzmeny();
    resetvenc();
    resetrfact();
    resetunits();
    for (const char* n : {"C1", "C2", "C3"}) modeltest::addatom({n, 2});
    for (int k = 1; k <= MaxKeys; ++k) keys.Key(k) = 0;
    for (int k = 1; k <= 9; ++k) keys.Key(cm4.AtParFirst(1) + k) = 1;
    for (int k = 1; k <= 2; ++k) keys.Key(cm4.AtParFirst(2) + k) = 1;
    keys.Key(cm4.AtParFirst(3) + 3) = 1;
    npcom.KiEndMain = cm4.AtParFirst(3) + cm4.AtParCount(3) - 1;
    npcom.NPar = npcom.NParPos = RefNPar;
    dir = scratch_.make("inver");
    const std::string base = (dir / "s").string();
    file.StructureName = tofield(base, 80);
    file.StructureNameLen = static_cast<int>(base.size());
    unitopen(ListUnit, (dir / "s.l61").string(), UnitForm::Formatted, "unknown");
    units.ListingUnit = ListUnit;
    installlistingcopy();
    units.ListingActive = 1;
  }
  void TearDown() override {
    unitcloseall();
    scratch_.remove();
    resetunits();
    resetmessagehooks();
  }

  void accumulate(const Problem& p) {
    normeqreset(RefNPar);
    std::vector<float> g(RefNPar + 1);
    for (int o = 0; o < RefNObs; ++o) {
      for (int k = 0; k < RefNPar; ++k) g[k + 1] = static_cast<float>(p.g[o * RefNPar + k]);
      sumarefineobs(g.data(), static_cast<float>(p.w[o]), static_cast<float>(p.dy[o]));
    }
    normeqflush();
    npcom.GOFAll = RefF;
    inverc.Factor = RefF;
    rfact.NAll(1) = 1000;
  }

  // D and S in the reduced numbering.
  std::vector<std::pair<double, double>> reduced() {
    std::vector<int> places;
    refinedplaces(places);
    std::vector<std::pair<double, double>> out;
    for (int g : places) out.emplace_back(inverc.D[g], inverc.S[g]);
    return out;
  }

  void expectsolution(const double* x, const double* su, double tol) {
    const auto r = reduced();
    ASSERT_EQ(r.size(), static_cast<size_t>(RefNPar));
    for (int k = 0; k < RefNPar; ++k) {
      EXPECT_NEAR(r[k].first, x[k], tol * (1. + std::fabs(x[k]))) << "shift " << k + 1;
      EXPECT_NEAR(r[k].second, su[k], tol * su[k]) << "s.u. " << k + 1;
    }
  }

  std::filesystem::path path(const char* ext) const { return dir / (std::string("s") + ext); }
};

// Correlated pairs (j < i, 1-based) of the reference with |r| above the threshold.
std::set<std::pair<int, int>> referencepairs(const double* corr, double threshold) {
  std::set<std::pair<int, int>> out;
  for (int i = 1; i <= RefNPar; ++i)
    for (int j = 1; j < i; ++j)
      if (std::fabs(corr[(i - 1) * RefNPar + j - 1]) > threshold) out.insert({j, i});
  return out;
}

// Names of the twelve refined parameters in the reduced order.
const char* const Names[RefNPar] = {"x[C1]", "y[C1]", "z[C1]", "U11[C1]", "U22[C1]", "U33[C1]",
                                    "U12[C1]", "U13[C1]", "U23[C1]", "x[C2]", "y[C2]", "z[C3]"};

std::set<std::pair<int, int>> listedpairs(const std::vector<std::string>& listing,
                                          std::map<std::pair<int, int>, float>* values = nullptr) {
  std::set<std::pair<int, int>> out;
  for (const std::string& l : listing) {
    const size_t at = l.find(" correlation  : ");
    if (at == std::string::npos) continue;
    const std::string pair = l.substr(at + 16);
    const size_t slash = pair.find('/');
    int a = 0, b = 0;
    for (int k = 0; k < RefNPar; ++k) {
      if (pair.substr(0, slash) == Names[k]) a = k + 1;
      if (pair.substr(slash + 1) == Names[k]) b = k + 1;
    }
    out.insert({a, b});
    if (values != nullptr) (*values)[{a, b}] = std::stof(l.substr(0, 6));
  }
  return out;
}

TEST_F(InverTest, SolutionAgreesWithNumpy) {
  for (const Problem* p : {&Plain, &Collinear}) {
    accumulate(*p);
    ASSERT_TRUE(inversolution(ListUnit, false));
    const bool plain = p == &Plain;
    expectsolution(plain ? RefPlainX : RefCollinearX, plain ? RefPlainSu : RefCollinearSu, 1e-9);
  }
}

// The shifts are the product of the inverse left in the matrix and the right-hand side summed for
// each row in the order of the columns, and the s.u.'s come from its diagonal, to the bit.
TEST_F(InverTest, ShiftsAreTheRowByRowProductOfTheInverse) {
  for (const Problem* p : {&Plain, &Collinear}) {
    accumulate(*p);
    ASSERT_TRUE(inversolution(ListUnit, false));
    std::vector<double> y(RefNPar);
    nasob(&normeq.A[1], &normeq.b[1], y.data(), RefNPar);
    std::vector<int> places;
    refinedplaces(places);
    ASSERT_EQ(places.size(), static_cast<size_t>(RefNPar));
    for (int k = 1; k <= RefNPar; ++k) {
      const int g = places[static_cast<size_t>(k) - 1];
      EXPECT_EQ(inverc.D[g], y[static_cast<size_t>(k) - 1]) << "shift " << k;
      EXPECT_EQ(inverc.S[g], RefF * std::sqrt(normeq.A[static_cast<size_t>(k) * (k + 1) / 2])) << "s.u. " << k;
    }
  }
}

// A solution with one parameter fewer, after a solution of all and after the step-back reader
// filled D and S, gives what it gives alone: the dropped parameter's shift and s.u. are zero.
TEST_F(InverTest, LaterSolutionsKeepNothingOfEarlierOnes) {
  const int dropped = cm4.AtParFirst(1) + 2;  // y[C1], the second parameter
  const auto smaller = [&] {
    keys.Key(dropped) = 0;
    npcom.NPar = npcom.NParPos = RefNPar - 1;
    normeqreset(RefNPar - 1);
    std::vector<float> g(RefNPar);
    for (int o = 0; o < RefNObs; ++o) {
      for (int k = 0, c = 0; k < RefNPar; ++k)
        if (k != 1) g[static_cast<size_t>(++c)] = static_cast<float>(RefPlainG[o * RefNPar + k]);
      sumarefineobs(g.data(), static_cast<float>(RefPlainW[o]), static_cast<float>(RefPlainDy[o]));
    }
    normeqflush();
    inverc.Factor = RefF;
    return inversolution(ListUnit, false);
  };
  const auto full = [&] {
    keys.Key(dropped) = 1;
    npcom.NPar = npcom.NParPos = RefNPar;
    accumulate(Plain);
    return inversolution(ListUnit, false);
  };
  ASSERT_TRUE(smaller());
  const std::vector<double> d = inverc.D, s = inverc.S, a = normeq.A;
  EXPECT_EQ(d[dropped], 0.);

  resetinverc();
  ASSERT_TRUE(full());
  EXPECT_NE(inverc.D[dropped], 0.);
  EXPECT_NE(inverc.S[dropped], 0.);
  ASSERT_TRUE(smaller());
  EXPECT_EQ(inverc.D, d);
  EXPECT_EQ(inverc.S, s);
  EXPECT_EQ(normeq.A, a);

  ASSERT_TRUE(full());
  std::string record(8 * static_cast<size_t>(KiLast - 1), '\0');
  for (size_t k = 0; k < record.size(); k += 4) {
    const float one = 1.f;
    std::memcpy(record.data() + k, &one, 4);
  }
  ASSERT_TRUE(inverfroml75(1, record));
  ASSERT_TRUE(smaller());
  EXPECT_EQ(inverc.D, d);
  EXPECT_EQ(inverc.S, s);
}

TEST_F(InverTest, MarquardtFactorEnlargesTheDiagonal) {
  cmdref.IntValue(RefKeyDynam) = 2;
  cmdref.RealValue(RefMarqLam) = RefLambda;
  for (const Problem* p : {&Plain, &Collinear}) {
    accumulate(*p);
    ASSERT_TRUE(inversolution(ListUnit, false));
    const bool plain = p == &Plain;
    expectsolution(plain ? RefPlainMarqX : RefCollinearMarqX, plain ? RefPlainMarqSu : RefCollinearMarqSu, 1e-9);
  }
  // Without control the factor is not applied.
  cmdref.IntValue(RefKeyDynam) = 0;
  accumulate(Plain);
  ASSERT_TRUE(inversolution(ListUnit, false));
  expectsolution(RefPlainX, RefPlainSu, 1e-9);
}

TEST_F(InverTest, CorrelationsAboveTheThresholdAreListed) {
  struct Case {
    const Problem* p;
    const double* corr;
    float threshold;
  };
  for (const Case& c : {Case{&Plain, RefPlainCorr, 0.3f}, Case{&Collinear, RefCollinearCorr, 0.9f},
                        Case{&Collinear, RefCollinearCorr, 0.2f}}) {
    unitrewind(ListUnit);
    cmdref.RealValue(RefCorr) = c.threshold;
    accumulate(*c.p);
    ASSERT_TRUE(inversolution(ListUnit, false));
    unitflushall();
    std::map<std::pair<int, int>, float> values;
    const auto listed = listedpairs(lines(path(".l61")), &values);
    const auto expected = referencepairs(c.corr, c.threshold);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(listed, expected) << "threshold " << c.threshold;
    // The printed coefficients are the reference ones to three decimals, with their sign.
    for (const auto& pr : listed) {
      const double r = c.corr[(pr.second - 1) * RefNPar + pr.first - 1];
      EXPECT_NEAR(values[pr], r, 0.0005 + 1e-6);
    }
  }
}

TEST_F(InverTest, ExactThresholdIsNotListed) {
  // Two independent blocks: every correlation between them is exactly 0, which a threshold of
  // 0 does not list; the correlations inside the blocks are.
  accumulate(Plain);
  for (int i = 1; i <= RefNPar; ++i)
    for (int j = 1; j < i; ++j)
      if ((i <= 6) != (j <= 6)) normeq.A[static_cast<size_t>(i) * (i - 1) / 2 + j] = 0.;
  cmdref.RealValue(RefCorr) = 0.f;
  ASSERT_TRUE(inversolution(ListUnit, false));
  unitflushall();
  const auto listed = listedpairs(lines(path(".l61")));
  for (const auto& pr : listed) EXPECT_EQ(pr.first <= 6, pr.second <= 6) << pr.first << "/" << pr.second;
  EXPECT_EQ(listed.size(), 2u * 15u);
}

TEST_F(InverTest, ParametersWithNegativeKeysAreNotListed) {
  keys.Key(cm4.AtParFirst(2) + 1) = -1;  // x[C2], reduced 10
  cmdref.RealValue(RefCorr) = 0.2f;
  accumulate(Collinear);
  ASSERT_TRUE(inversolution(ListUnit, false));
  unitflushall();
  for (const auto& pr : listedpairs(lines(path(".l61")))) {
    EXPECT_NE(pr.first, 10);
    EXPECT_NE(pr.second, 10);
  }
  // It is shifted but has no s.u. of its own.
  EXPECT_NE(inverc.D[cm4.AtParFirst(2) + 1], 0.);
}

TEST_F(InverTest, CovarianceFileHoldsEquationsAndRows) {
  accumulate(Plain);
  equation.NEq = 2;
  equation.EqDep(1) = cm4.AtParFirst(3) + 1;
  equation.EqConst(1) = 0.25f;
  equation.EqNInd(1) = 2;
  equation.EqInd(1, 1) = cm4.AtParFirst(1) + 1;
  equation.EqCoef(1, 1) = 1.f;
  equation.EqInd(2, 1) = cm4.AtParFirst(2) + 1;
  equation.EqCoef(2, 1) = -0.5f;
  equation.EqDep(2) = cm4.AtParFirst(3) + 2;
  equation.EqConst(2) = 0.f;
  equation.EqNInd(2) = 0;
  openfile(85, path(".m85").string(), "unformatted", "unknown");
  ASSERT_EQ(units.ErrFlag, 0);
  // The body writes the equation records; here the solution's rows follow them.
  ASSERT_TRUE(inversolution(ListUnit, true));
  const auto rec = records(path(".m85"));
  ASSERT_EQ(rec.size(), static_cast<size_t>(RefNPar));
  for (int i = 1; i <= RefNPar; ++i) {
    ASSERT_EQ(rec[i - 1].size(), 4u * i) << "row " << i;
    for (int j = 1; j <= i; ++j) {
      const double ref = RefPlainCov[(i - 1) * RefNPar + j - 1];
      EXPECT_NEAR(word<float>(rec[i - 1], j - 1), ref, 1e-6 * std::fabs(ref) + 1e-12);
      // The rows are f^2 times the inverse left in the matrix, rounded to single precision.
      const double a = normeq.A[static_cast<size_t>(i) * (i - 1) / 2 + j], f = RefF;
      EXPECT_EQ(word<float>(rec[i - 1], j - 1), static_cast<float>(f * f * a)) << i << " " << j;
    }
  }
}

// Sixty parameters, the rows taken by the threads in runs: A = s R s with R_ij = rho^|i - j|,
// whose inverse is s^-1 R^-1 s^-1 with R^-1 tridiagonal, (1 + rho^2, -rho) / (1 - rho^2) and 1
// at the ends. One and four threads give the same shifts, listing and .m85, and those agree
// with the inverse known in closed form.
TEST_F(InverTest, ThreadsGiveTheClosedFormInverseAlike) {
  for (const char* n : {"C4", "C5", "C6"}) modeltest::addatom({n, 2});
  constexpr int n = 60;
  constexpr double rho = 0.8, f = 1.5;
  for (int a = 1; a <= 6; ++a)
    for (int k = 0; k < cm4.AtParCount(a); ++k) keys.Key(cm4.AtParFirst(a) + k) = 1;
  npcom.KiEndMain = cm4.AtParFirst(6) + cm4.AtParCount(6) - 1;
  npcom.NPar = npcom.NParPos = n;
  std::vector<int> places;
  refinedplaces(places);
  ASSERT_EQ(places.size(), static_cast<size_t>(n));
  auto s = [](int i) { return 1. + 0.1 * i; };
  auto inverse = [&](int i, int j) {  // (A^-1)_ij, 1-based
    const int d = std::abs(i - j);
    const double r = d > 1 ? 0. : d == 1 ? -rho : (i == 1 || i == n) ? 1. : 1. + rho * rho;
    return r / (1. - rho * rho) / (s(i) * s(j));
  };
  auto bvalue = [](int i) { return std::sin(0.7 * i); };
  cmdref.RealValue(RefCorr) = 0.3f;
  struct Result {
    std::vector<double> d, su;
    std::vector<std::string> listed;
    std::string m85;
  };
  auto solve = [&](int threads) {
    normeqreset(n);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= i; ++j)
        normeq.A[static_cast<size_t>(i) * (i - 1) / 2 + j] = std::pow(rho, i - j) * s(i) * s(j);
      normeq.b[static_cast<size_t>(i)] = bvalue(i);
    }
    normeq.NThreads = threads;
    resetinverc();
    inverc.Factor = f;
    unitrewind(ListUnit);
    std::filesystem::remove(path(".m85"));
    openfile(85, path(".m85").string(), "unformatted", "unknown");
    EXPECT_TRUE(inversolution(ListUnit, true));
    unitflushall();
    Result r;
    for (int g : places) {
      r.d.push_back(inverc.D[g]);
      r.su.push_back(inverc.S[g]);
    }
    for (const std::string& l : lines(path(".l61")))
      if (l.find(" correlation  : ") != std::string::npos) r.listed.push_back(l);
    r.m85 = readall(path(".m85"));
    normeq.NThreads = 1;
    return r;
  };
  const Result one = solve(1), four = solve(4);
  EXPECT_EQ(four.d, one.d);
  EXPECT_EQ(four.su, one.su);
  EXPECT_EQ(four.listed, one.listed);
  EXPECT_EQ(four.m85, one.m85);
  for (int i = 1; i <= n; ++i) {
    double x = 0.;
    for (int j = std::max(1, i - 1); j <= std::min(n, i + 1); ++j) x += inverse(i, j) * bvalue(j);
    EXPECT_NEAR(one.d[i - 1], x, 1e-10 * (1. + std::fabs(x))) << "shift " << i;
    EXPECT_NEAR(one.su[i - 1], f * std::sqrt(inverse(i, i)), 1e-10) << "s.u. " << i;
  }
  // Neighbours only, in the order of the rows: -rho / sqrt(1 + rho^2) next to an end, else
  // -rho / (1 + rho^2).
  ASSERT_EQ(one.listed.size(), static_cast<size_t>(n - 1));
  std::string before;  // row i's pair begins with the parameter that ended row i - 1's
  for (int i = 2; i <= n; ++i) {
    const std::string& l = one.listed[static_cast<size_t>(i) - 2];
    const double c = i == 2 || i == n ? -rho / std::sqrt(1. + rho * rho) : -rho / (1. + rho * rho);
    EXPECT_NEAR(std::stod(l.substr(0, 6)), c, 0.0005 + 1e-9) << "row " << i;
    std::string pair = l.substr(l.find(" correlation  : ") + 16);
    pair = pair.substr(pair.find_first_not_of(' '));
    const size_t slash = pair.find('/');
    if (i > 2) { EXPECT_EQ(pair.substr(0, slash), before) << l; }
    before = pair.substr(slash + 1);
  }
  const auto rec = records(path(".m85"));
  ASSERT_EQ(rec.size(), static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    ASSERT_EQ(rec[static_cast<size_t>(i) - 1].size(), 4u * static_cast<size_t>(i));
    for (int j = 1; j <= i; ++j)
      EXPECT_NEAR(word<float>(rec[static_cast<size_t>(i) - 1], j - 1), f * f * inverse(i, j), 1e-6) << i << " " << j;
  }
}

TEST_F(InverTest, SingularMatrixNamesTheParameter) {
  // C2's y never enters the observations: its diagonal element is 0.
  accumulate(Plain);
  for (int i = 1; i <= RefNPar; ++i) {
    const int hi = std::max(i, 11), lo = std::min(i, 11);
    normeq.A[static_cast<size_t>(hi) * (hi - 1) / 2 + lo] = 0.;
  }
  int lst = ListUnit;
  units.ListingUnit = 62;  // the change file
  unitopen(62, path(".l62").string(), UnitForm::Formatted, "unknown");
  EXPECT_FALSE(inversolution(lst, false));
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(units.ListingUnit, ListUnit);
  unitflushall();
  const std::string listing = readall(path(".l61"));
  EXPECT_NE(listing.find("numerical problem in INVER"), std::string::npos);
  EXPECT_NE(listing.find("Singularity - element #11 : y[C2]"), std::string::npos);
}

// The element named is the order of the first leading minor that is not positive definite:
// a row equal to the first, or a value that is not a number or infinite (no shifts are made).
TEST_F(InverTest, FailingMinorNamesTheElement) {
  struct Case {
    const char* what;
    int row, col;  // (row, col) damaged
    const char* text;
  };
  const Case cases[] = {
      {"row 2 equal to row 1", 2, 0, "Singularity - element #2 : y[C1]"},
      {"not a number at (5, 3)", 5, 3, "Singularity - element #5 : U22[C1]"},
      {"infinite at (6, 2)", 6, 2, "Singularity - element #6 : U33[C1]"},
  };
  const auto at = [](int a, int b) {
    const int hi = std::max(a, b), lo = std::min(a, b);
    return static_cast<size_t>(hi) * (hi - 1) / 2 + lo;
  };
  for (const Case& c : cases) {
    accumulate(Plain);
    if (c.col > 0) {
      normeq.A[at(c.row, c.col)] = c.row == 5 ? std::nan("") : HUGE_VAL;
    } else {
      const int r = c.row, from = 1;
      for (int j = 1; j <= RefNPar; ++j)
        if (j != r) normeq.A[at(r, j)] = normeq.A[at(from, j)];
      normeq.A[at(r, r)] = normeq.A[at(from, from)];
      normeq.A[at(r, from)] = normeq.A[at(from, from)];
    }
    units.ErrFlag = 0;
    std::filesystem::remove(path(".l61"));
    unitclose(ListUnit);
    unitopen(ListUnit, path(".l61").string(), UnitForm::Formatted, "unknown");
    EXPECT_FALSE(inversolution(ListUnit, false)) << c.what;
    EXPECT_EQ(units.ErrFlag, 1) << c.what;
    unitflushall();
    EXPECT_NE(readall(path(".l61")).find(c.text), std::string::npos) << c.what;
  }
  units.ErrFlag = 0;
}

TEST_F(InverTest, NotPositiveDefiniteFromTheInversion) {
  // Positive diagonal, but parameters 1 and 2 perfectly correlated: the elimination fails.
  accumulate(Plain);
  for (int j = 1; j <= RefNPar; ++j) {
    const auto at = [](int a, int b) {
      const int hi = std::max(a, b), lo = std::min(a, b);
      return static_cast<size_t>(hi) * (hi - 1) / 2 + lo;
    };
    normeq.A[at(2, j)] = normeq.A[at(1, j)];
  }
  normeq.A[3] = normeq.A[1];  // (2, 2) equals (1, 1) and (2, 1)
  EXPECT_FALSE(inversolution(ListUnit, false));
  unitflushall();
  EXPECT_NE(readall(path(".l61")).find("Singularity - element #"), std::string::npos);
}

}  // namespace

namespace {

// The whole body: the structure file is written first, so that what inver does to it shows.
class InverRunTest : public InverTest {
 protected:
  void SetUp() override {
    InverTest::SetUp();
    defaultrefine();
    cmdref.IntValue(RefConvChck) = 0;
    for (int i = 1; i <= 3; ++i) {
      cm4.Ai(i) = 1.f;
      for (int c = 1; c <= 3; ++c) cm4.AtX(c, i) = 0.1f * static_cast<float>(i + c);
      for (int c = 1; c <= 3; ++c) cm4.Beta(c, i) = 0.01f;
    }
    scal.Scale(1) = 1.f;
    metrics.KPhase = 1;
    cm4.NAtIndLen = 3;
    cm4.NAtIndPart(1) = 3;
    comp.NComp = 1;
    for (int i = 1; i <= 3; ++i) cm4.AtType(i) = cm4.AtPart(i) = 1;
    for (int j = 1; j <= 6; ++j) metrics.UToBetaFactor(j, 1, 1) = 1.f;
    savephase();
    iom40(1, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    unitopen(79, path(".l79").string(), UnitForm::Formatted, "unknown");
  }
};

TEST_F(InverRunTest, WritesModelCovarianceAndRecords) {
  accumulate(Plain);
  const std::string before = readall(path(".m40"));
  int lst = ListUnit;
  inver(lst);
  ASSERT_EQ(units.ErrFlag, 0);
  unitflushall();
  // Shifts applied with damp 1 and s.u.'s stored.
  EXPECT_NEAR(cm4.AtX(1, 1), 0.2 + RefPlainX[0], 1e-6);
  EXPECT_NEAR(csm4.sAtX(1, 1), RefPlainSu[0], 1e-6);
  EXPECT_NEAR(cm4.AtX(3, 3), 0.6 + RefPlainX[11], 1e-6);
  EXPECT_NE(readall(path(".m40")), before);
  // .m85: NEq, then the rows.
  const auto rec = records(path(".m85"));
  ASSERT_EQ(rec.size(), 1u + RefNPar);
  EXPECT_EQ(word<int32_t>(rec[0], 0), 0);
  EXPECT_NEAR(word<float>(rec[RefNPar], RefNPar - 1), RefPlainCov[RefNPar * RefNPar - 1], 1e-9);
  // The change file and the two records of .l79.
  const auto change = lines(path(".l61"));
  ASSERT_FALSE(change.empty());
  EXPECT_EQ(change[0], "changes :");
  const auto l79 = lines(path(".l79"));
  ASSERT_EQ(l79.size(), 2u);
  EXPECT_EQ(l79[0].substr(0, 5), "gof: ");
  // The average and the largest recomputed from D, S and the keys.
  double sum = 0., largest = 0.;
  int at = 0;
  for (int k = 0; k < RefNPar; ++k) {
    const double r = RefPlainX[k] / RefPlainSu[k];
    sum += std::fabs(r);
    if (std::fabs(r) > std::fabs(largest)) {
      largest = r;
      at = k;
    }
  }
  char expect[128];
  std::snprintf(expect, sizeof expect, "average : %9.4f%11.4f for %s", sum / RefNPar, largest, Names[at]);
  EXPECT_EQ(l79[1], expect);
  // No backups without dynamical control.
  EXPECT_FALSE(std::filesystem::exists(path(".l40")));
  EXPECT_FALSE(std::filesystem::exists(path(".l75")));
}

// Dependent parameters of equations on refined ones: x[C3] = 0.25 + x[C1] + 0.5 z[C3] takes
// the covariance of its terms from the solution (numpy), y[C3] = 2 x[C2] - x[C2] the s.u. of x[C2].
TEST_F(InverRunTest, EquationDependentTakesTheCovariances) {
  accumulate(Plain);
  equation.NEq = 2;
  equation.EqDep(1) = cm4.AtParFirst(3) + 1;
  equation.EqConst(1) = 0.25f;
  equation.EqNInd(1) = 2;
  equation.EqInd(1, 1) = cm4.AtParFirst(1) + 1;
  equation.EqCoef(1, 1) = 1.f;
  equation.EqInd(2, 1) = cm4.AtParFirst(3) + 3;
  equation.EqCoef(2, 1) = 0.5f;
  equation.EqDep(2) = cm4.AtParFirst(3) + 2;
  equation.EqConst(2) = 0.f;
  equation.EqNInd(2) = 2;
  equation.EqInd(1, 2) = cm4.AtParFirst(2) + 1;
  equation.EqCoef(1, 2) = 2.f;
  equation.EqInd(2, 2) = cm4.AtParFirst(2) + 1;
  equation.EqCoef(2, 2) = -1.f;
  int lst = ListUnit;
  inver(lst);
  ASSERT_EQ(units.ErrFlag, 0);
  // x[C1] and z[C3] are the first and the last of the reduced numbering.
  const auto cov = [](int i, int j) { return RefPlainCov[(i - 1) * RefNPar + j - 1]; };
  const double g1 = 1., g2 = 0.5;
  const double variance = g1 * g1 * cov(1, 1) + g2 * g2 * cov(12, 12) + 2. * g1 * g2 * cov(1, 12);
  const double independent = std::sqrt(g1 * g1 * cov(1, 1) + g2 * g2 * cov(12, 12));
  ASSERT_GT(independent - std::sqrt(variance), 0.05 * independent);
  EXPECT_NEAR(cm4.AtX(1, 3), 0.25 + cm4.AtX(1, 1) + 0.5 * cm4.AtX(3, 3), 1e-6);
  EXPECT_NEAR(csm4.sAtX(1, 3), std::sqrt(variance), 1e-5 * std::sqrt(variance));
  EXPECT_NEAR(cm4.AtX(2, 3), cm4.AtX(1, 2), 1e-6);
  EXPECT_NEAR(csm4.sAtX(2, 3), RefPlainSu[9], 1e-5 * RefPlainSu[9]);
}

TEST_F(InverRunTest, SingularMatrixLeavesTheModel) {
  accumulate(Plain);
  normeq.A[1] = 0.;  // x[C1] never observed
  const std::string before = readall(path(".m40"));
  const float x = cm4.AtX(1, 1);
  int lst = ListUnit;
  units.ListingUnit = 62;
  unitopen(62, path(".l62").string(), UnitForm::Formatted, "unknown");
  inver(lst);
  EXPECT_EQ(units.ErrFlag, 1);
  unitflushall();
  EXPECT_NE(readall(path(".l61")).find("Singularity - element #1 : x[C1]"), std::string::npos);
  EXPECT_EQ(readall(path(".m40")), before);
  EXPECT_EQ(cm4.AtX(1, 1), x);
  EXPECT_EQ(records(path(".m85")).size(), 1u);  // record 1 only
}

TEST_F(InverRunTest, TooFewReflections) {
  accumulate(Plain);
  rfact.NAll(1) = RefNPar - 1;
  int lst = ListUnit;
  consolecapturestart();
  inver(lst);
  const std::string shown = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(shown.find("Number of 11 reflections is smaller than"), std::string::npos);
  EXPECT_NE(shown.find("number of 12 parameters to be refined"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path(".m85")));
  // Enough for the parameters but fewer than three times: a warning, and the cycle goes on.
  units.ErrFlag = 0;
  rfact.NAll(1) = 30;
  consolecapturestart();
  inver(lst);
  EXPECT_NE(consolecapturestop().find("three times number of 12 parameters to be refined"), std::string::npos);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(std::filesystem::exists(path(".m85")));
}

TEST_F(InverRunTest, ScalePretestShiftsScalesOnly) {
  // One scale factor in front of the atoms' parameters, with a shift of many s.u.'s.
  keys.Key(cm4.AtParFirst(3) + 3) = 0;
  keys.Key(1) = 1;
  accumulate(Plain);
  normeq.b[1] = 20. * RefF * std::sqrt(normeq.A[1]);
  cmdref.IntValue(RefFSquare) = 1;
  scal.Scale(1) = 4.f;  // squared during the cycle
  const double a11 = normeq.A[1], b1 = normeq.b[1];
  const float x = cm4.AtX(1, 1);
  int lst = ListUnit;
  inver(lst);
  ASSERT_EQ(units.ErrFlag, 0);
  const double delta = b1 / a11;
  ASSERT_GT(std::fabs(delta), 10. * RefF * std::sqrt(1. / a11));
  EXPECT_EQ(npcom.ScaleChangeTooLarge, 1);
  EXPECT_NEAR(scal.Scale(1), std::sqrt(4. + delta), 1e-5);
  EXPECT_EQ(cm4.AtX(1, 1), x);
  EXPECT_FALSE(std::filesystem::exists(path(".m85")));
  EXPECT_EQ(infow.NInfo, 2);
  // In a later cycle, or without a positive s.u. factor, the test is not made.
  for (int variant = 0; variant < 2; ++variant) {
    accumulate(Plain);
    klicer.ICycle = variant == 0 ? 1 : 0;
    npcom.GOFAll = variant == 0 ? RefF : 0.f;
    inver(lst);
    EXPECT_EQ(npcom.ScaleChangeTooLarge, 0) << variant;
  }
}

TEST_F(InverRunTest, ScalePretestIsBounded) {
  keys.Key(1) = 1;
  keys.Key(cm4.AtParFirst(3) + 3) = 0;
  int lst = ListUnit;
  int fired = 0;
  for (int run = 0; run < 12; ++run) {
    accumulate(Plain);
    normeq.b[1] = 20. * RefF * std::sqrt(normeq.A[1]);
    scal.Scale(1) = 1.f;
    inver(lst);
    fired += npcom.ScaleChangeTooLarge;
  }
  EXPECT_EQ(fired, 10);
}

TEST_F(InverRunTest, StepBackUnderDamping) {
  cmdref.IntValue(RefKeyDynam) = 1;
  accumulate(Plain);
  int lst = ListUnit;
  inver(lst);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(std::filesystem::exists(path(".l40")));
  EXPECT_TRUE(std::filesystem::exists(path(".l50")) || !std::filesystem::exists(path(".m50")));
  // The driver's step back: the model from .l40, D and S from .l75, damp halved.
  iom40(0, 0);  // the new model
  std::filesystem::copy_file(path(".l40"), path(".m40"), std::filesystem::copy_options::overwrite_existing);
  iom40(0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  const float x0 = cm4.AtX(1, 1), z0 = cm4.AtX(3, 3);
  inverc.D.assign(KiLast, 0.);
  ASSERT_TRUE(inverreadl75(1));
  cmdref.RealValue(RefDamp) /= cmdref.RealValue(RefRedDynam);
  rfact.NTryDynam = 1;
  inverbackdamp(lst);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_NEAR(cm4.AtX(1, 1), x0 + 0.5 * RefPlainX[0], 1e-6);
  EXPECT_NEAR(cm4.AtX(3, 3), z0 + 0.5 * RefPlainX[11], 1e-6);
  EXPECT_NEAR(csm4.sAtX(1, 1), RefPlainSu[0], 1e-6);
}

TEST_F(InverRunTest, StepBackUnderMarquardt) {
  cmdref.IntValue(RefKeyDynam) = 2;
  cmdref.RealValue(RefMarqLam) = RefLambda;
  accumulate(Plain);
  int lst = ListUnit;
  inver(lst);
  ASSERT_EQ(units.ErrFlag, 0);
  expectsolution(RefPlainMarqX, RefPlainMarqSu, 1e-9);
  const std::string m85 = readall(path(".m85"));
  // The matrix as accumulated comes back; the larger factor gives numpy's solution of it.
  normeqreset(0);
  ASSERT_TRUE(inverreadl75(2));
  cmdref.RealValue(RefMarqLam) *= cmdref.RealValue(RefRedDynam);
  rfact.NTryDynam = 1;
  inverbackmarq(lst);
  ASSERT_EQ(units.ErrFlag, 0);
  expectsolution(RefPlainMarq2X, RefPlainMarq2Su, 1e-9);
  EXPECT_EQ(readall(path(".m85")), m85);
}

}  // namespace

namespace {

TEST_F(InverRunTest, UnwritableCovarianceFileStopsBeforeTheShifts) {
  accumulate(Plain);
  std::filesystem::create_directory(path(".m85"));  // cannot be opened as a file
  const std::string before = readall(path(".m40"));
  const float x = cm4.AtX(1, 1);
  int lst = ListUnit;
  consolecapturestart();
  inver(lst);
  consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(cm4.AtX(1, 1), x);
  EXPECT_EQ(readall(path(".m40")), before);
}

}  // namespace
