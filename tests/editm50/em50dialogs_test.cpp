// The dialogs of the symmetry generation driven by scripted events: the centring vectors of an
// X lattice (refused while the set is open, completed to gemmi's F vectors, duplicates, gaps),
// the unique axis of a monoclinic symbol on a right-angled cell (gemmi's P 1 1 2/m) and the
// internal translations of a five-dimensional generator.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "crystal/basic.h"
#include "editm50/em50gencentr.h"
#include "editm50/em50gensym.h"
#include "editm50/em50pages_scratch.h"
#include "platform/messages/console.h"

using namespace vorn;
using namespace pagetest;

namespace {

// Returns the rest of each line that begins with the keyword and a space, unsplit, since vectors
// and operator texts are parsed differently. The space keeps a longer keyword with the same start
// from matching.
std::vector<std::string> gemmirefs(const std::string& what) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/em50pages_gemmi.txt");
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(what + " ", 0) == 0) out.push_back(line.substr(what.size() + 1));
  return out;
}

using Vec = std::vector<long>;
// Gives a vector in whole 24ths from 0 to 23, so that vectors compare exactly and modulo a lattice
// translation: -0.5 gives -12, then 12, the same as 0.5, and 1 gives 0. The + 24 is needed because
// % keeps the sign of a negative number.
Vec vec24(const float* v, int n) {
  Vec k;
  for (int i = 0; i < n; ++i) k.push_back(((std::lround(v[i] * 24.f) % 24) + 24) % 24);
  return k;
}

// A set hides repeated vectors, so the test compares NLattVec as well.
std::set<Vec> centring() {
  std::set<Vec> out;
  for (int v = 1; v <= symm.NLattVec; ++v) out.insert(vec24(&symm.CentrVec(1, v, 1, 1), 3));
  return out;
}

void setcentring(const std::vector<std::vector<float>>& list) {
  symm.NLattVec = static_cast<int>(list.size());
  for (std::size_t v = 0; v < list.size(); ++v)
    for (int k = 0; k < 3; ++k) symm.CentrVec(k + 1, static_cast<int>(v) + 1, 1, 1) = list[v][k];
}

void enter() { dialogtest::key(KeyEnter); }
void esc() { dialogtest::key(KeyEsc); }

class Dialogs : public CardTest {};

TEST_F(Dialogs, AnOpenSetOfCentringVectorsIsRefusedUntilCompleted) {
  // The sum of the two centring vectors, (1, 1/2, 1/2), is (0, 1/2, 1/2) modulo 1 and isn't in the
  // list, so the set is open.
  setcentring({{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}});
  std::string where;
  steps = {[] {
             // This Enter is refused and the dialog stays, so the next step can read the focus,
             // which stands on the first empty row.
             enter();
             then();
           },
           [&where] {
             where = focus();
             dialogtest::pressbutton("%Complete the set");
             enter();
           }};
  // Queues the first step before the call, as the dialog runs its own event loop and returns only
  // when it has been closed.
  then();
  int ich = -1;
  em50readcellcentr(ich);
  const std::string shown = console();
  EXPECT_NE(shown.find("the set of vectors isn't complete"), std::string::npos) << shown;
  EXPECT_EQ(where, "4th");
  EXPECT_EQ(ich, 0);
  std::set<Vec> want;
  for (const std::string& line : gemmirefs("fcentr")) {
    std::istringstream s(line);
    float v[3];
    s >> v[0] >> v[1] >> v[2];
    want.insert(vec24(v, 3));
  }
  ASSERT_EQ(want.size(), 4u);
  EXPECT_EQ(symm.NLattVec, 4);
  EXPECT_EQ(centring(), want);
}

TEST_F(Dialogs, ATypedCentringVectorMayNotRepeatAndABlankOneClosesTheGap) {
  // A repeated vector is refused and keeps the focus; Esc stores nothing.
  setcentring({{0, 0, 0}, {0.5f, 0.5f, 0}});
  std::string where;
  steps = {[] {
             retype("3rd", "1/2 1/2 0");
             // Moving to another field makes the dialog check the one being left; the refusal
             // brings the focus back to the 3rd.
             clickedw("2nd");
             then();
           },
           [&where] {
             where = focus();
             esc();
           }};
  then();
  int ich = -1;
  em50readcellcentr(ich);
  std::string shown = console();
  EXPECT_NE(shown.find("the centring vector already present"), std::string::npos) << shown;
  EXPECT_NE(shown.find("try again"), std::string::npos) << shown;
  EXPECT_EQ(where, "3rd");
  EXPECT_NE(ich, 0);
  EXPECT_EQ(symm.NLattVec, 2);

  // Blanking the 2nd of four moves the 3rd and 4th up; the set of three is then open.
  SetUp();
  setcentring({{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}});
  std::string second, fourth;
  steps = {[] {
             clickedw("2nd");
             cleartext();
             clickedw("3rd");
             then();
           },
           [&] {
             second = text("2nd");
             fourth = text("4th");
             esc();
           }};
  then();
  em50readcellcentr(ich);
  EXPECT_EQ(second, "1/2 0 1/2");
  EXPECT_EQ(fourth, "");
  EXPECT_EQ(symm.NLattVec, 4);  // Esc
}

TEST_F(Dialogs, AMonoclinicSymbolOnARightAngledCellAsksForTheAxis) {
  // With three right angles the cell can't tell which axis of P2/m is the unique one, so the
  // generator has to ask.
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  symm.GroupSymbol = tofield("P2/m", GroupSymbolLen);
  steps = {[] {
             clickbox("%Gamma");
             enter();
           }};
  then();
  int ierr = -1;
  em50gensym(true, false, false, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(symm.CrSystemAxis, 3);
  EXPECT_EQ(symm.CrSystem, 32);
  std::set<std::string> got, want;
  // When ICentro is 1 each stored operator also stands for its inverted one, so sign takes 1 and
  // -1; otherwise it takes only 1. Rounding to whole numbers keeps a negated zero from being
  // written as -0.
  for (int i = 1; i <= symm.NSymm; ++i)
    for (int sign = 1; sign >= (symm.ICentro == 1 ? -1 : 1); sign -= 2) {
      std::string key;
      for (int e = 1; e <= 9; ++e) key += std::to_string(sign * std::lround(symm.SymmRot(e, i, 1, 1))) + ",";
      got.insert(key);
    }
  for (const std::string& t : gemmirefs("p112m")) {
    float rot[36] = {}, tr[6] = {};
    std::string texts[6], s = t;
    // The reference texts go through the program's own ctisym, so both keys list the nine elements
    // in the same order.
    ctisym(s, rot, tr, texts, 0);
    std::string key;
    for (int e = 0; e < 9; ++e) key += std::to_string(std::lround(rot[e])) + ",";
    want.insert(key);
  }
  EXPECT_EQ(want.size(), 4u);
  EXPECT_EQ(got, want);
}

TEST_F(Dialogs, AFiveDimensionalGeneratorTakesTheTypedInternalTranslations) {
  dimension(5);
  modul.QVec(3, 1, 1, 1) = 0.3f;
  modul.QVec(1, 2, 1, 1) = 0.1f;
  modul.QVec(2, 2, 1, 1) = 0.2f;
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  symm.GroupSymbol = tofield("P2z", GroupSymbolLen);
  int fields = 0;
  steps = {[&fields] {
             // Fills the fields the dialog shows, skipping numbers with state 0. The first gets
             // 1/2 and a later one 1/4, which tells the two internal translations apart.
             for (int i = edw.EdwFr; i <= edw.EdwMax; ++i) {
               if (edw.EdwState(i) == 0) continue;
               ++fields;
               dialogtest::click(edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i));
               cleartext();
               dialogtest::type(fields == 1 ? "1/2" : "1/4");
             }
             enter();
           }};
  then();
  int ierr = -1;
  em50gensym(false, false, true, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(fields, 2);
  ASSERT_EQ(symm.NSymm, 2);
  EXPECT_FLOAT_EQ(symm.SymmTrans(4, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.SymmTrans(5, 2, 1, 1), 0.25f);
  // The internal rows: q1 along c is kept, q2 in the a-b plane reversed.
  EXPECT_FLOAT_EQ(symm.SymmRot(3 * 5 + 4, 2, 1, 1), 1.f);
  // Elements are stored by columns: 3 * 5 + 4 = 19 is (4, 4) and 4 * 5 + 5 = 25 is (5, 5) of the 5
  // x 5 matrix.
  EXPECT_FLOAT_EQ(symm.SymmRot(4 * 5 + 5, 2, 1, 1), -1.f);
}

}  // namespace
