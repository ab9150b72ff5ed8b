/*
 * Appends strings of translation characters to the bracketed part of the current symbol and
 * measures each surviving group by the mean I/sig(I) of the satellites it forbids. The trials go
 * through the shared symm block: the symbol is stored there, its symmetry is generated, and the
 * extinction test follows. The user, or without graphics the preselection, picks one line. As the
 * loop has overwritten symm, the chosen group is generated once more at the end.
 */
#include "datred/sgtest/drsgtestssg4.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/spacegroups/systextref.h"
#include "datred/datred.h"
#include "datred/sgtest/drsgtestcolumns.h"
#include "editm50/em50gensym.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

}  // namespace

void drsgtestssg4(int& ich) {
  ich = 1;
  const int nd = modul.NDim;
  const std::string full = usedtext(sgtest.SgSymbol);
  // Translation characters already behind the bracket are dropped, so the trials start from the
  // bare symbol: Pmmm(00g)s00 becomes Pmmm(00g). A symbol without a bracket is taken whole.
  const std::size_t close = full.find(')');
  const std::string head = full.substr(0, close == std::string::npos ? full.size() : close + 1);
  const int pg = sgtest.SgPointGroup;
  // Number of translation characters to append. The first matching test wins, so an R symbol with
  // pg 17 gets 1 and not 2. Values that match no test, such as 27, keep 4.
  int t = 4;
  if (pg <= 4 || pg == 9 || pg == 10 || pg == 16 || pg == 17 || pg == 21 || pg == 22)
    t = 1;
  else if (pg == 5 || pg == 11 || pg == 23 || (!head.empty() && head[0] == 'R'))
    t = 2;
  else if ((pg >= 6 && pg <= 8) || (pg >= 12 && pg <= 14) || (pg >= 18 && pg <= 20) || (pg >= 24 && pg <= 26))
    t = 3;
  // Every string over this alphabet is tried: pg 8 gives 3 characters out of 3, 27 strings, and pg
  // 26 gives 3 out of 5, 125 strings.
  const std::string alphabet = std::string("0sqth").substr(0, pg < 16 ? 3 : 5);
  const int na = int(alphabet.size());
  int total = 1;
  for (int i = 0; i < t; ++i) total *= na;
  const int dims[4] = {na, na, na, na};

  // The satellites of the test set in the test setting.
  std::vector<int> hs;
  std::vector<float> xs;
  int hp[6];
  for (int n = 1; n <= m94info.NRefSg; ++n) {
    indtr(&sgrefl.IhSg(1, n), sgtest.SgTrMat.data(), hp, nd);
    bool satellite = false;
    for (int j = 3; j < nd; ++j) satellite = satellite || hp[j] != 0;
    if (!satellite) continue;
    hs.insert(hs.end(), hp, hp + nd);
    const float rs = sgrefl.RsSg(n);
    // Negative intensities and sigmas that are not positive count as 0, so a mean cannot become
    // negative.
    xs.push_back(rs > 0.f ? std::max(sgrefl.RiSg(n) / rs, 0.f) : 0.f);
  }

  setignoreeto(true);
  setignorewto(true);
  std::vector<std::string> lines, symbols;
  int preferred = -1;
  for (int k = 1; k <= total; ++k) {
    int d[4];
    recunpack(k, d, dims, t);
    std::string s = head;
    for (int i = 0; i < t; ++i) s += alphabet[std::size_t(d[i] - 1)];
    s = s.substr(0, 60);
    symm.GroupSymbol = tofield(s, GroupSymbolLen);
    int ierr = 0;
    em50gensym(false, true, false, ierr);
    if (ierr != 0) continue;
    // The generated group must come back under the string that produced it, apart from case.
    // Otherwise the string is skipped, so an alternative spelling gets no line of its own.
    std::string named;
    findsmbsgorgshiftno(named, 0, 1);
    if (!eqigcase(usedtext(named), s)) continue;
    int nobs = 0, nall = 0;
    double sobs = 0., sall = 0.;
    for (std::size_t i = 0; i < xs.size(); ++i)
      if (systextref(&hs[i * nd], 1)) {
        ++nall;
        sall += xs[i];
        // Satellites above 3 sigma count as observed. Forbidden values 0.5, 4 and 8 give obs/all
        // 2/3 with means 6 and 4.17.
        if (xs[i] > 3.f) {
          ++nobs;
          sobs += xs[i];
        }
      }
    const float aobs = nobs > 0 ? float(sobs / nobs) : 0.f, aall = nall > 0 ? float(sall / nall) : 0.f;
    std::string line = s;
    drsgtestplaced(line, std::to_string(nobs), std::to_string(nall), 24);
    drsgtestplaced(line, drsgtestfixed3(aobs), drsgtestfixed3(aall), 37);
    line.resize(std::max<std::size_t>(line.size(), 80), ' ');
    lines.push_back(line);
    symbols.push_back(s);
    // Each later candidate under the limit overwrites the index, so the last one wins. A group
    // that forbids no observed satellite has aobs 0 and passes any positive limit.
    if (aobs < sgtest.SgIsigExtinct) preferred = int(lines.size()) - 1;
  }
  resetignoree();
  resetignorew();
  if (lines.empty()) {
    feunforeseenerror();
    return;
  }
  if (preferred < 0) preferred = int(lines.size()) - 1;
  infow.NInfo = 0;
  for (std::size_t i = 0; i < lines.size() && i < std::size_t(MaxInfo); ++i)
    infow.TextInfo(++infow.NInfo) = tofield(lines[i], 75);

  int chosen = preferred;
  if (baskeys.GraphicsOn) {
    const int n = int(lines.size());
    int id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 240.f, 0, n + 1, "Select superspace group", 0, colors.ColorLightGray, 0, 0);
    const float xl = 10.f + defsize.CrwXd;
    fequestlabelmake(id, xl, 1, "Superspace group    obs/all    ave(I/sig(I))", "L");
    std::vector<int> box(n);
    for (int r = 0; r < n; ++r) {
      fequestcrwmake(id, xl, r + 2, 5.f, r + 2, lines[r], "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
      box[r] = cross.CrwLastMade;
      fequestcrwopen(box[r], r == preferred);
    }
    int flag = 0, jch = 0;
    for (;;) {
      fequestevent(id, flag, jch);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      // Presses are handled here and must not be taken again.
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      nebylosetren();
    }
    // From here the buttons decide, not the preselection. With none on, chosen stays -1 and ich
    // stays 1.
    chosen = -1;
    if (jch == 0)
      for (int r = 0; r < n; ++r)
        if (crwlogicquest(box[r])) chosen = r;
    fequestremove(id);
    if (jch != 0) {
      ich = 2;
      return;
    }
    if (chosen < 0) return;
  }
  // The chosen group into the current phase.
  symm.GroupSymbol = tofield(symbols[std::size_t(chosen)], GroupSymbolLen);
  // symm still holds the symmetry of the last trial, so it is generated again. The result code is
  // not tested because this symbol already passed in the loop.
  int ierr = 0;
  setignoreeto(true);
  em50gensym(false, true, false, ierr);
  resetignoree();
  sgtest.SgSymbol = tofield(symbols[std::size_t(chosen)], 60);
  ich = 0;
}

}  // namespace vorn
