// The profile viewer's state from event to event, shared by its window loop, its navigation
// and its cursor mode. Nothing of it outlives a call of pwdprf.
#pragma once
#include <string>

namespace vorn {

struct PrfView {
  int PrfMode = 0;  // data source handed to pwdprfnacti
  float ThFrom = -1.f, ThTo = -1.f, YTop = -1.f;
  int PtFirst = 1, PtLast = 1;
  float UnitsPerPt = 1.f;
  int HalfStep = 0;
  float BarStep = 0.f;
  int Resume = 0;
  int AutoRepeat = 0;
  int PressedButton = 0;  // dialog-local number, 0 none
  int Id = 0;             // the viewer's dialog slot
  // Dialog-local numbers of the buttons and the position box; 0 when absent.
  int BQuit = 0, BPrint = 0, BSave = 0, BXPlus = 0, BXMinus = 0, BYPlus = 0, BYMinus = 0, BPPlus = 0,
      BPMinus = 0, BInfo = 0, BFitY = 0, BShrink = 0, BDefault = 0, BPoints = 0, BZero = 0, BDetails = 0,
      BOptions = 0, BHelp = 0, EPosition = 0;
  // Marker.
  float MarkPos = 0.f, MarkPrev = 0.f;
  int CurBraggPrev = 0;
  int MarkTyped = 0, MarkBragg = 0;
  // Drag bar as made last: its first and last point.
  int Bar = 0;  // its global number
  int BarFirst = 0, BarLast = 0;
  // A picture being saved or printed, with the colours to put back.
  bool Output = false;
  int KeptObs = 0, KeptCalc = 0;
  // Held scale buttons: time of the press and of the last repetition (ms).
  int PressTime = 0, RepeatTime = 0;
  bool Redraw = false;  // the action asks for the redraw cycle
};

// Navigation and region editing: each returns true when the redraw cycle is to follow.
bool pwdprfleftpress(PrfView& v);
bool pwdprfscale(PrfView& v, int button);
bool pwdprffity(PrfView& v);
bool pwdprfshrink(PrfView& v);
bool pwdprfdefault(PrfView& v);
bool pwdprfbraggstep(PrfView& v, int d);
bool pwdprftyped(PrfView& v, const std::string& text);
// The marker after a redraw.
void pwdprfmarker(PrfView& v);
// Repetition of a held scale button after its redraw: true when the action is to run again.
bool pwdprfrepeat(PrfView& v);
// The drag bar; true when "%Quit" is to follow (Escape).
bool pwdprfdrag(PrfView& v);
// The cursor mode of "%Info".
void pwdprfcursor(PrfView& v);
// The view centred on 2theta p with its present width, kept within the profile.
void pwdprfcentre(PrfView& v, float p);

}  // namespace vorn
