/*
 * The SIGTERM handler only sets a flag; the run ends later, when batchstopifterminated is called
 * from ordinary code, where console output is allowed.
 */
#include "platform/messages/batchtermination.h"

#include <csignal>
#include <cstdlib>

#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"

namespace vorn {

namespace {

volatile std::sig_atomic_t noted = 0;
BatchEndSlot slot = nullptr;

extern "C" void noteterm(int) { noted = 1; }

}  // namespace

void batchwatchtermination(BatchEndSlot end) {
  slot = end;
  std::signal(SIGTERM, noteterm);
}

bool batchterminated() { return noted != 0; }

void batchstopifterminated() {
  if (!noted) return;
  // Cleared first, so that a call coming back here from the slot returns at once.
  noted = 0;
  consolewrite(" Error - the run was ended by the signal SIGTERM; the structure's files are as the last command left them");
  batchfailure();
  if (slot) slot();
  // Reached when no slot is set or the slot returns; _Exit runs no atexit handlers or static
  // destructors.
  std::_Exit(1);
}

void resetbatchtermination() { noted = 0; }

}  // namespace vorn
