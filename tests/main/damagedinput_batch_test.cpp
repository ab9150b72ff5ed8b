// Damaged structure and outside files run through batch commands of the program: each ends
// with an error naming the file, within a time limit, and leaves every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "damagedrun.h"

namespace fs = std::filesystem;
using damagedrun::contents;
using damagedrun::runlimited;
using damagedrun::structurefile;

namespace {

struct Case {
  const char* folder;
  const char* named;  // the file the error names ("" when the batch road cannot reach the reader)
  const char* directory = "";  // a directory made in place of this file
  const char* emptied = "";    // a file of the folder made empty
};

TEST(DamagedInputBatch, EachEndsWithAnErrorAndChangesNoFile) {
  const Case cases[] = {
      {"crash-calc145-m91-short-record", "s.m91"},
      {"crash-restorephase-m40-cut-atom", "s.m40"},
      {"lost-m40-nul-refine", "s.m40"},
      {"lost-m41-byteflip-refine", "s.m41"},
      {"damaged-m50-radtype-refine", "s.m50"},
      {"damaged-m50-kovrex-1e308", "s.ctl"},
      {"shelx-hkl-nul-old-m95-kept", "s.hkl"},
      // The kind and the file are given by the command file's records.
      {"hang-em9filterpass-inf", "s.hkl"},
      {"crash-siemensuncompress-overflow", "s.p4o"},
      {"lf-crash-iomol-molecule-index", "s.m40"},
      {"hang-datred-form-loop-nul", "s.hkl"},
      {"hang-datred-form-loop-directory", "s.hkl", "s.hkl"},
      {"lost-mat-hasylab-failed-import", "s.mat"},
      {"damaged-m95-d9-ubm-dup-line", "s.ubm"},
      {"damaged-m50-xd-hkl-1e9", "xd.hkl"},
      {"damaged-m50-kovrex-coefficient-0", "s.ctl"},
      // Without reflections the kind of data is asked first, and the records meet the wrong form;
      // the failed import keeps no kind in .m50.
      {"hang-em9filterpass-inf", "\".m95\"", "", "s.m91"},
      // Imports that go on past an Error, shown when the structure opened or during the import:
      // the run has failed, and what the import wrote is put back.
      {"lost-failedrun-reflimport-m50-nul", "s.m50"},
      {"lost-failedrun-reflimport-m91-nul", "s.m91"},
      {"lost-failedrun-reflimport-m50-alpha-too-wide", "written to M50"},
      {"lost-failedrun-shelx-import-m94-cut", "M94 file"},
      {"lost-failedrun-shelx-import-unknown-atom-type", "\"H-\""},
      // A refinement whose basic data read with an Error refines nothing.
      {"lost-failedrun-refine-m50-type-without-fprime", "hasn't been defined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const testrun::Scratch scratch("vorn_damaged_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
    fs::copy(fs::path(VORN_TEST_DATA) / "fuzz" / c.folder, scratch.work, fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(scratch.work))
      fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    if (*c.directory != 0) fs::create_directory(scratch.work / c.directory);
    if (*c.emptied != 0) fs::resize_file(scratch.work / c.emptied, 0);
    const auto before = contents(scratch.work);
    const fs::path log = scratch.top / "out.txt";
    const int status = runlimited(scratch.work, scratch.inst, log, 60);
    const std::string output = testrun::slurp(log);
    ASSERT_NE(status, -1) << "no end within the limit\n" << output;
    EXPECT_EQ(status, 1) << output;
    EXPECT_EQ(output.find("Regular end"), std::string::npos) << output;
    if (*c.named != 0) {
      EXPECT_NE(output.find(c.named), std::string::npos) << output;
      EXPECT_TRUE(output.find("ERROR") != std::string::npos || output.find("Error") != std::string::npos) << output;
    }
    const auto after = contents(scratch.work);
    // The user's own files as well as the structure's.
    for (const auto& [name, bytes] : before) {
      ASSERT_TRUE(after.count(name)) << name << " removed\n" << output;
      EXPECT_TRUE(after.at(name) == bytes) << name << " changed\n" << output;
    }
    for (const auto& [name, bytes] : after)
      if (structurefile(name)) {
        EXPECT_TRUE(before.count(name)) << name << " made\n" << output;
      }
  }
}

}  // namespace
