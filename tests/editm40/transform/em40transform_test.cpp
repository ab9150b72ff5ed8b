// Transformation and expansion of atoms against cctbx, gemmi and numpy values
// (tools/ref/em40transform_ref.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "crystal/model/ortho.h"
#include "editm40/transform/em40tr.h"
#include "editm40/transform/em40trat.h"
#include "editm40/trma.h"
#include "editm40/em40scratch.h"
#include "platform/blocks/konst.h"

using namespace vorn;
using namespace em40test;

namespace {

using Rows = std::vector<std::vector<double>>;

// Each line of the reference file is a key followed by numbers. A key that occurs on several lines
// collects one row per line in file order, so ref["exp_op"][1] is the second exp_op line. A file
// that cannot be opened gives an empty map, which the fixture's SetUp refuses.
std::map<std::string, Rows> readref() {
  std::map<std::string, Rows> m;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/editm40/em40transform_ref.txt");
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    m[key].push_back(v);
  }
  return m;
}

// Operation k of part 1 from a matrix given row by row and its shift.
void setop(int k, const std::vector<double>& rows, const double* shift) {
  // The dimension is read from modul here, so NDim must be set before an operation is stored. With
  // a stale NDim the elements would land at the wrong indices.
  const int n = modul.NDim;
  // The reference rows run along the matrix row, while TrMat runs down the column. For n = 3 the
  // element of row 1, column 2 comes from rows[1] and goes to index (2 - 1) * 3 + 1 = 4.
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      trma.TrMat((j - 1) * n + i, k, 1) = static_cast<float>(rows[static_cast<std::size_t>((i - 1) * n + j - 1)]);
  for (int i = 1; i <= n; ++i) trma.TrShift(i, k, 1) = static_cast<float>(shift[i - 1]);
}

// The reference values are read afresh for each test, before SetUp clears the model and the
// operations. Tests then add atoms, call finishatoms, store operations with setop and call
// em40settr before they transform anything.
class Transform : public ::testing::Test {
 protected:
  std::map<std::string, Rows> ref = readref();
  void SetUp() override {
    resetmodel();
    resettrma();
    // Indexing the map with an absent key would create an empty list, and taking its first row
    // would be undefined. This stops the test early when nothing was read.
    ASSERT_FALSE(ref.empty());
  }
  // Call it after the last addatom with the number of that atom, since the whole atom list is
  // taken as part 1.
  void finishatoms(int n) {
    cm4.NAtCalc = n;
    cm4.NAtIndPart(1) = n;
  }
};

// Isotropic atoms fill the first slots and anisotropic ones follow with the numbering running on.
// The targets are compared in the same order, so slot n belongs to the same atom on both sides.
TEST_F(Transform, P21cToP21nEqualsCctbx) {
  const auto& iso = ref["p21n_src_iso"];
  const auto& ani = ref["p21n_src_aniso"];
  int n = 0;
  for (const auto& a : iso) {
    ++n;
    addatom(n, "O" + std::to_string(n), 1, 0, 0);
    for (int j = 0; j < 3; ++j) cm4.AtX(j + 1, n) = static_cast<float>(a[j]);
    // An isotropic atom has just one displacement value, in Beta(1); the anisotropic ones below
    // use all six.
    cm4.Beta(1, n) = static_cast<float>(a[3]);
  }
  for (const auto& a : ani) {
    ++n;
    addatom(n, "Fe" + std::to_string(n), 2, 0, 0);
    for (int j = 0; j < 3; ++j) cm4.AtX(j + 1, n) = static_cast<float>(a[j]);
    for (int j = 0; j < 6; ++j) cm4.Beta(j + 1, n) = static_cast<float>(a[3 + j]);
  }
  finishatoms(n);
  trma.NTrMat = 1;
  setop(1, ref["p21n_rot"][0], ref["p21n_shift"][0].data());
  // The transformation works from values derived from the stored matrix, such as the ADP matrix
  // and the determinant sign, so this call has to follow setop.
  em40settr(0);
  // A start value of 1 makes the check for 0 show that the call really set the result.
  int ich = 1;
  em40transall(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  n = 0;
  for (const auto& t : ref["p21n_tgt_iso"]) {
    ++n;
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(cm4.AtX(j + 1, n), t[j], 1e-5);
    EXPECT_NEAR(cm4.Beta(1, n), t[3], 1e-7);
  }
  for (const auto& t : ref["p21n_tgt_aniso"]) {
    ++n;
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(cm4.AtX(j + 1, n), t[j], 1e-5) << n;
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(cm4.Beta(j + 1, n), t[3 + j], 1e-5) << n << " " << j;
  }
  // Transforming works in place: unlike an expansion it adds no atoms.
  EXPECT_EQ(cm4.NAtInd, n);
}

// The third index of TrMat and TrShift is the composite part. Operation 1 is checked after its
// conversion by W to part 2, operations 2 and 3 for the sign of their determinant.
TEST_F(Transform, DerivedPartsAndDeterminantSign) {
  modul.NDim = 4;
  modul.NDimI = 1;
  comp.NComp = 2;
  const auto& w = ref["comp_w"][0];
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) comp.WMat((j - 1) * 4 + i, 2, 1) = static_cast<float>(w[(i - 1) * 4 + j - 1]);
  // This W is a permutation and its own inverse.
  for (int k = 1; k <= 16; ++k) comp.WMatInv(k, 2, 1) = comp.WMat(k, 2, 1);
  trma.NTrMat = 3;
  setop(1, ref["comp_t"][0], ref["comp_shift"][0].data());
  const double zero[4] = {};
  std::vector<double> minus(16, 0.), singular(16, 0.);
  // Steps of 5 hit the diagonal of a 4 x 4 matrix: indices 0, 5, 10 and 15.
  for (int i = 0; i < 4; ++i) minus[static_cast<std::size_t>(i * 5)] = -1.;
  // Just the internal diagonal element is set, so the 3 x 3 block of this operation is zero.
  singular[15] = 1.;
  setop(2, minus, zero);
  setop(3, singular, zero);
  em40settr(1);
  const auto& wtwi = ref["comp_wtwi"][0];
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      EXPECT_NEAR(trma.TrMat((j - 1) * 4 + i, 1, 2), wtwi[(i - 1) * 4 + j - 1], 1e-6);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(trma.TrShift(i, 1, 2), ref["comp_wt"][0][i - 1], 1e-6);
  // The sign belongs to the 3 x 3 block: for the negative unit matrix it is (-1)^3 = -1, whereas
  // the full 4 x 4 determinant would be +1. A zero determinant counts as +1.
  const float expected[3] = {1.f, -1.f, 1.f};
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(trma.TrDetSign(k), expected[k - 1]) << k;
  // The ADP matrix of -1 is the unit matrix: beta is centrosymmetric.
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 6; ++c) EXPECT_NEAR(trma.TrAdp((c - 1) * 6 + r, 2, 1), r == c ? 1.f : 0.f, 1e-6);
  // With argument 0 the W matrices are not applied, so part 2 gets the same operation as part 1.
  // The values of the call above must be overwritten.
  em40settr(0);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(trma.TrMat(k, 1, 2), trma.TrMat(k, 1, 1));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(trma.TrShift(k, 1, 2), trma.TrShift(k, 1, 1));
}

// Atom 5 of 7 is expanded by two operators. Its images take slots 6 and 7, the old atoms 6 and 7
// move to 8 and 9, and the count becomes 7 + 2 = 9.
TEST_F(Transform, ExpansionInsertsImagesBehindTheAtom) {
  for (int i = 1; i <= 7; ++i) addatom(i, i == 5 ? "Fe1" : "C" + std::to_string(i), i == 5 ? 2 : 1, 0, 0, {}, 1);
  finishatoms(7);
  const auto& src = ref["exp_src"][0];
  for (int j = 0; j < 3; ++j) cm4.AtX(j + 1, 5) = static_cast<float>(src[j]);
  for (int j = 0; j < 6; ++j) cm4.Beta(j + 1, 5) = static_cast<float>(src[3 + j]);
  // These two coordinates mark the records behind the expanded atom, so each can be recognised
  // after the move. They are compared exactly because a moved record must not be recalculated.
  cm4.AtX(1, 6) = 0.66f;
  cm4.AtX(2, 7) = 0.77f;
  keys.Key(cm4.AtParFirst(7) + 1) = 0;  // a key pattern that must travel with the record
  // The keys are copied now because slots 6 and 7 will hold the images afterwards.
  const std::vector<int> keys6 = keysof(6), keys7 = keysof(7);
  trma.NTrMat = 2;
  // An exp_op row holds the nine matrix elements and then the shift, which therefore starts at
  // index 9.
  for (int k = 1; k <= 2; ++k) setop(k, ref["exp_op"][static_cast<std::size_t>(k - 1)], &ref["exp_op"][static_cast<std::size_t>(k - 1)][9]);
  em40settr(0);
  int ich = 1;
  em40expandatfromto(5, 5, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(cm4.NAtInd, 9);
  EXPECT_EQ(cm4.NAtIndLen, 9);
  EXPECT_EQ(cm4.NAtIndPart(1), 9);
  // The source takes the letter a and its images b and c, in the order of the operators. Atoms
  // outside the expanded range keep their names.
  EXPECT_EQ(usedpart(cm4.Atom(5)), "Fe1a");
  EXPECT_EQ(usedpart(cm4.Atom(6)), "Fe1b");
  EXPECT_EQ(usedpart(cm4.Atom(7)), "Fe1c");
  EXPECT_EQ(usedpart(cm4.Atom(8)), "C6");
  EXPECT_EQ(usedpart(cm4.Atom(9)), "C7");
  EXPECT_EQ(cm4.AtX(1, 8), 0.66f);
  EXPECT_EQ(cm4.AtX(2, 9), 0.77f);
  EXPECT_EQ(keysof(8), keys6);
  EXPECT_EQ(keysof(9), keys7);
  // The parameter ranges of the atoms must follow each other without gap or overlap, also across
  // the inserted images.
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(cm4.AtParFirst(i), cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1)) << i;
  for (int k = 1; k <= 2; ++k) {
    const auto& img = ref["exp_img"][static_cast<std::size_t>(k - 1)];
    const int s = 5 + k;
    EXPECT_EQ(cm4.AdpType(s), 2);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(cm4.AtX(j + 1, s), img[j], 1e-6);
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(cm4.Beta(j + 1, s), img[3 + j], 1e-7);
    EXPECT_EQ(cm4.AtParCount(s), cm4.AtParCount(5));
    // The parameters of an image start out fixed, with all keys 0, while the moved atoms keep the
    // keys they had.
    for (int key : keysof(s)) EXPECT_EQ(key, 0);
  }
  // The source stays where it was.
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(cm4.AtX(j + 1, 5), src[j], 1e-7);
}

// Two atoms and one operator give O1a, O1b, O2a, O2b. The last image has no atom behind it, so its
// key range must be found from the atom before it.
TEST_F(Transform, ExpandingTheLastAtomStartsItsKeysBehindIt) {
  addatom(1, "O1", 1, 0, 0, {}, 1);
  addatom(2, "O2", 2, 0, 0, {}, 1);
  finishatoms(2);
  trma.NTrMat = 1;
  std::vector<double> unit(9, 0.);
  unit[0] = unit[4] = unit[8] = 1.;
  const double shift[3] = {0.5, 0., 0.};
  setop(1, unit, shift);
  em40settr(0);
  int ich = 0;
  em40expandall(ich);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(cm4.NAtInd, 4);
  EXPECT_EQ(usedpart(cm4.Atom(4)), "O2b");
  EXPECT_EQ(cm4.AtParFirst(4), cm4.AtParFirst(3) + cm4.AtParCount(3));
  EXPECT_EQ(cm4.AtParFirst(3), cm4.AtParFirst(2) + cm4.AtParCount(2));
  EXPECT_NEAR(cm4.AtX(1, 4), 0.5f, 1e-7);
}

// (3+1) atoms: harmonic waves, a crenel and a saw-tooth, expanded by three operators.
class Modulated : public Transform {
 protected:
  // The base SetUp comes first because it resets the model. The dimension follows before any atom
  // or operation is stored, since setop depends on it.
  void SetUp() override {
    Transform::SetUp();
    modul.NDim = 4;
    modul.NDimI = 1;
    // Waves 1 and 2 of the phase have the wave vectors 1 and 2. An operator can only map a wave
    // onto one of these.
    waves.KWave(1, 1, 1) = 1;
    waves.KWave(1, 2, 1) = 2;
    const auto& a = ref["mod_atom"][0];
    for (int i = 1; i <= 2; ++i) {
      // Both atoms get the same position and the same two position waves. The second also has one
      // occupancy wave, which becomes the crenel.
      addatom(i, i == 1 ? "Fe1" : "O1", 1, 0, 0, {i == 2 ? 1 : 0, 2, 0, 0, 0, 0, 0}, 1);
      for (int j = 0; j < 3; ++j) cm4.AtX(j + 1, i) = static_cast<float>(a[j]);
      for (int w = 1; w <= 2; ++w)
        for (int j = 1; j <= 3; ++j) {
          // A mod_atom row holds three coordinates, six sine and then six cosine amplitudes, wave
          // by wave. For wave 2 and j = 1 the sine is at index 3 + 3 = 6 and the cosine at 9 + 3 =
          // 12.
          cm4.PosSin(j, w, i) = static_cast<float>(a[static_cast<std::size_t>(3 + (w - 1) * 3 + j - 1)]);
          cm4.PosCos(j, w, i) = static_cast<float>(a[static_cast<std::size_t>(9 + (w - 1) * 3 + j - 1)]);
        }
    }
    cm4.ModFun(2, 1) = 1;  // crenel centred at 0.25, 0.5 wide
    cm4.OccSin(1, 2) = 0.25f;
    cm4.A0(2) = 0.5f;
    const auto& s = ref["mod_saw"][0];
    addatom(3, "S1", 1, 0, 0, {0, 1, 0, 0, 0, 0, 0}, 1);
    // For a saw-tooth the PosSin values are the amplitudes, while PosCos(1) and PosCos(2) hold the
    // centre and the width of the interval instead of cosine amplitudes.
    cm4.ModFun(3, 2) = 1;
    for (int j = 1; j <= 3; ++j) {
      cm4.AtX(j, 3) = static_cast<float>(s[static_cast<std::size_t>(j - 1)]);
      cm4.PosSin(j, 1, 3) = static_cast<float>(s[static_cast<std::size_t>(2 + j)]);
    }
    cm4.PosCos(1, 1, 3) = static_cast<float>(s[6]);
    cm4.PosCos(2, 1, 3) = static_cast<float>(s[7]);
    finishatoms(3);
    trma.NTrMat = 3;
    for (int k = 1; k <= 3; ++k) {
      const auto& op = ref["mod_op"][static_cast<std::size_t>(k - 1)];
      // The 16 matrix elements come first in the row, then the four shifts.
      setop(k, op, &op[16]);
    }
    em40settr(0);
  }
};

// Three atoms with three images each give 12 slots: Fe1 at 1 to 4, O1 at 5 to 8 and S1 at 9 to 12.
// Image k therefore lies k slots behind its source.
TEST_F(Modulated, ImagesFollowTheOperatorOverTheInternalCoordinate) {
  int ich = 0;
  em40expandall(ich);
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(cm4.NAtInd, 12);
  const char* names[4] = {"Fe1a", "Fe1b", "Fe1c", "Fe1d"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(usedpart(cm4.Atom(1 + k)), names[k]);
  const auto& a = ref["mod_atom"][0];
  for (int k = 1; k <= 3; ++k) {
    const auto& op = ref["mod_op"][static_cast<std::size_t>(k - 1)];
    const auto& img = ref["mod_img"][static_cast<std::size_t>(k - 1)];
    // Fe1 and O1 started with equal positions and waves, so one reference serves the images of
    // both.
    for (int base : {1, 5}) {
      const int s = base + k;
      for (int r = 0; r < 3; ++r) {
        double x = op[static_cast<std::size_t>(16 + r)];
        for (int c = 0; c < 3; ++c) x += op[static_cast<std::size_t>(r * 4 + c)] * a[static_cast<std::size_t>(c)];
        EXPECT_NEAR(cm4.AtX(r + 1, s), x, 1e-6);
      }
      // The image's displacement: sum over its waves of S sin 2 pi m x4 + C cos 2 pi m x4.
      for (std::size_t g = 0; g < img.size(); g += 4) {
        // The reference comes in groups of four: the internal coordinate x4, then the displacement
        // along the three axes. Comparing displacements rather than amplitudes checks sines and
        // cosines together.
        const double x4 = img[g];
        for (int j = 1; j <= 3; ++j) {
          double u = 0.;
          for (int w = 1; w <= 2; ++w) {
            const double arg = 2. * kPi * waves.KWave(1, w, 1) * x4;
            u += cm4.PosSin(j, w, s) * std::sin(arg) + cm4.PosCos(j, w, s) * std::cos(arg);
          }
          EXPECT_NEAR(u, img[g + static_cast<std::size_t>(j)], 1e-5) << "op " << k << " slot " << s;
        }
      }
    }
    // Crenel of O1's images.
    const auto& cr = ref["mod_crenel"][static_cast<std::size_t>(k - 1)];
    // The crenel keeps its centre in OccSin and its width in A0; both must follow the operator.
    EXPECT_NEAR(cm4.OccSin(1, 5 + k), cr[0], 1e-5) << k;
    EXPECT_NEAR(cm4.A0(5 + k), cr[1], 1e-6);
    // Saw-tooth of S1's images, evaluated inside the mapped interval.
    const int s = 9 + k;
    const auto& sw = ref["mod_sawimg"][static_cast<std::size_t>(k - 1)];
    EXPECT_NEAR(cm4.PosCos(1, 1, s), sw[0], 1e-5) << k;
    EXPECT_NEAR(cm4.PosCos(2, 1, s), sw[1], 1e-6);
    // The first two values are the centre and the width, checked above; groups of x4 and three
    // displacements follow.
    for (std::size_t g = 2; g < sw.size(); g += 4) {
      double dx = sw[g] - cm4.PosCos(1, 1, s);
      // The distance from the centre is reduced to the nearest period. With x4 = 0.1 and a centre
      // of 0.9, -0.8 becomes 0.2. The displacement then grows linearly and reaches the full
      // amplitude at half the width.
      dx -= std::round(dx);
      for (int j = 1; j <= 3; ++j)
        EXPECT_NEAR(cm4.PosSin(j, 1, s) * 2. * dx / cm4.PosCos(2, 1, s), sw[g + static_cast<std::size_t>(j)], 1e-5);
    }
  }
}

TEST_F(Modulated, UnmappedWaveChangesNothing) {
  // An internal block of 1/2 sends wave 2 onto the wave vector 4, which the phase lacks.
  trma.NTrMat = 1;
  // Element 16 is row 4, column 4, the internal block. SetUp has already derived values from the
  // old matrix, so em40settr has to run again.
  trma.TrMat(16, 1, 1) = 0.5f;
  em40settr(0);
  const std::vector<int> keys1 = keysof(1);
  // These values are compared exactly, because a refused operation must stop before it has changed
  // any atom.
  const float x1 = cm4.AtX(1, 1), s21 = cm4.PosSin(1, 2, 1);
  int ich = 1;
  em40expandall(ich);
  // The failure is reported by ErrFlag alone; ich is 0 here too, so a caller has to look at both.
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(cm4.NAtInd, 3);
  EXPECT_EQ(usedpart(cm4.Atom(1)), "Fe1");
  EXPECT_EQ(cm4.AtX(1, 1), x1);
  EXPECT_EQ(cm4.PosSin(1, 2, 1), s21);
  EXPECT_EQ(keysof(1), keys1);
  // The flag is cleared so that the 1 checked next can only come from em40transall.
  units.ErrFlag = 0;
  em40transall(ich);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(cm4.AtX(1, 1), x1);
}

// Half a period changes the phase of wave m by pi * m: the sine of wave 1 changes sign, and the
// cosine of wave 2 returns to itself.
TEST_F(Modulated, HalfShiftAlongTheInternalAxisFlipsOddWaves) {
  trma.NTrMat = 1;
  std::vector<double> unit(16, 0.);
  for (int i = 0; i < 4; ++i) unit[static_cast<std::size_t>(i * 5)] = 1.;
  const double shift[4] = {0., 0., 0., 0.5};
  setop(1, unit, shift);
  em40settr(0);
  float s1[3], s2[3];
  for (int j = 1; j <= 3; ++j) {
    s1[j - 1] = cm4.PosSin(j, 1, 1);
    s2[j - 1] = cm4.PosCos(j, 2, 1);
  }
  int ich = 0;
  em40transatfromto(1, 1, ich);
  ASSERT_EQ(units.ErrFlag, 0);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(cm4.PosSin(j, 1, 1), -s1[j - 1]);
    EXPECT_EQ(cm4.PosCos(j, 2, 1), s2[j - 1]);
  }
  // Transforming in place adds no letter to the name, as an expansion would.
  EXPECT_EQ(usedpart(cm4.Atom(1)), "Fe1");
}

}  // namespace
