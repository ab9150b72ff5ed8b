// The commands of the "contour" block that belong to the displayed map.
#include <string>

#include "contour/contour.h"
#include "contour/sections/nacticontour.h"
#include "crystal/atoms/atsym.h"
#include "files/commands/nacticommon.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// The limits of the records, each warned about once per reading.
struct LimitWarnings {
  bool curve = false, drawatom = false;
};

// Passes the text to fechybne on the first call for a given flag only. The flags live in a local
// of conreadkeys, so the next reading can warn again.
void limitwarning(bool& given, std::string_view text) {
  if (!given) fechybne(-1.f, -1.f, text, "", 0, 3);
  given = true;
}

// n reals after the position k of the command; false when they cannot be read.
bool reals(const std::string& command, int& k, float* x, int n) {
  int ich = 0;
  sttoreal(command, k, x, n, false, ich);
  return ich == 0;
}

// One pntplane command; false on a syntax error.
bool planepoint(const std::string& command, int& npoints) {
  // Points after the third are accepted without being parsed, so even a malformed one raises no
  // syntax error.
  if (npoints >= 3) return true;
  Conplane& p = conplane;
  int k = 0;
  std::string w;
  // The command still carries its keyword, so this first word is read only to move k past it.
  kus(command, k, w);
  int kind = 0, ich = 0;
  sttoint(command, k, &kind, 1, false, ich);
  if (ich != 0 || kind < 1 || kind > 3) return false;
  // A difference needs point 1 to refer to.
  if (kind == 3 && npoints == 0) return false;
  const int n = ++npoints;
  p.PlanePointKind(n) = kind;
  p.PlaneAtom(n) = std::string(80, ' ');
  float x[3] = {0.f, 0.f, 0.f};
  if (kind == 1) {
    kus(command, k, w);
    std::string ref(usedpart(w));
    int ierr = 0;
    // A failed reference is silent here: the error flag tells.
    setignoreeto(true);
    setignorewto(true);
    ctiat(ref, x, ierr);
    // Both ignore switches are reset before ierr is tested, so the early return cannot leave
    // messages suppressed.
    resetignoree();
    resetignorew();
    if (ierr != -1) return false;
    p.PlaneAtom(n) = tofield(ref, 80);
    for (int i = 1; i <= 3; ++i) p.PlanePoint(i, n) = x[i - 1];
  } else if (kind == 2) {
    if (!reals(command, k, x, 3)) return false;
    for (int i = 1; i <= 3; ++i) p.PlanePoint(i, n) = x[i - 1];
  } else {
    if (!reals(command, k, x, 3)) return false;
    for (int i = 1; i <= 3; ++i) p.PlaneDiff(i, n - 1) = x[i - 1];
  }
  // Points and differences are kept consistent whichever was given, always relative to point 1.
  // With point 1 at (0.1, 0.2, 0) and a second command of kind 3 with (0.5, 0, 0), PlaneDiff
  // column 1 holds the difference and point 2 becomes (0.6, 0.2, 0).
  if (n >= 2) {
    for (int i = 1; i <= 3; ++i) {
      if (kind == 3)
        p.PlanePoint(i, n) = p.PlanePoint(i, 1) + p.PlaneDiff(i, n - 1);
      else
        p.PlaneDiff(i, n - 1) = p.PlanePoint(i, n) - p.PlanePoint(i, 1);
    }
  }
  return true;
}

}  // namespace

// Needs NPlanes and the plane names that nacticontour collects. With GenSect 0 the commands ahead
// of the first plane are taken; otherwise only those inside the plane whose name matches that of
// PlaneInUse.
void conreadkeys() {
  const std::string l51 = std::string(usedpart(file.StructureName)) + ".l51";
  const int cu = units.CommandUnit;
  if (!opencommandblock(l51, "contour")) return;
  Nactic& n = nactic;
  n.SkipDisabled = false;
  for (int i = 1; i <= n.NKeys; ++i) n.KeyCount(i) = -1;
  drawatc.NDrawAtom = 0;
  concurv.NCurvePoints = 0;
  int npoints = 0;
  bool apply = zaklc.GenSect == 0;
  LimitWarnings warned;
  bool syntax = false;
  for (;;) {
    int ich = 0;
    // Cleared before each command so that the mark of an earlier disabled line cannot carry over
    // to this one.
    n.LineDisabled = false;
    nacticommon(cu, ich);
    // An error from nacticommon ends the reading like the normal end and is cleared; the records
    // stored so far stay.
    if (ich == 0 || units.ErrFlag != 0) {
      units.ErrFlag = 0;
      break;
    }
    const std::string command(usedpart(n.KeyCommand));
    if (conplane.NPlanes > 0) {
      if (ich == ConKeyPlane) {
        if (zaklc.GenSect == 0) break;
        // The counts start again at each plane command, so drawatom and curve records met before
        // it do not mix with those of this plane.
        drawatc.NDrawAtom = 0;
        concurv.NCurvePoints = 0;
        npoints = 0;
        int k = 0;
        std::string w;
        kus(command, k, w);
        kus(command, k, w);
        const int use = mapy.PlaneInUse;
        apply = use >= 1 && use <= conplane.NPlanes && eqigcase(usedpart(w), usedpart(conplane.PlaneName(use)));
        continue;
      }
      if (ich == ConKeyEndPlane) {
        // Only the end of the matching plane stops the reading; the ends of other planes are
        // passed over.
        if (apply) break;
        continue;
      }
    } else if (ich == ConKeyPlane || ich == ConKeyEndPlane) {
      continue;
    }
    if (!apply) continue;
    int k = 0;
    std::string w;
    kus(command, k, w);
    float x[3];
    switch (ich) {
      case ConKeyDltPlane:
        syntax = !reals(command, k, x, 1);
        if (!syntax) conplane.PlaneStep = x[0];
        break;
      case ConKeyPntPlane: syntax = !planepoint(command, npoints); break;
      case ConKeyScpPlane:
        syntax = !reals(command, k, x, 3);
        if (!syntax)
          for (int i = 1; i <= 3; ++i) conplane.PlaneScope(i) = x[i - 1];
        break;
      case ConKeyShfPlane:
        syntax = !reals(command, k, x, 3);
        if (!syntax)
          for (int i = 1; i <= 3; ++i) conplane.PlaneShift(i) = x[i - 1];
        break;
      case ConKeyDrawAtom: {
        if (drawatc.NDrawAtom >= ConMaxDrawAtoms) {
          limitwarning(warned.drawatom, "more than 2000 drawatom commands, the others are not read");
          break;
        }
        std::string text = command.substr(0, 80);
        // A disabled drawatom is still stored, with "!" put in front so that its state travels
        // with the text.
        if (n.LineDisabled) text = "!" + text;
        int m = ++drawatc.NDrawAtom;
        conreaddrawatstring(text, m, static_cast<int>(text.size()));
        // conreaddrawatstring lowers m when it drops the command, so writing m back frees the slot
        // for the next one.
        drawatc.NDrawAtom = m;
        break;
      }
      case ConKeyXtpCurve: {
        int v = 0, e = 0;
        sttoint(command, k, &v, 1, false, e);
        syntax = e != 0;
        if (!syntax) concurv.CurveKind = v;
        break;
      }
      case ConKeyPntCurve: {
        if (concurv.NCurvePoints >= ConMaxCurvePoints) {
          limitwarning(warned.curve, "more than 10 curve points, the others are not read");
          break;
        }
        std::string rest = k < static_cast<int>(command.size()) ? command.substr(k) : std::string();
        const std::size_t f = rest.find_first_not_of(' ');
        rest = f == std::string::npos ? std::string() : rest.substr(f);
        uprat(rest);
        concurv.CurveText(++concurv.NCurvePoints) = tofield(rest, 80);
        break;
      }
      default: break;
    }
    if (syntax) {
      units.ErrFlag = 1;
      break;
    }
  }
  n.SkipDisabled = false;
  unitclose(cu);
  // Set again after the unit is closed, so the caller sees the syntax error whatever the closing
  // did to the flag.
  if (syntax) units.ErrFlag = 1;
}

}  // namespace vorn
