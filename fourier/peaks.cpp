/*
 * Finds the maxima and, with the map negated, the minima of a Fourier map and rewrites the peaks
 * section of .m40 with them. The old .m40 is first copied to a temporary file, which replaces it
 * only once the search has ended without an error. For one sign the sections are read in file
 * order, points standing above their neighbours pass through zarad into the shared list cpeaks,
 * and the blocks are then reduced to one final list. Keys are negative, the lowest being the
 * strongest peak, and PeakOrder must be sorted before the list is read by height.
 */
#include "fourier/peaks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/atoms/koinc.h"
#include "crystal/atoms/neighbours.h"
#include "crystal/atoms/okoli.h"
#include "crystal/atoms/specat.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "fourier/m81file.h"
#include "fourier/peakwaves.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/heapsort.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/numerics.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/listing.h"

namespace vorn {

Cpeaks cpeaks;

namespace {

constexpr int M46Unit = 46;
// Blocks are the grid points along map axes 4 to 6 taken together: 5 by 10 by 1 points are
// accepted, 51 by 1 by 1 are refused.
constexpr int MaxBlocks = 50;

// Only PeakOrder changes; keys and coordinates stay in their slots, so a slot number remains valid
// after sorting. The lowest key comes first: keys -200, -900, -500 give the order 2, 3, 1.
void sortlist(int n) {
  std::vector<int> order(static_cast<std::size_t>(n));
  indexx(n, cpeaks.PeakKey.data(), order.data());
  for (int i = 1; i <= n; ++i) cpeaks.PeakOrder(i) = order[i - 1];
}

// Does nothing while no listing is active, so callers can build and pass their lines without
// testing for it.
void listline(const std::string& text) {
  if (!units.ListingActive) return;
  newln(1);
  unitwriterecord(units.ListingUnit, text);
}

std::string fmt(std::string_view format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

// One block's peaks, as written to .m46.
struct Block {
  float coord[3] = {0, 0, 0};
  std::vector<std::array<float, 3>> x;
  std::vector<float> height;
};

}  // namespace

// The record number is raised before reading, so a caller starts from 0 and the sections follow
// one another across blocks. Negating the values turns minima into maxima, which lets one peak
// test serve both signs. After a failed read the buffer must not be used; the loops of the search
// stop on ErrFlag.
void cteni(float* buffer, int sign, int& record, int& count, int unit) {
  ++record;
  ++count;
  if (!m81readsection(unit, record, buffer, limits.SectionPoints)) {
    fereaderror(unit);
    units.ErrFlag = 1;
    return;
  }
  if (sign < 0)
    for (int i = 0; i < limits.SectionPoints; ++i) buffer[i] = -buffer[i];
}

// Keeps at most nmax peaks, no two of which are knowingly entered within the merge distance.
// PeakOrder is sorted here only when the list is full; with fewer peaks the caller has to call
// sortlist before reading the list by height. A full list expects a key below PeakKey0, which
// callers test first.
void zarad(const float* x, int key, int& n, int nmax, int) {
  float d = 0.f;
  const int p = n > 0 ? koinc(x, &cpeaks.PeakXYZ(1, 1), 1, n, cpeaks.PeakMergeDist, d, fourint(FourSubsys)) : 0;
  if (p > 0) {
    // The new point coincides with peak p. The stronger one stays, and on equal keys the earlier
    // one, so a peak met again through symmetry takes up no second slot.
    if (cpeaks.PeakKey(p) <= key) return;
    cpeaks.PeakKey(p) = key;
    for (int i = 1; i <= 3; ++i) cpeaks.PeakXYZ(i, p) = x[i - 1];
    // The changed key may move the peak up in the order, and a full list relies on its order to
    // find the weakest entry.
    if (n >= nmax) sortlist(n);
  } else if (n < nmax) {
    ++n;
    cpeaks.PeakKey(n) = key;
    for (int i = 1; i <= 3; ++i) cpeaks.PeakXYZ(i, n) = x[i - 1];
    cpeaks.PeakOrder(n) = n;
    if (n == nmax) sortlist(n);
  } else {
    // The list is full. With nmax 3, ordered keys -900, -500, -200 and a new key -600, q becomes
    // 2; the slot holding -200 is reused, the order is shifted down from place 2, and the keys
    // read -900, -600, -500.
    int q = 0;
    for (int i = 1; i <= nmax; ++i)
      if (cpeaks.PeakKey(cpeaks.PeakOrder(i)) > key) {
        q = i;
        break;
      }
    if (q == 0) {
      fechybne(-1.f, -1.f, "what are you doing here ?!", "", 0, 3);
      return;
    }
    // The slot number must be saved before the shift below, which overwrites the last place of the
    // order.
    const int weakest = cpeaks.PeakOrder(nmax);
    cpeaks.PeakKey(weakest) = key;
    for (int i = 1; i <= 3; ++i) cpeaks.PeakXYZ(i, weakest) = x[i - 1];
    for (int i = nmax; i > q; --i) cpeaks.PeakOrder(i) = cpeaks.PeakOrder(i - 1);
    cpeaks.PeakOrder(q) = weakest;
  }
  // From now on a new peak must beat the weakest one kept. In the example above the threshold
  // becomes -500.
  if (n >= nmax) cpeaks.PeakKey0 = cpeaks.PeakKey(cpeaks.PeakOrder(nmax));
}

namespace {

// What the steps of one peak search share.
struct Search {
  // The temporary file's unit tmp stays open through both signs, so the peaks of the second sign
  // follow those of the first.
  int klic = 0, unit = 0, tmp = 0, subsys = 1;
  double s = 1.0;  // the map values to the integer keys of the list
  const char* finalfmt = "";
  const char* tablefmt = "";
  int nblocks = 0, n1 = 0, n2 = 0, n3 = 0;
  // Room for three consecutive sections; searchblock rotates their roles instead of copying the
  // values.
  std::vector<float> buf[3];
  int progress = 0;
  bool cancelled = false;
};

// One sign's search: its blocks, the peak strings along the fourth axis and the list.
struct SignRun {
  int sign = 1, nmax = 0;
  const char* word = "";
  // record runs on from block to block within a sign and starts again from 0 for the next sign,
  // which reads the map anew.
  int record = 0, count = 0, n = 0;
  std::vector<Block> blocks;
  std::vector<PeakChain> chains;
  std::vector<std::vector<int>> chainno;  // per block and peak, its chain's list number
  bool interpreted = false;
};

// The copy of .m40 up to its old peaks section into tmpname, open on tmp; false after an
// error.
bool copyuptopeaks(const std::string& base, const std::string& tmpname, int& tmp) {
  // The records are held in memory and the input closed before the output is opened.
  const int in = nextlogicnumber();
  openfile(in, base + ".m40", "formatted", "old");
  if (units.ErrFlag != 0) return false;
  std::vector<std::string> kept;
  for (std::string rec; unitreadrecord(in, rec) == UnitOk;) {
    // writepeaks starts its section with a row of asterisks, so a line beginning with ten of them
    // marks where earlier peaks start. Without such a line the whole file is kept.
    if (rec.size() >= 10 && rec.compare(0, 10, std::string(10, '*')) == 0) break;
    kept.push_back(rec);
  }
  unitclose(in);
  tmp = nextlogicnumber();
  openfile(tmp, tmpname, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  for (const std::string& rec : kept) unitwriterecord(tmp, usedpart(rec.size() > 80 ? rec.substr(0, 80) : rec));
  return true;
}

// The map's header and extremes: its limits, the scale of the keys, the formats of the lists
// and the merge distance; false when the map cannot be searched.
bool mapheader(Search& x) {
  Limits& l = limits;
  const int unit = x.unit;
  M81Header head;
  unsigned char bytes[M81HeaderWords * 4];
  if (unitreaddirect(unit, 1, bytes, sizeof bytes) != UnitOk || !m81headerfromwords(bytes, head)) {
    fereaderror(unit);
    units.ErrFlag = 1;
    return false;
  }
  m81tolimits(head);
  setfourint(FourMaptype, head.MapType);
  // The last digit of PhasePart is the subsystem, with 1 as the least value: 12 gives 2, and 0
  // gives 1.
  setfourint(FourSubsys, std::max(1, head.PhasePart % 10));
  x.subsys = fourint(FourSubsys);
  // The search within a section and across sections runs in x, y, z, so the first three map axes
  // must be those three; internal axes may only number the blocks.
  if (l.MapAxis(1) > 3 || l.MapAxis(2) > 3 || l.MapAxis(3) > 3) {
    units.ErrFlag = 1;
    return false;
  }
  x.nblocks = l.MapPoints(4) * l.MapPoints(5) * l.MapPoints(6);
  if (x.nblocks > MaxBlocks) {
    fechybne(-1.f, -1.f, "the maximum number" + fmt("(i3)", {MaxBlocks}) + " sections for peak search exceeded",
             "the step will be skipped", 1, 3);
    return false;
  }
  float greatest = 0.f, least = 0.f;
  if (!m81readextremes(unit, l.SectionCount, greatest, least)) {
    fereaderror(unit);
    units.ErrFlag = 1;
    return false;
  }
  // The larger of the highest peak and the deepest hole, so both signs share one scale and one set
  // of formats.
  float top = std::max(greatest, -least);
  // The relative height takes six places: a hole deeper than the highest peak is below -999.
  x.finalfmt = top > 9.99e7f ? "(i3,'.',3f10.6,e12.5,i6)" : "(i3,'.',3f10.6,f12.2,i6)";
  x.tablefmt = top > 999000.f ? "(i3,'/',i3,3f8.4,e10.3,'|')" : "(i3,'/',i3,3f8.4,f10.2,'|')";
  double s = 1.0, t = top * 33.33 / 2147483647.0;
  while (t > 1.0) {
    t *= 0.1;
    s *= 0.1;
  }
  x.s = s;
  l.MapMax = static_cast<float>(top * s);
  float merge = 0.f;
  // An axis whose range does not exceed one step is left out, so that its step cannot inflate the
  // distance. The largest grid spacing in the cell becomes the merge distance, with 0.1 as the
  // floor: a step of 0.02 along 10 A gives 0.2.
  for (int k = 1; k <= 3; ++k)
    if (l.MapStep(k) < l.MapLast(k) - l.MapFirst(k))
      merge = std::max(merge, l.MapStep(k) * metrics.CellDir(l.MapAxis(k), x.subsys, metrics.KPhase));
  cpeaks.PeakMergeDist = std::max(merge, 0.1f);
  return true;
}

// Section k searched with its neighbours prev and next (null when the block has fewer than
// three): each point above its 26 neighbours, placed by parabolas through it, is offered to the
// list.
void searchsection(const Search& x, SignRun& r, int k, const float* prev, const float* cur, const float* next) {
  const Limits& l = limits;
  const int n1 = x.n1, n2 = x.n2;
  const float x3 = l.MapFirst(3) + static_cast<float>(k - 1) * l.MapStep(3);
  for (int j2 = 2; j2 <= n2 - 1; ++j2)
    for (int j1 = 2; j1 <= n1 - 1; ++j1) {
      const std::size_t at = static_cast<std::size_t>(j2 - 1) * n1 + (j1 - 1);
      const float v = cur[at];
      bool peak = true;
      const float* planes[3] = {prev, cur, next};
      for (int d3 = -1; d3 <= 1 && peak; ++d3) {
        const float* p = planes[d3 + 1];
        if (p == nullptr) continue;
        for (int d2 = -1; d2 <= 1 && peak; ++d2)
          for (int d1 = -1; d1 <= 1 && peak; ++d1) {
            if (d1 == 0 && d2 == 0 && d3 == 0) continue;
            const float w = p[static_cast<std::size_t>(j2 - 1 + d2) * n1 + (j1 - 1 + d1)];
            // Neighbours are split by their place in reading order. Of two equal points side by
            // side along the first axis, the first fails because its later neighbour is not
            // smaller, and the second passes, so the pair gives one peak.
            const bool before = d3 < 0 || (d3 == 0 && (d2 < 0 || (d2 == 0 && d1 < 0)));
            // A plateau gives its last point: equal values before, smaller ones after.
            if (before ? v < w : v <= w) peak = false;
          }
      }
      if (!peak) continue;
      float xm[3], fm[3];
      // One parabola per axis: neighbours along the first axis lie 1 apart in the buffer, along
      // the second n1 apart, and along the third at the same place in the adjacent sections.
      vrchol(l.MapFirst(1) + static_cast<float>(j1 - 1) * l.MapStep(1), l.MapStep(1), cur[at - 1], v, cur[at + 1],
             xm[0], fm[0]);
      vrchol(l.MapFirst(2) + static_cast<float>(j2 - 1) * l.MapStep(2), l.MapStep(2), cur[at - n1], v, cur[at + n1],
             xm[1], fm[1]);
      if (prev != nullptr)
        vrchol(x3, l.MapStep(3), prev[at], v, next[at], xm[2], fm[2]);
      else
        vrchol(x3, l.MapStep(3), v, v, v, xm[2], fm[2]);
      bool inside = true;
      float xp[3];
      for (int k2 = 1; k2 <= 3; ++k2) {
        if (xm[k2 - 1] < l.MapFirst(k2) || xm[k2 - 1] > l.MapLast(k2)) inside = false;
        // The map axes can be in a different order from the crystal axes. With MapAxis(1) equal to
        // 3, the first map coordinate is stored as z.
        xp[l.MapAxis(k2) - 1] = xm[k2 - 1];
      }
      if (!inside) continue;
      // A third of -100 times the sum of three heights is -100 times their mean, so keys hold
      // hundredths. With s equal to 1, heights 2.0, 2.1 and 2.2 give -210.
      const int key = nint(-33.3333 * x.s * (static_cast<double>(fm[0]) + fm[1] + fm[2]));
      // While the list is not full the threshold is 0, so just positive heights pass; afterwards a
      // peak must be stronger than the weakest kept.
      if (key < cpeaks.PeakKey0) zarad(xp, key, r.n, r.nmax, x.klic);
    }
}

// The sections of one block read in turn, each searched with its neighbours when there are
// three or more.
void searchblock(Search& x, SignRun& r) {
  const int sign = r.sign, unit = x.unit, n3 = x.n3;
  auto& buf = x.buf;
  auto step = [&]() {
    int ich = 0;
    feflowchartevent(x.progress, ich);
    if (ich == 3) x.cancelled = true;
  };
  if (n3 >= 3) {
    cteni(buf[0].data(), sign, r.record, r.count, unit);
    step();
    cteni(buf[1].data(), sign, r.record, r.count, unit);
    step();
    int ip = 0, ic = 1, in2 = 2;
    // The first and last sections serve only as neighbours. With n3 equal to 5, sections 2 to 4
    // are searched, and the last read fetches section 5.
    for (int k = 2; k <= n3 - 1 && !x.cancelled && units.ErrFlag == 0; ++k) {
      cteni(buf[in2].data(), sign, r.record, r.count, unit);
      step();
      searchsection(x, r, k, buf[ip].data(), buf[ic].data(), buf[in2].data());
      // The oldest section's buffer is freed for the next read while the other two move back one
      // role.
      const int old = ip;
      ip = ic;
      ic = in2;
      in2 = old;
    }
  } else {
    for (int k = 1; k <= n3 && !x.cancelled && units.ErrFlag == 0; ++k) {
      cteni(buf[0].data(), sign, r.record, r.count, unit);
      step();
      searchsection(x, r, k, nullptr, buf[0].data(), nullptr);
    }
  }
}

// Every block of the map searched; its peaks written to .m46 and kept.
void searchblocks(Search& x, SignRun& r) {
  const Limits& l = limits;
  for (int ib = 0; ib < x.nblocks && !x.cancelled; ++ib) {
    // Each block starts with an empty list and an open threshold; otherwise the strong peaks of
    // one block would shut out those of the next.
    cpeaks.PeakKey0 = 0;
    r.n = 0;
    Block block;
    int rest = ib;
    // The block number is split with axis 4 running fastest. With 3 points on axis 4, block 4
    // (from 0) has index 1 on axis 4 and index 1 on axis 5.
    for (int a = 4; a <= 6; ++a) {
      block.coord[a - 4] = l.MapFirst(a) + static_cast<float>(rest % l.MapPoints(a)) * l.MapStep(a);
      rest /= l.MapPoints(a);
    }
    searchblock(x, r);
    if (units.ErrFlag != 0) break;
    const int n = r.n;
    // A full list has already been sorted by zarad.
    if (n > 0 && n < r.nmax) sortlist(n);
    unitwriterecord(M46Unit, fmt("(i5,3f9.6)", {n, block.coord[0], block.coord[1], block.coord[2]}));
    for (int i = 1; i <= n; ++i) {
      const int p = cpeaks.PeakOrder(i);
      // Undoes the key's sign and factor, giving the sign the value has in the map: key -250 is
      // 2.5 for a maximum and -2.5 for a minimum.
      const float h = static_cast<float>(-r.sign * cpeaks.PeakKey(p)) / 100.f;
      unitwriterecord(M46Unit, fmt("(3f9.6,e15.6)", {cpeaks.PeakXYZ(1, p), cpeaks.PeakXYZ(2, p), cpeaks.PeakXYZ(3, p), h}));
      block.x.push_back({cpeaks.PeakXYZ(1, p), cpeaks.PeakXYZ(2, p), cpeaks.PeakXYZ(3, p)});
      block.height.push_back(h);
    }
    r.blocks.push_back(block);
  }
}

// Strings of peaks along the fourth axis become atoms with displacement waves: the chains as
// the list, and each block's peak marked with its chain's list number.
void wavechains(const Search& x, SignRun& r) {
  setfourint(FourHarmonic, std::min(fourint(FourHarmonic), 32));
  std::vector<PeakWaveBlock> wb;
  for (const Block& b : r.blocks) wb.push_back({b.coord[0], b.x, b.height, {}});
  r.chains = peakwaves(wb, fourint(FourHarmonic), fourreal(FourDmax), x.subsys);
  const int n = std::min(static_cast<int>(r.chains.size()), MaxPeaks);
  r.n = n;
  for (int k = 1; k <= n; ++k) {
    const PeakChain& ch = r.chains[static_cast<std::size_t>(k - 1)];
    for (int a = 1; a <= 3; ++a) cpeaks.PeakXYZ(a, k) = ch.mean[static_cast<std::size_t>(a - 1)];
    cpeaks.PeakKey(k) = ch.key;
  }
  if (n < 2) cpeaks.PeakOrder(1) = 1;
  else sortlist(n);
  // A chain's list number is its place in the order.
  std::vector<int> place(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= n; ++k) place[static_cast<std::size_t>(cpeaks.PeakOrder(k))] = k;
  for (std::size_t c = 0; c < r.blocks.size(); ++c)
    for (std::size_t i = 0; i < wb[c].mark.size(); ++i) {
      const int mark = wb[c].mark[i];
      r.chainno[c][i] = mark >= 1 && mark <= n ? place[static_cast<std::size_t>(mark)] : 0;
    }
  r.interpreted = true;
}

// The peaks of all blocks in one list.
void onelist(const Search& x, SignRun& r) {
  setfourint(FourHarmonic, 0);
  cpeaks.PeakKey0 = 0;
  r.n = 0;
  for (const Block& b : r.blocks)
    for (std::size_t i = 0; i < b.x.size(); ++i) {
      // Restores the original key: for a minimum, height -2.5 gives 250, and the sign -1 makes it
      // -250.
      const int key = r.sign * nint(-100.0 * b.height[i]);
      if (r.n < r.nmax || key < cpeaks.PeakKey0) zarad(b.x[i].data(), key, r.n, r.nmax, x.klic);
    }
  if (r.n > 0 && r.n < r.nmax) sortlist(r.n);
}

// The blocks' peaks listed three blocks side by side, each peak with its chain's number.
void listblocks(const Search& x, const SignRun& r) {
  const auto& blocks = r.blocks;
  for (std::size_t g = 0; g < blocks.size(); g += 3) {
    if (!units.ListingActive) break;
    if (units.ListingLines > 45) newpg(0);
    std::size_t rows = 0;
    std::string head, titles;
    for (std::size_t c = g; c < std::min(g + 3, blocks.size()); ++c) {
      std::string label;
      for (int a = 4; a <= modul.NDim; ++a)
        label += std::string(usedpart(labelf.MapAxisLabel(a))) + "=" + fmt("(f6.3)", {blocks[c].coord[a - 4]}) + " ";
      label = std::string(usedpart(label));
      // Centres the label in its column. A column is 42 wide, the width of one entry in tablefmt,
      // so three fill 126 places.
      const std::size_t pad = label.size() < 42 ? (42 - label.size()) / 2 : 0;
      head += tofield(std::string(pad, ' ') + label, 42);
      titles += "peak/atom    x       y       z       rho |";
      rows = std::max(rows, blocks[c].x.size());
    }
    listline(" ");
    listline(head);
    listline(titles);
    for (std::size_t k = 0; k < rows; ++k) {
      std::string line;
      for (std::size_t c = g; c < std::min(g + 3, blocks.size()); ++c) {
        const Block& b = blocks[c];
        if (k < b.x.size())
          line += fmt(x.tablefmt, {static_cast<int>(k + 1), r.chainno[c][k], b.x[k][0], b.x[k][1], b.x[k][2],
                                   b.height[k]});
        else
          line += std::string(42, ' ');
      }
      listline(line.substr(0, 128));
    }
  }
}

// The blocks' peaks made one list: one block as found, several by their chains along the
// fourth axis or merged; then listed block by block.
void interpretblocks(const Search& x, SignRun& r) {
  r.chains.clear();
  r.interpreted = false;
  // One block only: cpeaks still holds its sorted peaks from searchblocks, so they serve as the
  // final list directly.
  if (limits.SectionCount == limits.MapPoints(3)) {
    setfourint(FourHarmonic, 0);
    return;
  }
  r.chainno.assign(r.blocks.size(), {});
  for (std::size_t c = 0; c < r.blocks.size(); ++c) r.chainno[c].assign(r.blocks[c].x.size(), 0);
  // Chains follow just one internal coordinate, hence the limit to four dimensions. The other
  // cases leave the chain numbers at 0.
  if (modul.NDim <= 4 && r.sign > 0 && !klicef.PattersonRun) wavechains(x, r);
  else onelist(x, r);
  listblocks(x, r);
}

// In a Patterson map the list is measured from the origin: two atoms "Origin" and "Itself".
void pattersonatoms() {
  cm4.NAtInd = cm4.NAtAll = cm4.NAtCalc = 2;
  static const char* const names[2] = {"Origin", "Itself"};
  for (int i = 1; i <= 2; ++i) {
    cm4.Atom(i) = tofield(names[i - 1], 8);
    cm4.AtType(i) = cm4.AdpType(i) = cm4.AtPart(i) = 1;
    cm4.AtPhase(i) = metrics.KPhase;
    cm4.Ai(i) = 1.f;
    for (int j = 1; j <= 3; ++j) cm4.AtX(j, i) = 0.f;
  }
  specat();
}

// The final list, two entries to a line: each peak with its height relative to the highest and
// the atom it coincides with (Patterson: its shortest distance to the origin).
void finallist(const Search& x, const SignRun& r) {
  const Limits& l = limits;
  const int sign = r.sign, n = r.n;
  listline(" ");
  listline("The list of " + std::string(r.word) + " peaks written to the m40  file");
  listline(" ");
  if (r.interpreted && fourint(FourHarmonic) != 0)
    listline("These peaks were successfully interpreted with " + fmt("(i1)", {fourint(FourHarmonic)}) +
             " harmonic wave(s)");
  std::string header = "         x         y         z            rho    rel";
  if (klicef.PattersonRun) {
    header += "  to origin";
    pattersonatoms();
  }
  std::vector<std::string> entries;
  for (int k = 1; k <= n; ++k) {
    const int p = cpeaks.PeakOrder(k);
    const float h = static_cast<float>(-sign * cpeaks.PeakKey(p)) / 100.f;
    // MapMax carries the same scale factor as the heights, so the ratio does not depend on it. A
    // height of 50 with MapMax 200 gives 250.
    std::string e = fmt(x.finalfmt, {k, cpeaks.PeakXYZ(1, p), cpeaks.PeakXYZ(2, p), cpeaks.PeakXYZ(3, p), h,
                                     l.MapMax > 0.f ? nint(999.0 * h / l.MapMax) : 0});
    e = std::string(usedpart(e));
    const float* xp = &cpeaks.PeakXYZ(1, p);
    if (!klicef.PattersonRun) {
      float d = 0.f;
      const int ia = koincm40(xp, cpeaks.PeakMergeDist, d, x.subsys);
      if (ia > 0) e += " =" + std::string(usedpart(cm4.Atom(ia)));
    } else {
      for (int j = 1; j <= 3; ++j) cm4.AtX(j, 2) = xp[j - 1];
      distforoneatom(2, 20.f, x.subsys, 1);
      // Stands when no neighbour is found within the 20 A searched.
      std::string dist = " >20";
      float best = 1e30f;
      for (int i = 1; i <= okoli.NNeigh; ++i)
        if (!eqigcase(okoli.NeighName(i), "Itself") && okoli.NeighDist(i) < best) {
          best = okoli.NeighDist(i);
          dist = fmt("(f8.3)", {best});
        }
      e += "   " + dist;
    }
    entries.push_back(e);
  }
  if (!units.ListingActive) return;
  newln(2);
  unitwriterecord(units.ListingUnit, tofield(header, 65) + header);
  unitwriterecord(units.ListingUnit, " ");
  // Entries run down the left column and then the right: five entries give rows 1 and 4, 2 and 5,
  // then 3 alone.
  const std::size_t half = (entries.size() + 1) / 2;
  for (std::size_t k = 0; k < half; ++k) {
    std::string line = tofield(entries[k], 65);
    if (k + half < entries.size()) line += entries[k + half];
    listline(std::string(usedpart(line)));
  }
}

// The peaks section of .m40: each peak an atom "max" or "min" with its height, and the waves of
// its chain.
void writepeaks(const Search& x, const SignRun& r) {
  const int tmp = x.tmp;
  unitwriterecord(tmp, std::string(79, '*'));
  unitwriterecord(tmp, fmt("(2i5)", {x.subsys, metrics.KPhase}));
  for (int k = 1; k <= r.n; ++k) {
    const int p = cpeaks.PeakOrder(k);
    // The sign is not applied here, so a minimum is written with a positive height; its name "min"
    // tells it apart.
    const float h = static_cast<float>(-cpeaks.PeakKey(p)) / 100.f;
    const std::string name = std::string(r.sign > 0 ? "max" : "min") + std::to_string(k);
    unitwriterecord(tmp, fmt("(a8,2i3,4x,4f9.6,6x,3i1,3i3)",
                             {tofield(name, 8), 1, 1, 1.f, cpeaks.PeakXYZ(1, p), cpeaks.PeakXYZ(2, p),
                              cpeaks.PeakXYZ(3, p), 0, 0, 0, 0, fourint(FourHarmonic), 0}));
    // The field has nine places, which f9.2 fills at 999000.00, so greater heights change to the
    // exponent form.
    unitwriterecord(tmp, fmt(h > 999000.f ? "(e9.3)" : "(f9.2)", {h}));
    if (r.interpreted && fourint(FourHarmonic) > 0 && p <= static_cast<int>(r.chains.size())) {
      for (const std::array<float, 6>& w : r.chains[static_cast<std::size_t>(p - 1)].waves)
        unitwriterecord(tmp, fmt("(6f9.6)", {recarr(w.data(), 6)}));
      // A further record, starting with a zero, closes the waves of the atom.
      unitwriterecord(tmp, fmt("(6f9.6)", {0.f}));
    }
  }
}

// The search for peaks of one sign (isign 0 positive, 1 negative) up to its count.
void searchsign(Search& x, int isign, int count) {
  SignRun r;
  r.sign = isign == 0 ? 1 : -1;
  r.nmax = std::min(count, MaxPeaks);
  r.word = r.sign > 0 ? "positive" : "negative";
  // FourHarmonic is shared and read later by writepeaks, so it is cleared where no waves are
  // sought. The positive search has to run first, as the negative one clears it.
  if (r.sign < 0 || modul.NDim > 4 || klicef.PattersonRun) setfourint(FourHarmonic, 0);
  if (r.nmax < 1) return;
  listline(" ");
  listline("Searching for " + std::string(r.word) + " peaks - maximum number of peaks to be found : " +
           fmt("(i3)", {r.nmax}));
  // The scale is either 1 or a smaller power of ten, so this tests whether one is applied.
  if (x.s < 0.9) {
    listline(" ");
    listline("Scaling factor " + fmt("(f12.8)", {static_cast<float>(x.s)}) + " will be applied");
  }
  unitrewind(M46Unit);
  searchblocks(x, r);
  if (units.ErrFlag != 0) return;
  interpretblocks(x, r);
  finallist(x, r);
  writepeaks(x, r);
}

}  // namespace

// Every early return leaves .m40 as it was, since the new text goes to the temporary file until
// movefile.
void peaks(int klic, int unit) {
  const std::string base = structurebase();
  const Limits& l = limits;
  Search x;
  x.klic = klic;
  x.unit = unit;
  const std::string tmpname = base + "_peaks.tmp";
  if (!copyuptopeaks(base, tmpname, x.tmp)) return;
  const int tmp = x.tmp;
  auto abandon = [&]() {
    unitclose(tmp, true);
    // mapheader can fail before .m46 is opened, hence the closing only if it is open.
    closeifopened(M46Unit);
  };
  if (!mapheader(x)) return abandon();
  openfile(M46Unit, base + ".m46", "formatted", "unknown");
  if (units.ErrFlag != 0) return abandon();
  const int counts[2] = {fourint(FourPositive), fourint(FourNegative)};
  int steps = 0;
  for (int c : counts)
    if (c >= 1) steps += l.SectionCount;
  if (steps == 0) {
    unitclose(tmp, true);
    unitclose(M46Unit);
    return;
  }
  feflowchartopen(-1.f, klicef.WindowY, 1, steps, "Peak searching procedure", " ", " ");
  const std::size_t points = static_cast<std::size_t>(l.SectionPoints);
  for (auto& b : x.buf) b.assign(points, 0.f);
  x.n1 = l.MapPoints(1);
  x.n2 = l.MapPoints(2);
  x.n3 = l.MapPoints(3);
  for (int isign = 0; isign < 2 && !x.cancelled && units.ErrFlag == 0; ++isign) searchsign(x, isign, counts[isign]);
  feflowchartremove();
  if (units.ErrFlag != 0) {
    unitclose(tmp, true);
    unitclose(M46Unit);
    return;
  }
  // A closing row of asterisks ends the section after the peaks of both signs.
  unitwriterecord(tmp, std::string(79, '*'));
  unitclose(tmp);
  unitclose(M46Unit);
  movefile(tmpname, base + ".m40", 0);
}

}  // namespace vorn
