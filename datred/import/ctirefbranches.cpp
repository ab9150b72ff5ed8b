/*
 * Fills the shared record m95refl with one reflection read from DataUnit, with one function for
 * each input layout. A branch reads its text, stores indices, intensity, sigma and number, and
 * returns RefFilled when the caller is to complete the record, or an outcome that replaces it. The
 * layouts without a full set of angles finish in ctirefbragg, which supplies theta. RefNumber in
 * zakladd is the running count of the branches that number reflections themselves, so it carries
 * over from call to call.
 */
#include "datred/import/ctirefbranches.h"

#include <cmath>
#include <string>

#include "crystal/const.h"
#include "datred/import/ctiref.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

// The next line of the data file: RefFilled, or outcome 2 (end) or 3 (read error).
int nextline(std::string& line) {
  const int rc = unitreadrecord(DataUnit, line);
  if (rc == UnitOk) return RefFilled;
  return rc == UnitEnd ? 2 : 3;
}

// n reals of the free-format line from position k; the code of sttoreal.
int reals(const std::string& line, int& k, float* x, int n) {
  int ich = 0;
  sttoreal(line, k, x, n, false, ich);
  return ich;
}

// One word read as an integer; false when it is none.
bool intword(const std::string& line, int& k, int& v) {
  std::string w;
  kus(line, k, w);
  if (idel(w) == 0) return false;
  std::string f = tofield(usedpart(w), 15);
  posun(f, 0);
  return recread("(i15)", f, {v}) == RecOk;
}

// Whether a word follows at position k; k is moved past it.
bool skipword(const std::string& line, int& k) {
  std::string w;
  kus(line, k, w);
  return idel(w) > 0;
}

// Indices from the real indices x, the data ended by an index above 900: RefFilled, 2 or a
// message outcome.
int indicesordataend(const float* x) {
  // The terminator is tested before any transformation: indices 999 0 0 give outcome 2 and never
  // reach ctirefindices, which could answer with a message instead.
  for (int i = 0; i < 3; i++)
    if (x[i] > 900.f) return 2;
  return ctirefindices(x);
}

}  // namespace

int ctirefd9() {
  M95refl& r = m95refl;
  std::string line;
  if (int rc = nextline(line); rc != RefFilled) return rc;
  int k = 0;
  if (!intword(line, k, r.RefNo95)) return 3;
  float x[3];
  if (reals(line, k, x, 3) == 1) return 3;
  if (int rc = indicesordataend(x); rc != RefFilled) return rc;
  float v[2];
  if (reals(line, k, v, 2) != 0) return 3;
  r.Ri95 = v[0];
  r.Rs95 = v[1];
  float a[4];
  if (reals(line, k, a, 4) != 0) return 3;
  // The file lists the angles in the reverse of the record's order, so the first value read lands
  // in Ang95(4) and the last in Ang95(1).
  r.Ang95(1) = a[3];
  r.Ang95(2) = a[2];
  r.Ang95(3) = a[1];
  r.Ang95(4) = a[0];
  return RefFilled;
}

int ctirefhasylab() {
  M95refl& r = m95refl;
  Zakladd& z = zakladd;
  for (;;) {
    std::string line;
    if (int rc = nextline(line); rc != RefFilled) return rc;
    // Blank lines and lines that do not begin like a number are passed over, so text between the
    // reflections does no harm.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || std::string_view("0123456789.+-").find(line[first]) == std::string_view::npos)
      continue;
    int k = 0;
    float x[3];
    if (reals(line, k, x, 3) == 1) return 3;
    if (int rc = indicesordataend(x); rc != RefFilled) return rc;
    // The extra lines are consumed before the values are parsed, so that the next call starts on a
    // reflection line. If the data end among them, outcome 2 is returned and this reflection is
    // not delivered.
    for (int i = 0; i < z.NSkipAfter; i++) {
      std::string skipped;
      if (int rc = nextline(skipped); rc != RefFilled) return rc;
    }
    z.RefNumber++;
    // No clock is read here; the running number serves as a steadily rising time, so reflection
    // 250 gets the time 2.5.
    r.Time95 = static_cast<float>(z.RefNumber) * 0.01f;
    r.RefNo95 = z.RefNumber;
    // A match in all NDim indices with a standard flips the sign of the number, 37 becoming -37.
    // At most ten standards are compared.
    for (int s = 1; s <= z.NStd && s <= 10; s++) {
      bool same = true;
      for (int i = 1; i <= modul.NDim; i++) same = same && z.StdInd(i, s) == r.Ih95(i);
      if (same) r.RefNo95 = -r.RefNo95;
    }
    float v[2];
    if (reals(line, k, v, 2) != 0) return 3;
    r.Ri95 = v[0];
    r.Rs95 = v[1];
    if (m94info.difcode == 11) {
      r.Ri95 *= 10.f;
      r.Rs95 *= 10.f;
    }
    // Two words not used; without a word after them the line holds no angles.
    skipword(line, k);
    skipword(line, k);
    // The number has already been used up at this point, so skipping a line without angles leaves
    // a gap in the numbering.
    if (line.find_first_not_of(" \t", static_cast<std::size_t>(k)) == std::string::npos) continue;
    float a[4] = {0.f, 0.f, 0.f, 0.f};
    reals(line, k, a, 4);  // missing angles are 0
    // The first angle is stored as half its value: 40 in the file becomes 20.
    r.Ang95(4) = a[0] / 2.f;
    if (z.KappaData != 0) {
      // The third angle is a kappa rotation. Its half gives chi, kept in radians until stored, and
      // delta, already in degrees, which is the shift of the other two axes. With a[2] = 0 both
      // vanish, leaving Ang95(1) = -a[3] and Ang95(3) = a[1].
      const double s = std::sin(a[2] * kToRad / 2.0), c = std::cos(a[2] * kToRad / 2.0);
      const double chi = 2.0 * std::atan2(s * z.SinAlpha, std::sqrt(c * c * z.SinAlpha2 + z.CosAlpha2));
      const double delta = std::atan2(s * z.CosAlpha, c) / kToRad;
      r.Ang95(1) = static_cast<float>(-a[3] - delta);
      r.Ang95(2) = static_cast<float>(chi / kToRad);
      r.Ang95(3) = static_cast<float>(a[1] + delta);
    } else {
      r.Ang95(1) = a[3];
      r.Ang95(2) = a[2];
      r.Ang95(3) = a[1];
    }
    return RefFilled;
  }
}

int ctirefintegrated() {
  M95refl& r = m95refl;
  Zakladd& z = zakladd;
  // A count below 1 falls back to three indices and one above 6 is cut to six; 0 therefore reads
  // three and 8 reads six.
  const int nind = z.NIndRead < 1 ? 3 : (z.NIndRead > 6 ? 6 : z.NIndRead);
  float c[6];
  const int rc = unitread(DataUnit, z.RecFormat, {recarrin(r.Ih95.data(), nind), r.Ri95, r.Rs95, recarrin(c, 6)});
  if (rc == RecEnd) return 2;
  if (rc != RecOk) return 3;
  // The cosines come in pairs for each axis: c[0] and c[1] belong to row 1 of the two columns,
  // c[2] and c[3] to row 2.
  for (int i = 1; i <= 3; i++) {
    r.DirCos95(i, 1) = c[2 * (i - 1)];
    r.DirCos95(i, 2) = c[2 * (i - 1) + 1];
  }
  r.Ri95 *= 10.f;
  r.Rs95 *= 10.f;
  // Absolute values are summed because the plain sum of 1 -1 0 is also zero and would pass for the
  // end mark. The test comes before the count, so the end mark takes no number.
  int sum = 0;
  for (int i = 1; i <= modul.NDim; i++) sum += std::abs(r.Ih95(i));
  if (sum == 0) return 1;
  for (int i = 1; i <= 3; i++) r.DirCos95(i, 1) = -r.DirCos95(i, 1);
  z.RefNumber++;
  r.RefNo95 = z.RefNumber;
  r.Ang95(1) = r.Ang95(2) = 0.f;
  r.Time95 = 1.f;
  return ctirefbragg(nullptr);
}

int ctirefkumaccd() {
  M95refl& r = m95refl;
  Zakladd& z = zakladd;
  const int nd = modul.NDim;
  const int nraw = nd < 4 ? nd : 4;
  for (;;) {
    float c[6];
    // At most four raw indices are read, but the transformation sums over all NDim of them.
    // Without clearing, the fifth would still hold an earlier value.
    for (int i = 1; i <= 6; i++) r.IhRaw95(i) = 0;
    const int rc = unitread(DataUnit, z.RecFormat, {recarrin(r.IhRaw95.data(), nraw), r.Ri95, r.Rs95, recarrin(c, 6)});
    if (rc == RecEnd) return 2;
    if (rc != RecOk) return 3;
    for (int i = 1; i <= 3; i++) {
      r.DirCos95(i, 1) = c[2 * (i - 1)];
      r.DirCos95(i, 2) = c[2 * (i - 1) + 1];
    }
    // IndTrans holds the factors of one new index in NDim consecutive elements: with NDim 3,
    // Ih95(2) uses elements 4, 5 and 6.
    for (int j = 1; j <= nd; j++) {
      int s = 0;
      for (int i = 1; i <= nd; i++) s += r.IhRaw95(i) * z.IndTrans((j - 1) * nd + i);
      r.Ih95(j) = s;
    }
    if (z.SkipMain != 0) {
      bool main = true;
      for (int j = 4; j <= nd; j++) main = main && r.Ih95(j) == 0;
      if (main) continue;
    }
    if (nd > 3) {
      bool lattice = true;
      // A reflection is kept only if its product with each centring vector is a whole number. For
      // the vector 1/2 1/2 0 0, indices 1 0 0 1 give 0.5 and are dropped, while 1 1 0 1 give 1 and
      // stay. The tolerance absorbs rounding of fractions such as 1/3. Dropped reflections take no
      // number.
      for (int v = 1; v <= symm.NLattVec; v++) {
        float t = 0.f;
        for (int j = 1; j <= nd; j++) t += symm.CentrVec(j, v, 1, 1) * static_cast<float>(r.Ih95(j));
        if (std::fabs(t - std::round(t)) > 1e-4f) lattice = false;
      }
      if (!lattice) continue;
    }
    r.Ri95 *= 10.f;
    r.Rs95 *= 10.f;
    z.RefNumber++;
    r.RefNo95 = z.RefNumber;
    for (int i = 1; i <= 3; i++) r.DirCos95(i, 1) = -r.DirCos95(i, 1);
    r.Ang95(1) = r.Ang95(2) = 0.f;
    r.Time95 = 1.f;
    return ctirefbragg(nullptr);
  }
}

int ctirefxds(float* x) {
  M95refl& r = m95refl;
  Zakladd& z = zakladd;
  std::string line;
  for (;;) {
    if (int rc = nextline(line); rc != RefFilled) return rc;
    // This test has to precede the next one, which would otherwise pass over the end line as just
    // another "!" line.
    if (line.compare(0, 12, "!END_OF_DATA") == 0) return 2;
    if (line.empty() || line[0] != '!') break;
  }
  int k = 0;
  if (reals(line, k, x, 3) != 0) return 3;
  z.RefNumber++;
  r.Time95 = static_cast<float>(z.RefNumber) * 0.01f;
  r.RefNo95 = z.RefNumber;
  // With modulation the indices are found as for the four-circle sources.
  if (modul.NDim > 3) {
    if (int rc = ctirefindices(x); rc != RefFilled) return rc;
  } else {
    // The indices are written as reals, so they go to the nearest integer: 2.98 becomes 3.
    for (int i = 1; i <= 3; i++) r.Ih95(i) = static_cast<int>(std::lround(x[i - 1]));
  }
  float v[2];
  if (reals(line, k, v, 2) != 0) return 3;
  r.Ri95 = v[0];
  r.Rs95 = v[1];
  // Six words stand between sigma and psi; they are passed over, but a line that lacks one is a
  // read error.
  for (int i = 0; i < 6; i++)
    if (!skipword(line, k)) return 3;
  float psi = 0.f;
  if (reals(line, k, &psi, 1) != 0) return 3;
  r.Ang95(1) = psi;
  r.Ang95(2) = 0.f;
  // Theta is found from the real indices x, not from the rounded ones in Ih95.
  return ctirefbragg(x);
}

int ctirefplain() {
  M95refl& r = m95refl;
  Zakladd& z = zakladd;
  const int nd = modul.NDim;
  // The .m91 record with NDim indices before I and sigma.
  const std::string format = "(" + std::to_string(nd) + "i4,2f9.1)";
  // The format follows the dimension: NDim 4 gives "(4i4,2f9.1)".
  const int rc = unitread(DataUnit, format, {recarrin(r.Ih95.data(), nd), r.Ri95, r.Rs95});
  if (rc == RecEnd) return 2;
  if (rc != RecOk) return 3;
  if (r.Ih95(1) > 900) return 2;
  z.RefNumber++;
  r.RefNo95 = z.RefNumber;
  r.Ang95(1) = r.Ang95(2) = 0.f;
  r.Time95 = 1.f;
  return ctirefbragg(nullptr);
}

}  // namespace vorn
