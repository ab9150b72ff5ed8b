// Solution of the normal equations of a cycle: the reflection check, the scale pre-test, the
// covariance file .m85, the step-back file .l75 with the backup copies, the normalised
// inversion in double precision with the correlations, and the full-length shift and s.u.
// vectors that the shift application reads.
#include "refine/solve/inver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/memory/hugepages.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "platform/files/wholefiles.h"
#include "platform/memory/zeroedalloc.h"
#include "refine/solve/choleskyinverse.h"
#include "refine/commands/equation.h"
#include "refine/constraints/equationcorr.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"
#include "refine/solve/splitsite.h"
#include "refine/pass/threadpool.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/messages/femsgshow.h"

namespace vorn {

Inverc inverc;

namespace {

std::vector<double, ZeroedAlloc<double>> fullmatrix;
// The rows of .m85 as floats, kept from cycle to cycle as fullmatrix is.
std::vector<float> m85rows;

// The places of D and S the last solution set, and the vectors as it left them.
struct SetPlaces {
  std::vector<size_t> places;
  const double* d = nullptr;
  const double* s = nullptr;
  size_t size = 0;
} setplaces;

}  // namespace

void resetinverc() {
  inverc = Inverc{};
  equationcorrclear();
  fullmatrix = {};
  m85rows = {};
  setplaces = SetPlaces{};
}

namespace {

constexpr int M85Unit = 85;
constexpr int L75Unit = 75;
constexpr int ScaleRepeatLimit = 10;

bool powder() { return baskeys.PowderData != 0; }
int keydynam() { return cmdref.IntValue(RefKeyDynam); }

std::string compact(long long v) { return std::to_string(v); }

// The name of the k-th refined parameter as "x[Fe1]", or "x" for an overall one.
std::string refinedname(int k) {
  std::string at, par;
  float v = 0.f, s = 0.f;
  kdoco(-k, at, par, 0, v, s);
  std::string name(usedpart(par));
  if (!usedpart(at).empty()) name += "[" + std::string(usedpart(at)) + "]";
  return name;
}

void singular(int k, int lst) {
  units.ListingUnit = lst;
  std::string text = "Singularity - element #" + compact(k) + " : " + refinedname(k);
  if (text.size() > 80) text.resize(80);
  if (cmdref.IntValue(RefDerTest) == 0) feflowchartremove();
  fechybne(-1.f, -1.f, "numerical problem in INVER", text, 1, 2);
  units.ErrFlag = 1;
}

// Too few reflections for the parameters: a warning (first cycle only) or an error.
bool reflectionsenough() {
  if (powder()) return true;
  const long long nref = rfact.NAll(1);
  const int p = npcom.NParPos;
  if (nref >= 3LL * p) return true;
  const std::string line1 = "Number of " + compact(nref) + " reflections is smaller than";
  if (nref >= p) {
    if (klicer.ICycle > 0) setignorewto(true);
    fechybne(-1.f, -1.f, line1, "three times number of " + compact(p) + " parameters to be refined", 0, 4);
    if (klicer.ICycle > 0) resetignorew();
    return units.ErrFlag == 0;
  }
  fechybne(-1.f, -1.f, line1, "number of " + compact(p) + " parameters to be refined", 0, 2);
  units.ErrFlag = 1;
  return false;
}

double& A(long long t) { return normeq.A[static_cast<size_t>(t)]; }

// First cycle: a scale factor whose one-parameter shift exceeds ten of its s.u.'s is shifted
// alone and the cycle repeated. Returns true when the body is finished (repeat or failure).
bool scalepretest(int lst) {
  npcom.ScaleChangeTooLarge = 0;
  // Without a positive s.u. factor every shift looks too large; the test would repeat forever.
  if (klicer.ICycle > 0 || npcom.NParPos <= 1 || inverc.Factor <= 0. ||
      inverc.ScaleRepeats >= ScaleRepeatLimit)
    return false;
  const double f = inverc.Factor;
  std::vector<double> delta(static_cast<size_t>(scal.FracBase) + 1, 0.);
  int k = 0;
  for (int i = 1; i <= scal.FracBase; ++i) {
    if (keys.Key(i) == 0) continue;
    ++k;
    const double akk = A(static_cast<long long>(k) * (k + 1) / 2);
    if (akk <= 0.) {
      singular(k, lst);
      return true;
    }
    delta[i] = normeq.b[static_cast<size_t>(k)] / akk;
    const double sigma = f * std::sqrt(1. / akk);
    if (std::fabs(delta[i]) > 10. * sigma) npcom.ScaleChangeTooLarge = 1;
  }
  if (npcom.ScaleChangeTooLarge == 0) return false;
  ++inverc.ScaleRepeats;
  infow.NInfo = 2;
  infow.TextInfo(1) = tofield("Change for scale factor(s) too large.", 75);
  infow.TextInfo(2) = tofield("The cycle will be repeated with refined one(s).", 75);
  if (klicer.ProgressShown == 0) femsgshow(2, -1.f, -1.f, true);
  for (int i = 1; i <= scal.FracBase; ++i)
    if (keys.Key(i) != 0) scal.Scale(i) += static_cast<float>(delta[i]);
  inverunsquarescales();
  inverclosing();
  return true;
}

template <class T>
void put(std::string& rec, T v) {
  rec.append(reinterpret_cast<const char*>(&v), sizeof v);
}

bool writerecord(int unit, const void* data, size_t bytes) {
  if (unitwritebinary(unit, data, bytes) == UnitOk) return true;
  fechybne(-1.f, -1.f, "the file could not be written", "unit " + compact(unit), 0, 2);
  units.ErrFlag = 1;
  return false;
}

bool writerecord(int unit, const std::string& rec) { return writerecord(unit, rec.data(), rec.size()); }

// Record 1 and the equation records of .m85.
bool writeequations() {
  std::string rec;
  put<int32_t>(rec, equation.NEq);
  if (!writerecord(M85Unit, rec)) return false;
  for (int e = 1; e <= equation.NEq; ++e) {
    rec.clear();
    put<int32_t>(rec, equation.EqDep(e));
    put<float>(rec, equation.EqConst(e));
    put<int32_t>(rec, equation.EqNInd(e));
    if (!writerecord(M85Unit, rec)) return false;
    for (int t = 1; t <= equation.EqNInd(e) && t <= MxEqTerms; ++t) {
      rec.clear();
      put<int32_t>(rec, equation.EqInd(t, e));
      put<float>(rec, equation.EqCoef(t, e));
      if (!writerecord(M85Unit, rec)) return false;
    }
  }
  return true;
}

std::string basefile(const char* ext) { return structurebase() + ext; }

// The full-storage matrix of the inversion (fullmatrix), kept from cycle to cycle of a run, as
// the first touch of each fresh page costs a fault (on large pages where it spans them); only
// its upper triangle is used.
double* fullstorage(size_t nn) {
  if (fullmatrix.size() < nn * nn) {
    fullmatrix = {};
    fullmatrix = std::vector<double, ZeroedAlloc<double>>(nn * nn);
    hugepagesfor(fullmatrix.data(), fullmatrix.size() * sizeof(double));
  }
  return fullmatrix.data();
}

// Row helpers two elements at a time; each element gets the operations of the scalar form in the
// same order (the build has no fused multiply-add).
typedef double Pair __attribute__((vector_size(16)));
typedef float FloatPair __attribute__((vector_size(8)));

Pair load(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

// out[j] = in[j] * si * s[j], j < m.
void scaled(const double* in, double si, const double* s, double* out, size_t m) {
  const Pair f = {si, si};
  size_t j = 0;
  for (; j + 2 <= m; j += 2) store(out + j, load(in + j) * f * load(s + j));
  for (; j < m; ++j) out[j] = in[j] * si * s[j];
}

// y[j] += a[j] * c, j < m.
void addscaled(double* y, const double* a, double c, size_t m) {
  const Pair f = {c, c};
  size_t j = 0;
  for (; j + 2 <= m; j += 2) store(y + j, load(y + j) + load(a + j) * f);
  for (; j < m; ++j) y[j] += a[j] * c;
}

// out[j] = float(c * a[j]), j < m.
void tofloats(const double* a, double c, float* out, size_t m) {
  const Pair f = {c, c};
  size_t j = 0;
  for (; j + 2 <= m; j += 2) {
    const FloatPair v = __builtin_convertvector(f * load(a + j), FloatPair);
    std::memcpy(out + j, &v, sizeof v);
  }
  for (; j < m; ++j) out[j] = static_cast<float>(c * a[j]);
}

// The first j >= from, j < m, with |ri * r[j] * a[j]| > corr (m when there is none).
size_t correlated(const double* a, double ri, const double* r, double corr, size_t from, size_t m) {
  typedef long long Mask __attribute__((vector_size(16)));
  const Pair f = {ri, ri}, lim = {corr, corr};
  const Mask magnitude = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
  size_t j = from;
  for (; j + 2 <= m; j += 2) {
    const Pair c = f * load(r + j) * load(a + j);
    const Mask over = reinterpret_cast<Pair>(reinterpret_cast<Mask>(c) & magnitude) > lim;
    if (over[0] != 0 || over[1] != 0) break;
  }
  for (; j < m; ++j)
    if (std::fabs(ri * r[j] * a[j]) > corr) return j;
  return m;
}

// Rows per task of the passes over the packed triangle.
constexpr size_t RowRun = 16;

size_t rowruns(size_t n) { return (n + RowRun - 1) / RowRun; }

// row(i) for every row i < n on the pass's threads, by runs of rows, the longest (last) first.
template <class F>
void eachrowrun(size_t n, const F& row) {
  const size_t runs = rowruns(n);
  threadpooleach(normeq.NThreads, static_cast<int>(runs), [&](int q) {
    const size_t from = (runs - 1 - static_cast<size_t>(q)) * RowRun;
    for (size_t i = from; i < std::min(n, from + RowRun); ++i) row(i);
  });
}

// The inverse of the normalised form s a s of the packed matrix a of order n in the upper
// triangle of full, column i at full + i n. Returns 0, or the order of the leading minor that
// is not positive definite.
int normalisedinverse(const double* a, const double* s, int n, double* full) {
  const size_t nn = static_cast<size_t>(n);
  eachrowrun(nn, [&](size_t i) { scaled(a + i * (i + 1) / 2, s[i], s, full + i * nn, i + 1); });
  return choleskyinverse(full, n, normeq.NThreads);
}

}  // namespace

// The reader of the layout writeequations and inversolution write.
bool m85skipequations(int unit) {
  std::string rec;
  if (unitreadbinary(unit, rec) != UnitOk || rec.size() < 4) return false;
  int32_t neq = 0;
  std::memcpy(&neq, rec.data(), 4);
  for (int e = 1; e <= neq; ++e) {
    if (unitreadbinary(unit, rec) != UnitOk || rec.size() < 12) return false;
    int32_t nind = 0;
    std::memcpy(&nind, rec.data() + 8, 4);
    for (int t = 1; t <= nind && t <= MxEqTerms; ++t)
      if (unitreadbinary(unit, rec) != UnitOk) return false;
  }
  return true;
}

bool m85readrow(int unit, std::vector<float>& row) {
  std::string rec;
  row.clear();
  if (unitreadbinary(unit, rec) != UnitOk || rec.size() % sizeof(float) != 0) return false;
  row.resize(rec.size() / sizeof(float));
  std::memcpy(row.data(), rec.data(), rec.size());
  return true;
}

namespace {

void backups() {
  copyfile(basefile(".m40"), basefile(".l40"));
  if (powder()) copyfile(basefile(".m41"), basefile(".l41"));
  copyfile(basefile(".m50"), basefile(".l50"));
}

// count values of v from v[from] on as floats; zeros past the end of v.
template <class V>
void appendfloats(std::string& rec, const V& v, size_t from, size_t count) {
  const size_t at = rec.size();
  rec.resize(at + count * sizeof(float));
  char* out = rec.data() + at;
  const size_t have = v.size() > from ? std::min(count, v.size() - from) : 0;
  for (size_t i = 0; i < have; ++i) {
    const float x = static_cast<float>(v[from + i]);
    std::memcpy(out + i * sizeof(float), &x, sizeof(float));
  }
}

bool writel75() {
  backups();
  openfile(L75Unit, basefile(".l75"), "unformatted", "unknown");
  if (units.ErrFlag != 0) return false;
  std::string rec;
  if (keydynam() == 2) {
    const size_t n = static_cast<size_t>(normeq.N);
    rec.reserve(4 * (n * (n + 1) / 2 + n));
    appendfloats(rec, normeq.A, 1, n * (n + 1) / 2);
    appendfloats(rec, normeq.b, 1, n);
  } else {
    const size_t len = static_cast<size_t>(KiLast - 1);
    rec.reserve(8 * len);
    appendfloats(rec, inverc.D, 1, len);
    appendfloats(rec, inverc.S, 1, len);
  }
  const bool ok = writerecord(L75Unit, rec);
  unitclose(L75Unit);
  return ok;
}

// D and S of length size, all zero: only the places the last solution set are cleared when the
// vectors are still those it left (clearing tens of thousands of places every cycle would cost
// more than the solution of a small matrix).
void clearshifts(size_t size) {
  SetPlaces& p = setplaces;
  std::vector<double>& d = inverc.D;
  std::vector<double>& s = inverc.S;
  if (p.size == size && d.size() == size && s.size() == size && d.data() == p.d && s.data() == p.s) {
    for (size_t g : p.places) d[g] = s[g] = 0.;
  } else {
    d.assign(size, 0.);
    s.assign(size, 0.);
  }
  p.places.clear();
  p.d = d.data();
  p.s = s.data();
  p.size = size;
}

}  // namespace

bool inversolution(int lst, bool cov) {
  const int n = npcom.NPar;
  const double f = inverc.Factor;
  refinedplaces(inverc.Places);
  const std::vector<int>& places = inverc.Places;
  inverc.LargestCorrelation = 0.f;
  inverc.CorrelatedFirst = inverc.CorrelatedSecond = 0;
  inverc.SplitSite.clear();
  // D and S reach to the last refined parameter.
  size_t last = 0;
  for (int k = 1; k <= n && k <= static_cast<int>(places.size()); ++k)
    last = std::max(last, static_cast<size_t>(places[static_cast<size_t>(k) - 1]));
  clearshifts(std::min(last, static_cast<size_t>(KiLast) - 1) + 1);
  std::vector<double> x(static_cast<size_t>(n) + 1, 0.);
  if (n > 0) {
    const size_t nn = static_cast<size_t>(n);
    std::vector<double> s(nn + 1, 0.);
    const double lambda = keydynam() == 2 ? cmdref.RealValue(RefMarqLam) : 0.;
    for (int k = 1; k <= n; ++k) {
      double& akk = A(static_cast<long long>(k) * (k + 1) / 2);
      if (akk <= 0.) {
        singular(k, lst);
        return false;
      }
      if (keydynam() == 2) akk *= 1. + lambda;
      s[k] = 1. / std::sqrt(akk);
    }
    double* a = &normeq.A[1];
    const double* sn = &s[1];
    double* full = fullstorage(nn);
    const int ising = normalisedinverse(a, sn, n, full);
    if (ising != 0) {
      singular(ising, lst);
      return false;
    }
    // The rows of the inverse: the packed matrix back from the normalised form, with 1 / sqrt
    // of the diagonal (r) and row i's own part of x = A^-1 b; then x by runs of columns, each
    // element summed in the order of the columns as one pass over the rows sums it (its own
    // part, then the later rows' parts); then the correlations and the rows of .m85 found on
    // the threads and written here in the order of the rows.
    const float corr = cmdref.RealValue(RefCorr);
    const double ff = f * f;
    const double* b = &normeq.b[1];
    double* y = &x[1];
    std::vector<double> r(nn, 0.), own(nn, 0.);
    eachrowrun(nn, [&](size_t i) {
      double* ai = a + i * (i + 1) / 2;
      scaled(full + i * nn, sn[i], sn, ai, i + 1);
      const double d = ai[i];
      r[i] = d > 0. ? 1. / std::sqrt(d) : 0.;
      double sum = 0.;
      for (size_t j = 0; j <= i; ++j) sum += ai[j] * b[j];
      own[i] = sum;
    });
    const size_t runs = rowruns(nn);
    threadpooleach(normeq.NThreads, static_cast<int>(runs), [&](int q) {
      const size_t k0 = static_cast<size_t>(q) * RowRun, k1 = std::min(nn, k0 + RowRun);
      std::copy(own.begin() + static_cast<std::ptrdiff_t>(k0), own.begin() + static_cast<std::ptrdiff_t>(k1), y + k0);
      for (size_t i = k0 + 1; i < nn; ++i) addscaled(y + k0, a + i * (i + 1) / 2 + k0, b[i], std::min(i, k1) - k0);
    });
    struct Correlation {
      int j, i;
      float c;
    };
    std::vector<std::vector<Correlation>> found(runs);  // by runs of rows, in the order of the rows
    std::vector<Correlation> largest(runs, Correlation{0, 0, 0.f});
    if (cov && m85rows.size() < nn * (nn + 1) / 2) m85rows.resize(nn * (nn + 1) / 2);
    eachrowrun(nn, [&](size_t i) {
      const double* ai = a + i * (i + 1) / 2;
      const double ri = r[i];
      std::vector<Correlation>& run = found[i / RowRun];
      for (size_t j = 0; (j = correlated(ai, ri, r.data(), corr, j, i)) < i; ++j)
        run.push_back({static_cast<int>(j) + 1, static_cast<int>(i) + 1, static_cast<float>(ri * r[j] * ai[j])});
      Correlation& top = largest[i / RowRun];
      for (size_t j = 0; j < i; ++j) {
        const double c = ri * r[j] * ai[j];
        if (std::fabs(c) > std::fabs(top.c)) top = {static_cast<int>(j) + 1, static_cast<int>(i) + 1, static_cast<float>(c)};
      }
      if (cov) tofloats(ai, ff, m85rows.data() + i * (i + 1) / 2, i + 1);
    });
    Correlation top{0, 0, 0.f};
    for (const Correlation& c : largest)
      if (std::fabs(c.c) > std::fabs(top.c)) top = c;
    inverc.LargestCorrelation = top.c;
    if (top.j >= 1 && static_cast<size_t>(top.i) <= places.size()) {
      inverc.CorrelatedFirst = places[static_cast<size_t>(top.j) - 1];
      inverc.CorrelatedSecond = places[static_cast<size_t>(top.i) - 1];
      inverc.SplitSite = splitsite();
    }
    for (size_t q = 0; q < runs; ++q) {
      auto c = found[q].cbegin();
      for (size_t i = q * RowRun; i < std::min(nn, (q + 1) * RowRun); ++i) {
        for (; c != found[q].cend() && c->i == static_cast<int>(i) + 1; ++c) piscor(c->j, c->i, c->c);
        if (cov && units.ErrFlag == 0) writerecord(M85Unit, m85rows.data() + i * (i + 1) / 2, (i + 1) * sizeof(float));
      }
    }
    if (cov) unitclose(M85Unit);
    equationcorrkeep(a, n, places);
  } else if (cov) {
    unitclose(M85Unit);
  }
  for (int k = 1; k <= n && k <= static_cast<int>(places.size()); ++k) {
    const size_t g = static_cast<size_t>(places[static_cast<size_t>(k) - 1]);
    if (g >= inverc.D.size()) continue;
    inverc.D[g] = x[static_cast<size_t>(k)];
    const double d = A(static_cast<long long>(k) * (k + 1) / 2);
    inverc.S[g] = d > 0. ? f * std::sqrt(d) : 0.;
    setplaces.places.push_back(g);
  }
  // The keys may change before the next solution (atoms switched off).
  inverc.Places.clear();
  return true;
}

namespace {

bool matrixready() {
  normeqflush();
  if (normeq.N == npcom.NPar && static_cast<int>(normeq.b.size()) > npcom.NPar) return true;
  if (npcom.NPar == 0) {
    normeqreset(0);
    return true;
  }
  fechybne(-1.f, -1.f, "the normal matrix does not agree with the number of refined parameters",
           "", 1, 2);
  units.ErrFlag = 1;
  return false;
}

}  // namespace

void inver(int& lst) {
  if (!reflectionsenough()) return;
  inverc.Factor = npcom.GOFAll;
  if (cmdref.IntValue(RefEsdCorr) != 0) inverc.Factor *= npcom.PwdEsdFactor;
  if (!matrixready()) return;
  if (scalepretest(lst)) return;
  openfile(M85Unit, basefile(".m85"), "unformatted", "unknown");
  // A covariance file that cannot be written stops the cycle before anything is shifted.
  if (units.ErrFlag != 0 || !writeequations()) {
    unitclose(M85Unit);
    return;
  }
  if (keydynam() == 2 && !writel75()) {
    unitclose(M85Unit);
    return;
  }
  if (!inversolution(lst, true)) {
    unitclose(M85Unit);
    return;
  }
  if (units.ErrFlag != 0) return;
  if (keydynam() == 1 && !writel75()) return;
  inverbackdamp(lst);
}

void inverbackmarq(int& lst) {
  if (!matrixready()) return;
  if (!inversolution(lst, false)) return;
  inverbackdamp(lst);
}

bool inverreadl75(int kind) {
  openfile(L75Unit, basefile(".l75"), "unformatted", "old");
  if (units.ErrFlag != 0) return false;
  std::string rec;
  const int code = unitreadbinary(L75Unit, rec);
  unitclose(L75Unit);
  if (code != UnitOk) rec.clear();
  return inverfroml75(kind, rec);
}

bool inverfroml75(int kind, const std::string& rec) {
  const size_t n = static_cast<size_t>(npcom.NPar);
  const size_t want = kind == 2 ? n * (n + 1) / 2 + n : 2 * static_cast<size_t>(KiLast - 1);
  if (rec.size() != 4 * want) {
    fechybne(-1.f, -1.f, "the step-back file is damaged or does not fit the refinement",
             basefile(".l75"), 1, 2);
    units.ErrFlag = 1;
    return false;
  }
  std::vector<float> v(want);
  std::copy(rec.begin(), rec.end(), reinterpret_cast<char*>(v.data()));
  if (kind == 2) {
    normeqreset(static_cast<int>(n));
    const size_t nel = n * (n + 1) / 2;
    for (size_t t = 0; t < nel; ++t) normeq.A[t + 1] = v[t];
    for (size_t t = 0; t < n; ++t) normeq.b[t + 1] = v[nel + t];
  } else {
    const size_t len = static_cast<size_t>(KiLast - 1);
    setplaces = SetPlaces{};
    inverc.D.assign(static_cast<size_t>(KiLast), 0.);
    inverc.S.assign(static_cast<size_t>(KiLast), 0.);
    for (size_t t = 0; t < len; ++t) {
      inverc.D[t + 1] = v[t];
      inverc.S[t + 1] = v[len + t];
    }
  }
  return true;
}

}  // namespace vorn
