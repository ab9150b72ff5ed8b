// The program's entry point: command line, installation and settings, graphics start-up.
// Without a display, or with a "@" command file, it runs in batch mode without graphics.
#include "platform/fepc.h"
#include "platform/getfln.h"
#include "platform/inic.h"
#include "platform/kit/kit.h"
#include "platform/setconstants.h"

int main(int argc, char** argv) {
  vorn::setcommandline(argc, argv);
  vorn::getfln();
  if (!vorn::baskeys.BatchMode && !vorn::kitdisplayavailable()) vorn::baskeys.BatchMode = true;
  vorn::inic();
  vorn::setconstants();
  vorn::fegrquit();
  return 0;
}
