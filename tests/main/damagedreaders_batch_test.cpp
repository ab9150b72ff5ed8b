// Each reader of structure and outside files, fed one value of a good file damaged in the
// ways files get damaged, through the batch command that reads it: an Error naming the file,
// exit status 1, no "Regular end", and no file of the structure changed or made. The good
// file, and the same file with line ends of CR alone, read as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "damagedrun.h"

namespace fs = std::filesystem;
using damagedrun::contents;
using damagedrun::structurefile;
using damagedrun::Damage;

namespace {

std::string fuzzfile(const std::string& name) { return testrun::slurp(fs::path(VORN_TEST_DATA) / "fuzz" / name); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct Family {
  const char* what;
  std::map<std::string, std::string> files;  // the good structure and outside files
  std::string target;                        // the file damaged
  int line, token;                           // the value damaged: its line and word, from 0
  std::string commands;
};

// The structure of the refinement reproducers, whole.
std::map<std::string, std::string> refinable() {
  return {{"s.m40", fuzzfile("crash-calc145-m91-short-record/s.m40")},
          {"s.m50", fuzzfile("lost-m40-nul-refine/s.m50")},
          {"s.m91", fuzzfile("lost-m40-nul-refine/s.m91")}};
}

// The files of the import reproducers with their damage taken out.
std::map<std::string, std::string> shelx() {
  return {{"s.ins", fuzzfile("shelx-hkl-nul-old-m95-kept/s.ins")},
          {"s.hkl", replaced(fuzzfile("shelx-hkl-nul-old-m95-kept/s.hkl"), std::string(1, '\0'), "0")}};
}

std::map<std::string, std::string> reflections() {
  std::map<std::string, std::string> f;
  for (const char* n : {"s.m40", "s.m50", "s.m91"}) f[n] = fuzzfile(std::string("hang-em9filterpass-inf/") + n);
  f["s.hkl"] = replaced(fuzzfile("hang-em9filterpass-inf/s.hkl"), "    inf", "  50.00");
  return f;
}

// The reflection structure with s.hkl in the layout of a reflection-import fixture.
std::map<std::string, std::string> reflections(const std::string& fixture) {
  std::map<std::string, std::string> f = reflections();
  f["s.hkl"] = testrun::slurp(fs::path(VORN_TEST_DATA) / "reflimport" / fixture);
  return f;
}

// The powder structure of the profile reproducer with its damage taken out.
std::map<std::string, std::string> powder() {
  std::map<std::string, std::string> f;
  for (const char* n : {"s.m40", "s.m41", "s.m50", "s.m92"}) f[n] = fuzzfile(std::string("lost-m41-byteflip-refine/") + n);
  f["s.m41"] = replaced(f["s.m41"], "6.0^0000", "6.000000");
  return f;
}

// A twinned structure (two domains) for the HKLF5 reflections, whose last field is the domain.
std::map<std::string, std::string> twinned() {
  const fs::path d = fs::path(VORN_TEST_DATA) / "refine" / "whole" / "p4twin";
  return {{"s.m40", testrun::slurp(d / "start.m40")},
          {"s.m50", testrun::slurp(d / "s.m50")},
          {"s.m91", testrun::slurp(d / "s.m91")},
          {"s.hkl", testrun::slurp(fs::path(VORN_TEST_DATA) / "reflimport" / "kind10.hk5")}};
}

// The SXD fixture with every record in run 1: a single data set needs no scaling between runs.
std::map<std::string, std::string> sxd() {
  std::map<std::string, std::string> f = reflections("run.int");
  f["s.hkl"] = replaced(replaced(f["s.hkl"], "    3    1.2500", "    1    1.2500"), "    3    2.0500", "    1    2.0500");
  return f;
}

// The reflection structure with a file of the program's own data reduction and its .m94.
std::map<std::string, std::string> datred() {
  std::map<std::string, std::string> f = reflections();
  f.erase("s.hkl");
  f["d.m95"] = testrun::slurp(fs::path(VORN_TEST_DATA) / "datred" / "p21c.m95");
  f["d.m94"] = "version 1\ntrmat\n 1 0 0\n 0 1 0\n 0 0 1\n";
  return f;
}

std::map<std::string, std::string> xd() {
  const fs::path d = fs::path(VORN_TEST_DATA) / "xd";
  return {{"xd.mas", testrun::slurp(d / "xd.mas")},
          {"xd.inp", testrun::slurp(d / "xd_v2.inp")},
          {"xd.hkl", testrun::slurp(d / "xd.hkl")}};
}

constexpr int NFamilies = 18;

std::vector<Family> families() {
  const std::string refine = "Run->Refine\n";
  const std::string shelximport = "File->Import structure from->SHELX\n";
  const std::string reflimport = "File->Reflection file->Import file(s) from various sources\n";
  return {
      {"M40 atom record", refinable(), "s.m40", 5, 4, refine},
      {"M50 cell", refinable(), "s.m50", 2, 1, refine},
      {"M91 intensity", refinable(), "s.m91", 1, 3, refine},
      {"ShelxInstructions atom", shelx(), "s.ins", 10, 2, shelximport},
      {"ShelxReflections intensity", shelx(), "s.hkl", 1, 3, shelximport},
      {"Kovrex form factor", {{"s.ctl", replaced(fuzzfile("damaged-m50-kovrex-1e308/s.ctl"), "1e308  ", "2.28680")}},
       "s.ctl", 7, 3, "File->Import structure from->KOVREX\n"},
      {"ReflectionFiles SHELX on F", reflections(), "s.hkl", 1, 3,
       reflimport + "SHELX on F = on\nReflection file = s.hkl\nOk\n"},
      {"ReflectionFiles SHELX on I", reflections(), "s.hkl", 1, 3,
       reflimport + "SHELX on I = on\nReflection file = s.hkl\nOk\n"},
      {"Cif coordinate", {{"s.cif", testrun::slurp(fs::path(VORN_TEST_DATA) / "cif/structures/10.cif")}}, "s.cif", 32,
       2, "File->Import structure from->CIF\n"},
      {"Xd cell", xd(), "xd.mas", 4, 1, "File->Import structure from->XD\n"},
      {"ReflectionFiles IPDS STOE", reflections("kind4.hkl"), "s.hkl", 1, 3,
       reflimport + "IPDS STOE = on\nReflection file = s.hkl\nOk\n"},
      {"ReflectionFiles CCD Bruker", reflections("kind8.hkl"), "s.hkl", 1, 3,
       reflimport + "CCD Bruker = on\nReflection file = s.hkl\nOk\n"},
      {"M41 cell", powder(), "s.m41", 12, 1, refine},
      {"ReflectionFiles SHELX HKLF5", twinned(), "s.hkl", 1, 3,
       reflimport + "SHELX HKLF5 = on\nReflection file = s.hkl\nOk\n"},
      {"ReflectionFiles DATRED", datred(), "d.m95", 4, 8,
       reflimport + "DATRED = on\nReflection file = d.m95\nAssociated file = d.m94\nOk\n"},
      {"ReflectionFiles SXD", sxd(), "s.hkl", 7, 3,
       reflimport + "SXD source = on\nReflection file = s.hkl\nOk\n"},
      {"ReflectionFiles General on F", reflections("kind6.hkl"), "s.hkl", 1, 3,
       reflimport + "General file on F = on\nReflection file = s.hkl\nFile format = (3f8.3,2f10.2)\nOk\n"},
      {"ReflectionFiles General on I", reflections("kind7.hkl"), "s.hkl", 1, 3,
       reflimport + "General file on I = on\nReflection file = s.hkl\nFile format = ( 3I4 , 2F8.2 )\nOk\n"},
  };
}

// One reader family per test, so that the runs can share the machine's cores.
class DamagedReadersBatch : public ::testing::TestWithParam<int> {};

TEST_P(DamagedReadersBatch, EndsWithAnErrorNamingItsFileAndChangesNoFile) {
  const std::vector<Family> all = families();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(NFamilies));
  const Family& f = all.at(static_cast<std::size_t>(GetParam()));
  {
    SCOPED_TRACE(f.what);
    std::vector<Damage> cases = {{"good", f.files.at(f.target)}, {"CR line ends", f.files.at(f.target)}};
    for (char& c : cases[1].text)
      if (c == '\n') c = '\r';
    for (const Damage& d : damagedrun::damages(f.files.at(f.target), f.line, f.token)) cases.push_back(d);
    for (const Damage& d : cases) {
      SCOPED_TRACE(d.what);
      const testrun::Scratch scratch("vorn_damagedreaders_",
                                     {"atoms.dat", "spgroup.dat", "cif.dat", "cif_alias.dat", "wavef.dat"});
      for (const auto& [name, bytes] : f.files) std::ofstream(scratch.work / name, std::ios::binary) << bytes;
      std::ofstream(scratch.work / f.target, std::ios::binary | std::ios::trunc) << d.text;
      std::ofstream(scratch.work / "cmds") << f.commands;
      const auto before = contents(scratch.work);
      const fs::path log = scratch.top / "out.txt";
      const int status = damagedrun::runlimited(scratch.work, scratch.inst, log, 60);
      const std::string output = testrun::slurp(log);
      ASSERT_NE(status, -1) << "no end within the limit\n" << output;
      const bool good = d.what == "good" || d.what == "CR line ends";
      if (good) {
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("Error"), std::string::npos) << output;
        // Files other than the structure's own are read as they are, whatever their line ends.
        const auto after = contents(scratch.work);
        for (const auto& [name, bytes] : before)
          if (name.rfind("s.", 0) != 0 || !structurefile(name)) {
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";
          }
        continue;
      }
      EXPECT_EQ(status, 1) << output;
      EXPECT_EQ(output.find("Regular end"), std::string::npos) << output;
      EXPECT_TRUE(output.find("ERROR") != std::string::npos || output.find("Error") != std::string::npos) << output;
      EXPECT_NE(output.find(f.target), std::string::npos) << output;
      const auto after = contents(scratch.work);
      for (const auto& [name, bytes] : before)
        if (structurefile(name)) {
          ASSERT_TRUE(after.count(name)) << name << " removed\n" << output;
          EXPECT_TRUE(after.at(name) == bytes) << name << " changed\n" << output;
        }
      for (const auto& [name, bytes] : after)
        if (structurefile(name)) {
          EXPECT_TRUE(before.count(name)) << name << " made\n" << output;
        }
    }
  }
}

std::string familyname(const ::testing::TestParamInfo<int>& i) {
  static const char* const names[NFamilies] = {"M40",         "M50",    "M91",    "ShelxInstructions",
                                               "ShelxReflections", "Kovrex", "ShelxF", "ShelxI", "Cif", "Xd",
                                               "Stoe",        "Bruker", "M41",    "Hklf5",  "Datred", "Sxd",    "GeneralF", "GeneralI"};
  return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedReadersBatch, ::testing::Range(0, NFamilies), familyname);

}  // namespace
