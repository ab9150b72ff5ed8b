/*
 * Reads a keyword header into the cell, the orientation matrix, the wave length, the modulation
 * vectors and the centring vectors, and sets the dimension from them. header chooses the unit and
 * the switches for the two kinds of file, calls readkeys and then fixes the record format, which
 * depends on the dimension found. Failures travel through units.ErrFlag, which readkeys sets
 * before each false return.
 */
#include "datred/import/ctip4.h"

#include <string>

#include "datred/import/ctiref.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/tubelines.h"
#include "files/reflfiles/zakladd.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr int HeaderUnit = 72;
constexpr int NKeys = 8;
// The order is fixed: islovo gives the position counted from 1, which the switch uses as its case,
// and the first five words are those a file must have.
const std::string Keys[NKeys] = {"cell", "ort1", "ort2", "ort3", "source", "qvec", "latvec", "data"};

void syntaxerror(const std::string& line) {
  fechybne(-1.f, -1.f, "the syntactic error in the following line", tofield(line, 80), 0, 2);
  units.ErrFlag = 1;
}

// The header lines of unit; false after a message.
bool readkeys(int unit, bool p4, const std::string& name) {
  Zakladd& z = zakladd;
  const int kp = metrics.KPhase;
  bool seen[NKeys] = {};
  int nq = 0, nlatt = 0;
  std::string line;
  while (unitreadrecord(unit, line) == UnitOk) {
    line = tofield(line, 80);
    mala(line);
    int k = 0;
    std::string word;
    kus(line, k, word);
    const int key = islovo(word, Keys, NKeys);
    if (key == 0) continue;
    seen[key - 1] = true;
    // Reading stops right behind "data", so in a P4 file the next record on the unit is the first
    // one after the header.
    if (key == 8) break;
    float v[6] = {};
    int ich = 0;
    switch (key) {
      case 1:
        sttoreal(line, k, v, 6, false, ich);
        for (int i = 1; i <= 6 && ich == 0; i++) z.cell1(i) = v[i - 1];
        break;
      case 2:
      case 3:
      case 4:
        for (int j = 1; j <= 3 && ich == 0; j++) {
          sttoreal(line, k, v, 1, false, ich);
          // Keys 2 to 4 fill rows 1 to 3. The first two rows change sign, a half turn about the
          // third axis: "ort1 0.1 0.2 0.3" is stored as -0.1, -0.2, -0.3.
          ormat.UB(key - 1, j) = key == 4 ? v[0] : -v[0];
        }
        break;
      case 5: {
        // The word between the keyword and the wave length is stepped over.
        kus(line, k, word);
        sttoreal(line, k, v, 1, false, ich);
        if (ich == 0) setlambda(v[0]);
        break;
      }
      case 6:
        // Three modulation vectors at most.
        if (nq >= 3) ich = 1;
        else sttoreal(line, k, v, 3, false, ich);
        if (ich == 0) {
          nq++;
          for (int i = 1; i <= 3; i++) z.qvec1(i, nq) = v[i - 1];
        }
        break;
      case 7:
        if (nlatt >= MaxLattVec) ich = 1;
        else sttoreal(line, k, v, 6, false, ich);
        if (ich == 0) {
          nlatt++;
          for (int i = 1; i <= 6; i++) symm.CentrVec(i, nlatt, 1, kp) = v[i - 1];
        }
        break;
    }
    if (ich != 0) {
      syntaxerror(line);
      return false;
    }
  }
  // Each modulation vector adds a dimension: one "qvec" line gives NDim 4, NDimQ 16 and NDimI 1.
  const int nd = 3 + nq;
  modul.NDim = nd;
  modul.NDimQ = nd * nd;
  modul.NDimI = nq;
  modul.NDimPhase(kp) = nd;
  // A lattice without centring is held as one zero vector, so the count is at least 1.
  if (nlatt == 0) {
    nlatt = 1;
    for (int i = 1; i <= 6; i++) symm.CentrVec(i, 1, 1, kp) = 0.f;
  }
  symm.NLattVec = symm.NLattVecPhase(kp) = nlatt;
  // A key marked as seen was also read without error, since a bad line has returned already. This
  // also catches a file that ends too early.
  for (int i = 0; i < 5; i++)
    if (!seen[i]) {
      fechybne(-1.f, -1.f, std::string("the \"") + (p4 ? "p4o" : "p4p") + "\" file doesn't contain basic information",
               "File: " + name, 0, 2);
      units.ErrFlag = 1;
      return false;
    }
  // The P4 reflection lines hold three indices.
  if (p4 && nq > 0) {
    fechybne(-1.f, -1.f, "the file \"" + name + "\" holds three indices per reflection",
             "modulated data cannot be imported from Siemens P4 files", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  z.ProfPresent = p4 ? 1 : 0;
  return true;
}

void header(bool p4) {
  Zakladd& z = zakladd;
  units.ErrFlag = 0;
  int unit = DataUnit;
  std::string name;
  if (p4) {
    z.AngSense(1) = -1.f;
    z.AngSense(2) = z.AngSense(3) = z.AngSense(4) = 1.f;
    z.DirCosOn = 1;
    std::string form;
    unitinquire(DataUnit, name, form);
  } else {
    std::string data(usedpart(z.DataFile));
    // The last four characters are taken as the extension: "crystal.raw" leads to "crystal.p4p".
    name = data.size() > 4 ? data.substr(0, data.size() - 4) + ".p4p" : ".p4p";
    unit = HeaderUnit;
    openfile(unit, name, "formatted", "old");
    if (units.ErrFlag != 0) return;
    z.DirCosOn = 0;
  }
  z.PsiGeometry = 0;
  unitrewind(unit);
  // The result need not be tested here, as ErrFlag already carries it to the caller.
  readkeys(unit, p4, name);
  if (!p4) closeifopened(HeaderUnit);
  z.NIndRead = 3;
  z.RecFormat = tofield("(3i4,2f8.2,4x,6f8.5)", 80);
  // A modulated file has six index fields, so the digit at position 1 of the format changes from 3
  // to 6.
  if (modul.NDim > 3) {
    z.NIndRead = 6;
    z.RecFormat[1] = '6';
  }
}

}  // namespace

void ctip4() { header(true); }

void ctibrukerccd() { header(false); }

}  // namespace vorn
