/*
 * Copies records from one unit to another and switches a stretch of them off or on through the
 * sign of Flag95(1). The stretch is found by record number or by indices, and the resulting
 * ExclResult is what exclinfo turns into text. Records pass through the shared m95refl block, so
 * each is changed and written before the next is read.
 */
#include "datred/m95edit/exclrange.h"

#include <cstdlib>
#include <string>

#include "files/reflfiles/m94info.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m95refl.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"

namespace vorn {

namespace {

bool same(const int* ih, int n) {
  for (int i = 0; i < n; i++)
    if (m95refl.Ih95(i + 1) != ih[i]) return false;
  return true;
}

void keep(int* ih, int n) {
  for (int i = 0; i < n; i++) ih[i] = m95refl.Ih95(i + 1);
}

std::string indices(const int* ih, int n) {
  std::string s = "(";
  for (int i = 0; i < n; i++) s += (i ? "," : "") + std::to_string(ih[i]);
  return s + ")";
}

}  // namespace

ExclResult exclrange(int cur, int out, const ExclRange& r, int& ierr) {
  ierr = 0;
  const int nd = modul.NDim;
  ExclResult res;
  if (!r.byindices) {
    res.first = r.start[0];
    res.last = r.end[0];
  }
  std::string line;
  if (unitreadrecord(cur, line) == UnitOk && eqigcase(usedpart(line), "import_report_begin")) {
    unitwriterecord(out, line);
    while (unitreadrecord(cur, line) == UnitOk) {
      unitwriterecord(out, line);
      if (eqigcase(usedpart(line), "import_report_end")) break;
    }
  } else {
    // The line just read opens no head, so it is handed back for the record reader.
    unitbackspace(cur);
  }
  // The states only move forward, so an end met before the start closes the stretch for good: with
  // 5 to 3, record 3 sets After and record 5 changes nothing.
  enum State { Before, Inside, After };
  State state = Before;
  bool inside = false, lastfound = false;
  for (int n = 1;; n++) {
    int iend = 0, err = 0;
    drgetreflectionfromm95(cur, iend, err);
    if (iend != 0) break;
    if (err != 0) {
      fereaderror(cur);
      // This return skips the rewinds and the update of m94info.nref95, and counted stays false.
      ierr = 1;
      return res;
    }
    if (state == Before && (r.byindices ? same(r.start, nd) : n == res.first)) {
      state = Inside;
      inside = true;
      keep(res.ihfirst, nd);
      if (r.byindices) res.first = n;
    }
    if (state == Inside && (m95refl.RefNo95 > 0 || r.standards)) {
      // Going through the absolute value makes a repeated pass harmless: 2 becomes -2, and
      // disabling again keeps -2.
      const int f = std::abs(m95refl.Flag95(1));
      m95refl.Flag95(1) = r.disable ? -f : f;
    }
    res.nref++;
    if (m95refl.Flag95(1) < 0) res.ndisabled++;
    drputreflectiontom95(out);
    // Tested after the flag change, so the end record belongs to the stretch and a start equal to
    // the end switches one record.
    if (r.byindices ? same(r.end, nd) : n == res.last) {
      state = After;
      keep(res.ihlast, nd);
      if (r.byindices) res.last = n;
      lastfound = true;
    }
  }
  // End indices that are never met give last 0, below any first, so counted comes out false.
  if (r.byindices && !lastfound) res.last = 0;
  m94info.nref95 = res.nref;
  unitrewind(cur);
  unitrewind(out);
  res.counted = inside && res.last >= res.first;
  return res;
}

std::vector<std::string> exclinfo(const ExclRange& r, const ExclResult& res) {
  if (!res.counted) return {"No action has been made as the region of reflections is empty"};
  const int nd = modul.NDim;
  const std::string what = r.disable ? "disabled" : "enabled";
  std::vector<std::string> v;
  if (res.first == res.last) {
    v.push_back("The reflection #" + std::to_string(res.first) + " " + indices(res.ihfirst, nd) + " has been " +
                what);
  } else {
    v.push_back("The region of reflections from #" + std::to_string(res.first) + " " + indices(res.ihfirst, nd));
    v.push_back("                            to #" + std::to_string(res.last) + " " + indices(res.ihlast, nd) +
                " have been " + what);
  }
  v.push_back("The file M95 contains now " + std::to_string(res.nref) + " reflections" +
              (res.ndisabled == 0 ? std::string(", no disabled") : ", " + std::to_string(res.ndisabled) + " disabled"));
  return v;
}

}  // namespace vorn
