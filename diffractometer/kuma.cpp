/*
 * Runs a menu that writes reflection lists with a chosen psi, or hands over to indexation or cell
 * refinement. For a list, generateitem asks for the output name, opens a working copy and calls
 * generate, which reads indices from the .gen file, lets kumachoose find a permitted psi and
 * writes the accepted reflections in measuring order. The psi = 0 item skips that search and keeps
 * the order of the .gen file. Failures travel up as false and end in units.ErrFlag, while
 * kumafilename keeps the chosen name for the next question.
 */
#include "diffractometer/kuma.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/const.h"
#include "crystal/scattering/reflindices.h"
#include "datred/goniometer/kumaangles.h"
#include "datred/goniometer/kumaconst.h"
#include "datred/goniometer/kumarotations.h"
#include "diffractometer/checkproblems.h"
#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumarefine.h"
#include "files/dialogs/generquest.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/ormat.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/files/fereadfilename.h"

namespace vorn {

std::string kumafilename = "km4.hkl";

void resetkuma() { kumafilename = "km4.hkl"; }

namespace {

const float Deg = 180.f / kPiF;

// The values are the line numbers of the menu in kuma(), counted from 1, so the two must keep the
// same order.
enum Item { PsiZero = 1, PsiOptimal = 2, ForN2 = 3, Indexation = 4, CellRefinement = 5 };

// The box over an existing output file: 1 Append, 2 Rewrite, 3 Cancel, 0 left otherwise.
int existsbox(const std::string& name) {
  int id = nextquestid();
  if (id == 0) return 0;
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 1, "The file \"" + name + "\" already exists.", 0, colors.ColorLightGray,
                -1, -1);
  const char* const labels[3] = {"%Append", "%Rewrite", "%Cancel"};
  int first = 0;
  for (int i = 0; i < 3; i++) {
    // The left edges are 7.5, 55 and 102.5; with a width of 40 the last button ends at 142.5,
    // which leaves the same margin of 7.5 in the box of 150.
    fequestbuttonmake(id, 7.5f + 47.5f * static_cast<float>(i), 1, 40.f, defsize.ButYd, labels[i]);
    if (i == 0) first = but.ButtonLastMade;
    fequestbuttonopen(but.ButtonLastMade, 1);
  }
  int chosen = 0, flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    // The answer is the offset from the first button, which relies on the three buttons having
    // consecutive numbers.
    if (event.CheckType == kEventButton && event.CheckNumber >= first && event.CheckNumber < first + 3) {
      chosen = event.CheckNumber - first + 1;
      break;
    }
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  fequestremove(id);
  return chosen;
}

// The output file question; false ends the tools.
bool askfile(bool& append) {
  for (;;) {
    std::string name = tofield(kumafilename, 256);
    int ich = 0;
    fereadfilename(name, "Define output hkl file", "*.hkl", ich);
    if (ich != 0) return false;
    kumafilename = std::string(usedpart(name));
    if (kumafilename.empty()) return false;
    append = false;
    if (!existfile(kumafilename)) return true;
    // Cancel gives 3, which matches none of the tests below, so the loop asks for another file
    // name.
    const int c = existsbox(kumafilename);
    if (c == 1) append = true;
    if (c == 1 || c == 2) return true;
    // Leaving the box but by its buttons writes nothing.
    if (c == 0) return false;
  }
}

// The old lines of the output cut to 80 characters and without trailing blanks.
bool copyoldlines(const std::string& from, int unit) {
  const int in = nextlogicnumber();
  if (unitopen(in, from, UnitForm::Formatted, "old") != UnitOk) {
    fechybne(-1.f, -1.f, "the file \"" + from + "\" cannot be read", "", 0, 2);
    return false;
  }
  std::string line;
  bool ok = true;
  for (;;) {
    const int r = unitreadrecord(in, line);
    if (r == UnitEnd) break;
    if (r != UnitOk) {
      fechybne(-1.f, -1.f, "the file \"" + from + "\" cannot be read", "", 0, 2);
      ok = false;
      break;
    }
    if (unitwriterecord(unit, usedpart(std::string_view(line).substr(0, 80))) != UnitOk) {
      ok = false;
      break;
    }
  }
  unitclose(in);
  return ok;
}

// A warning for a reflection that is dropped; in batch one console line.
void dropped(const int* ih, int ndim) {
  std::string s;
  std::vector<int> v(ih, ih + ndim);
  recwrite("(6i4)", {recarr(v.data(), ndim)}, s);
  zdrcnicisla(s, ndim);
  // The cut to 75 characters matches the length of the text field filled below.
  const std::string line = ("Reflection : " + std::string(usedpart(s)) + " cannot be optimized").substr(0, 75);
  if (!baskeys.GraphicsOn) {
    consolewrite(" WARNING: " + line);
    return;
  }
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield(line, 75);
  feinfoout(-1.f, -1.f, "WARNING");
}

// One accepted reflection of the list.
struct Entry {
  // The real indices, the setting found by kumachoose and the sorting key. For the psi = 0 item, c
  // and key keep their initial values and are not written.
  float h[3];
  KumaChoice c;
  int key = 0;
};

float theta(const float* h) {
  int ih[6] = {};
  float hh[3] = {h[0], h[1], h[2]}, s = 0.f, sq = 0.f;
  fromindsinthl(ih, hh, s, sq, 1, 1);
  // The product is the sine of theta. The limit of 1 gives 90 degrees for a reflection out of
  // reach of the wavelength, where the arcsine would otherwise be NaN; 0.71 times 0.5 gives 0.355,
  // that is about 20.8 degrees.
  const float x = std::min(1.f, atomy.LamAve * s);
  return std::asin(x) * Deg;
}

}  // namespace

// Starts from the setting at psi = 0 and turns about the diffraction vector in 5 degree steps
// until checkproblems accepts the position. Returns false if no usable psi was found. On success
// c.psi is in radians, while c.a and c.dtheta are in degrees; dtheta is computed only for the
// optimal psi item.
bool kumachoose(int item, const int* ih, const float* h, KumaChoice& c) {
  float ang[4] = {}, r[9], x2[3] = {}, hh[3] = {h[0], h[1], h[2]};
  int ierr = 0;
  anglesfromhkl(hh, 0.f, ang, r, ierr);
  float psi0 = 0.f, besta = -99999.f, bestapsi = 0.f;
  int limit = 36;
  c = KumaChoice();
  if (item == PsiOptimal) {
    // The neighbour: the first satellite of a main reflection, the main reflection of a
    // satellite.
    float v[3] = {static_cast<float>(ih[0]), static_cast<float>(ih[1]), static_cast<float>(ih[2])};
    if (ih[3] == 0 && ih[4] == 0)
      for (int i = 0; i < 3; i++) v[i] += modul.QVec(i + 1, 1, 1, metrics.KPhase);
    // For a satellite of 0 0 0 the main reflection is the zero vector, which has no direction, so
    // 1 0 0 stands in for it.
    if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) <= 0.001f) v[0] = 1.f;
    multm(ormat.UB.data(), v, x2, 3, 3, 1);
    // In double: near 0 and 180 degrees the arccosine magnifies the rounding of the cosine.
    double dot = 0.0, l1 = 0.0, l2 = 0.0;
    // x is the vector of the reflection and y that of the neighbour, so c.a becomes the angle
    // between x and the step y - x from one to the other. A zero length gives the cosine -1 and
    // thus 180 degrees.
    for (int i = 0; i < 3; i++) {
      double x = 0.0, y = 0.0;
      for (int j = 0; j < 3; j++) {
        x += static_cast<double>(ormat.UB(i + 1, j + 1)) * hh[j];
        y += static_cast<double>(ormat.UB(i + 1, j + 1)) * v[j];
      }
      dot += x * (y - x);
      l1 += x * x;
      l2 += (y - x) * (y - x);
    }
    const double len = std::sqrt(l1 * l2);
    const double cs = len > 0.0 ? dot / len : -1.0;
    c.a = static_cast<float>(std::fabs(cs) < 1.0 ? std::acos(cs) * 180.0 / kPi : (cs >= 1.0 ? 0.0 : 180.0));
    if (l2 == 0.0) c.a = 180.f;
    c.dtheta = theta(v) - theta(h);
    float rot[9], y[3];
    // The neighbour's vector is carried through the setting at psi = 0, and its direction in the
    // x-z plane gives the psi from which the search starts.
    setrotkuma(ang[0] - ang[1], ang[2], ang[3], rot);
    multm(rot, x2, y, 3, 3, 1);
    psi0 = -angkuma(y[2], y[0]);
    // Nine steps of 5 degrees keep the search within 45 degrees of the preferred psi or of its
    // opposite; the default of 36 steps covers a half turn each way.
    limit = 9;
  }
  const float step = 5.f / Deg;
  int bestcount = 9999;
  bool taken = false;
  // The four branches are psi0 forwards, psi0 backwards, then the same two from psi0 plus 180
  // degrees.
  for (int t = 0; t < 4 && !taken; t++) {
    float psi = t < 2 ? psi0 : psi0 + kPiF;
    if (psi > kPiF) psi -= 2.f * kPiF;
    const float dir = t % 2 == 0 ? 1.f : -1.f;
    for (int k = 0;; k++) {
      int ist[4] = {};
      anglesfromrotation(ang, r, psi, ierr);
      if (ierr == 0) checkproblems(ang, ist, ierr);
      if (item == ForN2 && ierr == 0) {
        // The angle between the phi axis and the gas stream of the cooler.
        float rot[9], y[3];
        const float z[3] = {0.f, 0.f, 1.f};
        setrotkuma(ang[0] - ang[1], ang[2], ang[3], rot);
        multm(rot, z, y, 3, 3, 1);
        // The stream direction is the unit vector (0.5, 0, 0.866025), 30 degrees from z, so a phi
        // axis along z gives 30 degrees. The clamp keeps the arccosine within its domain.
        const float p = std::clamp(0.5f * y[0] + 0.866025f * y[2], -0.999999f, 0.999999f);
        const float a = std::acos(p) * Deg;
        if (a > 70.f) {
          c.psi = psi;
          c.a = a;
          std::copy(ist, ist + 4, c.ist.begin());
          taken = true;
          break;
        }
        // A permitted position at 70 degrees or less is only remembered as the best so far;
        // setting ierr below makes the search go on as if it had been refused.
        if (a > besta) {
          besta = a;
          bestapsi = psi;
          std::copy(ist, ist + 4, c.ist.begin());
        }
        ierr = 1;
      }
      if (ierr == 0) {
        // The psi with the fewest steps from its start wins, and the strict comparison leaves a
        // tie with the earlier branch.
        if (k < bestcount) {
          bestcount = k;
          c.psi = psi;
          std::copy(ist, ist + 4, c.ist.begin());
        }
        break;
      }
      if (k >= limit) break;
      psi += dir * step;
    }
    // No other branch can beat zero steps, so the rest are skipped.
    if (bestcount == 0) break;
  }
  if (item == ForN2) {
    if (taken) return true;
    // besta still has its starting value if no position at all was permitted; otherwise the
    // largest angle found is used, although it does not exceed 70 degrees.
    if (besta < -9999.f) return false;
    c.psi = bestapsi;
    c.a = besta;
    return true;
  }
  // The bound is strict: with a limit of 9 a hit after 8 steps (40 degrees) counts, one after 9
  // steps does not.
  return bestcount < limit;
}

// Ten-thousandths of a degree, the resolution of the f10.4 output, so grouping and printed value
// agree: 72.5 gives 725000, and 69.99996 rounds to 700000 and counts as 70.
int kumakey(float a) { return static_cast<int>(std::lround(static_cast<double>(a) * 10000.0)); }

// Returns positions in keys, counted from 0, and keeps the input order within each group: keys
// 650000, 720000, 700000 give 1, 2, 0.
std::vector<int> kumapassorder(const std::vector<int>& keys) {
  std::vector<int> order;
  order.reserve(keys.size());
  // First the reflections whose phi axis keeps at least 70 degrees from the gas stream.
  for (int pass = 0; pass < 2; pass++)
    for (std::size_t i = 0; i < keys.size(); i++)
      if ((std::abs(keys[i]) >= 700000) == (pass == 0)) order.push_back(static_cast<int>(i));
  return order;
}

namespace {

// The list of item 1, 2 or 3 written into the copy open on unit; false after a failure
// (reported) or a stop of the dialog.
bool generate(int item, int unit) {
  // Cleared first because the steps below are judged by this flag alone, and an old error would
  // stop the run.
  units.ErrFlag = 0;
  if (item == PsiZero) {
    iom50(0, 0);
    if (units.ErrFlag != 0) return false;
    comsym(metrics.KPhase, 0);
  } else {
    iom94(0);
    if (units.ErrFlag == 0) iom50(0, 0);
    if (units.ErrFlag != 0) return false;
  }
  if (units.ErrFlag != 0) return false;
  generquest(3, unit);
  if (units.ErrFlag != 0) return false;
  const int gen = nextlogicnumber();
  openfile(gen, structurebase() + ".gen", "formatted", "old");
  if (units.ErrFlag != 0) return false;
  const int ndim = std::clamp(modul.NDim, 3, 6);
  std::vector<Entry> list;
  int n = 0;
  bool ok = true;
  for (;;) {
    int ih[6] = {};
    if (unitread(gen, formc.FormatRefl, {recarrin(ih, ndim)}) != RecOk) break;
    // A first index above 900 marks the end of the list; a failed read or the end of the file ends
    // it as well.
    if (ih[0] > 900) break;
    Entry e;
    indrealfromind(ih, e.h, 1);
    if (item != PsiZero) {
      if (!kumachoose(item, ih, e.h, e.c)) {
        dropped(ih, ndim);
        continue;
      }
      e.key = kumakey(e.c.a);
    }
    // Tested before the entry is added, so exactly KumaMaxRefl reflections are still allowed; one
    // more abandons the whole list instead of cutting it short.
    if (n >= KumaMaxRefl) {
      fechybne(-1.f, -1.f, "more than " + std::to_string(KumaMaxRefl) + " reflections were accepted",
               "the list was not written", 0, 2);
      ok = false;
      break;
    }
    list.push_back(e);
    n++;
  }
  unitclose(gen);
  if (!ok) return false;
  // The three indices and at most three further values fill the six real fields of the format, so
  // a reflection takes one record.
  auto write = [&](const Entry& e, std::initializer_list<float> more) {
    std::vector<float> v = {e.h[0], e.h[1], e.h[2]};
    v.insert(v.end(), more);
    return unitwrite(unit, "(6f10.4,4i10)", {recarr(v.data(), static_cast<int>(v.size()))}) == RecOk;
  };
  if (item == PsiZero) {
    for (const Entry& e : list) ok = ok && write(e, {});
  } else if (item == PsiOptimal) {
    // kumachain sees only the goniometer positions; the numbers it returns index list, so pos must
    // keep the same order.
    std::vector<KumaPosition> pos(list.size());
    for (std::size_t i = 0; i < list.size(); i++) pos[i] = list[i].c.ist;
    for (int i : kumachain(pos)) {
      const Entry& e = list[static_cast<std::size_t>(i)];
      ok = ok && write(e, {e.c.psi * Deg, e.c.dtheta, e.c.a});
    }
  } else {
    std::vector<int> keys(list.size());
    for (std::size_t i = 0; i < list.size(); i++) keys[i] = list[i].key;
    for (int i : kumapassorder(keys)) {
      const Entry& e = list[static_cast<std::size_t>(i)];
      ok = ok && write(e, {e.c.psi * Deg, static_cast<float>(e.key) / 10000.f});
    }
  }
  if (!ok) {
    fechybne(-1.f, -1.f, "the reflection list cannot be written", "", 0, 2);
    return false;
  }
  std::string s;
  recwrite("(i5,' reflections were generated')", {n}, s);
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield(s, 75);
  feinfoout(-1.f, -1.f, "INFORMATION");
  return true;
}

// The three generating items: the file question, the list written into a copy, the copy
// renamed over the output only after a clean run.
void generateitem(int item) {
  if (item == PsiZero && units.ExistM(3) == 0) {
    fechybne(-1.f, -1.f, "m50 not present", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  if (item != PsiZero && units.ExistM(6) == 0) {
    fechybne(-1.f, -1.f, "m94 not present", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  bool append = false;
  if (!askfile(append)) return;
  const std::string out = kumafilename, copy = structurebase() + ".l99";
  const int unit = nextlogicnumber();
  if (unitopen(unit, copy, UnitForm::Formatted, "replace") != UnitOk) {
    fechybne(-1.f, -1.f, "the file \"" + copy + "\" cannot be written", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  // The old lines go into the copy first, so the new reflections follow them; if copying fails,
  // generate is not called.
  bool ok = !append || copyoldlines(out, unit);
  ok = ok && generate(item, unit);
  unitclose(unit, !ok);
  if (!ok) {
    deletefile(copy);
    units.ErrFlag = 1;
    return;
  }
  movefile(copy, out, 0);
  // A copy that is still there after movefile shows that the move failed, and it is removed so
  // that no working file stays behind.
  if (existfile(copy)) {
    deletefile(copy);
    fechybne(-1.f, -1.f, "the file \"" + out + "\" cannot be replaced", "", 0, 2);
    units.ErrFlag = 1;
  }
}

}  // namespace

void kuma() {
  kumainit();
  const std::vector<std::string> items = {"Generuj-psi=0", "Generuj-psi optimal", "Generuj-pro N2",
                                          "Indexation procedure", "Cell refinement"};
  const std::vector<int> enabled(5, 1);
  int start = 1;
  for (;;) {
    const int item = femenunewat(-1.f, -1.f, items, enabled, 1, 5, start, 0, 20);
    // Refinement returns to the menu, while every other choice, or leaving the menu, ends the
    // tool.
    if (item == CellRefinement) {
      drkumarefine(1);
      // Without graphics the menu opens again only for a record that names one of its lines.
      if (!baskeys.GraphicsOn) start = 0;
      continue;
    }
    if (item == Indexation) drkumaindex(1);
    else if (item >= PsiZero && item <= ForN2) generateitem(item);
    return;
  }
}

}  // namespace vorn
