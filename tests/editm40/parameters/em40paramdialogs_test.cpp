// The dialogs of the Parameters menu on scripted events: extinction (hand values of the model
// rules), f' and f'' (tabulated values of xraylib, tests/data/ref/anom_xraylib.txt), scales,
// twin fractions and the options (angles of scipy, tools/ref/em40paroptions_scipy.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/setmol.h"
#include "crystal/atoms/setpos.h"
#include "crystal/model/twin.h"
#include "editm40/parameters/em40editanom.h"
#include "editm40/parameters/em40editscales.h"
#include "editm40/parameters/em40edittwvols.h"
#include "editm40/parameters/em40extinction.h"
#include "editm40/parameters/em40paramoptions.h"
#include "em40paredit_scratch.h"
#include "em40parameters_scratch.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/cross.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/editor/refdialogitems.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/printdialog_scratch.h"

using namespace vorn;
using namespace dialogtest;
using em40paredit::openrows;
using em40paredit::rowtext;
using printdialogtest::script;

namespace {

std::vector<std::string> seen;
void note(const std::string& s) { seen.push_back(s); }

// A box of the open dialog by label: -1 none, 1 open, 4 closed.
int boxstate(const std::string& label) {
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (usedpart(cross.CrwText(i)) == label) return crwstatequest(i - cross.CrwFr + 1);
  return -1;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// Open parameter rows without the radius field.
std::string rows() {
  std::vector<std::string> r;
  for (const auto& l : openrows())
    if (l != "Ra%dius [mm]") r.push_back(l);
  return joined(r);
}

// ---------------------------------------------------------------------------------------------
// Extinction

class Extinction : public em40partest::ParameterFiles {
 protected:
  void SetUp() override {
    ParameterFiles::SetUp();
    structure(em40partest::p21cm50(), em40partest::p21cm40());
    baskeys.GraphicsOn = true;
    opencommandsrefine();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    units.M91PathValues = 1;
    seen.clear();
  }
  static float& ext(int i) { return scal.ExtPar(i, 1); }
  static int& extkey(int i) { return keys.Key(500 + i); }
};

// The model and type rules, each case from a state set in memory through the radios and Ok.
TEST_F(Extinction, ModelAndTypeRules) {
  struct Case {
    const char* name;
    int iext, itypex;
    std::vector<std::pair<int, float>> start;  // parameter 1..12 and its value
    std::vector<int> hotkeys;                  // Alt + these, in order
    const char* rows;                          // the rows shown before Ok
    std::vector<std::pair<int, float>> want;   // parameters after Ok; the others 0
    std::vector<int> keyson;                   // parameters with key 1 after Ok
    int iextafter, itypexafter;
  } cases[] = {
      {"none to anisotropic, type 1", 0, 1, {}, {'A'}, "g11 g22 g33 g12 g13 g23",
       {{7, 0.01f}, {8, 0.01f}, {9, 0.01f}}, {7, 8, 9, 10, 11, 12}, 2, 1},
      {"none to anisotropic, type 2", 0, 2, {}, {'A'}, "rho11 rho22 rho33 rho12 rho13 rho23",
       {{1, 100.f}, {2, 100.f}, {3, 100.f}}, {1, 2, 3, 4, 5, 6}, 2, 2},
      {"anisotropic type 1 switched to type 2", 0, 1, {}, {'A', '2'}, "rho11 rho22 rho33 rho12 rho13 rho23",
       {{1, 100.f}, {2, 100.f}, {3, 100.f}}, {1, 2, 3, 4, 5, 6}, 2, 2},
      {"isotropic 0.05 to anisotropic", 1, 1, {{7, 0.05f}}, {'A'}, "g11 g22 g33 g12 g13 g23",
       {{7, 0.0025f}, {8, 0.0025f}, {9, 0.0025f}}, {7, 8, 9, 10, 11, 12}, 2, 1},
      // sqrt((0.0004 + 0.0009 + 0.0016) / 3) = 0.0310913, and its reciprocal 32.1634.
      {"anisotropic to isotropic, type 1", 2, 1,
       {{7, 0.0004f}, {8, 0.0009f}, {9, 0.0016f}, {10, 0.0001f}}, {'I'}, "giso", {{7, 0.0310913f}}, {7}, 1, 1},
      {"anisotropic to isotropic, type 2", 2, 2,
       {{1, 0.0004f}, {2, 0.0009f}, {3, 0.0016f}, {6, 0.0002f}}, {'I'}, "rhoiso", {{1, 32.1634f}}, {1}, 1, 2},
      {"anisotropic without a positive diagonal to isotropic", 2, 1, {{7, -0.01f}}, {'I'}, "giso",
       {{7, 0.01f}}, {7}, 1, 1},
      {"reset of the anisotropic model, type 1", 2, 1, {{7, 0.3f}, {12, 0.2f}}, {'S'}, "g11 g22 g33 g12 g13 g23",
       {{7, 0.0001f}, {8, 0.0001f}, {9, 0.0001f}}, {}, 2, 1},
      {"reset of the anisotropic model, type 2", 2, 2, {{1, 0.3f}}, {'S'}, "rho11 rho22 rho33 rho12 rho13 rho23",
       {{1, 10000.f}, {2, 10000.f}, {3, 10000.f}}, {}, 2, 2},
      {"mixed from type 1 keeps it and starts type 2", 1, 1, {{7, 0.04f}}, {'M'}, "giso rhoiso",
       {{7, 0.04f}, {1, 0.01f}}, {1}, 1, 3},
      {"mixed: two rows, type 1 first, kept at Ok", 1, 3, {{7, 0.02f}, {1, 0.03f}}, {}, "giso rhoiso",
       {{7, 0.02f}, {1, 0.03f}}, {}, 1, 3},
      {"the model in force keeps its values", 2, 1, {{7, 0.3f}, {10, 0.2f}}, {'A'}, "g11 g22 g33 g12 g13 g23",
       {{7, 0.3f}, {10, 0.2f}}, {}, 2, 1},
      {"none clears every value and the type", 1, 2, {{1, 0.5f}, {7, 0.2f}}, {'N'}, "", {}, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 1; i <= 12; ++i) {
      ext(i) = 0.f;
      extkey(i) = 0;
    }
    for (auto [i, v] : c.start) ext(i) = v;
    refint(RefIExt) = c.iext;
    refint(RefITypeX) = c.itypex;
    seen.clear();
    std::vector<std::function<void()>> steps;
    for (int h : c.hotkeys) steps.push_back([h] { dialogtest::key(h, DllAlt); });
    steps.push_back([] {
      note(rows());
      dialogtest::key(KeyEnter);
    });
    script(steps);
    int ich = -1;
    em40extinction(ich);
    EXPECT_EQ(ich, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.rows);
    for (int i = 1; i <= 12; ++i) {
      float want = 0.f;
      for (auto [j, v] : c.want)
        if (j == i) want = v;
      EXPECT_NEAR(ext(i), want, 1e-5f * std::max(1.f, std::fabs(want))) << "parameter " << 500 + i;
      bool on = false;
      for (int j : c.keyson) on = on || j == i;
      if (!c.keyson.empty() || c.iext != c.iextafter || c.itypex != c.itypexafter) {
        EXPECT_EQ(extkey(i), on ? 1 : 0) << "key " << 500 + i;
      }
    }
    EXPECT_EQ(refint(RefIExt), c.iextafter);
    EXPECT_EQ(refint(RefITypeX), c.itypexafter);
    // The names follow the model: the naming slot is 2 only for the anisotropic model.
    EXPECT_EQ(cmdref.IntValue(RefIExt), c.iextafter == 2 ? 2 : 1);
  }
}

// Which radios are offered: no anisotropic model with the mixed type and the reverse, no type
// without a model, and the distribution only for type 1 or mixed (type 2 sets it to Gaussian).
TEST_F(Extinction, RadiosShownByModelAndType) {
  refint(RefIExt) = 1;
  refint(RefITypeX) = 3;
  refint(RefIDistr) = 2;
  auto state = [] {
    std::string s;
    for (const char* l : {"%None", "%Isotropic", "%Anisotropic", "Type %1", "Type %2", "%Mixed", "%Gaussian",
                          "%Lorentzian"})
      s += boxstate(l) == 4 ? '-' : (crwlogicquest(findbox(l) - cross.CrwFr + 1) ? 'X' : 'o');
    return s;
  };
  script({[&] {
            note(state());
            key('1', DllAlt);
          },
          [&] {
            note(state());
            key('A', DllAlt);
          },
          [&] {
            note(state());
            key('2', DllAlt);
          },
          [&] {
            note(state());
            key('N', DllAlt);
          },
          [&] {
            note(state());
            key(KeyEnter);
          }});
  int ich = -1;
  em40extinction(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"oX-ooXoX", "oXoXoooX", "ooXXo-oX", "ooXoX---", "Xoo-----"}));
  EXPECT_EQ(refint(RefIDistr), 1);
}

// Esc: the changes of the radios are in memory already, the rows typed are not read back; the
// radius is read at Ok only while it is offered; a locked structure has no Ok button.
TEST_F(Extinction, EscRadiusAndLock) {
  refint(RefIExt) = 1;
  refint(RefITypeX) = 1;
  ext(7) = 0.05f;
  script({[] { key('A', DllAlt); },
          [] {
            em40paredit::retyperow("g11", "0.7");
            key(KeyEsc);
          }});
  int ich = 0;
  em40extinction(ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(refint(RefIExt), 2);
  EXPECT_NEAR(ext(7), 0.0025f, 1e-7f);
  units.M91PathValues = 0;
  refreal(RefRadius) = 0.1f;
  script({[] {
            note(boxstate("%Gaussian") == 4 ? "hidden" : "shown");
            em40paredit::retyperow("Ra%dius [mm]", "0.25");
            key(KeyEnter);
          }});
  em40extinction(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_FLOAT_EQ(refreal(RefRadius), 0.25f);
  units.M91PathValues = 1;
  script({[] { key(KeyEnter); }});
  em40extinction(ich);
  EXPECT_FLOAT_EQ(refreal(RefRadius), 0.25f);
  units.StructureLocked = 1;
  script({[] {
            note(quest.OkButton != 0 ? "ok" : "no ok");
            key(KeyEnter);
            key(KeyEsc);
          }});
  em40extinction(ich);
  units.StructureLocked = 0;
  EXPECT_NE(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"shown", "no ok"}));
}

// ---------------------------------------------------------------------------------------------
// f' and f''

class Anomalous : public em40partest::ParameterFiles {
 protected:
  void SetUp() override {
    ParameterFiles::SetUp();
    structure(em40partest::p21cm50(), em40partest::p21cm40());
    baskeys.GraphicsOn = true;
    // The tabulated values of Fe and Cu for Mo K alpha from xraylib.
    std::ifstream in(VORN_TEST_DATA "/ref/anom_xraylib.txt");
    std::string el;
    float lambda = 0.f, f1 = 0.f, f2 = 0.f;
    for (std::string line; std::getline(in, line);) {
      std::istringstream s(line);
      if (s >> el >> lambda >> f1 >> f2 && std::fabs(lambda - 0.71073f) < 1e-4f) tab_.push_back({el, f1, f2});
    }
    ASSERT_GE(tab_.size(), 2u);
    seen.clear();
  }
  struct Tab {
    std::string el;
    float f1, f2;
  };
  // n types named after the tabulated elements, in turn.
  void types(int n) {
    atomy.NAtFormula = n;
    for (int t = 1; t <= n; ++t) {
      const Tab& x = tab_[static_cast<std::size_t>((t - 1) % 2)];
      atomy.AtTypeFull(t, 1) = tofield(x.el + (t > 2 ? std::to_string(t) : ""), 7);
      atomy.FFra(t, 1) = x.f1;
      atomy.FFia(t, 1) = x.f2;
      atomy.FPrime(t, 1) = 5.f;
      atomy.FDoublePrime(t, 1) = 6.f;
      keys.Key(6500 + t) = keys.Key(6520 + t) = 1;
    }
  }
  std::vector<Tab> tab_;
};

// Opened with refinement off the tabulated values are in use and the keys clear, also after
// Esc; nothing is shown of the rows.
TEST_F(Anomalous, RefinementOffTakesTheTabulatedValues) {
  types(2);
  atomy.RefOfAnom = 0;
  script({[] {
    note(joined(openrows()));
    key(KeyEsc);
  }});
  int ich = 0;
  em40editanom(ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(seen, std::vector<std::string>{""});
  for (int t = 1; t <= 2; ++t) {
    EXPECT_FLOAT_EQ(atomy.FPrime(t, 1), tab_[t - 1].f1);
    EXPECT_FLOAT_EQ(atomy.FDoublePrime(t, 1), tab_[t - 1].f2);
    EXPECT_EQ(keys.Key(6500 + t), 0);
    EXPECT_EQ(keys.Key(6520 + t), 0);
  }
  EXPECT_EQ(atomy.RefOfAnom, 0);

  // Neutrons: no real addition, the imaginary scattering length as f''.
  const int radiation = atomy.Radiation;
  atomy.Radiation = 2;
  atomy.FFni(1, 1) = 0.0125f;
  atomy.FFni(2, 1) = 0.f;
  script({[] { key(KeyEsc); }});
  em40editanom(ich);
  atomy.Radiation = radiation;
  EXPECT_EQ(atomy.FPrime(1, 1), 0.f);
  EXPECT_EQ(atomy.FDoublePrime(1, 1), 0.0125f);
  EXPECT_EQ(atomy.FDoublePrime(2, 1), 0.f);
}

// The box switches at once; allowed with Ok the tabulated values start the refinement with the
// keys of the boxes; Reset gives the tabulated values again and keeps the boxes.
TEST_F(Anomalous, AllowRefineAllAndReset) {
  types(3);
  atomy.RefOfAnom = 0;
  script({[] { key('A', DllAlt); },
          [] {
            note(joined(openrows()));
            note(std::to_string(atomy.RefOfAnom));
            key('R', DllAlt);
          },
          [] { key(KeyEnter); }});
  int ich = -1;
  em40editanom(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 2u);
  // Odd types left, even right; the f'' windows have no label.
  EXPECT_EQ(seen[0], tab_[0].el + "  " + tab_[1].el + "  " + tab_[0].el + "3 ");
  EXPECT_EQ(seen[1], "1");
  EXPECT_EQ(atomy.RefOfAnom, 1);
  for (int t = 1; t <= 3; ++t) {
    EXPECT_FLOAT_EQ(atomy.FPrime(t, 1), tab_[static_cast<std::size_t>((t - 1) % 2)].f1);
    EXPECT_EQ(keys.Key(6500 + t), 1);
    EXPECT_EQ(keys.Key(6520 + t), 1);
  }
  // Values typed, then Fix all and Reset: the tabulated values, the boxes as fixed.
  seen.clear();
  script({[] {
            em40paredit::retyperow(std::string(usedpart(atomy.AtTypeFull(1, 1))), "2.5");
            key('F', DllAlt);
          },
          [] {
            key('S', DllAlt);
          },
          [] {
            note(rowtext(std::string(usedpart(atomy.AtTypeFull(1, 1)))));
            key(KeyEnter);
          }});
  em40editanom(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(std::stof(seen[0]), tab_[0].f1, 1e-4f);
  for (int t = 1; t <= 3; ++t) {
    EXPECT_FLOAT_EQ(atomy.FPrime(t, 1), tab_[static_cast<std::size_t>((t - 1) % 2)].f1);
    EXPECT_EQ(keys.Key(6500 + t), 0);
  }
}

// Unchecking the box and leaving with Ok reads nothing back.
TEST_F(Anomalous, UncheckedOkReadsNothingBack) {
  types(2);
  atomy.RefOfAnom = 1;
  script({[] {
            em40paredit::retyperow(std::string(usedpart(atomy.AtTypeFull(1, 1))), "9");
            key('F', DllAlt);
          },
          [] { key('A', DllAlt); },
          [] {
            note(joined(openrows()));
            key(KeyEnter);
          }});
  int ich = -1;
  em40editanom(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, std::vector<std::string>{""});
  EXPECT_EQ(atomy.RefOfAnom, 0);
  EXPECT_FLOAT_EQ(atomy.FPrime(1, 1), 5.f);
  EXPECT_EQ(keys.Key(6501), 1);
}

// NAtFormula/2 + 4 lines: 20 types give 14, 19 types 13 (the right column of the last row
// empty), as tall as plain dialogs of those lines.
TEST_F(Anomalous, LinesFollowTheNumberOfTypes) {
  atomy.RefOfAnom = 1;
  for (int n : {20, 19}) {
    types(n);
    seen.clear();
    script({[] {
      const int id = quest.QuestLast;
      note(std::to_string(quest.QuestYMax(id) - quest.QuestYMin(id)));
      note(std::to_string(openrows().size()));
      key(KeyEsc);
    }});
    int ich = 0;
    em40editanom(ich);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::to_string(2 * n));
    int id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 230.f, 0, n / 2 + 4, " ", 0, colors.ColorLightGray, 0, 0);
    EXPECT_EQ(seen[0], std::to_string(quest.QuestYMax(id) - quest.QuestYMin(id))) << n;
    fequestremove(id);
  }
}

// ---------------------------------------------------------------------------------------------
// Scales and fractions

class Scales : public em40partest::ParameterFiles {
 protected:
  void SetUp() override {
    ParameterFiles::SetUp();
    seen.clear();
  }
  void load(int ntwin) {
    structure(ntwin > 1 ? em40partest::twinnedm50(ntwin) : em40partest::p21cm50(), em40partest::p21cm40());
    baskeys.GraphicsOn = true;
  }
  // NSc scales with values 1.01, 1.02 ... and keys 1.
  static void scales(int nsc) {
    scal.FracBase = nsc;
    scal.MaxSc = nsc + twin.NFractions - 1;
    for (int k = 1; k <= nsc; ++k) {
      scal.Scale(k) = 1.f + 0.01f * static_cast<float>(k);
      keys.Key(k) = 1;
    }
  }
  static std::string countfield() { return rowtext("%Max.number of scales"); }
};

// A fresh structure shows six rows and cannot go below six; three domains give the bounds
// 4 .. 497; the count follows the arrows and reaches the model at once.
TEST_F(Scales, BoundsOfTheNumberOfScales) {
  load(1);
  ASSERT_EQ(scal.FracBase, 6);
  script({[] {
            note(std::to_string(openrows().size()));
            em40paredit::arrow("%Max.number of scales", -1);
          },
          [] {
            note(std::to_string(scal.FracBase));
            key(KeyEnter);
          }});
  int ich = -1;
  em40editscales(ich);
  EXPECT_EQ(seen, (std::vector<std::string>{"6", "6"}));
  ASSERT_EQ(units.ErrFlag, 0) << console();
  TearDown();
  SetUp();
  load(3);
  ASSERT_EQ(twin.NFractions, 3);
  ASSERT_EQ(scal.FracBase, 4);
  script({[] { em40paredit::arrow("%Max.number of scales", -1); },
          [] {
            note(std::to_string(scal.FracBase) + " " + std::to_string(scal.MaxSc));
            key(KeyEsc);
          }});
  em40editscales(ich);
  EXPECT_NE(ich, 0);
  scales(497);
  script({[] { em40paredit::arrow("%Max.number of scales", 1); },
          [] {
            note(std::to_string(scal.FracBase) + " " + std::to_string(scal.MaxSc));
            key(KeyEsc);
          }});
  em40editscales(ich);
  EXPECT_EQ(seen, (std::vector<std::string>{"4 6", "497 499"}));
}

// 37 scales: the second page shows scale 37 alone; Fix all on page 1 of 40 clears the keys
// of 37 to 40 as well; values typed on a page left with the arrows are in the model.
TEST_F(Scales, PagesOfThirtySixRows) {
  load(1);
  scales(37);
  script({[] {
            note(std::to_string(openrows().size()));
            printdialogtest::pressarrow(4);  // the page arrow of line 14, after the field's two and "up"
          },
          [] {
            note(joined(openrows()));
            key(KeyEsc);
          }});
  int ich = 0;
  em40editscales(ich);
  EXPECT_EQ(seen, (std::vector<std::string>{"36", "scale37"}));
  seen.clear();
  scales(40);
  script({[] {
            em40paredit::retyperow("scale2", "0.75");
            key('F', DllAlt);
          },
          [] { printdialogtest::pressarrow(4); },
          [] {
            note(joined(openrows()));
            note(rowtext("scale38"));
            key(KeyEsc);
          }});
  em40editscales(ich);
  EXPECT_NE(ich, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "scale37 scale38 scale39 scale40");
  for (int k = 1; k <= 40; ++k) EXPECT_EQ(keys.Key(k), 0) << k;
  EXPECT_FLOAT_EQ(scal.Scale(2), 0.75f);
  EXPECT_FLOAT_EQ(scal.Scale(38), 1.38f);
}

// Lowering the count hides the rows above it; raising it again shows the values and keys the
// model holds and keeps what was typed in the other rows; the keys of the fractions stay with
// the fractions; Ok writes .m40.
TEST_F(Scales, CountChangesAndOkWritesTheFile) {
  load(3);
  scales(5);
  keys.Key(6) = 0;  // fraction 2
  keys.Key(7) = 1;  // fraction 3
  scal.TwVol(2) = 0.2f;
  scal.TwVol(3) = 0.3f;
  script({[] { em40paredit::arrow("%Max.number of scales", -1); },
          [] {
            note(joined(openrows()));
            em40paredit::retyperow("scale4", "0.5");
            em40paredit::arrow("%Max.number of scales", 1);
          },
          [] { em40paredit::arrow("%Max.number of scales", 1); },
          [] {
            note(joined(openrows()));
            note(rowtext("scale4") + " " + rowtext("scale5"));
            key(KeyEnter);
          }});
  int ich = -1;
  em40editscales(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "scale1 scale2 scale3 scale4");
  EXPECT_EQ(seen[1], "scale1 scale2 scale3 scale4 scale5 scale6");
  EXPECT_EQ(seen[2], "0.5 1.05");
  read();
  EXPECT_EQ(scal.FracBase, 6);
  EXPECT_EQ(scal.MaxSc, 8);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(keys.Key(k), k <= 5 || k == 8 ? 1 : 0) << k;
  EXPECT_NEAR(scal.TwVol(2), 0.2f, 1e-6f);
  EXPECT_NEAR(scal.TwVol(3), 0.3f, 1e-6f);
  EXPECT_NEAR(scal.Scale(4), 0.5f, 1e-6f);
  EXPECT_NEAR(scal.Scale(5), 1.05f, 1e-6f);
}

// Four domains: three rows; Reset shows 0.25 and Esc keeps the model; Ok stores the rows and
// writes .m40, which iom40 reads back with the values and keys.
TEST_F(Scales, TwinFractions) {
  load(4);
  ASSERT_EQ(twin.NFractions, 4);
  const int nsc = scal.FracBase;
  for (int i = 2; i <= 4; ++i) {
    scal.TwVol(i) = 0.1f * static_cast<float>(i);
    keys.Key(nsc + i - 1) = 1;
  }
  script({[] {
            note(quest.QuestTitle(quest.QuestLast));
            note(joined(openrows()));
            key('S', DllAlt);
          },
          [] {
            note(rowtext("twvol2") + " " + rowtext("twvol4"));
            key(KeyEsc);
          }});
  int ich = 0;
  em40edittwvols(ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Edit twin parameters", "twvol2 twvol3 twvol4", "0.25 0.25"}));
  EXPECT_FLOAT_EQ(scal.TwVol(3), 0.3f);
  script({[] {
            em40paredit::retyperow("twvol3", "0.15");
            key('F', DllAlt);
          },
          [] { key(KeyEnter); }});
  em40edittwvols(ich);
  EXPECT_EQ(ich, 0);
  read();
  EXPECT_NEAR(scal.TwVol(2), 0.2f, 1e-6f);
  EXPECT_NEAR(scal.TwVol(3), 0.15f, 1e-6f);
  EXPECT_NEAR(scal.TwVol(4), 0.4f, 1e-6f);
  EXPECT_NEAR(scal.TwVol(1), 0.25f, 1e-6f);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(keys.Key(scal.FracBase + i - 1), 0) << i;
}

// ---------------------------------------------------------------------------------------------
// Options

class Options : public em40partest::ParameterFiles {
 protected:
  void SetUp() override {
    ParameterFiles::SetUp();
    structure(em40partest::fixture("m50/modulated.m50"), em40partest::fixture("m40/molecule.m40"));
    baskeys.GraphicsOn = true;
    ASSERT_EQ(molecp.NMolPos(1), 2);
    seen.clear();
    std::ifstream in(VORN_TEST_DATA "/editm40/paroptions_scipy.txt");
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      int p = 0;
      Ref r;
      s >> p;
      for (float& x : r.euler) s >> x;
      for (float& x : r.axial) s >> x;
      ref_.push_back(r);
    }
    ASSERT_EQ(ref_.size(), 2u);
  }
  struct Ref {
    float euler[3], axial[3];
  };
  // The generated atoms' coordinates and the rotations of both positions.
  static std::vector<float> generated() {
    setmol(1, 0);
    std::vector<float> v;
    for (int i = cm4.NAtInd + 1; i <= cm4.NAtAll; ++i)
      for (int c = 1; c <= 3; ++c) v.push_back(cm4.AtX(c, i));
    return v;
  }
  static std::vector<float> rotations() {
    std::vector<float> v;
    for (int p = 1; p <= 2; ++p)
      for (int e = 0; e < 9; ++e) v.push_back((&molecd.RotMol(1, 1, p))[e]);
    return v;
  }
  static void choose(int hotkey) {
    script({[hotkey] {
      key(hotkey, DllAlt);
      key(KeyEnter);
    }});
    int ich = -1;
    em40paramoptions(ich);
    EXPECT_EQ(ich, 0);
  }
  std::vector<Ref> ref_;
};

// Eulerian to axial and back: the rotations stay as they were, the new angles are scipy's and
// give the same rotations and generated atoms again (1e-5).
TEST_F(Options, AngleConventionKeepsTheRotations) {
  ASSERT_EQ(molecp.MolAxialAngles, 0);
  for (int p = 1; p <= 2; ++p) {
    for (int k = 1; k <= 3; ++k) molecp.PosAngles(k, p) = ref_[static_cast<std::size_t>(p - 1)].euler[k - 1];
    crlsetrotmat(p);
  }
  const std::vector<float> atoms = generated(), rot = rotations();
  ASSERT_EQ(atoms.size(), 24u);  // eight atoms
  for (int round = 0; round < 2; ++round) {
    const bool toaxial = round == 0;
    SCOPED_TRACE(toaxial ? "to axial" : "to Eulerian");
    const std::vector<float> held = rotations();
    choose(toaxial ? 'A' : 'E');
    EXPECT_EQ(molecp.MolAxialAngles, toaxial ? 1 : 0);
    EXPECT_EQ(rotations(), held);
    for (int p = 1; p <= 2; ++p)
      for (int k = 1; k <= 3; ++k) {
        const Ref& r = ref_[static_cast<std::size_t>(p - 1)];
        EXPECT_NEAR(molecp.PosAngles(k, p), toaxial ? r.axial[k - 1] : r.euler[k - 1], 1e-3f) << p << " " << k;
      }
    for (int p = 1; p <= 2; ++p) crlsetrotmat(p);
    const std::vector<float> again = rotations(), now = generated();
    for (std::size_t e = 0; e < rot.size(); ++e) EXPECT_NEAR(again[e], rot[e], 1e-5f) << e;
    for (std::size_t e = 0; e < atoms.size(); ++e) EXPECT_NEAR(now[e], atoms[e], 1e-5f) << e;
  }
}

// An unchanged convention recomputes nothing; beta changes the convention word only; Esc
// changes nothing; the modulated structure offers the wave vectors, a plain one does not.
TEST_F(Options, OnlyWhatChanged) {
  molecp.PosAngles(1, 1) = 77.f;  // not the angle of the rotation held
  const std::vector<float> beta(&cm4.Beta(1, 1), &cm4.Beta(1, 1) + 6);
  script({[] {
    note(std::to_string(findbutton("De%fine wave vectors") > 0));
    key('B', DllAlt);
    key('E', DllAlt);
    key(KeyEnter);
  }});
  int ich = -1;
  em40paramoptions(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"1"});
  EXPECT_FLOAT_EQ(molecp.PosAngles(1, 1), 77.f);
  EXPECT_EQ(cm4.AdpInB, 1);
  EXPECT_EQ(std::vector<float>(&cm4.Beta(1, 1), &cm4.Beta(1, 1) + 6), beta);
  script({[] {
    key('U', DllAlt);
    key('A', DllAlt);
    key(KeyEsc);
  }});
  em40paramoptions(ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(cm4.AdpInB, 1);
  EXPECT_EQ(molecp.MolAxialAngles, 0);
  EXPECT_FLOAT_EQ(molecp.PosAngles(1, 1), 77.f);
  modul.NDimI = 0;
  seen.clear();
  script({[] {
    bool none = true;
    for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
      none = none && usedpart(but.ButtonText(i)) != "De%fine wave vectors";
    note(std::to_string(none));
    key(KeyEsc);
  }});
  em40paramoptions(ich);
  EXPECT_EQ(seen, std::vector<std::string>{"1"});
}

}  // namespace
