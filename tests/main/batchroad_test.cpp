// Batch command files that reach, by records alone, the lines of pop-up and command menus, the
// pages of tab cards, the refinement keys beside parameter fields, the file dialogs and the
// questions by their text; each checked in the files the run writes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

const std::initializer_list<const char*> DataFiles = {"cif.dat",           "cif_alias.dat", "atoms.dat", "spgroup.dat",
                                                      "cif_references.dat", "absor.dat"};

// A scratch directory with the structure "own" imported from examples/own/own.ins and own.hkl.
struct Own {
  testrun::Scratch s{"vorn_batchroad_", DataFiles};
  fs::path log = s.top / "out.txt";
  Own() {
    for (const char* f : {"own.ins", "own.hkl", "own.cif"})
      fs::copy_file(fs::path(VORN_SOURCE_DIR) / "examples/own" / f, s.work / f);
    run("File->Import structure from->SHELX\nDefine the input SHELX file = own.ins\n");
  }
  int run(const std::string& commands, const char* structure = "own") {
    std::ofstream(s.work / "run.cmd") << commands;
    return testrun::runprogram(s.work, s.inst, {"@run.cmd", structure}, log);
  }
  std::string out() const { return slurp(log); }
  std::string file(const char* name) const { return slurp(s.work / name); }
};

TEST(BatchRoad, MenusDialogsAndKeysReachedByRecords) {
  struct Case {
    const char* what;
    const char* commands;
    const char* file;
    std::vector<const char*> wanted;  // in the file, in this order
    const char* absent = nullptr;     // not in the file
  };
  const Case cases[] = {
      {"the weighting scheme", "Run->SetCommands\nRefine\nWeighting scheme\nUnit = on\nOk\nsave new commands = Yes\n",
       "own.m50", {"\nrefine\n", "weight 1", "\nend"}},
      {"a restriction and an equation",
       "Run->SetCommands\nRefine\nRestrictions\nAtoms/molecules = O1 O2\nCoordinates = on\nOk\n"
       "add the new command = Yes\nEquations\nEquation = Uiso[O1]=Uiso[O2]\nOk\nadd the new command = Yes\n"
       "save new commands = Yes\n",
       "own.m50", {"\nrefine\n", "\nrestric O1 11 O2\n", "\nequation : Uiso[O1]=Uiso[O2]\n"}},
      {"the difference map",
       "Run->SetCommands\nFourier\nType of the map\nF(obs)-F(calc) - difference Fourier = on\nOk\n"
       "save new commands = Yes\nRun->Refine\nRun->Fourier\n",
       "own.fou", {"=>maptype 6<=", "Type of map : F(obs)-F(cal) - difference Fourier"}},
      {"a distance limit",
       "Run->SetCommands\nDist\nBasic commands\nd(max) according to chemical type = off\nd(max) = 1.8\nOk\n"
       "save new commands = Yes\n",
       "own.m50", {"\ndist\n", "dmax 1.8", "\nend"}},
      {"an item of the Datred menu", "Run->Datred\nExport to SHELX\nSelect output SHELX reflection file = out.hkl\n",
       "out.hkl", {"  -6   0   2    6.18    0.17   1\n"}},
      {"a key switched off and another on",
       "Parameters->Atoms\nEdit mode = on\ny key = on\nz key = on\nOk\n"
       "Parameters->Atoms\nEdit mode = on\ny key = off\nOk\n",
       "own.m40", {"\nS1  ", "      0001000000\nO1  "}},
      {"a field without a label named by the text above it",
       "Run->EditM40\nTransformation of atomic positions\nExplicit\nTranslation vector = 0.5 0 0\nOk\nSelect all\nOk\n",
       "own.m40", {"\nS1        4  1     1.000000 0.654000 0.097000 0.205000\n"}},
      {"lines of the command lists chosen by records",
       "Run->SetCommands\nRefine\nRestrictions\nAtoms/molecules = O1 O2\nCoordinates = on\nAdd\n"
       "Atoms/molecules = N1 C1\nCoordinates = on\nAdd\nrestric O1\nDelete\nOk\n"
       "Equations\nEquation = Uiso[O1]=Uiso[O2]\nAdd\nequation : Uiso[O1]=Uiso[O2]\nLoad\n"
       "Equation = Uiso[N1]=Uiso[C1]\nOk\nsave the last command = Yes\nsave new commands = Yes\n",
       "own.m50", {"\nrefine\n", "\nrestric N1 11 C1\n", "\nequation : Uiso[N1]=Uiso[C1]\n"}, "restric O1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Own o;
    ASSERT_TRUE(fs::exists(o.s.work / "own.m91")) << o.out();
    EXPECT_EQ(o.run(c.commands), 0) << o.out();
    const std::string text = o.file(c.file);
    std::size_t at = 0;
    for (const char* w : c.wanted) {
      at = text.find(w, at);
      ASSERT_NE(at, std::string::npos) << w << "\n" << text << o.out();
    }
    if (c.absent != nullptr) {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
  }
}

// A CIF named unlike the structure, and the KOVREX reflections named in the file manager.
TEST(BatchRoad, ImportsOfFilesNamedByRecords) {
  Own o;
  EXPECT_EQ(o.run("File->Import structure from->CIF\nSelect input CIF file = own.cif\n", "back"), 0) << o.out();
  const std::string m40 = o.file("back.m40");
  EXPECT_NE(m40.find("\nC1        4  1     1.000000 0.092770-0.057390 0.290320\n"), std::string::npos) << m40;
  EXPECT_NE(o.file("back.m50").find("\ncell 5.43 10.2 7.75 90 98.25 90\n"), std::string::npos);

  // Keyword in columns 1-10, name in 11-14, reals of 10 columns from column 21.
  std::ofstream(o.s.work / "k.ctl") << "titl kovrex\n"
                                    << "cell          5.0000    6.0000    7.0000   90.0000   90.0000   90.0000\n"
                                    << "latt      centrosymmetric p\nwave          0.7107\n"
                                    << "xyz       Fe1          0.00000   0.00000   0.00000   1.00000   1.00000\n"
                                    << "biso      Fe1          0.50000\n";
  std::ofstream(o.s.work / "sh.hkl") << "   1   0   0   12.50    0.50\n   0   1   1    3.25    0.20\n"
                                        "   0   0   0    0.00    0.00\n";
  EXPECT_EQ(o.run("File->Import structure from->KOVREX\nDefine the input SHELX file = k.ctl\nOk\n"
                  "Select reflection file = sh.hkl\n",
                  "k"),
            0)
      << o.out();
  EXPECT_NE(o.out().find(" Select reflection file: File = sh.hkl\n"), std::string::npos) << o.out();
  // Intensities and s.u. times ten.
  EXPECT_NE(o.file("k.m91").find("125.0"), std::string::npos) << o.file("k.m91") << o.out();
}

// The input CIF is rewritten only by a record that names the question; a plain Yes is left.
TEST(BatchRoad, ExportOverTheInputCif) {
  Own o;
  const std::string input = o.file("own.cif");
  const char* name = "File->Export structure to->CIF\nSelect the CIF file = own.cif\n";
  EXPECT_EQ(o.run(std::string(name) + "Yes\ncontinue anyhow = Yes\n"), 1) << o.out();
  EXPECT_EQ(o.file("own.cif"), input);
  EXPECT_NE(o.out().find(" Answer: No (the file \"own.cif\" was not written by this run and is kept;\n"),
            std::string::npos)
      << o.out();
  EXPECT_NE(o.out().find(" Warning - the record \"Yes\" is left over\n"), std::string::npos) << o.out();
  EXPECT_EQ(o.run(std::string(name) + "rewrite it = Yes\ncontinue anyhow = Yes\n"), 0) << o.out();
  const std::string cif = o.file("own.cif");
  EXPECT_NE(cif, input);
  EXPECT_NE(cif.find("\n_cell_length_b"), std::string::npos);
  EXPECT_NE(o.out().find(" Answer: Yes (the record \"continue anyhow = Yes\")\n"), std::string::npos) << o.out();
}

// The SHELX export leaves the imported own.ins and own.hkl as they are; a record naming the
// question rewrites the instruction file only, the reflections stay the user's.
TEST(BatchRoad, ExportToShelxKeepsTheInputFiles) {
  Own o;
  const std::string ins = o.file("own.ins"), hkl = o.file("own.hkl");
  o.run("File->Export structure to->SHELX\n");
  EXPECT_EQ(o.file("own.ins"), ins);
  EXPECT_EQ(o.file("own.hkl"), hkl);
  EXPECT_NE(o.out().find(" Answer: No (the file \"own.ins\" was not written by this run and is kept;\n"),
            std::string::npos)
      << o.out();
  EXPECT_NE(o.out().find("the file \"own.ins\" was kept, nothing was exported"), std::string::npos) << o.out();
  o.run("File->Export structure to->SHELX\nrewrite it = Yes\n");
  EXPECT_NE(o.file("own.ins"), ins);
  EXPECT_NE(o.file("own.ins").find("CELL"), std::string::npos);
  EXPECT_EQ(o.file("own.hkl"), hkl);
  EXPECT_NE(o.out().find("the file \"own.hkl\" was kept, no reflections were exported"), std::string::npos)
      << o.out();
}

// The export of reflections offers the existing own.hkl; the preset No of its question asks for
// another name, and the dialog asked again with no record left ends the loop, the file kept.
TEST(BatchRoad, AFileDialogAskedAgainEnds) {
  Own o;
  const std::string hkl = o.file("own.hkl");
  EXPECT_EQ(o.run("Run->Datred\nExport to SHELX\n"), 0) << o.out();
  EXPECT_NE(o.out().find(" Select output SHELX reflection file: cancelled in batch mode, asked again without a new "
                         "record\n"),
            std::string::npos)
      << o.out();
  EXPECT_EQ(o.file("own.hkl"), hkl);
}

// A second phase of a powder structure with its cell, group and atom types, and a cell key of the
// powder options, each on its page of the tab card; the new phase is complete enough for a
// profile refinement of both phases.
TEST(BatchRoad, PowderPhaseAndOptions) {
  testrun::Scratch s("vorn_batchroadpwd_", DataFiles);
  for (const char* e : {".m40", ".m41", ".m50", ".m92"})
    fs::copy_file(fs::path(VORN_TEST_DATA) / "refine/powderbatch" / (std::string("si") + e),
                  s.work / (std::string("si") + e));
  const fs::path log = s.top / "out.txt";
  std::ofstream(s.work / "run.cmd") << "Parameters->Powder\nCell\na = 5.432\na key = on\nOk\n"
                                       "Tools->Phases->New phase\nCell parameters = 5.2 6.3 7.4 90 90 90\n"
                                       "Symmetry\nSpace group = P1\nRadiation\nFormula = Si\nFill form factors\nOk\n";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@run.cmd", "si"}, log), 0) << slurp(log);
  EXPECT_NE(slurp(s.work / "si.m41").find("\n 5.432000 5.431000 5.431000 90.00000 90.00000 90.00000      100000\n"),
            std::string::npos)
      << slurp(s.work / "si.m41");
  const std::string m50 = slurp(s.work / "si.m50");
  const std::size_t second = m50.find("\nphase Phase#2\ncell 5.2 6.3 7.4 90 90 90\n");
  ASSERT_NE(second, std::string::npos) << m50;
  EXPECT_NE(m50.find("\nspgroup P1 1 1\n", second), std::string::npos) << m50;
  EXPECT_NE(m50.find("\nchemform Si\natom Si\n", second), std::string::npos) << m50;
  EXPECT_NE(slurp(s.work / "si.m41").find("phase Phase#2"), std::string::npos);

  std::ofstream(s.work / "run.cmd") << "Run->SetCommands\nRefine\nBasic commands\nMake only profile matching = on\n"
                                       "Ok\nsave new commands = Yes\nRun->Refine\n";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@run.cmd", "si"}, log), 0) << slurp(log);
  EXPECT_NE(slurp(log).find(" Regular end of RODIVA program\n"), std::string::npos) << slurp(log);
  EXPECT_NE(slurp(s.work / "si.ref").find("* Structure data - Phase#2 *"), std::string::npos);
}

// Without graphics no dialog pauses after its Ok: an import of a reflection file, which took
// over a second with the pauses, is over well within a third of a second.
TEST(BatchRoad, NoPauseInBatch) {
  testrun::Scratch s("vorn_batchroadtime_", {"spgroup.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "datred/p21c.m50", s.work / "s.m50");
  std::ofstream(s.work / "s.m40") << "    0    0    0    0\n";
  std::ofstream(s.work / "s.m91") << " 999\n";
  fs::copy_file(fs::path(VORN_SOURCE_DIR) / "examples/own/own.hkl", s.work / "refl.hkl");
  std::ofstream(s.work / "cmds") << "File->Reflection file->Import file(s) from various sources\n"
                                    "SHELX on I = on\nReflection file = refl.hkl\nOk\n";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@cmds", "s"}, s.top / "out.txt"), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#if defined(__SANITIZE_ADDRESS__)
  const double bound = 0.6;  // the sanitizers slow the whole run, the pauses were 1.2 s
#else
  const double bound = 0.3;
#endif
  EXPECT_LT(seconds, bound);
  EXPECT_TRUE(fs::exists(s.work / "s.m95"));
}

}  // namespace
