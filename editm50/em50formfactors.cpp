/*
 * Shows and edits the scattering data of one atom type at a time and keeps the list of types.
 * em50formfactorsmake creates the items once, and displayrules then opens, fills or closes them to
 * suit the current type, the radiation and the multipole model. em50formfactorscheck turns an
 * event into a change of the model or the list and redraws where needed. Typed values reach the
 * model through em50formfactorsreadedw, which has to run before the current type changes or the
 * fields are refilled. em50formfactorsupdate closes the cycle by building the X-ray tables.
 */
#include "editm50/em50formfactors.h"

#include <algorithm>
#include <string>
#include <vector>

#include "crystal/atoms/atomnames.h"
#include "crystal/model/atomy.h"
#include "editm50/copyatomformfactors.h"
#include "editm50/editm50.h"
#include "editm50/em50buildfftables.h"
#include "editm50/em50readallformfactors.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/kart.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/updownc.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

Em50ffc em50ffc;

namespace {

// Private items of the page, kept for the life of the program.
struct Page {
  int id = 0;  // 0: the page is not built
  // tablefirst and hfirst are the first of three radio buttons made in a row, so choice k has the
  // number first + k - 1.
  int multipole = 0, tablefirst = 0, hfirst = 0, wavearrow = 0, colorarrow = 0;
  int more = 0, insert = 0, remove = 0, deflt = 0;
  // The radiation for which the items were last laid out. displayrules compares it with the
  // current one to find what has to be closed and reloaded.
  int radiationshown = 0;
  int table = 2;  // the table radio that is on: 1 stepped, 2 equidistant, 3 analytical
  float xcore = 0.f, xval = 0.f;
  bool labels = false;  // "CORE" and "VALENCE" written
};
Page pg;

// Indexed by l from 0 to 3, enough for shells 1 to 4; shells 5 and 6 have their own dialog with
// more letters.
const char* const Orbitals = "spdf";

int p() { return metrics.KPhase; }

// Requests the focus by leaving an edit event pending; the absolute number counts from EdwFr, so
// local item 1 is EdwFr itself.
void focus(int edwlocal) {
  event.EventType = kEventEditWindow;
  event.EventNumber = edwlocal;
  event.EventNumberAbs = edw.EdwFr + edwlocal - 1;
}

bool edwshown(int i) { return i > 0 && edwstatequest(i) == 1; }
// States 0 and 4 both count as not shown.
bool crwshown(int i) { return i > 0 && crwstatequest(i) != 0 && crwstatequest(i) != 4; }

void openreal(int i, float x, bool blank) { fequestrealedwopen(i, x, blank, false); }

float realof(int i) {
  float x = 0.f;
  fequestrealfromedw(i, x);
  return x;
}

// The upper limit is at least 1, so the range stays valid while the list is still empty.
void typerange() {
  fequestintedwopen(em50ffc.EudAtType, em50ffc.CurAtType, false);
  fequesteudopen(em50ffc.EudAtType, 1, std::max(atomy.NAtFormula, 1), 1, 0.f, 0.f, 0.f);
}

// Insert gets state 3 instead of 1 when the list is full, and delete when one type or none is
// left. em50formfactorscheck tests the same limits again before it acts.
void listbuttons() {
  fequestbuttonopen(pg.insert, atomy.NAtFormula >= MaxAtType ? 3 : 1);
  fequestbuttonopen(pg.remove, atomy.NAtFormula <= 1 ? 3 : 1);
}

void corelabels(bool on) {
  // displayrules calls this on many redraws; without the early return the labels would be made
  // twice, or removed when not there.
  if (on == pg.labels) return;
  if (on) {
    fequestlabelmake(pg.id, pg.xcore, 5, "CORE", "C");
    fequestlabelmake(pg.id, pg.xval, 5, "VALENCE", "C");
  } else {
    fequestlabelremove(pg.id, pg.xcore, 5, "CORE", "C");
    fequestlabelremove(pg.id, pg.xval, 5, "VALENCE", "C");
  }
  pg.labels = on;
}

void closemultipole() {
  fequestcrwclose(em50ffc.CrwUseCvf);
  fequestedwclose(em50ffc.EdwNSlater);
  fequestedwclose(em50ffc.EdwDzSlater);
  fequestedwclose(em50ffc.EdwWaveFile);
  fequestupdownopen(pg.wavearrow, 4);
}

void closepopulations() {
  corelabels(false);
  fequestbuttonclose(pg.more);
  // Shells 1 to 4 have 1 + 2 + 3 + 4 = 10 subshells, and core and valence together make 20 fields
  // with consecutive numbers.
  for (int k = 0; k < 20; ++k) fequestedwclose(em50ffc.EdwPopFirst + k);
}

// Refills most fields from the model, so text that has not been read back is lost. Works from the
// current type, the radiation and the multipole flag, and closes what the previous state left
// open.
void displayrules() {
  const int c = em50ffc.CurAtType, kp = p();
  const bool blank = usedpart(atomy.AtTypeFull(c, kp)).empty();
  // After a change of radiation the data of all listed types are loaded anew, not just those of
  // the type on display.
  if (atomy.Radiation != pg.radiationshown) {
    for (int i = 1; i <= atomy.NAtFormula; ++i)
      em50formfactorsfromfile(std::string(usedpart(atomy.AtTypeFull(i, kp))), i, true);
  }
  fequeststringedwopen(em50ffc.EdwTypeName, atomy.AtTypeFull(c, kp));
  openreal(em50ffc.EdwWeight, atomy.AtWeight(c, kp), blank);
  openreal(em50ffc.EdwRadius, atomy.AtRadius(c, kp), blank);
  fequeststringedwopen(em50ffc.EdwColor, atomy.AtColor(c, kp));
  fequestupdownopen(pg.colorarrow, 1);
  const bool multi = baskeys.MultipoleModel != 0;
  if (atomy.Radiation == 1) {
    // The scattering lengths stand in the same places as f' and f'', so they have to go first.
    if (pg.radiationshown == 2) {
      fequestedwclose(em50ffc.EdwBCoh);
      fequestedwclose(em50ffc.EdwBIncoh);
    }
    openreal(em50ffc.EdwFPrime, atomy.FFra(c, kp), blank);
    openreal(em50ffc.EdwFDoublePrime, atomy.FFia(c, kp), blank);
    // The multipole check box is opened for structures without modulation.
    if (modul.NDimI < 1) fequestcrwopen(pg.multipole, multi);
    const bool ish = eqigcase(usedpart(atomy.AtTypeName(c, kp)), "H");
    em50ffc.HFormKind = 3;
    if (!multi) {
      closemultipole();
    } else {
      if (ish) {
        const float pop1 = atomy.PopVal(1, c, kp);
        // The hydrogen model is coded in the first valence population: -1 is the SDS form factor,
        // -2 the Slater function, and anything else a real population. Other elements stay at kind
        // 3.
        em50ffc.HFormKind = pop1 == -1.f ? 1 : pop1 == -2.f ? 2 : 3;
      }
      if (!crwshown(em50ffc.CrwUseCvf)) fequestcrwopen(em50ffc.CrwUseCvf, baskeys.AllowCvf != 0);
      // Filled when it is not yet open, so a file name the user has typed survives the redraws.
      if (!edwshown(em50ffc.EdwWaveFile)) {
        fequeststringedwopen(em50ffc.EdwWaveFile, baskeys.WaveFile);
        fequestupdownopen(pg.wavearrow, 1);
      }
      fequestintaedwopen(em50ffc.EdwNSlater, &atomy.NSlater(1, c, kp), 8, false);
      fequestrealaedwopen(em50ffc.EdwDzSlater, &atomy.ZSlater(1, c, kp), 8, false, false);
      for (int k = 0; k < 3; ++k) fequestcrwclose(pg.tablefirst + k);
    }
    if (em50ffc.HFormKind != 2) {
      fequestedwclose(em50ffc.EdwHN);
      fequestedwclose(em50ffc.EdwHDzeta);
    }
    if (em50ffc.HFormKind == 3 && multi) {
      corelabels(true);
      fequestbuttonopen(pg.more, 1);
      // Fields 0 to 9 show core populations 1 to 10, and fields 10 to 19 valence populations 1 to
      // 10: k = 10 gives PopVal(1). The cast drops any fraction.
      for (int k = 0; k < 20; ++k)
        fequestintedwopen(em50ffc.EdwPopFirst + k,
                          static_cast<int>(k < 10 ? atomy.PopCore(k + 1, c, kp) : atomy.PopVal(k - 9, c, kp)),
                          blank);
    } else {
      closepopulations();
    }
    if (ish && multi) {
      for (int k = 1; k <= 3; ++k) fequestcrwopen(pg.hfirst + k - 1, k == em50ffc.HFormKind);
    } else {
      for (int k = 0; k < 3; ++k) fequestcrwclose(pg.hfirst + k);
    }
    if (ish && em50ffc.HFormKind == 2) {
      fequestintedwopen(em50ffc.EdwHN, atomy.SlaterValN(c, kp), false);
      openreal(em50ffc.EdwHDzeta, atomy.SlaterValZeta(c, kp), false);
    }
    if (!multi)
      for (int k = 1; k <= 3; ++k) fequestcrwopen(pg.tablefirst + k - 1, k == pg.table);
  } else if (atomy.Radiation == 2) {
    // Coming from X-rays, the items of that layout are closed before the scattering lengths are
    // opened in the same places.
    if (pg.radiationshown == 1) {
      fequestedwclose(em50ffc.EdwFPrime);
      fequestedwclose(em50ffc.EdwFDoublePrime);
      for (int k = 0; k < 3; ++k) fequestcrwclose(pg.tablefirst + k);
      fequestcrwclose(pg.multipole);
      if (multi) {
        closemultipole();
        fequestedwclose(em50ffc.EdwHN);
        fequestedwclose(em50ffc.EdwHDzeta);
        for (int k = 0; k < 3; ++k) fequestcrwclose(pg.hfirst + k);
        closepopulations();
      }
      // The local flag multi was read at the top, so the closing above still sees the old state.
      baskeys.MultipoleModel = 0;
    }
    openreal(em50ffc.EdwBCoh, atomy.FFn(c, kp), blank);
    openreal(em50ffc.EdwBIncoh, atomy.FFni(c, kp), blank);
  }
  // Set at the very end because the tests above need the previous radiation.
  pg.radiationshown = atomy.Radiation;
}

// "%Type" left or "Set %to default".
void settype(bool button) {
  const int c = em50ffc.CurAtType, kp = p();
  // The name is cut to 7 characters, the length of the stored label.
  std::string name = edwstringquest(em50ffc.EdwTypeName).substr(0, 7);
  name = std::string(usedpart(name));
  mala(name);
  // The cast is needed because toupper is undefined for a negative char, which a letter outside
  // ASCII can give.
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  // A name that matches the stored one loads nothing, so values edited by hand stay. The button
  // loads the defaults in any case.
  if (button || !eqigcase(name, usedpart(atomy.AtTypeFull(c, kp)))) {
    em50formfactorsfromfile(name, c, true);
    // With an empty list CurAtType is 1 and NAtFormula 0; naming the type then makes it the first
    // of the list, and the range is renewed.
    if (c > atomy.NAtFormula) {
      ++atomy.NAtFormula;
      typerange();
    }
  }
  // Stored after the comparison above, which needs the old label. The full label takes 7
  // characters and the symbol derived from it 2.
  atomy.AtTypeFull(c, kp) = tofield(name, 7);
  std::string sym;
  getpureattype(name, sym);
  atomy.AtTypeName(c, kp) = tofield(usedpart(sym), 2);
  fequeststringedwopen(em50ffc.EdwTypeName, atomy.AtTypeFull(c, kp));
  if (button) focus(em50ffc.EdwTypeName);
}

void colormenu() {
  std::vector<std::string> names;
  for (int i = 1; i <= colors.NColorNames; ++i) names.emplace_back(usedpart(colors.ColorNames(i)));
  const int n = static_cast<int>(names.size());
  const float x = edwxminquest(em50ffc.EdwColor);
  // The position is shifted by the height of the whole menu, one MenuLineYd for each of the n
  // names.
  const float y = edwymaxquest(em50ffc.EdwColor) - defsize.MenuLineYd * static_cast<float>(n);
  // A reference into the model: the choice below is stored directly, and the field shows it once
  // displayrules runs.
  std::string& colour = atomy.AtColor(em50ffc.CurAtType, p());
  // Without colour names no menu opens and k is 0, which leaves the colour unchanged.
  const int k = n > 0 ? femenuat(x, y, names, 1, n, femenuitemof(names, 1, colour), 0, 15) : 0;
  fequestupdownopen(pg.colorarrow, 1);
  // Esc leaves the colour as it was.
  if (k >= 1 && k <= n) colour = tofield(names[static_cast<std::size_t>(k - 1)], 15);
  focus(em50ffc.EdwColor);
}

void wavemenu() {
  const std::vector<std::string> files = {"wavefc.dat", "wavef.dat"};
  const int k = femenu(edwxminquest(em50ffc.EdwWaveFile), edwyminquest(em50ffc.EdwWaveFile), files, 1, 2, 0, 0, 10);
  if (k >= 1 && k <= 2) {
    baskeys.WaveFile = tofield(files[static_cast<std::size_t>(k - 1)], 256);
    // The field has to be refilled here, because displayrules leaves an open wave file field
    // alone.
    fequeststringedwopen(em50ffc.EdwWaveFile, baskeys.WaveFile);
  }
  fequestupdownopen(pg.wavearrow, 1);
  focus(em50ffc.EdwWaveFile);
}

}  // namespace

void em50formfactorsmake(int id) {
  // Both blocks start afresh, so no item number of an earlier page can match an event.
  pg = Page{};
  em50ffc = Em50ffc{};
  pg.id = id;
  const int kp = p();
  const float w = quest.QuestXMax(id) - quest.QuestXMin(id);
  // With neither a table type nor an atom type set, the stepped tables (-62) are the starting
  // choice.
  if (atomy.FFType == 0 && atomy.NAtFormula == 0) atomy.FFType = -62;
  // Slots beyond the list get blank names. With an empty list this includes slot 1, which
  // displayrules then recognises as blank.
  for (int i = atomy.NAtFormula + 1; i <= MaxAtType; ++i) {
    atomy.AtTypeFull(i, kp) = std::string(7, ' ');
    atomy.AtTypeName(i, kp) = std::string(2, ' ');
  }
  const float chx = defsize.CheckXd, crx = defsize.CrwXd, ey = defsize.EdwYd;
  // Line 1.
  fequestcrwmake(id, 5.f + chx + 3.f, 1, 5.f, 1, "%Multipole refinement", "L", chx, defsize.CheckYd, 1, 0);
  pg.multipole = cross.CrwLastMade;
  float x = 5.f + chx + 3.f + fetxlength("%Multipole refinement") + 10.f;
  fequestcrwmake(id, x + chx + 3.f, 1, x, 1, "%Use cvf file", "L", chx, defsize.CheckYd, 1, 0);
  em50ffc.CrwUseCvf = cross.CrwLastMade;
  x += chx + 3.f + fetxlength("%Use cvf file") + 10.f;
  const float xw = x + fetxlength("%Wave file") + 5.f, ww = w - 5.f - defsize.UpDownXd - xw;
  fequestedwmake(id, x, 1, xw, 1, "%Wave file", "L", ww, ey, 0);
  em50ffc.EdwWaveFile = edw.EdwLastMade;
  fequestupdownmake(id, xw + ww, 1, defsize.UpDownXd, defsize.UpDownYd, "down");
  pg.wavearrow = updownc.UpDownLastMade;
  // Line 2: the type number and the type's name, weight and radius.
  const float c1 = 20.f, cols[3] = {w * 0.25f + 20.f, w * 0.5f + 20.f, w * 0.75f + 20.f};
  fequesteudmake(id, 5.f, 2, c1, 2, "%#", "L", 20.f, ey, 1);
  em50ffc.EudAtType = edw.EdwLastMade;
  const char* const l2[3] = {"%Type", "%Weight", "%Radius"};
  int* const i2[3] = {&em50ffc.EdwTypeName, &em50ffc.EdwWeight, &em50ffc.EdwRadius};
  for (int k = 0; k < 3; ++k) {
    fequestedwmake(id, cols[k] - 5.f, 2, cols[k], 2, l2[k], "R", 35.f, ey, k == 0 ? 1 : 0);
    *i2[k] = edw.EdwLastMade;
  }
  // Line 3: f', f'' and in their places the scattering lengths; the colour.
  const char* const l3[4] = {"f%'", "f%\"", "b%coh", "b%incoh"};
  // Columns repeat after two (k % 2), so f' and b coh share one place and f'' and b incoh the
  // other. displayrules opens the pair that fits the radiation.
  int* const i3[4] = {&em50ffc.EdwFPrime, &em50ffc.EdwFDoublePrime, &em50ffc.EdwBCoh, &em50ffc.EdwBIncoh};
  for (int k = 0; k < 4; ++k) {
    const float xe = cols[k % 2];
    fequestedwmake(id, xe - 5.f, 3, xe, 3, l3[k], "R", 35.f, ey, 0);
    *i3[k] = edw.EdwLastMade;
  }
  fequestedwmake(id, cols[2] - 5.f, 3, cols[2], 3, "%Color", "R", 35.f, ey, 0);
  em50ffc.EdwColor = edw.EdwLastMade;
  fequestupdownmake(id, cols[2] + 35.f, 3, defsize.UpDownXd, defsize.UpDownYd, "down");
  pg.colorarrow = updownc.UpDownLastMade;
  // Lines 4 to 6: the kind of table; in the same places the hydrogen model.
  const char* const tables[3] = {"from IT Vol.C 6.1.1.%1-6.1.1.3",
                                 "from IT Vol.C 6.1.1.1-6.1.1.3 - equidistant step 0.05",
                                 "from IT Vol.C 6.1.1.%4 - analytical form"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, 5.f + crx + 3.f, 4 + k, 5.f, 4 + k, tables[k], "L", crx, defsize.CrwYd, 1, 1);
    if (k == 0) pg.tablefirst = cross.CrwLastMade;
  }
  const char* const hkinds[3] = {"%SDS form factor", "S%later form factor", "%Clementi function"};
  for (int k = 0; k < 3; ++k) {
    const float xh = 5.f + w / 3.f * static_cast<float>(k);
    fequestcrwmake(id, xh + crx + 3.f, 4, xh, 4, hkinds[k], "L", crx, defsize.CrwYd, 1, 2);
    if (k == 0) pg.hfirst = cross.CrwLastMade;
  }
  const float xs = 5.f + w / 3.f + 30.f;
  fequestedwmake(id, xs - 5.f, 5, xs, 5, "%H-N", "R", 35.f, ey, 0);
  em50ffc.EdwHN = edw.EdwLastMade;
  fequestedwmake(id, xs - 5.f, 6, xs, 6, "H-Dz%eta", "R", 35.f, ey, 0);
  em50ffc.EdwHDzeta = edw.EdwLastMade;
  // Lines 5 to 9: the populations of shells 1 to 4.
  pg.xcore = w / 4.f;
  pg.xval = 3.f * w / 4.f;
  fequestbuttonmake(id, w / 2.f - 15.f, 5, 30.f, defsize.ButYd, "%More");
  pg.more = but.ButtonLastMade;
  // The order of these loops fixes the field numbers: core before valence, and inside a block 1s,
  // 2s, 2p, 3s and so on. Reading and filling rely on it, since field EdwPopFirst + 4 must be core
  // population 5, which is 3p.
  for (int g = 0; g < 2; ++g) {
    const float x0 = (g == 0 ? pg.xcore : pg.xval) - 1.5f * 29.f - 9.f;
    for (int n = 1; n <= 4; ++n)
      for (int l = 0; l < n; ++l) {
        const float xe = x0 + 29.f * static_cast<float>(n - 1);
        const std::string label = std::to_string(n) + Orbitals[l];
        fequestedwmake(id, xe - 1.f, 6 + l, xe, 6 + l, label, "R", 15.f, ey, 0);
        if (g == 0 && n == 1) em50ffc.EdwPopFirst = edw.EdwLastMade;
      }
  }
  // Lines 10 to 12.
  fequestedwmake(id, 5.f, 10, 60.f, 10, "%Dzeta-Slater", "L", 160.f, ey, 0);
  em50ffc.EdwDzSlater = edw.EdwLastMade;
  fequestedwmake(id, 5.f, 11, 60.f, 11, "%N-Slater", "L", 160.f, ey, 0);
  em50ffc.EdwNSlater = edw.EdwLastMade;
  const char* const bl[3] = {"In%sert new", "%Delete", "Set %to default"};
  int* const bi[3] = {&pg.insert, &pg.remove, &pg.deflt};
  for (int k = 0; k < 3; ++k) {
    fequestbuttonmake(id, w / 2.f - 100.f + 70.f * static_cast<float>(k), 12, 60.f, defsize.ButYd, bl[k]);
    *bi[k] = but.ButtonLastMade;
  }
  // -62 is the stepped table and -9 the analytical form; any other value counts as the equidistant
  // grid.
  pg.table = atomy.FFType == -62 ? 1 : atomy.FFType == -9 ? 3 : 2;
  typerange();
  listbuttons();
  fequestbuttonopen(pg.deflt, 1);
  em50ffc.CurAtType = 1;
  // Set to the current radiation beforehand, so that the first displayrules does not reload the
  // types and overwrite their values.
  pg.radiationshown = atomy.Radiation;
  displayrules();
}

// Does not read the fields back: values typed for the previous type must already be in the model
// when this is called.
void em50formfactorsrefresh(int k) {
  em50ffc.CurAtType = k;
  typerange();
  listbuttons();
  displayrules();
}

// Writes to the type in CurAtType, so it must run before that number changes. Fields tested as not
// shown are skipped and leave the model value alone.
void em50formfactorsreadedw() {
  if (pg.id == 0) return;
  const int c = em50ffc.CurAtType, kp = p();
  if (edwshown(em50ffc.EdwRadius)) atomy.AtRadius(c, kp) = realof(em50ffc.EdwRadius);
  if (edwshown(em50ffc.EdwColor)) atomy.AtColor(c, kp) = tofield(edwstringquest(em50ffc.EdwColor).substr(0, 15), 15);
  if (edwshown(em50ffc.EdwWeight)) atomy.AtWeight(c, kp) = realof(em50ffc.EdwWeight);
  if (atomy.Radiation == 1) {
    atomy.FFra(c, kp) = realof(em50ffc.EdwFPrime);
    atomy.FFia(c, kp) = realof(em50ffc.EdwFDoublePrime);
    // The coherent length is cleared for X-rays, just as f' and f'' are cleared in the neutron
    // branch.
    atomy.FFn(c, kp) = 0.f;
    if (baskeys.MultipoleModel != 0) {
      // Reads the fields of the hydrogen kind on display. For kinds 1 and 2 the populations are
      // not touched, which preserves the code -1 or -2 in the first valence population.
      if (em50ffc.HFormKind == 2 && edwshown(em50ffc.EdwHN)) {
        fequestintfromedw(em50ffc.EdwHN, atomy.SlaterValN(c, kp));
        atomy.SlaterValZeta(c, kp) = realof(em50ffc.EdwHDzeta);
      } else if (em50ffc.HFormKind == 3 && edwshown(em50ffc.EdwPopFirst)) {
        for (int k = 1; k <= 10; ++k) {
          int v = 0;
          fequestintfromedw(em50ffc.EdwPopFirst + k - 1, v);
          atomy.PopCore(k, c, kp) = static_cast<float>(v);
          // The valence fields follow the ten core fields: k = 1 reads EdwPopFirst + 10 and k = 10
          // reads EdwPopFirst + 19.
          fequestintfromedw(em50ffc.EdwPopFirst + 9 + k, v);
          atomy.PopVal(k, c, kp) = static_cast<float>(v);
        }
      }
      if (edwshown(em50ffc.EdwDzSlater)) fequestrealafromedw(em50ffc.EdwDzSlater, &atomy.ZSlater(1, c, kp));
      if (edwshown(em50ffc.EdwNSlater)) fequestintafromedw(em50ffc.EdwNSlater, &atomy.NSlater(1, c, kp));
    }
  } else if (atomy.Radiation == 2) {
    atomy.FFn(c, kp) = realof(em50ffc.EdwBCoh);
    atomy.FFni(c, kp) = realof(em50ffc.EdwBIncoh);
    atomy.FFra(c, kp) = atomy.FFia(c, kp) = 0.f;
  }
}

// Compares the event with the page's item numbers and takes the first match. Branches that change
// what is shown end in displayrules, which brings the items in line with the model.
void em50formfactorscheck() {
  const int t = event.CheckType, n = event.CheckNumber, kp = p();
  const int c = em50ffc.CurAtType;
  if (t == kEventEditWindow && n == em50ffc.EudAtType) {
    // The typed values belong to the type still on display and have to be stored before CurAtType
    // moves on.
    em50formfactorsreadedw();
    int k = c;
    fequestintfromedw(em50ffc.EudAtType, k);
    em50ffc.CurAtType = std::clamp(k, 1, std::max(atomy.NAtFormula, 1));
    displayrules();
  } else if (t == kEventButton && n == pg.more) {
    // Saved first, because displayrules refills the fields from the model once the dialog for
    // further orbitals is done.
    em50formfactorsreadedw();
    em50poporbmore();
    focus(em50ffc.EdwTypeName);
    fequestbuttonopen(pg.more, 1);
    displayrules();
  } else if (t == kEventButton && n == pg.remove) {
    if (atomy.NAtFormula > 1) {
      // Closes the gap from the front, so no type is overwritten before it is copied. With 5 types
      // and type 3 deleted, 4 goes to 3 and 5 to 4, and slot 5 is cleared.
      for (int i = c; i <= atomy.NAtFormula - 1; ++i) copyatomformfactors(i + 1, i);
      clearatomformfactor(atomy.NAtFormula);
      --atomy.NAtFormula;
      // When the last type was deleted, the new last one is shown.
      em50ffc.CurAtType = std::min(c, atomy.NAtFormula);
    }
    typerange();
    listbuttons();
    focus(em50ffc.EdwTypeName);
    displayrules();
  } else if (t == kEventCheckBox && n == pg.multipole) {
    baskeys.MultipoleModel = crwlogicquest(pg.multipole) ? 1 : 0;
    // The multipole model works on the equidistant grid of FFPoints steps; turning it off goes
    // back to the stepped tables. The data of the types are then read again for the new kind.
    atomy.FFType = baskeys.MultipoleModel != 0 ? FFPoints : -62;
    pg.table = baskeys.MultipoleModel != 0 ? 2 : 1;
    em50readallformfactors();
    focus(em50ffc.EdwTypeName);
    displayrules();
  } else if (t == kEventCheckBox && n >= pg.tablefirst && n < pg.tablefirst + 3) {
    pg.table = n - pg.tablefirst + 1;
    // Records just the kind of table; the tables themselves are built in em50formfactorsupdate.
    atomy.FFType = pg.table == 1 ? -62 : pg.table == 2 ? FFPoints : -9;
    focus(em50ffc.EdwTypeName);
  } else if (t == kEventCheckBox && n >= pg.hfirst && n < pg.hfirst + 3) {
    const int k = n - pg.hfirst + 1;
    if (k == 1) {
      // This negative value is the mark from which displayrules recognises the hydrogen kind, not
      // a population.
      atomy.PopVal(1, c, kp) = -1.f;
    } else if (k == 2) {
      atomy.PopVal(1, c, kp) = -2.f;
      // Start values for the Slater function, which the user can change in the two fields that
      // displayrules opens.
      atomy.SlaterValN(c, kp) = 0;
      atomy.SlaterValZeta(c, kp) = 2.3f;
    } else {
      // Clearing the populations also removes the mark -1 or -2. One electron in the first valence
      // orbital is then the starting point for hydrogen.
      for (int i = 1; i <= 28; ++i) atomy.PopCore(i, c, kp) = atomy.PopVal(i, c, kp) = 0.f;
      atomy.PopVal(1, c, kp) = 1.f;
    }
    focus(em50ffc.EdwTypeName);
    displayrules();
  } else if (t == kEventButton && n == pg.insert) {
    if (atomy.NAtFormula < MaxAtType) {
      // Runs from the back, so no type is overwritten before it is copied. With 5 types and type 2
      // current, 5 goes to 6, 4 to 5 and 3 to 4; slot 3 is then cleared and becomes the current
      // one.
      for (int i = atomy.NAtFormula; i >= c + 1; --i) copyatomformfactors(i, i + 1);
      em50ffc.CurAtType = c + 1;
      ++atomy.NAtFormula;
      clearatomformfactor(c + 1);
    }
    typerange();
    listbuttons();
    focus(em50ffc.EdwTypeName);
    displayrules();
  } else if ((t == kEventButton && n == pg.deflt) || (t == kEventEditWindow && n == em50ffc.EdwTypeName)) {
    // Leaving the type field and pressing the default button share one path; the flag makes the
    // button load the data even for an unchanged name.
    settype(t == kEventButton);
    if (t == kEventButton) fequestbuttonopen(pg.deflt, 1);
    displayrules();
  } else if (t == kEventCheckBox && n == em50ffc.CrwUseCvf) {
    baskeys.AllowCvf = baskeys.AllowCvf != 0 ? 0 : 1;
    focus(em50ffc.EdwTypeName);
    displayrules();
  } else if (t == kEventUpDown && n == pg.wavearrow) {
    wavemenu();
  } else if (t == kEventUpDown && n == pg.colorarrow) {
    colormenu();
    displayrules();
  } else if (t != kCheckEnded) {
    nebylosetren();
  }
  if (t == kEventButton && (n == pg.insert || n == pg.remove)) listbuttons();
}

void em50formfactorsupdate() {
  // Outside a card (KartPages 0) the page is the dialog in front.
  if (pg.id != 0 && (kart.KartPages == 0 || kart.KartId == pg.id)) em50formfactorsreadedw();
  // Built for X-rays whether or not the fields were read, so the tables also follow changes made
  // while another page is in front.
  if (atomy.Radiation == 1) em50buildfftables();
}

// Edits shells 5 and 6 of the current type in a dialog of its own. These populations have no field
// on the page, so they are filled from the model and written straight back to it.
void em50poporbmore() {
  const int c = em50ffc.CurAtType, kp = p();
  const int id = nextquestid();
  const float w = 150.f;
  fequestcreate(id, -1.f, -1.f, w, 0, 7, "Define additional orbital populations", 0, colors.ColorLightGray, 0, 0);
  int first = 0;
  for (int g = 0; g < 2; ++g) {
    const float xl = g == 0 ? w / 4.f : 3.f * w / 4.f;
    fequestlabelmake(id, xl, 1, g == 0 ? "CORE" : "VALENCE", "C");
    // Shells 5 and 6 have 5 + 6 = 11 subshells, one column per shell and one line per l, which
    // makes 22 consecutive fields for core and valence.
    for (int n = 5; n <= 6; ++n)
      for (int l = 0; l < n; ++l) {
        const float xe = xl - 20.f + 29.f * static_cast<float>(n - 5);
        const std::string label = std::to_string(n) + "spdfgh"[l];
        fequestedwmake(id, xe - 1.f, 2 + l, xe, 2 + l, label, "R", 15.f, defsize.EdwYd, 0);
        if (first == 0) first = edw.EdwLastMade;
      }
  }
  for (int k = 0; k < 22; ++k) {
    // Both halves cover populations 11 to 21. Core field k = 0 is PopCore(11); valence field k =
    // 11 is PopVal(11), where the index needs no shift because 11 core fields come before it.
    const float v = k < 11 ? atomy.PopCore(11 + k, c, kp) : atomy.PopVal(k, c, kp);
    fequestintedwopen(first + k, static_cast<int>(v), false);
  }
  int ich = 0, flag = 0, cid = id;
  for (;;) {
    fequestevent(cid, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  // Any other result leaves the populations as they were.
  if (ich == 0) {
    for (int k = 0; k < 22; ++k) {
      int v = 0;
      fequestintfromedw(first + k, v);
      (k < 11 ? atomy.PopCore(11 + k, c, kp) : atomy.PopVal(k, c, kp)) = static_cast<float>(v);
    }
  }
  // Comes after the fields have been read, since they belong to this dialog.
  fequestremove(id);
}

// em50formfactorsreadedw does not read the wave file name, so it is taken over here. When the
// field is closed, the name in the model stays.
void em50formfactorstakewavefile() {
  if (edwshown(em50ffc.EdwWaveFile)) baskeys.WaveFile = tofield(edwstringquest(em50ffc.EdwWaveFile), 256);
}

// Redraws from the model without reading the fields; does nothing while the page is not built.
void em50formfactorsshowtype() {
  if (pg.id != 0) displayrules();
}

void resetem50formfactors() {
  em50ffc = Em50ffc{};
  // An id of 0 makes reading and redrawing do nothing until the page is built again.
  pg = Page{};
}

}  // namespace vorn
