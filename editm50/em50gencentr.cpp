/*
 * Turns the front of a generator string into the centring vectors of the current phase, and lets
 * the user edit those vectors in a dialog. em50gencentr takes off the sign and the lattice letter
 * and hands the letter's number to em50genveccentr, which fills the vectors from fixed lists or,
 * for an X lattice, opens the dialog if it may ask. The dialog edits its own copy and writes to
 * symm after Ok, so Esc leaves the vectors as they were. Vector 1 is treated as the zero vector
 * and is counted in NLattVec.
 */
#include "editm50/em50gencentr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "crystal/symmetry/em50completecentr.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/updownc.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {
// The order is fixed: ilatt counts the places from P 1 to X 8, and the switch in em50genveccentr
// relies on it.
constexpr std::string_view Letters = "PABCIRFX";

// The "Centring vectors" dialog: a work copy of the list shown 16 vectors to a page.
class CentringDialog {
 public:
  int run();

 private:
  static constexpr int Places = 16;
  // Vectors count from 1 and each takes six floats whatever NDim is, so vector 3 starts at
  // list_[12].
  float* vec(int m) { return &list_[static_cast<std::size_t>(m - 1) * 6]; }
  float xlabel(int p) const { return p <= 8 ? 5.f : 115.f; }
  int line(int p) const { return (p - 1) % 8 + 1; }
  std::string fixedtext() const {
    std::string t = "0 0 0";
    for (int k = 4; k <= modul.NDim; ++k) t += " 0";
    return t;
  }
  // The labels are removed by the same place and text they were made with. fixedshown_ keeps a
  // redraw of the same page from making them twice.
  void showfixed(bool on) {
    if (on == fixedshown_) return;
    const std::string t = fixedtext();
    if (on) {
      fequestlabelmake(id_, xlabel(1), line(1), "1st", "L");
      fequestlabelmake(id_, xlabel(1) + 20.f, line(1), t, "L");
    } else {
      fequestlabelremove(id_, xlabel(1), line(1), "1st", "L");
      fequestlabelremove(id_, xlabel(1) + 20.f, line(1), t, "L");
    }
    fixedshown_ = on;
  }
  void draw();
  void cursor(int p) {
    event.EventType = kEventEditWindow;
    event.EventNumber = p;
    event.EventNumberAbs = edw.EdwFr + p - 1;
  }
  void handled() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }
  // The first place of the window past the last vector, at most the last place.
  int firstempty() const { return std::clamp(n_ + 1 - first_ + 1, 1, Places); }
  void edited(int p);

  int id_ = 0, first_ = 1, n_ = 1;
  int edw_[Places] = {}, complete_ = 0, up_ = 0, down_ = 0;
  bool fixedshown_ = false;
  std::vector<float> list_ = std::vector<float>(static_cast<std::size_t>(MaxLattVec) * 6, 0.f);
};

// Redraws the whole page from list_. Place 1 of the first page is closed because the zero vector
// can't be edited; the fixed labels stand there instead.
void CentringDialog::draw() {
  const int nd = modul.NDim;
  for (int p = 1; p <= Places; ++p) {
    const int m = first_ + p - 1;
    fequestedwlabelchange(id_, edw_[p - 1], std::to_string(m) + nty(m));
    if (m == 1) {
      fequestedwclose(edw_[p - 1]);
      continue;
    }
    fequestrealaedwopen(edw_[p - 1], vec(m), nd, m > n_, true);
  }
  showfixed(first_ == 1);
  // The arrow state is 3 at an end of the list and 1 elsewhere: with n_ 20 and first_ 17, down
  // gets 3 and up gets 1.
  if (n_ > Places) {
    fequestupdownopen(down_, first_ + Places - 1 < n_ ? 1 : 3);
    fequestupdownopen(up_, first_ == 1 ? 3 : 1);
  }
}

void CentringDialog::edited(int p) {
  const int nd = modul.NDim, m = first_ + p - 1;
  if (m == 1) return;
  // An emptied field deletes its vector and closes the gap: with n_ 4, emptying vector 2 moves 3
  // to 2 and 4 to 3, clears slot 4 and leaves n_ 3.
  if (usedpart(edwstringquest(edw_[p - 1])).empty()) {
    if (m > n_) return;
    for (int j = m; j < n_; ++j)
      for (int k = 0; k < 6; ++k) vec(j)[k] = vec(j + 1)[k];
    for (int k = 0; k < 6; ++k) vec(n_)[k] = 0.f;
    --n_;
    draw();
    return;
  }
  float v[6] = {};
  fequestrealafromedw(edw_[p - 1], v);
  // The comparison includes vector 1, so a typed zero vector is refused as a duplicate. It skips
  // the vector being edited, which may be confirmed unchanged.
  for (int j = 1; j <= n_; ++j) {
    if (j == m) continue;
    bool same = true;
    for (int k = 0; k < nd && same; ++k) same = std::fabs(vec(j)[k] - v[k]) <= 0.0001f;
    if (same) {
      fechybne(-1.f, -1.f, "the centring vector already present", "try again", 0, 2);
      cursor(p);
      return;
    }
  }
  // A vector typed past the end of the list is appended, so the list keeps no gap.
  int at = m;
  if (m > n_) {
    if (n_ >= MaxLattVec) return;
    at = ++n_;
  }
  for (int k = 0; k < 6; ++k) vec(at)[k] = k < nd ? v[k] : 0.f;
  draw();
}

int CentringDialog::run() {
  const int kp = metrics.KPhase;
  // An empty centring still counts the zero vector, so the list always has its fixed first entry.
  n_ = std::max(symm.NLattVec, 1);
  for (int m = 1; m <= n_ && m <= MaxLattVec; ++m)
    for (int k = 0; k < 6; ++k) vec(m)[k] = symm.NLattVec >= 1 ? symm.CentrVec(k + 1, m, 1, kp) : 0.f;
  id_ = nextquestid();
  fequestcreate(id_, -1.f, -1.f, 220.f, 0, 9, "Centring vectors", 1, colors.ColorLightGray, 0, 0);
  for (int p = 1; p <= Places; ++p) {
    fequestedwmake(id_, xlabel(p), line(p), xlabel(p) + 20.f, line(p), std::to_string(p) + nty(p), "L", 80.f,
                   defsize.EdwYd, 1);
    edw_[p - 1] = edw.EdwLastMade;
  }
  fequestbuttonmake(id_, 80.f, 9, 60.f, defsize.ButYd, "%Complete the set");
  complete_ = but.ButtonLastMade;
  fequestbuttonopen(complete_, 1);
  fequestupdownmake(id_, 205.f, 0, 10.f, defsize.EdwYd, "up");
  up_ = updownc.UpDownLastMade;
  fequestupdownmake(id_, 205.f, 9, 10.f, defsize.EdwYd, "down");
  down_ = updownc.UpDownLastMade;
  draw();
  int ich = 0, slot = id_;
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kCheckEnded) break;
    if (type == kEventButton && event.CheckNumberAbs == quest.OkButton) {
      int ierr = 0, n = n_;
      // The check gets a copy of the count, so n_ keeps its value whatever the routine does to n.
      // The completion below passes n_ itself, so that added vectors count at once.
      em50completecentr(1, list_.data(), n, ierr);
      if (ierr == 0) {
        // The Ok press left pending now ends the dialog.
        quest.QuestCheck(slot) = 0;
        continue;
      }
      fechybne(-1.f, -1.f, "the set of vectors isn't complete", "", 0, 2);
      febuttonoff(quest.OkButton);
      cursor(firstempty());
    } else if (type == kEventButton && number == complete_) {
      int ierr = 0;
      em50completecentr(0, list_.data(), n_, ierr);
      fequestbuttonoff(complete_);
      handled();
      draw();
    } else if (type == kEventUpDown && (number == up_ || number == down_)) {
      first_ = std::max(1, first_ + (number == down_ ? Places : -Places));
      handled();
      draw();
    } else if (type == kEventEditWindow && number >= edw_[0] && number <= edw_[Places - 1]) {
      edited(number - edw_[0] + 1);
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    symm.NLattVec = n_;
    // Slots past n_ are zeroed too, so no vector of a longer earlier list survives.
    for (int m = 1; m <= MaxLattVec; ++m)
      for (int k = 0; k < 6; ++k) symm.CentrVec(k + 1, m, 1, kp) = m <= n_ ? vec(m)[k] : 0.f;
  }
  fequestremove(id_);
  return ich;
}

}  // namespace

void em50readcellcentr(int& ich) { ich = CentringDialog().run(); }

// For "-C..." ICentro becomes 1, ilatt 4, and gen then starts after the C. The letter is matched
// in upper case only, so the caller must fold the case first. On result 2 the sign is gone but the
// letter is still in gen.
int em50gencentr(std::string& gen, int& ilatt, bool ask) {
  symm.ICentro = 2;
  if (!gen.empty() && (gen[0] == '-' || gen[0] == '+')) {
    symm.ICentro = gen[0] == '-' ? 1 : 2;
    gen.erase(0, 1);
  }
  const std::size_t at = gen.empty() ? std::string_view::npos : Letters.find(gen[0]);
  if (at == std::string_view::npos) return 1;
  ilatt = static_cast<int>(at) + 1;
  int ierr = 0;
  em50genveccentr(ilatt, ask, ierr);
  if (ierr != 0) return 2;
  symm.LatticeSymbol = std::string(1, gen[0]) + std::string(LatticeSymbolLen - 1, ' ');
  gen.erase(0, 1);
  return 0;
}

void em50genveccentr(int ilatt, bool ask, int& ierr) {
  ierr = 0;
  if (ilatt == 8) {
    // Without permission to ask an X lattice keeps the vectors it has.
    if (ask) em50readcellcentr(ierr);
    return;
  }
  const int kp = metrics.KPhase;
  // Clearing every slot also sets vector 1 and components 4 to 6 of the new vectors to zero.
  for (int v = 1; v <= MaxLattVec; ++v)
    for (int k = 1; k <= 6; ++k) symm.CentrVec(k, v, 1, kp) = 0.f;
  static const float Half = 0.5f, Third = 1.f / 3.f, TwoThirds = 2.f / 3.f;
  struct Vec { float x, y, z; };
  static const Vec A[] = {{0, Half, Half}}, B[] = {{Half, 0, Half}}, C[] = {{Half, Half, 0}},
                   I[] = {{Half, Half, Half}}, R[] = {{TwoThirds, Third, Third}, {Third, TwoThirds, TwoThirds}},
                   F[] = {{0, Half, Half}, {Half, 0, Half}, {Half, Half, 0}};
  const Vec* list = nullptr;
  int n = 0;
  switch (ilatt) {
    case 2: list = A; n = 1; break;
    case 3: list = B; n = 1; break;
    case 4: list = C; n = 1; break;
    case 5: list = I; n = 1; break;
    case 6: list = R; n = 2; break;
    case 7: list = F; n = 3; break;
    default: break;
  }
  // P has no list and ends with NLattVec 1, while F ends with 4. The listed vectors go in from
  // slot 2 on.
  symm.NLattVec = 1 + n;
  for (int v = 0; v < n; ++v) {
    symm.CentrVec(1, v + 2, 1, kp) = list[v].x;
    symm.CentrVec(2, v + 2, 1, kp) = list[v].y;
    symm.CentrVec(3, v + 2, 1, kp) = list[v].z;
  }
}

}  // namespace vorn
