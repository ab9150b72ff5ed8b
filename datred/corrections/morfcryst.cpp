/*
 * Runs an interactive session around the polyhedron held in morf: the faces are read, the solid is
 * built with repairs as needed, and a dialog as large as the basic window then turns, scales and
 * marks it until the user leaves. morfcryst does the framing work and hands over to Viewer, whose
 * loop sends rotation buttons to turn, other buttons to action and check boxes to radio. A change
 * to the view matrix, the scale or the edge states in morf is followed by a call to morprumety,
 * which redraws from them. Faces that differ at the end are either saved or put back from a copy.
 */
#include "datred/corrections/morfcryst.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datred/corrections/morf.h"
#include "datred/corrections/morfillarray.h"
#include "datred/corrections/morprumety.h"
#include "datred/corrections/readfaces.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/plochy.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// The label as drawn: without its hot-key mark.
std::string drawn(std::string_view label) {
  std::string s(label);
  s.erase(std::remove(s.begin(), s.end(), '%'), s.end());
  return s;
}

// Keeps the control numbers handed out by the dialog toolkit together with the state of the
// rotation. running alone does not turn the crystal: loop polls only while one of the six rotation
// buttons is also shown pressed, and lastrot says which turn to repeat.
struct Viewer {
  int id = 0;
  int steps = 0, continuous = 0, screenaxes = 0, crystalaxes = 0, showaxes = 0;
  int rot1 = 0;  // a-; the six rotation buttons follow in the order a-, a+, b-, b+, c-, c+
  int viewalong = 0, highlight = 0, defscale = 0, scaleminus = 0, scaleplus = 0;
  int reset = 0, exit = 0, display = 0;
  float xr = 0.f, ytop = 0.f;
  const char* letters = "abc";
  bool running = false;
  int lastrot = 0;
  // The last accepted direction, with reciprocal telling which space it belongs to. Both seed the
  // next askdirection and stay unchanged when that dialog is refused.
  Arr1<float, 3> direction;
  bool reciprocal = false;


  // Removal passes the same place and text as creation, so letters must still hold the old set
  // when make is false. radio therefore removes, swaps letters and makes again, in that order.
  void letterlabels(bool make) {
    for (int i = 0; i < 3; i++) {
      const std::string l(1, letters[i]);
      const float y = ytop - 104.f - 12.f * static_cast<float>(i);
      if (make) fequestabslabelmake(id, xr, y, l, "C");
      else fequestabslabelremove(id, xr, y, l, "C");
    }
  }

  // y is the middle of the button, not its lower edge. The number is read from ButtonLastMade at
  // once, before another button can replace it.
  int button(float x, float y, float w, std::string_view label) {
    fequestabsbuttonmake(id, x, y - 0.5f * defsize.ButYd, w, defsize.ButYd, label);
    const int i = but.ButtonLastMade;
    fequestbuttonopen(i, 1);
    return i;
  }
  int centred(float xc, float y, std::string_view label) {
    const float w = fetxlength(drawn(label)) + 5.f;
    return button(xc - 0.5f * w, y, w, label);
  }
  // Group 0 gives an independent check box with its own size; a nonzero group ties boxes into a
  // radio set, 1 for the stepping mode and 2 for the axes.
  int box(float xb, float y, float xl, std::string_view label, int group, bool on) {
    const float xd = group == 0 ? defsize.CheckXd : defsize.CrwXd, yd = group == 0 ? defsize.CheckYd : defsize.CrwYd;
    fequestabscrwmake(id, xl, y, xb, y - 0.5f * yd, label, "L", xd, yd, 1, group);
    const int i = cross.CrwLastMade;
    fequestcrwopen(i, on);
    return i;
  }

  void make() {
    Worksp& w = worksp;
    id = nextquestid();
    const float xlen = w.XMaxBasWin - w.XMinBasWin, ylen = w.YMaxBasWin - w.YMinBasWin;
    fequestabscreate(id, 0.f, 0.f, xlen, ylen, " ", 0, colors.ColorLightGray, -1, -1);
    // c makes the drawing area square: the side margins take 120 and the other two add up to 2c.
    // With xlen 400 and ylen 300, c is 10, the margins are 20 and 0, and both sides come to 280.
    const float c = 0.5f * (ylen - (xlen - 120.f));
    femakegrwin(60.f, 60.f, c + 10.f, c - 10.f);
    femakeacwin(0.f, 0.f, 0.f, 0.f);
    febottominfo(" ");
    ytop = w.YMaxAcWin;
    const float ybot = w.YMinAcWin, xright = w.XMaxAcWin, xc = 0.5f * (w.XMinBasWin + w.XMaxBasWin);
    xr = xright + 30.f;
    const float xl = 30.f, bh = defsize.ButYd;
    fequestabslabelmake(id, xr, ytop - 5.f, "Change", "C");
    const float xbox = xright + 5.f, xlab = xbox + defsize.CrwXd + 5.f;
    steps = box(xbox, ytop - 20.f, xlab, "in steps", 1, true);
    continuous = box(xbox, ytop - 32.f, xlab, "continuously", 1, false);
    fequestabslabelmake(id, xr, ytop - 47.f, "Around", "C");
    screenaxes = box(xbox, ytop - 62.f, xlab, "screen axes", 2, false);
    crystalaxes = box(xbox, ytop - 74.f, xlab, "crystal axes", 2, true);
    fequestabslabelmake(id, xr, ytop - 89.f, "Rotate", "C");
    // rotation, turn and release count on these six buttons having consecutive numbers from rot1,
    // so no other button may be made inside this loop.
    for (int i = 0; i < 3; i++) {
      const float y = ytop - 104.f - 12.f * static_cast<float>(i);
      const int minus = button(xr - 5.5f - bh, y, bh, "-");
      button(xr + 5.5f, y, bh, "+");
      if (i == 0) rot1 = minus;
    }
    letters = "abc";
    letterlabels(true);
    viewalong = centred(xl, ytop - 37.f, "%View along");
    highlight = centred(xl, ytop - 49.f, "%Highlight face");
    defscale = centred(xl, ytop - 101.f, "%Default scale");
    fequestabslabelmake(id, xl, ytop - 74.f, "Scale", "C");
    scaleminus = button(xl - 5.5f - bh, ytop - 89.f, bh, "-");
    scaleplus = button(xl + 5.5f, ytop - 89.f, bh, "+");
    showaxes = box(5.f, ytop - 125.f, 5.f + defsize.CheckXd + 3.f, "Sho%w axes", 0, true);
    // morprumety finds the check box through this number to decide whether to draw the axes.
    morf.ShowAxesCheck = showaxes;
    const float dw = fetxlength("xxxxxxxxx") + 10.f * CaretWidth;
    fequestabsedwmake(id, xc - 0.5f * dw, ybot - 12.f, xc - 0.5f * dw, ybot - 12.f - 0.5f * defsize.EdwYd, "", "L",
                      dw, defsize.EdwYd, 0);
    display = edw.EdwLastMade;
    fequeststringedwopen(display, " ");
    const float bw = fetxlength(drawn("%Reset")) + 5.f;
    reset = button(xc - 5.f - bw, ybot - 24.f, bw, "%Reset");
    exit = button(xc + 5.f, ybot - 24.f, bw, "%Exit");
  }
  static constexpr float CaretWidth = 1.f;

  bool rotation(int n) const { return n >= rot1 && n < rot1 + 6; }
  bool rotationpressed() const {
    for (int i = rot1; i < rot1 + 6; i++)
      if (buttonstatequest(i) == 2) return true;
    return false;
  }
  void release() { morvymacknibuttony(rot1, rot1 + 5, 0); }
  void blankdisplay() {
    fequeststringedwopen(display, " ");
    // morshowfaceind returns early when the face has not changed; with 0 here the next face met by
    // the pointer is written again into the emptied field.
    morf.FaceUnderCursor = 0;
  }

  // Turns by one degree; the button number gives both axis and sense. For n = rot1 + 3, pos is 4,
  // so axis is 2 and the angle +1, which is the "+" button of b or y.
  void turn(int n) {
    const int pos = n - rot1 + 1;
    const int axis = (pos - 1) / 2 + 1;
    const float angle = pos % 2 == 1 ? -1.f : 1.f;
    // Continuous mode shows n pressed and the other five released. It also refreshes the indices,
    // since the crystal can move under a resting pointer.
    if (crwlogicquest(continuous)) {
      morvymacknibuttony(rot1, rot1 + 5, n);
      morshowfaceind(display);
    } else {
      fequestbuttonon(n);
    }
    float u[3] = {0.f, 0.f, 0.f};
    // mordelejrotmat applies the new rotation after the current view, so the axis must be given in
    // screen coordinates. A screen axis is a unit vector there; a crystal axis is taken as already
    // rotated, from CrystalAxisXyzRot.
    if (crwlogicquest(screenaxes)) u[axis - 1] = 1.f;
    else
      for (int i = 0; i < 3; i++) u[i] = morf.CrystalAxisXyzRot(i + 1, axis);
    for (int i = 0; i < 3; i++) morf.RotationAxis(i + 1) = u[i];
    // The order matters: the matrix changes first, the rotated coordinates are derived from it,
    // and the drawing reads those coordinates.
    mordelejrotmat(angle, u);
    morrotujkrystal();
    morprumety();
    running = true;
  }

  // Writes 1 for a plain or 2 for a highlighted edge, which also drops any hidden mark. Callers
  // run morprumety afterwards to work out hidden edges anew. The list ends at its first zero
  // entry.
  void setedges(int f, int state) {
    for (int k = 1; k <= MorfMaxFaceEdges && morf.FaceEdgeFrom(f, k) > 0; k++)
      morf.EdgeState(morf.FaceEdgeFrom(f, k), morf.FaceEdgeTo(f, k)) = state;
  }
  void clearhighlight() {
    fequestbuttonlabelchange(highlight, "%Highlight face");
    setedges(morf.HighlightedFace, 1);
    morf.HighlightedFace = 0;
    morprumety();
  }
  void highlightface(int f) {
    morf.HighlightedFace = f;
    setedges(f, 2);
    fequestbuttonlabelchange(highlight, "Clear " + morfaceindices(f));
    morprumety();
  }

  // The "Select face" dialog; the face chosen, 0 after Esc.
  int selectface() {
    const int nf = plochy.NFaces;
    int sid = nextquestid();
    if (sid == 0 || nf == 0) return 0;
    fequestcreate(sid, -1.f, -1.f, 205.f, 0, nf / 5 + 1, "Select face", 0, colors.ColorLightGray, 0, 0);
    int first = 0;
    for (int f = 1; f <= nf; f++) {
      // Five faces to a row: face 6 goes to column 0 of row 2, at x = 5.
      fequestselwmake(sid, 5.f + 40.f * static_cast<float>((f - 1) % 5), (f - 1) / 5 + 1, morfaceindices(f), 35.f,
                      defsize.SelwYd, 0, 0);
      const int i = selw.SelwLastMade;
      if (f == 1) first = i;
      fequestselwopen(i, f == 1);
    }
    int flag = 0, ich = 0;
    for (;;) {
      fequestevent(sid, flag, ich);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      nebylosetren();
    }
    // The selection buttons are numbered in sequence from first, so face f is button first + f -
    // 1. They are read before the dialog is removed.
    int chosen = 0;
    if (ich == 0)
      for (int f = 1; f <= nf && chosen == 0; f++)
        if (selwlogicquest(first + f - 1)) chosen = f;
    fequestremove(sid);
    return chosen;
  }

  // The "View along direction" dialog; false after Esc.
  bool askdirection(float* v) {
    int sid = nextquestid();
    if (sid == 0) return false;
    fequestcreate(sid, -1.f, -1.f, 120.f, 0, 3, "View along direction", 0, colors.ColorLightGray, 0, 0);
    fequestedwmake(sid, 5.f, 1, 5.f, 1, "", "L", 100.f, defsize.EdwYd, 1);
    const int w = edw.EdwLastMade;
    float start[3];
    // A highlighted face offers its own indices as the starting vector; otherwise the last
    // accepted direction is shown.
    for (int i = 0; i < 3; i++)
      start[i] = morf.HighlightedFace > 0 ? plochy.FaceRec(i + 1, morf.HighlightedFace) : direction(i + 1);
    fequestrealaedwopen(w, start, 3, false, false);
    fequestcrwmake(sid, 25.f, 2, 10.f, 2, "direct space", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    const int direct = cross.CrwLastMade;
    fequestcrwopen(direct, !reciprocal);
    fequestcrwmake(sid, 25.f, 3, 10.f, 3, "reciprocal space", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    fequestcrwopen(direct + 1, reciprocal);
    // Copies the field into x and then judges its length, so x is overwritten even when the answer
    // is true.
    auto null = [&](float* x) {
      fequestrealafromedw(w, x);
      return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) < 0.001f;
    };
    int flag = 0, ich = 0;
    bool recip = reciprocal;
    for (;;) {
      fequestevent(sid, flag, ich);
      flag = 1;
      const int type = event.CheckType, n = event.CheckNumber;
      if (type == kCheckEnded) break;
      if (type == kEventEditWindow && n == w) {
        float x[3];
        if (null(x)) fechybne(-1.f, -1.f, "null vector, try again", "", 0, 2);
        // A script that has run dry would raise the same check point for ever.
        if (fenomoreevents()) {
          ich = 1;
          break;
        }
      } else if (type == kEventCheckBox) {
        eventclear();
        recip = crwlogicquest(direct + 1);
      } else {
        nebylosetren();
      }
    }
    bool ok = ich == 0;
    if (ok) {
      recip = crwlogicquest(direct + 1);
      // Tested again because the dialog may end without an edit event having checked the field. v
      // is meaningful to the caller only when the function returns true.
      if (null(v)) {
        fechybne(-1.f, -1.f, "null vector, try again", "", 0, 2);
        ok = false;
      }
    }
    fequestremove(sid);
    if (ok) {
      reciprocal = recip;
      for (int i = 0; i < 3; i++) direction(i + 1) = v[i];
    }
    return ok;
  }
  static void eventclear() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

  void action(int n) {
    if (n == reset) {
      // Releasing the buttons stops the polling in loop, and lastrot 0 keeps a later event from
      // repeating the old turn.
      if (running) {
        release();
        lastrot = 0;
      }
      // Looking along (0, 0, 1) makes the view matrix the identity again, as at the start of the
      // session.
      const float z[3] = {0.f, 0.f, 1.f};
      mornatochkl(z);
      morf.ViewScale = 1.f;
      morprumety();
    } else if (n == viewalong) {
      float v[3];
      const bool ok = askdirection(v);
      blankdisplay();
      femouseshape(0);
      if (ok) {
        // v is replaced by its components in the axes used for the vertices, which is what
        // mornatochkl needs; reciprocal selects the space it is converted from.
        mortransvec(reciprocal ? 1 : 0, v);
        mornatochkl(v);
        morprumety();
        release();
      }
    } else if (n == scaleminus || n == scaleplus) {
      // The scale stops at 0.01 so that the picture never collapses or turns over.
      morf.ViewScale = n == scaleplus ? morf.ViewScale + 0.01f : std::max(morf.ViewScale - 0.01f, 0.01f);
      morprumety();
    } else if (n == defscale) {
      morf.ViewScale = 1.f;
      morprumety();
    } else if (n == highlight) {
      // One button serves two purposes: it clears an existing highlight, or else marks a face,
      // taking the one last found under the pointer before asking for one in the dialog.
      if (morf.HighlightedFace > 0) {
        clearhighlight();
      } else if (morf.FaceUnderCursor > 0) {
        highlightface(morf.FaceUnderCursor);
      } else {
        const int f = selectface();
        blankdisplay();
        if (f > 0) highlightface(f);
      }
    }
  }

  void radio(int n) {
    auto pick = [](int on, int off) {
      fequestcrwon(on);
      fequestcrwoff(off);
    };
    if (n == steps || n == continuous) {
      pick(n, n == steps ? continuous : steps);
      // Choosing continuous mode only arms running. Nothing turns until a rotation button is
      // pressed, because the previous one is forgotten and released here.
      running = n == continuous;
      lastrot = 0;
      release();
    } else if (n == screenaxes || n == crystalaxes) {
      pick(n, n == screenaxes ? crystalaxes : screenaxes);
      letterlabels(false);
      letters = n == screenaxes ? "xyz" : "abc";
      letterlabels(true);
    } else if (n == showaxes) {
      if (crwlogicquest(showaxes)) fequestcrwoff(showaxes);
      else fequestcrwon(showaxes);
      morprumety();
    }
  }

  // The event loop up to "%Exit", or until no event can come any more.
  void loop() {
    for (;;) {
      // With a rotation button down the loop asks for events in the mode that lets turning go on
      // without one; otherwise it waits.
      const bool poll = running && rotationpressed();
      if (poll) {
        feevent(1);
      } else {
        femouseshape(0);
        // Drawing held back so far is shown before the wait, and deferral is then switched on
        // again for the next picture.
        fereleaseoutput();
        fedeferoutput();
        feevent(0);
      }
      const int t = event.EventType, n = event.EventNumber;
      if (t == kEventNone && fenomoreevents()) return;
      if (t == kEventPointer) {
        if (n == 5) {
          morshowfaceind(display);
        } else if (n == 1 && morf.HighlightedFace > 0 && morfaceat(event.XPos, event.YPos) > 0) {
          clearhighlight();
        } else if (n == 2 && crwlogicquest(steps)) {
          // In step mode this pointer event ends the repetition that turn started by setting
          // running; continuous mode ignores it and keeps turning.
          release();
          running = false;
        }
        continue;
      }
      if (t == kEventViewerClose) return;
      int step = 0;
      if (t == kEventButton && rotation(n)) {
        lastrot = n;
        step = n;
      }
      if (t == kEventCheckBox) {
        radio(n);
        if (n == steps || n == continuous) continue;
      }
      if (t != kEventButton && !running) continue;
      // While running, an event other than a button repeats the last turn; a poll that brings no
      // event also comes here. lastrot 0 means there is nothing to repeat.
      if (running && t != kEventButton) step = lastrot;
      if (step > 0) {
        turn(step);
      } else if (t == kEventButton) {
        if (n == exit) return;
        fequestbuttonon(n);
        action(n);
        fequestbuttonoff(n);
      }
    }
  }
};

}  // namespace

// Touches only buttons whose state differs from the wanted one, so repeated calls during a
// rotation leave the others alone.
void morvymacknibuttony(int first, int last, int on) {
  for (int i = first; i <= last; i++) {
    const bool pressed = buttonstatequest(i) == 2;
    if (i == on && !pressed) fequestbuttonon(i);
    else if (i != on && pressed) fequestbuttonoff(i);
  }
}

void morfcryst() {
  // The copy is taken before readfaces, so it covers edits made there as well as faces moved or
  // deleted while building.
  const int nbackup = plochy.NFaces;
  const Arr2<float, 4, MaxFaces> backup = plochy.FaceRec;
  int nbefore = 0, ich = 0;
  readfaces(0, nbefore, ich);
  if (ich != 0) return;
  bool built = false;
  // The planes are refilled on every pass because a repair changes the face records they come
  // from. fich is tested first, since a successful build leaves iesc at 1.
  for (;;) {
    morfillplanes();
    int fich = 0, iesc = 0;
    morfillarray(fich, iesc);
    if (fich == 0) {
      built = true;
      break;
    }
    if (iesc != 0) break;
  }
  units.ErrFlag = 0;
  Viewer v;
  const bool live = event.EventLive;
  if (built) {
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) morf.ViewMatrix(i, j) = i == j ? 1.f : 0.f;
    morf.HighlightedFace = 0;
    morf.ViewScale = 1.f;
    v.direction(1) = v.direction(2) = 0.f;
    v.direction(3) = 1.f;
    v.make();
    morfillplanes();
    // Converts the unit vectors along a, b and c; column i of CrystalAxisXyz receives axis i. This
    // must precede mornatochkl, which rotates these axes along with the vertices.
    for (int i = 1; i <= 3; i++) {
      float a[3] = {0.f, 0.f, 0.f};
      a[i - 1] = 1.f;
      mortransvec(0, a);
      for (int c = 0; c < 3; c++) morf.CrystalAxisXyz(c + 1, i) = a[c];
    }
    const float z[3] = {0.f, 0.f, 1.f};
    mornatochkl(z);
    morprumety();
    event.EventLive = true;
    morf.FaceUnderCursor = 0;
    v.loop();
  }
  event.EventLive = live;
  // Reached even when no polyhedron was built, since the faces may have changed before the user
  // gave up. Differences within the 0.001 tolerance passed here do not raise the question.
  if (!morsamefaces(nbackup, backup, 0.001f)) {
    if (feyesno(-1.f, -1.f, "Do you want to save faces to m94?", 0)) {
      iom94(1);
    } else {
      plochy.NFaces = nbackup;
      plochy.FaceRec = backup;
    }
  }
  if (built) {
    fereleaseoutput();
    fequestremove(v.id);
    // The check box is gone with the dialog, so a later morprumety must not query its number.
    morf.ShowAxesCheck = 0;
  }
}

}  // namespace vorn
