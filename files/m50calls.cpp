/*
 * Fills the table m50calls with readfffromm50 at start-up and again on each reset.
 */
#include "files/m50calls.h"

#include "crystal/formfactors.h"

namespace vorn {

namespace {

M50Calls library() {
  M50Calls c;
  c.readfffromm50 = readfffromm50;
  return c;
}

}  // namespace

M50Calls m50calls = library();

void resetm50calls() { m50calls = library(); }

}  // namespace vorn
