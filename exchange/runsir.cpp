// The run of an outside structure-solution program in its own directory, and the return of
// the solution it leaves there.
#include "exchange/runsir.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/scal.h"
#include "exchange/zshelxe.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/createtmpfile.h"
#include "platform/files/existfile.h"
#include "platform/files/fechdir.h"
#include "platform/session/fesystem.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

namespace fs = std::filesystem;

bool hascontrol(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

// A copy of a file in the temporary folder, deleted at the latest when the program ends.
std::string aside(const std::string& from) {
  std::string name = tofield("sir", 256);
  int len = 0;
  createtmpfile(name, len, 0);
  name = fs::absolute(std::string(usedpart(name))).string();
  if (!copyfile(from, name)) return "";
  fetmpfilesadd(name);
  return name;
}

// The files named after the structure in the program's directory. What is there before the
// run is kept aside and put back afterwards (an old result moved, so that it is not taken for
// the program's), and every such file that the run leaves is deleted by its name. So the
// structure's own files survive also when the program directory is the structure's.
class RunFiles {
 public:
  // dir: the program's directory as given (blank: the current one), taken from here.
  RunFiles(const std::string& dir, std::string name) : name_(std::move(name)) {
    std::error_code ec;
    dir_ = fs::absolute(dir.empty() ? fs::path(".") : fs::path(dir), ec).lexically_normal().string();
    if (dir_.empty() || dir_.back() != '/') dir_ += '/';
  }

  // false (reported) when a file cannot be kept: then nothing has been touched.
  bool keep() {
    for (const std::string& f : present()) {
      const std::string copy = aside(f);
      if (copy.empty()) {
        fechybne(-1.f, -1.f, "the file \"" + f + "\" cannot be kept aside", "", 0, 2);
        for (const auto& kept : kept_) deletefile(kept.second);
        kept_.clear();
        return false;
      }
      kept_.emplace_back(f, copy);
    }
    for (const auto& kept : kept_) {
      const std::string& f = kept.first;
      const std::string ext = f.substr(f.size() - 4);
      if (ext == ".ins" || ext == ".res" || ext == ".xyz") deletefile(f);
    }
    return true;
  }

  void restore() {
    for (int u : {91, 95}) unitclose(u);
    for (const std::string& f : present()) deletefile(f);
    for (const auto& [f, copy] : kept_) {
      copyfile(copy, f);
      deletefile(copy);
    }
    kept_.clear();
  }

 private:
  std::vector<std::string> present() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_, ec)) {
      const std::string n = e.path().filename().string();
      if (n.size() > name_.size() + 1 && n.compare(0, name_.size() + 1, name_ + ".") == 0 && e.is_regular_file(ec))
        names.push_back(dir_ + n);
    }
    return names;
  }
  std::string dir_, name_;
  std::vector<std::pair<std::string, std::string>> kept_;
};

// Atom n of an EXPO list line: symbol, x, y, z, two numbers of which the second is the
// occupancy, U. A number that cannot be read is 0 and ends the line.
void xyzatom(int n, int type, const std::string& symbol, std::string_view line, int k, int* counter) {
  std::string name(usedpart(symbol));
  std::string number;
  recwrite("(i4)", {++counter[type]}, number);
  name = (name + number).substr(0, 8);
  zhusti(name);
  cm4.Atom(n) = tofield(name, 8);
  cm4.AtType(n) = type;
  cm4.AdpType(n) = 1;
  cm4.AtPart(n) = cm4.AtPhase(n) = 1;
  for (int j = 1; j <= MaxModKind; ++j) cm4.ModFun(n, j) = cm4.NWave(n, j) = cm4.NWaveOrtho(n, j) = 0;
  cm4.OrthoSel(n) = cm4.AtMolFlag(n) = cm4.AdpExtra(n) = cm4.MultOrder(n) = 0;
  cm4.AtParFirst(n) = n == 1 ? KeyAtomFirst : cm4.AtParFirst(n - 1) + 10;
  cm4.AtParCount(n) = 10;
  float v[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  for (int i = 0; i < 6; ++i) {
    int ich = 0;
    sttoreal(line, k, &v[i], 1, false, ich);
    if (ich != 0) {
      v[i] = 0.f;
      break;
    }
  }
  for (int i = 1; i <= 3; ++i) cm4.AtX(i, n) = v[i - 1];
  cm4.Ai(n) = v[4];
  cm4.Beta(1, n) = v[5];
  for (int i = 2; i <= 6; ++i) cm4.Beta(i, n) = 0.f;
}

}  // namespace

int sirreadxyz(int unit, const std::string& name) {
  openfile(unit, name, "formatted", "unknown");
  if (units.ErrFlag != 0) return -1;
  const int kp = metrics.KPhase;
  int counter[MaxAtType + 1] = {};
  bool header = false;
  int n = 0;
  std::string line;
  while (unitreadrecord(unit, line) == UnitOk) {
    line = tofield(line, 80);
    if (idel(line) == 0) continue;
    int k = 0;
    std::string word;
    kus(line, k, word, 15);
    if (!header) {
      header = eqigcase(word, "type");
      setbasicm40(1);
      scal.Scale(1) = 1.f;
      continue;
    }
    uprat(word);
    int type = 1;
    while (type <= atomy.NAtFormula && !eqigcase(atomy.AtTypeName(type, kp), word)) ++type;
    if (type > atomy.NAtFormula) continue;
    if (n >= MaxAtAll) {
      fechybne(-1.f, -1.f, "the solution holds more than " + std::to_string(MaxAtAll) + " atoms", "", 0, 2);
      unitclose(unit);
      return -2;
    }
    xyzatom(++n, type, word, line, k, counter);
  }
  unitclose(unit);
  if (!header) return -1;
  cm4.NAtInd = cm4.NAtAll = cm4.NAtIndLen = n;
  cm4.NAtIndFr = 0;
  cm4.NAtIndPart.fill(0);
  cm4.NAtIndPart(1) = n;
  return n;
}

namespace {

// The solution's atoms brought back to the structure's setting, types found by name prefix.
void backtransform(const SirSetting& set) {
  const int kp = metrics.KPhase;
  for (int i = 1; i <= cm4.NAtInd; ++i) {
    std::string prefix(usedpart(cm4.Atom(i)));
    if (const auto d = prefix.find_first_of("0123456789"); d != std::string::npos) prefix.resize(d);
    for (int t = 1; t <= atomy.NAtFormula; ++t) {
      if (eqigcase(atomy.AtTypeName(t, kp), prefix)) {
        cm4.AtType(i) = t;
        break;
      }
    }
    float xp[3] = {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)}, x[3];
    multm(set.t, xp, x, 3, 3, 1);
    addvek(x, set.s, x, 3);
    for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = x[k - 1];
  }
}

}  // namespace

void runsir(std::string_view ProgDir, std::string_view ProgName) {
  units.ErrFlag = 0;
  const std::string dir(usedpart(ProgDir)), prog(usedpart(ProgName)), name = structurebase();
  if (prog.empty() || hascontrol(dir) || hascontrol(prog) || hascontrol(name)) {
    fechybne(-1.f, -1.f, "the program or the structure name holds a character that cannot be used", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  const bool powder = baskeys.PowderData != 0;
  const bool expolist = powder && eqigcase(prog, worksp.ExpoName);
  const bool warning = eqigcase(prog, worksp.Sir2002Name) || eqigcase(prog, worksp.Expo2004Name);
  std::string structdir(usedpart(baskeys.CurrentDir.substr(0, 128)));
  if (structdir.empty()) {
    std::error_code ec;
    structdir = fs::current_path(ec).string() + "/";
  }
  RunFiles files(dir, name);
  if (!files.keep()) {
    units.ErrFlag = 1;
    return;
  }
  auto fail = [&](int jobunit) {
    unitclose(jobunit);
    files.restore();
    units.ErrFlag = 1;
  };
  // 1. the job file
  const int job = nextlogicnumber();
  openfile(job, dir + name + (powder ? ".exp" : ".sir"), "formatted", "unknown");
  if (units.ErrFlag != 0) return fail(job);
  // 2. combination of satellites with their main reflections
  const int kp = metrics.KPhase;
  bool combine = false;
  if (modul.NDimI == 1 && (!powder || pwdc.MaxSat(1, kp) > 0))
    combine = feyesno(-1.f, -1.f, "Do you want to combine main reflections and satellites?", 1);
  // 3. the group in the program's setting
  SirSetting set;
  if (!sirsetting(sirgroupsymbol(), set)) return fail(job);
  // 4. the job lines and the reflections
  sirjobhead(job, set);
  const bool written = powder ? sirpowderreflections(job, dir + name + ".rfl", set)
                              : sirreflections(job, dir + name + ".hkl", set, combine);
  if (!written || units.ErrFlag != 0) return fail(job);
  sirjobend(job);
  unitclose(job);
  if (units.ErrFlag != 0) return fail(job);
  // 5.-8. the program in its directory
  if (fechdir(dir) != 0) {
    fechdir(structdir);
    fechybne(-1.f, -1.f, "the directory \"" + dir + "\" of the program cannot be used", "", 0, 2);
    return fail(job);
  }
  if (warning) {
    const std::string label = eqigcase(prog, worksp.Expo2004Name) ? "Expo2004" : "SIR2002";
    infow.NInfo = 3;
    infow.TextInfo(1) = tofield("The program " + label + " doesn't save automatically the result", 75);
    infow.TextInfo(2) = tofield("in a form convenient for VORN2000. Therefore you have to do", 75);
    infow.TextInfo(3) = tofield("it yourself. The only accepted format is the SHELX format.", 75);
    grc.EventTimeOut = 10000;
    feinfoout(-1.f, -1.f, "IMPORTANT WARNING");
    grc.EventTimeOut = 0;
  }
  // A program of the directory is started there, one of the search path by its name.
  fesystemwords({dir.empty() ? prog : "./" + prog, name}, true);
  units.ErrFlag = 0;
  // 9. the result
  bool accepted = false, imported = true;
  int natoms = 0;
  std::string solution;  // the imported .m40 kept until the structure's files are back
  if (expolist) {
    if (existfile(name + ".xyz") && feyesno(-1.f, -1.f, "Do you want to accept the solution?", 1)) {
      accepted = true;
      natoms = sirreadxyz(job, name + ".xyz");
    }
  } else if ((existfile(name + ".ins") || existfile(name + ".res")) &&
             feyesno(-1.f, -1.f, "Do you want to accept the solution?", 1)) {
    accepted = true;
    // The program's input is no data of the solution: the import converts no reflections.
    deletefile(name + ".hkl");
    units.ErrFlag = 0;
    zshelxe(1);
    imported = units.ErrFlag == 0 && existfile(name + ".m40");
    if (imported) {
      natoms = cm4.NAtInd;
      solution = aside(name + ".m40");
      imported = !solution.empty();
    }
  }
  // 10.-11. clean-up and back to the structure
  unitclose(job);
  files.restore();
  if (idel(baskeys.CurrentDir) > 0) baskeys.CurrentDir = tofield(structdir, static_cast<int>(baskeys.CurrentDir.size()));
  fechdir(structdir);
  units.ErrFlag = 0;
  const bool take = accepted && natoms > 0 && (expolist || !solution.empty());
  if (!take) {
    if (!solution.empty()) deletefile(solution);
    if (accepted) {
      // The import left its own basic data and atoms in memory.
      iom50(0, 0);
      iom40(0, 0);
      if (natoms == -2 || !imported) units.ErrFlag = 1;
    }
    return;
  }
  // 12.-13. the solution in the structure's setting
  const std::string m40 = name + ".m40", m41 = name + ".m41";
  const bool had40 = existfile(m40), had41 = existfile(m41);
  const std::string old40 = had40 ? aside(m40) : "", old41 = had41 ? aside(m41) : "";
  if ((had40 && old40.empty()) || (had41 && old41.empty())) {
    fechybne(-1.f, -1.f, "the structure's files cannot be kept aside, the solution is not taken", "", 0, 2);
    for (const std::string& f : {solution, old40, old41})
      if (!f.empty()) deletefile(f);
    iom50(0, 0);
    iom40(0, 0);
    units.ErrFlag = 1;
    return;
  }
  if (expolist) iom40(1, 0);
  else copyfile(solution, m40);
  if (units.ErrFlag == 0) iom50(0, 0);
  if (units.ErrFlag == 0) iom40(0, 0);
  if (units.ErrFlag <= 0) {
    units.ErrFlag = 0;
    backtransform(set);
    iom40(1, 0);
  }
  const bool ok = units.ErrFlag == 0;
  if (!ok) {
    // The structure as it was: its files, and its model read back.
    if (had40) copyfile(old40, m40);
    else deletefile(m40);
    if (had41) copyfile(old41, m41);
    units.ErrFlag = 0;
    iom50(0, 0);
    iom40(0, 0);
    units.ErrFlag = 1;
  } else {
    deletefile(std::string(usedpart(units.M40CopyName)));
  }
  for (const std::string& f : {solution, old40, old41})
    if (!f.empty()) deletefile(f);
}

}  // namespace vorn
