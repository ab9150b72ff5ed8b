// Commands that meet a full disk: every file of the folder byte for byte as before, exit status 1,
// no "Regular end", and the Error names the reason. Once on a small file system filled up (where
// one can be mounted) and once with the file layer's writes into the folder failing from the start.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "damagedrun.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* what;
  const char* fixture;  // folder of tests/data/fuzz
  const char* commands;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"Refine", "lost-fulldisk-refine-m40-emptied", "Run->Refine\n"},
      {"ReflectionImport", "lost-fulldisk-reflimport-m50-emptied", nullptr},
      {"ShelxImportOverStructure", "lost-fulldisk-shelx-import-m40-m95", nullptr},
      {"Fourier", "lost-fulldisk-refine-m40-emptied", "Run->Fourier\n"},
      {"Dist", "lost-fulldisk-refine-m40-emptied", "Run->Dist\n"},
  };
  return c;
}

void copyfixture(const Case& c, const fs::path& work) {
  const fs::path from = fs::path(VORN_TEST_DATA) / "fuzz" / c.fixture;
  for (const auto& e : fs::directory_iterator(from)) fs::copy(e.path(), work / e.path().filename());
  if (c.commands != nullptr) {
    std::ofstream(work / "cmds", std::ios::binary | std::ios::trunc) << c.commands;
  }
}

// The run's output and exit status, with every file of the folder checked against before.
void expectunchanged(const Case& c, const fs::path& work, const fs::path& inst, const fs::path& log,
                     const std::map<std::string, std::string>& before) {
  const int rc = damagedrun::runlimited(work, inst, log, 120);
  const std::string out = testrun::slurp(log);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_EQ(out.find("Regular end"), std::string::npos) << out;
  EXPECT_NE(out.find("no space left on device"), std::string::npos) << out;
  std::map<std::string, std::string> after = damagedrun::contents(work);
  after.erase("zz-filler");
  // The usage record of the session, which every run keeps, is not the command's.
  after.erase("s.usd");
  EXPECT_EQ(after.size(), before.size()) << out;
  for (const auto& [name, bytes] : before) {
    ASSERT_TRUE(after.count(name)) << name << " is gone\n" << out;
    EXPECT_TRUE(after.at(name) == bytes) << name << " changed\n" << out;
  }
  for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " was made\n" << out;
}

class FullDisk : public ::testing::TestWithParam<Case> {};

// The file layer's writes fail with "no space left" from the start: every machine can run it.
TEST_P(FullDisk, WritesRefusedLeaveEveryFileAsItWas) {
  testrun::Scratch s("vorn_fulldisk_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
  copyfixture(GetParam(), s.work);
  const auto before = damagedrun::contents(s.work);
  setenv("VORN_FAIL_WRITES", fs::canonical(s.work).c_str(), 1);
  expectunchanged(GetParam(), s.work, s.inst, s.top / "log.txt", before);
  unsetenv("VORN_FAIL_WRITES");
}

// A 1 MB file system filled up to 4 KB, as the disk of a real machine fills.
TEST_P(FullDisk, SmallFileSystemFilledUpLeavesEveryFileAsItWas) {
  testrun::Scratch s("vorn_fulldisk_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
  if (mount("tmpfs", s.work.c_str(), "tmpfs", 0, "size=1024k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here";
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{s.work};
  copyfixture(GetParam(), s.work);
  const auto before = damagedrun::contents(s.work);
  struct statvfs vfs;
  ASSERT_EQ(statvfs(s.work.c_str(), &vfs), 0);
  const long long avail = static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
  {
    std::ofstream filler(s.work / "zz-filler", std::ios::binary);
    const std::string block(4096, '\0');
    for (long long n = 0; n + 4096 + 4096 <= avail; n += 4096) filler.write(block.data(), 4096);
  }
  expectunchanged(GetParam(), s.work, s.inst, s.top / "log.txt", before);
}

INSTANTIATE_TEST_SUITE_P(Commands, FullDisk, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.what); });

}  // namespace
