/*
 * Derives from one start cell a set of candidate settings, one slot per lattice type and axis
 * choice, and averages the test reflections under each Laue class that a slot allows. A slot
 * carries its own transformation from the start setting, which goes into m94info.trmat before the
 * averaging. The resulting rows are offered in a dialog, or reduced to a default choice without
 * graphics. The result is written into sgtest only after a row has been chosen, while
 * symm.CrSystem changes from slot to slot and is set once more at the end.
 */
#include "datred/sgtest/drsgtestlaue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "crystal/metrics/crsystem.h"
#include "crystal/spacegroups/genpg.h"
#include "datred/datred.h"
#include "datred/sgtest/draverageforpointgroup.h"
#include "datred/sgtest/drsgtestsupercell.h"
#include "datred/cell/redukce.h"
#include "datred/cell/trpar.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/zakladd.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/geometry.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

// A candidate setting. tr is nd x nd by columns, with room for nd up to 6; qirr and qrat are
// handed to the averaging and end up in SgQu and SgQuRat.
struct Slot {
  bool used = false;
  float cell[6] = {-1.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  float tr[36] = {};
  float qirr[9] = {};
  float qrat[3] = {};
};

const char* const SlotName[11] = {"Triclinic",
                                  "Monoclinic-setting \"a\"",
                                  "Monoclinic-setting \"b\"",
                                  "Monoclinic-setting \"c\"",
                                  "Orthorhombic",
                                  "Tetragonal-setting \"a\"",
                                  "Tetragonal-setting \"b\"",
                                  "Tetragonal-setting \"c\"",
                                  "Trigonal",
                                  "Hexagonal",
                                  "Cubic"};
// Both tables are indexed by slot number minus one. Slots that differ only in the special axis
// share a system code.
const int SlotSystem[11] = {1, 2, 2, 2, 3, 4, 4, 4, 5, 6, 7};
const std::vector<int> SlotClasses[11] = {{1}, {2}, {2}, {2}, {3}, {4, 5}, {4, 5}, {4, 5}, {6, 7, 8}, {10, 11}, {12, 13}};

void permutation(int code, float* p) {
  int ich = 0;
  setpermutmat(p, 3, code, ich);
}

// Slot to = slot from transformed by p (3 x 3 by columns).
void transformed(const Slot& from, const float* p, Slot& to) {
  // The copy also carries used, which is how the target becomes a candidate.
  to = from;
  trpar(p, to.cell, to.tr);
}

// Forces the metric of slot k onto a measured cell. For slot 9, the cell 10.02, 9.98, 15, 89.9,
// 90.1, 119.8 becomes 10, 10, 15, 90, 90, 120.
void idealise(int k, float* c) {
  if (k != 1)
    for (int i = 3; i < 6; ++i) {
      // The monoclinic slots 2 to 4 have their unique axis on c, so gamma stays free there; for 9
      // and 10 it is set to 120 below.
      const bool gfree = i == 5 && (k == 2 || k == 3 || k == 4 || k == 9 || k == 10);
      if (!gfree) c[i] = 90.f;
    }
  if (k >= 6 && k <= 10) c[0] = c[1] = 0.5f * (c[0] + c[1]);
  if (k == 11) c[0] = c[1] = c[2] = (c[0] + c[1] + c[2]) / 3.f;
  if (k == 9 || k == 10) c[5] = 120.f;
}

// Columns: the Cartesian components of a, b, c.
void orthomatrix(const float* c, float* m) {
  const double d = konst.ToRad;
  const double ca = std::cos(c[3] * d), cb = std::cos(c[4] * d), cg = std::cos(c[5] * d);
  const double sb = std::sin(c[4] * d), sg = std::sin(c[5] * d);
  // a lies along x and b in the xy plane; t is the y component of c per unit length that gives the
  // right alpha.
  const double t = (ca - cb * cg) / sg;
  const double u = t / sb;
  m[0] = c[0];
  m[1] = 0.f;
  m[2] = 0.f;
  m[3] = float(c[1] * cg);
  m[4] = float(c[1] * sg);
  m[5] = 0.f;
  m[6] = float(c[2] * cb);
  m[7] = float(c[2] * t);
  // The clamp keeps rounding from producing the root of a negative number.
  m[8] = float(c[2] * sb * std::sqrt(std::max(0., 1. - u * u)));
}

// A row of the dialog. A row that is not choosable appears as plain text and keeps button 0.
struct Row {
  int slot, laue;
  bool choosable;
  int button = 0;
};

}  // namespace

void drsgtestlaue(const float* cell, const float* q, bool searchsupercell, int& ich) {
  const int nd = modul.NDim, d = nd - 3;
  ich = 0;
  Slot slot[12];
  // Slot 0 stays unused so that slot numbers match the tables; slot 1 is the source of the others.
  Slot& s1 = slot[1];
  s1.used = true;
  std::copy(cell, cell + 6, s1.cell);
  unitmat(s1.tr, nd);
  if (searchsupercell) drsgtestsupercell(s1.cell, s1.tr);
  if (sgtest.SgReduceCell) redukce(s1.cell, s1.tr);
  const int code = crsystemfromcell(s1.cell, sgtest.SgTolLength, sgtest.SgTolAngle);
  // The last digit is the crystal system and the tens digit the special axis: -16 gives system 6
  // and axis 1, and the sign asks for the flip below.
  const int sys = std::abs(code) % 10, u = std::abs(code) / 10;
  float p231[9], p312[9], pu[9];
  permutation(231, p231);
  permutation(312, p312);
  if (u == 1)
    copymat(p312, pu, 3);
  else if (u == 2)
    copymat(p231, pu, 3);
  else
    unitmat(pu, 3);
  auto monoclinic = [&] {
    slot[4] = s1;
    transformed(s1, p231, slot[3]);
    transformed(s1, p312, slot[2]);
  };
  // A metric also opens the slots of lower symmetry it contains: a cubic cell fills slots 1 to 8
  // and 11.
  switch (sys) {
    case 7:
      slot[11] = slot[8] = slot[5] = s1;
      transformed(s1, p231, slot[7]);
      transformed(s1, p312, slot[6]);
      monoclinic();
      break;
    case 4:
      transformed(s1, pu, slot[8]);
      slot[5] = s1;
      monoclinic();
      break;
    case 3:
      slot[5] = s1;
      monoclinic();
      break;
    case 6: {
      transformed(s1, pu, slot[10]);
      if (code < 0) {
        // Reversing b and c turns a gamma of 60 into 120 and keeps the axes right-handed.
        const float flip[9] = {1.f, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f, 0.f, -1.f};
        trpar(flip, slot[10].cell, slot[10].tr);
      }
      slot[9] = slot[4] = slot[10];
      break;
    }
    case 5: {
      // The new axes are a-b, b-c and a+b+c, a hexagonal cell of three times the volume.
      const float rh[9] = {1.f, -1.f, 0.f, 0.f, 1.f, -1.f, 1.f, 1.f, 1.f};
      transformed(s1, rh, slot[9]);
      slot[4] = slot[9];
      break;
    }
    case 2:
      transformed(s1, pu, slot[3]);
      break;
    default:
      break;
  }
  symm.ICentro = 2;
  // One line for the header and one for the text under the rows: a cubic cell has 13 rows and so
  // 15 lines.
  int nlines = 2;
  for (int k = 1; k <= 11; ++k)
    if (slot[k].used) nlines += int(SlotClasses[k - 1].size());

  const bool graphics = baskeys.GraphicsOn;
  int id = 0;
  const float xlabel = 10.f + defsize.CheckXd;
  if (graphics) {
    id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 240.f, 0, nlines, "Select Laue symmetry", 0, colors.ColorLightGray, 0, 0);
    std::string header(80, ' ');
    header.replace(28, 38, "Rint(obs/all)   #averaged   Redundancy");
    fequestlabelmake(id, xlabel, 1, header, "L");
  }
  // Entry 1 is kept for the line under the rows; the rows use entries from 2 on.
  infow.NInfo = 1;
  float best = 9999999.f;
  int bestrow = -1, belowrow = -1;
  std::vector<Row> rows;
  std::vector<float> idealcell(12 * 6);
  int line = 1;
  for (int k = 1; k <= 11; ++k) {
    Slot& sl = slot[k];
    if (!sl.used) continue;
    copyvek(sl.tr, m94info.trmat.data(), nd * nd);
    float* ic = &idealcell[6 * k];
    std::copy(sl.cell, sl.cell + 6, ic);
    idealise(k, ic);
    float m[9], minv[9], det = 0.f;
    orthomatrix(ic, m);
    matinv(m, minv, det, 3);
    symm.CrSystem = SlotSystem[k - 1];
    std::string name = SlotName[k - 1];
    // Here only one slot of this system is filled, so the setting is dropped from the name.
    if ((k == 3 && sys == 2) || (k == 8 && sys == 4)) name = name.substr(0, name.find('-'));
    float qs[9] = {};
    float b3[9];
    matblock3(sl.tr, b3, nd);
    for (int v = 0; v < d && v < 3; ++v)
      for (int l = 0; l < 3; ++l)
        qs[3 * v + l] = q[3 * v] * b3[3 * l] + q[3 * v + 1] * b3[1 + 3 * l] + q[3 * v + 2] * b3[2 + 3 * l];
    for (int laue : SlotClasses[k - 1]) {
      ++line;
      ++infow.NInfo;
      const std::string symbol = pointgroupssymbols.PGSymbolHM(pointgroupssymbols.LaueClassLast(laue));
      int ierr = 0;
      // The flag is cleared to catch a failure of this class alone, then restored so that an
      // earlier error is not lost.
      const int errbefore = units.ErrFlag;
      units.ErrFlag = 0;
      draverageforpointgroup(name, symbol, qs, m, minv, sl.qirr, sl.qrat, ierr);
      const bool failed = units.ErrFlag != 0;
      units.ErrFlag = errbefore;
      Row r{k, laue, ierr == 0 && !failed};
      if (r.choosable) {
        const int idx = static_cast<int>(rows.size());
        // On equal Rint the later row wins.
        if (zakladd.RintAll <= best) {
          best = zakladd.RintAll;
          bestrow = idx;
        }
        // The last row below 10 becomes the default even when an earlier one is lower: with 3.1,
        // 4.8 and 35 the second is taken.
        if (zakladd.RintAll < 10.f) belowrow = idx;
      }
      if (graphics) {
        const std::string text(usedpart(infow.TextInfo(infow.NInfo)));
        if (r.choosable) {
          fequestcrwmake(id, xlabel, line, 5.f, line, text, "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
          r.button = cross.CrwLastMade;
          fequestcrwopen(r.button, false);
        } else {
          fequestlabelmake(id, xlabel, line, text, "L");
        }
      }
      rows.push_back(r);
    }
  }
  const int def = belowrow >= 0 ? belowrow : bestrow;
  int chosen = def;
  if (graphics) {
    if (def >= 0) fequestcrwon(rows[def].button);
    fequestlabelmake(id, 5.f, line + 1, usedpart(infow.TextInfo(1)), "L");
    ich = fequestloop(id, [](int, int) { nebylosetren(); });
    chosen = -1;
    if (ich == 0)
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].choosable && crwlogicquest(rows[i].button)) {
          chosen = static_cast<int>(i);
          break;
        }
    fequestremove(id);
    if (ich != 0) return;
  }
  // Reached when no row could be averaged or no button is on; sgtest has not been written yet.
  if (chosen < 0) {
    ich = 1;
    return;
  }
  const Row& r = rows[chosen];
  const Slot& sl = slot[r.slot];
  for (int i = 0; i < 6; ++i) sgtest.SgCell(i + 1) = idealcell[6 * r.slot + i];
  sgtest.SgTrMat.fill(0.f);
  copyvek(sl.tr, sgtest.SgTrMat.data(), nd * nd);
  // This is the slot number 1 to 11, not the system code 1 to 7 that symm.CrSystem receives.
  sgtest.SgCrSystem = r.slot;
  sgtest.SgLaue = r.laue;
  if (d > 0) {
    for (int v = 0; v < 3; ++v)
      for (int l = 0; l < 3; ++l) sgtest.SgQu(l + 1, v + 1) = v < d ? sl.qirr[3 * v + l] : 0.f;
    if (d == 1)
      for (int l = 0; l < 3; ++l) sgtest.SgQuRat(l + 1) = sl.qrat[l];
  }
  symm.CrSystem = SlotSystem[r.slot - 1];
  symm.CrSystemAxis = 0;
  if (symm.CrSystem == 2) {
    symm.CrSystemAxis = 2;
    // Moves the unique axis from c to b, in agreement with the axis code 2.
    trparq(p312, sgtest.SgCell.data(), sgtest.SgQu.data(), sgtest.SgQuRat.data(), sgtest.SgTrMat.data());
  }
}

}  // namespace vorn
