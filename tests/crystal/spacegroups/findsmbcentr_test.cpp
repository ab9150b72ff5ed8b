// Lattice letters of centring vectors.
#include "crystal/spacegroups/findsmbcentr.h"

#include <gtest/gtest.h>

#include "crystal/basic.h"
#include "platform/messages/console.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// The listed vectors fill slots 2 onwards, and slot 1 stays as freshsymmetry leaves it. NLattVec
// therefore counts one more than the list: {{h, h, 0}} gives 2 and the empty list gives 1.
std::string letter(std::initializer_list<std::initializer_list<float>> vectors, int ndim = 3,
                   int crsystem = 0, int axis = 0) {
  freshsymmetry(ndim);
  symm.CrSystem = crsystem;
  symm.CrSystemAxis = axis;
  symm.NLattVec = 1 + static_cast<int>(vectors.size());
  int iv = 1;
  for (const auto& v : vectors) {
    ++iv;
    int k = 0;
    for (float x : v) symm.CentrVec(++k, iv, 1, 1) = x;
  }
  std::string lat;
  findsmbcentr(lat, 1);
  consolecapturestop();
  return lat;
}

}  // namespace

TEST(FindSmbCentr, LatticeLetters) {
  const float h = 0.5f, t = 1.f / 3.f, tt = 2.f / 3.f;
  EXPECT_EQ(letter({}), "P");
  EXPECT_EQ(letter({{h, h, 0}}), "C");
  EXPECT_EQ(letter({{0, h, h}}), "A");
  EXPECT_EQ(letter({{h, 0, h}}), "B");
  EXPECT_EQ(letter({{h, h, h}}), "I");
  EXPECT_EQ(letter({{h, 0, 0}}), "X");
  EXPECT_EQ(letter({{0.25f, h, 0}}), "X");
  // monoclinic b: a centring of the face that holds b is no letter of that setting
  EXPECT_EQ(letter({{h, 0, h}}, 3, 22, 2), "X");
  EXPECT_EQ(letter({{h, 0, h}}, 3, 32, 3), "B");
  EXPECT_EQ(letter({{0, h, h}, {h, 0, h}, {h, h, 0}}), "F");
  // A repeated vector must not pass for a face: three entries alone do not make F.
  EXPECT_EQ(letter({{0, h, h}, {0, h, h}, {h, h, 0}}), "X");
  EXPECT_EQ(letter({{tt, t, t}, {t, tt, tt}}), "R");
  // The order of the two vectors does not matter, but the next pair, with equal first and third
  // components, is not accepted as R.
  EXPECT_EQ(letter({{t, tt, tt}, {tt, t, t}}), "R");
  EXPECT_EQ(letter({{t, tt, t}, {tt, t, tt}}), "X");
  // These two differ by (0, 0, 1/2), which is not in the list.
  EXPECT_EQ(letter({{h, h, h}, {h, h, 0}}), "X");
  // A shift in the fourth component rules out C.
  EXPECT_EQ(letter({{h, h, 0, h}}, 4), "X");
  EXPECT_EQ(letter({{h, h, 0, 0}}, 4), "C");
}
