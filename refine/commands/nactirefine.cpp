/*
 * Sets the defaults of the refine keywords and reads the refine block of the structure's .l51 over
 * them. defaultrefine has to run first, since its values stay for keywords the block leaves out.
 * nacticommon then hands over one slot per command: simple values wait in nactic.KeyValue, while
 * list, twin and absorption keywords go to readers that take their words from nactic.KeyCommand,
 * starting at nactic.KeyPos. The simple values reach cmdref only when the block ends without an
 * error.
 */
#include "refine/commands/nactirefine.h"

#include <string>

#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "files/commands/nacticommon.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "files/commands/najdi.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/maths/arrays.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "refine/commands/equation.h"
#include "refine/refine.h"
#include "refine/commands/refinelists.h"
#include "refine/commands/refrestraints.h"

namespace vorn {

namespace {

// Slots follow from these counts: integers 1 to 40, reals 41 to 80, the others 81 to 109. The
// numbers in RefineSlot rely on this, so a changed count shifts the groups behind it.
constexpr int NIntKeys = 40, NRealKeys = 40, NOtherKeys = 29;

// The next word cut to 15 characters and right-justified; false when none is left.
bool field15(const std::string& text, int& k, std::string& out) {
  std::string word;
  kus(text, k, word);
  std::string w(usedpart(word));
  if (w.empty()) return false;
  if (w.size() > 15) w.resize(15);
  out = std::string(15 - w.size(), ' ') + w;
  return true;
}

// Free-form reals from the lines that follow on unit, starting on a new line.
bool readlines(int unit, float* v, int n) {
  UnitSource src(unit);
  return recreadlist(src, {recarrin(v, n)}) == RecOk;
}

// Both numbers go into a local copy first, so a faulty command leaves the earlier pair as it was.
void readpair(int slot, Arr1<float, 2>& pair) {
  int k = nactic.KeyPos, ich = 0;
  float v[2] = {pair(1), pair(2)};
  sttoreal(nactic.KeyCommand, k, v, 2, false, ich);
  if (ich != 0) {
    chybanacteni(slot);
    return;
  }
  pair(1) = v[0];
  pair(2) = v[1];
}

// A number other than 0 must be followed by groups of 10, 10 and 19 reals, while 0 takes no
// further lines. If a group fails, Absorb goes back to 0, though the tables may be partly filled
// by then.
void readabsorb(int unit) {
  int k = nactic.KeyPos, n = 0;
  if (!refwordint(nactic.KeyCommand, k, n)) {
    chybanacteni(RefAbsorb);
    return;
  }
  extin.Absorb = n;
  if (n == 0) return;
  if (!readlines(unit, extin.AbsTab1.data(), 10) || !readlines(unit, extin.AbsTab2.data(), 10) ||
      !readlines(unit, extin.AbsTab3.data(), 19)) {
    extin.Absorb = 0;
    chybanacteni(RefAbsorb);
  }
}

void readdfoftw() {
  int k = nactic.KeyPos, ich = 0;
  const int n = modul.NDim;
  sttoreal(nactic.KeyCommand, k, twinc.DfOfTw.data(), n, false, ich);
  if (ich != 0) {
    // sttoreal writes straight into DfOfTw, so after an error some elements may already have
    // changed; all n are set to one value.
    for (int i = 1; i <= n; ++i) twinc.DfOfTw(i) = 0.001f;
    chybanacteni(RefDfOfTw);
  }
}

void readcheckran(int unit) {
  int k = nactic.KeyPos, n = 0;
  if (!refwordint(nactic.KeyCommand, k, n) || n < 0 || n > MaxTwin) {
    chybanacteni(RefCheckRan);
    return;
  }
  twinc.CheckRan = n;
  // With 0 no matrix line follows, so the next keyword line stays where it is.
  if (n == 0) return;
  // The matrices are read in one run of 9 reals each: n = 2 takes 18, the second matrix starting
  // at RanMat(1, 1, 2).
  if (!readlines(unit, &twinc.RanMat(1, 1, 1), 9 * n)) {
    twinc.CheckRan = 0;
    chybanacteni(RefCheckRan);
    return;
  }
  if (n != 1) return;
  // From a single matrix those of domains 2 to NTwin are worked out with RTw, so the twin data
  // must be loaded before the block is read. CheckRan stays 1.
  for (int i = 2; i <= twin.NTwin; ++i) {
    float rt[9];
    trmat(&twin.RTw(1, 1, i), rt, 3, 3);
    multm(&twinc.RanMat(1, 1, 1), rt, &twinc.RanMat(1, 1, i), 3, 3, 3);
  }
}

void readskipflags() {
  int k = nactic.KeyPos;
  klicer.NSkipFlag = 0;
  while (klicer.NSkipFlag < MaxSkipFlag) {
    // The look-ahead on a copy of k tells the end of the command, which is a normal finish, from a
    // word that is no integer, which is an error. Flags read before a bad word are kept.
    int probe = k;
    std::string w;
    if (!field15(nactic.KeyCommand, probe, w)) return;
    int v = 0;
    if (!refwordint(nactic.KeyCommand, k, v)) {
      chybanacteni(RefSkipFlag);
      return;
    }
    klicer.SkipFlag(++klicer.NSkipFlag) = v;
  }
}

}  // namespace

// Only the returned word is cut to len; k is moved by kus on the uncut command text.
std::string refword(int& k, int len) {
  std::string w;
  kus(nactic.KeyCommand, k, w);
  w = std::string(usedpart(w));
  if (len > 0 && static_cast<int>(w.size()) > len) w.resize(static_cast<std::size_t>(len));
  return w;
}

bool refwordint(const std::string& text, int& k, int& value) {
  std::string f;
  if (!field15(text, k, f)) return false;
  return recread("(i15)", f, {value}) == RecOk;
}

bool refwordreal(const std::string& text, int& k, float& value) {
  std::string word;
  kus(text, k, word);
  std::string w(usedpart(word));
  if (w.empty()) return false;
  // Without a point F15.5 takes the last five digits as decimals, so a plain 2 would be read as
  // 0.00002.
  if (w.find('.') == std::string::npos) w += '.';
  if (w.size() > 15) w.resize(15);
  return recread("(f15.5)", std::string(15 - w.size(), ' ') + w, {value}) == RecOk;
}

void defaultrefine() {
  Nactic& n = nactic;
  n.NKeyInt = NIntKeys;
  n.NKeyReal = NRealKeys;
  n.NKeyOther = NOtherKeys;
  n.NKeys = NIntKeys + NRealKeys + NOtherKeys;
  // The grid default depends on the dimension: 32 up to NDim 4, 16 from 5. NDim must therefore be
  // known by now, and the line must stay ahead of the loop that copies the defaults.
  cmdref.IntDefault(RefGrid) = modul.NDim - 3 >= 2 ? 16 : 32;
  for (int i = 1; i <= NIntKeys; ++i)
    n.KeyValue(i).i = n.KeyDefault(i).i = cmdref.IntValue(i) = cmdref.IntDefault(i);
  for (int i = NIntKeys + 1; i <= NIntKeys + NRealKeys; ++i)
    n.KeyValue(i).r = n.KeyDefault(i).r = cmdref.RealValue(i) = cmdref.RealDefault(i);
  for (int i = 1; i <= n.NKeys; ++i) n.KeyName(i) = cmdref.KeyName(i);
  resetextin();
  resettwinc();
  klicer.NGrid.fill(1);
  klicer.NSkipFlag = 0;
  klicer.SkipFlag.fill(0);
  resetequation();
  resetrefinelists();
  resetkeepc();
}

void nactirefine() {
  const int unit = units.CommandUnit;
  const std::string l51 = structurebase() + ".l51";
  bool opened = false;
  if (existfile(l51)) {
    openfile(unit, l51, "formatted", "old");
    opened = units.ErrFlag == 0;
  }
  int found = 0;
  if (opened) najdi("refine", found);
  if (found == 1) {
    for (int i = 1; i <= 100; ++i) nactic.KeyCount(i) = 0;
    // List keywords may be repeated, each command adding an entry, and their counts start from -1
    // instead of 0.
    for (int i = RefFirstList; i <= RefLastList; ++i) nactic.KeyCount(i) = -1;
    // Every way out of the loop is a break, so the saved SkipDisabled is put back and the files
    // are closed after an error too.
    const bool skipsaved = nactic.SkipDisabled;
    nactic.SkipDisabled = true;
    deletefile(structurebase() + ".l95");
    for (;;) {
      int slot = 0;
      nacticommon(unit, slot);
      if (units.ErrFlag != 0) break;
      // Slot 0 without an error marks the end of the block; only now are the simple values
      // complete and copied to the run values.
      if (slot == 0) {
        for (int i = 1; i <= NIntKeys; ++i) cmdref.IntValue(i) = nactic.KeyValue(i).i;
        for (int i = NIntKeys + 1; i <= NIntKeys + NRealKeys; ++i)
          cmdref.RealValue(i) = nactic.KeyValue(i).r;
        // The block holds the instability factor in per cent.
        cmdref.RealValue(RefUnstab) *= 0.01f;
        break;
      }
      switch (slot) {
        case RefOmDif: readpair(slot, twinc.OmDif); break;
        case RefThDif: readpair(slot, twinc.ThDif); break;
        case RefChiDif: readpair(slot, twinc.ChiDif); break;
        case RefAbsorb: readabsorb(unit); break;
        case RefDfOfTw: readdfoftw(); break;
        case RefCheckRan: readcheckran(unit); break;
        case RefSkipFlag: readskipflags(); break;
        case RefRestric: readrestric(); break;
        case RefEquation: readequation(unit); break;
        case RefFixed: readfixed(); break;
        case RefDontuse: readdontuse(); break;
        case RefScale: readscale(); break;
        case RefDistfix:
        case RefAnglefix:
        case RefTorsfix: readrestraint(slot); break;
        case RefKeep: readkeep(); break;
        default: break;
      }
      // An error flagged by a reader ends the loop before that copy, so the simple run values stay
      // as they were before the call.
      if (units.ErrFlag != 0) break;
    }
    closerestraintfile();
    nactic.SkipDisabled = skipsaved;
  }
  if (opened) closeifopened(unit);
  // This also applies when there was no block to read: a modulated structure does not go on with a
  // grid below 1.
  if (cmdref.IntValue(RefGrid) < 1 && modul.NDimI > 0)
    cmdref.IntValue(RefGrid) = modul.NDimI == 1 ? 32 : 16;
}

}  // namespace vorn
