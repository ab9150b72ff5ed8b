// Chemical formulae: the basic-data formula, its text, and CIF formulae with groups.
#include "crystal/scattering/formula.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/model/cabs.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

// Runs the formula parser and writer on the shared cabs block and the CIF parser on plain arrays,
// and compares symbols, counts and console messages with tables of cases. A test fills
// cabs.Formula or the lists, calls pitfor or setformula, and reads the other side back. The lists
// are those of phase 2, so SetUp has to set KPhase after resetmetrics. The console stays captured
// between SetUp and TearDown, which lets the tests also check that good input prints nothing.
class Formula : public ::testing::Test {
 protected:
  void SetUp() override {
    resetcabs();
    resetmetrics();
    resetunits();
    metrics.KPhase = 2;  // the lists of the current phase are filled
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
  }
  // Stopping the capture hands over its text, and starting it again at once keeps later messages
  // captured. Each call therefore gives only what was written since the previous one.
  std::string shown() {
    std::string out = consolecapturestop();
    consolecapturestart();
    return out;
  }
  struct Entry {
    std::string symbol;
    float count;
  };
  // Padding is cut from the symbols, so a one-letter symbol stored in a two-character field
  // compares equal to its plain text.
  std::vector<Entry> list() {
    std::vector<Entry> out;
    for (int i = 1; i <= cabs.NFormula; ++i)
      out.push_back({std::string(usedpart(cabs.FormulaAt(i, 2))), cabs.FormulaCount(i, 2)});
    return out;
  }
};

// A symbol without a number counts as 1, as in NaCl, and a blank may stand before the number, as
// in Fe 2 O 3. pitfor also corrects the letter case inside cabs.Formula, so NA2S1O4 becomes
// Na2S1O4, but it leaves the spacing alone.
TEST_F(Formula, ParsesTheBasicDataFormula) {
  struct Case {
    const char* text;
    std::vector<Entry> expected;
    const char* rewritten;
  };
  const Case cases[] = {
      {"Na2 S1 O4", {{"Na", 2}, {"S", 1}, {"O", 4}}, "Na2 S1 O4"},
      {"Na2S1O4", {{"Na", 2}, {"S", 1}, {"O", 4}}, "Na2S1O4"},
      {"NA2S1O4", {{"Na", 2}, {"S", 1}, {"O", 4}}, "Na2S1O4"},
      {"C H4", {{"C", 1}, {"H", 4}}, "C H4"},
      {"NaCl", {{"Na", 1}, {"Cl", 1}}, "NaCl"},
      {"D2 O1", {{"D", 2}, {"O", 1}}, "D2 O1"},
      {"C6 H12.5", {{"C", 6}, {"H", 12.5f}}, "C6 H12.5"},
      {"Fe 2 O 3", {{"Fe", 2}, {"O", 3}}, "Fe 2 O 3"},
  };
  for (const Case& c : cases) {
    cabs.Formula = tofield(c.text, 80);
    // Neither result expected of pitfor is -1, so a call that left ich untouched would fail the
    // check.
    int ich = -1;
    pitfor(ich);
    EXPECT_EQ(ich, 0) << c.text;
    const auto got = list();
    ASSERT_EQ(got.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].symbol, c.expected[i].symbol) << c.text;
      EXPECT_FLOAT_EQ(got[i].count, c.expected[i].count) << c.text;
    }
    EXPECT_EQ(usedpart(cabs.Formula), c.rewritten);
    EXPECT_EQ(cabs.Formula.size(), 80u);
  }
  EXPECT_EQ(shown(), "");
}

// A refused formula gives ich 1 and an empty list, yet its text still gets the corrected letter
// case: na2so4 is kept as Na2So4.
TEST_F(Formula, ReportsBadFormulae) {
  struct Case {
    const char* text;
    const char* message;
    const char* kept;
  };
  const Case cases[] = {
      // A letter after the first one of a symbol is always its second letter.
      {"na2so4", "atom type \"So\" does not on the list", "Na2So4"},
      {"Fe2.5.1", "in chemical Formula \"Fe2.5.1\"", "Fe2.5.1"},
      {"Xx2", "atom type \"Xx\" does not on the list", "Xx2"},
  };
  for (const Case& c : cases) {
    cabs.Formula = tofield(c.text, 80);
    int ich = -1;
    pitfor(ich);
    EXPECT_EQ(ich, 1) << c.text;
    EXPECT_EQ(cabs.NFormula, 0) << c.text;
    EXPECT_EQ(usedpart(cabs.Formula), c.kept);
    const std::string out = shown();
    EXPECT_NE(out.find(std::string("Error - ") + c.message), std::string::npos) << out;
  }
  // The loop has already taken its output with shown(), so the formula is parsed once more to
  // check the hint that goes with the bad number.
  cabs.Formula = tofield("Fe2.5.1", 80);
  int ich = -1;
  pitfor(ich);
  EXPECT_NE(shown().find("\"the atom names must be followed by a number e.g. Na2S1O4"),
            std::string::npos);
}

TEST_F(Formula, MoreThanTwentyTypesIsAnError) {
  std::string text;
  const char* symbols[] = {"H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na",
                           "Mg", "Al", "Si", "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc"};
  // The twenty entries take 9 x 3 + 11 x 4 = 71 characters, and Sc1 brings them to 74. Both texts
  // fit the field of 80, so the second one fails for its 21st type and not because it was cut.
  for (int i = 0; i < 20; ++i) text += std::string(symbols[i]) + "1 ";
  cabs.Formula = tofield(text, 80);
  int ich = -1;
  pitfor(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(cabs.NFormula, 20);
  cabs.Formula = tofield(text + "Sc1", 80);
  pitfor(ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(cabs.NFormula, 0);
  EXPECT_NE(shown().find("Error - "), std::string::npos);
}

// A count of 1 is not written, and 1.00005 is close enough to be treated the same way: Si 0.5 with
// O 1.00005 gives Si0.5 O.
TEST_F(Formula, WritesTheList) {
  struct Case {
    std::vector<Entry> list;
    const char* text;
  };
  const Case cases[] = {
      {{{"Na", 2}, {"S", 1}, {"O", 4}}, "Na2 S O4"},
      {{{"C", 6}, {"H", 12.5f}}, "C6 H12.5"},
      {{{"Si", 0.5f}, {"O", 1.00005f}}, "Si0.5 O"},
  };
  for (const Case& c : cases) {
    cabs.NFormula = static_cast<int>(c.list.size());
    for (int i = 1; i <= cabs.NFormula; ++i) {
      cabs.FormulaAt(i, 2) = tofield(c.list[i - 1].symbol, 2);
      cabs.FormulaCount(i, 2) = c.list[i - 1].count;
    }
    setformula();
    EXPECT_EQ(usedpart(cabs.Formula), c.text);
    EXPECT_EQ(cabs.Formula.size(), 80u);
  }
}

// In the first case O collects 2 x 3 x 2 = 12 from the Si group and 2 x 5 x 2 = 20 from the Al
// group, together 32. Repeated symbols share one entry, which stays where the symbol first
// appeared.
TEST_F(Formula, ParsesCifFormulae) {
  struct Case {
    const char* text;
    std::vector<Entry> expected;
  };
  const Case cases[] = {
      // Each closing parenthesis undoes the multiplier of the group it closes.
      {"((Si O2)3 (Al O2)5)2 Na", {{"Si", 6}, {"O", 32}, {"Al", 10}, {"Na", 1}}},
      {"C6 H12 O6", {{"C", 6}, {"H", 12}, {"O", 6}}},
      {"Ba (Ti O3)2", {{"Ba", 1}, {"Ti", 2}, {"O", 6}}},
      {"Si O2 Si O2", {{"Si", 2}, {"O", 4}}},
      {"ca0.5 fe", {{"Ca", 0.5f}, {"Fe", 1}}},
  };
  for (const Case& c : cases) {
    std::string names[20];
    float counts[20] = {};
    int n = -1;
    pitchemformula(c.text, names, counts, n);
    ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.text;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(usedpart(names[i]), c.expected[i].symbol) << c.text;
      EXPECT_FLOAT_EQ(counts[i], c.expected[i].count) << c.text;
    }
  }
  EXPECT_EQ(shown(), "");
}

TEST_F(Formula, CifSyntaxErrors) {
  // Letters run together, an unknown symbol, an unclosed group, a stray ")", a number
  // without a symbol.
  // ... and a 21st type, beyond the lists of the phase.
  const char* cases[] = {"Fe2O3", "Xx2 O3", "(Si O2", "Si O2)", "2 Na",
                         "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc"};
  // Fe2O3 fails here although pitfor accepts Na2S1O4: a CIF formula needs blanks between its
  // elements. Each failure must return n = 0 and quote the whole text in the message.
  for (const char* text : cases) {
    std::string names[20];
    float counts[20] = {};
    int n = -1;
    pitchemformula(text, names, counts, n);
    EXPECT_EQ(n, 0) << text;
    const std::string out = shown();
    EXPECT_NE(out.find("Error - syntax error in the chemical formula"), std::string::npos) << out;
    EXPECT_NE(out.find(text), std::string::npos) << out;
  }
}

}  // namespace
