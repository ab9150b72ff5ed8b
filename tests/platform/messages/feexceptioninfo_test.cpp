/*
 * Floating-point exceptions are raised on purpose and the text that feexceptioninfo writes is
 * compared with the expected report. The fixture gives each test cleared flags and an open console
 * capture. report() makes the call, returns what was written and opens a new capture, so a test
 * can call it repeatedly; an empty second report shows that the first call cleared the flags.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "platform/messages/console.h"
#include "platform/messages/feexceptioninfo.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

class ExceptionReport : public ::testing::Test {
 protected:
  void SetUp() override {
    resetworksp();
    resetinfow();
    consolesetinput("");
    // This first capture is thrown away, so a report about flags raised earlier cannot mix with
    // the output a test checks.
    consolecapturestart();
    feexceptioninfo();  // whatever earlier code left
    consolecapturestop();
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    std::feclearexcept(FE_ALL_EXCEPT);
    resetworksp();
  }
  static void raiseall() {
    std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
#if defined(__x86_64__) || defined(__i386__)
    // Bit 1 of MXCSR is the sticky denormal flag, which the FE_ constants above do not cover, so
    // it is set directly.
    _mm_setcsr(_mm_getcsr() | 0x0002);
#endif
  }
  static std::string report() {
    feexceptioninfo();
    std::string out = consolecapturestop();
    consolecapturestart();
    return out;
  }
};

const char* const Header = " THE FOLLOWING EXCEPTIONS HAVE OCCURRED DURING THE LAST ACTION:\n";

TEST_F(ExceptionReport, FiveRaisedShowThreeWithoutTheDeveloperSwitch) {
  raiseall();
  const std::string out = report();
  EXPECT_EQ(out.find(std::string(Header) + " \"Invalid Operation\"\n \"Divide by Zero\"\n \"Overflow\"\n"), 0u) << out;
  EXPECT_EQ(out.find("Underflow"), std::string::npos);
  EXPECT_EQ(report(), "");  // the flags were cleared
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST_F(ExceptionReport, DeveloperSwitchShowsAllInOrder) {
  worksp.DelejKontroly = 2;
  raiseall();
  const std::string out = report();
#if defined(__x86_64__) || defined(__i386__)
  const std::string lines = " \"Invalid Operation\"\n \"Denormalized Number\"\n \"Divide by Zero\"\n \"Overflow\"\n \"Underflow\"\n";
#else
  const std::string lines = " \"Invalid Operation\"\n \"Divide by Zero\"\n \"Overflow\"\n \"Underflow\"\n";
#endif
  EXPECT_EQ(out.find(Header + lines), 0u) << out;
}

TEST_F(ExceptionReport, OneExceptionHasTheSingularHeader) {
  std::feraiseexcept(FE_DIVBYZERO);
  const std::string out = report();
  EXPECT_EQ(out.find(" THE FOLLOWING EXCEPTION HAS OCCURRED DURING THE LAST ACTION:\n \"Divide by Zero\"\n"), 0u) << out;
  // Underflow alone stays silent without the switch, and is cleared all the same.
  std::feraiseexcept(FE_UNDERFLOW);
  EXPECT_EQ(report(), "");
  // With the switch on, a pending underflow would be listed, so the empty report proves that the
  // silent call before cleared it.
  worksp.DelejKontroly = 2;
  EXPECT_EQ(report(), "");
}

}  // namespace
