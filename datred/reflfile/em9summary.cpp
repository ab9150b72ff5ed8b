/*
 * Writes the summary section as keyword lines to the unit it is given, reading most values from
 * em9basic and m94info at the moment of the call. The calls have to follow the order head, pass,
 * rave, end, and each one after the step that sets its values.
 */
#include "datred/reflfile/em9summary.h"

#include <string>

#include "datred/reflfile/editm9.h"
#include "files/reflfiles/m94info.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

void put(int unit, std::string_view format, std::initializer_list<RecOut> items) {
  std::string line;
  recwrite(format, items, line);
  unitwriterecord(unit, line);
}

}  // namespace

void em9summaryhead(int unit) {
  unitwriterecord(unit, "makem91");
  std::string level(15, ' ');
  std::string t;
  recwrite("(f8.3)", {em9basic.ObsLevel}, t);
  level = tofield(t, 15);
  zdrcnicisla(level, 1);
  unitwriterecord(unit, "siglevp: " + std::string(usedpart(level)));
}

void em9summarypass(int unit, float thmin, float thmax) {
  int limits[12] = {};
  const int nd = modul.NDim;
  for (int i = 1; i <= nd; i++) {
    // Limits go out as min, max pairs: h from -5 to 5 and k from 0 to 7 start the line with -5 5 0
    // 7.
    limits[2 * i - 2] = em9basic.IndMin(i);
    limits[2 * i - 1] = em9basic.IndMax(i);
  }
  put(unit, "(a,12i4)", {"limits90:", recarr(limits, 2 * nd)});
  put(unit, "(a,i6)", {"number90:", m94info.NRef90});
  put(unit, "(a,2f8.2)", {"thmin/max:", thmin, thmax});
}

void em9summaryrave(int unit, float rint, float sigratio) { put(unit, "(a,2f8.4)", {"Rave:", rint, sigratio}); }

void em9summaryend(int unit, bool coverageknown) {
  // A CovFull of 101 or more stands for no coverage figure; otherwise the percentage is written as
  // a fraction, 98 as 0.98.
  if (coverageknown && em9basic.CovFull < 101.f)
    put(unit, "(a,2f8.2)", {"thfull:", em9basic.ThFull, 0.01f * em9basic.CovFull});
  else
    unitwriterecord(unit, "thfull: ?");
  unitwriterecord(unit, "end");
}

}  // namespace vorn
