// The reflection records of Kuma point-detector files: tagged lines assembled into one record.
#include <cmath>
#include <string>

#include "datred/import/ctiref.h"
#include "datred/import/ctirefbranches.h"
#include "datred/goniometer/kumatoeuler.h"
#include "files/reflfiles/bpb.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// The scan speed and the background ratio stay from one reflection (and import) to the next.
float speed = -9999.f, bkgratio = -9999.f;
// The duration of the measurement in hours, from the last time line.
float duration = 0.f;

int nextline(std::string& line) {
  const int rc = unitreadrecord(DataUnit, line);
  if (rc == UnitEnd) return 2;
  if (rc != UnitOk) return 3;
  // Padding to 80 columns ensures that line[0] exists even for an empty line. The tags and words
  // compared later are all in small letters, hence the call of mala.
  line = tofield(line, 80);
  mala(line);
  return RefFilled;
}

bool word(const std::string& line, int& k, const char* want) {
  std::string w;
  kus(line, k, w);
  return w == want;
}

bool real(const std::string& line, int& k, float& x) {
  int ich = 0;
  sttoreal(line, k, &x, 1, false, ich);
  return ich == 0;
}

// A parameter line; false when a number after its words cannot be read.
bool parameters(const std::string& line) {
  Zakladd& z = zakladd;
  // Starting at 1 passes the tag letter. A line whose words do not match is of no interest and
  // counts as read; only an unreadable number after matching words is an error.
  int k = 1;
  std::string w;
  kus(line, k, w);
  if (w == "scan") {
    if (!word(line, k, "parameters") || !word(line, k, "sc") || !word(line, k, "s")) return true;
    if (!real(line, k, speed)) return false;
    if (!word(line, k, "sc") || !word(line, k, "w")) return true;
    float v[3];
    int ich = 0;
    sttoreal(line, k, v, 3, false, ich);
    if (ich != 0) return false;
    z.ScanA = v[0];
    z.ScanB = v[1];
    z.ScanC = v[2];
  } else if (w == "mo") {
    if (!word(line, k, "b")) return true;
    if (!real(line, k, bkgratio)) return false;
  }
  return true;
}

}  // namespace

void resetkumapdreader() {
  // Negative values mean "not given yet", and ctirefkumapd refuses a reflection as long as the
  // speed or the ratio is negative. The scan constants in zakladd are not touched here.
  speed = bkgratio = -9999.f;
  duration = 0.f;
}

int ctirefkumapd() {
  M95refl& r = m95refl;
  Zakladd& z = zakladd;
  Prfr& p = prfr;
  int m = 0;
  bool marked = false;
  float x[3] = {}, ak[4] = {};
  std::string flag;
  std::string line;
  bool pending = false;  // the line that ended a profile, examined next
  while (m < 111) {
    if (!pending)
      if (int rc = nextline(line); rc != RefFilled) return rc;
    pending = false;
    const char tag = line[0];
    if (tag == 'p') {
      if (!parameters(line)) return 3;
    } else if (tag == '#' || tag == 'r') {
      if (speed < 0.f || z.ScanA < 0.f || z.ScanB < 0.f || z.ScanC < 0.f || bkgratio < 0.f) {
        fechybne(-1.f, -1.f, "KUMA - basic information missing", "", 0, 2);
        units.ErrFlag = 1;
        return 4;
      }
      m = 1;
      p.NPrf = 0;
      marked = false;
      int k = 1, ich = 0;
      sttoint(line, k, &r.RefNo95, 1, false, ich);
      if (ich != 0) return 3;
      sttoreal(line, k, x, 3, false, ich);
      if (ich != 0) return 3;
      if (modul.NDim == 3) {
        for (int i = 0; i < 3; i++) {
          // Deviations up to 0.001 count as rounding: 2.0004 is taken as 2, while 2.01 marks the
          // reflection for the message.
          const float n = std::round(x[i]);
          if (std::fabs(x[i] - n) > 0.001f) marked = true;
          r.Ih95(i + 1) = static_cast<int>(n);
        }
      } else {
        if (int rc = ctirefindices(x); rc != RefFilled) return rc;
      }
      std::string w;
      // Two words follow the indices; the second call overwrites the first word, so only the
      // second is kept as the flag.
      kus(line, k, w);
      kus(line, k, w);
      flag = tofield(w, 3);
      if (tag == '#') {
        float v[4];
        sttoreal(line, k, v, 4, false, ich);
        if (ich != 0) return 3;
        p.PrfScale = speed * v[3] * 60.f;
        // I and sigma come from the profile; a reflection without one is dropped.
        r.Ri95 = r.Rs95 = 0.f;
      } else {
        float v[2];
        sttoreal(line, k, v, 2, false, ich);
        if (ich != 0) return 3;
        r.Ri95 = v[1];
        // Sigma follows counting statistics, 400 giving 20. As it is then positive, the profile
        // does not replace these values later.
        r.Rs95 = std::sqrt(std::fabs(v[1]));
        p.PrfScale = 60.f * speed;
      }
      if (marked) return ctirefmessage(x, true);
    } else if (tag == 'z') {
      // Angles count only directly after a reflection line; stray or repeated angle lines are
      // ignored.
      if (m != 1) continue;
      m = 11;
      int k = 1, ich = 0;
      sttoreal(line, k, ak, 4, false, ich);
      if (ich != 0) return 3;
    } else if (tag == 's') {
      m += 100;
      // All consecutive profile lines are gathered into one profile, with NPrf running on across
      // them.
      for (;;) {
        int k = 1;
        for (;;) {
          std::string w;
          kus(line, k, w);
          if (w.empty()) break;
          int kk = 0, v = 0, ich = 0;
          sttoint(w, kk, &v, 1, false, ich);
          if (ich != 0) return 3;
          // A profile has room for MaxPrf points.
          if (p.NPrf >= MaxPrf) return 3;
          p.NPrf++;
          p.PrfCounts(p.NPrf) = v;
          p.prf(p.NPrf, 1) = static_cast<float>(v);
        }
        const int rc = nextline(line);
        if (rc == 3) return 3;
        // At the end of the file the reflection is finished; the next call reports the end.
        if (rc == 2) break;
        if (line[0] != 's') {
          pending = true;
          break;
        }
      }
      // This is the number of background points on one side. The ratio relates background to peak,
      // so the background takes ratio/(1 + ratio) of the points, half on each side: 90 points and
      // a ratio of 0.5 give 15.
      p.NPrfBkg = static_cast<int>(std::lround(p.NPrf * 0.5f * bkgratio / (1.f + bkgratio)));
      // The flag was padded to three columns, so "ft" must be compared together with its trailing
      // blank.
      if (flag == "ft " || flag == "aft") p.PrfScale *= z.AttFactor;
      // Only a reflection without a sigma of its own gets intensity and sigma from the profile.
      if (r.Rs95 <= 0.f && p.NPrf > 0) bpb(r.Ri95, r.Rs95, 1, p.NPrfBkg);
    } else if (tag == 'y') {
      int v[11] = {}, k = 1, ich = 0;
      sttoint(line, k, v, 11, false, ich);
      if (ich == 1) return 3;
      // Elements 3 to 6 hold the start and 7 to 10 the end, as hours, minutes, seconds and
      // hundredths. From 23:50 to 0:10 the difference is -23.67 hours; adding 24 gives the true
      // 0.33.
      duration = static_cast<float>(v[7] - v[3]) + static_cast<float>(v[8] - v[4]) / 60.f +
                 static_cast<float>((100 * v[9] + v[10]) - (100 * v[5] + v[6])) / 360000.f;
      if (duration < 0.f) duration += 24.f;
    }
  }
  // The line that ended the profile belongs to what follows, so it is returned to the file for the
  // next call.
  if (pending) unitbackspace(DataUnit);
  float ae[4];
  kumatoeuler(ak, ae);
  for (int i = 1; i <= 4; i++) r.Ang95(i) = ae[i - 1];
  const double theta = r.Ang95(4) * kToRad;
  const float w = 0.5f * (z.ScanA + z.ScanB * static_cast<float>(std::tan(theta)));
  const double s = z.ScanC * std::sin(theta);
  // The arcsine exists only up to 1, so a sine at or beyond that limit ends in the message about
  // the indices instead of a NaN in the scan limits.
  if (s > 0.99999) return ctirefmessage(x, false);
  const float theta2 = static_cast<float>(std::asin(s) / kToRad);
  p.PrfLimA(1) = p.PrfLimB(1) = theta2 - w;
  p.PrfLimA(2) = p.PrfLimB(2) = theta2 + w;
  // The record carries the middle of the measurement, and TimeLast moves to its end: from 2 with a
  // duration of 0.5, the time is 2.25 and TimeLast becomes 2.5.
  r.Time95 = z.TimeLast + duration / 2.f;
  z.TimeLast = r.Time95 + duration / 2.f;
  return RefFilled;
}

}  // namespace vorn
