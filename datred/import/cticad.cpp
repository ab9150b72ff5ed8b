/*
 * Takes the basic data from the header records of kinds 31, 32, 26, 22 and 23. Each is searched
 * from the start of the file, so their order there does not matter. The first failure ends the
 * reading with ErrFlag set, and values stored up to then remain.
 */
#include "datred/import/cticad.h"

#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "datred/cell/cellfromub.h"
#include "datred/import/vetacad.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// The record of the kind, searched from the start; false after the message.
bool header(int kind, std::string& line) {
  const int rc = vetacad(line, kind, 1);
  if (rc == 0) return true;
  if (rc == 1) fechybne(-1.f, -1.f, "CAD4 - basic information missing", "", 0, 2);
  else fereaderror(Cad4Unit);
  units.ErrFlag = 1;
  return false;
}

// Returns false so that a caller can report and leave in one statement.
bool readerror() {
  fereaderror(Cad4Unit);
  units.ErrFlag = 1;
  return false;
}

bool readheader() {
  Zakladd& z = zakladd;
  std::string line;
  float r1[3], r2[3], r3[3], lam1 = 0.f, lam2 = 0.f, att = 0.f;
  if (!header(31, line)) return false;
  if (recread("(4x,2(2x,3f9.6))", line, {recarrin(r1, 3), recarrin(r2, 3)}) != RecOk) return readerror();
  if (!header(32, line)) return false;
  if (recread("(4x,2(2x,3f9.6))", line, {recarrin(r3, 3), lam1, lam2, att}) != RecOk) return readerror();
  for (int j = 1; j <= 3; j++) {
    // Each triple is a row of UB; the third one opens record 32.
    ormat.UB(1, j) = r1[j - 1];
    ormat.UB(2, j) = r2[j - 1];
    ormat.UB(3, j) = r3[j - 1];
  }
  z.AttFactor = att;
  // The first wave length counts twice: 0.70930 and 0.71359 give 0.71073.
  atomy.LamAve = (lam2 + lam1 + lam1) / 3.f;
  cellfromub();

  float sin2a = 0.f, cosa = 0.f;
  if (!header(26, line)) return false;
  if (recread("(35x,2f10.7)", line, {sin2a, cosa}) != RecOk) return readerror();
  // The record holds the squared sine but the plain cosine, so the two missing forms are derived.
  z.SinAlpha2 = sin2a;
  z.CosAlpha = cosa;
  z.SinAlpha = std::sqrt(sin2a);
  z.CosAlpha2 = cosa * cosa;

  float a = 0.f, b = 0.f, r = 0.f;
  int n = 0, m = 0;
  if (!header(22, line)) return false;
  if (recread("(16x,2f5.2,10x,i2,6x,f6.3,6x,i2)", line, {a, b, n, r, m}) != RecOk) return readerror();
  z.ScanA = a;
  z.ScanB = b;
  // n counts thirds, so 4 gives a ratio of 1.333.
  z.ThetaOmegaRatio = 0.333333f * static_cast<float>(n);
  z.ProfMode = m;
  z.ProfPresent = m == 1 || m == 4 || m == 6 ? 1 : 0;
  // Any other mode leaves the format blank and ProfPresent 0.
  z.ProfFormat = tofield(m == 1 ? "(4(i5,2i4))" : m == 4 ? "(2x,12i5)" : m == 6 ? "(2x,12z5)" : "", 11);
  // The user is asked just when r is negative, and a yes then sets UseCounts to 0.
  if (r >= 0.f) z.UseCounts = 1;
  else z.UseCounts = feyesno(-1.f, -1.f, "Do you want to use I and sig(I) from profile analysis?", 0) ? 0 : 1;

  int p = 0;
  if (!header(23, line)) return false;
  if (recread("(4x,i2)", line, {p}) != RecOk) return readerror();
  z.HalfProfile = p;
  for (int i = 1; i <= 4; i++) z.AngSense(i) = -1.f;
  z.DirCosOn = 1;
  z.PsiGeometry = 0;
  return true;
}

}  // namespace

// The result can be dropped because the failing paths have already set ErrFlag.
void cticad() { readheader(); }

}  // namespace vorn
