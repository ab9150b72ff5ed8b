/*
 * Runs two dialogs of the refine command editor: one sets what goes into the listing, the other
 * which reflections take part. Both follow the same path: make the items, open them with the
 * current values, then loop on fequestevent until the check type is kCheckEnded. The editing copy
 * (refint, refreal) and the skip flags in klicer are written at that end, and just when ich is 0.
 * limitfields builds the two rejection limits for both dialogs, so both edit the same two
 * keywords.
 */
#include "refine/editor/reflistingcommands.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/refdialogitems.h"
#include "refine/refine.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

const char* const UnobsLabel = "Un%observed reflections : I<";
const char* const BadLabel = "Not %matching reflections |F(obs)-F(calc)|>";

// The two rejection limits with their texts, on line and the next one.
void limitfields(int id, int line, int& siglevel, int& badref) {
  siglevel = reffield(id, 5.f, line, UnobsLabel, 20.f);
  fequestlabelmake(id, refafter(5.f, UnobsLabel, 20.f), line, "*sig(I)", "L");
  badref = reffield(id, 5.f, line + 1, BadLabel, 20.f);
  fequestlabelmake(id, refafter(5.f, BadLabel, 20.f), line + 1, "*sig(F(obs))", "L");
  // The fields are opened here as well, so the callers need siglevel and badref just to read the
  // values back at the end.
  fequestrealedwopen(siglevel, refreal(RefSigLevel), false, false);
  fequestrealedwopen(badref, refreal(RefBadRef), false, false);
}

// The skip flags of a text, at most 80 characters of it: false, with the error shown when
// report is set, for more than 20 words or a word that is no integer.
bool readskipflags(const std::string& text, std::vector<int>& flags, bool report) {
  flags.clear();
  const std::string head = text.substr(0, 80);
  // k is the reading position in head. An empty word means the end of the text, so a blank text
  // gives true with no flags.
  int k = 0;
  for (;;) {
    std::string word;
    kus(head, k, word);
    if (idel(word) == 0) return true;
    std::string w(usedpart(word));
    // Tested before the push, so 20 flags are accepted and the 21st word is refused. After a false
    // return flags still holds the words read so far, so the list must not be used then.
    if (flags.size() == MaxSkipFlag) {
      if (report) fechybne(-1.f, -1.f, "the number of user's flags >20", "", 0, 2);
      return false;
    }
    // The format i15 reads a field of 15 columns, so the word is set to the right in it: "12"
    // becomes 13 blanks and "12", which reads as 12.
    const std::string f = w.size() > 15 ? w.substr(0, 15) : std::string(15 - w.size(), ' ') + w;
    int v = 0;
    if (recread("(i15)", f, {v}) != RecOk) {
      if (report) fechybne(-1.f, -1.f, "incorrect number : " + w, "", 0, 2);
      return false;
    }
    flags.push_back(v);
  }
}

}  // namespace

// The print keyword packs two choices into one number: its size is the level 0, 1 or 2 in the
// order of the boxes, and a negative sign restricts the listing to reflections that do not match.
// So -2 stands for "Last cycle" with "Not matching". The clicks change print in the run values,
// and the end with ich 0 copies it to the editing copy.
void reflistingcommands() {
  const bool pwd = baskeys.PowderData != 0;
  const bool details = twin.NTwin > 1 || cmdref.IntValue(RefOverlap) > 0;
  int& print = cmdref.IntValue(RefPrint);  // the working value
  int id = nextquestid();
  const float width = 245.f;
  // Powder data need ten rows: four for the sig(I) methods (5 to 8) and two for the rejection
  // limits (9 and 10) below the common four.
  fequestcreate(id, -1.f, -1.f, width, 0, pwd ? 10 : 4, "Listing commands", 0, colors.ColorLightGray, 0, 0);
  const char* const levels[3] = {"S%uppresed", "%First and last cycle", "%Last cycle"};
  int level = 0;
  for (int j = 0; j < 3; ++j) {
    const int b = refbox(id, 5.f, j + 1, levels[j], 1, 1);
    // Just the first box number is kept. The others are reached as level + j and through
    // refselected, so the boxes of a group have to be made directly one after another.
    if (j == 0) level = b;
  }
  const int notmatching = refbox(id, 95.f, 1, "Not ma%tching", 1, 2);
  refbox(id, 95.f, 2, "%All", 1, 2);
  const int corr = reffield(id, 5.f, 4, "Print %correlation larger than", 30.f);
  int line = 0, twdetail = 0;
  if (details) twdetail = refbox(id, 160.f, ++line, "Print t%win/overlap details", 0, 0);
  // Because line is counted up per item, this box takes row 1 when the twin/overlap box above is
  // not made, and row 2 otherwise.
  const int stat = refbox(id, 160.f, ++line, "Print stat%istics", 0, 0);
  int sigmeth = 0, siglevel = 0, badref = 0;
  if (pwd) {
    const char* const methods[4] = {"sig(I) from error propa%gation", "       from %profile fit",
                                    "       ma%ximum of both", "       mi%nimum of both"};
    for (int j = 0; j < 4; ++j) {
      const int b = refbox(id, 5.f, 5 + j, methods[j], 0, 3);
      if (j == 0) sigmeth = b;
    }
  }

  for (int j = 0; j < 3; ++j) fequestcrwopen(level + j, std::abs(print) == j);
  fequestrealedwopen(corr, refreal(RefCorr), false, false);
  if (twdetail != 0) fequestcrwopen(twdetail, refint(RefTwDetail) == 1);
  fequestcrwopen(stat, refint(RefStat) == 1);
  if (pwd) {
    // The keyword counts the methods from 1 and the boxes count from 0, hence j + 1 here and the +
    // 1 when the selection is stored.
    for (int j = 0; j < 4; ++j) fequestcrwopen(sigmeth + j, cmdref.IntValue(RefSigMeth) == j + 1);
    limitfields(id, 9, siglevel, badref);
  }
  bool signshown = false;
  for (int flag = 0, ich = 0;;) {
    // The pair "Not matching" and "All" has a meaning just for a non-zero level. It is opened or
    // closed when print passes to or from 0, and signshown remembers from the last pass whether it
    // is on the screen.
    if (print != 0 && !signshown) {
      fequestcrwopen(notmatching, print < 0);
      fequestcrwopen(notmatching + 1, print > 0);
    } else if (print == 0 && signshown) {
      fequestcrwclose(notmatching);
      fequestcrwclose(notmatching + 1);
    }
    signshown = print != 0;
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      if (ich == 0) {
        refint(RefPrint) = print;
        // Without twins or overlaps the box was never made (twdetail is 0), and the keyword keeps
        // its value.
        if (twdetail != 0) refint(RefTwDetail) = crwlogicquest(twdetail) ? 1 : 0;
        refint(RefStat) = crwlogicquest(stat) ? 1 : 0;
        fequestrealfromedw(corr, refreal(RefCorr));
        if (pwd) {
          refint(RefSigMeth) = refselected(sigmeth, 4) + 1;
          fequestrealfromedw(siglevel, refreal(RefSigLevel));
          fequestrealfromedw(badref, refreal(RefBadRef));
        }
      }
      break;
    }
    // The range takes in five boxes, the three levels and the sign pair, because they are made in
    // one run. A box made between them would be handled here too.
    if (event.CheckType == kEventCheckBox && event.CheckNumber >= level && event.CheckNumber <= notmatching + 1) {
      print = refselected(level, 3);
      // signshown still tells the state before this click. From -2 a click on "First and last
      // cycle" gives 1 and then -1; from 0 a click on "Last cycle" gives 2, and the pair then
      // opens on "All".
      if (signshown && crwlogicquest(notmatching)) print = -print;
    } else {
      nebylosetren();
    }
    refhandled();
  }
  fequestremove(id);
}

// Edits the limits, two switches, the sin(th)/lambda interval and the list of user's flags. The
// flags are typed as one text, which is checked when its field raises an event and once more at
// the end.
void selectreflections() {
  int id = nextquestid();
  const float width = 225.f;
  fequestcreate(id, -1.f, -1.f, width, 0, 7, "Select reflections to be used in the refinement", 0,
                colors.ColorLightGray, 0, 0);
  int siglevel = 0, badref = 0;
  limitfields(id, 1, siglevel, badref);
  const int useunobs = refbox(id, 5.f, 3, "%Use unobserved reflections", 0, 0);
  const int skipbad = refbox(id, 5.f, 4, "%Skip not matching reflections", 0, 0);
  fequestlabelmake(id, width / 2.f, 5, "Interval sin(th)/lambda", "C");
  const int snlmn = reffield(id, 5.f, 6, "mi%nimum", 55.f);
  const int snlmx = reffield(id, 115.f, 6, "ma%ximum", 55.f);
  const int flagsw = reffield(id, 5.f, 7, "Skip reflection having user's %flag(s)", 80.f, 1);

  fequestcrwopen(useunobs, refint(RefUseUnobs) == 1);
  fequestcrwopen(skipbad, refint(RefSkipBad) == 1);
  fequestrealedwopen(snlmn, refreal(RefSnlMn), false, false);
  fequestrealedwopen(snlmx, refreal(RefSnlMx), false, false);
  std::string text;
  // SkipFlag counts from 1. The flags 3 and 7 are shown as "3 7".
  for (int i = 1; i <= klicer.NSkipFlag; ++i) text += (i > 1 ? " " : "") + std::to_string(klicer.SkipFlag(i));
  fequeststringedwopen(flagsw, text);

  // The last list that read; none while the field has not raised its check point.
  std::vector<int> flags, good;
  bool read = false;
  for (int flag = 0, ich = 0;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      if (ich == 0) {
        refint(RefUseUnobs) = crwlogicquest(useunobs) ? 1 : 0;
        refint(RefSkipBad) = crwlogicquest(skipbad) ? 1 : 0;
        for (auto [w, slot] : {std::pair{siglevel, RefSigLevel}, {badref, RefBadRef}, {snlmn, RefSnlMn},
                               {snlmx, RefSnlMx}})
          fequestrealfromedw(w, refreal(slot));
        // A text left in the field that reads counts; else the last list that read.
        if (readskipflags(edwstringquest(flagsw), flags, false)) {
          good = flags;
          read = true;
        }
        // When no text could be read, read is still false and the flags in klicer stay as they
        // were. An emptied field does read, as a list of length 0, and so clears them.
        if (read) {
          klicer.NSkipFlag = static_cast<int>(good.size());
          // Runs over the whole table, not just the new count, so that entries of a longer earlier
          // list become 0: "3 7" gives a count of 2, the values 3 and 7, and zeros after them.
          for (int i = 1; i <= MaxSkipFlag; ++i)
            klicer.SkipFlag(i) = i <= klicer.NSkipFlag ? good[static_cast<std::size_t>(i - 1)] : 0;
        }
      }
      break;
    }
    if (event.CheckType == kEventEditWindow && event.CheckNumber == flagsw) {
      // Here the error is shown and the focus goes back to the field; good keeps the previous
      // list, since just a complete reading is copied to it.
      if (readskipflags(edwstringquest(flagsw), flags, true)) {
        good = flags;
        read = true;
        refhandled();
      } else {
        reffocus(flagsw);
      }
    } else {
      nebylosetren();
      refhandled();
    }
  }
  fequestremove(id);
}

}  // namespace vorn
