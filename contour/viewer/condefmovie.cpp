// Movie of the sections: range, pause, repeats, and the name radix of recorded frames.
#include "contour/viewer/condefmovie.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "contour/contour.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Width of a label as drawn, without its hot-key mark.
float labelwidth(std::string_view label) {
  std::string s(label);
  s.erase(std::remove(s.begin(), s.end(), '%'), s.end());
  return fetxlength(s);
}

// Sections count from 1. With XMin 0 and a step of 0.1 the value 0.3 gives 3 + 1 = 4; rounding to
// the nearest keeps a quotient such as 2.9999 from falling to the section before. A zero step
// means a single section and gives 1.
int sectionindex(float v, int a) {
  const float step = mapy.Dx(a);
  return step != 0.f ? static_cast<int>(std::lround((v - mapy.XMin(a)) / step)) + 1 : 1;
}

// Leaves an event behind as if edit window w had been entered, so the next fequestevent finds it.
// EventNumberAbs counts from EdwFr, so w = 1 is EdwFr itself.
void focus(int w) {
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

}  // namespace

std::string movieradix(const std::string& chosen) {
  std::string name(usedpart(chosen));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  std::size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  // Digits go only together with the underscore before them: "run_012.bmp" gives "run", while
  // "map12.bmp" gives "map12". A name of digits alone has end 0 and stays whole.
  if (end > 0 && name[end - 1] == '_') name.erase(end - 1);
  return name;
}

void condefmovie(int& ich) {
  // Only the axes beyond the two of the picture have a range: one for three dimensions, four for
  // six.
  const int n = std::clamp(modul.NDim - 2, 1, 4);
  // The ranges are set to the full extent for all four axes before the dialog, because Ok writes
  // only the n axes shown and the others must still hold valid sections.
  movie.FrameFile = std::string(80, ' ');
  for (int k = 1; k <= 4; ++k) {
    movie.First(k) = 1;
    movie.Last(k) = mapy.Nx(k + 2);
  }
  // The dialog has NDim + 8 rows: the captions, NDim - 2 axes, four rows from the delay to the
  // radix, and five picture formats. A new row needs this number raised too.
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 140.f, 0, modul.NDim + 8, "Define parameters for movie", 0, colors.ColorLightGray,
                0, 0);
  int line = 1;
  fequestlabelmake(id, 40.f, line, "Start at", "C");
  fequestlabelmake(id, 100.f, line, "End at", "C");
  int start[4] = {}, end[4] = {};
  for (int k = 1; k <= n; ++k) {
    ++line;
    const int a = k + 2;
    fequesteudmake(id, 5.f, line, 20.f, line, usedpart(mapy.AxisLabel(a)), "L", 40.f, defsize.EdwYd, 0);
    start[k - 1] = edw.EdwLastMade;
    fequesteudmake(id, 80.f, line, 80.f, line, " ", "L", 40.f, defsize.EdwYd, 0);
    end[k - 1] = edw.EdwLastMade;
    fequestrealedwopen(start[k - 1], mapy.XMin(a), false, false);
    // The step is Dx, so one click moves the value by one section.
    fequesteudopen(start[k - 1], 0, 0, 0, mapy.XMin(a), mapy.XMax(a), mapy.Dx(a));
    fequestrealedwopen(end[k - 1], mapy.XMax(a), false, false);
    fequesteudopen(end[k - 1], 0, 0, 0, mapy.XMin(a), mapy.XMax(a), mapy.Dx(a));
  }
  ++line;
  const char* delaylabel = "%Delay time in sec";
  fequestedwmake(id, 5.f, line, 5.f + labelwidth(delaylabel) + 5.f, line, delaylabel, "L", 40.f, defsize.EdwYd, 0);
  const int delay = edw.EdwLastMade;
  fequestrealedwopen(delay, movie.Delay, false, false);
  ++line;
  const char* repeatlabel = "%Repeat factor";
  fequesteudmake(id, 5.f, line, 5.f + labelwidth(repeatlabel) + 5.f, line, repeatlabel, "L", 40.f, defsize.EdwYd,
                 0);
  const int repeat = edw.EdwLastMade;
  fequestintedwopen(repeat, movie.Repetitions, false);
  fequesteudopen(repeat, 0, 9999, 1, 0.f, 0.f, 0.f);
  ++line;
  const char* recordlabel = "Record the sequence of %maps";
  fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, line, 5.f, line, recordlabel, "L", defsize.CheckXd,
                 defsize.CheckYd, 1, 0);
  const int record = cross.CrwLastMade;
  // FrameFile was blanked above, so the box opens unchecked and the fields for recording start
  // closed.
  fequestcrwopen(record, idel(movie.FrameFile) > 0);
  ++line;
  const char* radixlabel = "%Name radix";
  const float xradix = 5.f + 3.f + labelwidth(radixlabel);
  fequestedwmake(id, 5.f, line, xradix, line, radixlabel, "L", 70.f, defsize.EdwYd, 0);
  const int radix = edw.EdwLastMade;
  fequestbuttonmake(id, xradix + 75.f, line, labelwidth("%Browse") + 10.f, defsize.ButYd, "%Browse");
  const int browse = but.ButtonLastMade;
  ++line;
  // The caption "Record" shares its row with the first format. The row is kept because line moves
  // on below, and refresh needs it to draw and to remove the caption.
  const int recordline = line;
  const float xformat = 7.f + fetxlength("Record");
  int format[5] = {};
  for (int f = 1; f <= 5; ++f) {
    fequestcrwmake(id, xformat, line, 140.f - defsize.CrwXd - 30.f, line,
                   std::string(usedpart(commhc.HcLabel(f))) + "s", "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
    format[f - 1] = cross.CrwLastMade;
    ++line;
  }
  // Tells whether the recording fields are open, so that refresh neither opens nor closes them
  // twice.
  bool shown = false;
  // Brings the fields and commhc.HardCopy in line with the record box. HardCopy is 3 as the preset
  // format when the fields open and 0 while nothing is recorded. On opening, the cursor is sent to
  // the radix.
  auto refresh = [&]() {
    if (crwlogicquest(record)) {
      if (!shown) {
        commhc.HardCopy = 3;
        fequeststringedwopen(radix, usedpart(movie.FrameFile));
        fequestbuttonopen(browse, 0);
        fequestlabelmake(id, 5.f, recordline, "Record", "L");
        for (int f = 1; f <= 5; ++f) fequestcrwopen(format[f - 1], f == commhc.HardCopy);
        focus(radix);
        shown = true;
      }
    } else {
      if (shown) {
        fequestedwclose(radix);
        fequestbuttonclose(browse);
        fequestlabelremove(id, 5.f, recordline, "Record", "L");
        for (int f = 1; f <= 5; ++f) fequestcrwclose(format[f - 1]);
        shown = false;
      }
      commhc.HardCopy = 0;
    }
  };
  refresh();
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      // After Esc the fields are not read, and the block after the loop restores the ranges.
      if (ich != 0) break;
      float v = 0.f;
      // The fields are read on each Ok, also on one that is then held back by an empty radix; the
      // next Ok reads them again.
      fequestrealfromedw(delay, movie.Delay);
      fequestintfromedw(repeat, movie.Repetitions);
      for (int k = 1; k <= n; ++k) {
        const int a = k + 2;
        fequestrealfromedw(start[k - 1], v);
        movie.First(k) = sectionindex(v, a);
        fequestrealfromedw(end[k - 1], v);
        movie.Last(k) = sectionindex(v, a);
      }
      if (!crwlogicquest(record)) {
        movie.FrameFile = std::string(80, ' ');
        commhc.HardCopy = 0;
        break;
      }
      movie.FrameFile = tofield(edwstringquest(radix), 80);
      if (idel(movie.FrameFile) == 0) {
        fechybne(-1.f, -1.f, "the file refix not defined.", "", 0, 2);
        // With no more events to come, going on would ask for the radix forever, so the dialog
        // ends as if cancelled.
        if (fenomoreevents()) {
          ich = 1;
          break;
        }
        focus(radix);
        continue;
      }
      for (int f = 1; f <= 5; ++f)
        if (crwlogicquest(format[f - 1])) commhc.HardCopy = f;
      break;
    }
    if (event.CheckType == kEventCheckBox && event.CheckNumber == record) {
      const bool was = shown;
      refresh();
      // When the fields have just opened, the event set by focus must survive to move the cursor.
      // In the other cases the click is used up and the event is cleared.
      if (was || !shown) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else if (event.CheckType == kEventButton && event.CheckNumber == browse) {
      std::string name = std::string(256, ' ');
      int chosen = 1;
      fefilemanager("Select file to derive the radix", name, "*.*", 0, 0, chosen);
      fequestbuttonoff(browse);
      // The old radix is replaced only when a file was really picked; otherwise the field keeps
      // its text. The cursor returns to it either way.
      if (chosen == 0 && idel(name) > 0) fequeststringedwopen(radix, movieradix(name));
      focus(radix);
    } else {
      nebylosetren();
    }
  }
  // Also reached with the ich of 1 set above when events ran out, so both ways of giving up leave
  // full ranges and no recording.
  if (ich != 0) {
    movie.FrameFile = std::string(80, ' ');
    for (int k = 1; k <= 4; ++k) {
      movie.First(k) = 1;
      movie.Last(k) = mapy.Nx(k + 2);
    }
    // No later drawing goes to a picture file after Esc.
    commhc.HardCopy = 0;
  }
  // The dialog goes last, because the loop reads its fields and boxes up to the moment it ends.
  fequestremove(id);
}

}  // namespace vorn
