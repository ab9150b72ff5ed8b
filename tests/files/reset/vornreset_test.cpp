// The global reset: files found, earlier-edition files converted, reflection formats adapted
// to the flag width, flags of the refinement reflections, powder files re-read when changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "crystal/const.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/prfr.h"
#include "files/reflfiles/pwdc.h"
#include "files/reset/vornreset.h"
#include "files/m50_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/title.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

// The title line is 17 characters long with its newline. The powder test cuts it off with
// substr(17) to put another title in its place, so a change of the title here means a change of
// that number.
const char* const BasicData =
    "title reset test\nlambda 0.71073\ncell 5.43 5.43 5.43 90 90 90\nspgroup P1 1 1\nlattice P\n"
    "symmetry x y z\nend\n";

// A current-layout .m95 record with flags of the given width (i6,3i4,4f7.2,2e15.6,f10.3,2iW).
std::string m95record(int width) {
  // The flag is right-justified in its field: width 3 gives two blanks and "1". Two such fields
  // end the first line of the record, and their width is what the reset has to detect.
  const std::string flag = std::string(static_cast<std::size_t>(width - 1), ' ') + "1";
  return "     1   1   2   3  10.00  20.00  30.00   5.00   0.100000E+03   0.100000E+01     0.000" + flag + flag +
         "\n   0.100000E+01   0.100000E+01  1.0000  0.1234 -0.5000  0.8581 -0.2500  0.7500 -0.6124  0.0000\n";
}

// The reset works on global blocks that outlive a single test, so the fixture clears them after
// the base SetUp and hands over the basic data last. A test that needs other basic data calls
// use() again.
class VornresetTest : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    resetprfr();
    resetm94info();
    units.M50CopyName = "snap.m50";
    units.M41CopyName = "snap.m41";
    units.M40CopyName = "snap.m40";
    // The copy names are filled with blanks to 256 characters, so they end in blanks and not at
    // the extension.
    units.M40CopyName.resize(256, ' ');
    units.M50CopyName.resize(256, ' ');
    units.M41CopyName.resize(256, ' ');
    use(BasicData);
  }
};

TEST_F(VornresetTest, FlagWidthOfTheReflectionFiles) {
  writebytes("s.m95", m95record(3));
  vornreset();
  EXPECT_EQ(units.ExistM(7), 1);
  EXPECT_EQ(units.M95Imported, 0);
  EXPECT_NE(formc.FormatRefl.find("f9.1,3i3,"), std::string::npos) << formc.FormatRefl;
  EXPECT_NE(formc.FormatM95.find("f10.3,2i3/"), std::string::npos) << formc.FormatM95;
  // The report stands ahead of the record, so the width has to come from the lines after
  // import_report_end. Going from width 3 to 2 also shows that the formats are set anew by the
  // second call.
  writebytes("s.m95", "import_report_begin\nnotes\nimport_report_end\n" + m95record(2));
  vornreset();
  EXPECT_EQ(units.M95Imported, 1);
  EXPECT_NE(formc.FormatM95.find("f10.3,2i2/"), std::string::npos) << formc.FormatM95;
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(VornresetTest, Hklf5FormAndPathValues) {
  struct Case {
    const char* second;
    // Expected for HKLF5Form and M91PathValues alike: the second record with the equal intensity
    // 100.0 also ends in 0.0500, and the one with 105.0 ends in 0.0000.
    int hklf5;
  };
  // (3i4,2f9.1,3i2,8f8.4): a negative third flag, then the same intensity or another one.
  for (const Case c : {Case{"   0   1   0    100.0      1.0 1 1 1  0.0500\n", 1},
                       Case{"   0   1   0    105.0      1.0 1 1 1  0.0000\n", 0}}) {
    SCOPED_TRACE(c.second);
    writebytes("s.m91", std::string("   1   0   0    100.0      1.0 1 1-1  0.0123\n") + c.second);
    vornreset();
    EXPECT_EQ(units.HKLF5Form, c.hklf5);
    EXPECT_EQ(units.M91PathValues, c.hklf5);  // the value of the last record read
  }
  // Negative flags after the 50th record are not looked at.
  std::string many;
  // Records 51 and 52 would count as a pair by the rule above, a third flag of -1 and then the
  // same intensity, so a result of 0 shows that the scan ended before them.
  for (int i = 0; i < 50; i++) many += "   1   0   0    100.0      1.0 1 1 1  0.0000\n";
  writebytes("s.m91", many + "   1   0   0    100.0      1.0 1 1-1  0.0000\n   1   0   0    100.0      1.0 1 1 1\n");
  vornreset();
  EXPECT_EQ(units.HKLF5Form, 0);
}

TEST_F(VornresetTest, EarlierParameterFilesAreAppended) {
  writebytes("s.m40", "line a\nline b\n*****\n\n");
  writebytes("s.m48", "    0    0    0    0   12   34\nd1\nd2\nd3\nd4\nkeep48   \n");
  writebytes("s.m47", "    0    0    0    0   56   78\nd1\nd2\nd3\nd4\nkeep47\nmore47\n");
  vornreset();
  const std::string stars(79, '*');
  // The short star line and the empty line that end .m40 give way to a line of 79 stars. From each
  // earlier file the first four numbers of the head and the four lines after it are dropped, so
  // the head of .m48 leaves "   12   34", and the blanks after "keep48" go too. The .m48 part
  // comes before the .m47 part.
  EXPECT_EQ(readbytes("s.m40"), "line a\nline b\n" + stars + "\n   12   34\nkeep48\n" + stars +
                                    "\n   56   78\nkeep47\nmore47\n" + stars + "\n");
  EXPECT_FALSE(std::filesystem::exists("s.m47"));
  EXPECT_FALSE(std::filesystem::exists("s.m48"));
}

// An .m97 of one reflection: record 2 holds the indices, angles, scale, point code, four scan
// values, intensities, uncertainties and the packed counts.
void writem97(int code) {
  // Two records of 480 bytes, which is 120 words of four bytes each. The first record stays zero.
  unsigned char buf[2][480] = {};
  // Words are counted from 1, and exactly four bytes are copied, so the values must be float or
  // int. A double such as 2.0 would lose half of its bytes.
  auto put = [&buf](int word, auto v) { std::memcpy(buf[1] + 4 * (word - 1), &v, 4); };
  put(8, 2.f);     // scale
  put(9, code);    // step and point count
  put(10, 1.5f);
  put(11, 2.5f);
  put(12, 7.25f);
  put(13, 9.75f);
  // Two counts share a word, i in the low 15 bits and i + 1 above them. For i = 1 the word is 1 +
  // 32768 * 2 = 65537, which unpacks to 1 and 2. The 100 words take places 18 to 117.
  for (int i = 1; i <= 100; i++) put(17 + i, i + 32768 * (i + 1));
  std::ofstream f("s.m97", std::ios::binary);
  f.write(reinterpret_cast<const char*>(buf), sizeof buf);
}

TEST_F(VornresetTest, ProfilesOfTheEarlierSeparateFile) {
  const std::string m95 = m95record(2);
  writebytes("s.m95", m95);
  writem97(120);  // 120 points: no conversion
  vornreset();
  EXPECT_EQ(readbytes("s.m95"), m95);
  EXPECT_TRUE(std::filesystem::exists("s.m97"));
  EXPECT_FALSE(std::filesystem::exists("s.l95"));
  writem97(1012);  // step 2, 12 points
  vornreset();
  EXPECT_FALSE(std::filesystem::exists("s.m97"));
  const std::string w = readbytes("s.m95");
  // The profile lines are added behind the old record, whose bytes must stay as they were.
  EXPECT_EQ(w.substr(0, m95.size()), m95);
  // Row 1: (v mod 32768) * 2 = 2i; row 2: (v div 32768) * 2 = 2(i + 1).
  EXPECT_NE(w.find("  prof0   1.50   2.50   7.25   9.75   2.00   12    2    2\n"
                   "  prof1     2     4     6     8    10    12    14    16    18    20    22    24\n"
                   "  prof2     4     6     8    10    12    14    16    18    20    22    24    26\n"),
            std::string::npos)
      << w;
}

TEST_F(VornresetTest, EarlierDataReductionFileIsRewritten) {
  writebytes("s.m94", readbytes(std::string(VORN_TEST_DATA) + "/m41/earlier.z94"));
  vornreset();
  EXPECT_EQ(readbytes("s.m94").substr(0, 8), "difcode ");
  EXPECT_FALSE(std::filesystem::exists("s.r94"));  // the question's default No
  EXPECT_EQ(m94info.nref95, 150000);
  EXPECT_NE(messages().find("Vorn98 format for this m94 file"), std::string::npos);
}

TEST_F(VornresetTest, PowderFilesAndChangedBasicData) {
  use(std::string("powder\n") + BasicData);
  // Width 2 was accepted for .m95 in the first test, so the zero ExistM(7) below comes from the
  // powder keyword and not from a bad record.
  writebytes("s.m94", "difcode 7\nend\n");
  writebytes("s.m95", m95record(2));
  writebytes("s.m40", "    0    0    0    0\n");
  writebytes("s.m41", "bckgnum 0 proffun 2\nend\n" + std::string(79, '*') +
                          "\n# Shift parameters - zero, sycos, sysin\n 0.000000 0.000000 0.000000" +
                          std::string(33, ' ') + "000\n# Cell parameters - a,b,c,alpha,beta,gamma\n"
                          " 5.430000 5.430000 5.430000 90.00000 90.00000 90.00000      000000\n"
                          "# Lorentzian parameters - X,Xe/Xs,Y,Ye\n 0.000000 0.000000 0.000000 0.000000" +
                          std::string(24, ' ') + "0000\n");
  vornreset();
  EXPECT_EQ(units.ExistM(6), 0);  // ignored, not deleted
  EXPECT_EQ(units.ExistM(7), 0);
  EXPECT_TRUE(std::filesystem::exists("s.m94"));
  EXPECT_TRUE(std::filesystem::exists("s.m95"));
  EXPECT_EQ(units.ReadErrM41, 0);
  EXPECT_EQ(pwdc.ProfFun, 2);
  // Unchanged files are not read again; a changed one is.
  title.StructureTitle = "kept";
  // Neither this value nor the title above is in a file. A new reading would bring back 2 and
  // "reset test", so finding 9 and "kept" proves that the files were passed over.
  pwdc.ProfFun = 9;
  vornreset();
  EXPECT_EQ(std::string(usedpart(title.StructureTitle)), "kept");
  EXPECT_EQ(pwdc.ProfFun, 9);
  use(std::string("powder\n") + "title changed\n" + std::string(BasicData).substr(17));
  // A letter where a number belongs makes the reading of .m41 fail. That is noted in ReadErrM41,
  // while ErrFlag stays 0.
  writebytes("s.m41", "bckgnum x\nend\n");
  vornreset();
  EXPECT_EQ(std::string(usedpart(title.StructureTitle)), "changed");
  EXPECT_EQ(units.ReadErrM41, 1);
  EXPECT_EQ(units.ErrFlag, 0);
}

}  // namespace

namespace {

std::string withends(std::string text, const char* end) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string(end) : std::string(1, c);
  return out;
}

TEST_F(VornresetTest, ForeignLineEndsConvertedBeforeReadingAskingOnce) {
  // With lone "\r" ends the whole .m50 is one line to a reader of "\n" lines, so the correct title
  // afterwards shows that the conversion came before the reading.
  writebytes("s.m50", withends(BasicData, "\r"));
  writebytes("s.m94", withends("difcode 7\nend\n", "\r\n"));
  chmod("s.m94", 0444);
  // Takes away the output so far, so that the text examined below belongs to this reset.
  messages();
  vornreset();
  EXPECT_EQ(readbytes("s.m50"), BasicData);
  EXPECT_EQ(readbytes("s.m94"), "difcode 7\nend\n");
  EXPECT_EQ(units.ExistM(3), 1);
  EXPECT_EQ(units.ReadErrM50, 0);
  EXPECT_EQ(std::string(usedpart(title.StructureTitle)), "reset test");
  EXPECT_EQ(file.StructureNameLen, 1);
  const std::string m = messages();
  EXPECT_NE(m.find("The file \"s.m94\" has attribute READONLY."), std::string::npos) << m;
  const std::size_t first = m.find("End of line characters of one or more basic VORN files are not");
  ASSERT_NE(first, std::string::npos) << m;
  // Two files were converted, but the question may be put once. The search goes on one character
  // past the first hit and must find nothing.
  EXPECT_EQ(m.find("End of line characters", first + 1), std::string::npos) << m;
  EXPECT_FALSE(std::filesystem::exists("s.l99"));
  // Files with the own line ends are left as they are, without a question.
  vornreset();
  EXPECT_EQ(messages().find("End of line"), std::string::npos);
}

}  // namespace
