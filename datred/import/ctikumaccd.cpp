/*
 * Imports the basic data from the .sum file that shares its base name with the data file. The text
 * is first collected in a Sum, and the shared blocks are filled after the whole file has been
 * read. A first import, with NRefOut 0, sets the orientation matrix, cell and first modulation
 * vector; an append keeps them. With two or more modulation vectors the four indices of the file
 * are then related to those of the structure.
 */
#include "datred/import/ctikumaccd.h"

#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "datred/cell/cellfromub.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/tubelines.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int SumUnit = 70;

// Numbers are single words, right-justified and given a decimal point.
bool number(const std::string& line, int& k, float& x) {
  std::string w;
  kus(line, k, w);
  // Running out of words counts as a failure, so a matrix row with fewer than three numbers
  // becomes a read error.
  if (w.empty()) return false;
  std::string f = tofield(w, 15);
  posun(f, 1);
  int kk = 0, ich = 0;
  sttoreal(f, kk, &x, 1, false, ich);
  return ich == 0;
}

// Leading blanks count as part of the head, and a line shorter than the head does not match.
bool startswith(const std::string& line, const char* head) {
  return line.compare(0, std::char_traits<char>::length(head), head) == 0;
}

// Wave lengths left at 0 mean that the file gave none; runs counts the matrices read.
struct Sum {
  float matrix[9] = {};  // by columns
  int runs = 0;
  float a1 = 0.f, a2 = 0.f, mon = 0.f, q[3] = {};
  bool wave = false, monread = false;
};

// The lines of the file; false after the read-error box.
bool readsum(Sum& s) {
  std::string line;
  // The end of the file is the one good way out. A break from this loop leads to the read-error
  // box, while continue passes over a line.
  for (;;) {
    const int rc = unitreadrecord(SumUnit, line);
    if (rc == UnitEnd) return true;
    if (rc != UnitOk) break;
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    // Padding keeps the fixed starting positions used below, such as 18 and 32, inside the string
    // even when the line is short.
    line = tofield(line, 120);
    // Each matrix overwrites the one before, so the last run in the file wins.
    if (startswith(line, "   U - MATRIX:") || startswith(line, "   UB - MATRIX:")) {
      bool ok = true;
      for (int i = 0; i < 3 && ok; i++) {
        std::string row;
        int rrc;
        // Blank lines between the rows are skipped.
        while ((rrc = unitreadrecord(SumUnit, row)) == UnitOk && row.find_first_not_of(' ') == std::string::npos) {
        }
        ok = rrc == UnitOk;
        int k = 0;
        for (int j = 0; j < 3 && ok; j++) ok = number(row, k, s.matrix[i + 3 * j]);
      }
      if (!ok) break;
      s.runs++;
    } else if (startswith(line, "WAVELENGTH (ANG):")) {
      // On an append the line is ignored, so s.wave stays false and the stored wave length remains
      // in use.
      if (zakladd.NRefOut != 0) continue;
      int k = 18;
      std::string w;
      bool bad = false;
      for (;;) {
        kus(line, k, w);
        if (w.empty()) break;
        // A label takes the number after it, and other words are passed over: "A1 0.70930 A2
        // 0.71359" fills both fields.
        float* target = w == "A1" ? &s.a1 : w == "A2" ? &s.a2 : nullptr;
        if (target != nullptr && !number(line, k, *target)) {
          bad = true;
          break;
        }
      }
      if (bad) break;
      s.wave = true;
    } else if (startswith(line, "MONOCHROMATOR ")) {
      if (zakladd.NRefOut != 0) continue;
      const std::size_t at = line.find("(DEG)", 13);
      // A line without the unit is skipped and is not an error.
      if (at == std::string::npos) continue;
      int k = static_cast<int>(at) + 5;
      if (!number(line, k, s.mon)) break;
      s.monread = true;
    } else if (startswith(line, "Incommensurate integration: q =")) {
      int k = 32;
      bool ok = true;
      for (int i = 0; i < 3 && ok; i++) {
        // The two words after each component are read but not tested, so nothing needs to follow
        // the third one.
        ok = number(line, k, s.q[i]);
        std::string w;
        kus(line, k, w);
        kus(line, k, w);
      }
      if (!ok) break;
    }
  }
  fereaderror(SumUnit);
  return false;
}

// The dialog of the modulation vectors; false after Esc.
bool vectorsdialog() {
  Zakladd& z = zakladd;
  const int n = modul.NDimI;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 300.f, n, 0, "Complete/modify modulation vectors", 0, colors.ColorLightGray, 0, 0);
  int first = 0;
  for (int k = 1; k <= n; k++) {
    fequestedwmake(id, 5.f, k, 130.f, k, "%" + std::to_string(k) + nty(k) + " modulation vector", "L", 150.f,
                   defsize.EdwYd, 0);
    const int local = edw.EdwLastMade;
    // Just the first window number is kept. The read-back counts on from it, so the windows of
    // this loop must be numbered consecutively.
    if (k == 1) first = local;
    fequestrealaedwopen(local, z.qvec1.data() + 3 * (k - 1), 3, k > 1, false);
  }
  int ich = 0;
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    if (event.CheckType == kCheckEnded) break;
  }
  // After Esc nothing is read back and qvec1 stays as it was. The windows must be read before the
  // quest is removed.
  if (ich == 0)
    for (int k = 1; k <= n; k++) fequestrealafromedw(first + k - 1, z.qvec1.data() + 3 * (k - 1));
  fequestremove(id);
  return ich == 0;
}

// The index transformation from the file's four indices; false when refused.
bool transformation(const float* matrix, const float* q) {
  Zakladd& z = zakladd;
  const int nd = modul.NDim;
  float ubi[9], det = 0.f, t[9];
  // t = UB^-1 * matrix takes main indices of the file to those of the structure's own cell.
  matinv(ormat.UB.data(), ubi, det, 3);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      double s = 0.0;
      for (int l = 0; l < 3; l++) s += ubi[i + 3 * l] * matrix[l + 3 * j];
      t[i + 3 * j] = static_cast<float>(s);
    }
  double m[6][6] = {};
  for (int i = 0; i < nd; i++) m[i][i] = 1.0;
  // The copy is transposed: row i of m holds what the file's index i becomes in the structure's
  // indices.
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[i][j] = t[j + 3 * i];
  const int r3 = nd == 6 ? 1 : 0, r2 = nd >= 5 ? 1 : 0;
  double best = 999999.0;
  // Tries q as a sum of the structure's vectors with factors -1, 0 or 1 plus a main-reflection
  // part d: 9 combinations for five dimensions, 27 for six.
  for (int i3 = -r3; i3 <= r3; i3++)
    for (int i2 = -r2; i2 <= r2; i2++)
      for (int i1 = -1; i1 <= 1; i1++) {
        double d[3], misfit = 0.0;
        for (int c = 0; c < 3; c++) {
          d[c] = q[c] - i1 * z.qvec1(c + 1, 1) - i2 * z.qvec1(c + 1, 2) - i3 * z.qvec1(c + 1, 3);
          // The best combination leaves d nearest to integers. With q = (1.25, 0, 0), vectors
          // (0.25, 0, 0) and (0, 0.3, 0), factors 1 and 0 leave d = (1, 0, 0) and the row 1 0 0 1
          // 0.
          misfit += std::fabs(d[c] - std::round(d[c]));
        }
        // The strict comparison keeps the first combination found when two fit equally well.
        if (misfit < best) {
          best = misfit;
          const double row[6] = {d[0], d[1], d[2], double(i1), double(i2), double(i3)};
          for (int j = 0; j < nd; j++) m[3][j] = row[j];
        }
      }
  bool deviates = false;
  for (int i = 0; i < nd; i++)
    for (int j = 0; j < nd; j++) {
      const double r = std::round(m[i][j]);
      if (std::fabs(m[i][j] - r) > 1e-4) deviates = true;
      // The rounded matrix is stored by columns before the question is asked, so going on after
      // the warning uses these integers.
      z.IndTrans(j * nd + i + 1) = static_cast<int>(r);
    }
  if (deviates) {
    std::string head = "The transformation matrix 4d->.d deviates";
    // The dot stands for the dimension, so five dimensions read "4d->5d".
    head[head.find('.')] = static_cast<char>('0' + nd);
    infow.TextInfo(1) = tofield(head, 75);
    infow.TextInfo(2) = tofield("         too much from integers:", 75);
    for (int i = 0; i < nd - 1; i++) {
      std::string line;
      float row[6];
      for (int j = 0; j < nd; j++) row[j] = static_cast<float>(m[i][j]);
      recwrite("(6f8.4)", {recarr(row, nd)}, line);
      infow.TextInfo(3 + i) = tofield(line, 75);
    }
    // Two lines of text and nd - 1 matrix rows.
    infow.NInfo = nd + 1;
    if (!feyesnoheader(-1.f, -1.f, "Do you want to continue anyhow?", 0)) return false;
  }
  z.SkipMain = feyesno(-1.f, -1.f, "Do you want to skip main reflections?", 0) ? 1 : 0;
  return true;
}

bool readall() {
  Zakladd& z = zakladd;
  const int nd = modul.NDim;
  z.RecFormat = tofield("(.i4,2f8.4,4x,6f8.5)", 80);
  // The record carries at most four indices, so six dimensions still give 4i4.
  z.RecFormat[1] = static_cast<char>('0' + (nd < 4 ? nd : 4));
  const std::string data(usedpart(z.DataFile));
  const std::size_t dot = data.rfind('.');
  const std::string name = (dot == std::string::npos ? data : data.substr(0, dot)) + ".sum";
  // Cleared first so that the test below sees the outcome of openfile and not an older error.
  units.ErrFlag = 0;
  openfile(SumUnit, name, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  Sum s;
  if (!readsum(s)) return false;
  if (s.runs > 1)
    fechybne(-1.f, -1.f, "Your sum file consists of " + std::to_string(s.runs) + " appended data reduction runs.",
             "DATRED will use the last run.", 0, 3);
  // On an append the structure keeps its wave length.
  float lambda = z.NRefOut == 0 ? 0.f : atomy.LamAve;
  if (s.wave) {
    if (s.a1 > 0.f && s.a2 > 0.f) {
      // Weights 2 and 1 match the intensity ratio of 0.5 stored below.
      lambda = (2.f * s.a1 + s.a2) / 3.f;
      setlambda(lambda);
      atomy.KAlpha1 = atomy.KAlpha1Rad(1) = s.a1;
      atomy.KAlpha2 = atomy.KAlpha2Rad(1) = s.a2;
      atomy.KAlphaRatio = atomy.KAlphaR(1) = 0.5f;
      atomy.NAlpha(1) = 2;
    } else if (s.a1 > 0.f) {
      lambda = s.a1;
      setlambda(lambda);
    }
  }
  if (s.monread) atomy.MonAngle = atomy.MonAngleRad(1) = s.mon;
  // Written as a negated comparison so that a NaN is refused as well.
  if (z.NRefOut == 0 && !(lambda > 0.f)) {
    infow.TextInfo(1) = tofield("Information about wavelength not found.", 75);
    infow.TextInfo(2) = tofield("Cannot calculate cell parameters", 75);
    infow.NInfo = 2;
    feinfoout(-1.f, -1.f, "Warning");
    // Without a wave length the cell of a first import would be meaningless.
    return false;
  }
  // The file's matrix is scaled by the wave length, so an element 0.071073 at 0.71073 A becomes
  // 0.1 per A. This has to come before it is copied to UB or compared with it.
  if (lambda > 0.f)
    for (float& v : s.matrix) v /= lambda;
  if (z.NRefOut == 0) {
    // The file gives one vector; further ones come from the dialog.
    for (int i = 1; i <= 3; i++) z.qvec1(i, 1) = s.q[i - 1];
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) ormat.UB(i, j) = s.matrix[(i - 1) + 3 * (j - 1)];
    cellfromub();
    if (modul.NDimI >= 2 && !vectorsdialog()) return false;
  }
  if (modul.NDimI < 2) {
    // With at most one modulation vector the indices are taken over unchanged. The ones stand nd +
    // 1 apart, for four dimensions at 1, 6, 11 and 16.
    for (int i = 1; i <= 36; i++) z.IndTrans(i) = 0;
    for (int i = 0; i < nd; i++) z.IndTrans(i * nd + i + 1) = 1;
    return true;
  }
  return transformation(s.matrix, s.q);
}

}  // namespace

void ctikumaccd() {
  const bool ok = readall();
  // Closing here covers every return of readall, the early ones included.
  closeifopened(SumUnit);
  zakladd.DirCosOn = 0;
  zakladd.PsiGeometry = 0;
  // Sets the flag from the final outcome alone, replacing whatever the steps before left in it.
  units.ErrFlag = ok ? 0 : 1;
}

}  // namespace vorn
