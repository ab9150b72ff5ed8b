// The angles at the central atom between the accepted first atom and every later neighbour
// image (the second atom), as listing lines or cells and as "#3" records.
#include <cmath>
#include <string>

#include "crystal/cm4.h"
#include "dist/dist.h"
#include "dist/distat.h"
#include "dist/distgeometry.h"
#include "dist/distimages.h"
#include "dist/distlisting.h"
#include "dist/distrecords.h"
#include "dist/nactidist.h"
#include "main/standins.h"
#include "platform/fieldtext.h"
#include "platform/messages.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/units.h"

namespace vorn {

namespace {

struct SecondImages : DistImageSink {
  int I = 0, J = 0, j = 0;
  bool run = false, columns = false;

  void record(int unit, const DistRecord& r) {
    if (writedistrecord(unit, r)) return;
    fechybne(-1.f, -1.f, "the record file could not be written", "", 0, 2);
    units.ErrFlag = 1;
  }

  void take(const DistImage& im) override {
    // The first atom itself.
    if (j == J && im.Candidate == disuhl.ImageFirst) return;
    for (int k = 1; k <= 3; ++k) {
      angles.AngleVec(k) = im.V[k - 1];
      angles.GAngleVec(k) = im.GV[k - 1];
      angles.DistSig(k + 6) = im.Su[k - 1];
    }
    angles.AngleSq = im.VSq;
    float angle = 0.f, su = 0.f;
    distang(&angles.DistVec(1), &angles.GDistVec(1), &angles.GAngleVec(1), angles.DistSq, angles.AngleSq,
            &angles.DistSig(1), angle, su);
    if (su < 0.0001f) su = 0.f;
    std::string text, cif;
    distimagecodes(im, disuhl.ISWNeighbour, text, cif);
    if (run && !columns) distm61angleheader(cm4.Atom(J), cm4.Atom(I), cm4.Atom(j), angle, su, text);
    DistRecord r;
    r.Tag = "#3";
    r.Name = cm4.Atom(j);
    r.NInt = 1;
    r.I1 = cm4.AtType(j);
    r.R = {disuhl.OccMult(j), angle, su, 0.f, 0.f, 0.f, 0.f};
    r.Text = text;
    r.Code = cif;
    r.Flag = 1;
    record(DistL61Unit, r);
    if (units.ErrFlag != 0 || !run) return;
    record(DistL62Unit, r);
    if (units.ErrFlag != 0 || !columns) return;
    std::string value;
    distroundesd(value, angle, su, 2);
    distcell("  " + distnamecell(cm4.Atom(j)) + "..." + tofield(usedpart(value), 19));
    fflush();
  }
};

}  // namespace

void uhelat(int I, int J) {
  if (modul.NDim > 3 && kliced.NT(1, disuhl.ISWCentral) > 0) {
    notbuilt("angles against t");
    return;
  }
  SecondImages sink;
  sink.I = I;
  sink.J = J;
  sink.run = kliced.DistRun == 1;
  sink.columns = distint(KeyLstType) == 0;
  const int iswc = disuhl.ISWCentral;
  const int saved = disuhl.ISWNeighbour;
  const int nat = std::min(cm4.NAtAll, MaxAtAll);
  for (int j = J; j <= nat && units.ErrFlag == 0; ++j) {
    if (cm4.AtPhase(j) != metrics.KPhase || cm4.AtType(j) <= 0 || kliced.NeighbourFlag(j) != 1) continue;
    disuhl.ISWNeighbour = cm4.AtPart(j) >= 1 ? cm4.AtPart(j) : 1;
    if (disuhl.ISWNeighbour != iswc) {
      notbuilt("angles between composite parts");
      break;
    }
    sink.j = j;
    distimages(I, j, sink);
  }
  disuhl.ISWNeighbour = saved;
}

}  // namespace vorn
