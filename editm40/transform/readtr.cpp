/*
 * Runs the dialog that fills the operations in trma, either from a symmetry operator, its
 * negative, or a matrix typed by the user. The operator texts are read before the dialog opens and
 * serve only for the menu; the numbers come from symm. NTrMat is the operation being edited, and
 * chosen tells whether its windows are open. check moves the windows into trma and must succeed
 * before Ok or the next matrix is accepted. At the end an operation that was started but not
 * chosen is dropped, and em40settr derives the remaining matrices.
 */
#include "editm40/transform/readtr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "editm40/trma.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int M50Unit = 50;
constexpr int PerPage = 12;

// Texts of the operators as the basic-data file gives them; false when they cannot be read.
bool operatortexts(std::vector<std::string>& texts) {
  const std::string name = std::string(usedpart(file.StructureName)) + ".m50";
  openfile(M50Unit, name, "formatted", "old");
  // The caller shows its own message only when ErrFlag is 0, so a failed opening is not reported
  // twice.
  if (units.ErrFlag != 0) return false;
  std::string rec;
  // The first record is read but never searched; the loop replaces it at once.
  bool ok = unitreadrecord(M50Unit, rec) == UnitOk;
  const std::vector<std::string> labels =
      modul.NDim >= 4 ? std::vector<std::string>{"x1", "x2", "x3", "x4"} : std::vector<std::string>{"x", "y", "z"};
  bool found = false;
  while (ok && !found) {
    ok = unitreadrecord(M50Unit, rec) == UnitOk;
    if (!ok) break;
    // Padding to 80 characters guarantees that substr(8) below has a valid start even for a short
    // or empty line.
    rec.resize(80, ' ');
    for (char& c : rec) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first operator line is recognised by holding all the coordinate labels, in lower case
    // after the conversion above. This line is itself the first text, and the records after it
    // supply the other NSymm - 1.
    found = std::all_of(labels.begin(), labels.end(), [&](const std::string& l) { return rec.find(l) != std::string::npos; });
  }
  if (found) {
    texts.push_back(std::string(usedpart(rec.substr(8))));
    while (static_cast<int>(texts.size()) < symm.NSymm) {
      if (unitreadrecord(M50Unit, rec) != UnitOk) break;
      rec.resize(80, ' ');
      texts.push_back(std::string(usedpart(rec.substr(8))));
    }
  }
  unitclose(M50Unit);
  // Too few lines count as failure, because menu entry j is later used directly as operator number
  // j.
  return found && static_cast<int>(texts.size()) >= symm.NSymm;
}

// Operator chosen from the paged menu, 0 for none.
int chooseoperator(const std::vector<std::string>& texts) {
  const int n = static_cast<int>(texts.size());
  int w = felengthtx(80.f);
  for (const std::string& t : texts) w = std::max(w, static_cast<int>(t.size()));
  // Centres the ten-character entries below: half of the width less half of their length, never
  // negative.
  const std::string pad(static_cast<std::size_t>(std::max(w / 2 - 5, 0)), ' ');
  const std::string back = pad + "---Back---", next = pad + "---Next---";
  int page = 1;
  // Rounds up: 30 operators give (30 + 11) / 12 = 3 pages, the last with operators 25 to 30.
  const int pages = (n + PerPage - 1) / PerPage;
  for (;;) {
    std::vector<std::string> items;
    // Runs parallel to items and says what each entry means: a positive operator number, -1 for
    // back, -2 for next. On a middle page entry 1 is back, so entry 2 of page 2 is operator 13.
    std::vector<int> ops;
    if (page > 1) {
      items.push_back(back);
      ops.push_back(-1);
    }
    for (int j = (page - 1) * PerPage + 1; j <= std::min(page * PerPage, n); ++j) {
      items.push_back(texts[static_cast<std::size_t>(j - 1)]);
      ops.push_back(j);
    }
    if (page < pages) {
      items.push_back(next);
      ops.push_back(-2);
    }
    const int c = femenu(-1.f, -1.f, items, 1, static_cast<int>(items.size()), 0, 0, 0);
    // Leaving the menu without a choice ends the whole selection, whatever the page.
    if (c < 1) return 0;
    const int op = ops[static_cast<std::size_t>(c - 1)];
    if (op == -1) --page;
    else if (op == -2) ++page;
    else return op;
  }
}

}  // namespace

void readtr(int klic, int& ich) {
  // Stays non-zero on every early return and becomes 0 only at the very end.
  ich = 1;
  // A transformation works on operation 1 from the start. An expansion starts with 0 and gets its
  // first operation when the button for the next matrix is pressed.
  trma.NTrMat = 1 - klic;
  std::vector<std::string> texts;
  if (!operatortexts(texts)) {
    if (units.ErrFlag == 0)
      fechybne(-1.f, -1.f, "the basic data file holds fewer symmetry operators than expected", "", 0, 2);
    return;
  }
  const int n = modul.NDim, kp = metrics.KPhase;
  const bool expansion = klic != 0;
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 160.f, 0, n + (expansion ? 5 : 4), "Choice", 1, colors.ColorLightGray, 0, 0);
  const char* const choices[3] = {"%Symmetry", "%Explicit", "%-1*Symmetry"};
  const float xs[3] = {5.f, 60.f, 115.f};
  int button[3];
  for (int b = 0; b < 3; ++b) {
    fequestbuttonmake(id, xs[b], 1, 40.f, defsize.ButYd, choices[b]);
    button[b] = but.ButtonLastMade;
    // In an expansion the three choices open in state 3 and change to state 1 only once a matrix
    // has been started, as there is no operation to fill before that.
    fequestbuttonopen(button[b], expansion ? 3 : 1);
  }
  std::string label = expansion ? "" : "Transformation matrix";
  if (!expansion) fequestlabelmake(id, 80.f, 2, label, "C");
  int row1 = 0;
  for (int i = 1; i <= n; ++i) {
    fequestedwmake(id, 15.f, 2 + i, 65.f, 2 + i, std::to_string(i) + nty(i) + " row", "L", 80.f, defsize.EdwYd, 0);
    // Only the first row window is remembered; the others are reached as row1 + i - 1, so nothing
    // may be created between the rows.
    if (i == 1) row1 = edw.EdwLastMade;
  }
  fequestlabelmake(id, 80.f, n + 3, "T%ranslation vector", "C");
  fequestedwmake(id, 65.f, n + 4, 65.f, n + 4, "", "L", 80.f, defsize.EdwYd, 0);
  const int shift = edw.EdwLastMade;
  int nextbutton = 0;
  if (expansion) {
    fequestbuttonmake(id, 55.f, n + 5, 50.f, defsize.ButYd, "%Next matrix");
    nextbutton = but.ButtonLastMade;
    fequestbuttonopen(nextbutton, 1);
  }
  bool chosen = false;   // the windows show a matrix
  bool warned = false;   // the ADP message has been shown
  // Matrices are stored column by column: with n = 4, row 2 and column 3 is element 10. The lower
  // limit 1 keeps the index valid while an expansion has no matrix yet.
  auto mat = [&](int i, int j) -> float& { return trma.TrMat((j - 1) * n + i, std::max(trma.NTrMat, 1), 1); };
  auto openwindows = [&]() {
    const int k = trma.NTrMat;
    for (int i = 1; i <= n; ++i) {
      float row[6];
      for (int j = 1; j <= n; ++j) row[j - 1] = mat(i, j);
      fequestrealaedwopen(row1 + i - 1, row, n, false, true);
    }
    fequestrealaedwopen(shift, &trma.TrShift(1, k, 1), n, false, true);
    chosen = true;
  };
  auto closewindows = [&]() {
    for (int i = 0; i < n; ++i) fequestedwclose(row1 + i);
    fequestedwclose(shift);
    chosen = false;
  };
  // Reads the windows into the current operation; false when the matrix is singular.
  auto check = [&]() {
    // With the windows closed there is nothing to read, so an expansion can be ended without a
    // last matrix.
    if (!chosen) return true;
    const int k = trma.NTrMat;
    for (int i = 1; i <= n; ++i) {
      float row[6];
      fequestrealafromedw(row1 + i - 1, row);
      for (int j = 1; j <= n; ++j) mat(i, j) = row[j - 1];
    }
    fequestrealafromedw(shift, &trma.TrShift(1, k, 1));
    float inv[36], det = 0.f;
    matinv(&trma.TrMat(1, k, 1), inv, det, n);
    // The typed values are already in trma at this point, but the dialog goes on until they pass.
    // The event set below leads the user back to the first row.
    if (std::fabs(det) < 0.0001f) {
      fechybne(-1.f, -1.f, "The transformation matrix is singular", "try again", 0, 2);
      event.EventType = kEventEditWindow;
      event.EventNumber = row1 - edw.EdwFr + 1;
      event.EventNumberAbs = row1;
      return false;
    }
    // The test is on the size of the determinant alone: doubling one axis gives 2 and switches to
    // beta, while -1 does not.
    if (std::fabs(std::fabs(det) - 1.f) > 0.0001f && cm4.AdpInB == 0 && !warned) {
      femsgout(-1.f, -1.f, "U were changed for Beta as the transformation is not orthogonal");
      cm4.AdpInB = 1;
      warned = true;
    }
    return true;
  };
  int slot = id, result = 0;
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, result);
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kCheckEnded) break;
    if (type == kEventButton && event.CheckNumberAbs == quest.OkButton) {
      if (check()) {
        // Accepts Ok; the loop itself is left only when fequestevent then reports that the dialog
        // has ended.
        quest.QuestCheck(slot) = 0;
        continue;
      }
      febuttonoff(quest.OkButton);
    } else if (type == kEventButton && (number == button[0] || number == button[2])) {
      const int j = chooseoperator(texts);
      const int b = number == button[0] ? 0 : 2;
      // Leaving the menu without a choice gives 0 and keeps the present matrix and windows.
      if (j > 0) {
        const int k = std::max(trma.NTrMat, 1);
        for (int e = 1; e <= n * n; ++e)
          trma.TrMat(e, k, 1) = (b == 2 ? -1.f : 1.f) * symm.SymmRot(e, j, 1, kp);
        for (int e = 1; e <= n; ++e) trma.TrShift(e, k, 1) = symm.SymmTrans(e, j, 1, kp);
        openwindows();
      }
      fequestbuttonoff(number);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else if (type == kEventButton && number == button[1]) {
      const int k = std::max(trma.NTrMat, 1);
      // Starts from the identity without shift. All 36 elements are cleared whatever the
      // dimension, then the n diagonal ones set: 1, 6, 11 and 16 for n = 4.
      for (int e = 1; e <= 36; ++e) trma.TrMat(e, k, 1) = 0.f;
      for (int i = 1; i <= n; ++i) trma.TrMat((i - 1) * n + i, k, 1) = 1.f;
      for (int e = 1; e <= 6; ++e) trma.TrShift(e, k, 1) = 0.f;
      openwindows();
      fequestbuttonoff(number);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else if (type == kEventButton && nextbutton > 0 && number == nextbutton) {
      fequestbuttonoff(number);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      // The current matrix must be valid before the count moves on, otherwise a singular one would
      // stay among the operations.
      if (!check()) continue;
      // A started matrix that was never chosen is dropped.
      if (trma.NTrMat > 0 && !chosen) --trma.NTrMat;
      ++trma.NTrMat;
      for (int b = 0; b < 3; ++b) fequestbuttonopen(button[b], 1);
      // The old label is removed by its exact text, so this has to come before label gets its new
      // value.
      if (!label.empty()) fequestlabelremove(id, 80.f, 2, label, "C");
      label = "Expansion matrix #" + std::string(trma.NTrMat < 10 ? " " : "") + std::to_string(trma.NTrMat);
      fequestlabelmake(id, 80.f, 2, label, "C");
      closewindows();
      // The last operation that fits has been started, so no further one can be asked for.
      if (trma.NTrMat >= MaxTrMat) fequestbuttonopen(nextbutton, 3);
    } else {
      nebylosetren();
    }
  }
  fequestremove(id);
  if (result != 0) return;
  // A started matrix without a choice is not counted; a transformation without one is left.
  if (!chosen) {
    // Ok on a transformation without a matrix returns with ich still 1, just like Esc.
    if (!expansion) return;
    if (trma.NTrMat > 0) --trma.NTrMat;
  }
  ich = 0;
  // An expansion may end with no operations at all; ich is then 0 and nothing is derived, so
  // callers have to look at NTrMat too.
  if (trma.NTrMat > 0) em40settr(1);
}

}  // namespace vorn
