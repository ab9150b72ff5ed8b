// The Cell page on a tab card made by the test: the read-back's refusals with the focus on the
// field at fault, the cell volume against gemmi, the items of powder and single-crystal data,
// twin domains, and the operators carried to a new dimension (tools/ref/em50adapt_numpy.py).
#include "editm50/em50cell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "crystal/basic.h"
#include "editm50/em50pages_scratch.h"
#include "platform/messages/console.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace pagetest;

namespace {

// Splits each line into words and keeps the lines whose first word is the wanted keyword. The
// keyword stays as element 0, so values start at w[1]. A file that can't be opened gives an empty
// list, which the callers catch by asserting the number of lines.
std::vector<std::vector<std::string>> reflines(const std::string& file, const std::string& what) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/" + file);
  std::vector<std::vector<std::string>> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::vector<std::string> w;
    for (std::string x; s >> x;) w.push_back(x);
    if (!w.empty() && w[0] == what) out.push_back(w);
  }
  return out;
}

// A check point of the page's item, as the loop would report it.
void checkpoint(int type, int number) {
  event.CheckType = type;
  event.CheckNumber = number;
  // Cleared first, so an event found afterwards was set by the check itself. The twin test relies
  // on this when it expects kEventNone.
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  em50cellcheck();
}

class CellPage : public CardTest {};

TEST_F(CellPage, TheReadBackRefusesWithTheFocusOnTheField) {
  struct Case {
    int ndim;
    bool blankcell;
    float cell[6];
    bool blankq;
    float q[3];
    const char* message;
    bool onvector;
  };
  // The bad cells fail for different reasons: a = 0 leaves no volume, while three angles of 150
  // sum to 450 degrees, more than the 360 that can close around a corner. The last two vectors
  // bracket the zero test: 0.00003 in each component still counts as zero, 0.001 in one component
  // does not.
  const Case cases[] = {
      {3, true, {}, false, {}, "you must first define cell parameters", false},
      {3, false, {0.f, 6.f, 7.f, 90.f, 90.f, 90.f}, false, {}, "negative volume - try again", false},
      {3, false, {5.f, 6.f, 7.f, 150.f, 150.f, 150.f}, false, {}, "angles are incompatible - try again", false},
      {4, false, {5.f, 6.f, 7.f, 90.f, 90.f, 90.f}, true, {}, "you must first define modulation vector(s)", true},
      {4, false, {5.f, 6.f, 7.f, 90.f, 90.f, 90.f}, false, {0.00003f, 0.00003f, 0.00003f},
       "the modulation vector cannot be a zero vector", true},
      {4, false, {5.f, 6.f, 7.f, 90.f, 90.f, 90.f}, false, {0.f, 0.f, 0.001f}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    dimension(c.ndim);
    cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
    card(1);
    fequestrealaedwopen(em50cellc.EdwCell, c.cell, 6, c.blankcell, false);
    if (c.ndim > 3) fequestrealaedwopen(em50cellc.EdwQu1, c.q, 3, c.blankq, true);
    console();
    // With no event pending and ich at a value that is neither result, the checks below pass only
    // if the read-back itself sets them.
    event.EventType = kEventNone;
    int ich = -1;
    em50cellupdate(ich);
    const std::string shown = console();
    if (*c.message == 0) {
      EXPECT_EQ(ich, 0);
      EXPECT_FLOAT_EQ(modul.QVec(3, 1, 1, 1), 0.001f);
    } else {
      EXPECT_EQ(ich, 1);
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
      EXPECT_EQ(event.EventType, kEventEditWindow);
      EXPECT_EQ(event.EventNumber, c.onvector ? em50cellc.EdwQu1 : em50cellc.EdwCell);
    }
    TearDown();
  }
}

TEST_F(CellPage, TheVolumeOfTenTriclinicCellsIsGemmis) {
  const auto cells = reflines("em50pages_gemmi.txt", "cell");
  ASSERT_EQ(cells.size(), 10u);
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  card(1);
  // Words 1 to 6 are the cell and word 7 its volume. One card serves all ten cells, each accepted
  // read-back replacing the previous metrics.
  for (const auto& w : cells) {
    float v[6];
    for (int k = 0; k < 6; ++k) v[k] = std::stof(w[k + 1]);
    fequestrealaedwopen(em50cellc.EdwCell, v, 6, false, false);
    int ich = -1;
    em50cellupdate(ich);
    ASSERT_EQ(ich, 0);
    const double want = std::stod(w[7]);
    EXPECT_NEAR(metrics.CellVolume(1, 1), want, 1e-6 * want) << w[1];
    EXPECT_EQ(symm.CrSystem, 1);
  }
}

// The new cell is stored even when the supercell is blank, but the reciprocal cell follows only
// once supercell and t-zero are given; the read-back reports success both times.
TEST_F(CellPage, ACommensurateCaseWithoutSupercellEndsBeforeTheMetrics) {
  dimension(4);
  modul.QVec(3, 1, 1, 1) = 0.5f;
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  commen.ICommen = 1;
  card(1);
  const float rec = metrics.CellRec(1, 1, 1);
  const float v[6] = {10.f, 6.f, 7.f, 90.f, 90.f, 90.f};
  fequestrealaedwopen(em50cellc.EdwCell, v, 6, false, false);
  fequestintaedwopen(em50cellc.EdwSupercell, &commen.NCommen(1, 1, 1), 3, true);
  int ich = -1;
  em50cellupdate(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 10.f);
  EXPECT_FLOAT_EQ(metrics.CellRec(1, 1, 1), rec);
  // With the supercell and t-zero the metrics follow.
  const int n[3] = {1, 1, 2};
  const float t0 = 0.25f;
  // Two cells along c make the vector commensurate, as 2 x 0.5 = 1 is a whole number. The cell
  // field isn't reopened and still holds a = 10, hence the reciprocal length 1/10 = 0.1 below.
  fequestintaedwopen(em50cellc.EdwSupercell, n, 3, false);
  fequestrealaedwopen(em50cellc.EdwTZero, &t0, 1, false, true);
  em50cellupdate(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(commen.NCommen(3, 1, 1), 2);
  EXPECT_FLOAT_EQ(commen.TZero(1, 1, 1), 0.25f);
  EXPECT_NEAR(metrics.CellRec(1, 1, 1), 0.1f, 1e-6f);
}

TEST_F(CellPage, TheItemsOfPowderAndSingleCrystalData) {
  struct Case {
    int powder, m91;
    bool twinning, dimension;
  };
  // In these cases the twin items follow the powder flag alone, while the dimension field is
  // missing only for single-crystal data with ExistM(4) set.
  const Case cases[] = {{0, 0, true, true}, {0, 1, true, false}, {1, 1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.powder * 10 + c.m91);
    SetUp();
    baskeys.PowderData = c.powder;
    units.ExistM(4) = c.m91;
    cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
    card(1);
    EXPECT_EQ(em50cellc.ButtTwMatrices > 0, c.twinning);
    EXPECT_EQ(em50cellc.CrwTwinning > 0, c.twinning);
    EXPECT_EQ(em50cellc.EdwDimension > 0, c.dimension);
    // Hidden items are made all the same.
    EXPECT_GT(em50cellc.EdwQu1, 0);
    EXPECT_GT(em50cellc.ButtSelectOrigin, 0);
    EXPECT_NE(edwstatequest(em50cellc.EdwQu1), 1);
    TearDown();
  }
}

TEST_F(CellPage, MoreTwinDomainsGetUnitMatricesAndFewerScales) {
  twin.NTwin = 2;
  // The base keeps step with the number of domains as MaxSc - (NTwin - 1): 2 domains give MaxSc -
  // 1, and 4 give MaxSc - 3.
  scal.FracBase = scal.MaxSc - 1;
  // Matrices 3 and 4 start with a value no unit matrix has, so the comparison fails unless the
  // check really writes them.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) twin.RTw(i, j, 3) = twin.RTw(i, j, 4) = 7.f;
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  card(1);
  ASSERT_EQ(edwstatequest(em50cellc.EdwNTwin), 1);
  fequestintedwopen(em50cellc.EdwNTwin, 4, false);
  checkpoint(kEventEditWindow, em50cellc.EdwNTwin);
  EXPECT_EQ(twin.NTwin, 4);
  EXPECT_EQ(scal.FracBase, scal.MaxSc - 3);
  for (int d = 3; d <= 4; ++d)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(twin.RTw(i, j, d), i == j ? 1.f : 0.f);
  EXPECT_EQ(em50cellc.NTwinDefined, 2);
  // A single domain is no twin: the check clears the tick box and closes the number field without
  // raising another event.
  fequestintedwopen(em50cellc.EdwNTwin, 1, false);
  checkpoint(kEventEditWindow, em50cellc.EdwNTwin);
  EXPECT_EQ(twin.NTwin, 1);
  EXPECT_FALSE(crwlogicquest(em50cellc.CrwTwinning));
  EXPECT_NE(edwstatequest(em50cellc.EdwNTwin), 1);
  EXPECT_EQ(event.EventType, kEventNone);
}

struct AdaptCase {
  const char* name;
  std::vector<const char*> ops;
  float q[3];
};

TEST_F(CellPage, OperatorsCarriedToFourDimensionsGetTheInternalRowsOfTheVector) {
  // An operator can carry over when it takes the vector to itself or to its negative. In p2m all
  // four do so for (0, 0, 0.3). In p4m the fourfold operators turn (0.3, 0.1, 0) into a vector
  // like (0.1, -0.3, 0), so just x y z and -x -y z can stay.
  const AdaptCase cases[] = {
      {"p2m", {"x y z", "-x y -z", "-x -y -z", "x -y z"}, {0.f, 0.f, 0.3f}},
      {"p4m", {"x y z", "-y x z", "-x -y z", "y -x z"}, {0.3f, 0.1f, 0.f}},
      {"half", {"x y z"}, {0.f, 0.f, 0.5f}},
  };
  const auto lines = reflines("em50adapt_numpy.txt", "case");
  ASSERT_EQ(lines.size(), 3u);
  for (const AdaptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The kept operators of the case, matrices by rows.
    std::vector<std::vector<float>> want;
    {
      std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/em50adapt_numpy.txt");
      bool mine = false;
      for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string w;
        s >> w;
        if (w == "case") {
          std::string n;
          s >> n;
          mine = n == c.name;
        } else if (mine) {
          // The leading word of a matrix line has already gone into w, so only the numbers behind
          // it are collected.
          std::vector<float> m;
          for (float x; s >> x;) m.push_back(x);
          want.push_back(m);
        }
      }
    }
    SetUp();
    cell(5.f, 5.f, 7.f, 90.f, 90.f, 90.f);
    for (const char* op : c.ops) addop(op);
    for (int k = 0; k < 3; ++k) modul.QVec(k + 1, 1, 1, 1) = c.q[k];
    card(1);
    fequestintedwopen(em50cellc.EdwDimension, 4, false);
    checkpoint(kEventEditWindow, em50cellc.EdwDimension);
    EXPECT_EQ(modul.NDim, 4);
    EXPECT_TRUE(em50cellc.Adapted);
    EXPECT_EQ(edwstatequest(em50cellc.EdwQu1), 1);
    EXPECT_EQ(edwstatequest(em50cellc.EdwNComp), 1);
    ASSERT_EQ(symm.NSymm, static_cast<int>(want.size()));
    // The model stores matrices by columns and the reference by rows, hence the two index
    // formulas: row 3, column 0 is element 4 in the model and index 12 in the list.
    for (int i = 1; i <= symm.NSymm; ++i)
      for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
          EXPECT_FLOAT_EQ(symm.SymmRot(col * 4 + r + 1, i, 1, 1), want[i - 1][r * 4 + col]) << i << " " << r << col;
    TearDown();
  }
}

// The raise happens in two steps: the first check point finds no vector and keeps the old
// dimension in PendingDim, and a later one, with the vector filled in, extends the operators.
TEST_F(CellPage, ADimensionRaisedWhileTheVectorIsEmptyWaitsForIt) {
  const float q[3] = {0.f, 0.f, 0.3f};
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  addop("x y z");
  addop("-x y -z");
  units.M50Lack = 10000;  // no cell yet: the vector field opens empty
  card(1);
  fequestintedwopen(em50cellc.EdwDimension, 4, false);
  checkpoint(kEventEditWindow, em50cellc.EdwDimension);
  EXPECT_FALSE(em50cellc.Adapted);
  EXPECT_EQ(em50cellc.PendingDim, 3);
  // Element 1 * 3 + 2 = 5 is (2, 2) in a 3 x 3 layout but (1, 2) in a 4 x 4 one, so a 1 here shows
  // that the matrices weren't repacked.
  EXPECT_FLOAT_EQ(symm.SymmRot(1 * 3 + 2, 2, 1, 1), 1.f);  // still 3 x 3: element (2, 2)
  fequestrealaedwopen(em50cellc.EdwQu1, q, 3, false, true);
  checkpoint(kEventCheckBox, em50cellc.CrwCommen + 100);  // any later check point of the page
  EXPECT_TRUE(em50cellc.Adapted);
  ASSERT_EQ(symm.NSymm, 2);
  // The operator -x y -z reverses (0, 0, 0.3), so the internal element (4, 4), number 16, is -1,
  // while (2, 2) has become number 6.
  EXPECT_FLOAT_EQ(symm.SymmRot(3 * 4 + 4, 2, 1, 1), -1.f);
  EXPECT_FLOAT_EQ(symm.SymmRot(1 * 4 + 2, 2, 1, 1), 1.f);
}

}  // namespace

namespace {

class CellPageButtons : public CardTest {};

// The button is pressed while the cell field is empty: the read-back complains, yet the matrix
// dialog still opens.
TEST_F(CellPageButtons, NewPartsGetUnitMatricesAndTheirDialogRunsAfterAFailedReadBack) {
  dimension(4);
  modul.QVec(3, 1, 1, 1) = 0.3f;
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  // All 36 elements, enough for a 6 x 6 matrix, start out wrong, so the unit matrix of part 2 must
  // come from the page.
  for (int k = 1; k <= 36; ++k) comp.WMat(k, 2, 1) = 3.f;
  card(1);
  std::string heading;
  steps = {[] {
             retype("#%composite parts", "2");
             retype("Cell %parameters", "");
             dialogtest::pressbutton("M%atrices");
             then();
           },
           [&heading] {
             // The title has to be taken while the dialog is open; it is gone by the time run
             // returns.
             heading = quest.QuestTitle(quest.QuestActive);
             dialogtest::key(KeyEsc);
             then();
           },
           [] { dialogtest::key(KeyEsc); }};
  run();
  EXPECT_EQ(comp.NComp, 2);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_FLOAT_EQ(comp.WMat((c - 1) * 4 + r, 2, 1), r == c ? 1.f : 0.f);
  EXPECT_NE(console().find("you must first define cell parameters"), std::string::npos);
  EXPECT_EQ(std::string(usedpart(heading)), "2nd composite matrix");
  EXPECT_EQ(em50cellc.NCompDefined, 1);  // cancelled
}

}  // namespace
