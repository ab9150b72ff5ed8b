#include "main/componentslots.h"

#include "main/standins.h"

namespace vorn {

ComponentSlots componentslots;

void resetcomponentslots() { componentslots = ComponentSlots{}; }

void runslot(void (*slot)(), const char* name) {
  if (slot != nullptr) slot();
  else notbuilt(name);
}

void runslot(void (*slot)(int), int code, const char* name) {
  if (slot != nullptr) slot(code);
  else notbuilt(name);
}

void callpwdoptions(int& ich) {
  if (componentslots.pwdoptions != nullptr) {
    componentslots.pwdoptions(ich);
    return;
  }
  ich = 1;
  notbuilt("pwdoptions");
}

void callzmatm(int& ich) {
  if (componentslots.zmatm != nullptr) {
    componentslots.zmatm(ich);
    return;
  }
  ich = 1;
  notbuilt("zmatm");
}

void callem40editparameters(int menu, int item) {
  if (componentslots.em40editparameters != nullptr) componentslots.em40editparameters(menu, item);
  else notbuilt("em40editparameters");
}

void runfourier() { runslot(componentslots.fourier, "fourier"); }

void calleditm40() { runslot(componentslots.editm40, "editm40"); }
void calleditm50() { runslot(componentslots.editm50, "editm50"); }
void callexportm91() { runslot(componentslots.exportm91, "exportm91"); }

void callrefine(int mode) { runslot(componentslots.refine, mode, "refine"); }
void runmemexport() {
  if (componentslots.memexport == nullptr) {
    notbuilt("memexport");
    return;
  }
  std::string name(256, ' ');
  do {
    componentslots.memexport(name);
  } while (name.find_first_not_of(' ') != std::string::npos);
}

}  // namespace vorn
