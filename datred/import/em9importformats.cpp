/*
 * Turns the records of several kinds of reflection file into one common ImpRecord form.
 * ImpFormatReader::prepare comes first: it fixes the record format and the index count, looks at
 * the first line and leaves the unit where the data begin; next then delivers one reflection per
 * call. next hands over to the reader for the kind of file and checks the values that come back,
 * so a caller sees a usable record, the end of the data or an error. The two free functions read
 * side information: the index divisors of a fraction header and an index transformation matrix
 * from a second file.
 */
#include "datred/import/em9importformats.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/const.h"
#include "crystal/model/twin.h"
#include "datred/reflfile/editm9.h"
#include "datred/goniometer/setrotmataboutaxis.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// The index count digit of a "(i6,Ni4,...)" record format.
void setm95indices(std::string& format, int n) {
  // Position 4 is the character after "(i6,", so with n = 4 "(i6,3i4,...)" becomes "(i6,4i4,...)".
  // A shorter format or an n outside 1 to 9 leaves the text as it is, because the count has a
  // single digit.
  if (format.size() > 4 && n >= 1 && n <= 9) format[4] = static_cast<char>('0' + n);
}

// 1-based position of the first c in s, 0 when there is none.
std::size_t position(const std::string& s, char c) {
  const std::size_t p = s.find(c);
  return p == std::string::npos ? 0 : p + 1;
}

// Word w as an integer right-justified in a field of 15, or as a real with its decimal point.
bool wordint(const std::string& w, int& v) {
  return w.size() <= 15 && recread("(i15)", std::string(15 - w.size(), ' ') + w, {v}) == RecOk;
}
// The point goes before an exponent or at the end of the word: "12e3" is read as "12.e3" and "125"
// as "125.".
bool wordreal(std::string w, float& v) {
  if (w.find('.') == std::string::npos) {
    const std::size_t e = w.find_first_of("eEdD");
    w.insert(e == std::string::npos ? w.size() : e, ".");
  }
  return w.size() <= 30 && recread("(f30.0)", std::string(30 - w.size(), ' ') + w, {v}) == RecOk;
}

// The line with a blank before each sign that has none.
std::string signsapart(const std::string& line) {
  std::string s = tofield(line, 256);
  rozdelmezerou(s, '-');
  rozdelmezerou(s, '+');
  return s;
}

}  // namespace

// A word that is missing, unreadable or zero gives the divisor 1, so div can be divided by: "fract
// 2 2 0" with ndim 3 gives 2, 2, 1. Without the leading word div is left untouched.
bool em9fractionheader(const std::string& line, int ndim, int* div) {
  int k = 0;
  std::string w;
  kus(line, k, w);
  if (!eqigcase(w, "fract")) return false;
  for (int i = 0; i < ndim; ++i) {
    kus(line, k, w);
    if (!wordint(w, div[i]) || div[i] == 0) div[i] = 1;
  }
  return true;
}

// The unit matrix goes into tr first, so tr is defined on each way out. False means that the file
// could not be opened; a file that opens but holds no complete matrix still returns true, with the
// unit matrix. n may be at most 6, the size of the local buffers.
bool em9m94matrix(const std::string& name, int n, float* tr) {
  for (int i = 0; i < n * n; ++i) tr[i] = i % (n + 1) == 0 ? 1.f : 0.f;
  const int unit = nextlogicnumber();
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  std::string line;
  bool found = false;
  while (!found && unitreadrecord(unit, line) == UnitOk) found = lowered(line.substr(0, 80)).rfind("trmat", 0) == 0;
  // Rows are collected apart from tr, so a matrix that breaks off halfway cannot leave tr partly
  // changed.
  float rows[36] = {};
  bool complete = found;
  for (int i = 1; complete && i <= n; ++i) {
    if (unitreadrecord(unit, line) != UnitOk) {
      complete = false;
      break;
    }
    // Numbers missing from a row count as 0.
    float row[6] = {};
    int k = 0, ich = 0;
    sttoreal(tofield(line, 256), k, row, n, false, ich);
    // The file has the matrix by rows and tr holds it by columns: with n = 3, row 2, column 3 goes
    // to element 7.
    for (int j = 1; j <= n; ++j) rows[(j - 1) * n + i - 1] = row[j - 1];
  }
  // This is also reached when "trmat" was found but the file ended before n rows; the rows already
  // read are then overwritten or dropped.
  if (!complete) {
    // The earlier layout: the rows after four lines of other data.
    unitrewind(unit);
    bool ok = true;
    for (int i = 0; ok && i < 4; ++i) ok = unitreadrecord(unit, line) == UnitOk;
    for (int i = 1; ok && i <= n; ++i) {
      float row[6] = {};
      ok = unitread(unit, "(6f12.6)", {recarrin(row, n)}) == RecOk;
      for (int j = 1; ok && j <= n; ++j) rows[(j - 1) * n + i - 1] = row[j - 1];
    }
    complete = ok;
  }
  unitclose(unit);
  if (complete)
    for (int i = 0; i < n * n; ++i) tr[i] = rows[i];
  return true;
}

// Must succeed before the first next. The address of f is kept, so f has to outlive the reading,
// and its ImpFormat is rewritten here. ich becomes 1 for an unusable format, a refused .m95 or a
// failed SXD header.
void ImpFormatReader::prepare(ImpFile& f, int unit, int& ich) {
  ich = 0;
  file_ = &f;
  unit_ = unit;
  line_ = 0;
  RealIndices = FreeFormat = FractionFile = false;
  for (int& d : Div) d = 1;
  const int kind = f.ImpKind;
  nInd = f.ImpNIndex;
  // Records of these two kinds have either three or six index fields. With ImpNIndex = 4 the
  // format becomes "(6i4,2f8.2)", while ImpNIndex itself stays 4 and still limits the test in
  // endofdata.
  if ((kind == ImpStoe || kind == ImpBruker) && f.ImpNIndex != 3) nInd = 6;
  const std::string digit(1, static_cast<char>('0' + nInd));
  switch (kind) {
    case ImpVorn93: f.ImpFormat = "(" + digit + "i4,f9.1,f9.4)"; break;
    case ImpShelxF:
    case ImpShelxI:
    case ImpStoe:
    case ImpBruker:
    case ImpSxd: f.ImpFormat = "(" + digit + "i4,2f8.2)"; break;
    case ImpHklf5: f.ImpFormat = "(" + digit + "i4,2f8.2,i4)"; break;
    case ImpDatred:
      f.ImpFormat = formc.FormatM95;
      setm95indices(f.ImpFormat, nInd);
      break;
    default: {
      zhusti(f.ImpFormat);
      mala(f.ImpFormat);
      f.ImpFormat = std::string(usedpart(f.ImpFormat));
      const std::string fmt(usedpart(f.ImpFormat));
      FreeFormat = fmt == "*" || fmt == "(*)";
      if (!FreeFormat) {
        if (recformatcheck(fmt) != RecOk) {
          fechybne(-1.f, -1.f, "the format \"" + fmt + "\" cannot be used", "", 0, 2);
          ich = 1;
          return;
        }
        const std::size_t pi = position(fmt, 'i'), pf = position(fmt, 'f'), pe = position(fmt, 'e');
        // Indices count as real when the format has no i, or when its first f and e both come
        // before the first i. "(3i4,2f10.2)" has i at 3 and f at 7, hence integers;
        // "(3f8.3,2f10.2)" has no i, hence reals.
        RealIndices = pi == 0 || (pf > pe ? pf : pe) < pi;
      }
    }
  }
  // The fraction header of rational twins, and the first line of a free-format file.
  std::string first;
  unitrewind(unit_);
  const bool hasfirst = unitreadrecord(unit_, first) == UnitOk;
  if (kind == ImpDatred && hasfirst && eqigcase(usedpart(first.substr(0, first.size() < 80 ? first.size() : 80)),
                                                "import_report_begin")) {
    fechybne(-1.f, -1.f, "only m95 prepared by DATRED can be imported", "", 0, 2);
    ich = 1;
    return;
  }
  // A header is looked for only when the file has as many indices as the structure and the
  // structure has twin domains of kind 2; otherwise a first line of that form is treated as data.
  if (hasfirst && f.ImpNIndex == modul.NDim && twin.NTwin >= 2 && em9basic.TwinKind == 2)
    FractionFile = em9fractionheader(first, modul.NDim, Div);
  // A free format says nothing about the index type, so the first line decides: a decimal point in
  // one of its first three words makes the indices real. "1 0 2 153.2 4.1" keeps integers, as the
  // points come later.
  if (FreeFormat && hasfirst && !FractionFile) {
    const std::string s = signsapart(first);
    int k = 0;
    std::string w;
    for (int i = 0; i < 3; ++i) {
      kus(s, k, w);
      if (w.find('.') != std::string::npos) RealIndices = true;
    }
  }
  // The first line was only looked at, so it has to be read again as data; a fraction header is
  // passed over instead.
  unitrewind(unit_);
  if (FractionFile) unitreadrecord(unit_, first);
  // Where the s.u. of a fixed record begins: the record of the indices and I alone.
  SuColumn = 0;
  if (!FreeFormat && kind != ImpDatred && kind != ImpSxd) {
    const int zeros[6] = {};
    const float reals[6] = {};
    std::vector<std::string> probe;
    const int code = RealIndices ? recwrite(f.ImpFormat, {recarr(reals, 3), 0.f}, probe)
                                 : recwrite(f.ImpFormat, {recarr(zeros, nInd), 0.f}, probe);
    if (code == RecOk && probe.size() == 1) SuColumn = static_cast<int>(probe[0].size());
  }
  if (kind == ImpSxd && !sxdheader()) ich = 1;
}

// Files may close with a record of zero indices or with a first index above 900. Real indices have
// no such mark, so those files run to their physical end. Index fields beyond ImpNIndex are not
// tested.
bool ImpFormatReader::endofdata(const ImpRecord& r) const {
  if (RealIndices) return false;
  if (r.ih[0] > 900) return true;
  for (int i = 0; i < file_->ImpNIndex && i < 6; ++i)
    if (r.ih[i] != 0) return false;
  return true;
}

namespace {

// A value later squared in single precision: beyond this (or not finite) it is damage.
bool usable(float x) { return std::isfinite(x) && std::fabs(x) < 1.e18f; }

}  // namespace

// r is cleared first, so fields that a kind of file does not supply keep their defaults and
// nothing carries over from the previous reflection. FreeFormat is tested before the kind because
// it replaces the fixed format of the general kinds.
int ImpFormatReader::next(ImpRecord& r) {
  r = ImpRecord{};
  int rc = ImpReadOk;
  if (FreeFormat) rc = nextfree(r);
  else if (file_->ImpKind == ImpDatred) rc = nextdatred(r);
  else if (file_->ImpKind == ImpSxd) rc = nextsxd(r);
  else rc = nextfixed(r);
  if (rc != ImpReadOk) return rc;
  bool ok = usable(r.ri) && usable(r.rs) && usable(r.path) && usable(r.lambda);
  for (int i = 0; i < 6; ++i) ok = ok && usable(r.h[i]) && usable(r.dircos[i]);
  if (ok) return ImpReadOk;
  fereaderror(unit_);
  return ImpReadError;
}

int ImpFormatReader::nextfixed(ImpRecord& r) {
  const ImpFile& f = *file_;
  std::string rec;
  const int rc = unitreadrecord(unit_, rec);
  if (rc == UnitEnd) return ImpReadEnd;
  int code = RecBadField;
  if (rc == UnitOk) {
    // Real indices are read as three values into h, whatever nInd is; integer ones go into ih.
    if (RealIndices)
      code = recread(f.ImpFormat, rec, {recarrin(r.h, 3), r.ri, r.rs});
    else if (f.ImpKind == ImpHklf5)
      code = recread(f.ImpFormat, rec, {recarrin(r.ih, nInd), r.ri, r.rs, r.batch});
    else
      code = recread(f.ImpFormat, rec, {recarrin(r.ih, nInd), r.ri, r.rs});
  }
  if (code != RecOk) {
    fereaderror(unit_);
    return ImpReadError;
  }
  // A record cut before its s.u. would read it as zero; the closing 0 0 0 may be short, and a
  // blank line reads as before.
  if (SuColumn > 0 && idel(rec) > 0 && idel(rec) <= SuColumn) {
    // With SuColumn = 20, a record of 18 used characters passes only if its integer indices are
    // all zero. Real indices have no closing record, so there a short record is an error.
    bool zero = !RealIndices;
    for (int i = 0; i < nInd && zero; ++i) zero = r.ih[i] == 0;
    if (!zero) {
      fereaderror(unit_);
      return ImpReadError;
    }
  }
  // These files keep I (or F) divided by 10.
  if (f.ImpKind == ImpShelxF || f.ImpKind == ImpShelxI || f.ImpKind == ImpBruker || f.ImpKind == ImpHklf5) {
    r.ri *= 10.f;
    r.rs *= 10.f;
  }
  // Here only a record with all indices zero closes the data; a first index above 900 is returned
  // as a reflection, unlike in endofdata.
  if (f.ImpKind == ImpHklf5) {
    for (int i = 0; i < nInd; ++i)
      if (r.ih[i] != 0) return ImpReadOk;
    return ImpReadEnd;
  }
  return endofdata(r) ? ImpReadEnd : ImpReadOk;
}

int ImpFormatReader::nextfree(ImpRecord& r) {
  std::string rec;
  for (;;) {
    const int rc = unitreadrecord(unit_, rec);
    if (rc == UnitEnd) return ImpReadEnd;
    if (rc != UnitOk) {
      fereaderror(unit_);
      return ImpReadError;
    }
    if (idel(rec.substr(0, rec.size() < 80 ? rec.size() : 80)) > 0) break;
  }
  // Only the first 80 characters count, both here and in the test for blank lines. Splitting at
  // the signs lets indices that run together be read, "0-2" as 0 and -2; words after the s.u. are
  // ignored.
  const std::string s = signsapart(rec.substr(0, rec.size() < 80 ? rec.size() : 80));
  int k = 0;
  std::string w;
  bool ok = true;
  for (int i = 0; ok && i < nInd; ++i) {
    kus(s, k, w);
    ok = RealIndices ? wordreal(w, r.h[i]) : wordint(w, r.ih[i]);
  }
  if (ok) {
    kus(s, k, w);
    ok = wordreal(w, r.ri);
  }
  if (ok) {
    kus(s, k, w);
    ok = wordreal(w, r.rs);
  }
  if (!ok) {
    fereaderror(unit_);
    return ImpReadError;
  }
  return endofdata(r) ? ImpReadEnd : ImpReadOk;
}

// The .m95 routine works from the global format and dimension, so both are set to the file's index
// count for the call and put back straight after it, before any return. Moving a return ahead of
// the restoring lines would leave the current structure with the wrong dimension.
int ImpFormatReader::nextdatred(ImpRecord& r) {
  const std::string keepformat = formc.FormatM95;
  const int keepdim = modul.NDim;
  for (;;) {
    setm95indices(formc.FormatM95, nInd);
    modul.NDim = nInd;
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(unit_, iend, ierr);
    formc.FormatM95 = keepformat;
    modul.NDim = keepdim;
    if (iend != 0) return ImpReadEnd;
    if (ierr != 0) {
      fereaderror(unit_);
      return ImpReadError;
    }
    M95refl& m = m95refl;
    // Standard reflections are measured again and again; they are not data.
    if (m.RefNo95 <= 0) continue;
    const float corr = m.CorrLp95 * m.CorrAbs95;
    int raw[6] = {}, ih[6] = {};
    for (int i = 0; i < nInd; ++i) raw[i] = m.Ih95(i + 1);
    indtr(raw, M94Matrix, ih, nInd);
    // The test is on the transformed indices, and a first index above 900 skips this reflection
    // without ending the data.
    if (ih[0] > 900) continue;
    for (int i = 0; i < nInd; ++i) r.ih[i] = ih[i];
    r.ri = m.Ri95 * corr;
    r.rs = m.Rs95 * corr;
    r.ang[0] = m.Ang95(1);
    r.ang[1] = m.Ang95(2);
    r.path = m.TBar95;
    for (int i = 0; i < 6; ++i) r.dircos[i] = m.DirCos95.data()[i];
    return ImpReadOk;
  }
}

// Looks for the angles and the matrix in whichever order they come and fails if the file ends
// before both are found. The result is sxdM_, which nextsxd needs for the direction cosines.
bool ImpFormatReader::sxdheader() {
  bool angles = false, matrix = false;
  float phi = 0.f, chi = 0.f, omega = 0.f;
  float b[9] = {};
  std::string line;
  bool pending = false;  // a line already read that the search looks at next
  while (!(angles && matrix)) {
    if (!pending) {
      const int rc = unitreadrecord(unit_, line);
      if (rc != UnitOk) {
        fereaderror(unit_);
        return false;
      }
    }
    pending = false;
    const std::string low = lowered(line.substr(0, line.size() < 80 ? line.size() : 80));
    std::size_t p = low.find("phi, chi, omega");
    if (p != std::string::npos) {
      float v[3] = {};
      // 15 is the length of the text searched for, so reading starts directly after it. If three
      // numbers do not follow, the search goes on.
      int k = static_cast<int>(p + 15), ich = 0;
      sttoreal(tofield(low, 256), k, v, 3, false, ich);
      if (ich == 0) {
        phi = v[0];
        chi = v[1];
        omega = v[2];
        angles = true;
        // This changes the shared axis senses, and the rotations below use them.
        for (int i = 1; i <= 3; ++i) zakladd.AngSense(i) = 1.f;
      }
      continue;
    }
    if (low.find("ub and abc matrix") == std::string::npos) continue;
    bool full = true;
    for (int row = 0; full && row < 3; ++row) {
      if (unitreadrecord(unit_, line) != UnitOk) {
        fereaderror(unit_);
        return false;
      }
      float v[6] = {};
      // The header is commented out for the data reading: its numbers may follow a "#".
      const std::size_t at = line.find_first_not_of(' ');
      int k = at != std::string::npos && line[at] == '#' ? static_cast<int>(at) + 1 : 0, ich = 0;
      sttoreal(tofield(line, 256), k, v, 6, false, ich);
      if (ich != 0) {
        full = false;
        // The line that failed as a matrix row may itself be a heading, so the outer search looks
        // at it before reading another.
        pending = true;
        break;
      }
      // Columns 2, 1 and 3 of B, the first two negated: the instrument's axes onto ours.
      const int col = row == 0 ? 1 : (row == 1 ? 0 : 2);
      const float sign = row < 2 ? -1.f : 1.f;
      // Only the last three of the six numbers are used. A first row ending in 0.1 0.2 0.3 fills
      // b[3] to b[5] with -0.1 -0.2 -0.3; the third row goes to b[6] to b[8] with its signs kept.
      for (int i = 0; i < 3; ++i) b[3 * col + i] = sign * v[3 + i];
    }
    matrix = full;
  }
  float binv[9], det = 0.f;
  matinv(b, binv, det, 3);
  if (std::fabs(det) < 1e-20f) {
    fechybne(-1.f, -1.f, "the UB matrix of the SXD file is singular", "", 0, 2);
    return false;
  }
  // R = Rz(omega f3) Rx(chi f2) Rz(phi f1), then M = R B^-1.
  float rz1[9], rx[9], rz2[9], t[9], r[9];
  setrotmataboutaxis(omega * zakladd.AngSense(3), 3, rz1);
  setrotmataboutaxis(chi * zakladd.AngSense(2), 1, rx);
  setrotmataboutaxis(phi * zakladd.AngSense(1), 3, rz2);
  auto mul = [](const float* a, const float* c, float* out) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0.;
        for (int l = 0; l < 3; ++l) s += static_cast<double>(a[i + 3 * l]) * c[l + 3 * j];
        out[i + 3 * j] = static_cast<float>(s);
      }
  };
  mul(rz1, rx, t);
  mul(t, rz2, r);
  mul(r, binv, sxdM_);
  // The search may have stopped anywhere in the file, so reading restarts at the top and nextsxd
  // skips the header lines. line_ restarts too, to stay in step with the file.
  unitrewind(unit_);
  line_ = 0;
  return true;
}

// There is no closing record for this kind: zero indices are returned as data, and only the end of
// the file ends the reading.
int ImpFormatReader::nextsxd(ImpRecord& r) {
  const ImpFile& f = *file_;
  std::string rec;
  for (;;) {
    const int rc = unitreadrecord(unit_, rec);
    if (rc == UnitEnd) return ImpReadEnd;
    ++line_;
    if (rc != UnitOk) {
      fereaderror(unit_);
      return ImpReadError;
    }
    const std::string low = lowered(rec.substr(0, rec.size() < 256 ? rec.size() : 256));
    const std::size_t first = low.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (low[first] == '#' || low[first] == '(' || low.find("unobserved") != std::string::npos) continue;
    break;
  }
  // For three indices the record is 12 + 20 + 5 + 70 = 107 columns wide and its last field starts
  // at column 98, so a record with 97 or fewer used columns is refused.
  const std::string fmt = "(" + std::string(1, static_cast<char>('0' + f.ImpNIndex)) + "i4,2f10.2,i5,7f10.4)";
  int run = 0;
  float v[7] = {};
  // Every field is used: a record that ends before its last one was cut.
  if (idel(rec) <= 4 * f.ImpNIndex + 85 ||
      recread(fmt, rec, {recarrin(r.ih, f.ImpNIndex), r.ri, r.rs, run, recarrin(v, 7)}) != RecOk) {
    fereaderror(unit_);
    return ImpReadError;
  }
  // Runs are numbered on from the first data set of this import: ImpScale 3 and run 2 give set 4.
  r.set = f.ImpScale + run - 1;
  // The data-set number goes into a two-digit field of the record.
  if (r.set > 99 || r.set < -9) {
    fechybne(-1.f, -1.f,
             "the data set " + std::to_string(r.set) + " of run " + std::to_string(run) + " at line " +
                 std::to_string(line_) + " cannot be stored",
             "data-set numbers above 99 do not fit the reflection records", 0, 2);
    return ImpReadError;
  }
  r.ri *= v[2];
  r.rs *= v[2];
  r.path = v[3];
  r.lambda = v[0];
  // s is a unit vector from two angles in degrees. With both angles 0 it is (-1, 0, 0), the same
  // as u.
  const double a = (v[5] + 180.0) * kToRad, b = v[6] * kToRad;
  const double u[3] = {-1., 0., 0.};
  const double s[3] = {std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
  const float* c = &metrics.CellRec(1, 1, metrics.KPhase);
  // The sum runs over the rows of M, so both vectors are multiplied by its transpose and then
  // divided by the matching CellRec value. The results for u fill dircos[0] to [2], those for s
  // fill [3] to [5]; a zero divisor gives a value that is not finite, which next rejects.
  for (int i = 0; i < 3; ++i) {
    double d1 = 0., d2 = 0.;
    for (int l = 0; l < 3; ++l) {
      d1 += u[l] * sxdM_[l + 3 * i];
      d2 += s[l] * sxdM_[l + 3 * i];
    }
    r.dircos[i] = static_cast<float>(d1 / c[i]);
    r.dircos[3 + i] = static_cast<float>(d2 / c[i]);
  }
  return ImpReadOk;
}

}  // namespace vorn
