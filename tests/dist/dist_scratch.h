// A scratch directory holding one structure of tests/data/dist, read as the main program reads
// it before a command, with the console captured.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dist/dist.h"
#include "dist/distrecords.h"
#include "editm50/editm50.h"
#include "files/vornreset.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/fileunits.h"
#include "platform/fieldtext.h"
#include "platform/units.h"
#include "platform/worksp.h"
#include "runprogram.h"

namespace disttest {

namespace fs = std::filesystem;

inline std::string readtext(const fs::path& p) { return testrun::slurp(p); }

using testrun::lines;

class DistScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorndistXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    vorn::unitcloseall();
    vorn::installem50services();
    vorn::worksp.InstallDir = vorn::tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    vorn::worksp.TmpDir = vorn::tofield(dir_.string() + "/", 256);
    vorn::consolecapturestart();
  }
  void TearDown() override {
    vorn::unitcloseall();
    vorn::consolecapturestop();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Copies the fixture (with dist lines in place of its block when given) and reads it.
  void use(const std::string& name, const std::string& block = "") {
    name_ = name;
    const fs::path from = fs::path(VORN_TEST_DATA) / "dist" / name;
    fs::copy_file(from / (name + ".m40"), dir_ / (name + ".m40"), fs::copy_options::overwrite_existing);
    std::string m50 = readtext(from / (name + ".m50"));
    if (!block.empty()) m50 = m50.substr(0, m50.rfind("dist\n")) + "dist\n\n" + block + "end\n";
    std::ofstream(dir_ / (name + ".m50"), std::ios::binary) << m50;
    vorn::units.ErrFlag = 0;
    vorn::file.StructureName = vorn::tofield(name, 80);
    vorn::file.StructureNameLen = static_cast<int>(name.size());
    vorn::vornreset();
    vorn::units.ErrFlag = 0;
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
  std::string file(const std::string& ext) { return readtext(dir_ / (name_ + ext)); }
  std::string file_(const std::string& name) { return readtext(dir_ / name); }
  std::string messages() {
    std::string m = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return m;
  }
  fs::path dir_, old_;
  std::string name_;
};

// "Run->Dist" of the program in batch mode on a copy of the fixture name, its dist block
// replaced by block when given; the scratch directory goes with the object.
struct BatchDist {
  fs::path top, work;
  int status = -1;
  std::string log;
  BatchDist(const std::string& name, const std::string& block = "")
      : BatchDist(fs::path(VORN_TEST_DATA) / "dist" / name, name, block) {}
  // The structure name of the directory from; the installation gets the files data of
  // source/data in place of the test stand-ins.
  BatchDist(const fs::path& from, const std::string& name, const std::string& block,
            const std::vector<std::string>& data = {}) {
    char tmpl[] = "/tmp/vorndistrunXXXXXX";
    if (mkdtemp(tmpl) == nullptr) return;
    top = tmpl;
    const fs::path inst = top / "inst";
    work = top / "work";
    fs::create_directories(inst / "tmp");
    fs::create_directories(work);
    fs::copy(fs::path(VORN_TEST_DATA) / "install", inst, fs::copy_options::recursive);
    for (const std::string& f : data)
      fs::copy_file(fs::path(VORN_SOURCE_DIR) / "source" / "data" / f, inst / "source" / "data" / f,
                    fs::copy_options::overwrite_existing);
    fs::copy_file(from / (name + ".m40"), work / (name + ".m40"));
    std::string m50 = readtext(from / (name + ".m50"));
    if (!block.empty()) m50 = m50.substr(0, m50.rfind("dist\n")) + "dist\n\n" + block + "end\n";
    std::ofstream(work / (name + ".m50"), std::ios::binary) << m50;
    std::ofstream(work / "cmds.txt") << "Run->Dist\n";
    status = testrun::runprogram(work, inst, {"@cmds.txt", name}, top / "out.txt");
    log = readtext(top / "out.txt");
  }
  ~BatchDist() {
    if (!top.empty()) fs::remove_all(top);
  }
  std::string file(const std::string& name) const { return readtext(work / name); }
};

}  // namespace disttest
