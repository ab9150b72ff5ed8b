/*
 * Runs the interactive profile plot from loading the data to the final question about .m41. pwdprf
 * prepares the data and options, makewindow builds the window and draws the first view, and the
 * event loop turns each event into a change of the view or of a profop switch. An action that sets
 * act leads to redraw, which also feeds a picture or print output and closes it. PrfView carries
 * the window's ids, the visible range and the button state between the helpers, while the drawing
 * options and Bragg data are shared through profop and profkr. The phase is restored on each way
 * out.
 */
#include "powder/pwdprf.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "crystal/model/phaseswitch.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/m40/iom40.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/but.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/wholefiles.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/tahb.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdprfkresli.h"
#include "powder/pwdprfnacti.h"
#include "powder/pwdprfoptions.h"
#include "powder/pwdprfreadout.h"
#include "powder/pwdprfview.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/messages/fedejhelp.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequesttahbar.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/widgets/fetahbar.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// Converts a button number local to the window into an index of the global table: with ButtonFr =
// 21, local 3 becomes 23. An index outside the table is ignored. At most 15 lines are stored, and
// "@" marks the end if a line is left for it; an empty list gives just the "@".
void help(int local, std::initializer_list<const char*> lines) {
  const int i = but.ButtonFr + local - 1;
  if (i < 1 || i > MaxButtons) return;
  int k = 1;
  for (const char* line : lines)
    if (k <= 15) but.ButtonHelp(k++, i) = tofield(line, 60);
  if (k <= 15) but.ButtonHelp(k, i) = tofield("@", 60);
}

int button(const PrfView& v, float x, float y, float w, float h, const char* label,
           std::initializer_list<const char*> lines) {
  fequestabsbuttonmake(v.Id, x, y, w, h, label);
  // Has to be read before another button is made, since it holds only the latest number.
  const int b = but.ButtonLastMade;
  fequestbuttonopen(b, 1);
  help(b, lines);
  return b;
}

// Lifts the pressed button if it is still drawn as pressed and forgets it in either case, so a
// second call does nothing.
void release(PrfView& v) {
  if (v.PressedButton > 0 && buttonstatequest(v.PressedButton) == 2) fequestbuttonoff(v.PressedButton);
  v.PressedButton = 0;
}

// Lays out the column in the strip between the active window and the right edge, so the window
// geometry must be set first. Labels of the switches are taken from profop, which keeps them right
// when the window is built again.
void makebuttons(PrfView& v) {
  const float p = fexpixround(4.f);
  const float x0 = worksp.XMaxAcWin + p;
  const float right = worksp.XMaxBasWin;
  const float top = worksp.YMaxBasWin;
  const float w = right - worksp.XMaxAcWin - 2.f * p;
  // Half the column less 2 on each side leaves a gap of 4 between paired buttons: w = 40 gives two
  // buttons of 18.
  const float h = w / 2.f - 2.f;
  const float bh = defsize.ButYd;
  const float y0 = top - 20.f;
  v.BHelp = button(v, x0 + w - 5.f, top - 10.f, 5.f, bh, "?", {});
  v.BQuit = button(v, x0, y0, w, bh, "%Quit", {"This button quits the plotting tool."});
  v.BPrint = button(v, x0, y0 - 9.f, w, bh, "%Print", {"This button opens the print dialogue."});
  if (worksp.PrinterPort == 0) fequestbuttondisable(v.BPrint);
  v.BSave = button(v, x0, y0 - 18.f, w, bh, "%Save",
                   {"This button opens the save dialogue. The plot", "can be saved in postscript or hpgl format."});
  v.BXPlus = button(v, x0, y0 - 28.f, h, bh, "X+",
                    {"This button expands the plot in horizontal direction.",
                     "The step of the expansion can be changed in Options."});
  v.BXMinus = button(v, x0 + w - h, y0 - 28.f, h, bh, "X-",
                     {"This button shrinks the plot in horizontal direction.",
                      "The step of the shrinking can be changed in Options."});
  v.BYPlus = button(v, x0, y0 - 37.f, h, bh, "Y+",
                    {"This button expands the plot in vertical direction.",
                     "The step of the expansion can be changed in Options."});
  v.BYMinus = button(v, x0 + w - h, y0 - 37.f, h, bh, "Y-",
                     {"This button shrinks the plot in vertical direction.",
                      "The step of the shrinking can be changed in Options."});
  float y = y0 - 37.f;
  // Without Bragg peaks this pair is not made and its ids stay 0; the buttons below then move up
  // by one row of 9.
  v.BPPlus = v.BPMinus = 0;
  if (profkr.NBragg >= 1) {
    y = y0 - 46.f;
    v.BPPlus = button(v, x0, y, h, bh, "P+", {"This button skips to the next Bragg peak."});
    v.BPMinus = button(v, x0 + w - h, y, h, bh, "P-", {"This button skips to the previous Bragg peak."});
  }
  y -= 10.f;
  v.BInfo = button(v, x0, y, w, bh, "%Info",
                   {"This button openes a tool for getting more information", "about points of the profile."});
  y -= 9.f;
  v.BFitY = button(v, x0, y, w, bh, "%Fit Y",
                   {"This button changes the vertical scale of the plot so that",
                    "the maximum peak fits in the plotting window."});
  y -= 9.f;
  v.BShrink = button(v, x0, y, w, bh, "Sh%rink",
                     {"This button changes the horizontal scale of the plot so that",
                      "the plot involves the whole profile."});
  y -= 9.f;
  v.BDefault = button(v, x0, y, w, bh, "%Default",
                      {"This button sets the default horizontal and vertical scale.",
                       "It doesn't change the parameters set by user in Options."});
  y -= 9.f;
  v.BPoints = button(v, x0, y, w, bh, profop.PointsForced ? "P%nts OFF" : "P%nts ON",
                     {"This button forces plotting of the observed points in the",
                      "cases they could not be plotted by implicit rules.", "Implicitly the observed",
                      "points are plotted only if the scale of the plot is", "sufficiently large."});
  y -= 9.f;
  v.BZero = button(v, x0, y, w, bh, profop.ZeroLines ? "%Zero OFF" : "%Zero ON",
                   {"This button plots the zero lines for calculated profile and", "for difference curve."});
  y -= 9.f;
  v.BDetails = button(v, x0, y, w, bh, profop.Details ? "De%t. OFF" : "De%tails",
                      {"This button switchs on the ploting of the component curves."});
  // Component curves need both Bragg peaks and a non-zero PrfKind. The event loop tests this
  // again, together with the data mode.
  if (!(profkr.NBragg != 0 && profkr.PrfKind != 0)) fequestbuttondisable(v.BDetails);
  const float e = y - 7.f;
  fequestabsedwmake(v.Id, x0, e, x0, e - 11.f, "-> hkl/2th", "L", w, defsize.EdwYd, 1);
  v.EPosition = edw.EdwLastMade;
  fequeststringedwopen(v.EPosition, "");
  v.BOptions = button(v, x0, e - 22.f, w, bh, "%Options", {"This button allows to change the plot options."});
}

// The drag bar under the active window over the points 1..NPnts; made again over the same
// rectangle when the view changes.
void makebar(PrfView& v, bool again) {
  const int page = v.PtLast - v.PtFirst + 1;
  // One step moves the view by about BarStep on the screen, but by at least one point. With 500
  // visible points, BarStep 0.4 and a window length of 100 the step is 2.
  const int step = std::max(static_cast<int>(std::lround(float(page) * v.BarStep / worksp.XLenAcWin)), 1);
  const float x = worksp.XMinAcWin, y = worksp.YMinAcWin - 8.f - 2.f * worksp.PixelHeight;
  if (again && v.Bar > 0) {
    fetahbarremove(v.Bar);
    fetahbarcreate(v.Bar, x, x + worksp.XLenAcWin, y, y + 8.f, TahbHorizontal, pwdp.NPnts, page, step, v.PtFirst);
  } else {
    fequestabstahbarmake(v.Id, x, y, worksp.XLenAcWin, 8.f, TahbHorizontal, pwdp.NPnts, page, step, v.PtFirst);
    v.Bar = tahb.TahbMax;
  }
  // The range the bar was made for; redraw compares it with the view and makes a new bar only when
  // they differ.
  v.BarFirst = v.PtFirst;
  v.BarLast = v.PtLast;
}

// The window with the initial view; false when the first drawing failed.
bool makewindow(PrfView& v) {
  v.Id = nextquestid();
  fequestabscreate(v.Id, 0.f, 0.f, worksp.XMaxBasWin - worksp.XMinBasWin, worksp.YMaxBasWin - worksp.YMinBasWin, " ",
                   0, 0, -1, -1);
  event.EventReportMouse = true;
  // The window sizes come first because the button column, the number of initial points and the
  // drag bar are all computed from them.
  femakegrwin(0.f, 40.f, 22.f, 10.f);
  femakeacwin(0.f, 0.f, 0.f, 3.f);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) worksp.PlotMatrix(i, j) = i == j ? 1.f : 0.f;
  fesettransxo2x(0.f, 40.f, 22.f, 0.f, 0);
  makebuttons(v);
  v.ThFrom = pwdp.DegPwd(1);
  const float px = worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f;
  // InitStep is the spacing of the points in pixels. A length of 100 with pixels of 0.1 and
  // InitStep 2 gives 500 points, which is then limited to 1..NPnts.
  const int m = static_cast<int>(std::lround(worksp.XLenAcWin / (px * profop.InitStep)));
  v.ThTo = pwdp.DegPwd(std::max(1, std::min(m, pwdp.NPnts)));
  pwdprfkresli(v.Id, -1, v.ThFrom, v.ThTo, v.YTop, v.PtFirst, v.PtLast);
  // On failure the window is left standing, without bar or readout set up; the caller has to call
  // endwindow.
  if (units.ErrFlag != 0) return false;
  // A view of a single point would give a zero divisor, hence the lower limit of 1.
  v.UnitsPerPt = worksp.XLenAcWin / float(std::max(v.PtLast - v.PtFirst, 1));
  v.HalfStep = 0;
  v.Resume = 0;
  makebar(v, false);
  pwdprfreadoutmake();
  return true;
}

// Closes the output and gives the curves their screen colours back. It returns at once when no
// output runs, so it can follow every redraw.
void endoutput(PrfView& v) {
  if (!v.Output) return;
  int ich = 0;
  fehardcopy(commhc.HardCopy, "close", ich);
  profop.ObsColour = v.KeptObs;
  profop.CalcColour = v.KeptCalc;
  v.Output = false;
  commhc.HardCopy = 0;
}

// Exchanges black and white and leaves other colours alone, so that a white curve comes out black
// in a saved picture.
int swapped(int c) {
  if (c == colors.ColorWhite) return colors.ColorBlack;
  if (c == colors.ColorBlack) return colors.ColorWhite;
  return c;
}

// Starts the picture output chosen in commhc.HardCopy; true when it runs.
bool startoutput(PrfView& v, bool swap) {
  // The colours are kept before the swap and stay swapped while the output runs. endoutput puts
  // them back after the drawing, or the branch below does when the output cannot be opened.
  v.KeptObs = profop.ObsColour;
  v.KeptCalc = profop.CalcColour;
  if (swap) {
    profop.ObsColour = swapped(profop.ObsColour);
    profop.CalcColour = swapped(profop.CalcColour);
  }
  int ich = 0;
  fehardcopy(commhc.HardCopy, "open", ich);
  if (ich != 0) {
    profop.ObsColour = v.KeptObs;
    profop.CalcColour = v.KeptCalc;
    commhc.HardCopy = 0;
    return false;
  }
  v.Output = true;
  return true;
}

// The redraw cycle after an action; keepbragg for P+ and P-.
void redraw(PrfView& v, bool keepbragg) {
  if (!keepbragg) profkr.CurBragg = 0;
  pwdprfkresli(v.Id, 0, v.ThFrom, v.ThTo, v.YTop, v.PtFirst, v.PtLast);
  // While a scale button repeats, output is deferred: the finished picture is let out here and the
  // next one is collected again.
  if (v.AutoRepeat == 1) {
    fereleaseoutput();
    fedeferoutput();
    const int d = v.PtLast - v.PtFirst;
    // Repeating ends when the view can hardly shrink or grow any more. With NPnts = 1000 it stops
    // at four or fewer points, or at d = 999, the whole profile.
    if (d < 4 || d > pwdp.NPnts - 2) {
      v.AutoRepeat = 0;
      release(v);
    }
  }
  // KeepLayout holds for one drawing only; a switch that wants it sets it again.
  profop.KeepLayout = false;
  // The output must stay open until the drawing above is complete, and closing it restores the
  // colours for the next one.
  endoutput(v);
  v.UnitsPerPt = worksp.XLenAcWin / float(std::max(v.PtLast - v.PtFirst, 1));
  if (v.BarFirst != v.PtFirst || v.BarLast != v.PtLast) makebar(v, true);
  pwdprfmarker(v);
}

// Flips the switch and shows the opposite action on the button. Any number other than the first
// two is taken as the details button, so callers must pass one of the three.
void switchbutton(PrfView& v, int b) {
  if (b == v.BPoints) {
    profop.PointsForced = !profop.PointsForced;
    fequestbuttonlabelchange(b, profop.PointsForced ? "P%nts OFF" : "P%nts ON");
  } else if (b == v.BZero) {
    profop.ZeroLines = !profop.ZeroLines;
    fequestbuttonlabelchange(b, profop.ZeroLines ? "%Zero OFF" : "%Zero ON");
    profop.KeepLayout = true;
  } else {
    profop.Details = !profop.Details;
    fequestbuttonlabelchange(b, profop.Details ? "De%t. OFF" : "De%tails");
  }
}

// Serves the normal end, a failed start and the rebuild after new data. Clearing Bar matters for
// the rebuild, where an old id would be removed twice.
void endwindow(PrfView& v) {
  if (v.Bar > 0) fetahbarremove(v.Bar);
  v.Bar = 0;
  pwdprfreadoutremove();
  fequestremove(v.Id);
  event.EventLive = false;
  event.EventReportMouse = false;
  femakegrwin(0.f, 0.f, 14.f, 0.f);
}

}  // namespace

void pwdprf(int mode) {
  PrfView v;
  v.PrfMode = mode;
  units.ErrFlag = 0;
  iom40uniquenames();
  if (units.ErrFlag == 0) pwdprfnacti(v.PrfMode);
  // Nothing to show: the reader has said so.
  if (units.ErrFlag == 0 && pwdp.NPnts < 1) units.ErrFlag = 1;
  // ErrFlag stays set on this return, which is how the caller learns that no window was shown.
  if (units.ErrFlag != 0) {
    restorephase(metrics.KPhaseBasic);
    return;
  }
  const std::string m41 = structurebase() + ".m41";
  const std::string backup(usedpart(units.M41CopyName));
  // Taken before the options and the event loop, so that the comparison at the end finds what was
  // changed from here on.
  copyfile(m41, backup);
  // The pass state of the peak preparation.
  klicer.WithDeriv = 0;
  pwdr.Component = 0;
  pwdr.Slot = 0;
  // Four pixels in plot units, with 0.1 standing in when the pixel width is not known.
  v.BarStep = 4.f * (worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f);
  profop.KeepLayout = false;
  commhc.HardCopy = 0;
  profop.ZeroLines = false;
  profop.Details = false;
  profop.PointsForced = true;
  profop.SumMode = 3;
  {
    int ich = 0, init = 1, reread = 0;
    pwdprfoptions(ich, init, reread, v.PrfMode);
  }
  const bool savedreport = event.EventReportMouse;
  if (!makewindow(v)) {
    endwindow(v);
    event.EventReportMouse = savedreport;
    restorephase(metrics.KPhaseBasic);
    units.ErrFlag = 1;
    return;
  }
  for (;;) {
    int ich = 0;
    fequestevent(v.Id, v.Resume, ich);
    // The time is read right after the event, since it starts the clock for a held scale button.
    const int now = fegetsystemtime();
    // By default the next wait resumes the running dialogue; actions that need a fresh one set
    // Resume back to 0.
    v.Resume = 1;
    v.MarkTyped = v.MarkBragg = 0;
    v.Output = false;
    commhc.HardCopy = 0;
    // An error from an earlier drawing must not carry over into this event.
    units.ErrFlag = 0;
    v.AutoRepeat = 0;
    v.PressedButton = 0;
    const int type = event.CheckType, number = event.CheckNumber;
    bool act = false, keepbragg = false, quit = false;
    if (type == kCheckEnded) {
      quit = true;
    } else if (type == kEventPointer) {
      if (number == 1) act = pwdprfleftpress(v);
    } else if (type == kEventButton) {
      // Only the four scale buttons repeat while held. The first step is done here, the further
      // ones in the loop after redraw.
      if (number == v.BXPlus || number == v.BXMinus || number == v.BYPlus || number == v.BYMinus) {
        v.AutoRepeat = 1;
        v.PressedButton = number;
        v.PressTime = v.RepeatTime = now;
        act = pwdprfscale(v, number);
      } else {
        v.PressedButton = number;
        if (number == v.BQuit) {
          quit = true;
        } else if (number == v.BHelp) {
          fedejhelp(number, pwdprfnic);
          release(v);
        } else if (number == v.BSave) {
          fesavepicturesub(0, "plot", 4);
          // startoutput only opens the output. Setting act is what makes redraw draw the plot into
          // it and close it.
          if (commhc.HardCopy != 0 && startoutput(v, true)) act = true;
          else release(v);
        } else if (number == v.BPrint) {
          fefillrectangle(worksp.XMinAcWin, worksp.XMaxAcWin, worksp.YMinAcWin, worksp.YMaxAcWin, 1, 0, 0,
                          colors.ColorBlack);
          // A negative value selects printing. The curve colours are not swapped on this path.
          commhc.HardCopy = -worksp.PrintStyle;
          if (startoutput(v, false)) act = true;
          else release(v);
        } else if (number == v.BInfo) {
          pwdprfcursor(v);
        } else if (number == v.BPPlus || number == v.BPMinus) {
          act = pwdprfbraggstep(v, number == v.BPPlus ? 1 : -1);
          // The step has just chosen the current peak, and redraw would otherwise set CurBragg
          // back to 0.
          keepbragg = true;
          if (!act) {
            v.Resume = 0;
            release(v);
          }
        } else if (number == v.BFitY) {
          act = pwdprffity(v);
        } else if (number == v.BShrink) {
          act = pwdprfshrink(v);
        } else if (number == v.BDefault) {
          act = pwdprfdefault(v);
        } else if (number == v.BPoints || number == v.BZero) {
          switchbutton(v, number);
          act = true;
        } else if (number == v.BDetails) {
          if (profkr.PrfKind != 0 && profkr.NBragg > 0 && v.PrfMode == 0) {
            switchbutton(v, number);
            act = true;
          } else {
            femsgout(-1.f, -1.f, "The component function cannot be calculated for this plot");
            release(v);
          }
        } else if (number == v.BOptions) {
          int och = 0, init = 0, reread = 0;
          pwdprfoptions(och, init, reread, v.PrfMode);
          // New data may change the number of Bragg peaks and with it the set of buttons, so the
          // whole window is built again and all ids are new.
          if (reread == 1) {
            endwindow(v);
            if (!makewindow(v)) {
              endwindow(v);
              event.EventReportMouse = savedreport;
              restorephase(metrics.KPhaseBasic);
              units.ErrFlag = 1;
              return;
            }
            // makewindow has already drawn the view and set Resume to 0, so the redraw below is
            // skipped.
            continue;
          }
          if (och == 0) act = true;
          else release(v);
        } else {
          release(v);
        }
      }
    } else if (type == kEventDragBar) {
      // Dragging moves the view away from the peak reached with P+ or P-, so that peak is no
      // longer current.
      profkr.CurBragg = 0;
      quit = pwdprfdrag(v);
    } else if (type == kEventEditWindow && number == v.EPosition) {
      act = pwdprftyped(v, edwstringquest(v.EPosition));
    }
    if (quit) break;
    if (!act) {
      // A dropped event is not taken again by the resumed loop; a press that left the
      // position box is, after the box's check.
      if (type != kEventEditWindow || event.EventType == kEventKey) event.EventType = event.EventNumber = 0;
      continue;
    }
    redraw(v, keepbragg);
    // redraw can clear AutoRepeat when the view reaches its limit, which ends this loop even if
    // the button is still held.
    while (v.AutoRepeat == 1 && pwdprfrepeat(v)) {
      pwdprfscale(v, v.PressedButton);
      redraw(v, false);
    }
    v.Resume = 0;
    release(v);
  }
  endoutput(v);
  endwindow(v);
  event.EventReportMouse = savedreport;
  // The question is asked only if the file differs from its backup. A "no" copies the backup over
  // it, and the parameters must then be read again so that memory agrees with the file.
  if (filediff(m41, backup) && !feyesno(-1.f, -1.f, "Do you want to rewrite m41 file?", 0)) {
    copyfile(backup, m41);
    // The regions of the kept file, not those of the discarded edits.
    iom40(0, 0);
  }
  restorephase(metrics.KPhaseBasic);
}

}  // namespace vorn
