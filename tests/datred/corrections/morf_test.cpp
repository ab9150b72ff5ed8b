// The crystal polyhedron from its faces: hand-checked solids, random polyhedra against scipy
// (tools/ref/polyhedra_scipy.py), the full capacity, the closedness message, the repair dialog,
// and the face normals of an oblique cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "datred/corrections/morf.h"
#include "datred/corrections/morfillarray.h"
#include "files/reflfiles/plochy.h"
#include "datred/import_scratch.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/konst.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

using Face = std::array<float, 4>;

const char* const CubicM50 =
    "title cubic\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 10 10 10 90 90 90\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n";
const char* const MonoclinicM50 =
    "title mono\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 7.1 9.3 11.2 90 104.5 90\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n";

void setfaces(const std::vector<Face>& f) {
  plochy.NFaces = static_cast<int>(f.size());
  for (int i = 1; i <= plochy.NFaces; i++)
    for (int c = 1; c <= 4; c++) plochy.FaceRec(c, i) = f[i - 1][c - 1];
}

const std::vector<Face> Cube = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};

std::vector<Face> octahedron() {
  std::vector<Face> f;
  for (int s = 0; s < 8; s++) f.push_back({s & 1 ? -1.f : 1.f, s & 2 ? -1.f : 1.f, s & 4 ? -1.f : 1.f, 1.f});
  return f;
}

// Planes straight into morf (unit normals given), the face count into plochy.
void setplanes(const std::vector<Face>& planes) {
  plochy.NFaces = static_cast<int>(planes.size());
  for (int f = 1; f <= plochy.NFaces; f++)
    for (int c = 1; c <= 4; c++) morf.FacePlane(c, f) = planes[f - 1][c - 1];
}

int faceedgecount(int f) {
  int k = 0;
  while (k < MorfMaxFaceEdges && morf.FaceEdgeFrom(f, k + 1) > 0) k++;
  return k;
}

class Polyhedron : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    resetmorf();
    usem50(CubicM50);
  }
  void TearDown() override {
    dllscriptreset();
    resetmorf();
    ImportTest::TearDown();
  }
  // Builds from the face table; ich and iesc.
  std::pair<int, int> build() {
    morfillplanes();
    int ich = -1, iesc = -1;
    morfillarray(ich, iesc);
    return {ich, iesc};
  }
};

TEST_F(Polyhedron, CubeAndOctahedron) {
  setfaces(Cube);
  EXPECT_EQ(build(), std::make_pair(0, 1));
  EXPECT_EQ(morf.NVertex, 8);
  EXPECT_EQ(morf.NEdge, 12);
  for (int f = 1; f <= 6; f++) EXPECT_EQ(faceedgecount(f), 4) << f;
  // Every vertex a corner (+-1, +-1, +-1) in mm, and on three faces.
  for (int v = 1; v <= 8; v++) {
    int on = 0;
    for (int c = 1; c <= 3; c++) EXPECT_NEAR(std::fabs(morf.VertexXyz(c, v)), 1.f, 1e-5f);
    for (int f = 1; f <= 6; f++) on += morf.VertexOnFace(v, f);
    EXPECT_EQ(on, 3);
  }
  // The octahedron: four faces meet at each vertex, found by four triples, stored once.
  setfaces(octahedron());
  EXPECT_EQ(build(), std::make_pair(0, 1));
  EXPECT_EQ(morf.NVertex, 6);
  EXPECT_EQ(morf.NEdge, 12);
  for (int v = 1; v <= 6; v++) {
    int on = 0;
    for (int f = 1; f <= 8; f++) on += morf.VertexOnFace(v, f);
    EXPECT_EQ(on, 4) << v;
    float r = 0.f;
    for (int c = 1; c <= 3; c++) r += morf.VertexXyz(c, v) * morf.VertexXyz(c, v);
    EXPECT_NEAR(std::sqrt(r), std::sqrt(3.f), 1e-4f);  // the apex at d * sqrt(3) along an axis
  }
  for (int f = 1; f <= 8; f++) EXPECT_EQ(faceedgecount(f), 3);
}

TEST_F(Polyhedron, RandomPolyhedraAgainstScipy) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/polyhedra_scipy.txt");
  ASSERT_TRUE(in);
  std::string word;
  int count = 0, largest = 0;
  while (in >> word) {
    ASSERT_EQ(word, "poly");
    int nf = 0, nv = 0, ne = 0;
    in >> nf >> nv >> ne;
    std::vector<Face> planes(static_cast<std::size_t>(nf));
    for (Face& p : planes) in >> p[0] >> p[1] >> p[2] >> p[3];
    std::vector<std::array<double, 3>> vertices(static_cast<std::size_t>(nv));
    for (auto& v : vertices) in >> v[0] >> v[1] >> v[2];
    SCOPED_TRACE("polyhedron " + std::to_string(count + 1) + " with " + std::to_string(nf) + " faces");
    setplanes(planes);
    int ich = -1, iesc = -1;
    morfillarray(ich, iesc);
    EXPECT_EQ(ich, 0);
    EXPECT_EQ(morf.NVertex, nv);
    EXPECT_EQ(morf.NEdge, ne);
    // Each scipy vertex found exactly once.
    for (const auto& v : vertices) {
      int found = 0;
      for (int k = 1; k <= morf.NVertex; k++) {
        bool same = true;
        for (int c = 0; c < 3; c++) same = same && std::fabs(morf.VertexXyz(c + 1, k) - v[c]) < 1e-4;
        found += same;
      }
      EXPECT_EQ(found, 1);
    }
    largest = std::max(largest, nf);
    count++;
  }
  EXPECT_EQ(count, 50);
  EXPECT_GE(largest, 40);
}

TEST_F(Polyhedron, FullCapacity) {
  // A prism over a 62-gon: 64 faces bound 124 vertices, and each cap has 62 edges.
  std::vector<Face> planes;
  for (int i = 0; i < 62; i++) {
    const double a = 2. * kPi * (i + 0.3) / 62.;
    planes.push_back({float(std::cos(a)), float(std::sin(a)), 0.f, 1.f});
  }
  planes.push_back({0, 0, 1, 0.5f});
  planes.push_back({0, 0, -1, 0.5f});
  setplanes(planes);
  int ich = -1, iesc = -1;
  morfillarray(ich, iesc);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(morf.NVertex, 124);
  EXPECT_EQ(morf.NEdge, 186);
  EXPECT_EQ(faceedgecount(63), 62);
  EXPECT_EQ(faceedgecount(1), 4);
}

TEST_F(Polyhedron, NotClosed) {
  struct Case {
    std::vector<Face> faces;
    const char* line2;
  };
  std::vector<Face> twice = Cube;
  twice.push_back({1, 0, 0, 1});
  const std::vector<Case> cases = {
      {twice, "Number of faces :   7, points :   8, edges 14"},
      {{}, "Number of faces :   0, points :   0, edges  0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line2);
    setfaces(c.faces);
    const long before = shownerrors().count;
    EXPECT_EQ(build(), std::make_pair(1, 1));
    EXPECT_EQ(shownerrors().count, before + 1);
    EXPECT_EQ(shownerrors().line1, "Error - wrong crystal shape");
    EXPECT_EQ(usedpart(shownerrors().line2.substr(shownerrors().line2.find_first_not_of(' '))), c.line2);
  }
}

TEST_F(Polyhedron, FacesOfNormalsInAnObliqueCell) {
  // Monoclinic cell: the normal of (h k l) is perpendicular to every lattice row [u v w] of
  // its plane (h u + k v + l w = 0), and a direction keeps its Cartesian length 1.
  usem50(MonoclinicM50);
  const int hkl[4][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 1}, {2, -1, 3}};
  const int uvw[6][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, -1, 0}, {3, 0, -1}, {1, 2, 0}};
  for (const auto& h : hkl) {
    float n[3] = {float(h[0]), float(h[1]), float(h[2])};
    mortransvec(1, n);
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.f, 1e-5f);
    for (const auto& u : uvw) {
      if (h[0] * u[0] + h[1] * u[1] + h[2] * u[2] != 0) continue;
      float d[3] = {float(u[0]), float(u[1]), float(u[2])};
      mortransvec(0, d);
      EXPECT_NEAR(n[0] * d[0] + n[1] * d[1] + n[2] * d[2], 0.f, 1e-5f) << h[0] << h[1] << h[2];
    }
  }
  // x along a, z along c*.
  float a[3] = {1, 0, 0}, cstar[3] = {0, 0, 1};
  mortransvec(0, a);
  mortransvec(1, cstar);
  EXPECT_NEAR(a[0], 1.f, 1e-6f);
  EXPECT_NEAR(cstar[2], 1.f, 1e-6f);
  float zero[3] = {0, 0, 0};
  mortransvec(1, zero);
  EXPECT_EQ(zero[2], 0.f);
}

// The repair dialog: a distance proposed for every face that misses, Ok with two of them
// ticked deletes exactly those two, the other gets the edited d.
std::vector<std::function<void()>> steps;
std::size_t nextstep = 0;
void runstep() {
  if (nextstep < steps.size()) steps[nextstep++]();
}
void then() { dllscriptcall(runstep); }
void clickbox(int local) {
  const int g = cross.CrwFr + local - 1;
  click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}
void ok() {
  const int i = quest.OkButton;
  click(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i));
}

TEST_F(Polyhedron, RepairDialog) {
  // Three faces far out, at places 2, 5 and 8 of the table.
  std::vector<Face> f = Cube;
  f.insert(f.begin() + 1, {1, 1, 0, 5.f});
  f.insert(f.begin() + 4, {1, 1, 1, 4.f});
  f.insert(f.begin() + 7, {-1, 1, 0, 3.f});
  setfaces(f);
  std::vector<float> proposed;
  std::string title;
  steps = {[&] {
             title = quest.QuestTitle(quest.QuestLast);
             for (int i = edw.EdwFr; i <= edw.EdwMax; i++) proposed.push_back(edwrealquest(1, i - edw.EdwFr + 1));
             clickbox(1);
             clickbox(3);
             then();
           },
           [] { ok(); }};
  nextstep = 0;
  then();
  EXPECT_EQ(build(), std::make_pair(1, 0));
  dllscriptreset();
  EXPECT_EQ(usedpart(title), "Too large d for the following faces");
  // 0.996 d - D, D the distance of the nearest corner: sqrt(2), sqrt(3) and sqrt(2) from the
  // origin along the normals.
  ASSERT_EQ(proposed.size(), 3u);
  EXPECT_NEAR(proposed[0], 0.996f * 5.f - (5.f - std::sqrt(2.f)), 1e-4f);
  EXPECT_NEAR(proposed[1], 0.996f * 4.f - (4.f - std::sqrt(3.f)), 1e-4f);
  EXPECT_NEAR(proposed[2], 0.996f * 3.f - (3.f - std::sqrt(2.f)), 1e-4f);
  ASSERT_EQ(plochy.NFaces, 7);
  for (int i = 1; i <= 6; i++)
    if (i != 4) { EXPECT_EQ(plochy.FaceRec(4, i), 1.f) << i; }
  EXPECT_EQ(plochy.FaceRec(1, 4), 1.f);
  EXPECT_EQ(plochy.FaceRec(3, 4), 1.f);
  EXPECT_NEAR(plochy.FaceRec(4, 4), proposed[1], 1e-4f);
  // The repaired faces now build: the (1 1 1) face cuts one corner off.
  EXPECT_EQ(build(), std::make_pair(0, 1));
  EXPECT_EQ(morf.NVertex, 10);
  EXPECT_EQ(morf.NEdge, 15);
  // Esc leaves the table alone and tells the caller to give up.
  f = Cube;
  f.push_back({0, 1, 1, 9.f});
  setfaces(f);
  steps = {[&] {
    title = quest.QuestTitle(quest.QuestLast);
    key(KeyEsc);
  }};
  nextstep = 0;
  then();
  EXPECT_EQ(build(), std::make_pair(1, 1));
  EXPECT_EQ(usedpart(title), "Too large d for the following face");
  EXPECT_EQ(plochy.NFaces, 7);
  EXPECT_EQ(plochy.FaceRec(4, 7), 9.f);
  // Fewer than three faces: every face is listed.
  setfaces({{1, 0, 0, 1}, {0, 1, 0, 1}});
  int rows = 0;
  steps = {[&] {
             rows = cross.CrwMax - cross.CrwFr + 1;
             title = quest.QuestTitle(quest.QuestLast);
             key(KeyEsc);
           }};
  nextstep = 0;
  then();
  build();
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(usedpart(title), "Too large d for the following faces");
}

}  // namespace
