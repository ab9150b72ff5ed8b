/*
 * Passes calls of the main program on to components through one global table of function pointers.
 * Each wrapper tests its slot at the moment of the call and hands the arguments on unchanged when
 * it is filled. A null slot ends in notbuilt, which shows an error and sets ErrFlag, and the
 * wrappers with an answer code also set ich to 1. The table therefore has to be filled before the
 * first call, and resetcomponentslots empties it again.
 */
#include "main/componentslots.h"

#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "platform/messages/messages.h"

namespace vorn {

ComponentSlots componentslots;

void resetcomponentslots() { componentslots = ComponentSlots{}; }

void notbuilt(std::string_view name) {
  fechybne(-1.f, -1.f, "\"" + std::string(name) + "\" is not built yet", "", 0, 2);
  // The wrappers return nothing, so ErrFlag is what tells a caller without an ich that the
  // component did not run.
  units.ErrFlag = 1;
}

void calldist() { runslot(componentslots.dist, "dist"); }

void runslot(void (*slot)(), const char* name) {
  if (slot != nullptr) slot();
  else notbuilt(name);
}

// The type of the slot picks between the two overloads, so a slot that takes a code cannot be run
// without one.
void runslot(void (*slot)(int), int code, const char* name) {
  if (slot != nullptr) slot(code);
  else notbuilt(name);
}

void callpwdoptions(int& ich) {
  if (componentslots.pwdoptions != nullptr) {
    componentslots.pwdoptions(ich);
    return;
  }
  // ich is written here only for the empty slot; an installed dialog gives its own answer.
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

namespace {

// ich 1 and the not-built error for an empty slot with an answer code.
template <class F, class... A>
void callich(F* slot, const char* name, int& ich, A... args) {
  // The slot takes ich last, while callich takes it before the pack, which has to stand at the end
  // to be deduced: callich(mergat, "mergat", ich, klic) calls mergat(klic, ich).
  if (slot != nullptr) {
    slot(args..., ich);
    return;
  }
  ich = 1;
  notbuilt(name);
}

}  // namespace

void callem40settrop(int k, const float* rot, const float* shift) {
  if (componentslots.em40settrop != nullptr) componentslots.em40settrop(k, rot, shift);
  else notbuilt("em40settr");
}
void callem40settr(int mode) { runslot(componentslots.em40settr, mode, "em40settr"); }
void callem40expandall(int& ich) { callich(componentslots.em40expandall, "em40expandall", ich); }
void callem40transall(int& ich) { callich(componentslots.em40transall, "em40transall", ich); }
void callmergat(int klic, int& ich) { callich(componentslots.mergat, "mergat", ich, klic); }
void callsetmolname() { runslot(componentslots.setmolname, "setmolname"); }
void callmolsun(int first, int last, int target) {
  if (componentslots.molsun != nullptr) componentslots.molsun(first, last, target);
  else notbuilt("molsun");
}
void callopencommandsrefine() { runslot(componentslots.opencommandsrefine, "opencommandsrefine"); }
// ich goes in by value here, so it is a plain input and no answer comes back through it.
void callrewritecommandsrefine(int ich) {
  runslot(componentslots.rewritecommandsrefine, ich, "rewritecommandsrefine");
}
void callopencommandsdist() { runslot(componentslots.opencommandsdist, "opencommandsdist"); }
void callrewritecommandsdist(int ask) { runslot(componentslots.rewritecommandsdist, ask, "rewritecommandsdist"); }

void runfourier() { runslot(componentslots.fourier, "fourier"); }

void calleditm40() { runslot(componentslots.editm40, "editm40"); }
void calleditm50() { runslot(componentslots.editm50, "editm50"); }
void callexportm91() { runslot(componentslots.exportm91, "exportm91"); }

void callrefine(int mode) { runslot(componentslots.refine, mode, "refine"); }
void runsir(int which) {
  if (componentslots.runsir == nullptr) {
    notbuilt("runsir");
    return;
  }
  const bool powder = baskeys.PowderData != 0;
  // Any which other than 1 takes the second pair: with powder data, 1 gives ExpoDir and ExpoName,
  // and 2 gives Expo2004Dir and Expo2004Name.
  if (which == 1) componentslots.runsir(powder ? worksp.ExpoDir : worksp.Sir97Dir, powder ? worksp.ExpoName : worksp.Sir97Name);
  else componentslots.runsir(powder ? worksp.Expo2004Dir : worksp.Sir2002Dir, powder ? worksp.Expo2004Name : worksp.Sir2002Name);
}

void trm4050(int format, std::string& name, std::string_view text, int& ich) {
  if (componentslots.trm4050 != nullptr) {
    componentslots.trm4050(format, name, text, ich);
    return;
  }
  ich = 1;
  notbuilt("trm4050");
}

void runmemexport() {
  if (componentslots.memexport == nullptr) {
    notbuilt("memexport");
    return;
  }
  std::string name(256, ' ');
  // The entry gets 256 blanks the first time and its own last answer after that; it has to hand
  // back a blank or empty name for the loop to end.
  do {
    componentslots.memexport(name);
  } while (name.find_first_not_of(' ') != std::string::npos);
}

void transtls() { runslot(componentslots.transtls, "transtls"); }
void maketables() { runslot(componentslots.maketables, "maketables"); }
void callrivavo() { runslot(componentslots.rivavo, "rivavo"); }
void callgraphmapa() { runslot(componentslots.graphmapa, "graphmapa"); }

void graphicoutput(int format, std::string_view name, int namemode, int& ich) {
  if (componentslots.graphicoutput != nullptr) {
    componentslots.graphicoutput(format, name, namemode, ich);
    return;
  }
  ich = 1;
  notbuilt("graphicoutput");
}

}  // namespace vorn
