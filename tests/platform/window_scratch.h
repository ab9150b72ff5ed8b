// A scratch installation and working directory for the window tests, with an off-screen kit,
// a test clock and every window-side block reset.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kit/clock.h"
#include "platform/messages/console.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edwa.h"
#include "platform/blocks/ikonc.h"
#include "platform/fepc.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/window/inic.h"
#include "platform/kit/kit.h"
#include "platform/blocks/okno.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/tmpfiles.h"
#include "scratchfolder.h"

namespace windowtest {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a test that must tell missing from empty checks existence separately.
inline std::string readtext(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The file's lines without their line ends.
inline std::vector<std::string> readlines(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

// Replaces what the file held. The folder must exist already, since the stream does not create it
// and a failed open is not reported.
inline void writetext(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << text;
}

// Handle 0 is the window, w95.CanvasBitmap its canvas copy. The size is dropped, so compare only
// images of equal dimensions.
inline std::vector<std::uint32_t> pixels(int handle) {
  int w, h;
  return vorn::kitsnapshot(handle, w, h);
}

// Also called between cases inside a test. It clears the screen size and worksp, so a test sets
// kitsetscreensize and InstallDir after it and before inic.
inline void resetwindowside() {
  vorn::kitreset();
  vorn::kitsetoffscreen(true);
  vorn::kitsetscreensize(0, 0);
  vorn::resetbaskeys();
  vorn::resetgrc();
  vorn::resetw95();
  vorn::resetworksp();
  vorn::resetcolors();
  vorn::resetokno();
  vorn::resetunits();
  vorn::resetfile();
  vorn::resettmpfiles();
  vorn::resetdefsize();
  vorn::resetmouseshape();
  vorn::resetedwa();
  vorn::resetikonc();
  vorn::unitcloseall();
  vorn::clocktest(true, 0);
}

// SetUp opens no window; a test calls start() or writes its own settings and calls inic(). The
// working directory and the blocks belong to the whole process, so these tests cannot share one
// process in parallel.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornwindow").string();
    ASSERT_FALSE(dir_.empty());
    install_ = dir_ + "/install/";
    std::filesystem::create_directories(install_ + "tmp");
    std::filesystem::create_directories(dir_ + "/work");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_ + "/work");
    resetwindowside();
    vorn::consolesetinput("");
  }
  void TearDown() override {
    // The graphics must close before the reset, because fegrquit still reads w95, for instance to
    // note the window position.
    vorn::fegrquit();
    resetwindowside();
    // Has to follow resetwindowside, which switches the test clock on again.
    vorn::clocktest(false);
    vorn::consoleclearinput();
    // Leaves the scratch folder before it is deleted.
    std::filesystem::current_path(old_);
    scratch_.remove();
  }
  std::string ini() const { return install_ + "Vorn2000.ini"; }
  // Starts the graphics on an off-screen window of width x height with a known font cell, so
  // no measurement runs.
  void start(int width = 400, int height = 300) {
    // Must be written before inic reads it. At 400 pixels across 279.4 units a pixel is 0.6985
    // units, so the 2.1 x 4.2 cell is about 3 x 6 pixels.
    writetext(ini(), "vorn2000.WindowWidth: " + std::to_string(width) + "\nvorn2000.WindowHeight: " +
                         std::to_string(height) +
                         "\nvorn2000.BasicFontWidth: 2.1\nvorn2000.BasicFontHeight: 4.2\n"
                         "vorn2000.BasicFontHeightCorr: 0.3\n");
    vorn::worksp.InstallDir = install_;
    // InstallDir is a field of 256 characters padded with blanks.
    vorn::worksp.InstallDir.resize(256, ' ');
    vorn::inic();
  }
  // install_ ends in a slash and dir_ does not, so names are appended to install_ directly.
  std::string dir_, install_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

}  // namespace windowtest
