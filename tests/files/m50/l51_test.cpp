// The command blocks between .m50 and the side file .l51.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "crystal/basic.h"
#include "files/m50/iom50.h"
#include "files/m50_scratch.h"
#include "platform/blocks/units.h"

using namespace vorn;
using m50test::M50Test;
using m50test::readbytes;

namespace {

class L51 : public M50Test {};

const std::string stars(79, '*');
const std::string basic = "lambda 1.5418\ncell 5 5 5 90 90 90\nend\n";

TEST_F(L51, NoBlocksGiveFourEmptyOnes) {
  use(basic);
  read();
  EXPECT_EQ(readbytes("s.l51"), stars + "\ncontour\n\nend\ndist\n\nend\nfourier\n\nend\nrefine\n\nend\n");
}

TEST_F(L51, MissingBlocksOfTwoPhasesNamePhaseOne) {
  use("phase first\nphase second\nend\n" + stars + "\nrefine\nend\ndist first\nend\n");
  read();
  EXPECT_EQ(readbytes("s.l51"),
            stars + "\nrefine\nend\ndist first\nend\ncontour first\n\nend\nfourier first\n\nend\n");
}

TEST_F(L51, LeadingStarLinesDroppedLinesCutTo80) {
  const std::string longline = "dmax " + std::string(95, 'x');
  use(basic + stars + "\n****\n\nrefine   \n" + longline + "\n*** kept\nend\nfourier\nend\ndist\nend\ncontour\nend\n");
  read();
  const std::string side = readbytes("s.l51");
  const std::string cut = longline.substr(0, 80);
  EXPECT_EQ(side, stars + "\n\nrefine\n" + cut + "\n*** kept\nend\nfourier\nend\ndist\nend\ncontour\nend\n");
  // Back in .m50 after "end" and the star line, cut again.
  const std::string out = write();
  EXPECT_NE(out.find("end\n" + stars + "\n\nrefine\n" + cut + "\n*** kept\nend\n"), std::string::npos) << out;
}

TEST_F(L51, NoFileLeavesTheSideFileAlone) {
  m50test::writebytes("s.l51", "kept\n");
  file.StructureName = "s" + std::string(79, ' ');
  file.StructureNameLen = 1;
  units.ExistM(3) = 0;
  iom50(0, 0);
  EXPECT_EQ(readbytes("s.l51"), "kept\n");
}

ino_t inode(const char* name) {
  struct stat st {};
  return stat(name, &st) == 0 ? st.st_ino : 0;
}

// A side file that already holds the blocks is kept as it stands; a changed one is replaced.
TEST_F(L51, ReadAgainKeepsAnEqualSideFile) {
  const std::string blocks = stars + "\nrefine\nend\nfourier\nend\ndist\ndmax 3\nend\ncontour\nend\n";
  use(basic + blocks);
  read();
  ASSERT_EQ(readbytes("s.l51"), blocks);
  const ino_t first = inode("s.l51");
  ASSERT_NE(first, 0u);
  read();
  EXPECT_EQ(readbytes("s.l51"), blocks);
  EXPECT_EQ(inode("s.l51"), first);
  EXPECT_FALSE(std::filesystem::exists("s.l51.tmp"));
  // Another side file (an edited block, or one byte more) is replaced by the blocks of .m50.
  for (const std::string& other : {stars + "\nrefine\nend\nfourier\nend\ndist\ndmax 4\nend\ncontour\nend\n",
                                   blocks + "\n"}) {
    m50test::writebytes("s.l51", other);
    read();
    EXPECT_EQ(readbytes("s.l51"), blocks);
    EXPECT_FALSE(std::filesystem::exists("s.l51.tmp"));
  }
}

}  // namespace
