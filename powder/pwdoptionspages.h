// The pages of the powder options dialog and the state they share while it runs.
#pragma once
#include "editm50/em50radiationcontrols.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

// Open edit window, open box (not closed), the real of an edit window.
inline bool pwdedwopen(int i) { return i > 0 && edwstatequest(i) == 1; }
inline bool pwdcrwopen(int i) { return i > 0 && crwstatequest(i) != 0 && crwstatequest(i) != 4; }
inline float pwdedwreal(int i) {
  float x = 0.f;
  fequestrealfromedw(i, x);
  return x;
}

struct PwdOptionsState {
  // Quests of the pages, in card order.
  int PageBasic = 0, PageCell = 0, PageProfile = 0, PageAsym = 0, PageSample = 0, PageCorr = 0;
  // Basic page.
  RadiationControls Rad;
  int WtLeBail = 0;
  int RadType = 1, LpCode = 1, Target = 0;
  int RadStart = 1;
  float Lam1Start = 0.f;
  // Cell page.
  int CellEdw = 0, CellCrw = 0, QuEdw = 0, QuCrw = 0, SatBox = 0, MaxSatEdw = 0, FriedelBox = 0;
  // Profile page.
  int ProfFirst = 0, Cutoff = 0, GaussEdw = 0, GaussCrw = 0, LorentzEdw = 0, LorentzCrw = 0;
  int ParticleBox = 0, DirBroad = 0, StrainFirst = 0, Tensor = 0;
  int ProfFun = 1;
  bool Particle = false;
  // Asymmetry page.
  int AsymFirst = 0, AsymEdw = 0, AsymCrw = 0, NTerms = 0;
  int AsymMethod = 0, AsymN = 0;
  bool Headings = false;
  // Sample page.
  int PrefFirst = 0, PrefEdw = 0, PrefCrw = 0, DirPref = 0, PrefSumBox = 0, AbsFirst = 0, Mir = 0;
  int RoughFirst = 0, RoughEdw = 0, RoughCrw = 0;
  int Absor = 1, LastPref = 0, LastRough = 0;
  // Corrections page.
  int BckgFirst = 0, BckgNum = 0, EditBckg = 0, ImportMan = 0, ManBox = 0, ShiftEdw = 0, ShiftCrw = 0;
  int SkipButton = 0;
  bool HasM92 = false;
};
extern PwdOptionsState pwdoptionsstate;

// The powder key of item i of the group whose first key is start, in the current phase.
int& pwdoptionskey(int start, int i);
// Builds each page in quest id (the current one).
void pwdoptionsbasicmake(int id);
void pwdoptionscellmake(int id);
void pwdoptionsprofilemake(int id);
void pwdoptionsasymmake(int id);
void pwdoptionssamplemake(int id);
void pwdoptionscorrmake(int id);
// Refreshes, check handlers (kind 3), button handlers (kind 1), edit handlers (kind 2) and the
// reading back at Ok of each page.
void pwdoptionsbasicrefresh();
void pwdoptionsbasiccheck();
void pwdoptionsbasicbutton();
void pwdoptionsbasicok(int& ich);
void pwdoptionscellrefresh();
void pwdoptionscellcheck();
void pwdoptionscellok();
void pwdoptionsprofilerefresh();
void pwdoptionsprofilecheck();
void pwdoptionsprofilebutton();
void pwdoptionsprofileok();
void pwdoptionsasymrefresh();
void pwdoptionsasymcheck();
void pwdoptionsasymedit();
void pwdoptionsasymok();
void pwdoptionssamplerefresh();
void pwdoptionssamplecheck();
void pwdoptionssampleedit();
void pwdoptionssampleok();
void pwdoptionscorrrefresh();
void pwdoptionscorrbutton();
void pwdoptionscorredit();
void pwdoptionscorrok();

}  // namespace vorn
