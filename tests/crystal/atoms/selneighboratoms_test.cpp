// The neighbour-picking dialog on scripted events: rock salt around Na1 (six Cl at a/2, then
// four of the twelve Na at a/sqrt(2)) and a pair of atoms in P1.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/atoms/atsym.h"
#include "crystal/basic.h"
#include "crystal/atoms/okoli.h"
#include "crystal/atoms/scode.h"
#include "crystal/atoms/selneighboratoms.h"
#include "crystal/atoms/specat.h"
#include "platform/strings/fieldtext.h"
#include "crystal/sitesetup.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

std::vector<std::string> seen;

// Line k of the dialog (1 = nearest).
void pressline(int k) {
  const int g = selw.SelwFr + k - 1;
  press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
}

// Ctrl held over the presses of LINES, so that each adds its line.
void ctrlpress(std::initializer_list<int> lines) {
  dllscriptmessage(DllMessage{0, MsgKeyDown, KeyControl, 0});
  for (int k : lines) pressline(k);
  dllscriptmessage(DllMessage{0, MsgKeyUp, KeyControl, 0});
}

// The lines as shown, and the numbers of those switched on.
void notelines() {
  std::string on;
  for (int g = selw.SelwFr; g <= selw.SelwMax; ++g) {
    seen.emplace_back(usedpart(selw.SelwText(g)));
    if (selw.SelwOn(g)) on += " " + std::to_string(g - selw.SelwFr + 1);
  }
  seen.push_back("on:" + on);
}

// Distance in A from Na1 (the origin) of the point an atom reference gives.
float fromorigin(const std::string& ref, std::string& atom) {
  int a = 0, isym = 0, ierr = 0;
  float x[3], dx4[3], tz[3];
  atsym(ref, a, x, dx4, tz, isym, ierr);
  if (ierr != 0 || a <= 0) return -1.f;
  atom = std::string(usedpart(cm4.Atom(a)));
  return 5.64f * std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
}

class SelNeighbours : public DialogTest {
 protected:
  SelNeighbours() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    seen.clear();
  }
  void rocksalt() {
    const SitesFixture f = readsitesfixture("nacl.txt");
    ASSERT_FALSE(f.name.empty());
    ASSERT_TRUE(f.load());
    specat();
    setscode();
    consolecapturestart();
  }
};

}  // namespace

// Lines picked far one first come back nearest first, each a reference to an image at its
// listed distance.
TEST_F(SelNeighbours, PickedLinesNearestFirst) {
  rocksalt();
  dllscriptcall([] {
    ctrlpress({8, 3});
    dllscriptcall([] {
      notelines();
      key(KeyEnter);
    });
  });
  std::string names[10];
  int n = -1, ich = -1;
  selneighboratoms("Neighbours", 4.5f, "Na1", names, 10, n, 1, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 11u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(seen[k].substr(0, 20), "Cl1      |  2.820 | ") << seen[k];
  for (int k = 6; k < 10; ++k) EXPECT_EQ(seen[k].substr(0, 20), "Na1      |  3.988 | ") << seen[k];
  EXPECT_EQ(seen[10], "on: 3 8");
  // The code column is the operator of the image.
  EXPECT_EQ(seen[2].substr(20), std::string(usedpart(okoli.NeighCode(okoli.NeighOrder(3)))));
  ASSERT_EQ(n, 2);
  struct Want {
    const char* atom;
    float d;
  } want[2] = {{"Cl1", 2.82f}, {"Na1", 3.98808f}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_NE(names[i].find('#'), std::string::npos);
    std::string atom;
    EXPECT_NEAR(fromorigin(names[i], atom), want[i].d, 1e-3);
    EXPECT_EQ(atom, want[i].atom);
  }
}

// "%Select all" then Ok gives min(nmax, lines), distinct images; "%Refresh" clears; Esc
// returns nothing.
TEST_F(SelNeighbours, SelectAllRefreshEsc) {
  rocksalt();
  struct Case {
    const char* name;
    void (*script)();
    int nmax, n;
    bool esc;
  } cases[] = {
      {"all, room for all", [] { key('S', DllAlt); key(KeyEnter); }, 12, 10, false},
      {"all, room for three", [] { key('S', DllAlt); key(KeyEnter); }, 3, 3, false},
      {"all, then refresh",
       [] {
         key('S', DllAlt);
         key('R', DllAlt);
         dllscriptcall([] {
           notelines();
           key(KeyEnter);
         });
       },
       10, 0, false},
      {"all, then Esc", [] { key('S', DllAlt); key(KeyEsc); }, 10, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    c.script();
    std::string names[12];
    int n = -1, ich = -1;
    selneighboratoms("Neighbours", 4.5f, "Na1", names, c.nmax, n, 1, ich);
    EXPECT_EQ(ich != 0, c.esc);
    ASSERT_EQ(n, c.n);
    if (!seen.empty()) { EXPECT_EQ(seen.back(), "on:"); }
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(names[i]);
      std::string atom;
      EXPECT_NEAR(fromorigin(names[i], atom), i < 6 ? 2.82f : 3.98808f, 1e-3);
      EXPECT_EQ(atom, i < 6 ? "Cl1" : "Na1");
      for (int j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]);
    }
    for (int i = n; i < 12; ++i) EXPECT_EQ(names[i], "");
    dllscriptreset();
  }
}

// The identity image is the plain name; a translate carries its symmetry part.
TEST_F(SelNeighbours, IdentityImageIsThePlainName) {
  sitesreset(3);
  sitescell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x y z"));
  sitesatom("C1", 0.1f, 0.1f, 0.1f);
  sitesatom("C2", 0.3f, 0.1f, 0.1f);
  sitesdone();
  specat();
  setscode();
  consolecapturestart();
  struct Case {
    const char* ref;
    float dmax;
    std::vector<std::string> names;
  } cases[] = {
      {"C1", 1.2f, {"C2"}},
      {"C1#t-4,3,7", 1.2f, {"C2#t-4,3,7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    key('S', DllAlt);
    key(KeyEnter);
    std::string names[4];
    int n = -1, ich = -1;
    selneighboratoms("Neighbours", c.dmax, c.ref, names, 4, n, 1, ich);
    EXPECT_EQ(ich, 0);
    ASSERT_EQ(n, int(c.names.size()));
    for (int i = 0; i < n; ++i) EXPECT_EQ(names[i], c.names[i]);
    dllscriptreset();
  }
}
