/*
 * Turns one read of .m95 into a single M95Step, testing for the end of the file before the error
 * code and moving the progress window only for a record that was read.
 */
#include "datred/reflfile/m95progress.h"

#include "files/reflfiles/iom95.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

M95Step m95progressstep(int unit, int& count) {
  int iend = 0, ierr = 0;
  drgetreflectionfromm95(unit, iend, ierr);
  if (iend != 0) return M95Step::End;
  if (ierr != 0) {
    feflowchartremove();
    fereaderror(unit);
    units.ErrFlag = 1;
    return M95Step::Unreadable;
  }
  int button = 0;
  feflowchartevent(count, button);
  // A pressed button does not stop the reading by itself; it goes on unless ErrFlag is set after
  // febudebreak.
  if (button != 0) {
    febudebreak();
    if (units.ErrFlag != 0) return M95Step::Interrupted;
  }
  return M95Step::Record;
}

}  // namespace vorn
