/*
 * Groups symmetry-equivalent reflections by giving each an integer key, equal for equivalents, and
 * sorting by that key. Mode 1 reads .m95, keeps groups measured along different beam directions
 * and writes them to .eqv; any other mode averages the reflections held in sgrefl and writes the
 * agreement factors into the current line of infow. Both first transform the indices by
 * m94info.trmat and use the operators of the current phase. Failures are passed on in
 * units.ErrFlag.
 */
#include "datred/sgtest/draverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "datred/datred.h"
#include "datred/reflfile/m95progress.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/maths/heapsort.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

// Outlives a call: the values accepted in the dialog are offered again the next time, until they
// are reset.
XShapeCriteria xshapecriteria;

void resetxshapecriteria() { xshapecriteria = XShapeCriteria(); }

namespace {

constexpr int M95 = 95, Eqv = 90;

// The integer matrices of the operators of the current phase, each NDim x NDim by columns;
// their 3 x 3 blocks refreshed and every operator marked as in use.
std::vector<int> operators() {
  const int nd = modul.NDim, ph = metrics.KPhase;
  std::vector<int> r(static_cast<std::size_t>(symm.NSymm) * nd * nd);
  for (int n = 1; n <= symm.NSymm; ++n) {
    const float* s = &symm.SymmRot(1, n, 1, ph);
    for (int k = 0; k < nd * nd; ++k) r[static_cast<std::size_t>(n - 1) * nd * nd + k] = static_cast<int>(std::lround(s[k]));
    // The full matrix has nd rows per column, so the block is picked out element by element: with
    // nd 4, element (1,2) lies at offset 4, not 3.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, n, 1, ph) = s[(i - 1) + (j - 1) * nd];
    symm.SymmSelected(n) = true;
  }
  return r;
}

// h' = h . R.
inline void image(const int* h, const int* r, int nd, int* hp) {
  // The index row multiplies the matrix from the left, so component i uses column i, the nd values
  // from r[i * nd].
  for (int i = 0; i < nd; ++i) {
    int s = 0;
    for (int j = 0; j < nd; ++j) s += h[j] * r[j + i * nd];
    hp[i] = s;
  }
}

// hp = h . tr; false when a component is not within 0.001 of an integer.
bool integral(const int* h, const float* tr, int* hp, int nd) {
  for (int i = 0; i < nd; ++i) {
    float s = 0.f;
    for (int j = 0; j < nd; ++j) s += float(h[j]) * tr[j + i * nd];
    const float r = std::nearbyint(s);
    // A component of 0.5 is 0.5 away from its nearest integer and rejects the reflection; hp is
    // then only partly filled and must not be used.
    if (std::fabs(s - r) > 0.001f) return false;
    hp[i] = int(r);
  }
  return true;
}

std::string nospaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

std::string fmt(std::string_view f, std::initializer_list<RecOut> items) {
  std::string out;
  recwrite(f, items, out);
  return out;
}

// Computes the internal agreement and the redundancy for one candidate cell. The caller must have
// set infow.NInfo to the line that receives them.
void mode2() {
  const int nd = modul.NDim, n = m94info.NRefSg;
  const std::vector<int> rot = operators();
  std::vector<int> ih;
  std::vector<float> ri, rs;
  ih.reserve(static_cast<std::size_t>(n) * nd);
  ri.reserve(n);
  rs.reserve(n);
  int nobs = 0;
  for (int j = 1; j <= n; ++j) {
    int h[6] = {}, ht[6] = {};
    for (int l = 0; l < nd; ++l) h[l] = sgrefl.IhSg(l + 1, j);
    if (!integral(h, m94info.trmat.data(), ht, nd)) continue;  // not a lattice point of the candidate cell
    ih.insert(ih.end(), ht, ht + nd);
    ri.push_back(sgrefl.RiSg(j));
    rs.push_back(sgrefl.RsSg(j));
    // Counts single reflections above 3 sig(I) for the heading; the groups are judged below by
    // their mean instead.
    if (sgrefl.RiSg(j) > 3.f * sgrefl.RsSg(j)) ++nobs;
  }
  const int nref = static_cast<int>(ri.size());
  std::vector<int> key;
  int dd[6], off[6];
  if (!draveragekeys(ih, nref, key, dd, off)) {
    fechybne(-1.f, -1.f, "diffraction indices are too large to be averaged", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  std::vector<int> order(nref);
  // order holds positions counted from 1, hence the - 1 wherever it is used. After the sort equal
  // keys are neighbours, so one run is one group.
  indexx(nref, key.data(), order.data());
  int ngroup = 0, ngroupobs = 0;
  double dall = 0., sall = 0., dobs = 0., sobs = 0.;
  for (int a = 0; a < nref;) {
    int b = a + 1;
    while (b < nref && key[order[b] - 1] == key[order[a] - 1]) ++b;
    const int m = b - a;
    double si = 0., ss = 0.;
    for (int i = a; i < b; ++i) {
      const int k = order[i] - 1;
      si += ri[k];
      ss += double(rs[k]) * rs[k];
    }
    // The sigma of a plain mean: two reflections with sigmas 3 and 4 give sqrt(25) / 2 = 2.5.
    const double mean = si / m, smean = std::sqrt(ss) / m;
    const bool obs = mean > 3.0 * smean;
    ++ngroup;
    if (obs) ++ngroupobs;
    // A single reflection has no deviation from its own mean and would only enlarge the
    // denominator, so it counts as a group but not in the R factors.
    if (m >= 2) {
      for (int i = a; i < b; ++i) {
        const int k = order[i] - 1;
        const double d = std::fabs(ri[k] - mean);
        dall += d;
        sall += ri[k];
        if (obs) {
          dobs += d;
          sobs += ri[k];
        }
      }
    }
    a = b;
  }
  // Sum of deviations over sum of intensities, in percent: one group of 90 and 110 has mean 100
  // and gives 100 * 20 / 200 = 10. Without a positive sum the factor is 0.
  zakladd.RintObs = sobs > 0. ? float(100. * dobs / sobs) : 0.f;
  zakladd.RintAll = sall > 0. ? float(100. * dall / sall) : 0.f;
  std::string& line = infow.TextInfo(infow.NInfo);
  line = tofield(line, 75);
  if (sobs > 0.) {
    draverageplace(line, nospaces(fmt("(f6.2,'/',f6.2)", {zakladd.RintObs, zakladd.RintAll})), '/', 37);
    draverageplace(line, nospaces(fmt("(i15,'/',i15)", {ngroupobs, ngroup})), '/', 49);
  } else {
    draverageplace(line, "-----/-----", '/', 37);
    draverageplace(line, "-----/-----", '/', 49);
  }
  // Reflections per group: 12 reflections in 5 groups give 2.4.
  std::string red = fmt("(f10.3)", {ngroup > 0 ? float(nref) / float(ngroup) : 0.f});
  zdrcnicisla(red, 1);
  draverageplace(line, std::string(usedpart(red)), '.', 60);
  infow.TextInfo(1) = tofield("Averages made from " + nospaces(fmt("(i15,'/',i15)", {nobs, nref})) + " reflections", 75);
}

// The criteria dialog; false after Esc.
bool criteriadialog() {
  XShapeCriteria& c = xshapecriteria;
  // Without graphics nothing is asked and the current criteria apply.
  if (!baskeys.GraphicsOn) return true;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, 0, 3, "Define selecion criteria for X-shape", 0, colors.ColorLightGray, 0, 0);
  const char* const labels[3] = {"Reflections I%<", "Reflections having I%>", "Maximum %number of unique reflections"};
  const char* const tails[2] = {"*sig(I) will be skipped", "% of I(max) value will be skipped"};
  const int lengths[3] = {14, 21, 36};
  const float widths[3] = {20.f, 20.f, 30.f};
  int first = 0;
  for (int i = 0; i < 3; ++i) {
    const float xe = 5.f + fetxlength(std::string(lengths[i], 'X')) + 7.f;
    fequestedwmake(id, 5.f, i + 1, xe, i + 1, labels[i], "L", widths[i], defsize.EdwYd, 0);
    // The three edit fields are addressed as first, first + 1 and first + 2, so they must be made
    // one after the other.
    if (i == 0) first = edw.EdwLastMade;
    if (i < 2) fequestlabelmake(id, xe + (i == 0 ? 22.f : 23.f), i + 1, tails[i], "L");
  }
  fequestrealedwopen(first, c.IsigMin, false, false);
  fequestrealedwopen(first + 1, c.IPercentMax, false, false);
  fequestintedwopen(first + 2, c.MaxUnique, false);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  // The fields are copied back only when the dialog is accepted, so Esc leaves the criteria as
  // they were.
  if (ich == 0) {
    fequestrealfromedw(first, c.IsigMin);
    fequestrealfromedw(first + 1, c.IPercentMax);
    fequestintfromedw(first + 2, c.MaxUnique);
  }
  fequestremove(id);
  return ich == 0;
}

// One accepted measurement. w serves the comparison of beam directions, c the output; index 0 and
// 1 are the two beams of DirCos95.
struct EqvRefl {
  int h[6];
  float ri, rs;
  float w[2][3];  // unit beam vectors
  float c[2][3];  // rescaled direction cosines
};

// Collects the usable records, groups them by key, drops groups outside the criteria and repeated
// beam directions, limits the number of groups and only then opens .eqv, so an earlier failure
// leaves an existing file untouched.
void mode1() {
  const int nd = modul.NDim, ph = metrics.KPhase;
  const std::string base = structurebase();
  openfile(M95, base + ".m95", "formatted", "old");
  if (units.ErrFlag != 0) return;
  if (!criteriadialog()) {
    units.ErrFlag = 1;
    closeifopened(M95);
    return;
  }
  const XShapeCriteria& crit = xshapecriteria;
  // One pass: the records are kept for the grouping.
  const int ntotal = std::max(m94info.nref95, 1);
  feflowchartopen(-1.f, -1.f, std::max(10, int(std::lround(0.01 * ntotal))), ntotal,
                  "Creating \"eqv\" file for X-shape", " ", " ");
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) {
    feflowchartremove();
    units.ErrFlag = 1;
    closeifopened(M95);
    return;
  }
  const std::vector<int> rot = operators();
  const float* g = &metrics.MetricDir(1, 1, 1, ph);
  const float abc[3] = {metrics.CellDir(1, 1, ph), metrics.CellDir(2, 1, ph), metrics.CellDir(3, 1, ph)};
  std::vector<EqvRefl> refl;
  std::vector<int> ih;
  float imax = 0.f;
  int step = 0;
  for (;;) {
    const M95Step next = m95progressstep(M95, step);
    if (next == M95Step::End) break;
    if (next != M95Step::Record) {
      closeifopened(M95);
      return;
    }
    if (m95refl.RefNo95 < 1 || m95refl.Flag95(1) < 0) continue;
    EqvRefl r{};
    int h[6] = {};
    for (int l = 0; l < nd; ++l) h[l] = m95refl.Ih95(l + 1);
    indtr(h, m94info.trmat.data(), r.h, nd);
    if (r.h[0] > 900) continue;
    // The output has room for three indices, so a reflection with a nonzero fourth or later index
    // is left out.
    bool satellite = false;
    for (int l = 3; l < nd; ++l) satellite = satellite || r.h[l] != 0;
    if (satellite) continue;
    bool geometry = true;
    for (int k = 0; k < 2; ++k) {
      float w[3], q = 0.f;
      // Multiplying by the cell lengths gives components for which the metric tensor yields the
      // squared length q. Dividing by its root makes w a unit vector, and dividing by the lengths
      // again returns to cosines: q = 4 halves them. Cosines that are all zero give q = 0 and drop
      // the record.
      for (int i = 0; i < 3; ++i) w[i] = abc[i] * m95refl.DirCos95(i + 1, k + 1);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += w[i] * g[i + 3 * j] * w[j];
      if (q <= 0.f) {
        geometry = false;
        break;
      }
      const float s = 1.f / std::sqrt(q);
      for (int i = 0; i < 3; ++i) {
        r.w[k][i] = w[i] * s;
        r.c[k][i] = r.w[k][i] / abc[i];
      }
    }
    if (!geometry) continue;  // no direction cosines
    // Tested before the record is added, so refl cannot grow beyond MaxRefSg.
    if (int(refl.size()) >= MaxRefSg) {
      feflowchartremove();
      fechybne(-1.f, -1.f, "more than 550000 reflections to be averaged", "", 0, 2);
      units.ErrFlag = 1;
      closeifopened(M95);
      return;
    }
    // Rounded to one decimal, 12.34 to 12.3, before the maximum and the criteria are applied.
    r.ri = 0.1f * std::nearbyint(10.f * m95refl.Ri95);
    r.rs = 0.1f * std::nearbyint(10.f * m95refl.Rs95);
    imax = std::max(imax, r.ri);
    refl.push_back(r);
    // ih must grow in step with refl, because key j belongs to refl[j].
    ih.insert(ih.end(), r.h, r.h + nd);
  }
  feflowchartremove();
  closeifopened(M95);
  const int n = static_cast<int>(refl.size());
  std::vector<int> key;
  int dd[6], off[6];
  if (!draveragekeys(ih, n, key, dd, off)) {
    fechybne(-1.f, -1.f, "diffraction indices are too large to be averaged", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  if (imax > 99999.f) {
    const float f = 99999.f / imax;
    for (EqvRefl& r : refl) {
      r.ri *= f;
      r.rs *= f;
    }
    imax *= f;
  }
  // Taken after the rescaling, so that it is on the scale of the intensities it is compared with.
  // imax comes from all accepted reflections, including those without equivalents.
  const float upper = imax * 0.01f * crit.IPercentMax;
  std::vector<int> order(n);
  indexx(n, key.data(), order.data());
  // Equal keys in file order, so that the output does not depend on the sort.
  for (int a = 0; a < n;) {
    int b = a + 1;
    while (b < n && key[order[b] - 1] == key[order[a] - 1]) ++b;
    std::sort(order.begin() + a, order.begin() + b);
    a = b;
  }
  std::vector<std::vector<std::string>> groups;
  for (int a = 0; a < n;) {
    int b = a + 1;
    while (b < n && key[order[b] - 1] == key[order[a] - 1]) ++b;
    // a moves on before the tests, so each continue below proceeds to the next group.
    const int lo = a;
    a = b;
    if (b - lo < 2) continue;
    // One record outside the limits discards its whole group. With IsigMin 10, I = 50 and sig(I) =
    // 5 is already too weak, as equality counts as skipped.
    bool skip = false;
    for (int i = lo; i < b && !skip; ++i) {
      const EqvRefl& r = refl[order[i] - 1];
      skip = r.ri > upper || r.ri <= crit.IsigMin * r.rs;
    }
    if (skip) continue;
    int rep[6];
    // Every line of a group carries the same indices, unpacked from the common key; dd and off
    // must be those that draveragekeys returned with it.
    indunpack(key[order[lo] - 1], rep, dd, off, nd);
    std::vector<int> written;
    std::vector<std::string> lines;
    for (int i = lo; i < b; ++i) {
      const EqvRefl& r = refl[order[i] - 1];
      bool same = false;
      // A record is a repeat when both its beams lie within about 2.6 degrees (cosine above 0.999)
      // of those of one record already kept. One matching beam is not enough, and the first in
      // file order stays.
      for (int e : written) {
        const EqvRefl& o = refl[e];
        bool both = true;
        for (int k = 0; k < 2 && both; ++k) {
          float q = 0.f;
          for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 3; ++v) q += r.w[k][u] * g[u + 3 * v] * o.w[k][v];
          both = q > 0.999f;
        }
        if (both) {
          same = true;
          break;
        }
      }
      if (same) continue;
      written.push_back(order[i] - 1);
      // The two beams alternate axis by axis, the first with its sign reversed.
      const float cos6[6] = {-r.c[0][0], r.c[1][0], -r.c[0][1], r.c[1][1], -r.c[0][2], r.c[1][2]};
      lines.push_back(fmt("(3i4,2f8.2,i4,6f8.5)", {recarr(rep, 3), r.ri, r.rs, 1, recarr(cos6, 6)}));
    }
    // Dropping repeats can leave one line, so the minimum of two is tested again.
    if (lines.size() >= 2) groups.push_back(std::move(lines));
  }
  std::vector<char> keep(groups.size(), 1);
  int ngroups = static_cast<int>(groups.size());
  // The groups with most lines are preferred, earlier ones first among equals: sizes 2, 5, 3, 2
  // with a limit of 3 keep the 5, the 3 and the first 2. Marking instead of sorting keeps the file
  // in key order.
  if (ngroups > crit.MaxUnique) {
    std::fill(keep.begin(), keep.end(), 0);
    std::size_t most = 0;
    for (const auto& gr : groups) most = std::max(most, gr.size());
    int marked = 0;
    for (std::size_t c = most; c >= 2 && marked < crit.MaxUnique; --c)
      for (std::size_t i = 0; i < groups.size() && marked < crit.MaxUnique; ++i)
        if (groups[i].size() == c) {
          keep[i] = 1;
          ++marked;
        }
    ngroups = marked;
  }
  openfile(Eqv, base + ".eqv", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  int nrec = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (!keep[i]) continue;
    for (const std::string& l : groups[i]) {
      if (unitwriterecord(Eqv, l) != 0) {
        closeifopened(Eqv);
        fechybne(-1.f, -1.f, "the file \"" + base + ".eqv\" cannot be written", "", 0, 2);
        units.ErrFlag = 1;
        return;
      }
      ++nrec;
    }
  }
  closeifopened(Eqv);
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield(fmt("(i5,' reflections,',i5,' unique ones')", {nrec, ngroups}), 75);
  feinfoout(-1.f, -1.f, "\"eqv\" file contains :");
}

}  // namespace

// The key is the largest packed value among the images of a reflection. Equivalent reflections
// have the same set of images and so the same largest value: with the inversion, 1 2 3 and -1 -2
// -3 each produce both. nd and off are handed back for unpacking.
bool draveragekeys(const std::vector<int>& ih, int n, std::vector<int>& key, int* nd, int* off) {
  const int dim = modul.NDim;
  const std::vector<int> rot = operators();
  const int nsym = symm.NSymm;
  const bool friedel = symm.ICentro != 2;
  int m[6] = {};
  int hp[6];
  for (int j = 0; j < n; ++j) {
    const int* h = &ih[static_cast<std::size_t>(j) * dim];
    for (int s = 0; s < nsym; ++s) {
      image(h, &rot[static_cast<std::size_t>(s) * dim * dim], dim, hp);
      // The bounds must cover the images as well, since these are what is packed. The negated
      // images need no extra step, having the same absolute values.
      for (int l = 0; l < dim; ++l) m[l] = std::max(m[l], std::abs(hp[l]));
    }
    for (int l = 0; l < dim; ++l) m[l] = std::max(m[l], std::abs(h[l]));
  }
  // The caller gets false and an unchanged key when the index ranges cannot be packed.
  if (!indpackbounds(m, nd, dim)) return false;
  for (int l = 0; l < dim; ++l) off[l] = m[l];
  key.assign(n, 0);
  int hm[6];
  for (int j = 0; j < n; ++j) {
    const int* h = &ih[static_cast<std::size_t>(j) * dim];
    int best = -1;
    for (int s = 0; s < nsym; ++s) {
      image(h, &rot[static_cast<std::size_t>(s) * dim * dim], dim, hp);
      best = std::max(best, indpack(hp, nd, off, dim));
      // Unless ICentro is 2, h and -h are treated as equivalent by packing the negated image too.
      if (friedel) {
        for (int l = 0; l < dim; ++l) hm[l] = -hp[l];
        best = std::max(best, indpack(hm, nd, off, dim));
      }
    }
    if (best < 0) best = indpack(h, nd, off, dim);  // no operators
    key[j] = best;
  }
  return true;
}

// Puts s into the line so that its first c falls in column col, counted from 1: "4.50/5.20" with
// col 37 starts after 32 characters. Without c, s ends just before that column. What stood from
// the start of s onward is lost, so fields must be placed from left to right.
void draverageplace(std::string& line, const std::string& s, char c, int col) {
  const std::size_t p = s.find(c);
  const int at = p == std::string::npos ? int(s.size()) : int(p);
  const int start = std::max(0, col - 1 - at);
  line = tofield(line, 75);
  line = tofield(line.substr(0, start) + s, 75);
}

void draverage(int mode) {
  if (mode == 1)
    mode1();
  else
    mode2();
  // Closed here for both modes, whichever way the mode returned.
  closeifopened(M95);
  closeifopened(Eqv);
}

}  // namespace vorn
