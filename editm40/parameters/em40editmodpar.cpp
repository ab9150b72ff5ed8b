/*
 * Lets the user edit modulation amplitudes page by page in one fixed set of parameter rows.
 * Amplitudes lie wave after wave in the caller's arrays and their keys in one run from an offset
 * found from the object's key groups, so array offset and key number both follow from the page
 * number. Because the rows are reused, the shown page is written to the arrays and keys before
 * another is opened, and once more at Ok. After Esc the amplitudes are copied back from their
 * state at entry.
 */
#include "editm40/parameters/em40editmodpar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/atoms/shiftkiat.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40parrows.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "crystal/params.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

std::string labeltemplate(int kind, int mode) {
  static const char* const t[7] = {"xsin11", "xsin11", "U11sin11", "C111sin11", "D1111sin11", "E11111sin11",
                                   "F111111sin11"};
  std::string s = mode > 0 ? (kind == 3 ? "U11sin11" : "xsin11") : t[std::clamp(kind, 1, 7) - 1];
  if (mode > 0) s += "m";
  return s;
}

// First key of the object's waves of this kind.
int firstkey(int i, int first, int kind, int mode) {
  // Group number mode starts where the one before it ends, hence ends[mode - 1]. Molecules own 20
  // position slots each: i = 43 gives molecule (43 - 1) / 20 + 1 = 3.
  if (mode > 0) {
    int ends[8];
    poskeygroups(molecp.MolTls((i - 1) / 20 + 1), molecp.PosNOcc(i), molecp.PosNPos(i), molecp.PosNTls(i), ends);
    return first + ends[mode - 1];
  }
  int nw[MaxModKind], ends[10];
  for (int k = 1; k <= MaxModKind; ++k) nw[k - 1] = cm4.NWave(i, k);
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  return first + ends[kind];
}

int wavecount(int i, int kind, int mode) {
  if (mode == 0) return cm4.NWave(i, kind);
  return kind == 1 ? molecp.PosNOcc(i) : kind == 2 ? molecp.PosNPos(i) : molecp.PosNTls(i);
}

float resetvalue(int kind) {
  return kind == 1 ? 0.01f : kind == 2 ? 0.001f : kind == 3 ? 0.0001f : 1.0e-5f;
}

}  // namespace

void em40readnewmod(float* sines, float* cosines, int k, int nedw, int ncrw, int c, int p, int h) {
  if (h == 2) {
    feupdateparamandkeys(nedw, ncrw, sines, &keys.Key(k), c);
    feupdateparamandkeys(nedw + c, ncrw + c, cosines, &keys.Key(k + c), c);
  } else {
    feupdateparamandkeys(nedw, ncrw, p % 2 == 1 ? sines : cosines, &keys.Key(k), c);
  }
}

void em40editmodpar(int i, int first, int kind, float* sines, float* cosines, int c, int mode) {
  const int w = wavecount(i, kind, mode);
  if (w < 1) return;
  const bool occupational = mode == 0 ? kind == 1 : mode == 1;
  // Atom kinds above 4 give sines and cosines a page each: c = 15 and w = 2 make 15 rows on 4
  // pages. With h 2, c = 3 and w = 2 there are 6 rows on 2 pages.
  const int h = mode == 0 && kind > 4 ? 1 : 2;
  const int rows = c * h, pages = 2 * w / h;
  // For occupation the first key of the group belongs to the basic value, so the wave keys start
  // one later.
  const int k = firstkey(i, first, kind, mode), k0 = occupational ? k + 1 : k;
  float& basic = mode == 0 ? cm4.A0(i) : molecp.PosA0(i);
  const float savedbasic = basic;
  const std::vector<float> savedsin(sines, sines + c * w), savedcos(cosines, cosines + c * w);
  const std::string tmpl = labeltemplate(kind, mode);
  const float tw = fetxlength(tmpl);
  const float width = 270.f + 3.f * (tw - fetxlength("F111111sin11"));
  const float a = (width - 121.f) / 3.f, s = (width - 42.f - a) / 2.f;
  const float xe3 = width - 42.f - defsize.CheckXd;
  auto xe = [&](int col) { return xe3 - (2 - col) * s; };
  auto xl = [&](int col) { return xe(col) - 1.f - tw; };
  // Counts the harmonic line, the rows in threes, the separator between the halves and the button
  // line: c = 6 with h 2 gives ((6 - 1) / 3 + 2) * 2 + 1 = 7. Occupation fits its basic value,
  // sine and cosine on one line.
  const int lines = occupational ? 3 : ((c - 1) / 3 + 2) * h + 1;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, width, 0, lines, "Edit modulation amplitudes", 0, colors.ColorLightGray, 0,
                em40oklock());
  const std::string ud = h == 2 ? "%Harmonic" : "%Wave";
  const float xud = 0.5f * width;
  fequesteudmake(id, xud - 3.f - fetxlengthunder(ud), 1, xud, 1, ud, "L", 15.f, defsize.EdwYd, 1);
  const int eud = edw.EdwLastMade;
  fequestintedwopen(eud, 1, false);
  fequesteudopen(eud, 1, pages, 1, 0.f, 0.f, 0.f);
  int basicedw = 0, basiccrw = 0, edw1 = 0, crw1 = 0;
  int line = 2, col = 0;
  auto row = [&](int key, int& e, int& b) {
    em40makeparrow(id, xl(col), xe(col), line, key, e, b);
    if (++col == 3) {
      col = 0;
      ++line;
    }
  };
  if (occupational) row(k, basicedw, basiccrw);
  for (int r = 1; r <= rows; ++r) {
    if (!occupational && h == 2 && r == c + 1) {
      if (col != 0) {
        col = 0;
        ++line;
      }
      fequestlinemake(id, line);
      ++line;
    }
    int e = 0, b = 0;
    row(k0 + r - 1, e, b);
    // Row r is later reached as edw1 + r - 1 and crw1 + r - 1, so no other window or box may be
    // made between the rows. The basic occupation comes before them and stays out of page changes
    // and key buttons.
    if (r == 1) {
      edw1 = e;
      crw1 = b;
    }
  }
  int buttons = 0;
  em40makekeybuttons(id, width, lines, "%Fix all", buttons);
  // Amplitudes of page q.
  auto pagewave = [&](int q) { return h == 2 ? q : (q + 1) / 2; };
  auto store = [&](int q) {
    // With h 1 and c = 15, page 3 is wave (3 + 1) / 2 = 2: the offset is 15, the odd page fills
    // sines, and the keys start at k0 + 30.
    const int off = (pagewave(q) - 1) * c;
    em40readnewmod(sines + off, cosines + off, k0 + rows * (q - 1), edw1, crw1, c, q, h);
  };
  int q = 1, ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventEditWindow && event.CheckNumber == eud) {
      int q2 = q;
      fequestintfromedw(eud, q2);
      if (q2 != q && q2 >= 1 && q2 <= pages) {
        store(q);
        for (int r = 1; r <= rows; ++r) em40openparrow(id, edw1 + r - 1, crw1 + r - 1, k0 + rows * (q2 - 1) + r - 1);
        q = q2;
      }
    } else if (event.CheckType == kEventButton && event.CheckNumber >= buttons && event.CheckNumber <= buttons + 2) {
      const int which = event.CheckNumber - buttons;
      if (which < 2) em40setkeyboxes(crw1, rows, which == 0);
      else em40setvalues(edw1, rows, resetvalue(kind));
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // The basic occupation is the same on all pages, so it is read just once, at Ok.
    if (occupational) feupdateparamandkeys(basicedw, basiccrw, &basic, &keys.Key(k), 1);
    store(q);
  } else {
    if (c == 1) basic = savedbasic;
    std::copy(savedsin.begin(), savedsin.end(), sines);
    std::copy(savedcos.begin(), savedcos.end(), cosines);
  }
  fequestremove(id);
}

}  // namespace vorn
