/*
 * Hands the crystal to the outside program through files and takes its faces back. runxshape works
 * in a fixed order: the contents dialog gives the formula and the units, the cell volume is
 * computed, xshapecrslines turns these and the faces into the crystal file, pointini names that
 * file in the settings, and after the run readback collects the face lines. The faces in plochy
 * are replaced only when they differ and the user agrees. Failures travel in units.ErrFlag, which
 * runxshape settles at the end, after the work files are deleted.
 */
#include "datred/corrections/runxshape.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/scattering/formula.h"
#include "datred/sgtest/draverage.h"
#include "datred/corrections/morf.h"
#include "datred/reflfile/drexport.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/plochy.h"
#include "files/records/writelabeledrecord.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/konst.h"
#include "platform/files/existfile.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/session/fesystem.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/session/feosvariable.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "platform/files/writelinesfile.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// Limit for the whole settings line. "LastFile=" takes 9 characters, which leaves 141 for the file
// name.
constexpr std::size_t MaxLastFile = 150;

std::string numbers(std::string_view format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

// s without leading and trailing blanks.
std::string upper(std::string s) {
  velka(s);
  return s;
}

std::string labelled(std::string_view label, const std::string& text) {
  int pos = 0;
  return labeledrecord(label, text, pos);
}

// The operator as X-Shape reads it: the three components joined by commas.
std::string symmline(int isym) {
  const int kp = metrics.KPhase;
  std::string parts[6];
  codesym(&symm.SymmRot(1, isym, 1, kp), &symm.SymmTrans(1, isym, 1, kp), parts, 0, SymmTextLen);
  std::string joined;
  for (int i = 0; i < 3; i++) joined += tofield(parts[i], SymmTextLen);
  joined = std::string(usedpart(joined));
  std::string out;
  bool inword = false;
  // Each run of blanks between two components becomes one comma: "x   -y   z+1/2" gives
  // "x,-y,z+1/2". Blanks at the front add nothing, as inword is still false there.
  for (char c : joined) {
    if (c != ' ') {
      out += c;
      inword = true;
    } else if (inword) {
      out += ',';
      inword = false;
    }
  }
  return "SYMM " + out.substr(0, std::min<std::size_t>(out.size(), 80));
}

// The box of the start of X-Shape.
void startbox(const std::string& b) {
  // The text before the name takes 58 characters and the text after it 6, so a name of up to 11
  // characters fits whole into the 75 of an information line. With a longer name the end of the
  // sentence is cut.
  std::string second = "crystal shape. The crystal data were written to the file \"" +
                       b.substr(0, std::min<std::size_t>(b.size(), 17)) + ".crs\".";
  if (second.size() > 75) second.resize(75);
  const char* const lines[7] = {"Vorn2000 will now start X-shape to allow you optimize and/or modify your", "",
                                "You should open this file in X-shape and it will be rewritten when the",
                                "save command in X-shape command is applied.",
                                "                          IMPORTANT WARNING !!!",
                                "X-shape will not ask you before closing if you want to save made",
                                "changes. You have to do it youself before closing."};
  for (int i = 1; i <= 7; i++) infow.TextInfo(i) = tofield(i == 2 ? second : std::string(lines[i - 1]), 75);
  infow.NInfo = 7;
  feinfoout(-1.f, -1.f, "INFORMATION");
}

// Lines of a text file as they stand (a CR before the LF kept with its line).
bool readlines(const std::string& name, std::vector<std::string>& lines) {
  // Binary mode keeps a CR at the end of a line, from which xshapeini learns the line ends of the
  // file. A last line without LF is still taken, and a final LF adds no empty line.
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, lf - at));
    at = lf + 1;
  }
  return true;
}

// X-Shape's settings file pointed at crs; false when it cannot be written (reported).
bool pointini(const std::string& crs) {
  std::string windir(256, ' ');
  feosvariable("WINDIR", windir);
  const std::string dir(usedpart(windir));
  // The field is filled with blanks beforehand, so a blank result means that there is no value.
  if (dir.find_first_not_of(' ') == std::string::npos) {
    fechybne(-1.f, -1.f, "the settings file of X-shape cannot be opened", "the variable WINDIR is not set", 0, 2);
    return false;
  }
  const std::string ini = dir + "/stoe.ini";
  // Checked before the settings file is touched, so a name that is too long leaves it as it was.
  if (9 + crs.size() > MaxLastFile) {
    fechybne(-1.f, -1.f, "the name of the crystal file is too long for X-shape", crs, 0, 2);
    return false;
  }
  std::vector<std::string> lines;
  // A missing settings file is no error: lines stays empty and xshapeini starts the section. A
  // file that exists but cannot be read stops the run, since writing would lose its other
  // settings.
  if (existfile(ini) && !readlines(ini, lines)) {
    fechybne(-1.f, -1.f, "the file \"" + ini + "\" cannot be opened", "", 0, 2);
    return false;
  }
  if (!writelinesfile(ini, xshapeini(lines, crs))) {
    fechybne(-1.f, -1.f, "the file \"" + ini + "\" cannot be written", "", 0, 2);
    return false;
  }
  return true;
}

// The face lines of the crystal file after X-Shape; false when it cannot be opened.
bool readback(const std::string& crs, int& n, Arr2<float, 4, MaxFaces>& faces) {
  const int unit = nextlogicnumber();
  openfile(unit, crs, "formatted", "old");
  // ErrFlag stays set here, and runxshape carries it into its own result.
  if (units.ErrFlag != 0) return false;
  n = 0;
  std::string line;
  while (unitreadrecord(unit, line) == UnitOk) {
    line = line.substr(0, std::min<std::size_t>(line.size(), 80));
    mala(line);
    if (usedpart(line) == "end") break;
    // The line is in lower case by now, so FACE matches too. The numbers are read from position 4,
    // directly after the keyword.
    if (line.compare(0, 4, "face") != 0) continue;
    float v[4];
    int k = 4, ich = 0;
    sttoreal(line, k, v, 4, false, ich);
    // An unreadable face line is passed over, and faces beyond MaxFaces are dropped, so n never
    // passes the size of the array.
    if (ich != 0 || n >= MaxFaces) continue;
    n++;
    for (int c = 1; c <= 4; c++) faces(c, n) = v[c - 1];
  }
  closeifopened(unit);
  return true;
}

void activate(int n) {
  event.EventType = kEventEditWindow;
  event.EventNumber = n;
  event.EventNumberAbs = edw.EdwFr + n - 1;
}

}  // namespace

void drreadcontents(int& ich) {
  // pitfor takes no text and works on cabs.Formula, so each entry is written there at once. This
  // copy is what Esc brings back.
  const std::string formula = cabs.Formula;
  // Preset to 1, so that a dialog that could not be created counts as cancelled.
  ich = 1;
  int id = nextquestid();
  if (id == 0) return;
  fequestcreate(id, -1.f, -1.f, 160.f, 0, 2, "Cell contents", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 60.f, 1, "%Formula", "L", 95.f, defsize.EdwYd, 1);
  const int wformula = edw.EdwLastMade;
  fequeststringedwopen(wformula, usedpart(cabs.Formula));
  fequestedwmake(id, 5.f, 2, 60.f, 2, "Formula %units", "L", 20.f, defsize.EdwYd, 0);
  const int wunits = edw.EdwLastMade;
  fequestintedwopen(wunits, cabs.NUnits, false);
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventEditWindow && event.CheckNumber == wformula) {
      cabs.Formula = tofield(edwstringquest(wformula).substr(0, 80), 80);
      int pich = 0;
      pitfor(pich);
      // Sends the user back to the formula when pitfor rejects it.
      if (pich != 0) activate(wformula);
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    cabs.Formula = tofield(edwstringquest(wformula).substr(0, 80), 80);
    int pich = 0;
    pitfor(pich);
    // The units are taken over only after Ok, so Esc needs no copy of them.
    fequestintfromedw(wunits, cabs.NUnits);
  } else {
    // Restoring the text is not enough: it is parsed again so that the results of pitfor belong to
    // the old formula.
    cabs.Formula = formula;
    int pich = 0;
    pitfor(pich);
  }
  fequestremove(id);
}

// Needs metrics.CellVolume of the current phase, which runxshape sets beforehand. When it returns
// false, lines is incomplete and must not be written.
bool xshapecrslines(std::vector<std::string>& lines) {
  const int kp = metrics.KPhase;
  const Arr1<float, 6>& c = zakladd.cell1;
  lines.push_back("TITL *** file transported from datred ***");
  lines.push_back(labelled("CELL", numbers("(f9.6,3f10.4,3f10.2)",
                                           {atomy.LamAve, c(1), c(2), c(3), c(4), c(5), c(6)})));
  // Gives 1 for ICentro 1 and -1 for ICentro 2.
  lines.push_back(labelled("LATT", numbers("(i2)", {3 - 2 * symm.ICentro})));
  for (int i = 1; i <= symm.NSymm; i++) lines.push_back(symmline(i));
  std::string sfac = "SFAC ";
  for (int i = 1; i <= cabs.NFormula; i++) sfac += " " + trimmed(cabs.FormulaAt(i, kp));
  lines.push_back(sfac);
  std::string unit;
  double sum = 0.;
  // Runs over the atoms in the order of the SFAC line, so that each number in UNIT stands at the
  // place of its atom. sum holds the cross-sections of one formula unit.
  for (int i = 1; i <= cabs.NFormula; i++) {
    const float count = cabs.FormulaCount(i, kp);
    unit += numbers("(f10.3)", {float(cabs.NUnits) * count});
    float sigma = 0.f;
    int ierr = 0;
    crlreadabscoeff(trimmed(cabs.FormulaAt(i, kp)), sigma, ierr);
    if (ierr != 0) {
      if (ierr == 1 || ierr == 2)
        fechybne(-1.f, -1.f, "the absorption cross-section of \"" + trimmed(cabs.FormulaAt(i, kp)) + "\"",
                 "cannot be found in the atom data", 0, 2);
      units.ErrFlag = 1;
      return false;
    }
    sum += count * sigma;
  }
  lines.push_back(labelled("UNIT", unit));
  const float v = metrics.CellVolume(1, kp);
  // The cross-sections of the whole cell over its volume: 4 units with a sum of 500 in a volume of
  // 1000 give 2. A zero volume gives 0 instead of a division by zero.
  const float mu = v > 0.f ? static_cast<float>(cabs.NUnits * sum / v) : 0.f;
  lines.push_back(labelled("ABSC", numbers("(2f10.2)", {0.5f, mu})));
  for (int f = 1; f <= plochy.NFaces; f++)
    lines.push_back(labelled("FACE", numbers("(4f12.5)", {plochy.FaceRec(1, f), plochy.FaceRec(2, f),
                                                          plochy.FaceRec(3, f), plochy.FaceRec(4, f)})));
  lines.push_back("END");
  return true;
}

std::vector<std::string> xshapeini(std::vector<std::string> lines, const std::string& crs) {
  // The first line decides the line ends, so that the new line gets a CR exactly when that one has
  // it.
  const bool cr = !lines.empty() && !lines[0].empty() && lines[0].back() == '\r';
  const std::string end = cr ? "\r" : "";
  auto bare = [](std::string s) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return trimmed(s);
  };
  const std::string key = "LastFile=" + crs + end;
  std::size_t section = lines.size();
  for (std::size_t i = 0; i < lines.size(); i++)
    if (upper(bare(lines[i])) == "[X-SHAPE]") {
      section = i;
      break;
    }
  // No such section, or no lines at all: both lines go to the end.
  if (section == lines.size()) {
    lines.push_back("[X-SHAPE]" + end);
    lines.push_back(key);
    return lines;
  }
  std::size_t i = section + 1;
  for (; i < lines.size(); i++) {
    const std::string b = bare(lines[i]);
    // The search ends at the next section, so a LastFile entry that belongs to another section is
    // left alone.
    if (!b.empty() && b[0] == '[') break;
    if (upper(b.substr(0, std::min<std::size_t>(b.size(), 9))) == "LASTFILE=") {
      lines[i] = key;
      return lines;
    }
  }
  // The section has no such entry, so it goes directly under the heading.
  lines.insert(lines.begin() + static_cast<long>(section + 1), key);
  return lines;
}

void runxshape() {
  units.ErrFlag = 0;
  iom94(0);
  if (units.ErrFlag != 0) return;
  int ich = 0;
  drreadcontents(ich);
  // Esc in the dialog ends the run before any file is written.
  if (ich != 0) return;
  if (cabs.NFormula <= 0) {
    fechybne(-1.f, -1.f, "absorption coefficient can't be determined", "Please define it in DATRED", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  const Arr1<float, 6>& c = zakladd.cell1;
  // With three right angles the root is 1 and the volume is a b c. The lower bound 0 keeps the
  // root defined when rounding or impossible angles make the sum negative; the volume is then 0,
  // and so is the absorption coefficient.
  const double ca = std::cos(c(4) * kToRad), cb = std::cos(c(5) * kToRad), cg = std::cos(c(6) * kToRad);
  // Cell volume: Giacovazzo, Fundamentals of Crystallography, 1st ed., p. 62.
  metrics.CellVolume(1, metrics.KPhase) = static_cast<float>(
      c(1) * c(2) * c(3) * std::sqrt(std::max(0., 1. - ca * ca - cb * cb - cg * cg + 2. * ca * cb * cg)));
  const std::string b = structurebase();
  const std::string crs = b + ".crs";
  std::vector<std::string> lines;
  if (!xshapecrslines(lines)) return;
  if (!writelinesfile(crs, lines)) {
    fechybne(-1.f, -1.f, "the file \"" + crs + "\" cannot be written", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  bool psiwritten = false;
  bool started = false;
  draverage(1);
  if (units.ErrFlag == 0) {
    if (zakladd.PsiExists != 0) {
      drexport(1, " ");
      psiwritten = units.ErrFlag == 0;
      // A failed psi export does not stop the run. The flag is cleared after psiwritten has noted
      // the outcome, which later decides whether .psi is deleted.
      units.ErrFlag = 0;
    }
    fegetcurrentdir();
    // The two parts are joined as they are, so CurrentDir has to end with its separator.
    started = pointini(std::string(usedpart(baskeys.CurrentDir)) + crs);
  }
  if (started) {
    startbox(b);
    fesystemwords(splitcommand(usedpart(worksp.XShapeCommand)), true);
    int n = 0;
    Arr2<float, 4, MaxFaces> faces;
    if (readback(crs, n, faces)) {
      if (morsamefaces(n, faces, 0.5f)) {
        infow.TextInfo(1) = tofield("The shape was not changed, using the old one", 75);
        infow.NInfo = 1;
        feinfoout(-1.f, -1.f, "INFORMATION");
      } else if (feyesno(-1.f, -1.f, "Do you want to use faces from X-shape?", 0)) {
        plochy.NFaces = n;
        for (int f = 1; f <= n; f++)
          for (int k = 1; k <= 4; k++) plochy.FaceRec(k, f) = faces(k, f);
        iom94(1);
      }
    }
  }
  // Noted before the deletions, so that they cannot change the result. In the end ErrFlag is 1
  // after any failure kept here and also when the program was not started.
  const int flag = units.ErrFlag;
  deletefile(b + ".eqv");
  if (psiwritten) deletefile(b + ".psi");
  deletefile(crs);
  deletefile(b + ".crb");
  units.ErrFlag = flag != 0 || !started ? 1 : 0;
}

}  // namespace vorn
