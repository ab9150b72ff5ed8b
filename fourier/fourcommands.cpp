/*
 * Moves the keywords of the "fourier" command block between the structure's .l51 file and the
 * shared blocks cmdfour, limits, points and klicef. For editing, opencommandsfourier reads the
 * model files, sets the defaults, marks orientation and limits as not given, lets nactifourier
 * overlay what the block holds, and has makeits derive the scope kind. rewritecommandsfourier
 * later writes the same state back. Failures travel in units.ErrFlag, which callers must test.
 */
#include "fourier/fourcommands.h"

#include <cmath>
#include <string>

#include "crystal/model/cm4.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/commands/keywordtables.h"
#include "files/commands/nacticommon.h"
#include "files/commands/writekeys.h"
#include "fourier/fourblocks.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int IntSlots = 20, RealSlots = 20, OtherSlots = 13;

// Three reals behind the keyword of the current list line; false when they do not read.
bool threereals(float* x) {
  // A copy of KeyPos is advanced, so the caller can still read the same text as words when it
  // holds no numbers, as the center keyword does.
  int k = nactic.KeyPos;
  int ich = 0;
  sttoreal(nactic.KeyCommand, k, x, 3, false, ich);
  // As the value keywords: nothing beyond 1e18 or not finite.
  for (int i = 0; i < 3 && ich == 0; ++i)
    if (!std::isfinite(x[i]) || std::fabs(x[i]) >= 1e18f) ich = 1;
  return ich == 0;
}

}  // namespace

int fourint(int slot) { return cmdfour.IntValue(slot); }
float fourreal(int slot) { return cmdfour.RealValue(slot); }
void setfourint(int slot, int value) { cmdfour.IntValue(slot) = value; }
void setfourreal(int slot, float value) { cmdfour.RealValue(slot) = value; }

std::string compactnumbers(float a, float b, float c) {
  std::string s;
  recwrite("(3f10.6)", {a, b, c}, s);
  zdrcnicisla(s, 3);
  return std::string(usedpart(s));
}

void defaultfourier() {
  Nactic& n = nactic;
  n.NKeyInt = IntSlots;
  n.NKeyReal = RealSlots;
  n.NKeyOther = OtherSlots;
  n.NKeys = IntSlots + RealSlots + OtherSlots;
  for (int i = 1; i <= IntSlots; ++i) {
    // The keyword values exist twice, in nactic and in cmdfour. Both start from the same default,
    // and nactifourier copies the nactic side over at the end of the block.
    n.KeyValue(i).i = n.KeyDefault(i).i = cmdfour.IntValue(i) = cmdfour.IntDefault(i);
  }
  for (int i = IntSlots + 1; i <= IntSlots + RealSlots; ++i) {
    n.KeyValue(i).r = n.KeyDefault(i).r = cmdfour.RealValue(i) = cmdfour.RealDefault(i);
  }
  for (int i = 1; i <= MaxKeySlots; ++i)
    n.KeyName(i) = i <= n.NKeys ? tofield(cmdfour.KeyName(i), 8) : std::string(8, ' ');
  points.CenterLabel = tofield("[nic]", 80);
  points.CenterXYZ.fill(0.f);
  points.CenterScope.fill(0.5f);
  klicef.RefM80File = std::string(80, ' ');
}

void nactifourier() {
  if (!opencommandblock(structurebase() + ".l51", "fourier")) return;
  Nactic& n = nactic;
  for (int i = 1; i <= n.NKeys; ++i) n.KeyCount(i) = 0;
  n.SkipDisabled = true;
  for (;;) {
    int k = 0;
    nacticommon(units.CommandUnit, k);
    if (units.ErrFlag != 0) break;
    // Zero marks the end of the block. The integer and real values reach cmdfour here and not
    // before, so a read that ends in an error leaves them at their earlier values.
    if (k == 0) {
      for (int i = 1; i <= IntSlots; ++i) cmdfour.IntValue(i) = n.KeyValue(i).i;
      for (int i = IntSlots + 1; i <= IntSlots + RealSlots; ++i) cmdfour.RealValue(i) = n.KeyValue(i).r;
      break;
    }
    float x[3] = {0.f, 0.f, 0.f};
    // Slots 41 to 43 give axes 1 to 3 and slots 44 to 49 give axes 1 to 6: slot 45 is axis 45 - 43
    // = 2.
    if (k >= FourXlim && k <= FourXlim + 8) {
      // xlim and x1lim both name axis 1.
      const int axis = k < FourX1lim ? k - 40 : k - 43;
      if (!threereals(x)) {
        chybanacteni(k);
      } else {
        limits.LimFirst(axis) = x[0];
        limits.LimLast(axis) = x[1];
        limits.LimStep(axis) = x[2] <= 0.f ? 1.f : x[2];
      }
    } else if (k == FourCenter) {
      if (threereals(x)) {
        for (int i = 1; i <= 3; ++i) points.CenterXYZ(i) = x[i - 1];
        points.CenterLabel = tofield("[neco]", 80);
      } else {
        std::string rest(usedpart(n.KeyCommand.substr(std::min<std::size_t>(n.KeyCommand.size(), n.KeyPos))));
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
        uprat(rest);
        points.CenterLabel = tofield(rest, 80);
      }
    } else if (k == FourScope) {
      if (!threereals(x))
        chybanacteni(k);
      else
        for (int i = 1; i <= 3; ++i) points.CenterScope(i) = x[i - 1];
    } else if (k == FourRefm80) {
      int p = n.KeyPos;
      std::string word;
      kus(n.KeyCommand, p, word);
      klicef.RefM80File = tofield(usedpart(word), 80);
    }
    if (units.ErrFlag != 0) break;
  }
  unitclose(units.CommandUnit);
}

void makeits(int& ScopeKind) {
  // A label other than "[nic]" means a central point and wins over limits. Otherwise a single
  // missing limit among the first three axes is enough for kind 1.
  if (!eqigcase(points.CenterLabel, "[nic]")) {
    ScopeKind = 3;
    return;
  }
  ScopeKind = 2;
  for (int i = 1; i <= 3; ++i)
    if (limits.LimFirst(i) < -330.f) ScopeKind = 1;
}

void opencommandsfourier(int& ScopeKind) {
  units.ErrFlag = 0;
  iom50(0, 0);
  if (units.ErrFlag != 0) return;
  iom40uniquenames();
  if (units.ErrFlag != 0) return;
  defaultfourier();
  // These marks must follow defaultfourier, which would overwrite the orientation, and precede the
  // reading, which replaces those the block sets. The limits are reset here because defaultfourier
  // leaves them alone.
  cmdfour.IntValue(FourOrient) = -333;
  for (int i = 1; i <= 6; ++i) limits.LimFirst(i) = NotGiven;
  nactifourier();
  // The marker becomes the numbers themselves, so that a center line written from it reads again
  // as three reals.
  if (eqigcase(points.CenterLabel, "[neco]"))
    points.CenterLabel = tofield(compactnumbers(points.CenterXYZ(1), points.CenterXYZ(2), points.CenterXYZ(3)), 80);
  makeits(ScopeKind);
}

void rewritecommandsfourier(int Ask, int ScopeKind) {
  writekeys("fourier");
  if (units.ErrFlag != 0) return;
  auto put = [](const std::string& line) {
    unitwriterecord(CommandCopyUnit, usedpart(line.size() > 80 ? line.substr(0, 80) : line));
  };
  const int ndim = modul.NDim;
  for (int i = ScopeKind == 2 ? 1 : 4; i <= ndim; ++i) {
    std::string text = limits.LimFirst(i) > -300.f
                           ? compactnumbers(limits.LimFirst(i), limits.LimLast(i), limits.LimStep(i))
                           : "0 1 0.1";
    // An axis from 4 up with this text gets no line, so on the next reading it counts as not
    // given.
    if (i >= 4 && text == "0 1 0.1") continue;
    // The inverse of the slot arithmetic in nactifourier: axis 2 is slot 42 in three dimensions
    // and slot 45 in more.
    const int slot = ndim == 3 ? FourXlim - 1 + i : FourX1lim - 1 + i;
    put(std::string(usedpart(cmdfour.KeyName(slot))) + " " + text);
  }
  if (ScopeKind == 3) {
    put("center " + std::string(usedpart(points.CenterLabel)));
    put("scope " + compactnumbers(points.CenterScope(1), points.CenterScope(2), points.CenterScope(3)));
  }
  if (idel(klicef.RefM80File) > 0) put("refm80 " + std::string(usedpart(klicef.RefM80File)));
  put("end");
  dopiskeys(Ask);
  rewritetitle(" ");
}

}  // namespace vorn
