// Atoms of the molecule fixture made independent atoms: positions, modulation functions and
// the molecule records, on scripted choices.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/model/waves.h"
#include "editm40/atoms/zmatm.h"
#include "editm40/molecule_scratch.h"
#include "editm50/editm50.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reset/vornreset.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

namespace fs = std::filesystem;

// An atom as the test sees it: position, and its occupational and positional functions at
// five values of t, from its own amplitudes and internal coordinate.
struct Seen {
  std::string name;
  std::array<float, 3> x;
  std::vector<double> f;
  float ai;
};

Seen look(int i, float x4) {
  Seen s{std::string(usedpart(cm4.Atom(i))), {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)}, {}, cm4.Ai(i)};
  for (int p = 0; p < 5; ++p) {
    const double t = 0.1 + 0.2 * p;
    double o = 0.;
    for (int n = 1; n <= cm4.NWave(i, 1); ++n) {
      const double a = 2. * vorn::kPi * waves.KWave(1, n, 1) * (x4 + t);
      o += cm4.OccSin(n, i) * std::sin(a) + cm4.OccCos(n, i) * std::cos(a);
    }
    s.f.push_back(o);
    for (int j = 1; j <= 3; ++j) {
      double u = 0.;
      for (int n = 1; n <= cm4.NWave(i, 2); ++n) {
        const double a = 2. * vorn::kPi * waves.KWave(1, n, 1) * (x4 + t);
        u += cm4.PosSin(j, n, i) * std::sin(a) + cm4.PosCos(j, n, i) * std::cos(a);
      }
      s.f.push_back(u);
    }
  }
  return s;
}

class MoveFromMolecule : public em40test::MoleculeOnFile {
 protected:
  void SetUp() override {
    MoleculeOnFile::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(cm4.NAtInd, 1);
    ASSERT_EQ(cm4.NAtAll, 9);
  }
  // The generated atoms as they stand.
  static std::vector<Seen> generated() {
    std::vector<Seen> g;
    for (int i = cm4.NAtInd + 1; i <= cm4.NAtAll; ++i) g.push_back(look(i, cm4.AtX4(1, i)));
    return g;
  }
  // Independent atoms from slot 2 on, with the internal coordinate of their position.
  static std::vector<Seen> freed(int from, int to) {
    std::vector<Seen> g;
    for (int i = from; i <= to; ++i) {
      float x4[3] = {};
      for (int j = 1; j <= 3; ++j) x4[0] += modul.QVec(j, 1, 1, 1) * cm4.AtX(j, i);
      g.push_back(look(i, x4[0]));
    }
    return g;
  }
  static void same(const std::vector<Seen>& a, const std::vector<Seen>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[k].x[j], b[k].x[j], 1e-6) << k;
      for (std::size_t t = 0; t < a[k].f.size(); ++t) EXPECT_NEAR(a[k].f[t], b[k].f[t], 1e-5) << k << " " << t;
    }
  }
};

TEST_F(MoveFromMolecule, AllAtomsRemoveTheMolecule) {
  std::vector<Seen> before = generated();
  ASSERT_EQ(before.size(), 8u);
  // The first position is modulated, and its atoms' waves are referred to its centre.
  double largest = 0.;
  for (double v : before[0].f) largest = std::max(largest, std::fabs(v));
  EXPECT_GT(largest, 1e-3);
  EXPECT_GT(std::fabs(cm4.AtX4(1, cm4.NAtInd + 1) - modul.QVec(1, 1, 1, 1) * cm4.AtX(1, cm4.NAtInd + 1) -
                      modul.QVec(2, 1, 1, 1) * cm4.AtX(2, cm4.NAtInd + 1) -
                      modul.QVec(3, 1, 1, 1) * cm4.AtX(3, cm4.NAtInd + 1)),
            1e-3);
  key('A', DllAlt);
  key(KeyEnter);
  int ich = -1;
  zmatm(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(molecp.NMolec, 0);
  // Two atoms and two copies at two positions; the copy of C2 at the first position is a
  // symmetry image of C2 itself there and is merged into it, with the summed occupancy.
  ASSERT_EQ(before[3].name, "C2/1a");
  const float c2 = before[1].ai + before[3].ai;
  before.erase(before.begin() + 3);
  ASSERT_EQ(cm4.NAtInd, 8);
  EXPECT_EQ(cm4.NAtAll, 8);
  EXPECT_EQ(cm4.NAtIndPart(1), 8);
  for (int i = 2; i <= 8; ++i) EXPECT_EQ(cm4.AtMolFlag(i), 0) << i;
  same(freed(2, 8), before);
  EXPECT_FLOAT_EQ(cm4.Ai(3), c2);
  // The key records follow one another, and the structure file reads back.
  for (int i = 2; i <= 8; ++i) EXPECT_EQ(cm4.AtParFirst(i), cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1)) << i;
  units.ErrFlag = 0;
  iom40only(1, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  iom40only(0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(cm4.NAtInd, 8);
  same(freed(2, 8), before);
}

TEST_F(MoveFromMolecule, OneModelAtomLeavesTheOther) {
  const std::vector<Seen> before = generated();
  type("c1");
  key(KeyEnter);
  int ich = -1;
  zmatm(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(molecp.NMolec, 1);
  EXPECT_EQ(molecp.NMolAt(1), 1);
  EXPECT_EQ(usedpart(cm4.Atom(501)), "C2");
  ASSERT_EQ(cm4.NAtInd, 5);
  // C1 of both copies and positions, in the order they were generated; C2's atoms stay.
  std::vector<Seen> c1, c2;
  for (const Seen& s : before) (s.name.rfind("C1", 0) == 0 ? c1 : c2).push_back(s);
  ASSERT_EQ(c1.size(), 4u);
  same(freed(2, 5), c1);
  same(generated(), c2);
}

TEST_F(MoveFromMolecule, EscChangesNothing) {
  const std::vector<Seen> before = generated();
  key(KeyEsc);
  int ich = -1;
  zmatm(ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(cm4.NAtInd, 1);
  EXPECT_EQ(molecp.NMolAt(1), 2);
  same(generated(), before);
}

}  // namespace

#include "editm40/atoms/newat.h"
#include "editm40/editm40.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/selw.h"

namespace {

// A new atom typed next to a position of the molecule becomes a model atom: every copy gets
// its slot, and its atom at that position lies where it was typed.
const char* typedpoint = "";
const char* typedpart = "";

class NewMoleculeAtom : public MoveFromMolecule, public ::testing::WithParamInterface<int> {};

TEST_P(NewMoleculeAtom, InEveryCopy) {
  const int position = GetParam();
  const float point[2][3] = {{0.2f, 0.2f, 0.1f}, {0.45f, 0.6f, 0.3f}};
  typedpoint = position == 1 ? "0.2 0.2 0.1" : "0.45 0.6 0.3";
  typedpart = position == 1 ? "Mol1#1" : "Mol1#2";
  ASSERT_EQ(molatoms(1), 4);
  const int copies = molatoms(1) / molecp.NMolAt(1);
  // The fixture's basic data name no atom types.
  atomy.NAtFormula = atomy.NAtFormulaPhase(1) = 1;
  atomy.AtTypeName(1, 1) = "C";
  atomy.AtTypeFull(1, 1) = tofield("C", 7);
  key(KeyEnter);  // the first dialog: coordinates from the keyboard
  dllscriptcall([] {
    key(KeyEnd);
    for (int k = 0; k < 30; ++k) key(KeyBackspace);
    type(typedpoint);
    key(KeyEnter);
    dllscriptcall([] {
      // The equivalent nearest to an atom may come preselected; the position as typed is taken.
      const int g = selw.SelwFr;
      press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
      key(KeyEnter);
      dllscriptcall([] {
        type("C3");
        const int g = findedw("%Part of structure");
        click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
        key(KeyEnd);
        for (int k = 0; k < 16; ++k) key(KeyBackspace);
        type(typedpart);
        key(KeyEnter);
        dllscriptcall([] {
          key(KeyEsc);
          dllscriptcall([] { key(KeyEnter); });  // accepted
        });
      });
    });
  });
  int ich = -1;
  newat(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(molecp.NMolAt(1), 3);
  EXPECT_EQ(molatoms(1), 3 * copies);
  EXPECT_EQ(usedpart(cm4.Atom(503)), "C3");
  EXPECT_EQ(usedpart(cm4.Atom(503 + 3)), "C3/1");
  EXPECT_EQ(cm4.NAtInd, 1);
  ASSERT_EQ(cm4.NAtAll, 1 + molecp.NMolPos(1) * molatoms(1));
  // Copy 1, third model atom, at the chosen position.
  const int g = cm4.NAtInd + (position - 1) * molatoms(1) + 3;
  EXPECT_EQ(usedpart(cm4.Atom(g)).substr(0, 2), "C3");
  for (int c = 1; c <= 3; ++c) EXPECT_NEAR(cm4.AtX(c, g), point[position - 1][c - 1], 1e-4) << c;
  // The structure file takes the new molecule atom and reads back.
  units.ErrFlag = 0;
  iom40only(1, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  iom40only(0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(molecp.NMolAt(1), 3);
  for (int c = 1; c <= 3; ++c) EXPECT_NEAR(cm4.AtX(c, g), point[position - 1][c - 1], 1e-4) << c;
}

INSTANTIATE_TEST_SUITE_P(Positions, NewMoleculeAtom, ::testing::Values(1, 2));

}  // namespace

#include "editm40/atoms/zmgroup.h"

namespace {

// Deleting a model atom removes it from every copy of the molecule.
TEST_F(MoveFromMolecule, DeletedModelAtomLeavesEveryCopy) {
  key(KeyEnter);  // nothing of the atomic part
  type("c1");
  key(KeyEnter);
  dllscriptcall([] { pressbutton("Yes"); });
  int ich = -1;
  zmdel(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(molecp.NMolec, 1);
  EXPECT_EQ(molecp.NMolAt(1), 1);
  EXPECT_EQ(molatoms(1), 2);
  EXPECT_EQ(usedpart(cm4.Atom(501)), "C2");
  EXPECT_EQ(usedpart(cm4.Atom(502)), "C2/1");
  EXPECT_EQ(cm4.NAtInd, 1);
  ASSERT_EQ(cm4.NAtAll, 1 + 2 * 2);
  // The atoms of the positions are made again from what is left.
  const char* names[4] = {"C2a", "C2/1a", "C2b", "C2/1b"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(usedpart(cm4.Atom(2 + k)), names[k]) << k;
  for (int i = 502; i <= 500 + cm4.NAtMol; ++i) EXPECT_EQ(cm4.AtParFirst(i), cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1));
}

}  // namespace

#include "editm40/atoms/zmki.h"

namespace {

std::string fileof(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Keys typed for Ni1 reach the structure file; the dialogs of a modulated molecule position
// follow its record.
TEST_F(MoveFromMolecule, KeysOfAnAtomReachTheFile) {
  key(KeyDown);
  key(KeyEnter);  // "%Atomic parameters"
  key('A', DllAlt);
  key(KeyEnter);  // Ni1
  key(KeyEnter);  // nothing of the molecular part
  dllscriptcall([] {
    key(KeyEnd);
    for (int k = 0; k < 12; ++k) key(KeyBackspace);
    type("1110000001");
    key(KeyEnter);
  });
  int ich = -1;
  zmki(ich);
  EXPECT_EQ(ich, 0);
  units.ErrFlag = 0;
  iom40only(1, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  const std::string text = fileof("s.m40");
  const std::size_t at = text.find("Ni1");
  ASSERT_NE(at, std::string::npos);
  const std::size_t next = text.find('\n', text.find('\n', at) + 1);
  EXPECT_NE(text.substr(at, next - at).find("1110000001"), std::string::npos) << text.substr(at, next - at);

  const auto g = poskeydialogs(1, 1);
  std::vector<std::string> titles;
  int count = 0;
  for (const auto& d : g) {
    titles.push_back(d.title);
    count += d.count;
  }
  EXPECT_EQ(count, molecp.PosParCount(1));
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles.front(), "Molecular parameters");
  EXPECT_EQ(titles.back(), "Phason");
}

}  // namespace

#include "main/componentslots.h"

namespace {

// The supercell of the main program reaches the command through its slot.
TEST_F(MoveFromMolecule, ReachedThroughTheComponentSlot) {
  resetcomponentslots();
  int ich = 0;
  callzmatm(ich);
  EXPECT_EQ(ich, 1);
  installem40services();
  ASSERT_EQ(componentslots.zmatm, &zmatm);
  key('A', DllAlt);
  key(KeyEnter);
  callzmatm(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(molecp.NMolec, 0);
  resetcomponentslots();
}

}  // namespace

namespace {

// Model atoms described by their molecule's TLS: the TLS items are open for a selection in the
// molecular part, and "in%dividual" gives the atoms their own harmonic ADP.
TEST_F(MoveFromMolecule, TlsAtomsGetIndividualAdp) {
  ASSERT_EQ(cm4.AdpType(501), 0);
  ASSERT_EQ(cm4.AdpType(502), 0);
  key(KeyEnter);  // nothing of the atomic part
  key('A', DllAlt);
  key(KeyEnter);
  key('d');
  int ich = -1;
  zmtf(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(cm4.AdpType(501), 2);
  EXPECT_EQ(cm4.AdpType(502), 2);
}

}  // namespace
