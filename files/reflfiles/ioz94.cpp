/*
 * Reads a fixed-column parameter file from unit 94 record by record, so each read depends on the
 * ones before it having consumed exactly their own records. readz94 spreads the values over the
 * shared blocks m94info, ormat, plochy, cabs, modul and either zakladd or the current phase's
 * basic data. The dimension found early sizes the matrix and the vector records that follow. ioz94
 * wraps this, turning a false result into a reported error and ErrFlag 1.
 */
#include "files/reflfiles/ioz94.h"

#include <cmath>
#include <string>

#include "crystal/basic.h"
#include "crystal/const.h"
#include "crystal/scattering/formula.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/tubelines.h"
#include "files/reflfiles/zakladd.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr int Unit = 94;

bool readz94(int basic) {
  if (units.ExistM(3) == 0) symm.GroupSymbol = tofield("???", GroupSymbolLen);
  std::string rec;
  if (unitreadrecord(Unit, rec) != UnitOk) return false;
  rec = tofield(rec, 80);
  M94info& m = m94info;
  int ndim = 3;
  // Column 21 tells the two layouts apart: with 10i5 it opens the field of ndim and is blank for a
  // one-digit value, with i6 it holds the last digit of nref95. The 10i5 layout carries the
  // hundred thousands in its eighth field, so 23456 with 1 there gives 123456.
  if (rec[20] == ' ') {
    int hundredk = 0;
    if (recread("(10i5)", rec, {m.difcode, m.corrlp, m.corrabs, m.nref95, ndim, cabs.NUnits, m.nref96, hundredk}) != RecOk)
      return false;
    m.nref95 += 100000 * hundredk;
  } else if (recread("(3i5,i6,5i5)", rec, {m.difcode, m.corrlp, m.corrabs, m.nref95, ndim, cabs.NUnits, m.nref96}) !=
             RecOk) {
    return false;
  }
  if (m.difcode == 99) m.corrabs = 1;
  // The decay and Lp state survives only for the point-detector sources.
  if (m.difcode != 2 && m.difcode != 3 && m.difcode != 8) m.corrlp = 1;
  // A dimension outside 3 to 6 counts as not given: the matrix is read as 3 x 3 and a later record
  // supplies the dimension.
  const bool lacking = ndim < 3 || ndim > 6;
  if (lacking) ndim = 3;
  modul.NDim = ndim;
  modul.NDimI = ndim - 3;
  modul.NDimQ = ndim * ndim;

  Arr1<float, 6> c1, c2, c3;
  float lambda = 0.f;
  if (unitread(Unit, "(3f9.4,3f9.2,f10.6/3f9.4,3f9.2/3f9.4,3f9.2)",
               {recarrin(c1.data(), 6), lambda, recarrin(c2.data(), 6), recarrin(c3.data(), 6)}) != RecOk)
    return false;
  // With no current phase the basic data go to phase 1.
  const int kp = metrics.KPhase > 0 ? metrics.KPhase : 1;
  if (basic != 0) {
    for (int i = 1; i <= 6; i++) metrics.CellDir(i, 1, kp) = c3(i);
  } else {
    zakladd.cell1 = c1;
    zakladd.cell2 = c2;
    zakladd.cell3 = c3;
  }
  m.trmat.fill(0.f);
  // The file holds the matrix by rows, trmat by columns: with ndim 4, row 2, column 3 goes to (3 -
  // 1) * 4 + 2 = 10.
  for (int i = 1; i <= ndim; i++) {
    float row[6] = {};
    if (unitread(Unit, "(6f12.6)", {recarrin(row, ndim)}) != RecOk) return false;
    for (int j = 1; j <= ndim; j++) m.trmat((j - 1) * ndim + i) = row[j - 1];
  }
  setlambda(lambda);
  for (int i = 1; i <= 3; i++) {
    float row[3] = {};
    if (unitread(Unit, "(3f12.6)", {recarrin(row, 3)}) != RecOk) return false;
    for (int j = 1; j <= 3; j++) ormat.UB(i, j) = row[j - 1];
  }
  // Puts the 3 x 3 matrix into the corner of an nd x nd unit matrix. The copy is needed because
  // the column length changes: element (1, 2) moves from index 4 to index 6 when nd is 5.
  if (lacking) {
    int nd = 3, z = 0;
    if (unitread(Unit, "(10i5)", {nd, z}) != RecOk) return false;
    if (nd < 3 || nd > 6) nd = 3;
    cabs.NUnits = z;
    Arr1<float, 36> t;
    for (int i = 1; i <= nd; i++) t((i - 1) * nd + i) = 1.f;
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) t((j - 1) * nd + i) = m.trmat((j - 1) * 3 + i);
    m.trmat = t;
    modul.NDim = nd;
    modul.NDimI = nd - 3;
    modul.NDimQ = nd * nd;
  }
  // The vectors of all three sets are read even when basic data want just the third, since
  // skipping a read would leave the file at the wrong record.
  for (int set = 1; set <= 3 && modul.NDim > 3; set++)
    for (int q = 1; q <= modul.NDimI; q++) {
      float v[3] = {};
      if (unitread(Unit, "(3f12.6)", {recarrin(v, 3)}) != RecOk) return false;
      if (basic != 0) {
        if (set != 3) continue;
        for (int i = 1; i <= 3; i++) {
          modul.QVec(i, q, 1, kp) = modul.QFree(i, q, kp) = v[i - 1];
          modul.QRational(i, q, kp) = 0.f;
        }
      } else {
        Arr2<float, 3, 3>& qs = set == 1 ? zakladd.qvec1 : set == 2 ? zakladd.qvec2 : zakladd.qvec3;
        for (int i = 1; i <= 3; i++) qs(i, q) = v[i - 1];
      }
    }
  std::string formula;
  if (unitread(Unit, "(a72)", {recstr(formula, 72)}) != RecOk) return false;
  cabs.Formula = tofield(usedpart(formula), 80);
  skrtniprvnimezery(cabs.Formula);
  // These values are expected only for a formula that pitfor accepts and a wavelength that is no
  // tube line. pitfor must run first because NFormula decides how many coefficients stand before
  // mi: with 3 atom types mi is the fourth value.
  if (idel(cabs.Formula) > 0 && tubeof(lambda) == 0) {
    int ich = 0;
    pitfor(ich);
    units.ErrFlag = 0;
    if (ich == 0) {
      float dropped[MaxAtType] = {};
      const int n = cabs.NFormula < MaxAtType ? cabs.NFormula : MaxAtType;
      if (unitread(Unit, "(6e12.5)", {recarrin(dropped, n), m.mi}) != RecOk) return false;
    }
  }
  if (unitreadrecord(Unit, rec) != UnitOk) return false;
  rec = tofield(rec, 80);
  int nfaces = 0;
  float further = 0.f;
  if (recread("(i5,f10.5)", rec, {nfaces, further}) != RecOk) return false;
  // Distances of the earlier edition were in tenths of a millimetre unless both fields were full.
  const bool full = rec.substr(0, 15).find(' ') == std::string::npos;
  // Checked before the count is stored, so the loop below cannot run past the columns of FaceRec.
  if (nfaces < 0 || nfaces > MaxFaces) return false;
  plochy.NFaces = nfaces;
  for (int f = 1; f <= nfaces; f++) {
    if (unitread(Unit, "(4f9.5)", {recarrin(&plochy.FaceRec(1, f), 4)}) != RecOk) return false;
    if (!full) plochy.FaceRec(4, f) *= 0.1f;
  }
  m94setformats();
  int nsym = 0, i2 = 0;
  std::string s5;
  // This record is optional: a failure here or while passing over the records after it does not
  // make the result false.
  const int rc = unitread(Unit, "(2i5,a5,10i5)", {nsym, i2, recstr(s5, 5)});
  if (rc == RecOk && nsym > 0) {
    const int skip = basic != 0 ? symm.NSymm * modul.NDim : 1;
    for (int i = 0; i < skip; i++)
      if (unitreadrecord(Unit, rec) != UnitOk) break;
  }
  comp.NComp = 1;
  return true;
}

}  // namespace

// Values are stored as they are read, so after a failure the shared blocks may hold a mixture of
// new and old data. The unit is closed on success and failure alike.
void ioz94(int k, int basic) {
  if (k != 0) return;
  units.ErrFlag = 0;
  if (!readz94(basic)) {
    fereaderror(Unit);
    units.ErrFlag = 1;
  }
  unitclose(Unit);
}

}  // namespace vorn
