/*
 * Checks the current directory, the list of roots and the listing file made by fedirlist, all on a
 * real directory tree. fegetcurrentdir leaves its result in the shared baskeys.CurrentDir, so it
 * has to be called again after each chdir.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files_scratch.h"
#include "platform/files/fedirlist.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/getactivedrives.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

class Directories : public filestest::ScratchTest {};

TEST_F(Directories, CurrentDirKeepsCaseAndEndsWithTheSeparator) {
  mkdir("Mixed Case", 0755);
  ASSERT_EQ(chdir("Mixed Case"), 0);
  fegetcurrentdir();
  EXPECT_EQ(baskeys.CurrentDir, tofield(dir_ + "/Mixed Case/", 256));
  ASSERT_EQ(chdir("/"), 0);
  fegetcurrentdir();
  // The root already ends with the separator, and no second one is added.
  EXPECT_EQ(usedpart(baskeys.CurrentDir), "/");
  ASSERT_EQ(chdir(dir_.c_str()), 0);
}

TEST_F(Directories, OneRootStandsForTheDrives) {
  std::string names[MaxDrives];
  int n = -1;
  getactivedrives(names, n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(names[0], "/");
}

TEST_F(Directories, ListingHasBracketedSubdirectoriesThenFilesEachSortedByCode) {
  mkdir("beta", 0755);
  mkdir("Alpha", 0755);
  mkdir("with blank", 0755);
  writebytes("b.m40", "x\n");
  writebytes("A.M50", "x\n");
  // By character code 'A' (65) comes before '_' (95) and 'b' (98); a comparison in lower case
  // would put _x first.
  writebytes("_x", "");
  fedirlist("list.txt");
  // The listing file itself is a file of the directory only after it has been written.
  EXPECT_EQ(readbytes("list.txt"), "[Alpha]\n[beta]\n[with blank]\nA.M50\n_x\nb.m40\n");
  // A leftover temporary file would turn up in the next listing.
  EXPECT_FALSE(present("list.txt.tmp"));
  // Written again, the old listing is replaced and now lists itself.
  fedirlist("list.txt");
  EXPECT_EQ(readbytes("list.txt"), "[Alpha]\n[beta]\n[with blank]\nA.M50\n_x\nb.m40\nlist.txt\n");
}

}  // namespace
