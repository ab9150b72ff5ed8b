// The modulation loops of the full CIF of a modulated structure: wave vectors, occupation
// waves, crenel functions, positional waves, saw-tooth functions and ADP waves.
#include <algorithm>
#include <cstdio>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/waves.h"
#include "exchange/cifwriter.h"
#include "exchange/makefinalcif.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"

namespace vorn::cifout {

namespace {

// A row of fixed columns: each field overwrites the line from its start column (from 1) on.
struct Row {
  std::string line = std::string(80, ' ');
  // Everything from col on is dropped before the text goes in, so fields must be placed from left
  // to right. A text that is too long is cut by the next field: if that starts at column 10, a
  // name at column 2 keeps eight characters.
  void place(int col, const std::string& text) {
    line = tofield(line.substr(0, static_cast<std::size_t>(col - 1)) + text, 80);
  }
  void write() const { put(usedpart(line)); }
};

std::string amplitude(float v, float su, int maxdec) {
  std::string s;
  roundesd(s, v, su, maxdec, 1, 0);
  return std::string(usedpart(s));
}

std::string int3(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%3d", n);
  return b;
}

bool crenel(int i) { return cm4.ModFun(i, 1) != 0; }
bool sawtooth(int i) { return cm4.ModFun(i, 2) != 0; }
// A crenel takes the last NDimI occupation waves and only the others are written as harmonics: of
// 3 waves with one modulation dimension, 2 are left. A saw-tooth takes one positional wave
// whatever the dimension.
int occwaves(int i) { return std::max(0, cm4.NWave(i, 1) - (crenel(i) ? modul.NDimI : 0)); }
int poswaves(int i) { return std::max(0, cm4.NWave(i, 2) - (sawtooth(i) ? 1 : 0)); }

}  // namespace

void modulationdata(CifRun& r) {
  if (modul.NDim <= 3) return;
  const int kp = metrics.KPhase, nd = modul.NDimI, w = r.namewidth;
  // r.used is indexed by atom number, which starts at 1, so element 0 is passed over.
  std::vector<int> atoms;
  for (int i = 1; i < static_cast<int>(r.used.size()); ++i)
    if (r.used[static_cast<std::size_t>(i)]) atoms.push_back(i);
  // The longest series of each kind is found first, because a loop header may be written only when
  // rows follow it. A crenel or saw-tooth without a wave does not count: its parameters lie at
  // index NWave, which must be at least 1.
  int nocc = 0, npos = 0, nadp = 0;
  bool anycrenel = false, anysaw = false;
  for (int i : atoms) {
    nocc = std::max(nocc, occwaves(i));
    npos = std::max(npos, poswaves(i));
    nadp = std::max(nadp, cm4.NWave(i, 3));
    anycrenel = anycrenel || (crenel(i) && cm4.NWave(i, 1) > 0);
    anysaw = anysaw || (sawtooth(i) && cm4.NWave(i, 2) > 0);
  }
  // The wave numbers in the later loops point into this one list of wave vectors, so it must reach
  // as far as the longest series.
  const int nwaves = std::max({nocc, npos, nadp});
  if (nwaves > 0) {
    put("");
    put("");
    loopheader({{64, 1}, {65, 1}, {66, 1}, {67, 1}});
    for (int n = 1; n <= nwaves; ++n) {
      char b[12];
      std::snprintf(b, sizeof b, "%2d", n);
      std::string row = b;
      for (int x = 1; x <= 3; ++x) {
        float v = 0.f;
        // Each modulation vector enters with the wave's whole multiple of it: a multiple of 2 and
        // the vector (0, 0.3, 0) give 0, 0.6, 0.
        for (int m = 1; m <= nd; ++m) v += static_cast<float>(waves.KWave(m, n, kp)) * modul.QVec(x, m, 1, kp);
        row += fixed(v + 0.f, 10, 5);
      }
      put(row);
    }
  }
  if (nocc > 0) {
    put("");
    put("");
    loopheader({{68, 1}, {70, 1}, {71, 1}, {75, 1}});
    for (int i : atoms)
      for (int n = 1; n <= occwaves(i); ++n) {
        Row row;
        row.place(2, cifword(usedpart(cm4.Atom(i))));
        row.place(w, int3(n));
        row.place(w + 5, amplitude(cm4.OccCos(n, i), csm4.sOccCos(n, i), 4));
        row.place(w + 25, amplitude(cm4.OccSin(n, i), csm4.sOccSin(n, i), 4));
        row.write();
      }
  }
  if (anycrenel) {
    put("");
    put("");
    loopheader({{103, 1}, {104, 1}, {105, 1}});
    for (int i : atoms) {
      if (!crenel(i) || cm4.NWave(i, 1) < 1) continue;
      // The sine entry of the last wave is one crenel parameter and A0 is the other.
      const int last = cm4.NWave(i, 1);
      put(" " + cifword(usedpart(cm4.Atom(i))) + " " + amplitude(cm4.OccSin(last, i), csm4.sOccSin(last, i), 4) + " " +
          amplitude(cm4.A0(i), csm4.sA0(i), 4));
    }
  }
  if (npos > 0) {
    put("");
    put("");
    loopheader({{54, 1}, {55, 1}, {57, 1}, {58, 1}, {62, 1}});
    for (int i : atoms)
      for (int n = 1; n <= poswaves(i); ++n)
        for (int x = 1; x <= 3; ++x) {
          Row row;
          row.place(2, cifword(usedpart(cm4.Atom(i))));
          // Axis letter and wave number are two of the five items of the header; the leading blank
          // of int3 keeps them apart up to wave 99.
          row.place(w, std::string(1, "xyz"[x - 1]) + int3(n));
          row.place(w + 8, amplitude(cm4.PosCos(x, n, i), csm4.sPosCos(x, n, i), 4));
          row.place(w + 25, amplitude(cm4.PosSin(x, n, i), csm4.sPosSin(x, n, i), 4));
          row.write();
        }
  }
  if (anysaw) {
    put("");
    put("");
    loopheader({{97, 1}, {98, 1}, {99, 1}, {100, 1}, {101, 1}, {102, 1}});
    for (int i : atoms) {
      if (!sawtooth(i) || cm4.NWave(i, 2) < 1) continue;
      // The five parameters of a saw-tooth are the three sine entries of its last wave and then
      // the first two cosine entries.
      const int last = cm4.NWave(i, 2);
      std::string row = " " + cifword(usedpart(cm4.Atom(i)));
      for (int x = 1; x <= 3; ++x) row += " " + amplitude(cm4.PosSin(x, last, i), csm4.sPosSin(x, last, i), 4);
      for (int x = 1; x <= 2; ++x) row += " " + amplitude(cm4.PosCos(x, last, i), csm4.sPosCos(x, last, i), 4);
      put(row);
    }
  }
  if (nadp > 0) {
    put("");
    put("");
    loopheader({{88, 1}, {90, 1}, {91, 1}, {92, 1}, {96, 1}});
    // The storage order of the components in cm4. The index k picks the name, the factor and the
    // amplitudes together, so this order cannot change alone.
    static const char* comps[6] = {"11", "22", "33", "12", "13", "23"};
    for (int i : atoms) {
      // A part number below 1 counts as part 1, so that the index of the factor is valid.
      const int part = std::max(1, cm4.AtPart(i));
      for (int n = 1; n <= cm4.NWave(i, 3); ++n)
        for (int k = 1; k <= 6; ++k) {
          // Dividing by this factor turns the stored amplitudes into U; being a plain scale, it
          // applies to the s.u. in the same way.
          const float f = metrics.UToBetaFactor(k, part, kp);
          Row row;
          row.place(2, cifword(usedpart(cm4.Atom(i))));
          row.place(w, std::string("U") + comps[k - 1] + int3(n));
          row.place(w + 10, amplitude(cm4.AdpCos(k, n, i) / f, csm4.sAdpCos(k, n, i) / f, 6));
          row.place(w + 25, amplitude(cm4.AdpSin(k, n, i) / f, csm4.sAdpSin(k, n, i) / f, 6));
          row.write();
        }
    }
  }
}

}  // namespace vorn::cifout
