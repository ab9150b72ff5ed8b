// The profile viewer's reader of .prf and .m92: the sorted Bragg list, its codes and indices,
// the limits of the list and of the profile, and the canvas mapping. The files are written here
// with printf, independently of the record writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "files/m50_scratch.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/event.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "powder/powder.h"
#include "powder/pwdprfnacti.h"

using namespace vorn;
using m50test::writebytes;

namespace {

// One line of a reflection, in the order a record holds it. The written position already contains
// the shift: the test expects the list to hold th minus shift.
struct Line {
  float th, shift, in;
};
// What a record needs. All six indices are stored, but only the first ndim are written. The number
// of lines must be the header's extra count plus one, or the record does not agree with its
// header.
struct Refl {
  int ind[6];
  float mult;
  int phase;
  std::vector<Line> lines;
};

// Builds the record in fixed columns without separators: 4 for each index, 5 and 4 for
// multiplicity and phase, 35 for each line. Three indices and one line give 12 + 9 + 35 = 56
// characters. A value too wide for its field would push the later columns out of place.
std::string braggrecord(const Refl& r, int ndim) {
  std::string s;
  char buf[64];
  for (int j = 0; j < ndim; ++j) {
    std::snprintf(buf, sizeof buf, "%4d", r.ind[j]);
    s += buf;
  }
  std::snprintf(buf, sizeof buf, "%5.0f%4d", r.mult, r.phase);
  s += buf;
  for (const Line& l : r.lines) {
    std::snprintf(buf, sizeof buf, "%10.4f%10.4f%15.6E", l.th, l.shift, l.in);
    s += buf;
  }
  return s + "\n";
}

// Forty columns and no newline, so a caller can append more columns and check that they are
// ignored.
std::string point(float th, float yo, float yc) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%10.4f%15.6E%15.6E", th, yo, yc);
  return buf;
}

class PrfReader : public m50test::M50Test {
 protected:
  // The reader works on global blocks, so what an earlier test left there is cleared first. The
  // structure name is a field of 80 characters of which one is used, which leads the reader to
  // s.prf and s.m92 in the test's folder.
  void SetUp() override {
    M50Test::SetUp();
    resetpwdp();
    resetprofkr();
    resetprofop();
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
  }
  // Keeps the count of indices and the digit in the record format equal. The format has room for
  // one digit, so n must stay below 10.
  void ndim(int n) {
    modul.NDimMax = n;
    pwdc.FormatPwd[1] = static_cast<char>('0' + n);
  }
  static std::string header(int kind, int extra) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5d%5d\n", kind, extra);
    return buf;
  }
};

struct ListCase {
  const char* name;
  int ndim, extra;
  std::vector<Refl> refls;
};

TEST_F(PrfReader, BraggListIsSortedWithCodesAndIndices) {
  const std::vector<ListCase> cases = {
      {"single lines", 3, 0,
       {{{2, 0, 0, 0, 0, 0}, 6.f, 1, {{40.1234f, 0.0100f, 50.f}}},
        {{1, 1, 1, 0, 0, 0}, 8.f, 1, {{28.4432f, -0.0200f, 100.f}}},
        {{2, 2, 0, 0, 0, 0}, 12.f, 1, {{47.3000f, 0.0050f, 25.f}}}}},
      {"a doublet", 3, 1,
       {{{3, 1, 1, 0, 0, 0}, 24.f, 1, {{56.1200f, 0.0100f, 30.f}, {56.2700f, 0.0100f, 15.f}}},
        {{1, 1, 1, 0, 0, 0}, 8.f, 1, {{28.4400f, 0.0000f, 90.f}, {28.5100f, 0.0000f, 45.f}}}}},
      {"two phases", 3, 0,
       {{{1, 0, 0, 0, 0, 0}, 6.f, 2, {{30.0000f, 0.0000f, 10.f}}},
        {{1, 1, 0, 0, 0, 0}, 12.f, 1, {{20.0000f, 0.0000f, 20.f}}},
        {{1, 1, 1, 0, 0, 0}, 8.f, 2, {{25.0000f, 0.0000f, 30.f}}}}},
      {"four indices", 4, 0,
       {{{1, 0, 2, -1, 0, 0}, 4.f, 1, {{33.3333f, 0.0000f, 7.f}}},
        {{0, 1, 1, 1, 0, 0}, 4.f, 1, {{12.5000f, 0.1000f, 8.f}}},
        {{2, 1, 0, -2, 0, 0}, 4.f, 1, {{21.0000f, -0.1000f, 9.f}}}}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    ndim(c.ndim);
    std::string text = header(1, c.extra);
    for (const Refl& r : c.refls) text += braggrecord(r, c.ndim);
    // The 999 record ends the Bragg list and the points follow. No 999 is written after the
    // points, so here the end of the file ends the profile.
    text += " 999\n" + point(10.f, 5.f, 4.f) + "\n" + point(10.02f, 6.f, 5.f) + "\n";
    writebytes("s.prf", text);
    pwdprfnacti(0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_TRUE(profop.UsePrf);
    EXPECT_EQ(profkr.PrfKind, 1);
    EXPECT_EQ(profkr.NExtraLines, c.extra);
    // The expected list: one element per line, sorted by the written position.
    struct Element {
      float written, drawn, shift, in, aux;
      int code;
      const int* ind;
    };
    std::vector<Element> want;
    for (const Refl& r : c.refls)
      for (std::size_t l = 0; l < r.lines.size(); ++l) {
        // A lone line has type 2; the lines of a doublet have 0 and 1. With the phase in the
        // hundreds, a single line of phase 2 gets 100 * (2 - 1) + 2 = 102.
        const int t = r.lines.size() == 1 ? 2 : static_cast<int>(l);
        // The drawn position is the written one less the shift: 40.1234 - 0.0100 = 40.1134. The
        // element keeps a pointer to the indices, which stays valid because the cases are not
        // changed during the loop.
        want.push_back({r.lines[l].th, r.lines[l].th - r.lines[l].shift, r.lines[l].shift, r.lines[l].in, r.mult,
                        100 * (r.phase - 1) + t, r.ind});
      }
    std::sort(want.begin(), want.end(), [](const Element& a, const Element& b) { return a.written < b.written; });
    ASSERT_EQ(profkr.NBragg, static_cast<int>(want.size()));
    // The list of the viewer counts from 1, the expected vector from 0.
    for (int i = 1; i <= profkr.NBragg; ++i) {
      const Element& w = want[static_cast<std::size_t>(i - 1)];
      EXPECT_NEAR(prflist.BraggArr(i), w.drawn, 1e-4f) << i;
      EXPECT_NEAR(prflist.BraggShift(i), w.shift, 1e-5f) << i;
      EXPECT_FLOAT_EQ(prflist.BraggInt(i), w.in) << i;
      EXPECT_FLOAT_EQ(prflist.BraggAux(i), w.aux) << i;
      EXPECT_EQ(prflist.BraggCode(i), w.code) << i;
      // Only the first ndim indices were written, so the others are not compared.
      for (int j = 1; j <= c.ndim; ++j) EXPECT_EQ(prflist.BraggInd(j, i), w.ind[j - 1]) << i << " " << j;
    }
    EXPECT_EQ(pwdp.NPnts, 2);
    // An open unit would stay behind for the next case, which writes the same file name again.
    EXPECT_FALSE(unitopened(unitofname("s.prf")));
  }
}

TEST_F(PrfReader, FullListGivesTheWarningAndTheProfileIsReadAfterTheEnd) {
  ndim(3);
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    std::string text = header(1, extra);
    // The limit counts lines and not records: 30000 single records or 15000 doublets both make
    // 30000 elements, the first number that no longer fits.
    const int nrec = 30000 / (extra + 1);
    for (int k = 0; k < nrec; ++k) {
      Refl r{{k % 7, 1, 0, 0, 0, 0}, 2.f, 1, {{10.f + 0.001f * float(k), 0.f, 1.f}}};
      // The second line lies half a step above the first, between this record and the next.
      if (extra == 1) r.lines.push_back({10.0005f + 0.001f * float(k), 0.f, 0.5f});
      text += braggrecord(r, 3);
    }
    // Another end text before the real one does not stop the skipping.
    text += " 999  0   0\n 999\n" + point(10.f, 5.f, 4.f) + "\n" + point(10.02f, 6.f, 5.f) + "\n";
    writebytes("s.prf", text);
    // Empties the collected messages, so that m below holds only what this run gives.
    messages();
    pwdprfnacti(0);
    const std::string m = messages();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_NE(m.find("Warning"), std::string::npos) << m;
    EXPECT_NE(m.find("Unsufficient dimension for BraggArr."), std::string::npos) << m;
    EXPECT_NE(m.find("The information about Bragg reflections will be skipped."), std::string::npos) << m;
    // Overflow drops the whole list instead of keeping its first part. It is a warning and not an
    // error, so the reading goes on to the points.
    EXPECT_EQ(profkr.NBragg, 0);
    EXPECT_EQ(pwdp.NPnts, 2);
    // The value of the second point shows that the reading resumed at the right record after the
    // skipped list.
    EXPECT_FLOAT_EQ(pwdp.YoPwd(2), 6.f);
  }
  // One element less fits without a warning.
  std::string text = header(1, 0);
  // All of these reflections have the same indices and position. The count checked below shows
  // that duplicates are kept.
  for (int k = 0; k < 29999; ++k) text += braggrecord({{1, 1, 0, 0, 0, 0}, 2.f, 1, {{20.f, 0.f, 1.f}}}, 3);
  writebytes("s.prf", text + " 999\n" + point(10.f, 5.f, 4.f) + "\n" + point(10.02f, 6.f, 5.f) + "\n");
  messages();
  pwdprfnacti(0);
  EXPECT_EQ(messages().find("Unsufficient"), std::string::npos);
  EXPECT_EQ(profkr.NBragg, 29999);
}

TEST_F(PrfReader, ProfileLimitOfOneHundredThousandPoints) {
  ndim(3);
  // The last number that fits and the first that does not. In the second case the error is set,
  // but the points read so far stay counted.
  for (int n : {100000, 100001}) {
    SCOPED_TRACE(n);
    std::string text = header(1, 0) + " 999\n";
    text.reserve(static_cast<std::size_t>(n) * 42 + 64);
    // The positions run from 5 to about 105, well below 999, so no point can be taken for the end
    // mark.
    for (int i = 0; i < n; ++i) text += point(5.f + 0.001f * float(i), 10.f, 9.f) + "\n";
    writebytes("s.prf", text);
    messages();
    pwdprfnacti(0);
    const std::string m = messages();
    EXPECT_EQ(pwdp.NPnts, 100000);
    if (n == 100000) {
      EXPECT_EQ(units.ErrFlag, 0) << m;
    } else {
      EXPECT_EQ(units.ErrFlag, 1);
      EXPECT_NE(m.find("Unsufficient dimension for DegPwd"), std::string::npos) << m;
    }
    EXPECT_FALSE(unitopened(unitofname("s.prf")));
  }
}

TEST_F(PrfReader, ProfileValuesByKindAndTheirEnds) {
  ndim(3);
  // Kind 0: calculated = |observed|; a negative calculated value becomes 0; 999 ends; the
  // columns beyond 40 are not read.
  writebytes("s.prf", header(0, 0) + " 999\n" + point(10.f, -5.f, 3.f) + "   0.123456E+01  12.3456\n" +
                          point(10.02f, 6.f, -2.f) + "\n" + "\n" + point(999.f, 0.f, 0.f) + "\n" +
                          point(11.f, 1.f, 1.f) + "\n");
  pwdprfnacti(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // Counted are 10, 10.02 and the blank line, which is read as zeros and does not end the profile.
  // The 999 record is not a point, and the one at 11 after it is not reached.
  ASSERT_EQ(pwdp.NPnts, 3);
  EXPECT_FLOAT_EQ(pwdp.YoPwd(1), -5.f);
  EXPECT_FLOAT_EQ(pwdp.YcPwd(1), 5.f);
  EXPECT_FLOAT_EQ(pwdp.YcPwd(2), 6.f);
  EXPECT_FLOAT_EQ(pwdp.DegPwd(3), 0.f);  // the blank line
  // Kind 1 keeps the calculated column, clipped at 0.
  writebytes("s.prf", header(1, 0) + " 999\n" + point(10.f, -5.f, 3.f) + "\n" + point(10.02f, 6.f, -2.f) + "\n");
  pwdprfnacti(0);
  ASSERT_EQ(pwdp.NPnts, 2);
  EXPECT_FLOAT_EQ(pwdp.YcPwd(1), 3.f);
  EXPECT_FLOAT_EQ(pwdp.YcPwd(2), 0.f);
  // Mode 1 reads .m92 although .prf exists.
  writebytes("s.m92", "  10.000     -7.0     2.0\n  10.020      8.0     2.0\n 999\n");
  pwdprfnacti(1);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_FALSE(profop.UsePrf);
  EXPECT_EQ(profkr.PrfKind, 0);
  EXPECT_EQ(profkr.NBragg, 0);
  ASSERT_EQ(pwdp.NPnts, 2);
  EXPECT_FLOAT_EQ(pwdp.YcPwd(1), 7.f);
  EXPECT_FLOAT_EQ(pwdp.YcPwd(2), 8.f);
}

TEST_F(PrfReader, DamagedAndEmptyFiles) {
  ndim(3);
  struct Case {
    const char* name;
    std::string text;
    int flag;
    const char* message;
  };
  // The first three are reading errors, which set the flag and must name the file; the second of
  // them lacks the 999 after the list. A file without points only gives a message and leaves the
  // flag at 0.
  const std::vector<Case> cases = {
      {"bad Bragg record", header(1, 0) + "   1   1   x    2   1   20.0000    0.0000   0.100000E+01\n 999\n", 1,
       "s.prf"},
      {"end inside the list", header(1, 0) + braggrecord({{1, 0, 0, 0, 0, 0}, 2.f, 1, {{20.f, 0.f, 1.f}}}, 3), 1,
       "s.prf"},
      {"bad point", header(1, 0) + " 999\n" + "   10.0000  abc\n", 1, "s.prf"},
      {"no points", header(1, 0) + " 999\n", 0, "The file doesn't contain profile data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writebytes("s.prf", c.text);
    messages();
    pwdprfnacti(0);
    const std::string m = messages();
    EXPECT_EQ(units.ErrFlag, c.flag);
    EXPECT_NE(m.find(c.message), std::string::npos) << m;
    // The file must be closed on the error paths too.
    EXPECT_FALSE(unitopened(unitofname("s.prf")));
  }
}

TEST_F(PrfReader, MappingRoundTripsAndHelpHandlerClearsTheEvent) {
  profkr.XPlMin = 37.5f;
  profkr.ThPlMin = 12.34f;
  profkr.PixPerDeg = 7.77f;
  profkr.YPlMin = 52.f;
  profkr.IntPlMin = 0.f;
  profkr.PixPerInt = 0.0123f;
  // Two degrees above the left edge: 37.5 + 2 * 7.77 = 53.04. The intensity below works the same
  // way: 52 + 1000 * 0.0123 = 64.3.
  EXPECT_FLOAT_EQ(pwdprfth2x(14.34f), 37.5f + 2.f * 7.77f);
  EXPECT_FLOAT_EQ(pwdprfint2y(1000.f), 52.f + 12.3f);
  for (int i = 0; i < 1000; ++i) {
    const float x = 37.5f + 0.957f * float(i);
    // The tolerance is eight times the distance from x to the next larger float, so it grows with
    // x as the rounding does. A fixed one would be too strict or too loose at one end of the
    // range.
    EXPECT_NEAR(pwdprfth2x(pwdprfx2th(x)), x, 8.f * (std::nextafter(x, 2.f * x) - x));
    const float y = 52.f + 0.731f * float(i);
    EXPECT_NEAR(pwdprfint2y(pwdprfy2int(y)), y, 8.f * (std::nextafter(y, 2.f * y) - y));
  }
  // Set by hand, so that the empty event afterwards can only come from the handler.
  event.EventType = kEventCheckBox;
  pwdprfnic();
  EXPECT_EQ(event.EventType, kEventNone);
}

}  // namespace
