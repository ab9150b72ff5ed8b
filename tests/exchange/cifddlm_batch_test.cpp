// CIFs with dotted (DDLm) data names and CIFs without a wavelength, imported by the program
// from a batch command file. The fixtures of tests/data/cif/ddlm are written by cctbx: one
// structure with DDL1 names, as cctbx writes DDLm and with DDLm names throughout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

struct Imported {
  std::string m40, m50, output;
  int status = 0;
};

Imported import(const std::string& fixture) {
  testrun::Scratch s("vorn_cifddlm_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "cif/ddlm" / fixture, s.work / "s.cif");
  std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n";
  const fs::path log = s.top / "out.txt";
  Imported r;
  r.status = testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log);
  r.output = slurp(log);
  r.m40 = slurp(s.work / "s.m40");
  r.m50 = slurp(s.work / "s.m50");
  return r;
}

}  // namespace

TEST(CifDdlmBatch, DottedNamesGiveTheModelOfTheirDdl1Twin) {
  const Imported ddl1 = import("mba_ddl1.cif");
  ASSERT_EQ(ddl1.status, 0) << ddl1.output;
  // cctbx's own figures of the structure: cell, group, 9 anisotropic atoms and 10 H.
  EXPECT_NE(ddl1.m50.find("cell 7.171 11.138 9.292 90 114.94 90"), std::string::npos) << ddl1.m50;
  EXPECT_NE(ddl1.m50.find("spgroup P21/c 14"), std::string::npos) << ddl1.m50;
  EXPECT_NE(ddl1.output.find("19 atoms imported from s.cif"), std::string::npos) << ddl1.output;
  for (const char* fixture : {"mba_cctbx_ddlm.cif", "mba_ddlm.cif"}) {
    SCOPED_TRACE(fixture);
    const Imported ddlm = import(fixture);
    EXPECT_EQ(ddlm.status, 0) << ddlm.output;
    EXPECT_EQ(ddlm.output.find("Error"), std::string::npos) << ddlm.output;
    EXPECT_EQ(ddlm.m50, ddl1.m50);
    EXPECT_EQ(ddlm.m40, ddl1.m40);
  }
}

TEST(CifDdlmBatch, WavelengthFromTheRadiationTypeOrTheNamedDefault) {
  struct Case {
    const char* fixture;
    const char* lambda;  // the .m50 line
    const char* summary;
    bool warning;
  } const cases[] = {
      // Cu K-alpha mean of the tube table, 1.5418 A (IT Vol. C 4.2.2.1).
      {"cuka.cif", "lambda 1.5418 radtype 1", "wavelength 1.54180 A (_diffrn_radiation_type 'Cu K\\a')", false},
      {"nowave.cif", "lambda 0.71073 radtype 1", "wavelength 0.71073 A (default)", true},
      {"mba_ddlm.cif", "lambda 0.71073 radtype 1", "wavelength 0.71073 A (_diffrn_radiation_wavelength)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Imported r = import(c.fixture);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.m50.find(c.lambda), std::string::npos) << r.m50;
    EXPECT_NE(r.output.find(c.summary), std::string::npos) << r.output;
    const bool warned = r.output.find("Warning - s.cif gives no wavelength: the default 0.71073 A") != std::string::npos;
    EXPECT_EQ(warned, c.warning) << r.output;
  }
}
