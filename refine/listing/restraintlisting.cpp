/*
 * Writes two independent parts of the listing: the user restraints, read from the binary file
 * base.l95, and the keep commands, taken from keepc in memory. listrestraints reads the whole file
 * three times to sort its records by atom count, while listkeepcommands scans all commands once
 * per type. Both send their text through line, which counts the line on the page and cuts it at
 * 128 characters.
 */
#include "refine/listing/restraintlisting.h"

#include <cstring>
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr std::size_t LineLength = 128;

void line(const std::string& text) {
  newln(1);
  unitwriterecord(units.ListingUnit, text.substr(0, LineLength));
}

// A real as f8.3 in its shortest form.
std::string shortest(float v) {
  std::string s;
  recwrite("(f8.3)", {v}, s);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

// The slot comes first and the command second. For the hydrogen commands slot 1 is the central
// atom, 2 onwards its neighbors, 7 the anchor and 8 onwards the hydrogens.
std::string atomname(int slot, int c) { return std::string(usedpart(keepc.KeepAtName(slot, c))); }

// One record of base.l95: kind, the atom count, target, s.u. and the atom texts.
bool record(const std::string& b, int& kind, int& n, float& target, float& su, std::string& atoms) {
  // The record starts with 16 bytes, two integers and two reals, followed by 80 bytes per atom:
  // two atoms need 176 bytes. A shorter record or a negative count is refused before any name is
  // read.
  if (b.size() < 16) return false;
  std::memcpy(&kind, b.data(), 4);
  std::memcpy(&n, b.data() + 4, 4);
  std::memcpy(&target, b.data() + 8, 4);
  std::memcpy(&su, b.data() + 12, 4);
  if (n < 0 || b.size() < 16 + 80 * static_cast<std::size_t>(n)) return false;
  atoms.clear();
  for (int j = 0; j < n; ++j)
    atoms += (j > 0 ? "-" : "") + std::string(usedpart(b.substr(16 + 80 * j, 80)));
  return true;
}

}  // namespace

void listrestraints() {
  line("");
  line("The following restrains will be used :");
  line("");
  const int unit = nextlogicnumber();
  openfile(unit, structurebase() + ".l95", "unformatted", "old");
  if (units.ErrFlag != 0) return;
  static const char* const kinds[5] = {"", "", "Distance", "Angle", "Torsion angle"};
  // The pass number is the atom count looked for: 2 gives distances, 3 angles, 4 torsion angles.
  // It also indexes kinds, whose first two entries are only placeholders.
  for (int pass = 2; pass <= 4; ++pass) {
    const char* value = pass == 2 ? "(f7.4,' with s.u.',f7.4)" : "(f8.3,' with s.u.',f6.3)";
    const char* sonly = pass == 2 ? "(' with s.u.',f7.4)" : "(' with s.u.',f6.3)";
    unitrewind(unit);
    std::string b, atoms;
    while (unitreadbinary(unit, b) == UnitOk) {
      int kind = 0, n = 0;
      float target = 0.f, su = 0.f;
      // A malformed record ends this pass only; the next one rewinds and reads up to the same
      // place again.
      if (!record(b, kind, n, target, su, atoms)) break;
      if (kind != 1 || n != pass) continue;
      std::string text = std::string(kinds[pass]) + " " + atoms, numbers;
      // A target of -900 or below is a marker and not a value: the restraint then keeps the
      // quantity from being modulated and only its s.u. is printed.
      if (target > -900.f) {
        recwrite(value, {target, su}, numbers);
        text += " restrained to " + numbers;
      } else {
        recwrite(sonly, {su}, numbers);
        text += " restrained to not be modulated" + numbers;
      }
      line(text);
    }
  }
  unitclose(unit);
}

void listkeepcommands() {
  const Keepc& kc = keepc;
  titulekvramecku("User defined keep commands");
  if (kc.NKeep <= 0) {
    line("None");
    return;
  }
  // types and headings run in parallel, and their order is the order of the listing. A command
  // whose type is not in this table is not listed.
  static const int types[6] = {11, 12, 13, 21, 22, 31};
  static const char* const headings[6] = {
      "The following hydrogens will be kept to make a regular tetraedr with the central and "
      "neighbor atoms",
      "The following hydrogens will be kept to make a regular triangl with the central and "
      "neighbor atoms",
      "The following hydrogens will be kept to be in an apical position with respect to the "
      "central and "
      "neighbor atoms",
      "The following geometry commands will be applied",
      "The following geometry commands will be applied",
      "ADP parameter of hydrogen atoms"};
  bool anyheading = false;
  const char* lastheading = nullptr;
  for (int t = 0; t < 6; ++t)
    for (int c = 1; c <= kc.NKeep; ++c) {
      const int type = kc.KeepType(c);
      if (type != types[t]) continue;
      // The heading waits for the first command of its type, so a type without commands leaves no
      // empty section.
      if (headings[t] != lastheading) {
        if (anyheading) line("");
        titulekpodtrzeny(headings[t], '=');
        anyheading = true;
        lastheading = headings[t];
      }
      const int m = kc.KeepNH(c);
      if (type <= 13) {
        // Hydrogens and listed neighbors together make 4 for type 11 and 3 for type 12: three
        // hydrogens in type 11 leave one neighbor, one hydrogen in type 12 leaves two.
        const int listed = (type == 11 ? 4 : type == 12 ? 3 : kc.KeepNNeigh(c) + 1) - m;
        std::string text =
            "The central atom " + atomname(1, c) + ",neighbor atom" + (listed > 1 ? "s" : "");
        // A name that would pass the last column is left out.
        auto add = [&text](const std::string& name) {
          // With 125 characters already there, a three-letter name would make 129 and is dropped,
          // while a following two-letter name makes 128 and still goes in.
          if (text.size() + 1 + name.size() <= LineLength) text += " " + name;
        };
        for (int j = 0; j < listed; ++j) add(atomname(2 + j, c));
        text += std::string(" and hydrogen") + (m > 1 ? "s" : "");
        for (int j = 0; j < m; ++j) add(atomname(8 + j, c));
        line(text);
        text = "Distance to central atom set to " + shortest(kc.KeepDist(c)) + " Angstroems";
        // More neighbors than were listed means an anchor is present. For type 13 with one
        // hydrogen both numbers are equal, so none is named.
        if (kc.KeepNNeigh(c) > listed)
          text += "; the atom " + atomname(7, c) + " used as an anchor with the torsion angle " +
                  shortest(kc.KeepAngle(c)) + " Degs";
        line(text);
      } else if (type <= 22) {
        const std::string head = type == 21 ? "Plane: " : "Rigid: ";
        std::string text = head;
        for (int j = 1; j <= kc.KeepNNeigh(c); ++j) {
          const std::string name = atomname(j, c);
          // The first name on a line is placed without a check, which keeps an overlong name from
          // producing empty lines. Continuation lines are indented by the width of the head.
          if (text.size() > head.size() && text.size() + 1 + name.size() > LineLength) {
            line(text);
            text = std::string(head.size(), ' ');
          } else if (text.size() > head.size()) {
            text += " ";
          }
          text += name;
        }
        line(text);
      } else {
        std::string text = std::string("ADP parameter of hydrogen") + (m > 1 ? "s" : "");
        for (int j = 0; j < m; ++j) text += " " + atomname(8 + j, c);
        // For this type KeepDist holds the riding factor, not a distance.
        text += " derived from that of the central atom " + atomname(1, c) +
                " by applying of riding factor " + shortest(kc.KeepDist(c));
        line(text);
      }
    }
}

}  // namespace vorn
