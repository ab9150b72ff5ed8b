// A scratch directory holding one structure of tests/data/dist, read as the main program reads
// it before a command, with the console captured.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "dist/dist.h"
#include "dist/distrecords.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "runprogram.h"
#include "scratchstructure.h"

namespace disttest {

namespace fs = std::filesystem;

using scratchtest::readtext;
using testrun::lines;

class DistScratch : public scratchtest::ScratchStructure<> {
 protected:
  void SetUp() override {
    ScratchStructure::SetUp();
    vorn::consolecapturestart();
  }
  void TearDown() override {
    vorn::consolecapturestop();
    ScratchStructure::TearDown();
  }
  // Copies the fixture (with dist lines in place of its block when given) and reads it.
  void use(const std::string& name, const std::string& block = "") {
    scratchtest::copystructure(fs::path(VORN_TEST_DATA) / "dist" / name, dir_, name, block);
    readstructure(name);
  }
  std::vector<vorn::DistRecord> records(const std::string& ext) {
    std::vector<vorn::DistRecord> out;
    const int u = 77;
    if (vorn::unitopen(u, name_ + ext, vorn::UnitForm::Unformatted, "old") != vorn::UnitOk) return out;
    vorn::DistRecord r;
    while (vorn::readdistrecord(u, r)) out.push_back(r);
    vorn::unitclose(u);
    return out;
  }
  std::string file_(const std::string& name) { return readtext(dir_ / name); }
};

// "Run->Dist" of the program in batch mode on a copy of the fixture name, its dist block
// replaced by block when given; the scratch directory goes with the object.
struct BatchDist {
  testrun::Scratch scratch;
  fs::path top, work;
  int status = -1;
  std::string log;
  BatchDist(const std::string& name, const std::string& block = "")
      : BatchDist(fs::path(VORN_TEST_DATA) / "dist" / name, name, block) {}
  // The structure name of the directory from; the installation gets the files data of
  // source/data in place of the test stand-ins.
  BatchDist(const fs::path& from, const std::string& name, const std::string& block,
            std::initializer_list<const char*> data = {})
      : scratch("vorndistrun", data), top(scratch.top), work(scratch.work) {
    scratchtest::copystructure(from, work, name, block);
    std::ofstream(work / "cmds.txt") << "Run->Dist\n";
    status = testrun::runprogram(work, scratch.inst, {"@cmds.txt", name}, top / "out.txt");
    log = readtext(top / "out.txt");
  }
  std::string file(const std::string& name) const { return readtext(work / name); }
};

}  // namespace disttest
