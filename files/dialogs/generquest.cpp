/*
 * Asks for the limits and the symmetry under which reflections are to be generated, has them
 * generated into a file beside the structure's own, and thins that file where the generator could
 * not apply a choice. The choices stay in generquestsettings and open the next dialog. For the
 * generation the symmetry of all phases may be cut down in place, so every path after that goes
 * through restoresymmetry. The filter runs after this, because its extinction test needs the full
 * symmetry. An optional listing gets a header before the generation and the count after it.
 */
#include "files/dialogs/generquest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crystal/basic.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/scattering/generref.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/spacegroups/systextref.h"
#include "files/m50/iom50.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/title.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/cross.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

GenerQuestSettings generquestsettings;
void resetgenerquest() { generquestsettings = GenerQuestSettings(); }

namespace {

// OutUnit holds the generated list; CopyUnit reads a temporary copy of it while the list is
// written anew.
constexpr int OutUnit = 91, CopyUnit = 92;
const char* const SatLetter[3] = {"m", "n", "p"};
const char* const IndexLetter[3] = {"h", "k", "l"};

std::string fmt(std::string_view format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

// A sine of 1 or more has no angle and is held just under 90 degrees. The helpers below rely on
// this when they return 2 for a d that is not positive.
float thetafromsin(float s) { return s >= 1.f ? 89.99f : std::asin(s) * kToDegF; }

// sin(theta) of a typed d value.
float sinfromd(float v, float lambda) {
  if (v <= 0.f) return 2.f;
  // A d above 100 counts as infinite and gives the angle 0, which takes back the 1000 that shown
  // puts in the window. With lambda 1.5, a d of 1.5 gives 0.5, or 30 degrees.
  if (v > 100.f) return 0.f;
  return lambda / (2.f * v);
}

// sin(theta)/lambda of a typed d value.
float sthlfromd(float v) {
  // The same two cut-offs without the wavelength; here the 2 is itself used as a limit, the one
  // that belongs to d = 0.25.
  if (v <= 0.f) return 2.f;
  if (v > 100.f) return 0.f;
  return 1.f / (2.f * v);
}

// The window values of the theta limits in unit u: From and To.
void shown(int u, float thmin, float thmax, float lambda, float& from, float& to) {
  const float smin = std::sin(thmin / kToDegF), smax = std::sin(thmax / kToDegF);
  if (u == 2) {
    // A large theta means a small d, so From comes from thmax and To from thmin. With lambda 1 and
    // theta from 0 to 30 the windows show 1 and 1000, the latter for an infinite d.
    from = smax > 0.f ? lambda / (2.f * smax) : 1000.f;
    to = thmin == 0.f || smin <= 0.f ? 1000.f : lambda / (2.f * smin);
  } else if (u == 3) {
    from = smin / lambda;
    to = smax / lambda;
  } else {
    from = thmin;
    to = thmax;
  }
}

// Index i, counted from 0, in a record of four-character columns: in "   1  -2   3" index 1 is -2.
// A record too short for the column gives 0.
int fieldint(const std::string& line, int i) {
  if (line.size() <= static_cast<std::size_t>(4 * i)) return 0;
  return std::atoi(line.substr(4 * i, 4).c_str());
}

// Every phase's symmetry narrowed to what the region generates under.
void narrow(int region, bool centring) {
  // The space group needs no narrowing, and its centring is always on by the way takechoices sets
  // it.
  if (region == 4) return;
  const int current = metrics.KPhase;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    restorephase(p);
    // Both spheres keep the first operation alone, with the ICentro value that adds no factor to
    // the multiplier below.
    if (region <= 2) {
      symm.NSymm = 1;
      symm.ICentro = 2;
    } else {
      // The point group keeps its operations but loses their translations, in every component, so
      // that screw axes and glide planes act as plain axes and mirrors.
      for (int c = 1; c <= MaxComp; ++c)
        for (int j = 1; j <= symm.NSymm; ++j)
          for (int i = 1; i <= 6; ++i) symm.SymmTrans(i, j, c, p) = 0.f;
    }
    if (!centring) symm.NLattVec = 1;
    // ICentro 1 counts double and 2 single: with four lattice vectors the multiplier is 8 or 4. It
    // has to follow the changes above, and savephase has to follow it, before the next phase is
    // brought in.
    symm.SymmMultiplier = static_cast<float>((3 - symm.ICentro) * symm.NLattVec);
    savephase();
  }
  restorephase(current);
}

// The full symmetry again from the basic-data file; the error flag of the caller survives.
void restoresymmetry() {
  const int err = units.ErrFlag;
  iom50(0, 0);
  comsym(0, 0);
  if (err != 0) units.ErrFlag = err;
}

// Fit for any exit, whichever of the two units is open at that point.
void finish() {
  closeifopened(OutUnit);
  closeifopened(CopyUnit);
}

// The numbers of the dialog's boxes and windows and the state of its controls between events. Each
// group is known by its first number, the others following in the order in which makedialog
// creates them.
struct Dialog {
  int id = 0;
  int unitbox = 0, regionbox = 0, indexbox = 0, signbox = 0, zerobox = 0, centbox = 0, extbox = 0;
  int fromw = 0, tow = 0, satw = 0;
  // These tell which of the changing parts are on show. A closed box is not read, so cent and ext
  // keep the last answer while their boxes are away.
  bool labelshown = false, centopen = false, extopen = false;
  int region = 4;
  bool cent = true, ext = true;
  float lambda = 1.f;
  int shownunit = 1;
  std::string fromtext, totext;  // the texts as last shown

  void labelon(bool on) {
    if (on == labelshown) return;
    if (on) fequestlabelmake(id, 110.f, 5, "Defined by index:", "L");
    else fequestlabelremove(id, 110.f, 5, "Defined by index:", "L");
    labelshown = on;
  }
  void centringbox(bool open, bool on) {
    if (open) fequestcrwopen(centbox, on);
    else fequestcrwclose(centbox);
    centopen = open;
  }
  // Brings the controls on the right into line with region. The half sphere starts each time from
  // h, positive and with the zero layer. The centring box appears only for a centred lattice with
  // the extinctions off, since with them on centring counts as applied.
  void dependent() {
    const bool half = region == 2;
    labelon(half);
    for (int i = 0; i < 3; ++i) {
      if (half) fequestcrwopen(indexbox + i, i == 0);
      else fequestcrwclose(indexbox + i);
    }
    for (int i = 0; i < 2; ++i) {
      if (half) fequestcrwopen(signbox + i, i == 0);
      else fequestcrwclose(signbox + i);
    }
    if (half) fequestcrwopen(zerobox, true);
    else fequestcrwclose(zerobox);
    if (region <= 3) {
      fequestcrwopen(extbox, ext);
      extopen = true;
      centringbox(symm.NLattVec > 1 && !ext, cent);
    } else {
      fequestcrwclose(extbox);
      extopen = false;
      centringbox(false, cent);
    }
  }
  void showlimits() {
    float from, to;
    shown(shownunit, generquestsettings.thmin, generquestsettings.thmax, lambda, from, to);
    fequestrealedwopen(fromw, from, false, false);
    fequestrealedwopen(tow, to, false, false);
    // The texts are read back from the windows, so that readlimits compares them in the form in
    // which the windows hold them.
    fromtext = edwstringquest(fromw);
    totext = edwstringquest(tow);
  }
  // The typed limits back into theta; texts left as shown keep the values exactly.
  void readlimits() {
    GenerQuestSettings& g = generquestsettings;
    if (edwstringquest(fromw) == fromtext && edwstringquest(tow) == totext) return;
    float from = 0.f, to = 0.f;
    fequestrealfromedw(fromw, from);
    fequestrealfromedw(tow, to);
    if (shownunit == 1) {
      g.thmin = from;
      g.thmax = to;
    } else if (shownunit == 2) {
      // From is the smaller d and so sets the upper theta: with lambda 1, From 1 and To 1000 give
      // theta from 0 to 30.
      g.thmax = thetafromsin(sinfromd(from, lambda));
      g.thmin = thetafromsin(sinfromd(to, lambda));
    } else {
      g.thmin = thetafromsin(from * lambda);
      g.thmax = thetafromsin(to * lambda);
    }
    fromtext = edwstringquest(fromw);
    totext = edwstringquest(tow);
  }
  // Each satellite window bounded by its partner.
  void satbounds(int ndimi) {
    // Index j owns two neighbouring windows, its lower bound and then its upper. With 1 and 3
    // typed, the lower may run from 0 to 3 and the upper from 1 to 10.
    for (int j = 0; j < ndimi; ++j) {
      int lo = 0, up = 0;
      fequestintfromedw(satw + 2 * j, lo);
      fequestintfromedw(satw + 2 * j + 1, up);
      fequesteudopen(satw + 2 * j, 0, up, 1, 0.f, 0.f, 0.f);
      fequesteudopen(satw + 2 * j + 1, lo, 10, 1, 0.f, 0.f, 0.f);
    }
  }
};

// A handled check point: the loop is resumed without acting on the event again.
int radiochosen(int first, int n) {
  // The answer counts from 1, and is also 1 when no box of the group is on.
  for (int i = 0; i < n; ++i)
    if (crwlogicquest(first + i)) return i + 1;
  return 1;
}

// The dialog's windows and boxes made, and opened with the settings of the last call.
void makedialog(Dialog& d, int ndimi) {
  GenerQuestSettings& g = generquestsettings;
  const int id = d.id;
  fequestcreate(id, -1.f, -1.f, 230.f, 0, ndimi > 0 ? 10 + ndimi : 9, " ", 0, colors.ColorLightGray, 0, 0);
  const float xbox = 5.f, xlab = xbox + defsize.CrwXd + 3.f;
  const char* const units3[3] = {"%theta", "%d", "%sin(theta)/lambda"};
  for (int i = 0; i < 3; ++i) {
    fequestcrwmake(id, xlab, i + 1, xbox, i + 1, units3[i], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    if (i == 0) d.unitbox = cross.CrwLastMade;
  }
  fequestedwmake(id, 110.f, 1, 140.f, 1, "From", "L", 40.f, defsize.EdwYd, 1);
  d.fromw = edw.EdwLastMade;
  fequestedwmake(id, 110.f, 2, 140.f, 2, "To", "L", 40.f, defsize.EdwYd, 1);
  d.tow = edw.EdwLastMade;
  fequestlinemake(id, 4);
  const char* const regions[4] = {"%Full sphere", "%Half sphere", "%Point group", "Sp%ace group"};
  for (int i = 0; i < 4; ++i) {
    fequestcrwmake(id, xlab, i + 5, xbox, i + 5, regions[i], "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
    if (i == 0) d.regionbox = cross.CrwLastMade;
  }
  for (int i = 0; i < 3; ++i) {
    const float xb = 180.f + 18.f * i;
    fequestcrwmake(id, xb + defsize.CrwXd + 2.f, 5, xb, 5, IndexLetter[i], "L", defsize.CrwXd, defsize.CrwYd, 0, 3);
    if (i == 0) d.indexbox = cross.CrwLastMade;
  }
  const char* const signs[2] = {"P%ositive", "%Negative"};
  for (int i = 0; i < 2; ++i) {
    const float xb = 110.f + 60.f * i;
    fequestcrwmake(id, xb + defsize.CrwXd + 3.f, 6, xb, 6, signs[i], "L", defsize.CrwXd, defsize.CrwYd, 0, 4);
    if (i == 0) d.signbox = cross.CrwLastMade;
  }
  const float xcheck = 110.f, xchecklab = xcheck + defsize.CheckXd + 3.f;
  fequestcrwmake(id, xchecklab, 7, xcheck, 7, "Include zero layer", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  d.zerobox = cross.CrwLastMade;
  fequestcrwmake(id, xchecklab, 8, xcheck, 8, "apply cell centring", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  d.centbox = cross.CrwLastMade;
  fequestcrwmake(id, xchecklab, 9, xcheck, 9, "apply systematic extinctions", "L", defsize.CheckXd,
                 defsize.CheckYd, 1, 0);
  d.extbox = cross.CrwLastMade;
  if (ndimi > 0) {
    fequestlinemake(id, 10);
    for (int j = 0; j < ndimi; ++j) {
      const int line = 11 + j;
      const std::string label = std::string("Satellite index ") + SatLetter[j] + " from";
      const float xe = 5.f + fetxlength(label) + 5.f;
      fequesteudmake(id, 5.f, line, xe, line, label, "L", 20.f, defsize.EdwYd, 1);
      if (j == 0) d.satw = edw.EdwLastMade;
      // The second window is placed after the first one, its arrows and the word "to", so the pair
      // moves right with the length of the label.
      const float xe2 = xe + 20.f + defsize.UpDownXd + 8.f + fetxlength("to") + 5.f;
      fequesteudmake(id, xe + 20.f + defsize.UpDownXd + 8.f, line, xe2, line, "to", "L", 20.f, defsize.EdwYd, 1);
    }
  }
  for (int i = 0; i < 3; ++i) fequestcrwopen(d.unitbox + i, i + 1 == g.unit);
  for (int i = 0; i < 4; ++i) fequestcrwopen(d.regionbox + i, i + 1 == g.region);
  // showlimits converts by shownunit and lambda, so the unit is set here and the wavelength before
  // makedialog is called.
  d.shownunit = g.unit;
  d.showlimits();
  for (int j = 0; j < ndimi; ++j) {
    // Remembered bounds are forced into 0 to 10 with the upper not below the lower: 4 and 2 become
    // 4 and 4.
    g.satmin[j] = std::max(0, std::min(g.satmin[j], 10));
    g.satmax[j] = std::max(g.satmin[j], std::min(g.satmax[j], 10));
    fequestintedwopen(d.satw + 2 * j, g.satmin[j], false);
    fequesteudopen(d.satw + 2 * j, 0, g.satmax[j], 1, 0.f, 0.f, 0.f);
    fequestintedwopen(d.satw + 2 * j + 1, g.satmax[j], false);
    fequesteudopen(d.satw + 2 * j + 1, g.satmin[j], 10, 1, 0.f, 0.f, 0.f);
  }
  d.region = g.region;
  d.cent = g.centring;
  d.ext = g.extinctions;
  // Comes last, as it opens the boxes from region, cent and ext.
  d.dependent();
}

// The dialog's events until it ends: the unit of the limits, the region and the boxes that
// depend on it, the satellite bounds; returns its ich (0 for Ok).
int rundialog(Dialog& d, int ndimi) {
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(d.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // Typed limits are taken over before the event is acted on: a change of unit rewrites both
    // windows, and numbers not yet read in the old unit would be lost.
    d.readlimits();
    if (d.extopen) d.ext = crwlogicquest(d.extbox);
    if (d.centopen) d.cent = crwlogicquest(d.centbox);
    const int c = event.CheckNumber;
    if (event.CheckType == kEventCheckBox && c >= d.unitbox && c < d.unitbox + 3) {
      d.shownunit = c - d.unitbox + 1;
      d.showlimits();
    } else if (event.CheckType == kEventCheckBox && c >= d.regionbox && c < d.regionbox + 4) {
      d.region = c - d.regionbox + 1;
      d.dependent();
    } else if (event.CheckType == kEventCheckBox && c == d.extbox) {
      // Switching the extinctions off brings up the centring box, ticked, if the lattice is
      // centred; switching them on removes it again.
      if (!d.ext && symm.NLattVec > 1) {
        d.cent = true;
        d.centringbox(true, true);
      } else if (d.ext) {
        d.centringbox(false, d.cent);
      }
    } else if (event.CheckType == kEventEditWindow && ndimi > 0 && c >= d.satw && c < d.satw + 2 * ndimi) {
      d.satbounds(ndimi);
    } else if (event.CheckType == kEventEditWindow && (c == d.fromw || c == d.tow)) {
      // Read above; the event that left the window goes on.
      continue;
    } else {
      nebylosetren();
      continue;
    }
    if (event.CheckType == kEventCheckBox) eventdone();
  }
  return ich;
}

// What Ok chose beyond the settings: the sin(theta)/lambda range and the half sphere's index,
// sign and zero layer.
struct Choices {
  float smin = 0.f, smax = 0.f;
  int index = 1, sign = 1;
  bool zero = true;
};

// The choices of Ok into the settings.
Choices takechoices(const Dialog& d, int ndimi) {
  GenerQuestSettings& g = generquestsettings;
  Choices c;
  {
    float from = 0.f, to = 0.f;
    fequestrealfromedw(d.fromw, from);
    fequestrealfromedw(d.tow, to);
    g.unit = d.shownunit;
    // For d and sin(theta)/lambda the range comes straight from the typed numbers, and theta is
    // derived from it for the header and the next call. With lambda 1.5 a typed 0.8 gives the sine
    // 1.2 and theta 89.99, while smax stays 0.8.
    if (g.unit == 1) {
      g.thmin = from;
      g.thmax = to;
      c.smin = std::sin(g.thmin / kToDegF) / d.lambda;
      c.smax = std::sin(g.thmax / kToDegF) / d.lambda;
    } else {
      if (g.unit == 2) {
        c.smax = sthlfromd(from);
        c.smin = sthlfromd(to);
      } else {
        c.smin = from;
        c.smax = to;
      }
      g.thmin = thetafromsin(c.smin * d.lambda);
      g.thmax = thetafromsin(c.smax * d.lambda);
    }
  }
  for (int j = 0; j < ndimi; ++j) {
    int lo = 0, up = 0;
    fequestintfromedw(d.satw + 2 * j, lo);
    fequestintfromedw(d.satw + 2 * j + 1, up);
    // The windows are read afresh, so the bounds are put in order again as in makedialog.
    g.satmin[j] = std::max(0, std::min(lo, 10));
    g.satmax[j] = std::max(g.satmin[j], std::min(up, 10));
  }
  const int region = radiochosen(d.regionbox, 4);
  if (region == 2) {
    c.index = radiochosen(d.indexbox, 3);
    c.sign = radiochosen(d.signbox, 2) == 1 ? 1 : -1;
    c.zero = crwlogicquest(d.zerobox);
  }
  // A box that is not open counts as ticked; thus centring is on whenever the extinctions are.
  g.centring = true;
  g.extinctions = true;
  if (region <= 3) {
    if (d.centopen) g.centring = crwlogicquest(d.centbox);
    if (d.extopen) g.extinctions = crwlogicquest(d.extbox);
  }
  // The point group with centring and extinctions both applied is treated as the space group, and
  // this is also the region the next dialog opens with.
  g.region = region == 3 && g.centring && g.extinctions ? 4 : region;
  return c;
}

// The header of the listing on unit: the structure, the limits and how the reflections are
// generated.
void writeheader(int unit, int ndimi, const Choices& c, int nlattfull) {
  const GenerQuestSettings& g = generquestsettings;
  const std::string name(usedpart(title.StructureTitle));
  unitwriterecord(unit, "# Name : " + (name.empty() ? std::string("????") : name));
  const int p = metrics.KPhase;
  unitwriterecord(unit, fmt("('# Cell parameters : ',3f10.4,3f10.3)",
                            {metrics.CellDir(1, 1, p), metrics.CellDir(2, 1, p), metrics.CellDir(3, 1, p),
                             metrics.CellDir(4, 1, p), metrics.CellDir(5, 1, p), metrics.CellDir(6, 1, p)}));
  unitwriterecord(unit, fmt("('# theta runs from ',f8.3,' to ',f8.3)", {g.thmin, g.thmax}));
  for (int j = 0; j < ndimi; ++j)
    unitwriterecord(unit, fmt("('# satellite index \"',a1,'\" runs from',i3,' to',i3)",
                              {SatLetter[j], g.satmin[j], g.satmax[j]}));
  const char* const how[4] = {"in full sphere", "in half sphere", "according to point group",
                              "according to space group"};
  unitwriterecord(unit, std::string("# reflection generated ") + how[g.region - 1]);
  if (g.region == 2) {
    // The wording follows the sign and the zero layer: a negative sign without the layer gives
    // "negative", with it "non-positive".
    const char* kept = c.sign > 0 ? (c.zero ? "non-negative" : "positive") : (c.zero ? "non-positive" : "negative");
    unitwriterecord(unit, std::string("# index \"") + IndexLetter[c.index - 1] + "\" will be kept " + kept);
  }
  // nlattfull is the number of lattice vectors before narrow, which may have reduced NLattVec to 1
  // by now.
  if (g.region <= 3) {
    if (nlattfull > 1)
      unitwriterecord(unit,
                      std::string("# The cell centering will") + (g.centring ? " be applied" : " not be applied"));
    unitwriterecord(unit, std::string("# Systematically absent reflection were") +
                              (g.extinctions ? " skipped" : " generated"));
  }
}

// The generated file out rewritten with the reflections that pass the lower limits, the
// satellite bounds, the extinctions and the half sphere; left open on OutUnit. False after an
// error, the units closed.
bool keepchosen(const std::string& out, const Choices& c, int ndimi) {
  const GenerQuestSettings& g = generquestsettings;
  std::string tmp = "vgen";
  int len = 0;
  createtmpfile(tmp, len, 0);
  fetmpfilesadd(tmp);
  // The list is read from a copy because the output goes to its old name. The caller must have
  // closed OutUnit first, so that the file is complete.
  copyfile(out, tmp);
  openfile(CopyUnit, tmp, "formatted", "old");
  if (units.ErrFlag == 0) openfile(OutUnit, out, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 1;
    finish();
    deletefile(tmp);
    fetmpfilesclear(tmp);
    return false;
  }
  const int nd = modul.NDim;
  std::string line;
  while (unitreadrecord(CopyUnit, line) == UnitOk) {
    int ih[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < nd && i < 6; ++i) ih[i] = fieldint(line, i);
    // A first index above 900 is the end mark and no reflection; the end of the file stops the
    // loop as well.
    if (ih[0] > 900) break;
    bool keep = true;
    // Only the lower bounds are tested, on the absolute value and for each index by itself: satmin
    // 1 drops index 0 and keeps -1. The upper bounds were already given to the generator.
    for (int j = 0; j < ndimi && keep; ++j) keep = std::abs(ih[3 + j]) >= g.satmin[j];
    if (keep && g.extinctions && systextref(ih, 1)) keep = false;
    float h[3], s = 0.f, sq = 0.f;
    if (keep) {
      // This fills h as well as s, and the half-sphere test below reads h, so it cannot be skipped
      // even when smin is 0.
      fromindsinthl(ih, h, s, sq, 1, 0);
      keep = s >= c.smin;
    }
    if (keep && g.region == 2) {
      const float hi = h[c.index - 1];
      // With sign -1 an index of 2 becomes -2 and is dropped, while -2 is kept. The indices are
      // real numbers here, so the zero layer is a band of 0.0001 about zero.
      if (static_cast<float>(c.sign) * hi <= -0.0001f) keep = false;
      else if (std::fabs(hi) < 0.0001f && !c.zero) keep = false;
    }
    if (keep) unitwriterecord(OutUnit, usedpart(line));
  }
  // The end mark was not copied by the loop, so it is written again; writecount stops at it.
  unitwriterecord(OutUnit, " 999");
  unitclose(CopyUnit);
  deletefile(tmp);
  fetmpfilesclear(tmp);
  unitrewind(OutUnit);
  return true;
}

// The count of the generated reflections at the end of the listing on unit.
void writecount(int unit) {
  int count = 0;
  std::string line;
  unitrewind(OutUnit);
  while (unitreadrecord(OutUnit, line) == UnitOk) {
    if (fieldint(line, 0) > 900) break;
    ++count;
  }
  unitwriterecord(unit, fmt("('# number of generated reflections :',i6)", {count}));
}

}  // namespace

// Mode 1 puts the list into .l91, any other mode into .gen; a unit above 0 receives the listing.
// ErrFlag is 1 after Esc, or when the list cannot be opened or no dialog is free.
void generquest(int mode, int unit) {
  GenerQuestSettings& g = generquestsettings;
  units.ErrFlag = 0;
  const std::string base = structurebase();
  const std::string out = base + (mode == 1 ? ".l91" : ".gen");
  openfile(OutUnit, out, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 1;
    finish();
    return;
  }
  // The settings and the index letters have room for three satellite indices.
  const int ndimi = std::min(modul.NDimI, 3);
  Dialog d;
  // Without a usable wavelength 1 is taken, since the conversions divide by it.
  d.lambda = atomy.NRad >= 1 && atomy.Lambda(1) > 0.f ? atomy.Lambda(1) : 1.f;
  if (g.first) {
    g.thmin = 0.f;
    g.thmax = 30.f;
    g.first = false;
  }
  d.id = nextquestid();
  if (d.id == 0) {
    units.ErrFlag = 1;
    finish();
    return;
  }
  makedialog(d, ndimi);
  if (rundialog(d, ndimi) != 0) {
    fequestremove(d.id);
    units.ErrFlag = 1;
    finish();
    return;
  }
  // The choices are read from the windows and boxes, so this must come before the dialog is
  // removed.
  const Choices c = takechoices(d, ndimi);
  fequestremove(d.id);

  const int nlattfull = symm.NLattVec;
  narrow(g.region, g.centring);
  if (unit > 0) writeheader(unit, ndimi, c, nlattfull);

  // Three bounds to a phase, the same for all phases; places beyond ndimi stay 0.
  int maxsat[3 * MaxPhase] = {};
  for (int p = 0; p < MaxPhase; ++p)
    for (int j = 0; j < ndimi; ++j) maxsat[3 * p + j] = g.satmax[j];
  generref("Generation of reflections", c.smax, maxsat, false, mode);
  if (units.ErrFlag != 0) {
    restoresymmetry();
    finish();
    return;
  }

  bool lowersat = false;
  for (int j = 0; j < ndimi; ++j) lowersat = lowersat || g.satmin[j] > 0;
  // The half sphere always goes through the filter and the space group is generated under its full
  // symmetry, so neither needs to be named here.
  const bool extpass = (g.region == 1 || g.region == 3) && g.extinctions;
  // Closing comes before the copy in keepchosen, and the full symmetry must be back before its
  // extinction test.
  unitclose(OutUnit);
  restoresymmetry();
  if (units.ErrFlag != 0) {
    finish();
    return;
  }
  // The generator knew the upper limits only. When none of these conditions holds, as for the
  // space group from theta 0 without lower satellite bounds, the list stands as generated and is
  // just reopened for the count.
  if (c.smin > 0.0001f || lowersat || g.region == 2 || extpass) {
    if (!keepchosen(out, c, ndimi)) return;
  } else {
    openfile(OutUnit, out, "formatted", "old");
  }
  if (unit > 0) writecount(unit);
  finish();
}

}  // namespace vorn
