/*
 * Builds a "keep" line from the type code in slot 1 and the fields of the open dialog, in the word
 * order that the reader of these lines expects. Both public functions run the same composition and
 * differ only in where the first atom and, for type 3, the factor and count come from. The text
 * grows in a local composer and replaces the caller's command only after the last atom has passed,
 * while counts and reals read from fields go into the keep table on the way.
 */
#include <cstdio>
#include <string>

#include "files/records/testatomstring.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "refine/editor/refkeepcommand.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

namespace {

struct Composer {
  std::string line;

  // Checks the atom text (normalised in place) and appends it; false after the error box.
  bool atoms(std::string text, int wildok, int symmok) {
    std::string message(80, ' ');
    testatomstring(text, wildok, 0, 0, symmok, message);
    if (idel(message) > 0) {
      fechybne(-1.f, -1.f, std::string(usedpart(message)), "", 0, 2);
      return false;
    }
    line += " " + std::string(usedpart(text));
    return true;
  }
  // A field's atom: blank is the "has not been defined" error with this subject.
  bool field(int edw, const char* subject, int symmok) {
    const std::string text = edwstringquest(edw);
    if (idel(text) == 0) {
      fechybne(-1.f, -1.f, std::string(subject) + " has not been defined", "", 0, 2);
      return false;
    }
    return atoms(text, 0, symmok);
  }
  void number(float v, int decimals) {
    // The largest float has 39 digits before the point, so 64 characters hold it with the 3 or 5
    // decimals used here.
    char b[64];
    std::snprintf(b, sizeof b, "%15.*f", decimals, static_cast<double>(v));
    std::string s = b;
    zdrcnicisla(s, 1);
    line += " " + std::string(usedpart(s));
  }
  void integer(int n) { line += " " + std::to_string(n); }
};

// The riding or hydrogen atoms of fields 1 .. m.
bool hydrogens(Composer& c, int m) {
  for (int i = 0; i < m; ++i)
    if (!c.field(keepquest.KeepEdwHFirst + i,
                 m == 1 ? "the hydrogen atom" : "some of hydrogen atoms", 0))
      return false;
  return true;
}

void compose(std::string& command, int& ich, bool dialog) {
  Keepc& kc = keepc;
  ich = 0;
  // Splits the code again: 13 gives type 1 and kind 3, and 21 gives type 2 and kind 1.
  const int type = kc.KeepType(1) / 10, kind = (kc.KeepType(1) - 1) % 10 + 1;
  if (type < 1 || type > 3) {
    ich = 1;
    return;
  }
  const std::string first =
      dialog ? edwstringquest(type == 2 ? keepquest.KeepEdwList : keepquest.KeepEdwCentral)
             : kc.KeepAtName(1, 1);
  // A blank first atom ends the composition without an error box, unlike the blank fields met
  // later.
  if (idel(first) == 0) {
    ich = 1;
    return;
  }
  Composer c;
  // Number of kind words before those of each type: code 22 takes word 3 + 2 = 5, and type 3 takes
  // word 5 + 1 = 6 whatever its kind.
  static const int firstkind[3] = {0, 3, 5};
  c.line = "keep " + std::string(usedpart(kc.KeepTypeWord(type))) + " " +
           std::string(usedpart(kc.KeepKindWord(firstkind[type - 1] + (type == 3 ? 1 : kind))));
  bool ok = true;
  if (type == 1) {
    ok = c.atoms(first, 0, 0);
    int nn = 0;
    if (ok) {
      fequestintfromedw(keepquest.KeepEudNeigh, nn);
      kc.KeepNNeigh(1) = nn;
      // The hydrogens fill the places that the shown neighbours leave free; kind 3 has exactly one
      // and its count is not written.
      const int m = kind == 3 ? 1 : kc.KeepNMax - nn;
      // The anchor is counted here but not in m, so the two numbers add up to KeepNMax + 1, by
      // which the reader recognises it. With KeepNMax 4 and two shown neighbours plus anchor, the
      // line gets 3 and 2.
      c.integer(nn + (kc.KeepAnchor == 1 ? 1 : 0));
      if (kind != 3) c.integer(m);
      for (int i = 0; ok && i < nn; ++i)
        ok = c.field(keepquest.KeepEdwNeighFirst + i,
                     nn == 1 ? "the neighbor atom" : "some of neighbor atoms", 1);
      if (ok && kc.KeepAnchor == 1) {
        // The angle must come before the anchor atom, since the reader takes it first.
        fequestrealfromedw(keepquest.KeepEdwTors, kc.KeepAngle(1));
        c.number(kc.KeepAngle(1), 3);
        ok = c.field(keepquest.KeepEdwAnchor, "the anchor atom", 1);
      }
      if (ok) {
        fequestrealfromedw(keepquest.KeepEdwDist, kc.KeepDist(1));
        c.number(kc.KeepDist(1), 3);
        ok = hydrogens(c, m);
      }
    }
  } else if (type == 2) {
    ok = c.atoms(first, 1, 1);
  } else {
    ok = c.atoms(first, 0, 0);
    if (ok) {
      int m = kc.KeepNH(1);
      if (dialog) {
        fequestrealfromedw(keepquest.KeepEdwExt, kc.KeepDist(1));
        fequestintfromedw(keepquest.KeepEudH, m);
      }
      c.number(kc.KeepDist(1), 5);
      // The names of the riding atoms come from the dialog fields in both modes; only their number
      // can come from the table.
      ok = hydrogens(c, m);
    }
  }
  if (!ok) {
    ich = 1;
    return;
  }
  command = c.line;
}

}  // namespace

void refkeepwritecommand(std::string& command, int& ich) { compose(command, ich, true); }

void em40keepwritecommand(std::string& command, int& ich) { compose(command, ich, false); }

}  // namespace vorn
