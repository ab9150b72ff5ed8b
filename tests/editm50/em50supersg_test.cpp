// Supercell groups of a commensurate structure: the table of distinct groups over t-zero
// against spglib's groups of the supercell atoms (tools/ref/em50supersg_spglib.py), the
// origins of one group, and the phase left as it was.
#include "editm50/em50supersg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "crystal/basic.h"
#include "editm50/em50pages_scratch.h"
#include "platform/blocks/infow.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/fequestselw.h"

using namespace vorn;
using namespace pagetest;

namespace {

// Reads a decimal or a fraction such as 1/4, for both the reference file and the t-zero column of
// the dialogue. The position ich is not passed on to the caller.
float number(const std::string& w) {
  int ich = 0;
  return fract(w, ich);
}

// Number of each short symbol of the space-group table.
std::map<std::string, int> tablenumbers() {
  // The first line is a heading. The number stands in the first 3 columns and the symbol in 8
  // columns from offset 10, so a line under 18 characters is passed over before substr and stoi
  // could throw. When a symbol occurs twice, emplace keeps the first number.
  std::map<std::string, int> out;
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/source/data/spgroup.dat");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.size() < 18) continue;
    std::string symbol = line.substr(10, 8);
    symbol = symbol.substr(0, symbol.find_last_not_of(' ') + 1);
    out.emplace(symbol, std::stoi(line.substr(0, 3)));
  }
  return out;
}

std::vector<std::pair<float, int>> spglibgroups() {
  // Keeps t-zero and the group number of each row; the leading word and the symbol are read just
  // to get past them. The order of the file matters, because the caller takes the first entry as
  // the general section.
  std::vector<std::pair<float, int>> out;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/em50supersg_spglib.txt");
  std::string w, symbol;
  float t0;
  int n;
  while (in >> w >> t0 >> n >> symbol) out.push_back({t0, n});
  return out;
}

// Global, so that steps without captures can fill it. readrows appends, which lets a list of
// several pages be gathered page by page; load empties it.
std::vector<std::string> rows;
void readrows() {
  for (int i = selw.SelwFr; i <= selw.SelwMax; ++i)
    if (selw.SelwState(i) != 0 && selw.SelwState(i) != 4) rows.emplace_back(usedpart(selw.SelwText(i)));
}

// Builds a four-dimensional phase straight in the symm, modul and commen blocks. A test calls
// load, sets its steps and starts them with then() before it opens the dialogue, as no runpage
// does it here.
class SuperSg : public CardTest {
 protected:
  // The group of tools/ref/molecules_supercell.py with q = (0, 0, 1/n) in a 1 x 1 x n supercell.
  void load(int n, float t0) {
    // The dimension is set first, since the operators and vectors below are stored with four
    // components.
    dimension(4);
    std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/molecules_supercell.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream s(line);
      std::string w;
      s >> w;
      std::vector<float> v;
      for (std::string x; s >> x;) v.push_back(number(x));
      // A centring with no part in the first three components is passed over, so NLattVec grows
      // only by real centrings.
      if (w == "centr" && v.size() == 4 && std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) > 0.f) {
        const int c = ++symm.NLattVec;
        for (int k = 0; k < 4; ++k) symm.CentrVec(k + 1, c, 1, 1) = v[k];
      } else if (w == "op") {
        // An op line holds 16 matrix elements row by row and then 4 translations. SymmRot is
        // filled column by column, so v[1], row 1 and column 2, goes to SymmRot(5). SymmRot3 takes
        // the upper left 3 x 3 block of the same matrix.
        const int i = ++symm.NSymm;
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) symm.SymmRot(c * 4 + r + 1, i, 1, 1) = v[r * 4 + c];
        for (int k = 0; k < 4; ++k) symm.SymmTrans(k + 1, i, 1, 1) = v[16 + k];
        for (int a = 1; a <= 3; ++a)
          for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i, 1, 1) = v[(a - 1) * 4 + b - 1];
        // The text is made from the stored matrix and translation, so it has to follow both.
        codesym(&symm.SymmRot(1, i, 1, 1), &symm.SymmTrans(1, i, 1, 1), &symm.SymmText(1, i, 1, 1), 0, SymmTextLen);
      }
    }
    symm.ICentro = 1;
    symm.GroupSymbol = tofield("Pbmm(00g)s00", GroupSymbolLen);
    modul.QVec(3, 1, 1, 1) = 1.f / static_cast<float>(n);
    commen.ICommen = 1;
    commen.NCommen(1, 1, 1) = commen.NCommen(2, 1, 1) = 1;
    commen.NCommen(3, 1, 1) = n;
    commen.TZero(1, 1, 1) = t0;
    cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
    // A q of 1/n must be found to repeat after n cells, for instance 1/3 after 3. The number of
    // origins expected in the lists rests on this.
    ASSERT_EQ(commen.QPeriod(1, 1, 1), n);
    rows.clear();
  }
};

TEST_F(SuperSg, EachListedGroupIsSpglibsGroupOfTheSupercellAtoms) {
  load(3, 0.f);
  steps = {[] {
             readrows();
             dialogtest::key(KeyEsc);
           }};
  then();
  // Neither 0 nor the value given to load, so that leaving with Esc shows the argument untouched.
  float t0 = 0.123f;
  em50selectsupersg(0, t0);
  EXPECT_FLOAT_EQ(t0, 0.123f);  // Esc
  const auto numbers = tablenumbers();
  const auto ref = spglibgroups();
  ASSERT_EQ(ref.size(), 25u);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "  Return without changing");
  ASSERT_EQ(rows[1].substr(0, 19), std::string("General") + std::string(12, ' '));
  // The symbol starts at column 19, behind the t-zero text, and ends at the next blank. A symbol
  // missing from the table fails the test and gives 0, which is no space-group number.
  auto group = [&](const std::string& row) {
    std::string s = row.substr(19);
    s = s.substr(0, s.find(' '));
    const auto it = numbers.find(s);
    EXPECT_NE(it, numbers.end()) << s;
    return it == numbers.end() ? 0 : it->second;
  };
  const int general = ref[0].second;
  EXPECT_EQ(group(rows[1]), general);
  // The special sections of spglib, each listed once with its group.
  int special = 0;
  // A section counts as special when its number differs from that of the general one. Two rows of
  // the list are not special: the return row and the general row.
  for (std::size_t k = 1; k < ref.size(); ++k) special += ref[k].second != general ? 1 : 0;
  EXPECT_EQ(static_cast<int>(rows.size()) - 2, special);
  for (std::size_t r = 2; r < rows.size(); ++r) {
    const std::string text = rows[r].substr(0, rows[r].find(' '));
    EXPECT_EQ(rows[r].substr(text.size(), 7), " + n/3 ") << rows[r];
    const float t = number(text);
    bool found = false;
    // The t-zero of the row is looked up among the reference values within 1e-5, because the
    // fraction and the decimal need not give the same float.
    for (const auto& [tz, n] : ref)
      if (std::fabs(tz - t) < 1e-5f) {
        found = true;
        EXPECT_EQ(group(rows[r]), n) << rows[r];
      }
    EXPECT_TRUE(found) << rows[r];
  }
}

TEST_F(SuperSg, TheOriginsOfAGroupRunOverOnePeriodOfTZero) {
  load(4, 0.25f);
  steps = {[] {
             readrows();
             // The row of 1/2, then Ok.
             dialogtest::click(selw.SelwXMin(selw.SelwFr + 2), selw.SelwXMax(selw.SelwFr + 2),
                               selw.SelwYMin(selw.SelwFr + 2), selw.SelwYMax(selw.SelwFr + 2));
             dialogtest::key(KeyEnter);
           }};
  then();
  float t0 = 0.25f;
  em50selectsupersg(1, t0);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "         Return without changing");
  // The origins go in steps of 1/n from the t-zero of the phase: 1/4, 1/2, 3/4, and then 1, which
  // is brought back to 0.
  const char* want[4] = {"1/4", "1/2", "3/4", "0"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(rows[k + 1].substr(0, 9), tofield(want[k], 9)) << rows[k + 1];
    const std::string symbol(usedpart(rows[k + 1].substr(12, 9)));
    EXPECT_FALSE(symbol.empty()) << rows[k + 1];
    EXPECT_EQ(symbol.find('?'), std::string::npos) << rows[k + 1];
  }
  EXPECT_FLOAT_EQ(t0, 0.5f);
  // A t-zero no fraction up to 24ths matches is written with four decimals.
  SetUp();
  load(4, 0.123456f);
  steps = {[] {
             readrows();
             dialogtest::key(KeyEsc);
           }};
  then();
  t0 = 0.123456f;
  em50selectsupersg(1, t0);
  ASSERT_EQ(rows.size(), 5u);
  // 0.123456 rounds to 0.1235, and one step of 1/4 further 0.373456 rounds to 0.3735. The returned
  // value keeps all its digits.
  EXPECT_EQ(rows[1].substr(0, 9), "0.1235   ");
  EXPECT_EQ(rows[2].substr(0, 9), "0.3735   ");
  EXPECT_FLOAT_EQ(t0, 0.123456f);
}

TEST_F(SuperSg, ThePhaseIsAsItWasAfterTheGroupIsShown) {
  load(3, 0.05f);
  // Called after load, so that the saved phase is the one built here.
  savephase();
  const int nsymm = symm.NSymm, icentro = symm.ICentro, nlatt = symm.NLattVec;
  std::vector<float> rot, trans, centr;
  for (int i = 1; i <= nsymm; ++i)
    for (int k = 1; k <= 16; ++k) rot.push_back(symm.SymmRot(k, i, 1, 1));
  for (int i = 1; i <= nsymm; ++i)
    for (int k = 1; k <= 4; ++k) trans.push_back(symm.SymmTrans(k, i, 1, 1));
  for (int v = 1; v <= nlatt; ++v)
    for (int k = 1; k <= 4; ++k) centr.push_back(symm.CentrVec(k, v, 1, 1));
  // Copies, so that the comparison at the end is with the old texts and not with the blocks
  // themselves.
  const std::string group = symm.GroupSymbol, text = symm.SymmText(4, 2, 1, 1);
  em50showsupersg(1);
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(1))).rfind("Space group symbol : P", 0), 0u)
      << infow.TextInfo(1);
  EXPECT_EQ(infow.TextInfo(2).substr(0, 21), tofield("Origin shifted by", 21));
  // The group shown is an ordinary three-dimensional one, so the return to 3 + 1 dimensions has to
  // be checked on its own.
  EXPECT_EQ(modul.NDim, 4);
  EXPECT_EQ(modul.NDimI, 1);
  EXPECT_EQ(symm.NSymm, nsymm);
  EXPECT_EQ(symm.ICentro, icentro);
  EXPECT_EQ(symm.NLattVec, nlatt);
  // The loops below run in the same order as those that filled the vectors, so one running index
  // is enough. The comparison is exact: the values must be put back, not calculated again.
  std::size_t n = 0;
  for (int i = 1; i <= nsymm; ++i)
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(symm.SymmRot(k, i, 1, 1), rot[n++]);
  n = 0;
  for (int i = 1; i <= nsymm; ++i)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(symm.SymmTrans(k, i, 1, 1), trans[n++]);
  n = 0;
  for (int v = 1; v <= nlatt; ++v)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(symm.CentrVec(k, v, 1, 1), centr[n++]);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(symm.OriginShift(k, 1), 0.f);
  EXPECT_EQ(symm.GroupSymbol, group);
  EXPECT_EQ(symm.SymmText(4, 2, 1, 1), text);
  EXPECT_FLOAT_EQ(modul.QVec(3, 1, 1, 1), 1.f / 3.f);
  EXPECT_EQ(commen.ICommen, 1);
  EXPECT_EQ(commen.CommenSymmMade(1), 0);
  EXPECT_EQ(symm.NSymmPhase(1), nsymm);
}

}  // namespace

namespace {

TEST_F(SuperSg, ARowOnTheSecondPageReturnsItsTZero) {
  // Twenty origins and the return row make 21 rows, more than one page holds.
  load(20, 0.f);
  int upfirst = 0, upsecond = 0, downsecond = 0;
  steps = {[&] {
             // The rows of the first page are read before the click, as the next page takes their
             // places. UpDownFr is the up arrow and the one after it the down arrow.
             readrows();
             upfirst = updownc.UpDownState(updownc.UpDownFr);
             const int d = updownc.UpDownFr + 1;
             dialogtest::click(updownc.UpDownXMin(d), updownc.UpDownXMax(d), updownc.UpDownYMin(d),
                               updownc.UpDownYMax(d));
             then();
           },
           [&] {
             upsecond = updownc.UpDownState(updownc.UpDownFr);
             downsecond = updownc.UpDownState(updownc.UpDownFr + 1);
             readrows();
             // The first page ends with 13/20, so the second starts with 14/20 and its second row
             // is 15/20 = 3/4.
             const int i = selw.SelwFr + 1;
             dialogtest::click(selw.SelwXMin(i), selw.SelwXMax(i), selw.SelwYMin(i), selw.SelwYMax(i));
             dialogtest::key(KeyEnter);
           }};
  then();
  float t0 = 0.f;
  em50selectsupersg(1, t0);
  ASSERT_EQ(rows.size(), 21u);  // 15 on the first page, 6 on the second
  EXPECT_EQ(rows[16].substr(0, 9), tofield("3/4", 9));
  // Free arrows keep their state negative.
  EXPECT_EQ(std::abs(upfirst), 3);
  EXPECT_EQ(std::abs(upsecond), 1);
  EXPECT_EQ(std::abs(downsecond), 3);
  EXPECT_FLOAT_EQ(t0, 0.75f);
}

}  // namespace
