/*
 * Plays the sections of the shown map as frames: conmovie sets mapy.SecIndex, calls kreslimapu,
 * waits in pause and then works out the next index from mapy.SecIndexDrawn. A pass ends when each
 * section axis has reached movie.Last, and the movie ends after the wanted passes, on a raised
 * units.ErrFlag or when pause returns false. While recording, the frames of the first pass are
 * drawn twice, first with commhc.HardCopy set to the picture format and then with it zero. Both
 * commhc.HardCopy and movie.Running are zero again on return.
 */
#include "contour/viewer/conmovie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "contour/contour.h"
#include "contour/drawing/kreslimapu.h"
#include "platform/kit/clock.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int DayMs = 86400000;

// The pause after a frame; false when the user confirmed the interruption.
bool pause() {
  const int start = fegetsystemtime();
  const int wait = static_cast<int>(std::lround(1000.0 * movie.Delay));
  bool paused = false;
  for (;;) {
    feevent(1);
    const int type = event.EventType, number = event.EventNumber;
    if (type == kEventKey && number == 13) {
      // No: the next frame at once.
      return !feyesno(-1.f, -1.f, "Do you want really to interrupt it?", 1);
    }
    if (type == kEventChar && number == ' ') {
      // The clock keeps running during a pause, so if the delay has passed meanwhile, the second
      // space lets the next frame come as soon as no event is waiting.
      paused = !paused;
      continue;
    }
    if (type != kEventNone) continue;
    // Nothing waits forever: an endless movie without events ends.
    if (movie.Repetitions == 0 && fenomoreevents()) return false;
    // The remainder is made positive, so a clock that starts again at midnight does no harm: from
    // 86399900 to 50 the difference is -86399850, which gives 150 ms.
    const int elapsed = ((fegetsystemtime() - start) % DayMs + DayMs) % DayMs;
    if (!paused && elapsed >= wait) return true;
    clockpause(10);
  }
}

}  // namespace

void conmovie(int format) {
  // Two axes span the picture and the rest are stepped: NDim 3 gives one stepped axis, NDim 6
  // gives four.
  const int nd = std::clamp(modul.NDim - 2, 1, 4);
  const std::string radix(usedpart(movie.FrameFile));
  const bool record = !radix.empty() && format >= 1 && format <= 5;
  const std::string extension = record ? std::string(usedpart(commhc.HcExtension(format))) : "";
  movie.Running = 1;
  int frame = 0;
  bool stop = false;
  for (int pass = 1; !stop && (movie.Repetitions == 0 || pass <= movie.Repetitions); ++pass) {
    for (int k = 1; k <= nd; ++k) mapy.SecIndex(k) = movie.First(k);
    for (;;) {
      const bool file = record && pass == 1;
      if (file) {
        ++frame;
        char digits[8];
        // The remainder keeps the number at four digits, so frame 10000 is written as 0000.
        std::snprintf(digits, sizeof digits, "%04d", frame % 10000);
        commhc.HcFileName = tofield(radix + "_" + digits + extension, 256);
        commhc.HardCopy = format;
      } else {
        commhc.HardCopy = 0;
      }
      units.ErrFlag = 0;
      kreslimapu(0);
      commhc.HardCopy = 0;
      if (units.ErrFlag == 0 && file) kreslimapu(0);
      if (units.ErrFlag != 0 || !pause()) {
        stop = true;
        break;
      }
      bool last = true;
      for (int k = 1; k <= nd; ++k) last = last && mapy.SecIndexDrawn(k) >= movie.Last(k);
      if (last) break;
      // Odometer: axis 3 fastest.
      for (int k = 1; k <= nd; ++k) mapy.SecIndex(k) = mapy.SecIndexDrawn(k);
      // With First 1,1 and Last 3,2 the frame after 3,1 is found by raising axis 3 to 4, setting
      // it back to 1 and carrying, which gives 1,2.
      for (int k = 1; k <= nd; ++k) {
        if (++mapy.SecIndex(k) <= movie.Last(k)) break;
        mapy.SecIndex(k) = movie.First(k);
      }
    }
  }
  movie.Running = 0;
  commhc.HardCopy = 0;
  if (record) {
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("The movie maps were recorded to files: " + radix.substr(0, 36) + "_####" + extension, 75);
    const int kept = grc.EventTimeOut;
    grc.EventTimeOut = 10000;
    feinfoout(-1.f, -1.f, "INFORMATION");
    grc.EventTimeOut = kept;
  }
}

}  // namespace vorn
