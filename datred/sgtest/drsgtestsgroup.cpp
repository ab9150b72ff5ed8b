/*
 * Ranks the space groups compatible with the chosen Laue class and centring by the mean I/sig(I)
 * of the reflections that each would forbid. The cell is first brought to its standard setting;
 * the matching table records then go through a temporary file, and a pass generates the symmetry
 * of each candidate in symm and counts its extinctions. When no group falls below the limit, the
 * pass can be repeated with another one. The picked group is turned to the standard setting of the
 * table where needed and stored in sgtest. symm is working space during a pass, so the result is
 * to be read from sgtest.
 */
#include "datred/sgtest/drsgtestsgroup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/spacegroups/genpg.h"
#include "crystal/spacegroups/qsymbol.h"
#include "crystal/spacegroups/spgroupfile.h"
#include "crystal/spacegroups/systextref.h"
#include "datred/datred.h"
#include "datred/sgtest/drsgtestqpositive.h"
#include "datred/cell/trpar.h"
#include "datred/sgtest/drsgtestcolumns.h"
#include "editm50/em50gensym.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/dialogs/fequestscrolledlist.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/output/listingwindow.h"

namespace vorn {

namespace {

constexpr int MaxRanked = 100;
// Rewritten by later passes and runs; the accessors below return references to these same vectors,
// so a caller that needs the lines for longer must copy them.
std::vector<std::string> passlines, rankedlines;
const char* const Title = "Space group  obs/all       ave(I/sig(I))";

// Intrinsic-translation characters of a superspace symbol by point group.
int ntranslations(int pg, bool rhombohedral) {
  // Point groups 16 and 17 are caught here before the rhombohedral test, so they keep one
  // character in an R lattice too. Elsewhere the count follows the symbol: 2/m (5) takes two
  // characters, 222 (6) three and 4/mmm (15) four.
  if (pg <= 4 || pg == 9 || pg == 10 || pg == 16 || pg == 17 || pg == 21 || pg == 22) return 1;
  if (pg == 5 || pg == 11 || pg == 23 || rhombohedral) return 2;
  if ((pg >= 6 && pg <= 8) || (pg >= 12 && pg <= 14) || (pg >= 18 && pg <= 20) || (pg >= 24 && pg <= 26)) return 3;
  return 4;
}

// The test reflections in the test setting and their I/sig; with modulation main ones only.
struct TestSet {
  // nd indices per reflection without gaps, so reflection i starts at i * nd; x runs parallel to
  // it.
  std::vector<int> h;
  std::vector<float> x;
  int nd = 3;
};

TestSet testset(bool mainonly) {
  TestSet s;
  s.nd = modul.NDim;
  const int nd = s.nd;
  int hp[6];
  for (int n = 1; n <= m94info.NRefSg; ++n) {
    // SgTrMat must already lead to the standard setting, since the extinction rules of the
    // candidates refer to those axes.
    indtr(&sgrefl.IhSg(1, n), sgtest.SgTrMat.data(), hp, nd);
    bool main = true;
    for (int j = 3; j < nd; ++j) main = main && hp[j] == 0;
    if (mainonly && !main) continue;
    s.h.insert(s.h.end(), hp, hp + nd);
    const float rs = sgrefl.RsSg(n);
    // A negative intensity counts as 0 so that it cannot pull a mean down, and a sigma that is not
    // positive gives 0 instead of a division by zero.
    s.x.push_back(rs > 0.f ? std::max(sgrefl.RiSg(n) / rs, 0.f) : 0.f);
  }
  return s;
}

struct Stat {
  int nobs = 0, nall = 0;
  double sobs = 0., sall = 0.;
  // A group that forbids none of the test reflections gets 0 and so passes a positive limit; the
  // ranking then puts it behind groups with the same score that do forbid some.
  float aveobs() const { return nobs > 0 ? float(sobs / nobs) : 0.f; }
  float aveall() const { return nall > 0 ? float(sall / nall) : 0.f; }
};

Stat extinctstat(const TestSet& s) {
  Stat st;
  const std::size_t n = s.x.size();
  for (std::size_t i = 0; i < n; ++i)
    if (systextref(&s.h[i * s.nd], 1)) {
      const float x = s.x[i];
      ++st.nall;
      st.sall += x;
      // Only values above 3 enter the observed mean, which is therefore either 0 or above 3.
      // Values 0.5, 2, 4 and 8 give 2/4 and 6.000/3.625.
      if (x > 3.f) {
        ++st.nobs;
        st.sobs += x;
      }
    }
  return st;
}

// score is the observed mean times 1000, rounded, so means that agree to three decimals tie. seq
// counts the accepted groups of a pass and is unique, which leaves no two entries equal in rank.
struct Ranked {
  std::string line;
  int score = 0, nall = 0, seq = 0, number = 0, pg = 0;
};

// a ranks before b: lower score, then more reflections made absent, then accepted later.
bool before(const Ranked& a, const Ranked& b) {
  if (a.score != b.score) return a.score < b.score;
  // Of two groups with the same score, one that explains 120 absent reflections is better
  // supported than one that explains 40.
  if (a.nall != b.nall) return a.nall > b.nall;
  return a.seq > b.seq;
}

// The 3 x 3 matrix (by columns) of the axes after "#"; false when the text is not three
// signed axis letters separated by commas.
bool settingmatrix(const std::string& field, float* m) {
  const std::size_t hash = field.find('#');
  if (hash == std::string::npos) return false;
  const std::string t = usedtext(field.substr(hash + 1));
  std::fill(m, m + 9, 0.f);
  std::size_t k = 0;
  for (int i = 0; i < 3; ++i) {
    float sign = 1.f;
    bool done = false;
    while (k < t.size() && !done) {
      const char c = t[k++];
      if (c == ',') continue;
      if (c == '-') {
        sign = -1.f;
      } else if (c == 'a' || c == 'b' || c == 'c') {
        // The letter picks the column and its place in the text the row: "#c,-b,a" sets element
        // (1, 3) to 1, (2, 2) to -1 and (3, 1) to 1.
        m[3 * (c - 'a') + i] = sign;
        done = true;
      } else {
        return false;
      }
    }
    if (!done) return false;
  }
  // Text left over after the third letter makes the whole field invalid.
  return k == t.size();
}

void waitkey() {
  // Without graphics, or once the events have run out, there is nobody to wait for; the same test
  // inside the loop keeps it from waiting forever.
  if (!baskeys.GraphicsOn || fenomoreevents()) return;
  felstwriteline("to continue press any key", -1);
  for (;;) {
    feevent(0);
    const int k = event.EventType;
    if (k == kEventKey || k == kEventChar || (k == kEventPointer && (event.EventNumber == 1 || event.EventNumber == 3))) break;
    if (fenomoreevents()) break;
  }
  // Takes the prompt away again so that it does not stay among the group lines.
  felstbackspace();
}

// The first record of the table with number n (with an "e" for the groups that have one).
bool tablerecord(int n, SpGroupRecord& out) {
  const int unit = spgroupopen();
  if (unit < 0) {
    // A table that cannot be opened counts as a record not found; the flag is cleared so that it
    // does not stop later steps.
    units.ErrFlag = 0;
    return false;
  }
  // The same five numbers as in writecandidates, so both places use the same form of the symbol.
  const bool e = n == 39 || n == 41 || n == 64 || n == 67 || n == 68;
  SpGroupRecord rec;
  bool found = false;
  while (spgroupnext(unit, rec) == 0)
    if (rec.number == n && (!e || lowered(rec.symbol).find('e') != std::string::npos)) {
      out = rec;
      found = true;
      break;
    }
  closeifopened(unit);
  return found;
}

}  // namespace

const std::vector<std::string>& drsgtestsgrouppass() { return passlines; }
const std::vector<std::string>& drsgtestsgroupranked() { return rankedlines; }

// Completes a superspace symbol by trying the combinations of translation characters until
// em50gensym accepts one, which then stays in symm.GroupSymbol. When all of them fail, ich holds
// the last error and the symbol is the last one tried.
void drgensymfor4d(int pg, int& ich) {
  const std::string base = usedtext(symm.GroupSymbol);
  const std::size_t close = base.find(')');
  // Only the part up to the closing bracket is kept, so that new characters replace any that
  // already follow it.
  const std::string head = base.substr(0, close == std::string::npos ? base.size() : close + 1);
  const int t = ntranslations(pg, !head.empty() && head[0] == 'R');
  // The characters t and h, for thirds and sixths, are tried only from point group 16 on, where
  // the three- and six-fold axes begin.
  const std::string alphabet = std::string("0sqth").substr(0, pg < 16 ? 3 : 5);
  const int na = int(alphabet.size());
  int total = 1;
  // Point group 11 has two places and three characters, so 9 trials; a primitive group of point
  // group 18 has three places and five characters, so up to 125.
  for (int i = 0; i < t; ++i) total *= na;
  const int dims[4] = {na, na, na, na};
  ich = 1;
  for (int k = 1; k <= total; ++k) {
    int d[4];
    // The unpacked digits start at 1, hence the minus one when they index the alphabet.
    recunpack(k, d, dims, t);
    std::string s = head;
    for (int i = 0; i < t; ++i) s += alphabet[std::size_t(d[i] - 1)];
    symm.GroupSymbol = tofield(s, GroupSymbolLen);
    int ierr = 0;
    em50gensym(false, true, false, ierr);
    ich = ierr;
    if (ierr == 0) return;
  }
}

namespace {

// The candidate records of the Laue class with centring letter L into the file candname: the
// groups of its point groups, settings with "e" only, the trigonal class's own half, one of
// three monoclinic settings.
void writecandidates(const std::string& candname, char L) {
  // The point groups of the Laue class, in the standard numbering.
  const int laue = std::clamp(sgtest.SgLaue, 1, 13);
  // The list behind LaueClassLast runs past the standard numbering from 21 on: 23 becomes 20 and
  // 27 becomes 21.
  auto standardnumber = [](int p) { return p <= 20 ? p : p <= 26 ? p - 3 : p - 6; };
  // The range starts one after the last point group of the preceding class, so it relies on the
  // classes being listed in order.
  const int pgfirst = standardnumber(laue == 1 ? 1 : pointgroupssymbols.LaueClassLast(laue - 1) + 1);
  const int pglast = standardnumber(pointgroupssymbols.LaueClassLast(laue));
  const bool class3m1 = laue == 7, class31m = laue == 8;
  std::ofstream out(candname, std::ios::trunc);
  const int unit = spgroupopen();
  if (unit < 0) {
    units.ErrFlag = 0;
    return;
  }
  SpGroupRecord rec;
  int counter = 0;
  while (spgroupnext(unit, rec) == 0) {
    const int pg = rec.pointgroup;
    const int n = rec.number;
    const std::string sym = usedtext(rec.symbol);
    if (pg < pgfirst || pg > pglast) continue;
    if ((n == 39 || n == 41 || n == 64 || n == 67 || n == 68) && lowered(sym).find('e') == std::string::npos) continue;
    if (pg >= 18 && pg <= 20 && !sym.empty() && sym[0] != 'R') {
      // A final 1 in a primitive symbol tells the two orientations apart: class 7 keeps P321 and
      // drops P312, class 8 does the opposite. R groups are left out of this test and stay in
      // both.
      const bool last1 = sym.back() == '1';
      if ((last1 && class31m) || (!last1 && class3m1)) continue;
    }
    // Monoclinic records are taken as triples of settings, of which the second is kept: 2, 5, 8
    // and so on. The count has to come before the centring test, or skipped letters would shift
    // the triples.
    ++counter;
    if (pg >= 3 && pg <= 5 && counter % 3 != 2) continue;
    if (sym.empty()) continue;
    const char letter = char(std::toupper(static_cast<unsigned char>(sym[0])));
    // The table is searched for P groups when the centring is X; their first letter is replaced by
    // X below.
    if (letter != L && !(L == 'X' && letter == 'P')) continue;
    std::string s = sym;
    s[0] = L;
    char b[128];
    // The file is read back with spgroupnext, so this line must keep the layout that the reader
    // expects; widths with a precision pad short fields and cut long ones.
    std::snprintf(b, sizeof b, "%3d%3d%3d %-8.8s %-40.40s %-20.20s", n, pg, rec.nelements, s.c_str(),
                  rec.generators.c_str(), rec.standard.c_str());
    out << usedtext(b) << '\n';
  }
  closeifopened(unit);
}

// The candidate records read back from candname.
std::vector<SpGroupRecord> readcandidates(const std::string& candname) {
  std::vector<SpGroupRecord> cands;
  const int unit = nextlogicnumber();
  openfile(unit, candname, "formatted", "old");
  if (units.ErrFlag == 0) {
    SpGroupRecord rec;
    while (spgroupnext(unit, rec) == 0) cands.push_back(rec);
    closeifopened(unit);
  }
  // After a failed open the list is simply empty. No mean is then found, and drsgtestsgroup
  // reports it through its test on the smallest value.
  units.ErrFlag = 0;
  return cands;
}

// What one pass over the candidates shares.
struct RankPass {
  // Held by reference, like ranked below, so the pass data must not outlive the call of rankpass.
  const TestSet& tset;
  char L;
  bool modulated;
  float limit;
  std::vector<Ranked>& ranked;
  // Stays at this value when no candidate could be counted, which the caller recognises by
  // comparing with 90000.
  float smallest = 99999.f;
  int seq = 0;
  std::vector<std::string> xfound;
};

// Candidate rec generated and its extinctions counted: its line of the pass, ranked when its
// mean I/sig(I) of the absent reflections is below the limit; false when it is left out (no
// group, or a group of centring X found before).
bool rankcandidate(RankPass& rp, const SpGroupRecord& rec, std::string& line, bool& accepted) {
  symm.GroupSymbol = tofield(usedtext(rec.symbol), GroupSymbolLen);
  int ierr = 0;
  if (!rp.modulated) {
    em50gensym(false, false, false, ierr);
  } else {
    // The superspace symbol needs SgQSymbol, which drsgteststandard has to have formed from the
    // modulation vector.
    symm.GroupSymbol = tofield(usedtext(rec.symbol) + usedtext(sgtest.SgQSymbol), GroupSymbolLen);
    drgensymfor4d(rec.pointgroup, ierr);
    // A modulated candidate that fails leaves no line, while a three-dimensional one is listed as
    // not applicable.
    if (ierr != 0) return false;
  }
  int number = rec.number, pg = rec.pointgroup;
  if (rp.L == 'X') {
    std::string grp;
    findsmbsgorgshiftno(grp, 0, 1);
    grp = usedtext(grp);
    // With the X vectors several P candidates can turn out to be the same group, so the name found
    // for the generated symmetry is compared, without case and without its superspace part.
    const std::string key = lowered(grp.substr(0, grp.find('(')));
    if (std::find(rp.xfound.begin(), rp.xfound.end(), key) != rp.xfound.end()) return false;
    if (rp.xfound.size() < 100) rp.xfound.push_back(key);
    symm.GroupSymbol = tofield(grp, GroupSymbolLen);
    // The number and point group now have to describe the group that was found, not the table
    // record it started from.
    number = symm.SpaceGroupNumber;
    SpGroupRecord named;
    if (number > 0 && tablerecord(number, named)) pg = named.pointgroup;
  }
  std::string shown = usedtext(symm.GroupSymbol).substr(0, 8);
  // The superspace part is cut off. The first word of the line is later read back as the symbol of
  // the chosen group, so it must stay first.
  shown = shown.substr(0, shown.find('('));
  line = shown;
  line.resize(8, ' ');
  accepted = false;
  if (ierr != 0) {
    line.resize(14, ' ');
    line += "not applicable";
    return true;
  }
  const Stat st = extinctstat(rp.tset);
  // Columns 17 and 33 are the places of the two slashes in Title; the three have to be changed
  // together.
  drsgtestplaced(line, std::to_string(st.nobs), std::to_string(st.nall), 17);
  drsgtestplaced(line, drsgtestfixed3(st.aveobs()), drsgtestfixed3(st.aveall()), 33);
  // Rejected groups count as well, since the next limit is derived from this value when none is
  // accepted.
  rp.smallest = std::min(rp.smallest, st.aveobs());
  if (st.aveobs() < rp.limit) {
    accepted = true;
    Ranked r{line, int(std::lround(1000. * st.aveobs())), st.nall, ++rp.seq, number, pg};
    auto& ranked = rp.ranked;
    if (int(ranked.size()) < MaxRanked) {
      ranked.push_back(r);
    } else {
      // Full: the new one takes the place of the last-ranked one when it ranks before it.
      auto last = std::max_element(ranked.begin(), ranked.end(),
                                   [](const Ranked& a, const Ranked& b) { return before(a, b); });
      if (before(r, *last)) *last = r;
    }
  }
  return true;
}

// One pass over the candidates at the limit, shown in the list window when there is one;
// returns the smallest mean I/sig(I) met.
float rankpass(const std::vector<SpGroupRecord>& cands, const TestSet& tset, char L, bool modulated, float limit,
               std::vector<Ranked>& ranked) {
  // Many candidates are expected to fail, and their messages would interrupt the pass; both
  // settings have to be undone before returning.
  setignoreeto(true);
  setignorewto(true);
  ranked.clear();
  RankPass rp{tset, L, modulated, limit, ranked, 99999.f, 0, {}};
  const int wlines = std::min(int(cands.size()) + 2, 30);
  const bool window = baskeys.GraphicsOn;
  if (window) felstmake(-1.f, -1.f, 40, wlines, Title);
  int counter = 1;
  passlines.clear();
  for (const SpGroupRecord& rec : cands) {
    std::string line;
    bool accepted = false;
    if (!rankcandidate(rp, rec, line, accepted)) continue;
    passlines.push_back(line);
    if (window) {
      ++counter;
      // The list pauses when the window is full: with 30 lines the 29th group waits for a key
      // first.
      if (counter >= wlines) {
        waitkey();
        counter = 1;
      }
      // The mark for an accepted group appears only in the window; passlines keeps the plain line.
      felstwriteline(accepted ? line + "<" : line, -1);
    }
  }
  if (window) {
    waitkey();
    felstremove();
  }
  resetignoree();
  resetignorew();
  return rp.smallest;
}

// The ranked groups offered in the dialog "Select space group", twelve at a time; the place of
// the chosen one, or -1 after Esc (ich set).
int selectgroup(const std::vector<Ranked>& ranked, int& ich) {
  const int n = int(ranked.size()), rows = std::min(n, 12);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 220.f, 0, rows + 1, "Select space group", 0, colors.ColorLightGray, 0, 0);
  const float xl = 10.f + defsize.CrwXd;
  fequestlabelmake(id, xl, 1, Title, "L");
  std::vector<int> box(rows);
  for (int r = 0; r < rows; ++r) {
    fequestcrwmake(id, xl, r + 2, 5.f, r + 2, ranked[r].line, "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
    box[r] = cross.CrwLastMade;
  }
  ScrolledList list{12, n};
  list.makearrows(id, 200.f, 2, rows + 1, 15.f, 10.f);
  // Fills the fixed set of buttons from list.first on. With 30 groups and list.first at 24, the
  // first six buttons show entries 24 to 29 and the other six are closed. The first button is
  // switched on each time, so turning the page drops the earlier choice.
  auto page = [&] {
    for (int r = 0; r < rows; ++r) {
      if (list.first + r >= n) {
        fequestcrwclose(box[r]);
        continue;
      }
      fequestcrwlabelchange(id, box[r], ranked[list.first + r].line);
      fequestcrwopen(box[r], r == 0);
    }
    list.openarrows();
  };
  page();
  ich = fequestloop(id, [&](int type, int number) {
    // Presses are handled here and must not be taken again.
    eventdone();
    if (list.turn(type, number)) page();
    else nebylosetren();
  });
  int chosen = -1;
  if (ich == 0)
    for (int r = 0; r < rows && list.first + r < n; ++r)
      if (crwlogicquest(box[r])) chosen = list.first + r;
  fequestremove(id);
  return chosen;
}

// A candidate in a non-standard setting of the table: the cell, the modulation vectors and the
// symbol turned to the standard one.
void standardsetting(const std::vector<SpGroupRecord>& cands, char L, std::string& symbol) {
  for (const SpGroupRecord& rec : cands) {
    // The first record with this symbol decides; the loop ends after it whether or not a
    // transformation was needed.
    if (!eqigcase(usedtext(rec.symbol), symbol)) continue;
    float m[9];
    if (rec.standard.find('#') != std::string::npos && settingmatrix(usedtext(rec.standard), m)) {
      SpGroupRecord std;
      if (tablerecord(rec.number, std)) {
        std::string s = symbol;
        // The table has no X groups, so the comparison is made with P in its place.
        if (!s.empty() && s[0] == 'X') s[0] = 'P';
        if (!eqigcase(usedtext(std.symbol), s)) {
          // The cell and vectors are moved first; drsgtestqpositive then relies on SgTrMat already
          // containing m and carries only the centring vectors through it.
          trparq(m, sgtest.SgCell.data(), sgtest.SgQu.data(), sgtest.SgQuRat.data(), sgtest.SgTrMat.data());
          symbol = usedtext(std.symbol);
          drsgtestqpositive(m);
          if (L == 'X') symbol[0] = 'X';
        }
      }
    }
    break;
  }
}

// The chosen group into the test's results, with the modulation vector and its superspace
// symbol.
void keepgroup(std::string symbol, int number, int pg, bool modulated, int kp) {
  if (modulated) {
    // The setting may have changed since drsgteststandard, so the vector and its symbol are formed
    // again before the symbol is appended.
    for (int i = 1; i <= modul.NDimI && i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) modul.QVec(j, i, 1, kp) = sgtest.SgQu(j, i);
    if (modul.NDimI == 1) {
      int iaxis = 0;
      crlgetsmbq4dfromq(&sgtest.SgQu(1, 1), sgtest.SgQuRat.data(), sgtest.SgQSymbol, iaxis, 15);
      for (int j = 1; j <= 3; ++j) modul.QVec(j, 1, 1, kp) += sgtest.SgQuRat(j);
      symbol += usedtext(sgtest.SgQSymbol);
    }
  }
  sgtest.SgSymbol = tofield(symbol, 60);
  sgtest.SgNumber = number;
  sgtest.SgPointGroup = pg;
  // symm.CrSystem may already carry the axis in its tens digit. Taking the last digit first gives
  // 22 for a monoclinic cell with unique axis b, not 42.
  const int sys = symm.CrSystem % 10;
  sgtest.SgCrSystemCode = sys + (symm.CrSystemAxis != 0 ? 10 * symm.CrSystemAxis : 0);
}

}  // namespace

// Returns ich 0 with the group stored, 1 when no group was obtained or a further pass was
// declined, and 2 after Esc in the dialog.
void drsgtestsgroup(int& changed, int& ich) {
  ich = 0;
  const int nd = modul.NDim;
  const bool modulated = nd > 3;
  char L = 'P';
  // Has to come first: it supplies the letter for the candidates and the matrix with which testset
  // transforms the indices.
  drsgteststandard(changed, L);
  const int kp = metrics.KPhase;
  for (int k = 1; k <= 6; ++k) symm.OriginShift(k, 1) = 0.f;
  symm.ZeroShift(1) = 1;
  // Each return below deletes this file; a new exit has to do the same.
  const std::string candname = structurebase() + "_spgroups.tmp";
  writecandidates(candname, L);
  const std::vector<SpGroupRecord> cands = readcandidates(candname);
  const TestSet tset = testset(modulated);
  float limit = sgtest.SgIsigExtinct;
  std::vector<Ranked> ranked;
  for (;;) {
    const float smallest = rankpass(cands, tset, L, modulated, limit, ranked);
    if (!ranked.empty()) break;
    // No candidate could be generated and counted, so another limit would not help.
    if (smallest >= 90000.f) {
      feunforeseenerror();
      deletefile(candname);
      ich = 1;
      return;
    }
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("No space group achieved better figure of merit.", 75);
    if (!feyesnoheader(-1.f, -1.f, "Do you want to use a higher limit?", 1)) {
      deletefile(candname);
      ich = 1;
      return;
    }
    limit = std::max(float(std::lround(1.05f * smallest)), 1.f);
  }
  std::stable_sort(ranked.begin(), ranked.end(), before);
  rankedlines.clear();
  for (const Ranked& r : ranked) rankedlines.push_back(r.line);
  int chosen = 0;
  if (baskeys.GraphicsOn) {
    chosen = selectgroup(ranked, ich);
    if (ich != 0) {
      deletefile(candname);
      if (ich == 1) ich = 2;
      return;
    }
    // With no button switched on, the best-ranked group is taken, as it is without graphics.
    if (chosen < 0) chosen = 0;
  }
  const Ranked& win = ranked[std::size_t(chosen)];
  std::string symbol;
  {
    // Reads the symbol back from the start of the displayed line.
    int k = 0;
    kus(win.line, k, symbol);
  }
  // May replace the symbol and turn the cell, so it has to run before the results are stored.
  standardsetting(cands, L, symbol);
  keepgroup(symbol, win.number, win.pg, modulated, kp);
  deletefile(candname);
}

}  // namespace vorn
