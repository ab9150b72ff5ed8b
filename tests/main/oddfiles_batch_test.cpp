// Files that real machines make and that lost data without a word: mixed line ends, a folder
// with a dot and a letter beyond ASCII, a reflection file beyond the limit of the .m95. Each
// reads whole, or ends in an Error that names the limit with the structure's files as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "damagedrun.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int rc;
  std::string out;
};

Outcome run(const testrun::Scratch& s, const std::string& structure) {
  const fs::path log = s.top / "log.txt";
  const int rc = testrun::runprogram(s.work, s.inst, {"@cmds", structure}, log);
  return {rc, testrun::slurp(log)};
}

void copyfixture(const char* fixture, const fs::path& work) {
  fs::copy(fs::path(VORN_TEST_DATA) / "fuzz" / fixture, work, fs::copy_options::recursive);
}

// Records of a text whose line ends are LF, CR LF and CR alone.
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> out;
  std::string r;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.push_back(r);
      r.clear();
    } else {
      r += text[i];
    }
  }
  if (!r.empty()) out.push_back(r);
  return out;
}

}  // namespace

TEST(OddFiles, StructureFileWithCrFirstAndCrLfLaterKeepsEveryRecord) {
  testrun::Scratch s("vorn_oddfiles_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
  copyfixture("lost-eol-cr-first-m40-rewritten", s.work);
  const std::string before = testrun::slurp(s.work / "s.m40");
  const Outcome r = run(s, "s");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.out.find("READING ERROR"), std::string::npos) << r.out;
  // Converted or not, the file holds the records it held, none doubled.
  EXPECT_EQ(records(testrun::slurp(s.work / "s.m40")), records(before));
}

TEST(OddFiles, ReflectionFileWithLfFirstAndLoneCrsLaterReadsWhole) {
  testrun::Scratch s("vorn_oddfiles_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
  copyfixture("silent-eol-mixed-lf-first-refl-import", s.work);
  // 40 reflections and the end record, with LF, CR LF and CR in turn.
  const std::vector<std::string> hkl = records(testrun::slurp(s.work / "s.hkl"));
  ASSERT_EQ(hkl.size(), 41u);
  const Outcome r = run(s, "s");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_NE(r.out.find("40/40 reflections read"), std::string::npos) << r.out;
}

TEST(OddFiles, FolderWithADotAndANonAsciiLetterKeepsTheReflectionsBesideTheInstructions) {
  testrun::Scratch s("vorn_oddfiles_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
  copyfixture("path-dotted-folder-hkl-not-found", s.work);
  const Outcome r = run(s, "x");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.out.find("SHELX reflection file doesn't exist"), std::string::npos) << r.out;
  EXPECT_GT(fs::exists(s.work / "x.m95") ? fs::file_size(s.work / "x.m95") : 0u, 0u) << r.out;
}

TEST(OddFiles, ShelxReflectionsBeyondTheM95LimitEndInAnErrorBeforeAnythingIsWritten) {
  testrun::Scratch s("vorn_oddfiles_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
  copyfixture("silent-shelx-hkl-1M-nothing-written", s.work);
  {
    // One more reflection than the .m95 numbers, and the end record.
    std::FILE* f = std::fopen((s.work / "s.hkl").c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 1000000; ++i)
      std::fprintf(f, "%4d%4d%4d%8.2f%8.2f\n", 1 + i % 30, i / 30 % 30, i / 900 % 30, 100.f, 1.f);
    std::fprintf(f, "   0   0   0    0.00    0.00\n");
    std::fclose(f);
  }
  const auto before = damagedrun::contents(s.work);
  const Outcome r = run(s, "s");
  EXPECT_EQ(r.rc, 1) << r.out;
  EXPECT_NE(r.out.find("s.hkl holds 1000000 reflections"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("more than the 999999 the .m95 file can number"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("s.hkl"), std::string::npos) << r.out;
  for (const char* made : {"s.m40", "s.m50", "s.m91", "s.m95"}) EXPECT_FALSE(fs::exists(s.work / made)) << made;
  auto after = damagedrun::contents(s.work);
  EXPECT_TRUE(after.at("s.hkl") == before.at("s.hkl"));
}

TEST(OddFiles, FileNameFieldTakesNamesUpTo256CharactersAndRefusesLongerOnesWithAWord) {
  struct Case {
    std::string name;
    bool taken;
  };
  const std::string folder = "folder-with-a-rather-long-name-of-45-letters-x";
  const Case cases[] = {{folder + "/s.ins", true}, {std::string(250, 'x') + "/" + folder + "/s.ins", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    testrun::Scratch s("vorn_oddfiles_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
    copyfixture("path-file-field-cut-at-50", s.work);
    std::ofstream(s.work / "cmds", std::ios::trunc)
        << "File->Import structure from->SHELX\nDefine the input SHELX file = " << c.name << "\n";
    const Outcome r = run(s, "x");
    EXPECT_EQ(r.rc, c.taken ? 0 : 1) << r.out;
    EXPECT_EQ(fs::exists(s.work / "x.m40"), c.taken) << r.out;
    // Taken whole, or refused whole with a word: never a cut name that is then not found.
    EXPECT_EQ(r.out.find("letters-x/s.i\""), std::string::npos) << r.out;
    if (c.taken) {
      EXPECT_EQ(r.out.find("cannot be opened"), std::string::npos) << r.out;
    }
    if (!c.taken) {
      EXPECT_NE(r.out.find("longer than the 256 characters"), std::string::npos) << r.out;
    }
  }
}

TEST(OddFiles, ReflectionImportOnAModelThatDoesNotReadLeavesTheModelFile) {
  // The model cut inside its second record: the import must not write it back from what was read.
  testrun::Scratch s("vorn_oddfiles_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
  copyfixture("lost-fulldisk-reflimport-m50-emptied", s.work);
  const std::string whole = testrun::slurp(s.work / "s.m40");
  const std::string cut = whole.substr(0, whole.find('\n') + 12);
  std::ofstream(s.work / "s.m40", std::ios::binary | std::ios::trunc) << cut;
  const Outcome r = run(s, "s");
  EXPECT_TRUE(r.rc == 0 || r.rc == 1) << r.rc << "\n" << r.out;
  EXPECT_EQ(r.out.find("Assertion"), std::string::npos) << r.out;
  EXPECT_TRUE(testrun::slurp(s.work / "s.m40") == cut);
}

TEST(OddFiles, ReflectionImportBeyondALimitEndsInAnErrorNamingItBeforeAnythingIsWritten) {
  struct Case {
    int reflections;
    const char* said;  // the count and the limit named
  };
  const Case cases[] = {
      // The running numbers of .m95, and the measurements of one data set that the averaging holds.
      {1000000, "holds 1000000 reflections,|more than the 999999 the .m95 file can number"},
      {550001, "holds 550001 reflections of data set 1,|more than the 550000 the averaging can take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reflections);
    testrun::Scratch s("vorn_oddfiles_", {"atoms.dat", "spgroup.dat", "wavef.dat", "wavefc.dat"});
    copyfixture("lost-fulldisk-reflimport-m50-emptied", s.work);
    std::ofstream(s.work / "cmds", std::ios::trunc)
        << "File->Reflection file->Import file(s) from various sources\nSingle crystal data = on\nOk\n"
           "SHELX on I = on\nReflection file = many.hkl\nOk\nOk\n";
    std::FILE* f = std::fopen((s.work / "many.hkl").c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < c.reflections; ++i)
      std::fprintf(f, "%4d%4d%4d%8.2f%8.2f\n", 1 + i % 6, i / 6 % 7, i / 42 % 8, 100.f + i % 13, 1.f);
    std::fprintf(f, "   0   0   0    0.00    0.00\n");
    std::fclose(f);
    const auto before = damagedrun::contents(s.work);
    const Outcome r = run(s, "s");
    EXPECT_EQ(r.rc, 1) << r.out;
    const std::string said(c.said);
    const std::string first = said.substr(0, said.find('|')), second = said.substr(said.find('|') + 1);
    EXPECT_NE(r.out.find("Error - the reflection file many.hkl " + first), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(second + ": nothing is imported"), std::string::npos) << r.out;
    // Said before the import's questions about what it made.
    EXPECT_EQ(r.out.find("create refinement reflection file"), std::string::npos) << r.out;
    auto after = damagedrun::contents(s.work);
    after.erase("s.usd");
    EXPECT_EQ(after.size(), before.size()) << r.out;
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
  }
}
