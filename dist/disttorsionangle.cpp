// One torsion angle of the Dist run (or of the modulation graphs), with its s.u. and, for a
// modulated structure, along the t grid.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "dist/distagainstt.h"
#include "dist/distgeometry.h"
#include "dist/distimagewaves.h"
#include "dist/distlisting.h"
#include "dist/disttorpl.h"
#include "dist/nactidist.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// One record of the curve file: point, angle, occupancy marker.
void curverecord(int j, float tau, float occ) {
  // The copies pack one 4-byte integer and two 4-byte reals into 12 bytes without padding, in the
  // machine's own byte order, so a reader has to take them back in the same layout.
  char b[12];
  const std::int32_t jj = j;
  std::memcpy(b, &jj, 4);
  std::memcpy(b + 4, &tau, 4);
  std::memcpy(b + 8, &occ, 4);
  unitwritebinary(DistL61Unit, b, 12);
}

}  // namespace

// Works in two modes. With DistRun equal to 1 it lists the angle and, for a modulated structure,
// its values along t. Otherwise it writes only the curve file, one record for each t point. Both
// modes first compute the angle of the unmodulated positions.
void disttorsionangle(const std::string* atoms, std::string_view line) {
  const bool run = kliced.DistRun == 1;
  const bool modulated = modul.NDim > 3;
  const int kp = metrics.KPhase;
  float x[12], sx[12];
  std::string names[4], codes[4];
  DistImageWaves waves[4];
  int part = 1;
  for (int i = 0; i < 4; ++i) {
    const std::string ref(usedpart(atoms[i]));
    int ia = 0, isym = 1, icenter = 1, ierr = 0, ishift[3] = {0, 0, 0};
    float dx4[3] = {}, tz[3] = {};
    atsymspec(ref, ia, &x[3 * i], dx4, tz, isym, icenter, ishift, ierr);
    std::string message;
    if (ierr == 2 || (ierr == 0 && ia < 1)) message = "atom \"" + ref + "\" isn't of the file M40";
    else if (ierr == 1) message = "string contains non-numerical character";
    else if (ierr == 3) message = "atom \"" + ref + "\" has incorrect symmetry part";
    else {
      // A part number below 1 counts as part 1. The first atom sets the part and the other three
      // must agree, because that one number later selects the symmetry matrices, the metric and
      // the t grid.
      const int p = cm4.AtPart(ia) >= 1 ? cm4.AtPart(ia) : 1;
      if (i == 0) part = p;
      else if (p != part) message = "atoms belong to different composite parts";
    }
    // The first atom that fails ends the whole command, before anything is listed.
    if (!message.empty()) {
      distcommandfailure(std::string(line), message);
      return;
    }
    // The listed name stops at '#' and holds at most 8 characters: "C12#s2" gives "C12".
    const std::size_t hash = ref.find('#');
    names[i] = hash == std::string::npos ? ref.substr(0, 8) : ref.substr(0, std::min<std::size_t>(hash, 8));
    scodecif(std::abs(isym), isym < 0 ? 2 : 1, icenter, ishift, part, codes[i]);
    // The s.u. are taken through the matrix of the same operation that made the image. The sign of
    // isym only goes into the symmetry code, so the absolute value picks the matrix.
    multmq(&symm.SymmRot3(1, 1, std::abs(isym), part, kp), &csm4.sAtX(1, ia), &sx[3 * i], 3, 3, 1);
    if (modulated) distimagewaves(ia, isym, tz, part, waves[i]);
  }
  // The s.u. reach torsionangle through the shared array angles.TorsSig and not as arguments, so
  // it has to be filled before each call.
  for (int k = 0; k < 12; ++k) angles.TorsSig(k + 1) = sx[k];
  float tau = 0.f, stau = 0.f;
  torsionangle(x, part, tau, stau);
  if (run) {
    std::string l;
    for (int i = 0; i < 4; ++i) l += (i > 0 ? "-" : "") + std::string(usedpart(atoms[i]));
    distlistingline(l + " : " + distvaluetext(tau, stau, 2));
    std::vector<std::string> rec;
    // The slash makes two records. Nine blanks match the width of "torsion: " and a7,2x that of
    // a8,1x, so each symmetry code stands under its atom name.
    recwrite("('torsion: ',4(a8,1x),2f9.3,/,9x,4(a7,2x))",
             {tofield(names[0], 8), tofield(names[1], 8), tofield(names[2], 8), tofield(names[3], 8), tau, stau,
              tofield(codes[0], 7), tofield(codes[1], 7), tofield(codes[2], 7), tofield(codes[3], 7)},
             rec);
    for (const std::string& r : rec) unitwriterecord(DistFragmentUnit, usedpart(r));
  }
  if (!modulated) return;
  if (!run) {
    openfile(DistL61Unit, std::string(usedpart(file.StructureName)) + ".scr", "unformatted", "unknown");
    if (units.ErrFlag != 0) return;
  }
  const int npts = kliced.NTAll(part);
  const float cut = distreal(KeyOccCut);
  // 333 marks a t point without an angle. A torsion angle lies within 180 degrees of zero, so the
  // later tests against 300 can't drop a real one.
  std::vector<float> taus(static_cast<std::size_t>(std::max(npts, 0)), 333.f), staus(taus.size(), 0.f);
  DistTSummary st;
  for (int j = 1; j <= npts; ++j) {
    const std::size_t p = static_cast<std::size_t>(j - 1);
    bool absent = false;
    // One atom at or below the occupancy limit is enough to leave the point without an angle.
    for (int i = 0; i < 4 && !absent; ++i) absent = waves[i].Occ[p] <= cut;
    float tj = 333.f, sj = 0.f;
    const float occ = absent ? 0.f : waves[0].Occ[p];
    if (!absent) {
      float y[12];
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) {
          y[3 * i + k] = x[3 * i + k] + waves[i].U[3 * p + k];
          // The s.u. of the basic position and of the displacement add in quadrature: 0.003 and
          // 0.004 give 0.005.
          angles.TorsSig(3 * i + k + 1) = std::hypot(sx[3 * i + k], waves[i].SU[3 * p + k]);
        }
      torsionangle(y, part, tj, sj);
    }
    if (!run) {
      // Points without an angle are written too, as 333 with occupancy 0, so the record numbers
      // run through the grid without gaps.
      curverecord(j, tj, occ);
      continue;
    }
    if (tj >= 300.f) continue;
    taus[p] = tj;
    staus[p] = sj;
    st.add(tj, sj, j);
  }
  if (!run) return;
  const int each = distint(KeyEach);
  if (each != 0 && st.Count > 0) {
    distlistingline("Individual values:");
    std::string row;
    int entries = 0;
    const int ndi = modul.NDimI;
    int nt[3] = {kliced.NT(1, part), kliced.NT(2, part), kliced.NT(3, part)};
    // The step thins only the printed values; the summary has already taken in every point with an
    // angle. A step of 5 on 20 points prints points 1, 6, 11 and 16.
    for (int j = 1; j <= npts; j += each) {
      const std::size_t p = static_cast<std::size_t>(j - 1);
      if (taus[p] >= 300.f) continue;
      int k[3] = {1, 1, 1};
      recunpack(j, k, nt, ndi);
      // Only the first t coordinate is printed, also when the grid has two or three. With TFirst 0
      // and DT 0.1, index 3 gives t = 0.2.
      const float t1 = kliced.TFirst(1, part) + static_cast<float>(k[0] - 1) * kliced.DT(1, part);
      std::string entry;
      recwrite("(f6.3,1x)", {t1}, entry);
      row += tofield(entry + distvaluetext(taus[p], staus[p], 2), 17);
      if (++entries == 7) {
        distlistingline(usedpart(row));
        row.clear();
        entries = 0;
      }
    }
    if (!row.empty()) distlistingline(usedpart(row));
  }
  if (st.Count == 0) {
    distlistingline("The selected atoms are not coexisting");
    return;
  }
  distlistingline("Average : " + distvaluetext(st.average(), st.averagesu(), 2) + ", Minimum : " + distvaluetext(st.Min, st.SMin, 2) +
              ", Maximum : " + distvaluetext(st.Max, st.SMax, 2));
}

}  // namespace vorn
