/*
 * Sweeps the state tables of the dialog toolkit and sets each entry still in use to zero, so that
 * the next command starts with free slots.
 */
#include "main/testuzavreni.h"

#include <cstdio>
#include <string>

#include "main/framestate.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/ikonc.h"
#include "platform/messages/messages.h"
#include "platform/blocks/selw.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// A slot left in use by the last command is freed; developers are told which one.
template <class Slots>
void freeslots(Slots& state, int n, const char* what) {
  // The tables are counted from 1, and zero means free. The loop writes to the caller's table
  // through the reference.
  for (int i = 1; i <= n; ++i) {
    if (state(i) == 0) continue;
    // The message appears at level 1 exactly; at other levels the slot is freed silently.
    if (framestate.DeveloperLevel == 1) {
      char num[16];
      std::snprintf(num, sizeof num, "%2d", i);
      fechybne(-1.f, -1.f, std::string(what) + " " + num + " zustal otevren", "", 0, 2);
    }
    state(i) = 0;
  }
}

}  // namespace

void testuzavreni() {
  // Each limit must match the size of its own table, since freeslots has no other bound.
  freeslots(quest.QuestOpened, MaxQuest, "Quest");
  freeslots(but.ButtonState, MaxButtons, "Button");
  freeslots(cross.CrwState, MaxCrw, "Crw");
  freeslots(edw.EdwState, MaxEdw, "Edw");
  freeslots(ikonc.IkonState, MaxIkon, "Ikon");
  freeslots(selw.SelwState, MaxSelw, "Selw");
}

}  // namespace vorn
