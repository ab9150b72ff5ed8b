/*
 * Merges symmetry-equivalent measurements into single averaged records. A mode 0 call must come
 * first: it asks for the options and sets the index order, the table formats and the cull counter.
 * Each mode 1 call then takes one domain and data set, sorts its measurements so that equivalents
 * are neighbours, and averages, lists and counts them group by group, writing one record per group
 * to unit 91. The statistics gather in em9ave across calls, and units.ListingLines carries the
 * position on the listing page from one call to the next.
 */
#include "datred/reflfile/em9average.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "crystal/model/comp.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/twinsym.h"
#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9listing.h"
#include "datred/reflfile/em9filterpass.h"
#include "datred/reflfile/l90records.h"
#include "datred/reflfile/preces.h"
#include "datred/reflfile/reflrecord.h"
#include "files/reflfiles/m94info.h"
#include "platform/files/fileunits.h"
#include "platform/maths/heapsort.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/listing.h"

namespace vorn {

Em9avepar em9avepar;
Preces preces;

void resetem9avepar() { em9avepar = Em9avepar(); }

namespace {

// Width of a cell for 4 to 6 indices; a cell for three indices is printed 32 wide.
constexpr int CellWidth = 42;
constexpr int CellBuffer = 204;
constexpr int PageLines = 55;

std::string cellformat;  // of one cell of the equivalents table, built in mode 0


void listheader() {
  const int nd = modul.NDim;
  if (em9avepar.AveCentro != symm.ICentro) {
    em9listline("Center of symmetry will be applied even if the space group is acentric");
    em9listline("");
  }
  // The print level has three meanings: 0 prints no groups, a negative value prints them all, a
  // positive one is a limit in sigmas.
  const float pl = em9avepar.AvePrintLevel;
  if (pl == 0.f)
    em9listline("Print averaged reflections suppressed");
  else if (pl < 0.f)
    em9listline("Full print averaged reflections");
  else
    em9listline(em9formatted("(a,f5.1,a)", {"Only reflections |I-I(ave)|>", pl, "*sig(I(ave)) will be printed"}));
  em9listline("");
  if (pl != 0.f) {
    static const char* const tail[] = {" 3*sig<|I(i)-I(ave)|< 5*sig(I(ave))",
                                       " 5*sig<|I(k)-I(ave)|<10*sig(I(ave))",
                                       "10*sig<|I(k)-I(ave)|<20*sig(I(ave))",
                                       "20*sig(I(ave))<|I(k)-I(ave)|"};
    static const char* const head[] = {"Symbol *    means that for this reflection ",
                                       "Symbol **   means that for this reflection ",
                                       "Symbol ***  means that for this reflection ",
                                       "Symbol **** means that for this reflection "};
    for (int i = 0; i < 4; ++i) em9listline(std::string(head[i]) + tail[i]);
    em9listline("");
  }
  if (em9avepar.AveCullLevel > 0.f) {
    em9listline(em9formatted("(a,f5.1,a)", {"Reflections |I-I(ave)|>", em9avepar.AveCullLevel,
                                  "*sig(I(ave)) will be culled"}));
    em9listline("");
  }
  if (nd <= 3) {
    cellformat = "(3i4,f 9.1,f 6.1,a4)";
    em9ave.AveTableHeader = "(4('   h   k   l      I    sig(I)   ')/)";
  } else {
    // The number columns shrink as indices are added, so a cell keeps its 42 characters: 4 indices
    // give 16 + 12 + 10 + 4, 6 give 24 + 8 + 6 + 4.
    const int w = 20 - 2 * nd;
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%di4,f%2d.1,f%2d.1,a4)", nd, w, w - 2);
    cellformat = buf;
    std::string h = "(3('   h   k   l";
    static const char* const extra[] = {"   m", "   n", "   p"};
    for (int k = 4; k <= nd; ++k) h += extra[k - 4];
    // The heading must be as wide as the cell below it. For 4 indices w is 12: 16 for the letters,
    // 10 blanks, 2, 5 blanks, 6 and 3 make 42.
    std::snprintf(buf, sizeof buf, "',%2dx,'I ',%2dx,'sig(I)',3x)/)", w - 2, w - 7);
    em9ave.AveTableHeader = h + buf;
  }
}

void mode0(int& ierr) {
  // Drops the records kept from an earlier making, so that the first mode 1 call reads the file
  // afresh.
  l90forget();
  Em9avepar& p = em9avepar;
  p.AveCentro = 0;
  // One centrosymmetric phase is enough to average with a centre; if no phase has one, the flag of
  // symm decides.
  for (int i = 1; i <= metrics.NPhase; ++i) p.AveCentro = std::max(p.AveCentro, symm.ICentroPhase(i));
  if (p.AveCentro < 1) p.AveCentro = symm.ICentro;
  // Kept so that a cancelled dialog leaves both levels as they were.
  const float print0 = p.AvePrintLevel, cull0 = p.AveCullLevel;
  bool ticked = false;
  int ich = 0;
  em9averagedialog(p.AveCentro != 1, ticked, ich);
  ierr = ich;
  if (ich != 0) {
    p.AvePrintLevel = print0;
    p.AveCullLevel = cull0;
    return;
  }
  if (ticked) p.AveCentro = 1;
  preces.IndPerm(1) = p.AveSlowIndex;
  // The indices 1, 2 and 3 add up to 6, so the middle one is what remains: slow 3 and fast 1 leave
  // 2. The slow and the fast index must differ.
  preces.IndPerm(2) = 6 - p.AveSlowIndex - p.AveFastIndex;
  preces.IndPerm(3) = p.AveFastIndex;
  for (int k = 4; k <= 6; ++k) preces.IndPerm(k) = k;
  listheader();
  // Zero starts the count of culled measurements; -1 tells that culling is off.
  em9ave.NCulled = p.AveCullLevel <= 0.f ? -1 : 0;
}

// The equivalents table of one call: buffered cells and the page they fill.
struct Table {
  std::vector<std::string> cells = std::vector<std::string>(CellBuffer, std::string(CellWidth, ' '));
  // A full page takes 50 rows: 200 cells in 4 columns, or 150 in 3. The first page may get a
  // smaller capacity, because other text already stands on it.
  int n = 0, columns = 4, full = 200, capacity = 200;
  int linesbefore = 0;
  bool printed = false, freshpage = false;
  int rows = 0;  // of the last print

  void add(const std::string& c) {
    cells[n++] = c.size() >= CellWidth ? c.substr(0, CellWidth) : c + std::string(CellWidth - c.size(), ' ');
    // Printing as soon as the capacity is reached keeps n within the buffer.
    if (n >= capacity) flush(true);
  }
  void flush(bool newpage) {
    if (n <= 0) return;
    // Noted once, before the first print, because em9outsta changes ListingLines.
    if (!printed) freshpage = units.ListingLines >= PageLines;
    // Rounded up: 9 cells in 4 columns need 3 rows.
    rows = (n - 1) / columns + 1;
    em9outsta(cells, n);
    printed = true;
    n = 0;
    if (newpage) {
      newpg(0);
      freshpage = true;
      capacity = full;
    }
  }
};

// The measurements of one domain and set as read: nd indices each, intensity, sigma and path;
// the largest index along each axis of the measurements (g1) and of their equivalents (g2).
struct Measurements {
  std::vector<int> ind;
  std::vector<float> ri, rs, path;
  int g1[6] = {}, g2[6] = {};
  int n = 0;
};

// The sort of the measurements: each one's packed indices (k1) and the largest packed index of
// its equivalents (k2), the order of k2 with equal keys in file order.
struct SortKeys {
  // k1 is packed with bounds d1 in the measured index order, k2 with d2 in the order of preces, so
  // the two kinds of key cannot be compared with each other.
  int d1[6] = {}, d2[6] = {};
  std::vector<int> k1, k2, order;
};

// The measurements of domain idomain and set iset from the file; false after an error.
bool readmeasurements(int idomain, int iset, Measurements& ms, int& ierr) {
  const int nd = modul.NDim;
  const Em9avepar& p = em9avepar;
  const int* perm = &preces.IndPerm(1);
  const int nsym = symm.NSymm;
  int e[6] = {};
  // The file is read once for all the calls of one making, and split here.
  std::span<const ReflRecord> records;
  if (!l90records(records, ierr)) return false;
  for (const ReflRecord& r : records) {
    if (!em9progressstep()) {
      ierr = 1;
      return false;
    }
    // The record list holds all the sets and domains; one call keeps its own share.
    if (r.iset != iset || r.itw != idomain) continue;
    if (static_cast<int>(ms.ri.size()) >= AveMaxMeasurements) {
      fechybne(-1.f, -1.f, "the number of reflections exceeds the limit 550000", "", 0, 2);
      ierr = 1;
      return false;
    }
    for (int k = 0; k < nd; ++k) {
      ms.ind.push_back(r.ih[k]);
      ms.g1[k] = std::max(ms.g1[k], std::abs(r.ih[k]));
    }
    ms.ri.push_back(r.ri);
    ms.rs.push_back(r.rs);
    ms.path.push_back(r.path);
    // Finds the bounds for packing the equivalents. The inverted ones need no separate look, since
    // absolute values are taken.
    for (int j = 1; j <= nsym; ++j) {
      int bad = 0;
      getsymindrespecttwin(r.ih, e, perm, idomain, j, p.AveCentro, bad);
      if (bad != 0) continue;
      for (int k = 0; k < nd; ++k) ms.g2[k] = std::max(ms.g2[k], std::abs(e[k]));
    }
  }
  ms.n = static_cast<int>(ms.ri.size());
  return true;
}

// The measurements sorted by their equivalents' largest packed index; false when the indices
// are too large to pack.
bool sortmeasurements(int idomain, const Measurements& ms, SortKeys& s, int& ierr) {
  const int nd = modul.NDim, n = ms.n;
  const Em9avepar& p = em9avepar;
  const int* perm = &preces.IndPerm(1);
  const int nsym = symm.NSymm;
  // Inverted operations are tried when both the symmetry and the averaging have a centre.
  const bool inversion = std::min(symm.ICentro, p.AveCentro) == 1;
  if (!indpackbounds(ms.g1, s.d1, nd) || !indpackbounds(ms.g2, s.d2, nd)) {
    fechybne(-1.f, -1.f, "diffraction indices are too large to be sorted and averaged", "", 0, 2);
    ierr = 1;
    return false;
  }
  s.k1.assign(n, 0);
  s.k2.assign(n, 0);
  s.order.assign(n, 0);
  int e[6] = {};
  for (int i = 0; i < n; ++i) {
    const int* ih = &ms.ind[static_cast<std::size_t>(i) * nd];
    int full[6] = {};
    std::copy(ih, ih + nd, full);
    s.k1[i] = indpack(full, s.d1, ms.g1, nd);
    // The largest key over the equivalents is the same whichever member of the group was measured,
    // so equal k2 means equivalent. With a centre, (1,2,3) and (-1,-2,-3) both get the key of
    // whichever packs higher.
    int best = -1;
    for (int j = 1; j <= nsym; ++j) {
      for (int sgn = 1; sgn >= (inversion ? -1 : 1); sgn -= 2) {
        int bad = 0;
        getsymindrespecttwin(full, e, perm, idomain, sgn * j, p.AveCentro, bad);
        if (bad == 0) best = std::max(best, indpack(e, s.d2, ms.g2, nd));
      }
    }
    if (best < 0) {  // no accepted equivalent: the reflection itself
      // Puts the indices in the sorting order that mode 1 later undoes: with permutation 3, 2, 1
      // the reflection (1,2,3) becomes (3,2,1).
      for (int k = 0; k < nd; ++k) e[k] = full[perm[k] - 1];
      best = indpack(e, s.d2, ms.g2, nd);
    }
    s.k2[i] = best;
  }
  // The order holds numbers from 1, hence the - 1 wherever it is used as an index.
  indexx(n, s.k2.data(), s.order.data());
  // Equal keys in file order, so that the first and the last of repeated measurements are
  // those of the file.
  for (int a = 0; a < n;) {
    int b = a + 1;
    while (b < n && s.k2[s.order[b] - 1] == s.k2[s.order[a] - 1]) ++b;
    // The numbers are positions in reading order, so sorting them within a run of equal keys
    // restores the file order that setasiderepeats relies on.
    if (b - a > 1) std::sort(s.order.begin() + a, s.order.begin() + b);
    a = b;
  }
  return true;
}

// One group of equivalent measurements: its members (1-based, negative for a repeat set
// aside), those culled, the representative indices and the mean.
struct Group {
  // Members count from 1 so that the sign is free to mark a repeat set aside; zero could not be
  // negated.
  std::vector<int> mem;
  std::vector<char> culled;
  int rep[6] = {};
  int m = 0;  // the measurements averaged
  float mean = 0.f, sig = 0.f, mpath = 0.f;
  bool mark = false, anyculled = false;
};

// Repeated measurements of the same indices set aside: all but the first (mode 2) or all but
// the last (mode 3).
void setasiderepeats(Group& gr, const SortKeys& s, int mode) {
  // For members 4, 7 and 9 with the same measured indices, mode 2 leaves 4, -7, -9 and mode 3
  // leaves -4, -7, 9. One of each set of repeats survives, so the group never becomes empty.
  auto& mem = gr.mem;
  const int nm = static_cast<int>(mem.size());
  for (int x = 0; x < nm; ++x) {
    if (mem[x] < 0) continue;
    for (int y = x + 1; y < nm; ++y) {
      // Compares k1, the indices as measured; equivalents with different indices are not repeats.
      if (mem[y] < 0 || s.k1[mem[x] - 1] != s.k1[mem[y] - 1]) continue;
      if (mode == 3) {
        mem[x] = -mem[x];
        break;
      }
      mem[y] = -mem[y];
    }
  }
}

// The group's mean, its sigma as the sigma mode makes it, the mean path; the measurement that
// departs most is culled while it departs beyond the cull level, and the group is marked for
// the list when one departs beyond the print level.
void averagegroup(Group& gr, const Measurements& ms) {
  const Em9avepar& p = em9avepar;
  const auto& mem = gr.mem;
  auto& culled = gr.culled;
  const auto& ri = ms.ri;
  const auto& rs = ms.rs;
  const auto& path = ms.path;
  const int nm = static_cast<int>(mem.size());
  int m = 0;
  float mean = 0.f, sig = 0.f, mpath = 0.f;
  bool mark = false;
  // Runs again after each cull, because the mean and sigma change when a measurement leaves.
  for (;;) {
    m = 0;
    double si = 0., ss = 0., sp = 0.;
    for (int x = 0; x < nm; ++x) {
      if (mem[x] < 0 || culled[x]) continue;
      const int i = mem[x] - 1;
      ++m;
      si += ri[i];
      ss += double(rs[i]) * rs[i];
      sp += path[i];
    }
    // m is at least 1 here: a repeat always leaves one member, and culling stops at two.
    mean = float(si / m);
    // The sigma that follows from the measured ones: 3 and 4 give 5 / 2 = 2.5.
    const float sigp = float(std::sqrt(ss) / m);
    mpath = float(sp / m);
    if (m <= 1) {
      sig = sigp;
      // A single measurement keeps its own values exactly, without the rounding of a square root
      // and division.
      for (int x = 0; x < nm; ++x)
        if (mem[x] > 0 && !culled[x]) {
          mean = ri[mem[x] - 1];
          sig = rs[mem[x] - 1];
          mpath = path[mem[x] - 1];
        }
      break;
    }
    double sd = 0.;
    for (int x = 0; x < nm; ++x) {
      if (mem[x] < 0 || culled[x]) continue;
      const double d = ri[mem[x] - 1] - mean;
      sd += d * d;
    }
    // The sigma that follows from the scatter about the mean: 10 and 14 give a mean of 12 and
    // sqrt(8 / 2) = 2.
    const float sige = float(std::sqrt(sd / (double(m) * (m - 1))));
    // With 2.5 from the measured sigmas and 2 from the scatter, mode 2 gives 2, mode 3 gives 2.5
    // and the other modes 2.5.
    sig = p.AveSigmaMode == 2 ? std::max(0.5f * sigp, sige) : p.AveSigmaMode == 3 ? std::max(sigp, sige) : sigp;
    em9ave.RintFlag = 1;
    mark = false;
    float qmax = -1.f;
    int xmax = -1;
    for (int x = 0; x < nm; ++x) {
      if (culled[x]) continue;
      // A repeat set aside marks the group for the list but takes no part in the search for the
      // worst member.
      if (mem[x] < 0) {
        mark = true;
        continue;
      }
      const float d = std::fabs(ri[mem[x] - 1] - mean);
      if (d > p.AvePrintLevel * sig) mark = true;
      // With a zero sigma any departure counts as enormous, and none as zero, which avoids the
      // division.
      const float q = sig > 0.f ? d / sig : (d > 0.f ? 1e30f : 0.f);
      if (q > qmax) {
        qmax = q;
        xmax = x;
      }
    }
    // One measurement goes per pass, and two are always left. With 100, 102 and 160, sigma 4 each,
    // the sigma from the measured values and level 3, 160 departs by about 17 sigmas and is
    // culled; the other two then average to 101.
    if (p.AveCullLevel > 0.f && qmax > p.AveCullLevel && m > 2) {
      culled[xmax] = 1;
      gr.anyculled = true;
      ++em9ave.NCulled;
      continue;
    }
    break;
  }
  gr.m = m;
  gr.mean = mean;
  gr.sig = sig;
  gr.mpath = mpath;
  gr.mark = mark;
}

// The group in the table of equivalents: the mean, then each measurement marked as set aside,
// culled or by its departure in sigmas.
void listgroup(const Group& gr, const Measurements& ms, Table& table) {
  const int nd = modul.NDim;
  const float mean = gr.mean, sig = gr.sig;
  // The line of the mean is told from its measurements by leading blanks turned into arrows: an
  // index field of 1 becomes >>>1.
  std::string c = em9formatted(cellformat, {recarr(gr.rep, nd), mean, sig, "    "});
  for (int i = 0; i < 4 && i < int(c.size()); ++i)
    if (c[i] == ' ') c[i] = '>';
  table.add(c);
  for (int x = 0; x < static_cast<int>(gr.mem.size()); ++x) {
    const int i = std::abs(gr.mem[x]) - 1;
    std::string mk = "    ";
    if (gr.mem[x] < 0) {
      mk = "Skip";
    } else if (gr.culled[x]) {
      mk = "Cull";
    } else {
      // A departure of 7 sigmas gets two asterisks; a zero sigma gives no mark.
      const float q = sig > 0.f ? std::fabs(ms.ri[i] - mean) / sig : 0.f;
      mk = q <= 3.f ? "    " : q <= 5.f ? "*   " : q <= 10.f ? "**  " : q <= 20.f ? "*** " : "****";
    }
    table.add(em9formatted(cellformat, {recarr(&ms.ind[std::size_t(i) * nd], nd), ms.ri[i], ms.rs[i], mk}));
  }
  // An empty cell separates the groups.
  table.add("");
}

// The group into the counts and sums of the R factors, overall and by satellite class.
void countgroup(const Group& gr, const Measurements& ms) {
  const bool modulated = modul.NDimI > 0;
  const float mean = gr.mean, sig = gr.sig;
  // Class 2 holds main reflections and higher classes the satellites; class 1 of the R sums is
  // kept for all reflections together.
  const int s = em9sortindex(gr.rep);
  const int c = std::min(s, 10);
  const bool obs = em9observed(mean, sig);
  // A single measurement has no scatter, so it adds nothing to the R sums and is counted for
  // modulated structures only.
  if (gr.m <= 1) {
    if (modulated) {
      em9ave.NAveClass = std::max(em9ave.NAveClass, c);
      ++em9ave.NAvAll(c);
      ++em9ave.NFromAll(c);
      if (obs) {
        ++em9ave.NAvObs(c);
        ++em9ave.NFromObs(c);
      }
    }
  } else {
    for (int x = 0; x < static_cast<int>(gr.mem.size()); ++x) {
      if (gr.mem[x] < 0 || gr.culled[x]) continue;
      const int i = gr.mem[x] - 1;
      ++em9ave.NFromAll(s);
      if (em9observed(ms.ri[i], ms.rs[i])) ++em9ave.NFromObs(s);
      const float d = std::fabs(ms.ri[i] - mean);
      // Numerator and denominator of the internal R factor: 10 and 14 with mean 12 add 4 and 24.
      em9ave.RintNumAll(1) += d;
      em9ave.RintDenAll(1) += ms.ri[i];
      // The observed sums follow the group's mean, while NFromObs above judges each measurement by
      // its own sigma.
      if (obs) {
        em9ave.RintNumObs(1) += d;
        em9ave.RintDenObs(1) += ms.ri[i];
      }
      if (modulated) {
        em9ave.RintNumAll(c) += d;
        em9ave.RintDenAll(c) += ms.ri[i];
        if (obs) {
          em9ave.RintNumObs(c) += d;
          em9ave.RintDenObs(c) += ms.ri[i];
        }
      }
    }
    if (modulated) {
      em9ave.NAveClass = std::max(em9ave.NAveClass, c);
      ++em9ave.NAvAll(c);
      if (obs) ++em9ave.NAvObs(c);
    }
  }
  if (modulated) {
    em9ave.SumIAll(s) += mean;
    em9ave.SumSigAll(s) += sig;
    if (obs) {
      em9ave.SumIObs(s) += mean;
      em9ave.SumSigObs(s) += sig;
    }
  }
}

void mode1(int idomain, int iset, int& ierr) {
  const int nd = modul.NDim;
  const Em9avepar& p = em9avepar;
  restorephase(1);
  for (int k = 1; k <= 6; ++k) em9basic.IndMax(k) = 0;
  unitrewind(90);
  const int* perm = &preces.IndPerm(1);
  Measurements ms;
  if (!readmeasurements(idomain, iset, ms, ierr)) return;
  const int n = ms.n;
  // Stored before the test for no measurements, so an empty set reports zero limits.
  for (int k = 0; k < nd; ++k) em9basic.IndMax(k + 1) = ms.g1[k];
  if (n == 0) return;
  SortKeys s;
  if (!sortmeasurements(idomain, ms, s, ierr)) return;

  Table table;
  table.columns = nd <= 3 ? 4 : 3;
  table.full = nd <= 3 ? 200 : 150;
  table.linesbefore = units.ListingLines;
  table.capacity = std::max(0, table.full - (std::max(units.ListingLines, 3) - 3) * table.columns);
  if (table.capacity <= 0) table.capacity = table.full;

  // Each group of equivalents merged into one averaged record.
  Group gr;
  ReflRecord out;
  for (int a = 0; a < n;) {
    // Equal keys are neighbours after the sort, so a group is one run of them.
    int b = a;
    while (b < n && s.k2[s.order[b] - 1] == s.k2[s.order[a] - 1]) ++b;
    gr.mem.clear();
    for (int i = a; i < b; ++i) gr.mem.push_back(s.order[i]);
    a = b;
    gr.culled.assign(gr.mem.size(), 0);
    gr.anyculled = false;
    int gv[6] = {};
    indunpack(s.k2[gr.mem[0] - 1], gv, s.d2, ms.g2, nd);
    for (int k = 0; k < 6; ++k) gr.rep[k] = 0;
    // Takes the unpacked key back to the order h, k, l: with permutation 3, 2, 1 the values
    // (3,2,1) become (1,2,3).
    for (int k = 0; k < nd; ++k) gr.rep[perm[k] - 1] = gv[k];
    // In the other modes repeats are averaged like any equivalents.
    if (p.AveMultiMode == 2 || p.AveMultiMode == 3) setasiderepeats(gr, s, p.AveMultiMode);
    averagegroup(gr, ms);
    // A positive level lists a group only if it was marked or lost a member by culling.
    if (gr.m >= 2 && p.AvePrintLevel != 0.f && (p.AvePrintLevel < 0.f || gr.anyculled || gr.mark))
      listgroup(gr, ms, table);
    countgroup(gr, ms);
    std::copy(gr.rep, gr.rep + 6, out.ih);
    out.ri = gr.mean;
    out.rs = gr.sig;
    out.iset = iset;
    out.flag = 0;
    out.itw = idomain;
    out.path = gr.mpath;
    writereflrecord(91, out, ReflFieldsAveraged);
  }
  table.flush(false);
  if (!table.printed)
    units.ListingLines = table.linesbefore;
  else if (table.freshpage)
    units.ListingLines = table.rows + 5;
  else
    units.ListingLines = table.linesbefore + table.rows + 2;
}

}  // namespace

void em9average(int idomain, int iset, int mode, int& ierr) {
  unitrewind(90);
  if (mode == 0)
    mode0(ierr);
  else
    mode1(idomain, iset, ierr);
}

// Looks for the component in which the transformed indices are integers and the satellite indices
// are smallest in sum. The result runs from 2 to 11; 11 also stands for indices that fit no
// component.
int em9sortindex(const int* ih) {
  const int nd = modul.NDim;
  const int ph = std::max(metrics.KPhase, 1);
  int best = -1;
  for (int nu = 1; nu <= std::max(comp.NComp, 1); ++nu) {
    const float* w = &comp.WMat(1, nu, ph);
    bool integral = true;
    int sum = 0;
    for (int j = 0; j < nd && integral; ++j) {
      float h = 0.f;
      // Row vector times matrix, with WMat stored column by column.
      for (int i = 0; i < nd; ++i) h += float(ih[i]) * w[i + j * nd];
      const float rh = std::nearbyint(h);
      if (std::fabs(h - rh) > 0.0001f) integral = false;
      if (j >= 3) sum += std::abs(int(rh));
    }
    if (integral && (best < 0 || sum < best)) best = sum;
  }
  // With an identity matrix and 4 indices, (1,0,0,-2) has the sum 2 and falls in class 4.
  return best < 0 ? 11 : 2 + std::min(9, best);
}

void em9outsta(std::vector<std::string>& cells, int ncells) {
  if (ncells <= 0) return;
  const int nd = modul.NDim;
  const int columns = nd <= 3 ? 4 : 3;
  const int width = nd <= 3 ? 32 : CellWidth;
  std::vector<std::string> head;
  recwrite(em9ave.AveTableHeader, {}, head);
  for (const std::string& h : head) em9listline(h);
  const int rows = (ncells - 1) / columns + 1;
  for (int r = 0; r < rows; ++r) {
    std::string l;
    for (int c = 0; c < columns; ++c) {
      // Cells run down the columns: 9 cells in 4 columns make 3 rows, and the first row shows
      // cells 0, 3, 6 and the blank cell 9.
      const int i = r + c * rows;
      const std::string& cell = i < int(cells.size()) ? cells[i] : std::string();
      std::string t = cell.substr(0, std::min<std::size_t>(width, cell.size()));
      t.resize(width, ' ');
      l += t;
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    em9listline(l);
  }
  // The buffer is blanked after printing, so the unfilled places of a later, shorter print show
  // nothing from this one.
  for (std::string& c : cells) c.assign(CellWidth, ' ');
  units.ListingLines = PageLines;
}

}  // namespace vorn
