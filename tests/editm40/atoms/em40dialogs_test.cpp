// The editor's small dialogs on scripted events: group selection, the part menu, the wave
// counts, the key string and the wave set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editm40/atoms/atmod.h"
#include "editm40/atoms/defgroup.h"
#include "editm40/modulation/em40defwaves.h"
#include "editm40/atoms/kist.h"
#include "editm40/em40scratch.h"
#include "editm40/parameters/em40defmollocsyst.h"
#include "crystal/atoms/shiftkiat.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "platform/messages/console.h"
#include "platform/blocks/selw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// The tests queue keys, clicks and callbacks first and call the dialog function afterwards, which
// takes them as its input. The callbacks capture nothing, so whatever they read from an open
// dialog has to pass through this list, and the tests compare it once the call has returned. The
// order of the entries is thus the order in which the callbacks ran.
std::vector<std::string> seen;
void note(const std::string& s) { seen.push_back(s); }

// Takes an index into the shared edw arrays, counted from edw.EdwFr for the open dialog. pressedw
// further down takes the number within the dialog, from 1.
void pressedwglobal(int g) { click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g)); }
void presscell(int g) { press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g)); }
// Both ends of the range belong to the open dialog, hence the + 1: SelwFr 5 and SelwMax 7 are 3
// cells.
int cells() { return selw.SelwMax - selw.SelwFr + 1; }

// Retypes the focused field.
void retype(const char* text) {
  // The backspaces delete leftwards, so the cursor has to be at the end first. Twenty of them
  // clear a text of up to 20 characters; of a longer one the beginning would stay in front of the
  // new text.
  key(KeyEnd);
  for (int i = 0; i < 20; ++i) key(KeyBackspace);
  type(text);
}

class EditorDialogs : public DialogTest {
 protected:
  EditorDialogs() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    // The model lives in global blocks shared by the tests, so it is emptied before each of them,
    // together with the notes of the previous one.
    em40test::resetmodel();
    seen.clear();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    // The loop above has taken down whatever dialog a test left open, so the base class finds
    // none. It ends only because each fequestremove lowers QuestLast.
    DialogTest::TearDown();
  }
  // Two independent atoms and molecule M (three model atoms, two more images of them).
  static void model(bool atoms = true) {
    // With false the model has molecular atoms alone, which is what the menu tests need.
    if (atoms) {
      em40test::addatom(1, "Fe1", 2, 0, 0);
      em40test::addatom(2, "O1", 2, 0, 0);
    }
    // The numbers have to agree: 3 positions of 3 model atoms make the 9 atoms of MolNAtAll,
    // stored as 501 to 509. The first three carry the names, the other six, all called X, stand
    // for the images at positions 2 and 3.
    molecp.NMolec = molecp.NMolecLen = 1;
    molecp.MolName(1) = tofield("M", 8);
    molecp.NMolPos(1) = 3;
    molecp.NMolAt(1) = 3;
    molecp.MolNAtAll(1) = 9;
    const char* names[] = {"C1", "C2", "N3"};
    for (int i = 501; i <= 509; ++i) {
      em40test::addatom(i, i <= 503 ? names[i - 501] : "X", 2, 0, 0);
      // Set beforehand on the images too, so that a test can tell whether the selection clears
      // flags it did not choose.
      zakl.AtomSelected(i) = true;
    }
  }
};

// defgroup with 0 asks for the atomic part and then for the molecular one. The second list has 3
// cells for 9 stored atoms, and the pattern c*, in lower case, picks C1 and C2 but not N3, which
// gives the range 501 to 502.
TEST_F(EditorDialogs, MolecularChoiceListsModelAtomsOnly) {
  model();
  key(KeyEnter);  // nothing in the atomic part
  dllscriptcall([] {
    note(std::to_string(cells()));
    type("c*");
    key(KeyEnter);
  });
  // Start values that no result can have, so the checks below fail if defgroup leaves them alone.
  int first = -1, last = -1;
  defgroup(first, last, 0);
  ASSERT_EQ(seen, std::vector<std::string>{"3"});
  EXPECT_EQ(first, 501);
  EXPECT_EQ(last, 502);
  // The images' flags, set before, are clear.
  for (int i = 1; i <= 509; ++i) EXPECT_EQ(zakl.AtomSelected(i), i == 501 || i == 502) << i;
}

TEST_F(EditorDialogs, EscInTheMolecularChoiceDiscardsAll) {
  model();
  // Both atoms are chosen in the first dialog, so the 0 expected for first shows that Esc in the
  // second one drops that choice as well.
  key('A', DllAlt);  // every atom of the atomic part
  key(KeyEnter);
  key(KeyEsc);
  int first = -1, last = -1;
  defgroup(first, last, 0);
  EXPECT_EQ(first, 0);
  // The atomic part alone: one dialog.
  key('A', DllAlt);
  key(KeyEnter);
  defgroup(first, last, 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
}

TEST_F(EditorDialogs, MoleculePositionsAndPartMenu) {
  model(false);
  dllscriptcall([] {
    // The second cell reads M#2: the molecule's name, then the number of the position from 1.
    note(std::to_string(cells()) + " " + std::string(usedpart(selw.SelwText(selw.SelwFr + 1))));
    presscell(selw.SelwFr + 1);
    key(KeyEnter);
  });
  // The array starts without values, so the loop over its 400 entries relies on defmolgroup
  // writing every one of them. The flags count from 0: position 2, the cell pressed, is flags[1].
  bool flags[400];
  int ich = -1;
  defmolgroup(flags, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen, std::vector<std::string>{"3 M#2"});
  for (int k = 0; k < 400; ++k) EXPECT_EQ(flags[k], k == 1) << k;
  key(KeyEsc);
  defmolgroup(flags, ich);
  EXPECT_NE(ich, 0);
  // No atoms of the atomic part or molecules: the menu starts at the molecular part.
  cm4.NAtMol = 0;
  key(KeyDown);
  key(KeyEnter);
  // The items are numbered from 1: Down moves to the second, and Enter alone takes the first.
  EXPECT_EQ(selpart(1), 2);
  key(KeyEnter);
  EXPECT_EQ(selpart(1), 1);
  key(KeyEsc);
  // Esc gives -1, which a caller can tell from the 0 returned when there is nothing to choose
  // from.
  EXPECT_EQ(selpart(1), -1);
  molecp.NMolecLen = 0;
  EXPECT_EQ(selpart(1), 0);  // nothing asked
}

TEST_F(EditorDialogs, WaveCountsOfAGroup) {
  modul.NDim = 4;
  // The second number in the braces is the count of positional waves, kind 2 in NWave. The two
  // atoms differ in it, 2 against 3, while both have 0 occupational waves.
  em40test::addatom(1, "C1", 2, 0, 0, {0, 2, 0, 0, 0, 0, 0});
  em40test::addatom(2, "C2", 2, 0, 0, {0, 3, 0, 0, 0, 0, 0});
  // Both atoms; the positional field opens empty and is left empty.
  key('A', DllAlt);
  key(KeyEnter);
  dllscriptcall([] {
    // Field 2, the positional one, is noted first. The expected "|0" therefore means an empty
    // field where the atoms disagree and a 0 where they agree.
    note(std::string(usedpart(edwstringquest(2))) + "|" + std::string(usedpart(edwstringquest(1))));
    key(KeyEnter);
  });
  atmod();
  ASSERT_EQ(seen, std::vector<std::string>{"|0"});
  // The empty field means no change for either atom, so the differing counts 2 and 3 survive
  // Enter.
  EXPECT_EQ(cm4.NWave(1, 2), 2);
  EXPECT_EQ(cm4.NWave(2, 2), 3);
  // Then 4 typed into it.
  key('A', DllAlt);
  key(KeyEnter);
  // The dialog opens on the occupational field; Tab moves on to the positional one.
  key(KeyTab);
  type("4");
  key(KeyEnter);
  atmod();
  EXPECT_EQ(cm4.NWave(1, 2), 4);
  EXPECT_EQ(cm4.NWave(2, 2), 4);
  // Wave 4 is new to both atoms, and its coefficients start at 0.001 instead of zero.
  EXPECT_EQ(cm4.PosCos(3, 4, 1), 0.001f);
  // A negative entry keeps the counts.
  key('A', DllAlt);
  key(KeyEnter);
  key(KeyTab);
  type("-2");
  key(KeyEnter);
  atmod();
  // Still the 4 of the step before: the entry -2 is not stored.
  EXPECT_EQ(cm4.NWave(1, 2), 4);
}

TEST_F(EditorDialogs, AnharmonicKindsAndMolecularCounts) {
  modul.NDim = 4;
  // The order 4 decides the number of fields: three kinds up to the harmonic ADP, then one each
  // for the 3rd and the 4th order, five labels together.
  em40test::addatom(1, "C1", 4, 0, 0, {});
  key('A', DllAlt);
  key(KeyEnter);
  dllscriptcall([] {
    for (int i = edw.EdwFr; i <= edw.EdwMax; ++i) note(std::string(usedpart(edw.EdwLabel(i))));
    key(KeyEsc);
  });
  atmod();
  EXPECT_EQ(seen, (std::vector<std::string>{"%Occupational parameters", "%Positional parameters",
                                            "%ADP harmonic parameters", "3rd order", "4th order"}));
  // The positions: the second one gets an occupational wave through the menu and the dialogs.
  seen.clear();
  em40test::resetmodel();
  modul.NDim = 4;
  model(false);
  for (int p = 1; p <= 3; ++p) {
    // Seven parameters a position without waves: 127040, 127047, 127054. The starts have to be set
    // before shiftkimol sizes the records.
    molecp.PosParFirst(p) = 127040 + 7 * (p - 1);
    shiftkimol(p, 0, 0, 0, 0, 1);
  }
  key(KeyDown);  // no atomic part: "Molecular parameters" first, then the dialogs
  key(KeyUp);
  key(KeyEnter);
  dllscriptcall([] {
    // Only the second position is chosen, so the first has to keep its 0 occupational waves below.
    presscell(selw.SelwFr + 1);
    key(KeyEnter);
    dllscriptcall([] {
      type("1");
      key(KeyEnter);
    });
  });
  cm4.NAtMol = 0;
  int ich = -1;
  zmvln(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(molecp.PosNOcc(1), 0);
  EXPECT_EQ(molecp.PosNOcc(2), 1);
  EXPECT_EQ(molecp.PosA0(2), 1.f);
  // The record of position 2 grows from 7 to 11 keys: the 7 basic ones, 3 for A0 with the sine and
  // cosine of the one wave, and 1 phason. Position 3 has to start right behind it.
  EXPECT_EQ(molecp.PosParFirst(3), molecp.PosParFirst(2) + 7 + 3 + 1);
  key(KeyEsc);
  zmvln(ich);
  // Here Esc answers the menu itself, before any position is asked for.
  EXPECT_EQ(ich, 1);
}

TEST_F(EditorDialogs, KeyStringRefusesLetters) {
  // The keys appear in the field as one digit each, 1, 0, 1 as "101", and are read back the same
  // way.
  int keys3[3] = {1, 0, 1};
  dllscriptcall([] {
    note(std::string(usedpart(edwstringquest(1))));
    retype("1a1");
    key(KeyEnter);
    // A callback of its own, because the message exists only after the Enter before it has been
    // handled. The dialog is still open then and takes the corrected string.
    dllscriptcall([] {
      // Reading the captured text ends the capture, so it is started again at once and later
      // output is still collected.
      std::string out = consolecapturestop();
      consolecapturestart();
      note(out.find("incorrect integer string, try again") != std::string::npos ? "error" : "no error");
      retype("011");
      key(KeyEnter);
    });
  });
  // False means that the string was accepted; Esc below gives true.
  EXPECT_FALSE(kist(keys3, 3, "xyz", "Keys"));
  ASSERT_EQ(seen, (std::vector<std::string>{"101", "error"}));
  EXPECT_EQ(keys3[0], 0);
  EXPECT_EQ(keys3[1], 1);
  EXPECT_EQ(keys3[2], 1);
  key(KeyEsc);
  EXPECT_TRUE(kist(keys3, 3, "xyz", "Keys"));
}

TEST_F(EditorDialogs, OneVectorWaveSet) {
  // Four dimensions give one modulation vector. The first index of KWave is the vector, the second
  // the wave: wave 1 is q, wave 2 is 2q.
  modul.NDim = 4;
  waves.KWave(1, 1, 1) = 1;
  waves.KWave(1, 2, 1) = 2;
  dllscriptcall([] {
    bool button = false;
    for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
      button = button || usedpart(but.ButtonText(i)) == "%Complete the set";
    note(button ? "button" : "no button");
    note(std::string(usedpart(edw.EdwLabel(edw.EdwFr))));
    note(std::to_string(edwstatequest(1)) + " " + std::string(usedpart(edwstringquest(2))));
    // The states of the two arrows without their sign. On the first page the pair is 1,3, on the
    // last 3,1: the 3 belongs to the arrow that has no page left in its direction.
    note(std::to_string(std::abs(updownc.UpDownState(1))) + "," + std::to_string(std::abs(updownc.UpDownState(2))));
    key(KeyEsc);
  });
  int ich = -1;
  em40defwaves(ich);
  EXPECT_NE(ich, 0);
  // Stops the test here if a note is missing, since the lines below index the list.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "no button");
  EXPECT_EQ(seen[1], "*q");
  // Only the text behind the blank is compared; the state number in front of it is left open.
  EXPECT_EQ(seen[2].substr(seen[2].find(' ') + 1), "2");
  EXPECT_EQ(seen[3], "1,3");
  EXPECT_EQ(waves.KWave(1, 2, 1), 2);
}

void pressarrow(int g) {
  press(updownc.UpDownXMin(g), updownc.UpDownXMax(g), updownc.UpDownYMin(g), updownc.UpDownYMax(g));
}

std::string arrows() {
  return std::to_string(std::abs(updownc.UpDownState(1))) + "," + std::to_string(std::abs(updownc.UpDownState(2)));
}

// Two vectors: the completion button, paging to the end and back, Esc after an edit.
TEST_F(EditorDialogs, TwoVectorWaveSetPagesAndEsc) {
  // Two vectors now, so a wave is a pair of coefficients: wave 1 is (1,0), wave 2 is (0,1) and
  // wave 3 is (1,2).
  modul.NDim = 5;
  waves.KWave(1, 1, 1) = 1;
  waves.KWave(2, 2, 1) = 1;
  waves.KWave(1, 3, 1) = 1;
  waves.KWave(2, 3, 1) = 2;
  dllscriptcall([] {
    bool button = false;
    for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
      button = button || usedpart(but.ButtonText(i)) == "%Complete the set";
    note(button ? "button" : "no button");
    note(std::string(usedpart(edw.EdwLabel(edw.EdwFr + 1))));
    note(arrows());
    // Arrow 1 pages forward, arrow 2 back. Three presses reach the end, where the pair reads 3,1,
    // and three more return to 1,3.
    pressarrow(1);
    dllscriptcall([] {
      pressarrow(1);
      dllscriptcall([] {
        pressarrow(1);
        dllscriptcall([] {
          note(arrows());
          pressarrow(2);
          pressarrow(2);
          pressarrow(2);
          dllscriptcall([] {
            note(arrows());
            // Wave 3 is the first with fields: its first coefficient retyped.
            pressedwglobal(edw.EdwFr + 4);
            retype("7");
            pressarrow(1);  // a check point: the page is read back, then turned
            dllscriptcall([] {
              // In the middle of the dialog the 7 is already in the model, not just in the field.
              // The final checks expect 1 again, so Esc has to restore the set from before the
              // dialog.
              note(std::to_string(waves.KWave(1, 3, 1)));
              key(KeyEsc);
            });
          });
        });
      });
    });
  });
  int ich = -1;
  em40defwaves(ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"button", "*q2", "1,3", "3,1", "1,3", "7"}));
  EXPECT_EQ(waves.KWave(1, 3, 1), 1);
  EXPECT_EQ(waves.KWave(2, 3, 1), 2);
}

}  // namespace

namespace {

void pressedw(int i) { click(edwxminquest(i), edwxmaxquest(i), edwyminquest(i), edwymaxquest(i)); }

// Adds a molecule with one position, one model atom and a local system already defined, its first
// axis by the atom C1 and its second by three numbers. The tests change this system through the
// dialog and see what is kept.
class LocalSystem : public EditorDialogs {
 protected:
  void SetUp() override {
    EditorDialogs::SetUp();
    em40test::cell("8 9 10 90 90 90");
    molecp.NMolec = molecp.NMolecLen = 1;
    molecp.MolName(1) = tofield("M", 8);
    molecp.NMolPos(1) = 1;
    molecp.NMolAt(1) = 1;
    em40test::addatom(501, "C1", 2, 0, 0);
    cm4.AtX(1, 501) = 0.1f;
    molecp.NPosLoc(1) = 1;
    molecp.PosLocAxes(1, 1) = "xy";
    // Definitions are stored with a blank in front; the checks after the dialog compare with that
    // blank included.
    molecp.PosLocDef(1, 1, 1) = tofield(" C1", 27);
    molecp.PosLocDef(2, 1, 1) = tofield(" 1.000 0.500 0.000", 27);
  }
};

TEST_F(LocalSystem, MissingAtomKeepsTheFocus) {
  dllscriptcall([] {
    // Field 4 holds the second definition. The stored " 1.000 0.500 0.000" comes up as "1 0.5 0",
    // without the blank in front and the zeros at the end.
    note(std::string(usedpart(edwstringquest(4))));
    pressedw(2);
    retype("Zz9");
    // Leaving the field triggers the check of the atom name. Zz9 is not in the model, so the error
    // is written and the focus stays on field 2, which is EdwFr + 1 in the shared arrays.
    key(KeyTab);
    dllscriptcall([] {
      note(quest.QuestEdwFocus == edw.EdwFr + 1 ? "focus kept" : "focus lost");
      note(quest.QuestLast > 0 ? "open" : "closed");
      std::string out = consolecapturestop();
      consolecapturestart();
      note(out.find("in the definition of local coordinate system") != std::string::npos ? "error" : "none");
      key(KeyEsc);
    });
  });
  int ich = -1;
  em40defmollocsyst(1, ich);
  EXPECT_NE(ich, 0);
  ASSERT_EQ(seen, (std::vector<std::string>{"1 0.5 0", "focus kept", "open", "error"}));
  // The name typed was never accepted, and after Esc the old definition is still there.
  EXPECT_EQ(usedpart(molecp.PosLocDef(1, 1, 1)), " C1");
}

TEST_F(LocalSystem, UncheckedModelSystemAndEsc) {
  dllscriptcall([] {
    // The first box of the dialog is clicked off; the states are read in a callback of their own,
    // after the click has been handled.
    const int g = cross.CrwFr;
    click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
    dllscriptcall([] {
      note(std::to_string(edwstatequest(1)) + " " + std::to_string(crwstatequest(2)));
      key(KeyEsc);
    });
  });
  int ich = -1;
  em40defmollocsyst(1, ich);
  ASSERT_EQ(seen, std::vector<std::string>{"4 4"});
  // The box was off when the dialog closed, but Esc keeps the position's one local system.
  EXPECT_EQ(molecp.NPosLoc(1), 1);
  // Ok stores the texts: a blank in front of the definition, the three numbers as typed.
  seen.clear();
  dllscriptcall([] {
    pressedw(4);
    retype("0 0 1");
    key(KeyEnter);
  });
  em40defmollocsyst(1, ich);
  EXPECT_EQ(ich, 0);
  // The text is stored as typed, not reformatted to three decimals like the one it replaces.
  EXPECT_EQ(usedpart(molecp.PosLocDef(2, 1, 1)), " 0 0 1");
  EXPECT_EQ(molecp.PosLocAxes(1, 1), "xy");
}

}  // namespace
