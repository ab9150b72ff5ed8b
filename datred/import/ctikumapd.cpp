/*
 * Reads the tagged lines at the head of the data on DataUnit into the wave length, the orientation
 * matrix and the absorber and kappa constants. readtags adds a weight for each line it accepts and
 * stops once the sum reaches Complete; the matrix is scaled and the cell derived after the loop,
 * since the tags may come in any order. ctikumapd presets the scan values, turns a false result
 * into ErrFlag and rewinds the unit.
 */
#include "datred/import/ctikumapd.h"

#include <string>

#include "crystal/model/atomy.h"
#include "datred/cell/cellfromub.h"
#include "datred/import/ctiref.h"
#include "datred/goniometer/kumaconst.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/tubelines.h"
#include "files/reflfiles/zakladd.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

bool word(const std::string& line, int& k, const char* want) {
  std::string w;
  kus(line, k, w);
  return w == want;
}

// Weights of the tags: the header is complete at one "p", three "u" and one "j" line.
constexpr int Complete = 131;

// The header lines; false after a message.
bool readtags() {
  Zakladd& z = zakladd;
  Kumaconst& kc = kumaconst;
  int sum = 0, rows = 0;
  float lambda = 0.f;
  while (sum < Complete) {
    std::string line;
    const int rc = unitreadrecord(DataUnit, line);
    if (rc == UnitEnd) break;
    if (rc != UnitOk) {
      fereaderror(DataUnit);
      return false;
    }
    line = tofield(line, 80);
    mala(line);
    // k starts behind the tag letter, so the words and numbers are taken from the rest of the
    // line.
    int k = 1, ich = 0;
    float v[3] = {};
    switch (line[0]) {
      case 'p':
        if (!word(line, k, "wave") || !word(line, k, "length") || !word(line, k, "wl")) break;
        sttoreal(line, k, v, 2, false, ich);
        if (ich != 0) break;
        // The first of the two wave lengths counts double: 0.7093 and 0.7136 give (1.4186 +
        // 0.7136) / 3 = 0.71073.
        lambda = (2.f * v[0] + v[1]) / 3.f;
        sum += 1;
        break;
      case 'u':
        // The matrix has three rows; a further "u" line is passed over.
        if (rows >= 3) break;
        sttoreal(line, k, v, 3, false, ich);
        if (ich != 0) break;
        rows++;
        for (int j = 1; j <= 3; j++) ormat.UB(rows, j) = v[j - 1];
        sum += 10;
        break;
      case 'j':
        // The weight is added before the words are compared, so a "j" line worded otherwise still
        // counts and leaves the constants as they were. A number that cannot be read ends the
        // import through ich.
        sum += 100;
        if (!word(line, k, "attenuation") || !word(line, k, "factor")) break;
        sttoreal(line, k, v, 1, false, ich);
        if (ich != 0) break;
        z.AttFactor = v[0];
        if (!word(line, k, "alpha")) break;
        sttoreal(line, k, v, 1, false, ich);
        if (ich != 0) break;
        kc.KappaAlpha = v[0];
        if (!word(line, k, "beta")) break;
        sttoreal(line, k, v, 1, false, ich);
        if (ich != 0) break;
        kc.KappaBeta = v[0];
        break;
      default: break;
    }
    if (ich != 0) {
      fechybne(-1.f, -1.f, "KUMA - basic information missing", "the line: " + std::string(usedpart(line)), 0, 2);
      return false;
    }
  }
  kumaderive();
  if (sum < Complete || lambda <= 0.f) {
    std::string name, form;
    unitinquire(DataUnit, name, form);
    fechybne(-1.f, -1.f, "KUMA - basic information missing", "File: " + name, 0, 2);
    return false;
  }
  setlambda(lambda);
  // The rows of the file carry the wave length as a factor. It must be divided out before
  // cellfromub takes the cell from the matrix; lambda is above zero by the test before.
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) ormat.UB(i, j) /= lambda;
  cellfromub();
  z.AngSense(1) = -1.f;
  z.AngSense(2) = 1.f;
  z.AngSense(3) = z.AngSense(4) = -1.f;
  z.DirCosOn = 1;
  z.PsiGeometry = 0;
  return true;
}

}  // namespace

void ctikumapd() {
  Zakladd& z = zakladd;
  units.ErrFlag = 0;
  z.ProfPresent = 1;
  z.ScanA = z.ScanB = z.ScanC = -9999.f;
  if (!readtags()) units.ErrFlag = 1;
  // After a read error fereaderror has closed the unit.
  if (unitopened(DataUnit)) unitrewind(DataUnit);
}

}  // namespace vorn
