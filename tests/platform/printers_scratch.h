// Stand-in "lp" and "lpstat" put first in PATH for one test. lpstat prints the file
// "lpstat-p", "lpstat-a" or "lpstat-d" of the stub directory (failing when it is missing);
// lp writes its arguments one a line into "lp.args", copies the file into "lp.file" and exits
// with the number in "lp.rc".
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scratchfolder.h"

namespace printerstest {

class StubPrinters {
 public:
  StubPrinters() {
    put("lpstat",
        "#!/bin/sh\n"
        "d=$(dirname \"$0\")\n"
        "[ -f \"$d/lpstat$1\" ] || exit 1\n"
        "cat \"$d/lpstat$1\"\n");
    put("lp",
        "#!/bin/sh\n"
        "d=$(dirname \"$0\")\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; last=$a; done > \"$d/lp.args\"\n"
        "cp -- \"$last\" \"$d/lp.file\" 2>/dev/null\n"
        "echo \"request id is x-1 (1 file(s))\"\n"
        "exit $(cat \"$d/lp.rc\" 2>/dev/null || echo 0)\n");
    chmod((dir_ + "/lpstat").c_str(), 0755);
    chmod((dir_ + "/lp").c_str(), 0755);
    const char* p = getenv("PATH");
    hadpath_ = p != nullptr;
    if (p) oldpath_ = p;
    setenv("PATH", (dir_ + ":" + oldpath_).c_str(), 1);
  }
  ~StubPrinters() {
    if (hadpath_) setenv("PATH", oldpath_.c_str(), 1);
    else unsetenv("PATH");
  }
  StubPrinters(const StubPrinters&) = delete;
  StubPrinters& operator=(const StubPrinters&) = delete;

  // The printers of "lpstat -p" and the system default of "lpstat -d".
  void printers(const std::string& list, const std::string& def) {
    std::string p;
    std::size_t i = 0;
    while (i < list.size()) {
      std::size_t j = list.find(',', i);
      if (j == std::string::npos) j = list.size();
      p += "printer " + list.substr(i, j - i) + " is idle.  enabled since Mon 01 Jan 2026\n";
      i = j + 1;
    }
    put("lpstat-p", p);
    put("lpstat-d", def.empty() ? "no system default destination\n"
                                : "system default destination: " + def + "\n");
  }
  void put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary | std::ios::trunc) << text;
  }
  void lpexit(int rc) { put("lp.rc", std::to_string(rc) + "\n"); }
  // The arguments of the last lp run; empty when lp did not run.
  std::string lpargs() const {
    std::ifstream f(dir_ + "/lp.args", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // What lp was given to print.
  std::string lpfile() const {
    std::ifstream f(dir_ + "/lp.file", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Only the stub directory is searched: neither lp nor lpstat (the stubs need a shell).
  void nothinginstalled() {
    std::filesystem::remove(dir_ + "/lp");
    std::filesystem::remove(dir_ + "/lpstat");
    setenv("PATH", dir_.c_str(), 1);
  }
  const std::string& dir() const { return dir_; }

 private:
  scratchtest::ScratchFolder folder_{"vornlp"};
  std::string dir_ = folder_.string();
  std::string oldpath_;
  bool hadpath_ = false;
};

}  // namespace printerstest
