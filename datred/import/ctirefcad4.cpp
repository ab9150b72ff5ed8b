// The reflection records of CAD4 data files: counts, angles, time and scan profile.
#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "datred/import/ctiref.h"
#include "datred/import/ctirefbranches.h"
#include "datred/import/vetacad.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/prfr.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

// The next record of the kind: RefFilled, 2 at the end of the data, 3 on a read error.
int record(std::string& line, int kind) {
  const int rc = vetacad(line, kind, 0);
  return rc == 0 ? RefFilled : rc == 1 ? 2 : 3;
}

// The next line of the file as vetacad prepares it; false at the end of the data.
bool nextline(std::string& line, bool& bad) {
  bad = false;
  for (;;) {
    const int rc = unitreadrecord(Cad4Unit, line);
    if (rc == UnitEnd) return false;
    if (rc != UnitOk) {
      bad = true;
      return false;
    }
    if (!line.empty() && static_cast<unsigned char>(line[0]) < 32) line.erase(0, 1);
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    // The end test has to see the line before a blank is put in front of it, since afterwards a
    // "$" would stand in the second column.
    if (idel(line) < 4 || line[0] == '$') return false;
    if (zakladd.Cad4Blank != 0) line.insert(0, 1, ' ');
    line = tofield(line, 80);
    return true;
  }
}

// Twelve counts of a profile line; an overflowed field ("*") reads as nines.
bool profileline(std::string line, int first, int* counts) {
  // The line is a copy, so it can be altered freely. Columns before first are left alone; a
  // four-column field "****" becomes 9999.
  const int last = idel(line);
  for (int i = first; i <= last; i++)
    if (line[static_cast<std::size_t>(i - 1)] == '*') line[static_cast<std::size_t>(i - 1)] = '9';
  const std::string format =
      zakladd.ProfMode == 1 ? "(10x,4(i5,2i4))" : std::string(usedpart(zakladd.ProfFormat));
  return recread(format, line, {recarrin(counts, 12)}) == RecOk;
}

// The eight profile lines into PrfCounts; RefFilled or outcome 3.
int profile() {
  Zakladd& z = zakladd;
  Prfr& p = prfr;
  int counts[96] = {};
  for (int row = 0; row < 8; row++) {
    std::string line;
    bool end = false;
    if (z.ProfMode == 1) {
      // The eight profile lines are the record kinds 3 to 10 of vetacad.
      const int rc = record(line, 3 + row);
      if (rc == 3) return rc;
      end = rc == 2;
    } else {
      bool bad = false;
      end = !nextline(line, bad);
      if (bad) return 3;
    }
    // The data ended within the profile: the counts read so far stay.
    if (end) {
      for (int i = 1; i <= 12 * row; i++) p.PrfCounts(i) = counts[i - 1];
      return RefFilled;
    }
    if (!profileline(line, z.ProfMode == 1 ? 11 : 1, counts + 12 * row)) return 3;
  }
  if (z.HalfProfile == 0) {
    p.NPrf = 96;
    p.NPrfBkg = 16;
    for (int i = 1; i <= 96; i++) p.PrfCounts(i) = counts[i - 1];
  } else {
    p.NPrf = 48;
    p.NPrfBkg = 8;
    // Neighbouring counts are added in pairs: 1 and 2 form point 1, 95 and 96 form point 48. The
    // background points halve with them, from 16 to 8, and keep their share of the scan.
    for (int i = 1; i <= 48; i++) p.PrfCounts(i) = counts[2 * i - 2] + counts[2 * i - 1];
  }
  p.NPrfRows = 1;
  return RefFilled;
}

// Satellite indices from the Euler angles and the inverse orientation matrix.
int satellites() {
  // The setting angles give the direction of the scattering vector and theta its length; UBI then
  // turns the vector into real indices. Ang95 must therefore be complete before the call.
  const M95refl& r = m95refl;
  const double phi = r.Ang95(1) * kToRad, chi = r.Ang95(2) * kToRad, om = r.Ang95(3) * kToRad, th = r.Ang95(4) * kToRad;
  const double d = om - th, sc = std::sin(chi), cc = std::cos(chi), sd = std::sin(d), cd = std::cos(d);
  // The root takes the sign of cos(omega - theta), so that atan2 finds the right half circle. For
  // chi = 0 and omega = theta, rr is 1, a is 0 and b is simply phi.
  const double rr = std::copysign(std::sqrt((sd * sc) * (sd * sc) + cc * cc), cd);
  const double a = std::atan2(cd * sc, rr), ca = std::cos(a), sa = std::sin(a);
  // With ca = 0 the azimuth is undefined and the division impossible; phi can stand in because the
  // components that use b vanish with ca.
  const double b = ca != 0.0 ? phi - std::atan2(-sd / ca, cc * cd / ca) : phi;
  // The length is 2 sin(theta)/lambda: theta 30 and a wavelength of 1 give 1.
  const double q = 2.0 * std::sin(th) / atomy.LamAve;
  const double v[3] = {-std::sin(b) * ca * q, std::cos(b) * ca * q, sa * q};
  float x[3];
  for (int i = 1; i <= 3; i++) {
    double s = 0.0;
    for (int j = 1; j <= 3; j++) s += ormat.UBI(i, j) * v[j - 1];
    x[i - 1] = static_cast<float>(s);
  }
  return ctirefindices(x);
}

}  // namespace

int ctirefcad4(bool& last) {
  M95refl& r = m95refl;
  Zakladd& z = zakladd;
  Prfr& p = prfr;
  last = false;
  // A reflection is spread over record 1 (indices and counts), record 2 (angles and time), an
  // optional profile and record 19 (intensity and sigma), and they must be read in this order.
  // Skipped reflections go round this loop.
  for (;;) {
    std::string line;
    if (int rc = record(line, 1); rc != RefFilled) return rc;
    // Layout B when a "." stands within the index columns.
    const bool reals = line.substr(0, 26).find('.') != std::string::npos;
    int number = 0;
    std::string flags;
    float x[3] = {}, unused = 0.f, speed = 0.f, b1 = 0.f, peak = 0.f, b2 = 0.f;
    int ih[3] = {};
    int rc;
    if (reals) {
      rc = recread("(3x,i5,3f6.2,a6,f7.2,f4.0,f6.0,f7.0,f6.0)", line,
                   {number, recarrin(x, 3), flags, unused, speed, b1, peak, b2});
      for (int i = 0; i < 3; i++) ih[i] = static_cast<int>(std::lround(x[i]));
    } else {
      rc = recread("(4x,i6,3i5,1x,a6,f7.2,f4.0,f6.0,f7.0,f6.0)", line,
                   {number, recarrin(ih, 3), flags, unused, speed, b1, peak, b2});
    }
    if (rc != RecOk) return 3;
    flags = tofield(flags, 6);
    // A speed of zero would make the scale infinite.
    if (speed == 0.f) return 3;
    p.PrfScale = 1.f / speed;
    // A negative speed marks a measurement that needs AttFactor. The scale keeps the minus sign
    // because it is tested again when the intensity is taken from record 19. A speed of -4 with a
    // factor of 10 gives -2.5.
    if (p.PrfScale < 0.f) p.PrfScale *= z.AttFactor;
    if (int rc2 = record(line, 2); rc2 != RefFilled) return rc2;
    float theta = 0.f, phik = 0.f, omk = 0.f, kappa = 0.f, t = 0.f;
    if (recread("(10x,f8.3,3f9.3,7x,f7.0)", line, {theta, phik, omk, kappa, t}) != RecOk) return 3;
    // A negative TimeZero means that no time has been seen yet. The first one becomes the zero
    // point, even if the flags below cause its reflection to be skipped.
    if (z.TimeZero < 0.f) z.TimeZero = t;
    t -= z.TimeZero;
    r.Ih95(4) = 0;
    // The flag "I" is recorded in the sign of the number, 120 becoming -120.
    r.RefNo95 = flags[0] == 'I' ? -number : number;
    if (flags[1] == 'C' || flags[1] == 'X' || flags[3] == 'T') continue;
    for (int i = 1; i <= 3; i++) r.Ih95(i) = ih[i - 1];
    // Kappa angles become Euler angles; here delta is added to both phi and omega. With kappa = 0,
    // chi and delta are 0 and the two angles stay as read.
    const double s = std::sin(kappa * kToRad / 2.0), c = std::cos(kappa * kToRad / 2.0);
    const double chi = 2.0 * std::atan2(s * z.SinAlpha, std::sqrt(c * c * z.SinAlpha2 + z.CosAlpha2)) / kToRad;
    const double delta = std::atan2(s * z.CosAlpha, c) / kToRad;
    r.Ang95(1) = static_cast<float>(phik + delta);
    r.Ang95(2) = static_cast<float>(chi);
    r.Ang95(3) = static_cast<float>(omk + delta);
    r.Ang95(4) = theta;
    // With modulation the indices in the file are only provisional: satellites finds them again
    // from the angles just stored.
    if (modul.NDim > 3)
      if (int rc3 = satellites(); rc3 != RefFilled) return rc3;
    if (z.ProfPresent != 0)
      if (int rc4 = profile(); rc4 != RefFilled) return rc4;
    bool blank = false;
    {
      // If the data end in place of this record, the reflection is not lost: its intensity comes
      // from the counts, and last tells the caller to stop afterwards.
      const int rc5 = record(line, 19);
      if (rc5 == 2) {
        blank = true;
        last = true;
      } else if (rc5 != RefFilled) {
        return 3;
      } else {
        blank = idel(line) == 0;
      }
    }
    if (blank || z.UseCounts != 0) {
      // The scale already contains AttFactor, so only its sign has to go. For peak 1000 and
      // backgrounds 50 and 70, the net count is 1000 - 240 = 760 and sigma is the root of 1000 +
      // 480, about 38.5, both before scaling. The factor 2 enters the variance squared, as 4.
      p.PrfScale = std::fabs(p.PrfScale);
      r.Ri95 = (peak - 2.f * (b1 + b2)) * p.PrfScale;
      r.Rs95 = std::sqrt(peak + 4.f * (b1 + b2)) * p.PrfScale;
    } else {
      if (recread("(29x,f8.1,f6.1)", line, {r.Ri95, r.Rs95}) != RecOk) return 3;
      if (p.PrfScale < 0.f) {
        r.Ri95 *= z.AttFactor;
        r.Rs95 *= z.AttFactor;
      }
    }
    // The negated comparison also catches NaN, which the root of a negative sum would give.
    if (!(r.Rs95 > 0.f)) r.Rs95 = 3.f;
    // The instrument's clock may go back: the time then goes on one second after the last.
    const float th = t / 3600.f + z.TimeShift;
    // If the last time was 5 and the clock now yields 4.2, the reflection gets 5 + 1/3600 hours.
    // The shift is renewed as well, so later readings continue from there.
    if (th < z.TimeLast) {
      r.Time95 = z.TimeLast + 1.f / 3600.f;
      z.TimeShift = r.Time95 - t / 3600.f;
    } else {
      r.Time95 = th;
    }
    z.TimeLast = r.Time95;
    if (z.ProfPresent != 0) {
      p.PrfLimA(1) = p.PrfLimA(2) = theta;
      // Here w is half the full range, which spans one and a half scan widths: ScanA 0.8, ScanB
      // 0.35 and theta 45 give w = 0.75 * 1.15 = 0.8625.
      const float w = 0.75f * (z.ScanA + z.ScanB * static_cast<float>(std::tan(theta * kToRad)));
      p.PrfLimB(1) = theta - w;
      p.PrfLimB(2) = theta + w;
    }
    return RefFilled;
  }
}

}  // namespace vorn
