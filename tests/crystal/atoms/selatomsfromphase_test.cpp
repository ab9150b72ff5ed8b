// Selection of atoms of the current phase through the shared dialogs (stand-in dialogs here;
// the real ones belong to the structure-file layer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/atoms/selatomsfromphase.h"
#include "crystal/model/metrics.h"

using namespace vorn;

namespace {

std::vector<std::string> shown;
std::vector<bool> shownflags;
int shownpre = -1, shownn = -1, choice = 0;

class SelAtomsFromPhase : public ::testing::Test {
 protected:
  const std::string names[6] = {"A1", "B1", "A2", "B2", "A3", "B3"};
  const int phases[6] = {1, 2, 1, 2, 1, 2};
  const int types[6] = {1, 2, 3, 4, 5, 6};
  void SetUp() override {
    resetmetrics();
    metrics.KPhase = 2;
    resetatomselectiondialogs();
    shown.clear();
    shownflags.clear();
    atomselectiondialogs.selatoms = [](std::string_view, const std::string* n, bool* f,
                                       const int* t, int count, int reset, int& ich) {
      shownn = count;
      for (int i = 0; i < count; ++i) {
        shown.push_back(n[i] + std::to_string(t[i]));
        shownflags.push_back(f[i]);
        f[i] = reset == 0 && i != 1;  // keeps all but the second one ticked
      }
      ich = 0;
    };
    atomselectiondialogs.seloneatom = [](std::string_view, const std::string* n, int& ipre,
                                         int count, int& ich) {
      shownn = count;
      shownpre = ipre;
      for (int i = 0; i < count; ++i) shown.push_back(n[i]);
      ipre = choice;
      ich = 0;
    };
  }
  void TearDown() override { resetatomselectiondialogs(); }
};

TEST_F(SelAtomsFromPhase, OnlyAtomsOfTheCurrentPhase) {
  bool flags[6] = {true, true, true, false, true, true};
  int ich = -1;
  selatomsfromphase("Select", names, flags, phases, types, 6, 0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"B12", "B24", "B36"}));
  EXPECT_EQ(shownflags, (std::vector<bool>{true, false, true}));
  const bool expected[6] = {false, true, false, false, false, true};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
}

TEST_F(SelAtomsFromPhase, OneAtomPreselectionAndChoice) {
  int ich = -1, iat = 4;
  choice = 3;
  seloneatomfromphase("Atom", names, phases, iat, 6, ich);
  EXPECT_EQ(shownn, 3);
  EXPECT_EQ(shownpre, 2);  // B2 is the second atom listed
  EXPECT_EQ(iat, 6);       // the third listed atom is slot 6
  iat = 3;                 // an atom of phase 1: the first listed one is preselected
  choice = 0;              // and no choice leaves iat alone
  seloneatomfromphase("Atom", names, phases, iat, 6, ich);
  EXPECT_EQ(shownpre, 1);
  EXPECT_EQ(iat, 3);
}

TEST_F(SelAtomsFromPhase, WithoutDialogNothingIsChosen) {
  resetatomselectiondialogs();
  int ich = 0, iat = 2;
  seloneatomfromphase("Atom", names, phases, iat, 6, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(iat, 2);
}

}  // namespace
