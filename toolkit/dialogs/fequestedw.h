// Edit windows and number fields of the current dialog, by dialog-local number: making,
// opening with texts and numbers, reading back, labels, validation and stepping, and the
// parameter windows paired with a refinement-key box.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The window W x H with its left edge at XE, centred on LINEE; the label at XL on LINEL.
void fequestedwmake(int id, float xl, int linel, float xe, int linee, std::string_view label,
                    std::string_view just, float w, float h, int check);
// The same with the label's y and the window's lower edge given relative to the dialog.
void fequestabsedwmake(int id, float xl, float yl, float xe, float ye, std::string_view label,
                       std::string_view just, float w, float h, int check);
// Number fields: the window with an up and a down arrow right of it.
void fequesteudmake(int id, float xl, int linel, float xe, int linee, std::string_view label,
                    std::string_view just, float w, float h, int check);

void fequeststringedwopen(int i, std::string_view text);
void fequestintedwopen(int i, int n, bool empty);
void fequestrealedwopen(int i, float x, bool empty, bool fract);
void fequestintaedwopen(int i, const int* n, int count, bool empty);
void fequestrealaedwopen(int i, const float* x, int count, bool empty, bool fract);
// MODE 0 takes TEXT; otherwise TEXT "#nothing#" opens it blank, else NV (integer kinds) or XV
// (real kinds) are written.
void fequestedwopen(int i, const int* nv, std::string_view text, const float* xv, int mode);
// First step of the openings: G the global index, label drawn, kind stored, view from 1.
void fequestedwopeninic(int i, int& g, int mode, bool empty);
// Label of window G (global) in dialog ID with its hot key.
void fequestedwlabelmake(int id, int g);
void fequestedwlabelchange(int id, int i, std::string_view label);
// Bounds and step of a number field (integer or real by its kind), then the value fitted.
void fequesteudopen(int i, int nmin, int nmax, int nstep, float xmin, float xmax, float xstep);
// Nothing for i <= 0 or a closed window; the focus passes on when it held it.
void fequestedwclose(int i);
void fequestedwremove(int i);
void fequestedwselected(int i);
// The whole text of edit window i selected: typing replaces it.
void fequestedwselecttext(int i);

void fequestrealfromedw(int i, float& x);
void fequestintfromedw(int i, int& n);
void fequestrealafromedw(int i, float* x);
void fequestintafromedw(int i, int* n);
float edwrealquest(int k, int i);
int edwintquest(int k, int i);
std::string edwstringquest(int i);
int edwstatequest(int i);
float edwxminquest(int i);
float edwxmaxquest(int i);
float edwyminquest(int i);
float edwymaxquest(int i);
float edwlabelxquest(int i);
float edwlabelyquest(int i);

// A real parameter window (35 wide) at XE and its key box 37 units right of it.
void femakeparedwcrw(int id, float xl, float xe, int line, std::string_view label, float x, bool key,
                     bool fract, int& iedw, int& icrw);
void feopenparedwcrw(int id, int iedw, int icrw, std::string_view label, float x, bool key, bool fract);
// Values and keys of the open windows iedw.. and boxes icrw.. into x(1..n), keys(1..n).
void feupdateparamandkeys(int iedw, int icrw, float* x, int* keys, int n);

// Validation of window G (global): ich 0 valid, 1 invalid (the event is put on the window),
// 2 valid with the window's check point set.
void fecheckstringedw(int g, int& ich);
// Steps number field G by DIR (-1, 0, +1) within its bounds and redraws it.
void fecheckeud(int g, int dir);

}  // namespace vorn
