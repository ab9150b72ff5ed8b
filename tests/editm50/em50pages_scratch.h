// Pages of the basic-data editor run by scripted events, the steps running in order as the
// script reaches them, each queuing the events that follow: one page in a dialog of the page's
// size, or the Cell and Symmetry pages on a tab card.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "crystal/model/twin.h"
#include "editm50/editm50.h"
#include "editm50/em50cell.h"
#include "editm50/em50symmetry.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/kart.h"
#include "platform/messages/messages.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fecompletekart.h"
#include "toolkit/dialogs/fecreatekart.h"
#include "toolkit/dialogs/fecreatelistek.h"
#include "toolkit/dialogs/fedestroykart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"

namespace pagetest {

inline std::vector<std::function<void()>> steps;
inline std::size_t nextstep = 0;
inline void runstep() {
  if (nextstep < steps.size()) steps[nextstep++]();
}
// Queues the next step behind the events queued so far.
inline void then() { vorn::dllscriptcall(runstep); }

inline void clickedw(const std::string& label) {
  const int i = dialogtest::findedw(label);
  if (i > 0) dialogtest::click(vorn::edw.EdwXMin(i), vorn::edw.EdwXMax(i), vorn::edw.EdwYMin(i), vorn::edw.EdwYMax(i));
}
inline void clickbox(const std::string& label) {
  const int i = dialogtest::findbox(label);
  if (i > 0)
    dialogtest::click(vorn::cross.CrwXMin(i), vorn::cross.CrwXMax(i), vorn::cross.CrwYMin(i), vorn::cross.CrwYMax(i));
}
inline void cleartext() {
  dialogtest::key(vorn::KeyEnd);
  for (int k = 0; k < 60; ++k) dialogtest::key(vorn::KeyBackspace);
}
// Replaces the text of the window labelled LABEL.
inline void retype(const std::string& label, const char* text) {
  clickedw(label);
  cleartext();
  dialogtest::type(text);
}
// State of the box or edit window labelled LABEL (0 when there is none).
inline int boxstate(const std::string& label) {
  for (int i = vorn::cross.CrwFr; i <= vorn::cross.CrwMax; ++i)
    if (vorn::usedpart(vorn::cross.CrwText(i)) == label) return vorn::cross.CrwState(i);
  return 0;
}
inline int edwstate(const std::string& label) {
  for (int i = vorn::edw.EdwFr; i <= vorn::edw.EdwMax; ++i)
    if (vorn::usedpart(vorn::edw.EdwLabel(i)) == label) return vorn::edw.EdwState(i);
  return 0;
}
// The label of the edit window holding the focus.
inline std::string focus() {
  const int f = vorn::quest.QuestEdwFocus;
  return f >= 1 && f <= vorn::MaxEdw ? std::string(vorn::usedpart(vorn::edw.EdwLabel(f))) : "";
}
// The text of the current dialog's window labelled LABEL.
inline std::string text(const std::string& label) {
  const int i = dialogtest::findedw(label);
  return i > 0 ? std::string(vorn::usedpart(vorn::edw.EdwText(i))) : "";
}

// One page in a dialog of its size.
class PageTest : public dialogtest::DialogTest {
 protected:
  explicit PageTest(int height = 1600, bool coarse = false) : DialogTest(height, coarse) {}
  void SetUp() override {
    DialogTest::SetUp();
    steps.clear();
    nextstep = 0;
    vorn::resetem50basic();
  }
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    DialogTest::TearDown();
  }
  // A dialog of the page's size with the page built by MAKE; CHECK dispatches the check
  // points, UPDATE reads it back after Ok. The ich of the loop.
  int runpage(void (*make)(int), void (*refresh)(), void (*check)(), void (*update)()) {
    const int id = vorn::nextquestid();
    vorn::fequestcreate(id, -1.f, -1.f, vorn::em50basic.PageWidth, 0, 13, " ", 0,
                        vorn::colors.ColorLightGray, 0, 0);
    make(id);
    if (refresh) refresh();
    then();
    int ich = 0, cid = id;
    vorn::em50basic.Resume = 0;
    for (;;) {
      vorn::fequestevent(cid, vorn::em50basic.Resume, ich);
      vorn::em50basic.Resume = 1;
      if (vorn::event.CheckType == vorn::kCheckEnded) break;
      check();
    }
    if (ich == 0 && update) update();
    vorn::fequestremove(id);
    return ich;
  }
};


// Appends an operator to part 1 of phase 1.
inline void addop(const std::string& op) {
  using namespace vorn;
  const int n = ++symm.NSymm;
  std::string t = op;
  ctisym(t, &symm.SymmRot(1, n, 1, 1), &symm.SymmTrans(1, n, 1, 1), &symm.SymmText(1, n, 1, 1), 0);
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, n, 1, 1) = symm.SymmRot((b - 1) * modul.NDim + a, n, 1, 1);
}

// The Cell and Symmetry pages on a tab card made by the test, run by a small loop that hands
// each check point to the page in front, with the model of phase 1 set up by the test.
class CardTest : public dialogtest::DialogTest {
 protected:
  CardTest() : DialogTest(2000) {}
  static void SetUpTestSuite() {
    vorn::resetsymm();
    vorn::resetcommen();
  }
  void SetUp() override {
    DialogTest::SetUp();
    using namespace vorn;
    unitcloseall();
    resetunits();
    resetmodul();
    resetmetrics();
    resetcomp();
    resettwin();
    resetscal();
    resettitle();
    resetem50basic();
    resetem50cellc();
    const bool graphics = baskeys.GraphicsOn;
    resetbaskeys();
    baskeys.GraphicsOn = graphics;
    symm.NSymm = 0;
    symm.ICentro = 2;
    symm.NLattVec = 1;
    symm.CrSystem = symm.CrSystemAxis = 0;
    for (int v = 1; v <= MaxLattVec; ++v)
      for (int k = 1; k <= 6; ++k) symm.CentrVec(k, v, 1, 1) = 0.f;
    for (int k = 1; k <= 6; ++k) symm.OriginShift(k, 1) = 0.f;
    symm.GroupSymbol = std::string(GroupSymbolLen, ' ');
    symm.LatticeSymbol = tofield("P", LatticeSymbolLen);
    commen.ICommen = 0;
    commen.CommenSymmMade.fill(0);
    units.M50Lack = 0;
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    steps.clear();
    nextstep = 0;
  }
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    vorn::resetkart();
    vorn::unitcloseall();
    DialogTest::TearDown();
  }
  void dimension(int nd) {
    vorn::modul.NDim = nd;
    vorn::modul.NDimQ = nd * nd;
    vorn::modul.NDimI = nd - 3;
  }
  void cell(float a, float b, float c, float alpha, float beta, float gamma) {
    const float v[6] = {a, b, c, alpha, beta, gamma};
    for (int i = 1; i <= 6; ++i) vorn::metrics.CellDir(i, 1, 1) = v[i - 1];
    vorn::setmet(0);
    vorn::savephase();
  }
  // The card with the Cell and Symmetry pages, PAGE in front.
  void card(int page) {
    using namespace vorn;
    savephase();
    fecreatekart(-1.f, -1.f, 270.f, 13, "Edit M50 file");
    fecreatelistek("Cell", 1);
    em50basic.PageCell = kart.KartLastId;
    em50cellmake(kart.KartLastId);
    fecreatelistek("Symmetry", 1);
    em50basic.PageSymmetry = kart.KartLastId;
    em50symmetrymake(kart.KartLastId);
    em50symmetryrefresh();
    fecompletekart(page);
  }
  // Runs the card until it ends; the script's steps run as the loop reaches them.
  int run() {
    using namespace vorn;
    then();
    int flag = 0, ich = 0;
    for (;;) {
      int id = kart.KartId;
      units.ErrFlag = 0;
      fequestevent(id, flag, ich);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      const bool cellpage = kart.KartId == em50basic.PageCell;
      if (event.CheckType == kEventTabPage) {
        if (cellpage) {
          em50cellcheck();
          int bad = 0;
          em50cellupdate(bad);
        } else {
          em50symmetrycomplete();
        }
        continue;
      }
      if (cellpage) {
        em50cellcheck();
      } else {
        em50symmetrycheck();
        if (units.ErrFlag == 0) em50symmetryrefresh();
      }
    }
    fedestroykart();
    return ich;
  }
};

}  // namespace pagetest
