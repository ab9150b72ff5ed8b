// A scratch directory with the structure "s" current, the installation data of the source
// tree, blocks reset, batch answers (end of input) and the console captured; the temporary
// folder is given back as it was.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratchfolder.h"

namespace importtest {

void writebytes(const std::string& name, const std::string& bytes);
std::string readbytes(const std::string& name);
bool exists(const std::string& name);
// An installation "inst" in the current directory with the source tree's data, its space-group
// table without the records of SYMBOL, made the installation directory of the run.
void installwithoutgroup(const std::string& symbol);
// The rows "element lambda f' f''" of a reference file of the test data (tools/ref/*_xraylib.py),
// its first line a comment.
struct AnomRow {
  std::string el;
  float lambda = 0.f, f1 = 0.f, f2 = 0.f;
};
std::vector<AnomRow> anomrows(const std::string& file);

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // What went to the console since the last call.
  std::string messages();
  // Resets the model and reads s.m50 and s.m40 back; returns the console text.
  std::string readback();
  // The model of this instruction file as s.ins, imported with caller code 1.
  void importins(const std::string& ins);
  std::filesystem::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
  // The temporary folder as it was: fixtures point it into the scratch directory, which
  // TearDown removes.
  std::string tmpdir_;
};

}  // namespace importtest
