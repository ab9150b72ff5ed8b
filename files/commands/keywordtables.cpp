/*
 * Fills four command tables with keyword names and default values. Each reset function clears its
 * table, then lays it out by slot number: integer keywords first, real ones next, then keywords
 * without a default, with "#" names in the unused slots. The position in a list decides the slot,
 * and code elsewhere addresses keywords by slot, as zxdsetcommands does with RefAutKeys. All four
 * resets run during static initialization, so static initializers in other source files cannot
 * count on filled tables. A later call brings the defaults back.
 */
#include "files/commands/keywordtables.h"

#include <initializer_list>
#include <string>

#include "platform/strings/fieldtext.h"

namespace vorn {

CmdTable cmdref, cmdfour, cmddist, concmd;

namespace {

// There is no slot number here; it follows from the place in the list.
struct IntKey {
  const char* name;
  int value;
};
struct RealKey {
  const char* name;
  float value;
};

// Names "#" + letter + number for slots first..last, numbered from number.
void freeslots(CmdTable& t, int first, int last, char letter, int number) {
  // Slot and number advance together: 39 to 40 with 'i' from 39 gives "#i39" and "#i40". Defaults
  // are not touched.
  for (int i = first; i <= last; ++i, ++number)
    t.KeyName(i) = tofield(std::string("#") + letter + std::to_string(number), 8);
}

// Fills consecutive slots: with first = 1 the ninth entry, "autkeys", lands in slot 9. An entry
// inserted in the middle moves all later ones.
void intkeys(CmdTable& t, int first, std::initializer_list<IntKey> keys) {
  int i = first;
  for (const IntKey& k : keys) {
    t.KeyName(i) = tofield(k.name, 8);
    t.IntDefault(i) = k.value;
    ++i;
  }
}

// RealDefault is indexed by the slot in the whole table, not counted from RealFirst: "badref" is
// 41.
void realkeys(CmdTable& t, int first, std::initializer_list<RealKey> keys) {
  int i = first;
  for (const RealKey& k : keys) {
    t.KeyName(i) = tofield(k.name, 8);
    t.RealDefault(i) = k.value;
    ++i;
  }
}

// Sets names only; these slots have no default value.
void otherkeys(CmdTable& t, int first, std::initializer_list<const char*> names) {
  int i = first;
  for (const char* n : names) t.KeyName(i++) = tofield(n, 8);
}

// The real range begins right behind the integer one: limits 20 and 40 give slots 1 to 20 and 21
// to 40. Assigning a new table also drops values changed since the last reset.
void start(CmdTable& t, int intlast, int reallast, int nkeys, int size) {
  t = CmdTable{};
  t.KeyName.fill(std::string(8, ' '));
  t.IntFirst = 1;
  t.IntLast = intlast;
  t.RealFirst = intlast + 1;
  t.RealLast = reallast;
  t.NKeys = nkeys;
  t.TableSize = size;
}

}  // namespace

void resetcmdref() {
  CmdTable& t = cmdref;
  start(t, 40, 80, 109, 120);
  // These 38 names end at slot 38, so the free names must begin at 39.
  intkeys(t, 1, {{"print", -2},   {"weight", 0},   {"cycles", 10},  {"fofc", 0},
                 {"fsquare", 0},  {"iext", 0},     {"itypex", 1},   {"idistr", 1},
                 {"autkeys", 1},  {"selsat", -2},  {"derprint", 0}, {"dertest", 0},
                 {"selcomp", 0},  {"skipbad", 0},  {"stat", 1},     {"indtw", 0},
                 {"autspec", 1},  {"ranpr", 0},    {"method", 1},   {"grid", 32},
                 {"useunobs", 1}, {"overlap", 0},  {"repeat", 1},   {"simul", 0},
                 {"memout", 0},   {"nlebail", 1},  {"esdcorr", 0},  {"auteln", 1},
                 {"convchck", 1}, {"convcycl", 1}, {"twdetail", 0}, {"dolebail", 0},
                 {"sigmeth", 4},  {"mmaxtw", 4},   {"wtsnthl", 0},  {"callfour", 0},
                 {"keydynam", 0}, {"ncdynam", 3}});
  freeslots(t, 39, 40, 'i', 39);
  realkeys(t, 41, {{"badref", 3.0f},   {"yomin", 5.0f},    {"yomax", 200.0f},  {"unstab", 0.0f},
                   {"snlmn", 0.0f},    {"snlmx", 10.0f},   {"damp", 1.0f},     {"corr", 0.9f},
                   {"radius", 0.01f},  {"twdiff", 0.1f},   {"diff", 0.00001f}, {"siglevel", 3.0f},
                   {"overdiff", -0.01f}, {"convlim", 0.05f}, {"toldynam", 10.0f},
                   {"reddynam", 2.0f}, {"marqlam", 0.001f}, {"uisolim", 0.2f}});
  freeslots(t, 59, 80, 'r', 59);
  otherkeys(t, 81, {"omdif", "thdif", "chidif", "absorb", "dfoftw", "checkran", "skipflag"});
  freeslots(t, 88, 100, 'c', 88);
  // The nine names end at slot 109, the NKeys value passed to start; slots 110 to 120 lie beyond
  // it.
  otherkeys(t, 101, {"restric", "equation", "fixed", "dontuse", "scale", "distfix", "anglefix",
                     "torsfix", "keep"});
  freeslots(t, 110, 120, 'a', 110);
}

void resetcmdfour() {
  CmdTable& t = cmdfour;
  start(t, 20, 40, 53, 60);
  // -333: the keyword was not given.
  intkeys(t, 1, {{"harmonic", 1}, {"addbord", 1}, {"maptype", 4}, {"orient", -333},
                 {"positive", -333}, {"negative", -333}, {"calc", 1}, {"peaks", 1},
                 {"subsys", 1}, {"method", 1}, {"chkforeq", 1}, {"weight", 1}});
  freeslots(t, 13, 20, 'i', 13);
  realkeys(t, 21, {{"snlmn", 0.0f}, {"snlmx", 10.0f}, {"cutting", 0.0f}, {"step", 0.25f},
                   {"uiso", 0.0f}, {"biso", 0.0f}, {"dmax", 1.0f}});
  freeslots(t, 28, 40, 'r', 28);
  // Twelve names take slots 41 to 52, and the free ones continue at 53.
  otherkeys(t, 41, {"xlim", "ylim", "zlim", "x1lim", "x2lim", "x3lim", "x4lim", "x5lim",
                    "x6lim", "center", "scope", "refm80"});
  freeslots(t, 53, 60, 'c', 53);
}

void resetcmddist() {
  CmdTable& t = cmddist;
  // NKeys and the table size are both 60 here, so the free slots up to the end are within NKeys.
  start(t, 20, 40, 60, 60);
  intkeys(t, 1, {{"round", 0}, {"angles", 0}, {"fullcoor", 1}, {"each", 10}, {"include", 0},
                 {"ttables", 0}, {"lsttype", 0}});
  freeslots(t, 8, 20, 'i', 8);
  realkeys(t, 21, {{"dmin", 0.0f}, {"dmax", -1.0f}, {"occcut", 0.0f}, {"occind", 0.1f}});
  freeslots(t, 25, 40, 'r', 25);
  otherkeys(t, 41, {"nooft", "tzero", "select", "torsion", "plane", "bondval", "selfirst",
                    "selsecnd", "tfirst", "tlast"});
  freeslots(t, 51, 60, 'c', 51);
}

void resetconcmd() {
  CmdTable& t = concmd;
  // This table has no integer or real keywords; both ranges hold free names only.
  start(t, 5, 10, 30, 30);
  freeslots(t, 1, 5, 'i', 1);
  freeslots(t, 6, 10, 'r', 1);  // the real slots are numbered from 1 in their names
  otherkeys(t, 11, {"drawatom", "pntplane", "dltplane", "scpplane", "shfplane", "xtpcurve",
                    "pntcurve", "plane", "endplane"});
  // The number is the slot less 10: slot 20 is "#c10" and slot 30 is "#c20".
  freeslots(t, 20, 30, 'c', 10);
}

// The tables are there from program start.
static const bool tablesReady =
    (resetcmdref(), resetcmdfour(), resetcmddist(), resetconcmd(), true);

}  // namespace vorn
