// The reflection records of Siemens P4 data files with their coded scan profiles.
#include <string>

#include "datred/import/ctiref.h"
#include "datred/import/ctirefbranches.h"
#include "datred/import/siemensuncompress.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"

namespace vorn {

int ctirefp4() {
  M95refl& r = m95refl;
  Prfr& p = prfr;
  for (;;) {
    std::string line;
    const int rc = unitreadrecord(DataUnit, line);
    if (rc == UnitEnd) return 2;
    if (rc != UnitOk) return 3;
    line = tofield(line, 128);
    if (line[0] != ' ') continue;
    int number = 0, ih[3] = {}, unused[3] = {};
    float tth = 0.f, om = 0.f, phi = 0.f, chi = 0.f, width = 0.f;
    if (recread("(i7,3i4,4f8.2,f5.2,f8.2,i6,i12,i6,f15.1,f8.1,f8.2)", line,
                {number, recarrin(ih, 3), tth, om, phi, chi, width, p.PrfScale, recarrin(unused, 3), r.Ri95,
                 r.Rs95, r.Time95}) != RecOk)
      return 3;
    const float theta = tth / 2.f, w = width / 2.f;
    p.PrfLimA(1) = theta - w;
    p.PrfLimA(2) = theta + w;
    p.PrfLimB(1) = om - w;
    p.PrfLimB(2) = om + w;
    r.Ang95(1) = phi;
    r.Ang95(2) = chi;
    r.Ang95(3) = om;
    r.Ang95(4) = theta;
    // Number 0: its profile lines are passed over as lines that do not begin with a blank.
    if (number == 0) continue;
    r.RefNo95 = number;
    for (int i = 1; i <= 3; i++) r.Ih95(i) = ih[i - 1];
    p.NPrf = 0;
    for (;;) {
      const int lc = unitreadrecord(DataUnit, line);
      if (lc != UnitOk && lc != UnitEnd) return 3;
      if (lc == UnitEnd || line.empty() || line[0] == ' ') {
        // The line that ended the profile is read again by the next call.
        if (lc == UnitOk) unitbackspace(DataUnit);
        p.NPrfBkg = p.NPrf / 6;
        return RefFilled;
      }
      const int last = idel(line);
      int k = 1;
      do {
        // A profile has room for MaxPrf points.
        if (p.NPrf >= MaxPrf) return 3;
        int n = 0;
        if (!siemensuncompress(line, k, n)) return 3;
        p.NPrf++;
        p.PrfCounts(p.NPrf) = n;
        p.prf(p.NPrf, 1) = static_cast<float>(n);
      } while (k <= last);
    }
  }
}

}  // namespace vorn
