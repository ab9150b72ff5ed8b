// The locator of curve pictures: t and value under the mouse, and the curves of the listing
// near a click.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms/atomnames.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "platform/strings/records.h"
#include "platform/window/screenareas.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "rivavo/rivavo.h"
#include "toolkit/messages/feinfowin.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/draw/fewinf.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// Reduces an atom label to its bare name: deletexyzfromatomname works on the trimmed text, then
// everything from "#" on is cut, so "Fe1#2" becomes "Fe1".
std::string pure(std::string name) {
  name = trimmed(name);
  deletexyzfromatomname(name);
  const auto h = name.find('#');
  return trimmed(h == std::string::npos ? name : name.substr(0, h));
}

// The fallback keeps the tolerances built on the pixel above zero when no pixel width is set; with
// zero, almost no click could hit a curve.
float pixel() { return worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f; }

// Draws a piece given in canvas units.
void drawpiece(const std::vector<float>& p, int linetype, int colour) {
  std::vector<float> x, y;
  for (std::size_t k = 0; k + 1 < p.size(); k += 2) {
    x.push_back(p[k]);
    y.push_back(p[k + 1]);
  }
  // A line needs two points, so a lone point can be reported as a hit but is not highlighted.
  if (x.size() < 2) return;
  felinetype(linetype);
  fepolyline(static_cast<int>(x.size()), x.data(), y.data(), colour);
  felinetype(1);
}

// The position is turned into plot values, cut to the curve box and turned back. Inside the box
// the cut changes nothing and the point returns to within half a pixel. For a box ending at t = 2,
// a mouse at 2.3 comes back as 2, away from where it was, and so counts as outside.
void readout(float x, float y, bool& inside) {
  const Grtcommon& g = grtcommon;
  const float t = std::clamp(fex2xo(x), g.CurveBox(1), g.CurveBox(2));
  const float v = std::clamp(fey2yo(y), g.CurveBox(3), g.CurveBox(4));
  const float px = pixel();
  inside = std::fabs(fexo2x(t) - x) <= .5f * px && std::fabs(feyo2y(v) - y) <= .5f * px;
  if (inside) {
    femouseshape(1);
    std::string text;
    recwrite("(f7.3,f8.3)", {t, v}, text);
    fewinfwrite(1, text);
  } else {
    femouseshape(0);
    fewinfclose(1);
  }
}

}  // namespace

// Replays the listing from top to bottom: headers set the description and colour, number lines
// fill piece, and "# skip" or "# end of curve" has it tested against the mouse. Hits are appended
// to the output vectors in step with each other, so callers should pass them empty; each may also
// be null. A listing that cannot be opened gives no hits.
std::vector<std::string> grtcurveshit(float mx, float my, std::vector<std::vector<float>>* pieces,
                                      std::vector<int>* colours, std::vector<int>* linetypes) {
  std::vector<std::string> hits;
  const int u = nextlogicnumber();
  const std::string name = std::string(usedpart(file.StructureName)) + ".l66";
  if (u <= 0 || unitopen(u, name, UnitForm::Formatted, "old") != UnitOk) return hits;
  std::string central, description;
  int kind = 0;  // 6 distances, 8 angles
  int colour = colors.ColorWhite, linetype = 1;
  std::vector<float> piece;
  const float px = pixel();
  auto test = [&]() {
    bool hit = false;
    for (std::size_t k = 0; k + 3 < piece.size() && !hit; k += 2) {
      const float x1 = fexo2x(piece[k]), x2 = fexo2x(piece[k + 2]);
      // The first segment whose horizontal range covers the mouse decides the test, and the loop
      // ends there. From (10,20) to (20,40) a mouse at 15 gives a height of 30, which must lie
      // within three pixels of my. A vertical segment is judged by its first end.
      if (mx < std::min(x1, x2) || mx > std::max(x1, x2)) continue;
      const float y1 = feyo2y(piece[k + 1]), y2 = feyo2y(piece[k + 3]);
      const float y = x2 != x1 ? y1 + (y2 - y1) * (mx - x1) / (x2 - x1) : y1;
      hit = std::fabs(y - my) < 3.f * px;
      break;
    }
    // A piece of one point has no segment, so its distance is tested directly, in both directions.
    if (!hit && piece.size() == 2) hit = std::fabs(fexo2x(piece[0]) - mx) < 3.f * px && std::fabs(feyo2y(piece[1]) - my) < 3.f * px;
    if (hit) {
      hits.push_back(description);
      if (pieces != nullptr) {
        // Stored in canvas units, so that the highlight can be drawn and taken off without reading
        // the listing again.
        std::vector<float> canvas;
        for (std::size_t k = 0; k + 1 < piece.size(); k += 2) {
          canvas.push_back(fexo2x(piece[k]));
          canvas.push_back(feyo2y(piece[k + 1]));
        }
        pieces->push_back(canvas);
      }
      if (colours != nullptr) colours->push_back(colour);
      if (linetypes != nullptr) linetypes->push_back(linetype);
    }
    piece.clear();
    return hit;
  };
  std::string line;
  bool skipcurve = false;
  while (unitreadrecord(u, line) == UnitOk) {
    line = tofield(line, 80);
    const std::string t = trimmed(line);
    // These two headers also contain "plot for", so they must be caught before the general test
    // further down. The third character, "d" or "a", tells distances from angles.
    if (t.rfind("# distance-t plot for", 0) == 0 || t.rfind("# angle-t plot for", 0) == 0) {
      kind = t[2] == 'd' ? 6 : 8;
      const std::string rest = trimmed(t.substr(t.find("for") + 3));
      // Only the first word after "for" is used as the central atom.
      central = pure(rest.substr(0, rest.find(' ')));
      continue;
    }
    if (t.rfind("# to", 0) == 0 && !central.empty()) {
      const std::string rest = trimmed(t.substr(4));
      if (kind == 8) {
        const auto a = rest.find(" and ");
        const std::string first = a == std::string::npos ? rest : rest.substr(0, a);
        const std::string second = a == std::string::npos ? "" : rest.substr(a + 5);
        // The central atom goes in the middle as the vertex: "# to O1 and O2" around Fe1 gives
        // "Angle O1 - Fe1 - O2".
        description = "Angle " + pure(first) + " - " + central + " - " + pure(second);
      } else {
        description = "Distance " + central + " - " + pure(rest);
      }
      skipcurve = false;
      continue;
    }
    if (t.find("plot for") != std::string::npos) {
      // For other kinds the header itself is the description, without its leading "# ".
      description = trimmed(line.substr(2));
      skipcurve = false;
      continue;
    }
    if (t.rfind("# Color :", 0) == 0) {
      // "# Color :" is nine characters long; what follows are the two integers, colour and then
      // line type, as grtdrawcurves writes them.
      std::istringstream in(t.substr(9));
      in >> colour >> linetype;
      continue;
    }
    if (t == "# skip" || t == "# end of curve") {
      // Once a piece has hit, the remaining pieces of that curve are not tested, so a curve with
      // gaps is listed once. The end of the curve lifts this again.
      if (!skipcurve && test()) skipcurve = true;
      piece.clear();
      if (t == "# end of curve") skipcurve = false;
      if (hits.size() >= 6) {
        fechybne(-1.f, -1.f, "the maximum number of 6 curves reached.", "The list will not be complete.", 0, 3);
        break;
      }
      continue;
    }
    // Remarks such as the one about modulation come this far and are passed over.
    if (t.empty() || t[0] == '#') continue;
    std::istringstream in(t);
    float a = 0.f, b = 0.f;
    if (!(in >> a >> b)) break;
    // Each point takes two floats, hence the factor 2. Points beyond GrtMaxPoints are dropped
    // while reading goes on.
    if (piece.size() < 2 * static_cast<std::size_t>(GrtMaxPoints)) {
      piece.push_back(a);
      piece.push_back(b);
    }
  }
  unitclose(u);
  return hits;
}

// Waits on a drawn curve picture, handling mouse moves and clicks itself, and returns on a button,
// on the end of events or on pointer check 3. The caller then finds what ended the wait in event.
void grtlocator() {
  const std::string saved = std::string(usedpart(worksp.TmpDir)) + "grtloc.bmp";
  // Saved before anything is highlighted, so that loading it at the end restores the plain
  // picture.
  fesaveimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, saved);
  const bool report = event.EventReportMouse, keys = event.EventReportKeys;
  event.EventReportMouse = true;
  // Enter takes the box of hit curves away: keys come back as check points.
  event.EventReportKeys = true;
  int id = grtcommon.GrtQuestId;
  bool inside = false;
  readout(event.XPos, event.YPos, inside);
  std::vector<std::vector<float>> pieces;
  std::vector<int> colours, linetypes;
  bool boxshown = false;
  // Takes the box away first, then blackens each highlighted piece in the highlight's line type 4
  // and redraws it in its own style. The lists must be emptied because grtcurveshit appends to
  // them.
  auto unhighlight = [&]() {
    if (boxshown) fekillinfowin();
    boxshown = false;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      drawpiece(pieces[k], 4, colors.ColorBlack);
      drawpiece(pieces[k], linetypes[k], colours[k]);
    }
    pieces.clear();
    colours.clear();
    linetypes.clear();
  };
  for (int flag = 0;; flag = 1) {
    int ich = 0;
    fequestevent(id, flag, ich);
    const int type = event.CheckType, number = event.CheckNumber;
    // The check is left as it stands for the viewer, which looks up the pressed button from it.
    if (type == kCheckEnded || type == kEventButton) break;
    // A mouse or key check point is taken here: the loop resumes without it.
    event.EventType = event.EventNumber = 0;
    if (type == kEventKey && number == 3 && boxshown) {
      unhighlight();
      continue;
    }
    if (type == kEventPointer) {
      const float x = event.XPos, y = event.YPos;
      if (number == 5) {
        readout(x, y, inside);
        continue;
      }
      if (number == 3) break;
      if (number == 1) {
        // The old highlight goes before the new search, as both use the same three lists.
        if (boxshown) unhighlight();
        readout(x, y, inside);
        if (!inside) continue;
        std::vector<std::string> hits = grtcurveshit(x, y, &pieces, &colours, &linetypes);
        if (hits.empty()) continue;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
          // The piece is first wiped in its own line type, because line type 4 alone could leave
          // parts of the old line showing.
          drawpiece(pieces[k], linetypes[k], colors.ColorBlack);
          drawpiece(pieces[k], 4, colours[k]);
        }
        hits.push_back("@");
        feinfowin("", hits.data(), static_cast<int>(hits.size()), 0.f, 0.f, 0.f, 0.f, " ", 0, 0, 1);
        boxshown = true;
      }
      continue;
    }
    event.EventType = event.EventNumber = 0;
  }
  // Kept aside because the clean-up calls below may change the check values that the caller reads.
  const int type = event.CheckType, number = event.CheckNumber, abs = event.CheckNumberAbs;
  unhighlight();
  femouseshape(0);
  feplotmode("N");
  feloadimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, saved, 0);
  event.CheckType = type;
  event.CheckNumber = number;
  event.CheckNumberAbs = abs;
  event.EventReportMouse = report;
  event.EventReportKeys = keys;
}

}  // namespace vorn
