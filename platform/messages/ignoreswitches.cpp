// Switches that silence errors or warnings for a stretch of work; one saved value each.
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {
bool savedErrors = false;
bool savedWarnings = false;
}  // namespace

void setignoreeto(bool value) {
  savedErrors = units.IgnoreErrors;
  units.IgnoreErrors = value;
}

void resetignoree() { units.IgnoreErrors = savedErrors; }

void setignorewto(bool value) {
  savedWarnings = units.IgnoreWarnings;
  units.IgnoreWarnings = value;
}

void resetignorew() { units.IgnoreWarnings = savedWarnings; }

}  // namespace vorn
