// Parameter names by global index, values through the names, the local numberings and the
// way back from names to indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms/ktat.h"
#include "crystal/atoms/shiftkiat.h"
#include "refine/model_scratch.h"
#include "platform/blocks/baskeys.h"
#include "refine/commands/changeatcompress.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/ktera.h"
#include "refine/commands/nactirefine.h"

using namespace vorn;
using modeltest::AtomSpec;
using modeltest::PosSpec;

namespace {

// Splits at runs of blanks. AtomNames uses it to build wave names from the third-order list, so
// that C111 yields C111sin1 and C111cos1 in the order of the static terms.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

struct Name {
  std::string at, par;
};

// Mode 0 asks kdoco for names alone, so v and s only fill the reference arguments. usedpart cuts
// the padding of the fixed-width fields, which lets the results be compared with plain strings. A
// negative k is passed on as it is and stands for the nth refined parameter, as
// RefinedParametersByNumber uses it.
Name name(int k) {
  std::string at, par;
  float v = 0.f, s = 0.f;
  kdoco(k, at, par, 0, v, s);
  return {std::string(usedpart(at)), std::string(usedpart(par))};
}

// Names of the parameter list first..first+count-1 ("-" for a slot without a name).
std::string listnames(int first, int count) {
  std::string out;
  for (int k = first; k < first + count; ++k) {
    const std::string p = name(k).par;
    // The dash holds the place of an unnamed slot. An isotropic atom gives "Uiso - - - - -", so a
    // name that slid into a neighbouring slot would break the comparison.
    out += (out.empty() ? "" : " ") + (p.empty() ? std::string("-") : p);
  }
  return out;
}

std::string atomnames(int i) { return listnames(cm4.AtParFirst(i), cm4.AtParCount(i)); }
std::string posnames(int p) { return listnames(molecp.PosParFirst(p), molecp.PosParCount(p)); }

// A modulated (3+1) single-crystal structure with two twin domains, two radiations and one
// object of each kind.
struct Modulated {
  int fe1, o1, o2, fe2, ni1, s1, mol;
  // The model lives in the global blocks and the object keeps only slot numbers. Building another
  // model makes the numbers of an earlier object meaningless.
  Modulated() {
    modeltest::resetall();
    modeltest::setdim(4);
    twin.NTwin = 2;
    twin.NFractions = 2;
    scal.MaxSc = 3;
    // Indices up to FracBase are scales, and the fractions follow from the second one on. With
    // FracBase 2, indices 1 and 2 are scale1 and scale2, and index 3 is twvol2.
    scal.FracBase = 2;
    atomy.NRad = 2;
    atomy.NAtFormula = 2;
    atomy.AtTypeFull(1, 1) = tofield("Fe", 7);
    atomy.AtTypeFull(2, 1) = tofield("O", 7);
    AtomSpec a;
    // The second value is the order of the displacement terms (1 isotropic, 2 anisotropic, higher
    // anharmonic), the third switches rfree on and the fourth is the multipole order. nw[0] to
    // nw[3] count the waves of occupancy, position, displacement and third-order terms. Assigning
    // a new braced list also clears nw and the flags, so the waves of one atom do not leak into
    // the next.
    a = {"Fe1", 3};
    a.nw[3] = 1;
    fe1 = modeltest::addatom(a);  // anharmonic, with one third-order wave
    a = {"O1", 2, 0, 3};
    o1 = modeltest::addatom(a);  // multipoles of order 3
    a = {"O2", 2};
    a.nw[0] = 3;
    o2 = modeltest::addatom(a);  // three occupational waves
    a = {"Fe2", 1, 1};
    a.nw[0] = 1;
    a.nw[1] = 2;
    // Orthogonalised positional waves are named by function number instead of sin and cos: 2 waves
    // with 2 functions each and 3 coordinates give the 12 names from xort1 to zort4.
    a.ortho = 1;
    a.crenel = 1;
    fe2 = modeltest::addatom(a);  // isotropic, rfree, orthogonalised crenel atom
    a = {"Ni1", 2};
    a.nw[1] = 1;
    a.nw[2] = 2;
    ni1 = modeltest::addatom(a);
    a = {"S1", 2};
    a.nw[1] = 2;
    a.sawtooth = 1;
    s1 = modeltest::addatom(a);
    // The first three numbers of a PosSpec count the waves of occupancy, of translation with
    // rotation, and of TLS; the fourth asks for orthogonalised functions. The two positions
    // therefore get lists of different lengths.
    mol = modeltest::addmolecule("Mol", 1, 1, {PosSpec{1, 1, 1, 0}, PosSpec{0, 1, 0, 1}});
  }
};

// A (3+2) powder structure of two phases.
struct Powder {
  Powder() {
    modeltest::resetall();
    modeltest::setdim(5);
    baskeys.PowderData = 1;
    metrics.NPhase = 2;
    metrics.PhaseName(1) = tofield("alpha", 8);
    metrics.PhaseName(2) = tofield("beta", 8);
    twin.NFractions = 2;
    scal.MaxSc = 2;
    scal.FracBase = 1;
    atomy.NRad = 1;
    // The value 3 makes the asymmetry places of beta start with S/L and H/L, while alpha keeps its
    // reset value and shows asym1 to asym12.
    pwdc.AsymmPhase(2) = 3;
    AtomSpec a{"Ca1", 1};
    a.phase = 2;
    modeltest::addatom(a);
  }
  // PowderData is global, so it is put back when the object goes out of scope; otherwise a
  // single-crystal model built later could still be named as powder.
  ~Powder() { resetbaskeys(); }
};

TEST(Kdoco, AtomNames) {
  Modulated m;
  const std::string basic = "ai x y z U11 U22 U33 U12 U13 U23";
  const std::string c3 = "C111 C112 C113 C122 C123 C133 C222 C223 C233 C333";
  std::string c3sin, c3cos;
  for (const std::string& w : words(c3)) {
    c3sin += w + "sin1 ";
    c3cos += w + "cos1 ";
  }
  // c3sin and c3cos already end with a blank. A wave lists its sine terms before its cosine terms,
  // so Fe1 has 10 + 10 + 20 + 1 = 41 names.
  EXPECT_EQ(atomnames(m.fe1), basic + " " + c3 + " " + c3sin + c3cos + "phason");
  EXPECT_EQ(atomnames(m.o1), basic + " Pc Pv kappa kappa' P00 P10 P11+ P11-");
  EXPECT_EQ(atomnames(m.o2), basic + " o osin1 ocos1 osin2 ocos2 osin3 ocos3 phason");
  EXPECT_EQ(atomnames(m.fe2),
            "ai x y z Uiso - - - - - rfree o osin1 ocos1 xort1 yort1 zort1 xort2 yort2 zort2 "
            "xort3 yort3 zort3 xort4 yort4 zort4 phason");
  EXPECT_EQ(atomnames(m.ni1),
            basic + " xsin1 ysin1 zsin1 xcos1 ycos1 zcos1 U11sin1 U22sin1 U33sin1 U12sin1 U13sin1 "
                    "U23sin1 U11cos1 U22cos1 U33cos1 U12cos1 U13cos1 U23cos1 U11sin2 U22sin2 U33sin2 "
                    "U12sin2 U13sin2 U23sin2 U11cos2 U22cos2 U33cos2 U12cos2 U13cos2 U23cos2 phason");
  EXPECT_EQ(name(cm4.AtParFirst(m.o2)).at, "O2");
  // A B phase names every displacement term with B.
  setadplabel('B');
  // Offsets count from 0, so +4 is the fifth name, the first displacement term. For Ni1, 10 basic
  // names and 6 of the positional wave come first, which puts U11sin1 at +16.
  EXPECT_EQ(name(cm4.AtParFirst(m.fe2) + 4).par, "Biso");
  EXPECT_EQ(name(cm4.AtParFirst(m.ni1) + 4).par, "B11");
  EXPECT_EQ(name(cm4.AtParFirst(m.ni1) + 16).par, "B11sin1");
}

TEST(Kdoco, HigherOrderTermsAndPopulations) {
  modeltest::resetall();
  AtomSpec a{"Fe1", 6};
  const int fe = modeltest::addatom(a);
  a = {"O1", 2, 0, 8};
  const int o = modeltest::addatom(a);
  // f and g lie one below the list, so f + n is the nth parameter. Orders two to six end at 10,
  // 20, 35, 56 and 84, hence E11111 at 36. For O1, 10 basic names and Pc, Pv, kappa, kappa' come
  // first; the populations of degree l then start at 14 + l*l + 1, so P60 is at 14 + 37. Multipole
  // order 8 reaches degree 6, which makes 49 populations.
  const int f = cm4.AtParFirst(fe) - 1, g = cm4.AtParFirst(o) - 1;
  struct Case {
    int k;
    const char* par;
  };
  const Case cases[] = {
      {f + 21, "D1111"},   {f + 24, "D1122"},   {f + 35, "D3333"}, {f + 36, "E11111"},
      {f + 56, "E33333"},  {f + 57, "F111111"}, {f + 69, "F112233"}, {f + 84, "F333333"},
      {g + 15, "P00"},     {g + 18, "P11-"},    {g + 19, "P20"},   {g + 22, "P22+"},
      {g + 23, "P22-"},    {g + 10 + 4 + 49, "P66-"}, {g + 10 + 4 + 37, "P60"},
  };
  for (const Case& c : cases) EXPECT_EQ(name(c.k).par, c.par) << c.k;
  EXPECT_EQ(cm4.AtParCount(o), 10 + 4 + 49);
}

TEST(Kdoco, MoleculePositionNames) {
  Modulated m;
  const std::string basic =
      "aimol phi chi psi xtrans ytrans ztrans T11 T22 T33 T12 T13 T23 L11 L22 L33 L12 L13 L23 "
      "S11 S21 S31 S12 S22 S32 S13 S23 S33";
  std::string tls;
  for (const char* t : {"T", "L"})
    for (const char* sc : {"sin1", "cos1"})
      for (const char* c : {"11", "22", "33", "12", "13", "23"}) tls += std::string(" ") + t + c + sc;
  // S needs a loop of its own: it is not symmetric, so it has nine components, running down the
  // columns, where T and L have six.
  for (const char* sc : {"sin1", "cos1"})
    for (const char* c : {"11", "21", "31", "12", "22", "32", "13", "23", "33"})
      tls += std::string(" S") + c + sc;
  EXPECT_EQ(posnames(m.mol),
            basic + " om omsin1 omcos1 xtsin1 ytsin1 ztsin1 xtcos1 ytcos1 ztcos1 xrsin1 yrsin1 "
                    "zrsin1 xrcos1 yrcos1 zrcos1" + tls + " phasonm");
  EXPECT_EQ(posnames(m.mol + 1),
            basic + " xtort1 ytort1 ztort1 xtort2 ytort2 ztort2 xrort1 yrort1 zrort1 xrort2 yrort2 "
                    "zrort2 phasonm");
  // The count behind the offsets: 7 names up to ztrans, 6 of T and 6 of L make 19. S11 is then at
  // offset 19 and S21 at 20.
  EXPECT_EQ(name(molecp.PosParFirst(m.mol + 1) + 10).at, "Mol#2");
  EXPECT_EQ(name(molecp.PosParFirst(m.mol + 1) + 10).par, "T12");
  EXPECT_EQ(name(molecp.PosParFirst(m.mol + 1) + 20).par, "S21");
}

TEST(Kdoco, OverallNames) {
  Modulated m;
  struct Case {
    int k;
    const char* at;
    const char* par;
  };
  // Extinction takes 12 slots per block from 501, six rho and then six g, so 513 opens block 2.
  // Anomalous terms take 40 slots per radiation from 6501, twenty f' and then twenty f", with the
  // atom type as the place inside the twenty: 6562 = 6501 + 40 + 20 + 1 is f" of the second type
  // for radiation 2.
  const Case cases[] = {
      {1, "", "scale1"},          {2, "", "scale2"},          {3, "", "twvol2"},
      {4, "", ""},                {500, "", ""},              {501, "", "rho11#1"},
      {504, "", "rho12#1"},       {509, "", "g33#1"},         {512, "", "g23#1"},
      {513, "", "rho11#2"},       {6501, "", "f'(Fe)#1"},     {6502, "", "f'(O)#1"},
      {6521, "", "f\"(Fe)#1"},    {6542, "", "f'(O)#2"},      {6562, "", "f\"(O)#2"},
      {27039, "", ""},            {cm4.KeyIndLast + 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(name(c.k).at, c.at);
    EXPECT_EQ(name(c.k).par, c.par);
  }
  // Past the last position of the molecule.
  const int end = molecp.PosParFirst(m.mol + 1) + molecp.PosParCount(m.mol + 1);
  EXPECT_EQ(name(end).par, "");
  // One radiation: no block number; isotropic extinction.
  atomy.NRad = 1;
  EXPECT_EQ(name(504).par, "rho12");
  EXPECT_EQ(name(513).par, "rho11#2");
  cmdref.IntValue(RefIExt) = 1;
  EXPECT_EQ(name(501).par, "rhoiso");
  EXPECT_EQ(name(502).par, "giso");
  EXPECT_EQ(name(508).par, "giso");
  // Numbers above 99 take the digits they need.
  cmdref.IntValue(RefIExt) = 0;
  // FracBase has to reach past 100 for index 100 to be a scale at all. In the extinction range,
  // 500 + 12 * 122 + 4 = 1968 is the fourth slot of block 123, thus rho12.
  scal.MaxSc = scal.FracBase = 120;
  twin.NTwin = twin.NFractions = 1;
  EXPECT_EQ(name(100).par, "scale100");
  EXPECT_EQ(name(500 + 12 * 122 + 4).par, "rho12#123");
  std::string text = "scale100 ";
  EXPECT_EQ(kterasc(text), 100);
  text = "rho12#123";
  EXPECT_EQ(kterasc(text), 500 + 12 * 122 + 4);
}

TEST(Kdoco, PowderNames) {
  Powder p;
  struct Case {
    int k;
    const char* at;
    const char* par;
  };
  // Phases repeat every 100 indices from 26542, so "a" of beta is 26642. In a q name the component
  // comes before the vector, and the index is 26548 + 3 * (vector - 1) + component - 1: q12 gives
  // 26551. The fifteen St terms fill 26566 to 26580, and the asymmetry places follow.
  const Case cases[] = {
      {1, "", "scale1"},       {2, "", "phvol2"},       {26501, "", "shift"},
      {26503, "", "sysin"},    {26504, "", "bckg1"},    {26539, "", "bckg36"},
      {26540, "", "rough1"},   {26541, "", "rough2"},   {26542, "alpha", "a"},
      {26547, "alpha", "gamma"}, {26548, "alpha", "q11"}, {26549, "alpha", "q21"},
      {26551, "alpha", "q12"}, {26556, "alpha", "q33"}, {26557, "alpha", "GU"},
      {26560, "alpha", "GP"},  {26561, "alpha", "LX"},  {26565, "alpha", "Dzeta"},
      {26566, "alpha", "St400"}, {26567, "alpha", "St310"}, {26568, "alpha", "St301"},
      {26569, "alpha", "St220"}, {26570, "alpha", "St211"}, {26576, "alpha", "St040"},
      {26580, "alpha", "St004"}, {26581, "alpha", "asym1"}, {26592, "alpha", "asym12"},
      {26593, "alpha", "pref1"}, {26594, "alpha", "pref2"}, {26595, "", ""},
      {26642, "beta", "a"},    {26681, "beta", "S/L"},  {26682, "beta", "H/L"},
      {26683, "beta", "asym3"}, {27038, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(name(c.k).at, c.at);
    EXPECT_EQ(name(c.k).par, c.par);
  }
  // One modulation vector: the vector digit is left out; one phase: no phase name.
  modeltest::setdim(4);
  metrics.NPhase = 1;
  EXPECT_EQ(name(26548).par, "q1");
  EXPECT_EQ(name(26550).par, "q3");
  EXPECT_EQ(name(26548).at, "");
}

TEST(Kdoco, ValuesAndStoring) {
  Modulated m;
  cm4.AtX(2, m.o2) = 0.25f;
  csm4.sAtX(2, m.o2) = 0.003f;
  scal.Scale(2) = 4.5f;
  scal.TwVol(2) = 0.3f;
  cm4.AtRfree(m.fe2) = 0.7f;
  molecp.PosT(4, m.mol) = 0.01f;
  struct Case {
    int k;
    float value, sigma;
  };
  const Case cases[] = {
      {cm4.AtParFirst(m.o2) + 2, 0.25f, 0.003f},
      {2, 4.5f, 0.f},
      {3, 0.3f, 0.f},
      {cm4.AtParFirst(m.fe2) + 10, 0.7f, 0.f},
      {molecp.PosParFirst(m.mol) + 10, 0.01f, 0.f},
  };
  for (const Case& c : cases) {
    std::string at, par;
    // Starting from -1 shows that mode 1 really writes both numbers, also the zero sigmas of
    // parameters for which no sigma was set.
    float v = -1.f, s = -1.f;
    kdoco(c.k, at, par, 1, v, s);
    EXPECT_FLOAT_EQ(v, c.value) << c.k;
    EXPECT_FLOAT_EQ(s, c.sigma) << c.k;
  }
  std::string at, par;
  float v = 0.6f, s = 0.02f;
  // Mode -1 goes the other way and stores v and s under the index. Offset 3 is z, since the list
  // starts with ai, x, y.
  kdoco(cm4.AtParFirst(m.o2) + 3, at, par, -1, v, s);
  EXPECT_FLOAT_EQ(cm4.AtX(3, m.o2), 0.6f);
  EXPECT_FLOAT_EQ(csm4.sAtX(3, m.o2), 0.02f);
  v = 2.5f;
  kdoco(1, at, par, -1, v, s);
  EXPECT_FLOAT_EQ(scal.Scale(1), 2.5f);
  // An unused index leaves both alone.
  v = 9.f;
  s = 8.f;
  kdoco(27039, at, par, 1, v, s);
  // For an index without a parameter, the value stays as the caller passed it, but sigma comes
  // back as 0 and not as the 8 passed in.
  EXPECT_FLOAT_EQ(v, 9.f);
  EXPECT_FLOAT_EQ(s, 0.f);
}

TEST(Kdoco, RefinedParametersByNumber) {
  Modulated m;
  npcom.KiEndMain = cm4.KeyIndLast;
  npcom.KiEndMolPos = molecp.KeyPosLast;
  const int x = cm4.AtParFirst(m.o2) + 1;
  const int phi = molecp.PosParFirst(m.mol) + 1;
  // A key counts as refined when it is not zero, so -1 counts like 1. The numbering follows the
  // index and not the order of setting: scale2, then x, then phi.
  keys.Key(2) = 1;
  keys.Key(x) = -1;
  keys.Key(phi) = 1;
  EXPECT_EQ(refgetkiind(1), 2);
  EXPECT_EQ(refgetkiind(2), x);
  EXPECT_EQ(refgetkiind(3), phi);
  EXPECT_EQ(refgetkiind(4), 0);
  EXPECT_EQ(name(-2).par, "x");
  EXPECT_EQ(name(-3).at, "Mol#1");
  EXPECT_EQ(name(-4).par, "");
  EXPECT_EQ(name(-4).at, "");
  // A key outside the ranges of the run is not counted.
  npcom.KiEndMolPos = 0;
  // With the end of the position range at 0, phi is no longer searched, and the third refined
  // parameter ceases to exist although its key is still 1.
  EXPECT_EQ(refgetkiind(3), 0);
  // pocder gives the index just before the list of an object, so that adding a local number from 1
  // gives the global index. Positions are passed as negative codes, and 0 stands for no object.
  EXPECT_EQ(pocder(m.o2), cm4.AtParFirst(m.o2) - 1);
  EXPECT_EQ(pocder(-m.mol), molecp.PosParFirst(m.mol) - 1);
  EXPECT_EQ(pocder(0), 0);
}

// Every named index of a model back through the name parsers.
void roundtrip() {
  for (int k = 1; k <= KiLast; ++k) {
    const Name n = name(k);
    if (n.par.empty()) continue;
    std::string par = n.par + "    ";
    const bool perphase = k >= 26542 && k <= KiPwdLast;
    if (perphase && (k - 26542) / 100 >= 1) continue;  // later phases have no text form
    // Names exist for three vectors whatever the dimension, but the parser accepts only those of
    // the structure. In (3+2), 26554 belongs to vector (26554 - 26548) / 3 + 1 = 3 and is left
    // out.
    if (k >= 26548 && k <= 26556 && (k - 26548) / 3 + 1 > modul.NDimI) continue;
    if (k >= KiAnomFirst && k < KiPwdFirst && (k - KiAnomFirst) % 20 + 1 > atomy.NAtFormula) continue;
    SCOPED_TRACE(n.at + " " + n.par);
    // Overall and phase names give a global index at once. The phase itself plays no part in the
    // parsing, hence the separate flag for names that do come with an object.
    if (n.at.empty() || perphase) {
      EXPECT_EQ(kterasc(par), k);
      continue;
    }
    const int code = ktatmol(n.at);
    ASSERT_NE(code, 0);
    // The way back has three steps: ktera gives a code in the full numbering, refgetnparat or
    // refgetnparmol settles it for the object, and the compress call turns it into the place in
    // the object's own list. pocder then adds the start. A failed ASSERT ends only this roundtrip.
    int local = ktera(par), t40 = 0, err = 0, c = 0;
    ASSERT_GT(local, 0);
    if (code > 0) {
      refgetnparat(local, code, 0, t40, err);
      changeatcompress(local, c, code, 0, err);
    } else {
      refgetnparmol(local, -code, 0, t40, err);
      changemolcompress(local, c, -code, 0, err);
    }
    EXPECT_EQ(err, 0);
    EXPECT_EQ(pocder(code) + c, k);
  }
}

TEST(Kdoco, NamesLeadBackToTheirIndices) {
  {
    Modulated m;
    roundtrip();
  }
  {
    // The inner block ends the Powder object, and with it the powder flag, before the
    // single-crystal model below is built.
    Powder p;
    roundtrip();
  }
  {
    // A three-dimensional structure with a rigid molecule, one radiation, two phases.
    modeltest::resetall();
    metrics.NPhase = 2;
    twin.NFractions = 2;
    scal.MaxSc = 7;
    scal.FracBase = 6;
    atomy.NRad = 1;
    atomy.NAtFormula = 1;
    atomy.AtTypeFull(1, 1) = tofield("Ca", 7);
    AtomSpec a{"Ca1", 4, 1};
    modeltest::addatom(a);
    modeltest::addmolecule("Ben", 1, 2, {PosSpec{}, PosSpec{}});
    modeltest::addmolecule("Tol", 0, 1, {PosSpec{}});
    roundtrip();
  }
}

// The atom kdocoatom gives a parameter is the one kdoco names, blank names included (the
// unnamed ADP places of an isotropic atom, places past an atom's list).
TEST(Kdoco, AtomOfAParameterAsNamed) {
  const auto check = [] {
    // Atoms of molecules start at slot 501, so the loop jumps over the unused slots between NAtInd
    // and 500 to find where the last parameter list ends.
    int end = KiAtFirst;
    for (int i = 1; i <= 500 + cm4.NAtMol; ++i)
      if ((i <= cm4.NAtInd || i > 500) && cm4.AtParCount(i) > 0) end = std::max(end, cm4.AtParFirst(i) + cm4.AtParCount(i));
    int named = 0, blank = 0;
    // Running three places past the last list makes sure that indices owned by no atom are met;
    // kdocoatom answers 0 for those and -1 outside the atom range.
    for (int k = KiAtFirst; k <= end + 3; ++k) {
      std::string at, par;
      float v = 0.f, s = 0.f;
      kdoco(k, at, par, 0, v, s);
      const int slot = kdocoatom(k);
      ASSERT_GE(slot, 0) << k;
      EXPECT_EQ(slot > 0 ? std::string(usedpart(cm4.Atom(slot))) : std::string(), std::string(usedpart(at))) << k;
      ++(slot > 0 ? named : blank);
    }
    EXPECT_GT(named, 0);
    EXPECT_GT(blank, 0);
    EXPECT_EQ(kdocoatom(KiAtFirst - 1), -1);
    EXPECT_EQ(kdocoatom(KiMolFirst), -1);
  };
  {
    Modulated m;
    check();
  }
  {
    modeltest::resetall();
    AtomSpec a{"Ca1", 1, 1};
    modeltest::addatom(a);
    a = {"Ca2", 1};
    modeltest::addatom(a);
    modeltest::addmolecule("Ben", 1, 2, {PosSpec{}, PosSpec{}});
    // An isotropic model atom of the molecule after the independent ones.
    cm4.NAtMol = 1;
    cm4.Atom(501) = tofield("C1m", 8);
    // The list of the molecule atom begins right behind that of Ca2, in slot 2, so the atom lists
    // stay adjacent and do not overlap.
    cm4.AtParFirst(501) = cm4.AtParFirst(2) + cm4.AtParCount(2);
    ASSERT_TRUE(shiftkiat(501, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    cm4.AdpType(501) = 1;
    check();
  }
}

TEST(Kdoco, LocalNumberingsAreInverse) {
  Modulated m;
  for (int i = 1; i <= cm4.NAtInd; ++i) {
    const bool iso = cm4.AdpType(i) == 1;
    for (int c = 1; c <= cm4.AtParCount(i); ++c) {
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(c));
      int f = 0, back = 0, err = 0;
      // Mode 1 leads from the atom's own list to the full numbering, where a term has the same
      // number for all atoms, and mode 0 leads back.
      changeatcompress(c, f, i, 1, err);
      ASSERT_EQ(err, 0);
      changeatcompress(f, back, i, 0, err);
      // The five unnamed slots of an isotropic atom cannot be reached from the full numbering.
      const bool unnamed = iso && c >= 6 && c <= 10;
      EXPECT_EQ(err, unnamed ? 1 : 0);
      if (!unnamed) {
        EXPECT_EQ(back, c);
      }
    }
  }
  for (int p : {m.mol, m.mol + 1})
    for (int c = 1; c <= molecp.PosParCount(p); ++c) {
      int f = 0, back = 0, err = 0;
      changemolcompress(c, f, p, 1, err);
      ASSERT_EQ(err, 0);
      changemolcompress(f, back, p, 0, err);
      EXPECT_EQ(err, 0);
      EXPECT_EQ(back, c) << p << " " << c;
    }
  // Indices without a counterpart.
  struct Case {
    int kin, i, mode;
  };
  // Code 84 serves both F333333 and rfree, so it fails only for an atom with neither. Occupational
  // sines are at 154, 156, 158, so 160 would be the fourth wave of an atom with three. 5530, the
  // phason, ends the full list.
  const Case missing[] = {
      {21, m.fe1, 0},     // a fourth-order term of a third-order atom
      {84, m.o2, 0},      // neither sixth order nor rfree
      {85, m.o2, 0},      // no multipoles
      {158 + 2, m.o2, 0}, // a fourth occupational wave
      {5531, m.fe1, 0},   // beyond the full list
      {0, m.fe1, 0},
      {cm4.AtParCount(m.o2) + 1, m.o2, 1},
  };
  for (const Case& c : missing) {
    int out = -1, err = 0;
    changeatcompress(c.kin, out, c.i, c.mode, err);
    EXPECT_EQ(err, 1) << c.kin;
  }
  int out = 0, err = 0;
  changemolcompress(29 + 3, out, m.mol + 1, 0, err);  // the second position has no om wave
  EXPECT_EQ(err, 1);
  // Three dimensions: the two numberings agree.
  modeltest::setdim(3);
  // err still holds 1 from the call before, so the 0 expected below also shows that the function
  // clears it. 1000 passes unchanged although the position has no such parameter.
  changemolcompress(1000, out, m.mol, 0, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(out, 1000);
}

TEST(Kdoco, GenericCodesOfTheNameParser) {
  Modulated m;
  struct Case {
    const char* name;
    int object;  // atom slot, or minus a position code
    int full;    // 0: not resolvable
    int t40;
  };
  // A dollar sign means the last wave of the object. For O2 with three waves, osin$ is 154 + 2 * 2
  // = 158. For S1 the second positional wave starts at 224, so x40 is its x cosine at 227 and
  // delta its y cosine at 228.
  const Case cases[] = {
      {"osin$", m.o2, 158, 0},        // third occupational wave
      {"ocos$", m.o2, 159, 0},
      {"xsin$", m.o2, 0, 0},          // no positional wave
      {"U23cos$", m.ni1, 409 + 12 + 12, 0},
      {"delta", m.fe2, 153, 0},       // crenel: the occupational constant
      {"x40", m.fe2, 154, 0},         // and the sine of its last wave
      {"t40", m.fe2, 154, 1},
      {"delta", m.s1, 217 + 5 + 6, 0},  // sawtooth: cosine y and x of the last wave
      {"x40", m.s1, 217 + 4 + 6, 0},
      {"delta", m.o2, 0, 0},
      {"x", m.o2, 2, 0},              // ordinary codes stay
      {"xtsin$", -m.mol, 94, 0},
      {"omcos$", -m.mol, 31, 0},
      {"S33cos$", -m.mol, 1245 + 9 + 9, 0},
      {"omsin$", -(m.mol + 1), 0, 0},
      {"delta", -m.mol, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string n = c.name;
    // t40 starts at -1 and is compared in every case, so it must be written even when the code
    // cannot be resolved. k is replaced in place and has no defined result after an error.
    int k = ktera(n), t40 = -1, err = 0;
    if (c.object > 0) refgetnparat(k, c.object, 0, t40, err);
    else refgetnparmol(k, -c.object, 0, t40, err);
    EXPECT_EQ(err, c.full == 0 ? 1 : 0);
    if (c.full != 0) {
      EXPECT_EQ(k, c.full);
    }
    EXPECT_EQ(t40, c.t40);
  }
  // A crenel position.
  molecp.PosOccFun(m.mol) = 1;
  // -1 and -2 are the codes ktera returns for delta and x40. On a crenel position they become om
  // and omsin1, like 153 and 154 on an atom.
  int k = -1, t40 = 0, err = 0;
  refgetnparmol(k, m.mol, 0, t40, err);
  EXPECT_EQ(k, 29);
  k = -2;
  refgetnparmol(k, m.mol, 0, t40, err);
  EXPECT_EQ(k, 30);
  EXPECT_EQ(err, 0);
}

}  // namespace
