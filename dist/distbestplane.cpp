// One best plane of the Dist run: the equation with the s.u.s of its coefficients, the
// distances of the atoms from it and, for a modulated structure, the plane along the t grid.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "dist/distlisting.h"
#include "dist/distgeometry.h"
#include "dist/distimagewaves.h"
#include "dist/disttorpl.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

std::string stripped(std::string_view format, float v) {
  std::string t;
  recwrite(format, {v}, t);
  zhusti(t);
  return std::string(usedpart(t));
}

// The distance block: names from column 5 of each 12-column slot (the first at column 23),
// the rest of a symmetry part under them, the distances with their s.u.s.
void distanceblock(const std::vector<std::string>& atoms, const std::vector<float>& dist,
                   const std::vector<int>& sdist) {
  // Slots start at columns 23, 35 and so on up to 107, so eight atoms fill a line and a ninth
  // opens a new block with its own headings.
  const std::size_t n = atoms.size();
  for (std::size_t first = 0; first < n; first += 8) {
    std::string names = "Atom name :", rest, values = "Distance from plane :";
    for (std::size_t i = first; i < n && i < first + 8; ++i) {
      const int col = 23 + 12 * static_cast<int>(i - first);
      const std::string& a = atoms[i];
      distplace(names, col + 4, a.substr(0, std::min<std::size_t>(a.size(), 8)));
      // Characters 9 to 16 of a long string go to the second line; anything beyond 16 is not
      // printed.
      if (a.size() > 8) distplace(rest, col + 4, a.substr(8, 8));
      std::string d;
      recwrite("(f7.3)", {dist[i]}, d);
      // sdist counts in units of 0.001, the last decimal of f7.3, so 0.012 with sdist 4 reads
      // 0.012(4). An unweighted plane shows (0).
      distplace(values, col, d + "(" + std::to_string(sdist[i]) + ")");
    }
    distlistingline("");
    distlistingline(names);
    if (idel(rest) > 0) distlistingline(rest);
    distlistingline(values);
  }
}

}  // namespace

// Appends one plane to the caller's arrays: nplanes comes in as the number already stored and goes
// up by one, and both arrays need room for four more floats. The first n1 of the n atoms define
// the plane; the others are only measured against it.
void distbestplane(const std::string* atoms, int n1, int n, int withsu, int isw, int& nplanes,
                   float* normals, float* variances) {
  const int kp = metrics.KPhase;
  const bool modulated = modul.NDimI > 0 && modul.NDim > 3;
  std::vector<float> x(3 * static_cast<std::size_t>(n)), sx(x.size());
  std::vector<DistImageWaves> waves(static_cast<std::size_t>(n));
  std::vector<std::string> refs(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    refs[static_cast<std::size_t>(i)] = std::string(usedpart(atoms[i]));
    int ia = 0, isym = 1, icenter = 1, ierr = 0, ishift[3] = {0, 0, 0};
    float dx4[3] = {}, tz[3] = {};
    atsymspec(refs[static_cast<std::size_t>(i)], ia, &x[3 * static_cast<std::size_t>(i)], dx4, tz, isym, icenter,
              ishift, ierr);
    // Leaving before nplanes is raised and before a line is listed keeps the count in step with
    // the stored planes.
    if (ierr != 0 || ia < 1) return;  // the caller has checked the strings
    multmq(&symm.SymmRot3(1, 1, std::abs(isym), isw, kp), &csm4.sAtX(1, ia), &sx[3 * static_cast<std::size_t>(i)], 3,
           3, 1);
    if (modulated) distimagewaves(ia, isym, tz, isw, waves[static_cast<std::size_t>(i)]);
  }
  ++nplanes;
  // Title, the strings wrapped before column 127 and aligned under the first one.
  const std::string head = "Equation of best plane through atoms :";
  std::string title = head;
  for (int i = 0; i < n1; ++i) {
    const std::string& a = refs[static_cast<std::size_t>(i)];
    // The second test lets a string go onto a line that holds none yet, so one too long for the
    // width is still printed and no empty title line comes out.
    if (title.size() + 1 + a.size() > 127 && title.size() > head.size()) {
      distlistingline(title);
      title = std::string(head.size(), ' ');
    }
    title += " " + a;
  }
  distlistingline(title);
  distlistingline("");
  float plane[4], cov[3], chi2 = 0.f;
  int esd[4];
  std::vector<float> dist(static_cast<std::size_t>(n));
  std::vector<int> sdist(static_cast<std::size_t>(n));
  distgetonebestplane(x.data(), sx.data(), n1, n, withsu, isw, plane, cov, esd, chi2, dist.data(), sdist.data());
  // The equation and the s.u.s under the coefficients.
  std::string eq, sus;
  const char* var[4] = {"*x", "*y", "*z", " = 0"};
  for (int k = 0; k < 4; ++k) {
    std::string c = stripped("(f8.4)", plane[k]);
    if (k > 0 && c.find('-') == std::string::npos) c = "+" + c;
    eq += c;
    const std::string s = "(" + std::to_string(esd[k]) + ")";
    // The closing bracket falls one column past the coefficient, which puts the s.u. digits under
    // its last decimals: with eq ending in column 6, "(12)" starts in column 4 and its digits
    // stand in 5 and 6.
    distplace(sus, static_cast<int>(eq.size()) + 2 - static_cast<int>(s.size()), s);
    eq += var[k];
  }
  eq += "    ChiQ = " + stripped("(f15.3)", chi2);
  distlistingline(eq);
  distlistingline(sus);
  distlistingline("");
  distanceblock(refs, dist, sdist);
  // Stored before the t loop, which overwrites plane, cov, dist and sdist at each grid point;
  // normals and variances therefore keep the plane of the positions without displacements.
  const int slot = nplanes - 1;
  for (int k = 0; k < 4; ++k) {
    normals[4 * slot + k] = plane[k];
    variances[4 * slot + k] = k < 3 ? cov[k] : 0.f;
  }
  if (!modulated) return;
  // The plane against t.
  const int ndi = modul.NDimI;
  const int d8 = 8 * ndi;
  distlistingline("");
  std::string header;
  const char* tname[3] = {"t", "u", "v"};
  for (int i = 0; i < ndi; ++i) distplace(header, 5 + 8 * i, tname[i]);
  // The labels stand over the decimal points of the rows below: after 8 columns per t value and
  // three blanks, the point of the first f9.4 field is in column d8 + 8.
  distplace(header, d8 + 8, "A");
  distplace(header, d8 + 17, "B");
  distplace(header, d8 + 26, "C");
  distplace(header, d8 + 35, "D");
  distplace(header, d8 + 69, "Distances");
  newln(2);
  unitwriterecord(units.ListingUnit, usedpart(header));
  unitwriterecord(units.ListingUnit, "");
  const int npts = kliced.NTAll(isw);
  int nt[3] = {kliced.NT(1, isw), kliced.NT(2, isw), kliced.NT(3, isw)};
  std::vector<float> y(x.size()), sy(x.size());
  for (int j = 1; j <= npts; ++j) {
    const std::size_t p = static_cast<std::size_t>(j - 1);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) {
        const std::size_t at = 3 * static_cast<std::size_t>(i) + k;
        const DistImageWaves& w = waves[static_cast<std::size_t>(i)];
        y[at] = x[at] + w.U[3 * p + k];
        // The s.u.s of the position and of its displacement are combined as independent errors.
        sy[at] = std::hypot(sx[at], w.SU[3 * p + k]);
      }
    distgetonebestplane(y.data(), sy.data(), n1, n, withsu, isw, plane, cov, esd, chi2, dist.data(), sdist.data());
    int ind[3] = {1, 1, 1};
    recunpack(j, ind, nt, ndi);
    std::string row;
    for (int i = 0; i < ndi; ++i) {
      std::string t;
      // Grid indices count from 1, so with TFirst 0 and DT 0.1 index 4 prints as 0.300.
      recwrite("(f8.3)", {kliced.TFirst(i + 1, isw) + static_cast<float>(ind[i] - 1) * kliced.DT(i + 1, isw)}, t);
      row += t;
    }
    row += "   ";
    for (int k = 0; k < 4; ++k) {
      std::string t;
      recwrite("(f9.4)", {plane[k]}, t);
      row += t;
    }
    row += "   ";
    const std::size_t from = row.size();
    for (int i = 0; i < n; ++i) {
      std::string t;
      recwrite("(f7.3)", {dist[static_cast<std::size_t>(i)]}, t);
      // With one internal dimension the distances start after 50 characters and ten of them reach
      // 120, so the eleventh goes to a new line, indented by from to stay under the first.
      if (row.size() + 1 > 120) {
        distlistingline(row);
        row = std::string(from, ' ');
      }
      row += t;
    }
    distlistingline(row);
  }
}

}  // namespace vorn
