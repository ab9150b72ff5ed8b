/*
 * Edits a command made of two atom types and two bond-valence coefficients, using the shared list
 * dialog. All steps meet in the record bondvalquest: make stores the window numbers there, open
 * fills the fields from it, and reading a command, picking a type from the menu or looking up the
 * table changes it. Writing goes the other way, from the field texts through the checks to the
 * command line and the record. The table look-up leaves its candidates as text in infow, and the
 * chosen line is parsed back into the two coefficients.
 */
#include "dist/dstbondval.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/scattering/bondval.h"
#include "dist/dstlistdialog.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "platform/blocks/selw.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

Bondvalquest bondvalquest;

// This clears the window numbers as well, so make has to run again before the fields are used.
void resetbondvalquest() { bondvalquest = Bondvalquest{}; }

namespace {

// Names of the atom types of the current phase.
std::vector<std::string> typenames() {
  std::vector<std::string> names;
  // Type i stands at index i - 1. typenumber and the command reader rely on that order, so no
  // entry may be skipped.
  for (int i = 1; i <= atomy.NAtFormula && i <= MaxAtType; ++i)
    names.emplace_back(usedpart(atomy.AtTypeFull(i, metrics.KPhase)));
  return names;
}

// Number of the type named word (case ignored), 0 when the phase has none.
int typenumber(const std::string& word) {
  const std::vector<std::string> names = typenames();
  // The first match wins. With the types Fe and O, "o" gives 2.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (eqigcase(names[i], word)) return static_cast<int>(i) + 1;
  return 0;
}

std::string notexpected(const std::string& type) {
  return "the atom type \"" + type + "\"  is not expected for this strucure";
}

// Four decimals, then the shortest free form: 2.0 -> 2, 1.7000 -> 1.7.
std::string compact(float x) {
  std::string s;
  // Rounding to four decimals happens here, so 1.70004 is written as 1.7 both in commands and in
  // the pair lines.
  recwrite("(f15.4)", {x}, s);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

std::string firstword(const std::string& text) {
  int k = 0;
  std::string w;
  kus(text, k, w);
  return std::string(usedpart(w));
}

bool readreal(const std::string& text, float& x) {
  // A blank text is a failure and not a zero, so an empty number field can't pass as a
  // coefficient.
  if (idel(text) == 0) return false;
  int k = 0, ich = 0;
  sttoreal(text, k, &x, 1, false, ich);
  return ich == 0;
}

// "Fe3+", "O2-", or the bare symbol for a valence of 9.
std::string ion(const std::string& symbol, int valence) {
  if (valence == 9) return symbol;
  // The sign follows the digits, so it is taken off the number first: -2 becomes "2-".
  return symbol + std::to_string(std::abs(valence)) + (valence >= 1 ? "+" : "-");
}

void make(int id, int line) {
  Bondvalquest& q = bondvalquest;
  const float xfield[4] = {5.f, 55.f, 105.f, 145.f}, xlabel[4] = {25.f, 75.f, 120.f, 160.f};
  for (int i = 0; i < 4; ++i) {
    const std::string label = i < 2 ? "%" + dstordinal(i + 1) + " atom type" : i == 2 ? "BV-R%ho" : "B%V-B";
    fequestlabelmake(id, xlabel[i], line, label, "C");
    fequestedwmake(id, xfield[i], line + 1, xfield[i], line + 1, "", "L", 30.f, defsize.EdwYd, 0);
    // Only the first type field and the first arrow are remembered. The second field is reached as
    // TypeEdw + 1 and the arrows as TypeArrows + 0 to 3, so the order in which this loop makes
    // them must stay.
    if (i == 0) q.TypeEdw = edw.EdwLastMade;
    if (i == 2) q.R0Edw = edw.EdwLastMade;
    if (i == 3) q.BEdw = edw.EdwLastMade;
    if (i < 2) {
      const float xa = xfield[i] + 31.f;
      fequestupdownmake(id, xa, line + 1, defsize.UpDownXd, defsize.UpDownYd, "up");
      if (i == 0) q.TypeArrows = updownc.UpDownLastMade;
      fequestupdownmake(id, xa + defsize.UpDownXd + 1.f, line + 1, defsize.UpDownXd, defsize.UpDownYd, "down");
    }
  }
  fequestbuttonmake(id, 185.f, line + 1, fetxlengthunder("F%rom file") + 10.f, defsize.ButYd, "F%rom file");
  q.FromFile = but.ButtonLastMade;
}

void reset() {
  Bondvalquest& q = bondvalquest;
  q.Type1 = q.Type2 = "  ";
  q.R0 = 2.f;
  // The same b is assumed by dstbondvalreadcommand when a command gives r0 alone.
  q.B = 0.37f;
}

void open() {
  Bondvalquest& q = bondvalquest;
  fequeststringedwopen(q.TypeEdw, usedpart(q.Type1));
  fequeststringedwopen(q.TypeEdw + 1, usedpart(q.Type2));
  fequestrealedwopen(q.R0Edw, q.R0, false, false);
  fequestrealedwopen(q.BEdw, q.B, false, false);
  for (int i = 0; i < 4; ++i) fequestupdownopen(q.TypeArrows + i, 1);
  fequestbuttonopen(q.FromFile, 1);
}

// The field texts into the record, so that a reopening keeps what was typed.
void keeptyped() {
  Bondvalquest& q = bondvalquest;
  q.Type1 = firstword(edwstringquest(q.TypeEdw));
  q.Type2 = firstword(edwstringquest(q.TypeEdw + 1));
  float x = 0.f;
  // A number that can't be read leaves the old value in the record, and the next opening of the
  // fields brings it back.
  if (readreal(edwstringquest(q.R0Edw), x)) q.R0 = x;
  if (readreal(edwstringquest(q.BEdw), x)) q.B = x;
}

void choosetype(int k) {
  Bondvalquest& q = bondvalquest;
  // The fields are reopened from the record after the menu, so whatever was typed in the others
  // has to be saved first.
  keeptyped();
  const std::vector<std::string> names = typenames();
  if (names.empty()) return;
  const int field = q.TypeEdw + k - 1;
  // The menu is set off from the field by its own height, one menu line for each type.
  const float h = static_cast<float>(names.size()) * defsize.MenuLineYd;
  const int chosen = femenu(edwxminquest(field), edwyminquest(field) - h, names, 1,
                            static_cast<int>(names.size()), 0, 0, 8);
  // A result below 1 means that nothing was chosen, and the type stays as it was.
  if (chosen >= 1) (k == 1 ? q.Type1 : q.Type2) = names[static_cast<std::size_t>(chosen - 1)];
}

bool own(int) {
  Bondvalquest& q = bondvalquest;
  // Up and down arrows open the same menu; only the pair matters. With TypeArrows 7, arrows 7 and
  // 8 serve type 1, and 9 and 10 serve type 2. Returning true makes dstlistdialog reopen the
  // fields from the record.
  if (event.CheckType == kEventUpDown && event.CheckNumber >= q.TypeArrows && event.CheckNumber < q.TypeArrows + 4) {
    choosetype(event.CheckNumber < q.TypeArrows + 2 ? 1 : 2);
    return true;
  }
  if (event.CheckType == kEventButton && event.CheckNumber == q.FromFile) {
    // The look-up takes the types from the record and not from the fields, so the typed text must
    // be stored before it runs.
    keeptyped();
    dstbondvalfromfile();
    fequestbuttonoff(q.FromFile);
    return true;
  }
  return false;
}

// Pair lines of the table matching both types (first two characters of the element symbols,
// either order, valences not compared); at most the 20 lines of infow.
int matchingpairs(const std::string& t1, const std::string& t2) {
  const int unit = nextlogicnumber();
  // A result of -1 means that the table could not be read, as distinct from 0, a table without the
  // pair.
  if (unit < 0) return -1;
  openfile(unit, bondvalfilename(), "formatted", "old");
  if (units.ErrFlag != 0) {
    // The flag is shared by the whole program. The failure is reported by the result, so it must
    // not stay set for later tests.
    units.ErrFlag = 0;
    return -1;
  }
  const std::vector<BondValRecord> records = readbondvalrecords(unit, true);
  closeifopened(unit);
  int n = 0;
  for (const BondValRecord& r : records) {
    const bool match = (eqigcase(r.Sym1, t1) && eqigcase(r.Sym2, t2)) || (eqigcase(r.Sym1, t2) && eqigcase(r.Sym2, t1));
    if (!match || n >= MaxInfo) continue;
    // This text is shown to the user and later parsed again, for example "Fe3+ O2-  coefficients:
    // 1.759 0.37". dstbondvalfromfile counts its words, so the wording can't change on its own.
    infow.TextInfo(++n) = tofield(ion(r.Sym1, r.Val1) + " " + ion(r.Sym2, r.Val2) + "  coefficients: " +
                                      compact(r.R0) + " " + compact(r.B),
                                  75);
  }
  infow.NInfo = n;
  return n;
}

// The element symbol that the table knows a type by.
std::string element(const std::string& type) {
  const int i = typenumber(type);
  // A type that the phase doesn't have is used as typed; dstbondvalfromfile rejects such types
  // before it comes here.
  std::string s = i > 0 ? std::string(usedpart(atomy.AtTypeName(i, metrics.KPhase))) : type;
  return s.substr(0, 2);
}

}  // namespace

void dstbondvalfromfile() {
  Bondvalquest& q = bondvalquest;
  int ich = 0;
  for (std::string* t : {&q.Type1, &q.Type2}) {
    std::string type(usedpart(*t));
    // Only the first two characters change case: "FE3+" becomes "Fe3+" and "o2-" becomes "O2-".
    // The result goes back to the record even if the type is then refused, so the reopened field
    // shows it.
    for (std::size_t i = 0; i < type.size() && i < 2; ++i)
      type[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(type[i]))
                                         : std::tolower(static_cast<unsigned char>(type[i])));
    *t = type;
    if (type.empty()) {
      dstwriteerror("you have to first define atom types", ich);
      return;
    }
    if (typenumber(type) == 0) {
      dstwriteerror(notexpected(type), ich);
      return;
    }
  }
  const int n = matchingpairs(element(q.Type1), element(q.Type2));
  if (n < 0) return;
  if (n == 0) {
    dstwriteerror("the combination of atomic types is not on the file", ich);
    return;
  }
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, n, "Select the proper pair of ions", 0, colors.ColorLightGray, 0, 0);
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    fequestselwmake(id, 5.f, i, usedpart(infow.TextInfo(i)), 140.f, defsize.SelwYd, 0, 1);
    if (i == 1) first = selw.SelwLastMade;
  }
  // The first line starts selected, and the lines are numbered on from first.
  for (int i = 1; i <= n; ++i) fequestselwopen(first + i - 1, i == 1);
  int result = fequestloop(id, [](int, int) { nebylosetren(); });
  if (result == 0) {
    for (int i = 1; i <= n; ++i) {
      if (!selwlogicquest(first + i - 1)) continue;
      const std::string line(usedpart(infow.TextInfo(i)));
      int k = 0;
      std::string w;
      // Skips the two ions and the word "coefficients:", which leaves k in front of r0.
      for (int s = 0; s < 3; ++s) kus(line, k, w);
      float v[2] = {0.f, 0.f};
      int bad = 0;
      sttoreal(line, k, v, 2, false, bad);
      // Both coefficients are taken or neither, so the record never mixes r0 of one pair with b of
      // another.
      if (bad == 0) {
        q.R0 = v[0];
        q.B = v[1];
      }
      break;
    }
  }
  fequestremove(id);
}

// Everything is parsed into local variables and reaches the record only at the end, so a faulty
// command leaves the previous contents alone.
void dstbondvalreadcommand(const std::string& command, int& ich) {
  int k = 0;
  if (!dstcommandhead(command, "bondval", k, ich)) return;
  const int len = idel(command);
  const std::vector<std::string> names = typenames();
  std::string types[2];
  for (std::string& type : types) {
    if (k >= len) {
      dstreaderror("the command is too short", ich);
      return;
    }
    std::string w;
    kus(command, k, w);
    const std::string word(usedpart(w));
    int i = 0;
    // A word that starts with a digit, sign or point is read as a type number, other words as a
    // type name. With the types Fe and O, "bondval 1 O 1.75" means Fe and O.
    if (std::string_view("0123456789.+-").find(word[0]) != std::string_view::npos) {
      int p = 0, bad = 0;
      sttoint(word, p, &i, 1, false, bad);
      if (bad != 0) {
        dstreaderror("incorrect integer \"" + word + "\"", ich);
        return;
      }
      if (i < 1 || i > static_cast<int>(names.size())) {
        dstreaderror("the atom type number is out of range", ich);
        return;
      }
    } else {
      i = typenumber(word);
      if (i == 0) {
        dstreaderror("the atom type \"" + word + "\" doesn't exist", ich);
        return;
      }
    }
    // The type is kept by name, so a command that came with numbers is written back with names.
    type = names[static_cast<std::size_t>(i - 1)];
  }
  if (k >= len) {
    dstreaderror("the command is too short", ich);
    return;
  }
  float v[2] = {0.f, 0.37f};
  int p = k, bad = 0;
  sttoreal(command, p, v, 2, false, bad);
  // The b may be left out. The second try starts again at k and restores 0.37, which the failed
  // try may have overwritten: "bondval Fe O 1.75" gives 1.75 and 0.37.
  if (bad != 0) {
    p = k;
    v[1] = 0.37f;
    sttoreal(command, p, v, 1, false, bad);
  }
  if (bad != 0) {
    std::string rest(usedpart(command.substr(static_cast<std::size_t>(k))));
    // A rest without any nonblank gives npos here; the minimum turns that into erasing the whole
    // text.
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
    dstreaderror("incorrect real \"" + rest + "\"", ich);
    return;
  }
  Bondvalquest& q = bondvalquest;
  q.Type1 = types[0];
  q.Type2 = types[1];
  q.R0 = v[0];
  q.B = v[1];
}

void dstbondvalwritecommand(std::string& command, int& ich) {
  ich = 0;
  Bondvalquest& q = bondvalquest;
  std::string line = "bondval";
  for (int k = 1; k <= 2; ++k) {
    const std::string type = firstword(edwstringquest(q.TypeEdw + k - 1));
    // An empty field or an unreadable number refuses the command with ich 1 but without a message,
    // while an unknown type gets one. The command text stays unchanged in all these cases.
    if (type.empty()) {
      ich = 1;
      return;
    }
    if (typenumber(type) == 0) {
      dstwriteerror(notexpected(type), ich);
      return;
    }
    (k == 1 ? q.Type1 : q.Type2) = type;
    line += " " + type;
  }
  float r0 = 0.f, b = 0.f;
  if (!readreal(edwstringquest(q.R0Edw), r0) || !readreal(edwstringquest(q.BEdw), b)) {
    ich = 1;
    return;
  }
  q.R0 = r0;
  q.B = b;
  command = tofield(line + " " + compact(r0) + " " + compact(b), 256);
}

void dstbondval() {
  dstlistdialog({"bondval", 230.f, 10, make, reset, open, own, dstbondvalreadcommand, dstbondvalwritecommand});
}

}  // namespace vorn
