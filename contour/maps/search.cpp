// Local extrema of the drawn section inside rectangles chosen with the mouse.
#include "contour/maps/search.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "platform/blocks/colors.h"
#include "platform/dll/dllmessages.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/heapsort.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/maths/numerics.h"
#include "platform/dll/pointer.h"
#include "platform/strings/records.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// Finds local maxima and minima of the drawn section inside rectangles set with the mouse and
// lists them in two boxes. search collects corner clicks in canvas units, pairs them into
// rectangles and passes the section to searchsection, which tests the inner grid points and files
// up to ten extrema of each kind through insert. insert ranks a list once it is full and sortlist
// ranks a shorter one, so searchboxlines can walk the entries through Order, whose numbers count
// from 1. The window area is saved as an image first and loaded back at the end.
void insert(ExtremumList& l, float height, int key, const float* pos) {
  int slot = -1;
  if (l.N < 10) {
    slot = l.N++;
  } else {
    // The worst entry gives way only to a strictly better key: ties keep the older one.
    int worst = 0;
    for (int i = 1; i < 10; ++i)
      if (l.Key[i] > l.Key[worst]) worst = i;
    if (key < l.Key[worst]) slot = worst;
  }
  if (slot < 0) return;
  l.Height[slot] = height;
  l.Key[slot] = key;
  for (int c = 0; c < 3; ++c) l.Pos[slot][c] = pos[c];
  if (l.N == 10) indexx(10, l.Key, l.Order);
}

// Ranks a list that did not fill up; a list of ten already got its Order when its last entry was
// accepted.
void sortlist(ExtremumList& l) {
  if (l.N > 0 && l.N < 10) indexx(l.N, l.Key, l.Order);
}

void outline(const float* x, const float* y, int colour) { fepolyline(5, x, y, colour); }

// The fifth point repeats the first, so that the polyline drawn by outline closes.
void box(float x1, float y1, float x, float y, float* px, float* py) {
  px[0] = x1, py[0] = y1;
  px[1] = x1, py[1] = y;
  px[2] = x, py[2] = y;
  px[3] = x, py[3] = y1;
  px[4] = x1, py[4] = y1;
}

}  // namespace

void searchsection(const float* v, const std::vector<SearchRect>& rects, float z, ExtremumList& maxima,
                   ExtremumList& minima) {
  maxima = ExtremumList{};
  minima = ExtremumList{};
  const int nx = mapy.Nx(1), ny = mapy.Nx(2);
  // Indices count from 1 and leave out the border points, because the test below reads all eight
  // neighbours. A section with fewer than three points along either axis gives two empty lists.
  for (int iy = 2; iy < ny; ++iy) {
    for (int ix = 2; ix < nx; ++ix) {
      const float xf[3] = {mapy.XMin(1) + static_cast<float>(ix - 1) * mapy.Dx(1),
                           mapy.XMin(2) + static_cast<float>(iy - 1) * mapy.Dx(2), 0.f};
      float p[3];
      fexf2x(xf, p);
      bool inside = false;
      for (const SearchRect& r : rects)
        if (p[0] >= r.X1 && p[0] <= r.X2 && p[1] >= r.Y1 && p[1] <= r.Y2) {
          inside = true;
          break;
        }
      if (!inside) continue;
      const int n = ix - 1 + (iy - 1) * nx;
      const float c = v[n];
      // lower holds the neighbours stored before the point, higher those stored after it. Equality
      // is accepted only against lower, so of two adjacent equal tops just the later one counts,
      // and a flat area is neither a maximum nor a minimum.
      const float lower[4] = {v[n - 1], v[n - nx], v[n - nx - 1], v[n - nx + 1]};
      const float higher[4] = {v[n + 1], v[n + nx], v[n + nx + 1], v[n + nx - 1]};
      bool maximum = true, minimum = true;
      for (int k = 0; k < 4; ++k) {
        maximum = maximum && c >= lower[k] && c > higher[k];
        minimum = minimum && c <= lower[k] && c < higher[k];
      }
      if (!maximum && !minimum) continue;
      float pos[3], fp1, fp2;
      vrchol(xf[0], mapy.Dx(1), v[n - 1], c, v[n + 1], pos[0], fp1);
      vrchol(xf[1], mapy.Dx(2), v[n - nx], c, v[n + nx], pos[1], fp2);
      pos[2] = z;
      const float h = 0.5f * (fp1 + fp2);
      // Entries are ranked in tenths: h = 2.34 gives key 23, stored as -23 for a maximum so that
      // the highest peak has the smallest key. Heights that round to the same tenth tie.
      const int key = static_cast<int>(std::lround(10.f * h));
      if (maximum)
        insert(maxima, h, -key, pos);
      else
        insert(minima, h, key, pos);
    }
  }
  sortlist(maxima);
  sortlist(minima);
}

void searchboxlines(const ExtremumList& l) {
  std::string s;
  recwrite("(10x,'Local',18x,'Fractional',12x,'Rho')", {}, s);
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield(s, 75);
  for (int i = 0; i < l.N && infow.NInfo < MaxInfo; ++i) {
    const int k = l.Order[i] - 1;
    float frac[3];
    prevod(1, l.Pos[k], frac);
    recwrite("(3f8.3,2x,3f8.4,f10.2)",
             {l.Pos[k][0], l.Pos[k][1], l.Pos[k][2], frac[0], frac[1], frac[2], l.Height[k]}, s);
    infow.TextInfo(++infow.NInfo) = tofield(s, 75);
  }
}

void search() {
  const std::string image = std::string(usedpart(worksp.TmpDir)) + "full.pcx";
  fesaveimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, image);
  const bool live = event.EventLive;
  event.EventLive = true;
  femovemouseto(0.5f * (worksp.XMinAcWin + worksp.XMaxAcWin), 0.5f * (worksp.YMinAcWin + worksp.YMaxAcWin));
  // Ten corners make five rectangles: even entries are first corners, odd ones their opposites.
  // drawing is true while a first corner waits for its partner.
  float cx[10], cy[10];
  int corners = 0;
  bool drawing = false;
  float px[5], py[5];
  while (corners < 10) {
    feevent(0);
    femouseshape(0);
    if (event.EventType == kEventNone) {
      if (fenomoreevents()) break;
      continue;
    }
    if (event.EventType != kEventPointer) continue;
    const float x = event.XPos, y = event.YPos;
    if (event.EventNumber == 1) {
      if (drawing) {
        // px and py must still hold the outline last drawn in mode E, because it is drawn over
        // once more before the final one is drawn in mode N.
        feplotmode("E");
        outline(px, py, colors.ColorGreen);
        feplotmode("N");
        box(cx[corners - 1], cy[corners - 1], x, y, px, py);
        outline(px, py, colors.ColorGreen);
        drawing = false;
      } else {
        box(x, y, x, y, px, py);
        drawing = true;
      }
      cx[corners] = x;
      cy[corners] = y;
      ++corners;
    } else if (event.EventNumber == 5 && drawing) {
      feplotmode("E");
      outline(px, py, colors.ColorGreen);
      // The points are replaced only after the old outline has been drawn over; the next move
      // needs the new ones for the same purpose.
      box(cx[corners - 1], cy[corners - 1], x, y, px, py);
      outline(px, py, colors.ColorGreen);
      feplotmode("N");
    } else if (event.EventNumber == 3) {
      if (drawing) {
        feplotmode("E");
        outline(px, py, colors.ColorGreen);
        feplotmode("N");
      }
      break;
    }
    if (corners == 10) fechybne(-1.f, -1.f, "the maximum of 5 rectangules reached", "", 0, 2);
  }
  if (corners >= 2) {
    std::vector<SearchRect> rects;
    // An unpaired last corner is left out: three corners give one rectangle. The pair is ordered
    // because the inside test needs the lower corner first: (300, 80) and (120, 200) become X1
    // 120, Y1 80, X2 300, Y2 200.
    for (int i = 0; i + 1 < corners; i += 2)
      rects.push_back({std::min(cx[i], cx[i + 1]), std::min(cy[i], cy[i + 1]), std::max(cx[i], cx[i + 1]),
                       std::max(cy[i], cy[i + 1])});
    ExtremumList maxima, minima;
    searchsection(conwork.Section.data(), rects, mapy.XSec(1), maxima, minima);
    const char* titles[2] = {"Maxima", "Minima"};
    const ExtremumList* lists[2] = {&maxima, &minima};
    for (int k = 0; k < 2; ++k) {
      if (lists[k]->N == 0) {
        infow.NInfo = 1;
        infow.TextInfo(1) = tofield(k == 0 ? "No maxima found in the region" : "No minima found in the region", 75);
      } else {
        searchboxlines(*lists[k]);
      }
      feinfoout(-1.f, -1.f, titles[k]);
    }
  }
  feloadimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, image, 0);
  event.EventLive = live;
}

}  // namespace vorn
