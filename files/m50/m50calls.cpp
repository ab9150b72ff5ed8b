/*
 * Supplies the table of function pointers through which the basic-data reader reaches atom data
 * and core values. The same builder serves the start of the program and the reset, so a reset
 * drops every replaced entry.
 */
#include "files/m50/m50calls.h"

#include "crystal/scattering/atomdata.h"
#include "crystal/scattering/wavefunctions.h"

namespace vorn {

namespace {

M50Calls library() {
  M50Calls c;
  c.setcoreval = setcoreval;
  // A lambda without captures converts to a plain function pointer of exactly the type M50Calls
  // declares.
  c.realfromatomfile = [](const std::string& attype, const std::string& keyword, float& value, int n,
                          int& ierr) { realfromatomfile(attype, keyword, value, n, ierr); };
  c.stringfromatomfile = [](const std::string& attype, const std::string& keyword, std::string& text,
                            int n, int& ierr) { stringfromatomfile(attype, keyword, text, n, ierr); };
  c.realafromatomfile = [](const std::string& attype, const std::string& keyword, float* values, int n,
                           int& ierr) { realafromatomfile(attype, keyword, values, n, ierr); };
  c.intafromatomfile = [](const std::string& attype, const std::string& keyword, int* values, int n,
                          int& ierr) { intafromatomfile(attype, keyword, values, n, ierr); };
  return c;
}

}  // namespace

M50Calls m50calls = library();

void resetm50calls() { m50calls = library(); }

}  // namespace vorn
