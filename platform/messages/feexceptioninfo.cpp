/*
 * Samples the sticky floating-point flags, puts the names of those to be shown into the shared
 * infow block and hands them to feinfoout, then clears the flags so that the next report covers
 * only what follows. The denormal flag has no standard constant, so on x86 it is read from and
 * cleared in the SSE status register.
 */
#include "platform/messages/feexceptioninfo.h"

#include <cfenv>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

// The denormal-operand flag exists only in the x86 status word; elsewhere it is never set.
#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned DenormalBit = 0x0002;
bool denormalraised() { return (_mm_getcsr() & DenormalBit) != 0; }
void cleardenormal() { _mm_setcsr(_mm_getcsr() & ~DenormalBit); }
#else
bool denormalraised() { return false; }
void cleardenormal() {}
#endif

}  // namespace

void feexceptioninfo() {
  const bool detail = worksp.DelejKontroly > 1;
  struct Flag {
    bool raised;
    bool shown;
    const char* name;
  };
  // All flags are read into the table before any text is composed or shown, so that nothing done
  // for the report can change it.
  const Flag flags[] = {
      {std::fetestexcept(FE_INVALID) != 0, true, "Invalid Operation"},
      {denormalraised(), detail, "Denormalized Number"},
      {std::fetestexcept(FE_DIVBYZERO) != 0, true, "Divide by Zero"},
      {std::fetestexcept(FE_OVERFLOW) != 0, true, "Overflow"},
      {std::fetestexcept(FE_UNDERFLOW) != 0, detail, "Underflow"},
  };
  int n = 0;
  for (const Flag& f : flags)
    if (f.raised && f.shown) infow.TextInfo(++n) = tofield(std::string("\"") + f.name + "\"", 75);
  if (n > 0) {
    infow.NInfo = n;
    std::string header = std::string("The following exception") + (n == 1 ? " has" : "s have") +
                         " occurred during the last action:";
    velka(header);
    feinfoout(-1.f, -1.f, header);
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  cleardenormal();
}

}  // namespace vorn
