/*
 * Settles what the arguments alone can decide before anything starts, and looks ahead for a batch
 * run. commandlineoptions goes over the arguments twice, so a request for help or the version wins
 * over an unknown option wherever it stands. commandsmakestructure and structureexists are
 * separate tests that read the command file and the working folder; they share no state and change
 * nothing on disk.
 */
#include "main/commandline.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace vorn {

std::string usagetext() {
  return "Usage: vorn2000 [@COMMANDS] [STRUCTURE] [-vorndir DIR] [-debug]\n"
         "       vorn2000 --help | -h | --version\n"
         "\n"
         "  STRUCTURE     the path of the structure: its files STRUCTURE.m40, .m50, ... in that\n"
         "                folder; a last extension is dropped (own.ins names the structure own).\n"
         "                Without it, the last structure of the history that no run has open.\n"
         "  @COMMANDS     batch mode: the records of the command file COMMANDS are run without\n"
         "                the window; exit status 0 when every command ran and every record was\n"
         "                taken, 1 after an Error or a Warning about a record.\n"
         "  -vorndir DIR  the installation folder (its source/ and bmp/), in place of VORNDIR.\n"
         "  -debug        a trace of the run on the console.\n"
         "\n"
         "With a display ($DISPLAY) and no command file the window opens on the structure;\n"
         "without a display the run is in batch mode and needs a command file.\n"
         "\n"
         "Environment:\n"
         "  VORNDIR       the installation folder\n"
         "  VORN_THREADS  the threads of a refinement, 1 to 256 (default: the cores, at most 8)\n";
}

namespace {

bool is(std::string_view a, std::string_view b) { return a == b; }

// The record as menu paths are compared: lower case, no "%", no blanks around "->".
std::string pathform(std::string r) {
  // For example "  %File -> Structure -> Open" becomes "file->structure->open".
  std::string out;
  for (char c : r)
    if (c != '%') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The replacement can shorten the text, so p goes back to where the arrow now begins and the
  // search resumes behind it. In "run  ->  datred" the arrow at 5 gives a = 3 and b = 9, and the
  // next search starts at 5.
  for (size_t p = out.find("->"); p != std::string::npos; p = out.find("->", p + 2)) {
    size_t a = p;
    while (a > 0 && out[a - 1] == ' ') --a;
    size_t b = p + 2;
    while (b < out.size() && out[b] == ' ') ++b;
    out.replace(a, b - a, "->");
    p = a;
  }
  size_t s = out.find_first_not_of(" \t\r");
  return s == std::string::npos ? std::string() : out.substr(s);
}

}  // namespace

int commandlineoptions(int argc, const char* const* argv, bool batch, std::ostream& out,
                       std::ostream& err) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (is(a, "--help") || is(a, "-h")) {
      out << usagetext();
      return 0;
    }
    if (is(a, "--version")) {
      out << "vorn2000 version " << VersionDate << "\n";
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
    if (a == "-vorndir") {
      // The value is passed over, so a folder whose name begins with "-" is not taken for an
      // unknown option.
      ++i;
    } else if (a.size() > 1 && a[0] == '-' && a != "-debug") {
      // A lone "-" is too short to count as an option and passes, as do @COMMANDS and the
      // structure.
      err << "Error - unknown option \"" << argv[i] << "\"\n\n" << usagetext();
      return 2;
    }
  }
  if (batch && argc <= 1) {
    err << "Error - without a display the run needs a command file and a structure\n\n" << usagetext();
    return 2;
  }
  return -1;
}

bool commandsmakestructure(const std::string& commands) {
  // Written as pathform returns them and compared as beginnings, so the entry ending in "->"
  // covers each line of that submenu.
  static const char* const makers[] = {"file->import structure from->", "file->reflection file->import",
                                       "file->structure->open", "file->structure->copy in", "run->editm50", "run->datred"};
  // A file that cannot be opened yields no record, and the answer is false.
  std::ifstream in(commands);
  for (std::string r; std::getline(in, r);) {
    const std::string p = pathform(r);
    for (const char* m : makers)
      if (p.rfind(m, 0) == 0) return true;
  }
  return false;
}

bool structureexists(const std::string& name) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
    const std::string f = e.path().filename().string();
    // With the name own, own.m40 fits; own.m401 fails on its length and own.mxy on the digits.
    if (f.size() == name.size() + 4 && f.compare(0, name.size() + 2, name + ".m") == 0 &&
        std::isdigit(static_cast<unsigned char>(f[name.size() + 2])) &&
        std::isdigit(static_cast<unsigned char>(f[name.size() + 3])))
      return true;
  }
  return false;
}

}  // namespace vorn
