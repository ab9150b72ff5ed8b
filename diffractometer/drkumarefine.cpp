/*
 * Refines an orientation matrix, with up to three modulation vectors, by linear least squares
 * against the peaks of a table. drkumarefine picks the table and drkumarefinerun does the rest: it
 * reads through drkumarefineread, asks for the vectors, then repeats drkumarefinecycle while the
 * user says yes, each cycle indexing the peaks with the matrix the last one left. The run
 * overwrites the shared ormat, modul and symm, and since a cycle reads both UB and UBI, setinverse
 * has to follow each change of UB. Matrices of nine elements are held by columns, element (r, c)
 * at r + 3c, but the normal matrices of a cycle by rows.
 */
#include "diffractometer/drkumarefine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "crystal/scattering/reflindices.h"
#include "datred/cell/cellfromub.h"
#include "datred/cell/drscellfromsub.h"
#include "diffractometer/drkumaindexlimits.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/session/fesystem.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

// Outlives a run: the limits, Delta and the last refined vectors with their s.u. are still here
// when the next run starts, so its dialog begins from them.
Drkumarefinekeep drkumarefinekeep;
void resetdrkumarefinekeep() { drkumarefinekeep = Drkumarefinekeep(); }

namespace {

// Both units are closed by the finish step of the run whatever the way out, so neither may be used
// for something that has to stay open across it.
constexpr int TableUnit = 72, ListUnit = 73;

// f must hold exactly one conversion for a double; text beyond 63 characters is cut by snprintf.
std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
std::string fmti(const char* f, int v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
// Pads only: a string already longer than n comes back whole, so a long text shifts the columns
// after it rather than losing characters.
std::string padto(std::string s, std::size_t n) {
  if (s.size() < n) s.resize(n, ' ');
  return s;
}

// Gauss-Jordan inverse of the n x n matrix a (by rows); false when singular.
bool invert(const double* a, double* ai, int n) {
  // Room for n up to 6, three main indices plus three satellite ones. The left half starts as a,
  // the right half as the identity, which the row operations turn into the inverse.
  double m[6][12];
  for (int i = 0; i < n; i++)
    for (int j = 0; j < 2 * n; j++) m[i][j] = j < n ? a[i * n + j] : (j - n == i ? 1. : 0.);
  // Pivots are compared with the largest element of a, so the singularity test does not depend on
  // its scale. An all-zero matrix fails too, because the comparison is <=. In a refinement with
  // one modulation vector and no satellite indexed, the fourth row and column of the normal matrix
  // are zero and the inversion stops here.
  double scale = 0.;
  for (int i = 0; i < n * n; i++) scale = std::max(scale, std::fabs(a[i]));
  for (int c = 0; c < n; c++) {
    int piv = c;
    for (int r = c + 1; r < n; r++)
      if (std::fabs(m[r][c]) > std::fabs(m[piv][c])) piv = r;
    if (std::fabs(m[piv][c]) <= 1e-12 * scale) return false;
    for (int j = 0; j < 2 * n; j++) std::swap(m[c][j], m[piv][j]);
    const double d = m[c][c];
    for (int j = 0; j < 2 * n; j++) m[c][j] /= d;
    // Rows above the pivot are cleared as well as those below, so no back substitution is needed.
    for (int r = 0; r < n; r++)
      if (r != c) {
        const double f = m[r][c];
        for (int j = 0; j < 2 * n; j++) m[r][j] -= f * m[c][j];
      }
  }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) ai[i * n + j] = m[i][j + n];
  return true;
}

// The count record: the first word of the first 80 characters, an integer.
bool countrecord(int unit, int& n) {
  std::string rec;
  return unitreadrecord(unit, rec) == UnitOk && kumacount(rec, n);
}

// Reads in file order: the count, that many peaks, then the matrix. Returns 0, 1 for a record that
// cannot be read, or 2 for a matrix refused as singular.
int readkuma(int unit, float intlow, float inthigh, std::vector<RefinePeak>& peaks, int& counted, float* ub) {
  const Drkumarefinekeep& k = drkumarefinekeep;
  int n = 0;
  if (!countrecord(unit, n)) return 1;
  for (int i = 0; i < n; i++) {
    std::string rec;
    float x4[4], inten = 0.f;
    int iint = 0;
    if (unitreadrecord(unit, rec) != UnitOk || !kumapeakread(rec, x4, iint) ||
        recread("(84x,f11.0)", rec, {inten}) != RecOk) {
      fereaderror(unit);
      return 1;
    }
    // Both intensity limits are inclusive. A rejected peak has still been read from the unit,
    // which keeps the position right for the matrix rows after the last peak.
    if (inten < intlow || inten > inthigh) continue;
    // The table holds vectors multiplied by the wavelength; dividing gives reciprocal lengths, and
    // half the length of such a vector is sin(theta)/lambda, the quantity the limits are set in.
    for (float& v : x4) v /= KumaLambda;
    const float s = std::sqrt(x4[0] * x4[0] + x4[1] * x4[1] + x4[2] * x4[2]) / 2.f;
    if (s < k.SinThLMin || s > k.SinThLMax) continue;
    // Counting goes on past MaxRefinePeaks while storing stops, so the caller can report the real
    // number and the matrix behind the peaks is still reached.
    ++counted;
    if (static_cast<int>(peaks.size()) < MaxRefinePeaks) peaks.push_back({{x4[0], x4[1], x4[2]}, iint});
  }
  double sum = 0.;
  // Each row is followed by a record of its own that must be consumed, or the next pass would take
  // the uncertainties for a matrix row.
  for (int r = 0; r < 3; r++) {
    std::string rec;
    float row[3];
    if (unitreadrecord(unit, rec) != UnitOk || !kumarowread(rec, row)) {
      fereaderror(unit);
      return 1;
    }
    for (int c = 0; c < 3; c++) {
      ub[r + 3 * c] = row[c] / KumaLambda;
      sum += std::fabs(ub[r + 3 * c]);
    }
    if (sum < 1e-4) {
      fechybne(-1.f, -1.f, "Orientation matrix is singular", "", 0, 2);
      return 2;
    }
    unitreadrecord(unit, rec);  // its uncertainties
  }
  return 0;
}

// Matrix rows and peaks may come in any order, since p4pline tells the kind of each line; other
// lines are passed over. Values are taken without division by the wavelength, and the intensity
// and sin(theta)/lambda limits are not applied here.
int readp4p(int unit, std::vector<RefinePeak>& peaks, int& counted, float* ub, bool& haveub) {
  for (std::string line; unitreadrecord(unit, line) == UnitOk;) {
    int r = 0, inten = 0;
    float row[3], x[4] = {0.f, 0.f, 0.f, 0.f};
    const int kind = p4pline(line, r, row, x, inten);
    if (kind < 0) {
      fereaderror(unit);
      return 1;
    }
    if (kind == 1) {
      for (int c = 0; c < 3; c++) ub[r - 1 + 3 * c] = row[c];
      haveub = true;
    } else if (kind == 2) {
      ++counted;
      if (static_cast<int>(peaks.size()) < MaxRefinePeaks) peaks.push_back({{x[0], x[1], x[2]}, inten});
    }
  }
  return 0;
}

// "Define modulation vectors": d, the vectors, the satellite limit and Delta.
void modulationdialog(int& d, float q[3][3], int& maxsat, float& delta) {
  d = 0;
  maxsat = 1;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 6, "Define modulation vectors", 0, colors.ColorLightGray, -1, 0);
  auto last = [] { return edw.EdwLastMade; };
  fequesteudmake(id, 5.f, 1, 120.f, 1, "%Number of modulation vectors", "L", 20.f, defsize.EdwYd, 1);
  const int eud = last();
  fequestintedwopen(eud, 0, false);
  fequesteudopen(eud, 0, 3, 1, 0.f, 0.f, 0.f);
  int vec[3];
  for (int i = 0; i < 3; i++) {
    fequestedwmake(id, 5.f, 2 + i, 30.f, 2 + i, "q(" + std::to_string(i + 1) + ")", "L", 100.f, defsize.EdwYd, 0);
    vec[i] = last();
  }
  fequestedwmake(id, 5.f, 5, 100.f, 5, "%Maximal satellite index", "L", 30.f, defsize.EdwYd, 0);
  const int sat = last();
  fequestedwmake(id, 5.f, 6, 100.f, 6, "%Delta in degs", "L", 30.f, defsize.EdwYd, 0);
  const int del = last();
  fequestrealedwopen(del, delta, false, false);
  // Opens the fields of the first d vectors and closes the others; the satellite limit is shown
  // only with at least one vector.
  auto show = [&]() {
    for (int i = 0; i < 3; i++) {
      if (i < d) {
        const bool zero = std::fabs(q[i][0]) <= 1e-4f && std::fabs(q[i][1]) <= 1e-4f && std::fabs(q[i][2]) <= 1e-4f;
        fequestrealaedwopen(vec[i], q[i], 3, zero, false);
      } else {
        fequestedwclose(vec[i]);
      }
    }
    if (d >= 1) fequestintedwopen(sat, maxsat, false);
    else fequestedwclose(sat);
  };
  show();
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventEditWindow && event.CheckNumber == eud) {
      // The open fields are read back before d changes, because show() reopens them from q and
      // maxsat and would otherwise lose what was just typed.
      if (d >= 1) fequestintfromedw(sat, maxsat);
      for (int i = 0; i < d; i++) fequestrealafromedw(vec[i], q[i]);
      fequestintfromedw(eud, d);
      // At most three vectors keeps the dimension at 6 or less, the size of the fixed arrays in
      // invert and drkumarefinecycle.
      d = std::clamp(d, 0, 3);
      show();
    }
  }
  for (int i = 0; i < 3; i++) {
    if (i < d) fequestrealafromedw(vec[i], q[i]);
    else q[i][0] = q[i][1] = q[i][2] = 0.f;
  }
  fequestrealfromedw(del, delta);
  if (d >= 1) fequestintfromedw(sat, maxsat);
  fequestremove(id);
}

void setinverse() {
  float det = 0.f;
  matinv(ormat.UB.data(), ormat.UBI.data(), det, 3);
}

// A listing that cannot be opened gives a message only; the refined matrix in ormat is not
// affected.
void writelisting(const std::string& name, const std::vector<std::string>& lines) {
  if (unitopen(ListUnit, name, UnitForm::Formatted, "unknown") != UnitOk) {
    fechybne(-1.f, -1.f, "the listing file " + name + " cannot be written", "", 0, 2);
    return;
  }
  for (const std::string& l : lines) unitwriterecord(ListUnit, l);
  unitclose(ListUnit);
}

}  // namespace

// Expects the unit at its first record, so a second attempt needs a rewind. ub is zeroed first and
// stays so when the table has no matrix. Code 3 means more peaks passed than fit: counted then
// holds the full number and peaks just the first MaxRefinePeaks.
int drkumarefineread(int unit, int source, float intlow, float inthigh, std::vector<RefinePeak>& peaks,
                     int& counted, float* ub, bool& haveub) {
  peaks.clear();
  counted = 0;
  haveub = false;
  std::fill(ub, ub + 9, 0.f);
  int r = 0;
  if (source == 1) {
    r = readkuma(unit, intlow, inthigh, peaks, counted, ub);
    haveub = r == 0;
  } else {
    r = readp4p(unit, peaks, counted, ub, haveub);
  }
  if (r != 0) return r;
  return counted > MaxRefinePeaks ? 3 : 0;
}

// Indexes every peak with the current UBI, then solves x = P h for the 3 x nd matrix P over the
// indexed ones. It leaves ormat alone; the caller copies the result. On false the lines and counts
// in r are still filled for the listing, but p, sp and cov are not.
bool drkumarefinecycle(const std::vector<RefinePeak>& peaks, int maxsat, float delta, RefineCycle& r) {
  const int nd = modul.NDim;
  r = RefineCycle();
  // nmat sums h h^T and rmat sums x h^T, so that P = rmat times the inverse of nmat.
  double nmat[36] = {}, rmat[18] = {};
  std::vector<std::vector<int>> used;
  std::vector<const RefinePeak*> usedpeaks;
  for (const RefinePeak& pk : peaks) {
    float h[3] = {}, dev[3] = {1.f, 1.f, 1.f};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) h[i] += ormat.UBI(i + 1, j + 1) * pk.x[j];
    int ih[6] = {};
    float hh[3] = {h[0], h[1], h[2]};
    chngind(hh, ih, 1, dev, maxsat, 1, false);
    // The index offset dev is carried through UB to a reciprocal length and turned into a theta
    // angle in degrees, so one tolerance serves all axes whatever their lengths. With a wavelength
    // of 0.71 and a miss of 0.02 this is asin(0.0071), about 0.41 degrees: used at delta 0.5,
    // rejected at 0.4. The cap at 1 keeps asin defined for large misses.
    double e = 0.;
    for (int i = 0; i < 3; i++) {
      double v = 0.;
      for (int j = 0; j < 3; j++) v += ormat.UB(i + 1, j + 1) * dev[j];
      e += v * v;
    }
    const double s = std::min(1., KumaLambda * std::sqrt(e) / 2.);
    const double thd = std::asin(s) / konst.ToRad;
    std::string line = fmt("%8.3f", h[0]) + fmt("%8.3f", h[1]) + fmt("%8.3f", h[2]);
    if (thd >= delta) {
      line += " => not indexed !!!";
    } else {
      line += " => ";
      for (int k = 0; k < nd; k++) line += fmti("%4d", ih[k]);
      ++r.used;
      bool sat = false;
      // Any nonzero index after the third makes the peak a satellite.
      for (int k = 3; k < nd; k++) sat = sat || ih[k] != 0;
      if (sat) ++r.satellites;
      for (int a = 0; a < nd; a++) {
        for (int b = 0; b < nd; b++) nmat[a * nd + b] += double(ih[a]) * ih[b];
        for (int j = 0; j < 3; j++) rmat[j * nd + a] += double(pk.x[j]) * ih[a];
      }
      used.emplace_back(ih, ih + nd);
      usedpeaks.push_back(&pk);
    }
    // An indexed line is 28 + 4 nd characters long, so the padding leaves one blank before the
    // intensity column.
    r.lines.push_back(padto(line, static_cast<std::size_t>(4 * nd + 29)) + fmti("%10d", pk.intensity));
  }
  double ninv[36];
  // Strictly more peaks than parameters per row are required, since the variance below divides by
  // used - nd.
  if (r.used <= nd || !invert(nmat, ninv, nd)) return false;
  double p[18] = {};
  for (int j = 0; j < 3; j++)
    for (int k = 0; k < nd; k++)
      for (int a = 0; a < nd; a++) p[j * nd + k] += rmat[j * nd + a] * ninv[a * nd + k];
  // The three Cartesian components are independent fits sharing one normal matrix, so each has its
  // own sigma. Ten peaks with one modulation vector leave 10 - 4 = 6 degrees of freedom for each.
  double sigma[3];
  for (int j = 0; j < 3; j++) {
    double sum = 0.;
    for (std::size_t n = 0; n < used.size(); n++) {
      double v = usedpeaks[n]->x[j];
      for (int k = 0; k < nd; k++) v -= used[n][static_cast<std::size_t>(k)] * p[j * nd + k];
      sum += v * v;
    }
    const double sig = std::sqrt(sum / (r.used - nd));
    sigma[j] = sig;
    for (int k = 0; k < nd; k++) {
      // The storage turns from rows to columns here: columns 0 to 2 are the new UB, and each later
      // column is a modulation vector in Cartesian coordinates.
      r.p[j + 3 * k] = p[j * nd + k];
      r.sp[j + 3 * k] = sig * std::sqrt(std::max(0., ninv[k * nd + k]));
    }
  }
  ubcovariance(ninv, nd, sigma, r.cov);
  return true;
}

// Only a dot after the last slash counts as an extension: "a/peaks.tab" gives "a/peaks.lst", while
// "run.1/peaks" gives "run.1/peaks.lst". A table that itself ends in .lst gets a second .lst, so
// the listing does not overwrite the input.
std::string drkumarefinelisting(std::string_view table) {
  const std::string t(table);
  const std::size_t slash = t.find_last_of('/');
  const std::size_t dot = t.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return t + ".lst";
  const std::string l = t.substr(0, dot + 1) + "lst";
  return l == t ? t + ".lst" : l;
}

void drkumarefinerun(int source, const std::string& table) {
  Drkumarefinekeep& k = drkumarefinekeep;
  // Has to be called on each way out, as it also deletes the copy named in units when there is
  // one.
  auto finish = [&] {
    unitclose(TableUnit);
    unitclose(ListUnit);
    const std::string copy(usedpart(units.M50CopyName));
    if (!copy.empty()) deletefile(copy);
  };
  units.ErrFlag = 0;
  openfile(TableUnit, table, "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    finish();
    return;
  }
  if (source == 1) k.LimitsSource = 1;
  float low = 0.f, high = 1e6f;
  std::vector<RefinePeak> peaks;
  float ub[9];
  bool haveub = false;
  // Leaves the loop only with a table that fits; after changed limits the whole table is read
  // again from the start.
  for (;;) {
    int counted = 0;
    const int r = drkumarefineread(TableUnit, source, low, high, peaks, counted, ub, haveub);
    if (r == 1 || r == 2) {
      units.ErrFlag = 0;
      finish();
      return;
    }
    if (r == 0) break;
    fechybne(-1.f, -1.f,
             std::to_string(counted) + " reflections read in exceeds the limit of " + std::to_string(MaxRefinePeaks) +
                 ".",
             "Please change the limits.", 0, 2);
    bool dummy = true;
    int ich = 0;
    drkumaindexlimits(k.LimitsSource, k.SinThLMin, k.SinThLMax, low, high, dummy, ich);
    if (ich != 0) {
      finish();
      return;
    }
    unitrewind(TableUnit);
  }
  // The starting matrix; a table without one starts from zeros, which index nothing.
  for (int j = 1; j <= 3; j++)
    for (int i = 1; i <= 3; i++) ormat.UB(i, j) = ub[i - 1 + 3 * (j - 1)];
  int d = 0, maxsat = 1;
  float q[3][3];
  for (int i = 0; i < 3; i++)
    for (int c = 0; c < 3; c++) q[i][c] = k.Q[i][c];
  // The dialog works on a copy, so k.Q keeps its earlier values until a cycle succeeds.
  modulationdialog(d, q, maxsat, k.Delta);
  const int kp = metrics.KPhase;
  // The dimension must be set before the first cycle, which takes the number of columns it fits
  // from modul.NDim.
  modul.NDim = 3 + d;
  modul.NDimI = d;
  modul.NDimQ = modul.NDim * modul.NDim;
  for (int i = 1; i <= 3; i++)
    for (int c = 1; c <= 3; c++) modul.QVec(c, i, 1, kp) = i <= d ? q[i - 1][c - 1] : 0.f;
  symm.NSymm = 1;
  symm.NLattVec = 1;
  setinverse();
  const std::string listing = drkumarefinelisting(table);
  std::vector<std::string> out;
  std::string countlines[2];
  for (;;) {
    RefineCycle c;
    const bool ok = drkumarefinecycle(peaks, maxsat, k.Delta, c);
    // Replaced rather than appended, so the listing describes the last cycle only.
    out = c.lines;
    countlines[0] = fmti("%5d", c.used) + " reflections of all " + fmti("%5d", static_cast<int>(peaks.size())) +
                    " were used";
    countlines[1] = fmti("%5d", c.satellites) + " satellites were used";
    // The listing is written on failure too, so the user can see which peaks were not indexed. UB
    // stays as it was before this cycle.
    if (!ok) {
      out.push_back(countlines[0]);
      out.push_back(countlines[1]);
      writelisting(listing, out);
      fechybne(-1.f, -1.f, "too few reflections indexed to refine the orientation matrix", countlines[0], 0, 2);
      units.ErrFlag = 0;
      feedit(listing, false);
      finish();
      return;
    }
    float sub[9];
    for (int j = 1; j <= 3; j++)
      for (int i = 1; i <= 3; i++) {
        ormat.UB(i, j) = static_cast<float>(c.p[i - 1 + 3 * (j - 1)]);
        sub[i - 1 + 3 * (j - 1)] = static_cast<float>(c.sp[i - 1 + 3 * (j - 1)]);
      }
    // Must come before the vectors are converted: the new UBI takes them from Cartesian
    // coordinates to fractions of the refined reciprocal axes.
    setinverse();
    for (int i = 0; i < d; i++) {
      float qc[3], sqc[3];
      for (int j = 0; j < 3; j++) {
        qc[j] = static_cast<float>(c.p[j + 3 * (3 + i)]);
        sqc[j] = static_cast<float>(c.sp[j + 3 * (3 + i)]);
      }
      multm(ormat.UBI.data(), qc, k.Q[i], 3, 3, 1);
      multmq(ormat.UBI.data(), sqc, k.SQ[i], 3, 3, 1);
    }
    // Fills the cell that zakladd.cell1 supplies below, so it has to run after UB is replaced.
    cellfromub();
    float scell[6], vol = 0.f, svol = 0.f, gs[9], sgs[9];
    drscellfromsub(ormat.UB.data(), sub, scell, vol, svol, gs, sgs, c.cov);
    std::string cell, su;
    for (int i = 1; i <= 6; i++) {
      cell += fmt(i <= 3 ? "%9.4f" : "%8.3f", zakladd.cell1(i));
      su += fmt(i <= 3 ? "%9.4f" : "%8.3f", scell[i - 1]);
    }
    cell += fmt("%10.2f", vol);
    su += fmt("%10.2f", svol);
    std::vector<std::string> block = {"", "Calculated from refined orientation matrix", std::string(42, '='), "",
                                      padto("Cell parameters:", 16) + cell, padto("s.u.:", 16) + su};
    std::vector<std::string> box = {"                     Cell parameters                   Volume", cell, su};
    if (d >= 1) {
      std::string labels, values, sus;
      for (int i = 0; i < d; i++) {
        // One vector takes 3 x 8 = 24 characters plus a gap of 2, hence the step of 26: the values
        // of q(2) start at offset 26 and its label at 37.
        labels = padto(labels, static_cast<std::size_t>(11 + 26 * i)) + "q(" + std::to_string(i + 1) + "):";
        values = padto(values, static_cast<std::size_t>(26 * i));
        sus = padto(sus, static_cast<std::size_t>(26 * i));
        for (int j = 0; j < 3; j++) {
          values += fmt("%8.4f", k.Q[i][j]);
          sus += fmt("%8.4f", k.SQ[i][j]);
        }
      }
      block.insert(block.end(), {"", labels, values, sus});
      box.insert(box.end(), {labels, values, sus});
    }
    out.insert(out.end(), block.begin(), block.end());
    box.push_back(countlines[0]);
    box.push_back(countlines[1]);
    infow.NInfo = static_cast<int>(box.size());
    for (int i = 1; i <= infow.NInfo; i++) infow.TextInfo(i) = tofield(box[static_cast<std::size_t>(i - 1)], 75);
    // Answering no keeps the matrix of this cycle in ormat; yes indexes all the peaks again with
    // it, which may bring in some that were missed before.
    if (!feyesnoheader(-1.f, -1.f, "Do you want repeat the refine process?", 1)) break;
  }
  out.push_back(countlines[0]);
  out.push_back(countlines[1]);
  writelisting(listing, out);
  feedit(listing, false);
  finish();
}

// Source 1 offers *.ta* tables and 2 offers *.p4p; any other value, a cancelled selection or an
// empty name returns before shared state is touched by the run.
void drkumarefine(int source) {
  if (source != 1 && source != 2) return;
  std::string name;
  int ich = 0;
  fefilemanager("Select peak table file", name, source == 1 ? "*.ta*" : "*.p4p", 0, 1, ich);
  if (ich != 0 || usedpart(name).empty()) return;
  drkumarefinerun(source, std::string(usedpart(name)));
}

}  // namespace vorn
