/*
 * Looks for critical points along the bonds between selected atoms. The distance calculation runs
 * first and leaves its records in a .l61 file; these are read back pair by pair, and each pair
 * that resolves to two positions gets a density neighbourhood and a line search. Points found
 * collect in the list of topolc, which is printed once at the end. The list has to be emptied
 * before the first pair, and the record file is deleted after reading.
 */
#include "contour/topology/cpsearchbond.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/contour.h"
#include "contour/topology/cpmakeoutput.h"
#include "contour/topology/cpsearchfrompoint.h"
#include "contour/density/okolic.h"
#include "contour/topology/topolc.h"
#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/specpos.h"
#include "dist/dist.h"
#include "dist/distat.h"
#include "dist/distrecords.h"
#include "dist/inm40.h"
#include "dist/nactidist.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

bool selected(int a) {
  // An atom number beyond the selection list counts as not selected.
  return a >= 1 && a <= static_cast<int>(pdf.AtomSelected.size()) && pdf.AtomSelected[a - 1] == 1;
}

// The density atoms around the bond x1-x2 and the line search between them.
void searchpair(const float* x1, const float* x2, const std::string& name1, const std::string& name2) {
  float centre[3];
  for (int i = 1; i <= 3; ++i) {
    mapy.XMin(i) = std::min(x1[i - 1], x2[i - 1]);
    mapy.XMax(i) = std::max(x1[i - 1], x2[i - 1]);
    centre[i - 1] = 0.5f * (x1[i - 1] + x2[i - 1]);
  }
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  float radius = 0.f;
  // In an oblique cell the corners lie at different distances from the centre, so all eight are
  // measured in Cartesian space and the largest distance is kept.
  for (int corner = 0; corner < 8; ++corner) {
    double s = 0.0;
    for (int i = 1; i <= 3; ++i) {
      double c = 0.0;
      for (int j = 1; j <= 3; ++j) {
        const float x = (corner >> (j - 1) & 1) ? mapy.XMax(j) : mapy.XMin(j);
        c += metrics.OrthoMat(i, j, 1, kp) * (x - centre[j - 1]);
      }
      s += c * c;
    }
    radius = std::max(radius, static_cast<float>(std::sqrt(s)));
  }
  // Adding the cutoff brings in atoms outside the box whose density still reaches into it.
  okolic(centre, radius + pdf.AtomCutoff, 0, 1);
  for (int i = 1; i <= pdf.NItems; ++i) {
    float x[3] = {pdf.ItemX(1, i), pdf.ItemX(2, i), pdf.ItemX(3, i)};
    int order = 1;
    specpos(x, 1, 0.005f, order);
    // Multiplying by the site order undoes an occupancy reduced for a special position: Ai = 0.5
    // on a site of order 2 gives weight 1.
    pdf.ItemWeight(i) = static_cast<float>(order) * cm4.Ai(pdf.ItemAtom(i));
  }
  if (pdf.NItems > 0) cpsearchalongline(x1, x2, name1, name2, 1, 1);
}

}  // namespace

void cpsearchbond() {
  defaultdist();
  // The limits and switches must follow defaultdist, which would otherwise overwrite them.
  distreal(KeyDMin) = topolc.DMinCP;
  distreal(KeyDMax) = topolc.DMaxCP;
  distint(KeyAngles) = 0;
  distint(KeyFullCoor) = 0;
  kliced.DistRun = 0;
  kliced.CentralAtomRef = std::string(80, ' ');
  int withsu = 0;
  inm40(withsu);
  if (units.ErrFlag != 0) return;
  const int nat = std::min(cm4.NAtAll, MaxAtAll);
  // Both ends of a bond have to be selected, since the same flag is set for central atoms and
  // neighbours.
  for (int i = 1; i <= nat; ++i) kliced.CentralFlag(i) = kliced.NeighbourFlag(i) = selected(i) ? 1 : 0;
  distat();
  if (units.ErrFlag != 0) return;
  const std::string base = usedtext(file.StructureName);
  openfile(units.ListingUnit, base + ".cp", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  cpmakeoutputstart();
  if (units.ErrFlag != 0) return;
  cpemptylist();
  const int unit = DistL61Unit;
  unitclose(unit);
  openfile(unit, base + ".l61", "unformatted", "old");
  if (units.ErrFlag == 0) {
    DistRecord r;
    std::string central;
    while (readdistrecord(unit, r)) {
      // A "#1" record names the central atom for the "#2" records after it; a "#2" before the
      // first "#1" has no partner and is passed over.
      if (r.Tag == "#1") {
        central = tofield(r.Name, 8);
        continue;
      }
      if (r.Tag != "#2" || central.empty()) continue;
      std::string neighbour = usedtext(r.Name);
      const std::string text = usedtext(r.Text);
      const auto hash = text.find('#');
      // The symmetry code, from the hash sign on, is joined to the name, as in "O1#-x,y,z", so
      // that x2 becomes the position of that image and not of the listed atom.
      if (hash != std::string::npos && hash + 1 < text.size()) neighbour += text.substr(hash);
      int ia = 0, isym = 0, ierr = 0;
      float x1[3], x2[3], dx4[3], tz[3];
      if (atsymi(usedtext(central), ia, x1, dx4, tz, isym, ierr)) continue;
      if (atsymi(neighbour, ia, x2, dx4, tz, isym, ierr)) continue;
      // A bond recorded from both of its atoms leads to the same point twice; cpaddpoint drops the
      // second.
      searchpair(x1, x2, central, neighbour);
    }
    unitclose(unit);
    deletefile(base + ".l61");
  }
  // The listing is closed on every end; an error of the record file stays set.
  const int err = units.ErrFlag;
  units.ErrFlag = 0;
  cpmakeoutputfinish(1);
  if (err != 0) units.ErrFlag = err;
}

}  // namespace vorn
