/*
 * Finds the cell centring from the intensities of the reflections that each possible centring
 * would forbid. The nonzero grid vectors of halves, or of thirds in system 9, are the candidates;
 * the indices are transformed by SgTrMat and the reflections a candidate excludes are gathered in
 * its Stat. Low averages mark plausible vectors, from which a closed set X may be proposed beside
 * the lettered types. The user's choice, or the default row without graphics, goes to SgCentring,
 * and for X the vectors also go into the current phase.
 */
#include "datred/sgtest/drsgtestcentr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/symmetry/em50completecentr.h"
#include "datred/datred.h"
#include "datred/sgtest/drsgtestcolumns.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "crystal/model/symm.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestscrolledlist.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

// Counts and sums of I/sig(I) for one group of reflections. Averages are 0 for an empty group, and
// aveobs is also 0 when reflections exist but none is observed, so a 0 does not prove that much
// was tested.
struct Stat {
  int nobs = 0, nall = 0;
  double sobs = 0., sall = 0.;
  void add(float x, bool obs) {
    ++nall;
    sall += x;
    if (obs) {
      ++nobs;
      sobs += x;
    }
  }
  float aveobs() const { return nobs > 0 ? float(sobs / nobs) : 0.f; }
  float aveall() const { return nall > 0 ? float(sall / nall) : 0.f; }
};

// The statistics of a row: obs/all at column cc, the averages at column ca.
std::string statline(std::string line, const Stat& s, int cc, int ca) {
  drsgtestplaced(line, std::to_string(s.nobs), std::to_string(s.nall), cc);
  drsgtestplaced(line, drsgtestfixed3(s.aveobs()), drsgtestfixed3(s.aveall()), ca);
  line.resize(std::max<std::size_t>(line.size(), 80), ' ');
  return line;
}

// cand indexes vec and stat, whose entry 0 is not filled; the zero vector is therefore shown with
// zeros made on the spot.
struct Chosen {
  int cand;  // candidate number, 0 for the zero vector
  bool on = true;
};

// The dialog "Select individual centring vectors" over the chosen vectors.
void individual(std::vector<Chosen>& sel, const std::vector<std::array<float, 6>>& vec,
                const std::vector<Stat>& stat) {
  // p is the column of the first bar: with nd = 3 it is 14, and the bars stand in columns 14, 28
  // and 42.
  const int nd = modul.NDim, p = 4 * nd + 2;
  const int n = int(sel.size()), rows = std::min(n, 8);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 240.f, 0, rows + 3, "Select individual centring vectors", 0,
                colors.ColorLightGray, 0, 0);
  std::string header = " Vector";
  header.resize(4 * nd + 17 + 13, ' ');
  header.replace(4 * nd + 3, 12, "#reflections");
  header.replace(4 * nd + 17, 13, "ave(I/sig(I))");
  fequestlabelmake(id, 5.f, 1, header, "L");
  const float xb = 5.f, xl = 10.f + defsize.CheckXd;
  std::vector<int> box(rows);
  for (int r = 0; r < rows; ++r) {
    fequestcrwmake(id, xl, r + 2, xb, r + 2, " ", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    box[r] = cross.CrwLastMade;
  }
  ScrolledList list{8, n};
  list.makearrows(id, 220.f, 2, rows + 1, 15.f, 10.f);
  fequestbuttonmake(id, 30.f, rows + 3, 80.f, defsize.ButYd, "%Refresh");
  const int bref = but.ButtonLastMade;
  fequestbuttonmake(id, 140.f, rows + 3, 80.f, defsize.ButYd, "%Select all");
  const int ball = but.ButtonLastMade;
  fequestbuttonopen(bref, 1);
  fequestbuttonopen(ball, 1);
  auto page = [&] {
    for (int r = 0; r < rows; ++r) {
      const int k = list.first + r;
      if (k >= n) {
        fequestcrwclose(box[r]);
        continue;
      }
      std::string t = "(";
      for (int j = 0; j < nd; ++j) {
        std::string f;
        tofract(sel[k].cand == 0 ? 0.f : vec[sel[k].cand][j], f);
        t += std::string(usedpart(f)) + (j + 1 < nd ? "," : ")");
      }
      t.resize(p + 28, ' ');
      t[p - 1] = '|';
      t[p + 13] = '|';
      t[p + 27] = '|';
      const Stat s = sel[k].cand == 0 ? Stat() : stat[sel[k].cand];
      t = statline(t, s, p + 7, p + 22);
      fequestcrwlabelchange(id, box[r], t);
      fequestcrwopen(box[r], sel[k].on);
    }
    list.openarrows();
  };
  // The boxes are reused for other vectors on scrolling, so their state goes into sel before
  // list.turn or page changes what they show.
  auto readback = [&] {
    for (int r = 0; r < rows && list.first + r < n; ++r) sel[list.first + r].on = crwlogicquest(box[r]);
  };
  page();
  fequestloop(id, [&](int type, int number) {
    readback();
    eventdone();
    if (type == kEventButton && (number == bref || number == ball)) {
      // One test serves both buttons: Select all turns each vector on, Refresh turns each one off.
      for (Chosen& c : sel) c.on = number == ball;
      fequestbuttonoff(number);
      page();
    } else if (list.turn(type, number)) {
      page();
    } else {
      nebylosetren();
    }
  });
  readback();
  fequestremove(id);
}

}  // namespace

void drsgtestcentr(int& ich) {
  ich = 0;
  const int nd = modul.NDim;
  const int m = sgtest.SgCrSystem == 9 ? 3 : 2;
  // Halves give 2^nd - 1 candidates and thirds 3^nd - 1, so 7 or 26 for nd = 3 and 15 or 80 for nd
  // = 4; the zero vector is left out.
  int ncand = 1;
  for (int j = 0; j < nd; ++j) ncand *= m;
  --ncand;
  // Candidate k (1..ncand): grid point k + 1, first component fastest.
  std::vector<std::array<float, 6>> vec(ncand + 1);
  int kA = 0, kB = 0, kC = 0, kI = 0, robv[2] = {0, 0}, rrev[2] = {0, 0};
  const int dims[6] = {m, m, m, m, m, m};
  std::vector<bool> standard(ncand + 1, false);
  for (int k = 1; k <= ncand; ++k) {
    int d[6];
    // d counts from 1. For nd = 3, m = 2 and k = 6, grid point 7 gives d = (1, 2, 2), that is (0,
    // 1/2, 1/2), which is kA.
    recunpack(k + 1, d, dims, nd);
    vec[k].fill(0.f);
    for (int j = 0; j < nd; ++j) vec[k][j] = float(d[j] - 1) / float(m);
    bool main = true;
    // The lettered centrings are looked for only among vectors whose components beyond the third
    // are 0.
    for (int j = 3; j < nd; ++j) main = main && d[j] == 1;
    if (!main) continue;
    const int a = d[0] - 1, b = d[1] - 1, c = d[2] - 1;
    if (m == 2) {
      if (a == 0 && b == 1 && c == 1) kA = k;
      if (a == 1 && b == 0 && c == 1) kB = k;
      if (a == 1 && b == 1 && c == 0) kC = k;
      if (a == 1 && b == 1 && c == 1) kI = k;
    } else {
      if (a == 1 && b == 2 && c == 2) robv[0] = k;
      if (a == 2 && b == 1 && c == 1) robv[1] = k;
      if (a == 2 && b == 1 && c == 2) rrev[0] = k;
      if (a == 1 && b == 2 && c == 1) rrev[1] = k;
    }
  }
  for (int k : {kA, kB, kC, kI, robv[0], robv[1], rrev[0], rrev[1]})
    if (k > 0) standard[k] = true;

  // Statistics of every candidate and of F.
  const int nref = m94info.NRefSg;
  std::vector<int> hs(std::size_t(nref) * nd);
  std::vector<float> xs(nref);
  for (int n = 1; n <= nref; ++n) {
    indtr(&sgrefl.IhSg(1, n), sgtest.SgTrMat.data(), &hs[std::size_t(n - 1) * nd], nd);
    const float rs = sgrefl.RsSg(n);
    // A negative intensity, or a sigma that is not positive, counts as 0, so such a reflection is
    // unobserved.
    xs[n - 1] = rs > 0.f ? std::max(sgrefl.RiSg(n) / rs, 0.f) : 0.f;
  }
  // Reflection h is absent under vector k when their product is not an integer: for (0, 1/2, 1/2)
  // the reflection (0, 1, 0) gives 0.5 and is forbidden, (0, 1, 1) gives 1 and is allowed. The
  // margin covers thirds, which float holds inexactly.
  auto forbids = [&](int k, const int* h) {
    double s = 0.;
    for (int j = 0; j < nd; ++j) s += double(h[j]) * vec[k][j];
    return std::fabs(s - std::nearbyint(s)) > 0.0001;
  };
  std::vector<Stat> stat(ncand + 1);
  Stat fstat;
  for (int n = 0; n < nref; ++n) {
    const int* h = &hs[std::size_t(n) * nd];
    const float x = xs[n];
    const bool obs = x > 3.f;
    for (int k = 1; k <= ncand; ++k)
      if (forbids(k, h)) stat[k].add(x, obs);
    // F combines the A, B and C vectors; a reflection forbidden by several of them is added once.
    if (m == 2 && ((kA > 0 && forbids(kA, h)) || (kB > 0 && forbids(kB, h)) || (kC > 0 && forbids(kC, h))))
      fstat.add(x, obs);
  }

  // The individual vectors: the limit lowered until the chosen set is closed.
  std::vector<Chosen> sel;
  bool xproposed = false;
  // Each pass takes the candidates averaging below limit. It stops without an X row when only
  // lettered vectors, or none, are left, and with one when the set passes em50completecentr;
  // otherwise 0.1 less is tried while limit is positive. Candidates with no observed reflections
  // average 0 and remain at each limit.
  for (float limit = sgtest.SgIsigCentring; limit > 0.f; limit -= 0.1f) {
    sel.assign(1, Chosen{0});
    bool onlystandard = true;
    for (int k = 1; k <= ncand; ++k)
      if (stat[k].aveobs() < limit) {
        sel.push_back({k});
        onlystandard = onlystandard && standard[k];
      }
    if (onlystandard) break;
    // A set larger than MaxLattVec is not tested; a lower limit may still shrink it.
    if (int(sel.size()) <= MaxLattVec) {
      std::vector<float> vt(6 * sel.size(), 0.f);
      for (std::size_t i = 1; i < sel.size(); ++i)
        for (int j = 0; j < nd; ++j) vt[6 * i + j] = vec[sel[i].cand][j];
      int nv = int(sel.size()), ierr = 0;
      em50completecentr(1, vt.data(), nv, ierr);
      if (ierr == 0) {
        xproposed = true;
        break;
      }
    }
  }
  Stat xstat;
  if (xproposed)
    for (int n = 0; n < nref; ++n) {
      const int* h = &hs[std::size_t(n) * nd];
      for (std::size_t i = 1; i < sel.size(); ++i)
        if (forbids(sel[i].cand, h)) {
          xstat.add(xs[n], xs[n] > 3.f);
          // One excluding vector is enough, so the reflection enters the X statistics once.
          break;
        }
    }

  // The rows of "Select cell centering".
  struct Row {
    std::string text;
    int code;
    Stat s;
  };
  std::vector<Row> rows;
  auto letter = [](char c) { return std::string("    ") + c; };
  rows.push_back({letter('P'), 1, Stat()});
  if (sgtest.SgCrSystem == 9) {
    // One vector of the pair is enough: (2/3, 1/3, 1/3) is twice (1/3, 2/3, 2/3) less whole cells,
    // so both forbid the same reflections.
    rows.push_back({"R-obverse", 6, robv[0] > 0 ? stat[robv[0]] : Stat()});
    rows.push_back({"R-reverse", 7, rrev[0] > 0 ? stat[rrev[0]] : Stat()});
  } else {
    rows.push_back({letter('A'), 2, kA > 0 ? stat[kA] : Stat()});
    rows.push_back({letter('B'), 3, kB > 0 ? stat[kB] : Stat()});
    rows.push_back({letter('C'), 4, kC > 0 ? stat[kC] : Stat()});
    rows.push_back({letter('I'), 5, kI > 0 ? stat[kI] : Stat()});
    rows.push_back({letter('F'), 8, fstat});
  }
  if (xproposed) rows.push_back({letter('X'), 9, xstat});
  int def = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows[r].text = statline(rows[r].text, rows[r].s, 20, 36);
    // The last row below 5 wins, so F or X takes precedence over A, B, C and I. P has empty
    // statistics and average 0, which makes it the fallback.
    if (rows[r].s.aveobs() < 5.f) def = int(r);
  }
  infow.NInfo = 0;
  for (const Row& r : rows) infow.TextInfo(++infow.NInfo) = tofield(r.text, 75);

  int chosen = def;
  if (baskeys.GraphicsOn) {
    const int nl = int(rows.size()) + 1 + (xproposed ? 2 : 0);
    int id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 220.f, 0, nl, "Select cell centering", 0, colors.ColorLightGray, 0, 0);
    const float xl = 10.f + defsize.CrwXd;
    fequestlabelmake(id, xl, 1, "Centering       obs/all       ave(I/sig(I))", "L");
    std::vector<int> box(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      fequestcrwmake(id, xl, int(r) + 2, 5.f, int(r) + 2, rows[r].text, "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
      box[r] = cross.CrwLastMade;
      fequestcrwopen(box[r], int(r) == def);
    }
    int bx = 0;
    if (xproposed) {
      fequestbuttonmake(id, 40.f, int(rows.size()) + 3, 140.f, defsize.ButYd, "%Show/modify X centering");
      bx = but.ButtonLastMade;
      fequestbuttonopen(bx, 1);
    }
    int flag = 0;
    for (;;) {
      fequestevent(id, flag, ich);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      // Presses are handled here and must not be taken again.
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      if (event.CheckType == kEventButton && bx > 0 && event.CheckNumber == bx) {
        individual(sel, vec, stat);
        fequestbuttonoff(bx);
        event.EventType = event.EventNumber = event.EventNumberAbs = 0;
        continue;
      }
      nebylosetren();
    }
    chosen = -1;
    if (ich == 0)
      for (std::size_t r = 0; r < rows.size(); ++r)
        if (crwlogicquest(box[r])) chosen = int(r);
    fequestremove(id);
    // After a cancel SgCentring and the centring vectors of the phase stay as they were.
    if (ich != 0) return;
    if (chosen < 0) chosen = def;
  }
  const int code = rows[chosen].code;
  if (code == 9) {
    // The chosen vectors, the zero vector always first, closed under addition.
    std::vector<float> vt(6 * MaxLattVec, 0.f);
    // Slot 0 holds the zero vector whatever its box says, so the loop starts at 1.
    int nv = 1;
    for (std::size_t i = 1; i < sel.size() && nv < MaxLattVec; ++i)
      if (sel[i].on) {
        for (int j = 0; j < nd; ++j) vt[6 * nv + j] = vec[sel[i].cand][j];
        ++nv;
      }
    int ierr = 0;
    // nv can grow here, so the vectors are copied to the phase only afterwards, and a failure
    // leaves the phase as it was.
    em50completecentr(0, vt.data(), nv, ierr);
    if (ierr != 0) {
      ich = 1;
      return;
    }
    const int kp = metrics.KPhase;
    symm.NLattVec = nv;
    for (int v = 1; v <= nv; ++v)
      for (int j = 1; j <= 6; ++j) symm.CentrVec(j, v, 1, kp) = vt[6 * (v - 1) + j - 1];
  }
  sgtest.SgCentring = code;
}

}  // namespace vorn
