// The program's entry point: start-up, then the main loop, which ends through the quit sequence.
#include "main/mainloop.h"
#include "main/startup.h"
#include "refine/ktera.h"

int main(int argc, char** argv) {
  vorn::installparameternames();
  vorn::startup(argc, argv);
  vorn::mainloop();
}
