/*
 * Keeps a limited number of trial lattices as text blocks in one work file, compares two of them,
 * and writes the held peaks with the current matrix as a KUMA table. Storing appends a block to
 * the file and a line to StoredList, so entry k - 1 of that list describes block k; restoring
 * finds a block by counting "begin" records. Restoring and comparing work through the shared
 * drpeaks, drkumaindexstate and ormat, so reading a stored lattice replaces the current one.
 */
#include "diffractometer/drkumastore.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumaindexwindow.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"
#include "files/reflfiles/ormat.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/blocks/selw.h"
#include "platform/files/writelinesfile.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
std::string fmti(const char* f, int v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// UB is in 1/A, so its determinant is the reciprocal cell volume and 1/det the cell volume in A^3:
// 0.001 gives 1000. A left-handed matrix gives a negative volume, a singular one 0.
double volume() {
  float det = 0.f, ubi[9];
  matinv(ormat.UB.data(), ubi, det, 3);
  return det != 0.f ? 1. / det : 0.;
}

// A file that cannot be opened gives an empty list, which lets the first stored lattice start a
// new work file.
std::vector<std::string> readlines(const std::string& name) {
  std::vector<std::string> l;
  std::ifstream f(name);
  for (std::string s; std::getline(f, s);) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    l.push_back(s);
  }
  return l;
}

// Fixed-width integer and real fields of a record; false when a field is no number.
bool fields(const std::string& rec, std::size_t start, int width, int count, double* v) {
  // Field i begins at start + i * width, so start 30 with width 5 reads columns 30-34 and 35-39,
  // counted from 0. A blank field, or one starting beyond the end of the record, fails; v then
  // keeps the values read before it.
  for (int i = 0; i < count; i++) {
    const std::size_t at = start + static_cast<std::size_t>(i * width);
    if (at >= rec.size()) return false;
    std::istringstream s(rec.substr(at, static_cast<std::size_t>(width)));
    if (!(s >> v[i])) return false;
  }
  return true;
}

}  // namespace

bool drkumastore() {
  const Drpeaks& p = drpeaks;
  Drkumaindexstate& st = drkumaindexstate;
  if (st.NStored >= MaxStored) {
    fechybne(-1.f, -1.f, "number of stored matrices limited to 10", "", 0, 2);
    return false;
  }
  const double vol = volume();
  std::vector<std::string> l = readlines(st.WorkFile);
  // A block takes NPeak + 6 records: "begin", the counters, one per peak, three rows of UB and
  // "end", so 16 for ten peaks. The field widths written here must stay those that
  // drkumarestoreblock cuts out.
  l.push_back("begin");
  l.push_back(fmti("%5d", p.NPeak) + fmti("%5d", st.NIndexed) + fmti("%5d", st.NSelected) +
              fmti("%5d", st.NIndexedSel) + fmt("%10.1f", vol));
  for (int i = 1; i <= p.NPeak; i++)
    l.push_back(fmt("%10.6f", p.PeakX(1, i)) + fmt("%10.6f", p.PeakX(2, i)) + fmt("%10.6f", p.PeakX(3, i)) +
                fmti("%5d", p.PeakState(i)) + fmti("%5d", p.PeakIndexed(i)));
  for (int r = 1; r <= 3; r++)
    l.push_back(fmt("%10.6f", ormat.UB(r, 1)) + fmt("%10.6f", ormat.UB(r, 2)) + fmt("%10.6f", ormat.UB(r, 3)));
  l.push_back("end");
  if (!writelinesfile(st.WorkFile, l)) {
    fechybne(-1.f, -1.f, "the file of stored lattices cannot be written", st.WorkFile, 0, 2);
    return false;
  }
  const double pct = p.NPeak > 0 ? 100. * st.NIndexed / p.NPeak : 0.;
  std::string text = "Volume : " + fmt("%6.1f", vol) + " indexed " + std::to_string(st.NIndexed) + "/" +
                     std::to_string(p.NPeak) + " ~ " + fmt("%5.1f", pct) + "%";
  // The list grows only after the file has been written, so a failed write leaves NStored in step
  // with the stored blocks.
  st.StoredList[st.NStored] = tofield(text, 45);
  st.NStored++;
  return true;
}

bool drkumarestoreblock(int k) {
  Drpeaks& p = drpeaks;
  Drkumaindexstate& st = drkumaindexstate;
  if (!existfile(st.WorkFile)) return false;
  const std::vector<std::string> l = readlines(st.WorkFile);
  std::size_t at = 0;
  // With k = 2 the first "begin" raises found to 1 and the search goes on; the second stops it
  // with at on that record. A k below 1 matches nothing, as found is at least 1 when compared.
  for (int found = 0; at < l.size(); at++)
    if (eqigcase(usedpart(l[at]), "begin") && ++found == k) break;
  if (at >= l.size()) return false;
  ++at;
  double h[5];
  // The fifth counter field, the volume, is not read back.
  if (at >= l.size() || !fields(l[at], 0, 5, 4, h)) return true;
  p.NPeak = static_cast<int>(h[0]);
  st.NIndexed = static_cast<int>(h[1]);
  st.NSelected = static_cast<int>(h[2]);
  st.NIndexedSel = static_cast<int>(h[3]);
  ++at;
  for (int i = 1; i <= p.NPeak; i++, at++) {
    double x[3], f[2];
    if (at >= l.size() || !fields(l[at], 0, 10, 3, x) || !fields(l[at], 30, 5, 2, f)) return true;
    // The block holds neither the fourth value nor the intensity of a peak, so those stay as the
    // held list has them.
    for (int c = 0; c < 3; c++) p.PeakX(c + 1, i) = static_cast<float>(x[c]);
    p.PeakState(i) = static_cast<int>(f[0]);
    p.PeakIndexed(i) = static_cast<int>(f[1]);
  }
  for (int r = 1; r <= 3; r++, at++) {
    double x[3];
    if (at >= l.size() || !fields(l[at], 0, 10, 3, x)) return true;
    for (int c = 0; c < 3; c++) ormat.UB(r, c + 1) = static_cast<float>(x[c]);
  }
  return true;
}

void drkumarestore() {
  Drkumaindexstate& st = drkumaindexstate;
  if (!existfile(st.WorkFile)) return;
  std::vector<std::string> items(st.StoredList, st.StoredList + st.NStored);
  const int k = femenu(-1.f, -1.f, items, 1, st.NStored, 0, 0, 45);
  if (k < 1 || k > st.NStored) return;
  drkumarestoreblock(k);
}

// One reflection has x = U1.h1 = U2.h2, hence h2 = T.h1: T turns indices of lattice k1 into those
// of lattice k2. For k1 = k2 it is the unit matrix, apart from rounding.
bool drkumacomparematrix(int k1, int k2, float* t) {
  if (!drkumarestoreblock(k1)) return false;
  // U1 has to be copied before the second block is read, because that read overwrites ormat.UB.
  float u1[9];
  std::copy(ormat.UB.data(), ormat.UB.data() + 9, u1);
  if (!drkumarestoreblock(k2)) return false;
  float u2i[9], det = 0.f;
  matinv(ormat.UB.data(), u2i, det, 3);
  if (det == 0.f) return false;
  multm(u2i, u1, t, 3, 3, 3);
  std::copy(u1, u1 + 9, ormat.UB.data());
  return true;
}

void drkumacompare() {
  Drkumaindexstate& st = drkumaindexstate;
  const int n = st.NStored;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 250.f, 0, n + 5, "Relationship between stored lattices", 0, colors.ColorLightGray, -1,
                0);
  fequestlabelmake(id, 65.f, 1, "Lattice #1", "C");
  fequestlabelmake(id, 185.f, 1, "Lattice #2", "C");
  for (int i = 0; i < n; i++) {
    fequestselwmake(id, 5.f, i + 2, st.StoredList[i], 118.f, defsize.SelwYd, 1, 1);
    fequestselwmake(id, 127.f, i + 2, st.StoredList[i], 118.f, defsize.SelwYd, 1, 2);
  }
  for (int i = 0; i < n; i++) {
    fequestselwopen(2 * i + 1, i == 0);
    fequestselwopen(2 * i + 2, i == 0);
  }
  fequestlabelmake(id, 125.f, n + 2, "Twinning matrix #1 to #2", "C");
  int k1 = 1, k2 = 1;
  std::string shown[3];
  // t is stored by columns, so printed row i is column i of T: reciprocal axis i of lattice #1
  // expressed in the reciprocal axes of lattice #2. Zeros are shown when T could not be formed.
  // The last text is kept in shown because removing a label needs it.
  auto show = [&]() {
    float t[9];
    const bool ok = drkumacomparematrix(k1, k2, t);
    for (int i = 0; i < 3; i++) {
      std::string s;
      for (int j = 0; j < 3; j++) s += fmt("%8.4f", ok ? t[j + 3 * i] : 0.f);  // row i of T^T
      if (!shown[i].empty()) fequestlabelremove(id, 125.f, n + 3 + i, shown[i], "C");
      fequestlabelmake(id, 125.f, n + 3 + i, s, "C");
      shown[i] = s;
    }
  };
  show();
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventSelection && event.CheckNumber >= 1 && event.CheckNumber <= 2 * n) {
      // The switches were made left, right, row by row, so odd numbers belong to lattice #1 and
      // even ones to #2: 5 sets k1 = 3, 6 sets k2 = 3.
      const int c = event.CheckNumber;
      if (c % 2 == 1) k1 = (c + 1) / 2;
      else k2 = c / 2;
      eventdone();
      show();
    } else {
      nebylosetren();
    }
  }
  fequestremove(id);
  // Lattice #1's matrix and flags belong together.
  drkumarestoreblock(k1);
}

bool drkumasavetable(const std::string& name) {
  const Drpeaks& p = drpeaks;
  const Drkumaindexstate& st = drkumaindexstate;
  const float l = KumaLambda;
  std::vector<std::string> out;
  out.push_back(std::to_string(p.NPeak));
  for (int i = 1; i <= p.NPeak; i++) {
    float x4[4];
    // The table holds vectors multiplied by the wavelength, the fourth value included, and
    // drkumatableread divides them again: 0.1 is written as 0.071073.
    for (int k = 0; k < 4; k++) x4[k] = l * p.PeakX(k + 1, i);
    out.push_back(kumapeakwrite(x4, p.PeakInt(i), p.PeakFlag(i)));
  }
  const int kp = metrics.KPhase;
  for (int r = 1; r <= 3; r++) {
    float row[3], su[3];
    for (int c = 1; c <= 3; c++) {
      row[c - 1] = l * ormat.UB(r, c);
      su[c - 1] = l * st.SUB[(r - 1) + 3 * (c - 1)];
    }
    out.push_back(kumarowwrite(row));
    out.push_back(kumarowwrite(su));
  }
  for (int r = 1; r <= 3; r++) {
    float row[3], su[3];
    for (int c = 1; c <= 3; c++) {
      // A metric element is a product of two reciprocal lengths, so it takes the wavelength
      // squared.
      row[c - 1] = l * l * metrics.MetricRec(r, c, 1, kp);
      su[c - 1] = l * l * st.SGStar[(r - 1) + 3 * (c - 1)];
    }
    out.push_back(kumarowwrite(row));
    out.push_back(kumarowwrite(su));
  }
  std::string last;
  recwrite("(2i10)", {0, 1}, last);
  out.push_back(last);
  if (!writelinesfile(name, out)) {
    fechybne(-1.f, -1.f, "the peak table cannot be written", name, 0, 2);
    return false;
  }
  return true;
}

void drkumasave() {
  std::string name;
  int ich = 0;
  fefilemanager("Select output peak table file", name, "*.ta*", 0, 1, ich);
  const std::string file(usedpart(name));
  if (ich != 0 || file.empty()) return;
  if (existfile(file)) {
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("The file \"" + file + "\" already exists", 75);
    if (!feyesnoheader(-1.f, -1.f, "Do you want to rewrite it?", 0)) return;
  }
  drkumasavetable(file);
}

}  // namespace vorn
