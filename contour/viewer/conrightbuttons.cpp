// The Contour viewer: button column, the wait, and the actions of the buttons.
#include "contour/viewer/conrightbuttons.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contour/maps/concalcgeneral.h"
#include "contour/density/condefatfordencalc.h"
#include "contour/viewer/conlocatorinfo.h"
#include "contour/sections/condefgensection.h"
#include "contour/viewer/condefmovie.h"
#include "contour/density/condefparfordencalc.h"
#include "contour/drawing/condrawatoms.h"
#include "contour/viewer/conexport.h"
#include "contour/sections/conmakegensection.h"
#include "contour/viewer/conmovie.h"
#include "contour/viewer/conoptions.h"
#include "contour/maps/conprelim.h"
#include "contour/drawing/condrawatomsedit.h"
#include "contour/viewer/makeent.h"
#include "contour/contour.h"
#include "contour/density/ctipdf.h"
#include "contour/drawing/defcontour.h"
#include "contour/viewer/gotomap.h"
#include "contour/drawing/kreslimapu.h"
#include "contour/sections/nacticontour.h"
#include "contour/viewer/pcurves.h"
#include "contour/maps/rezt.h"
#include "contour/maps/search.h"
#include "contour/maps/searchglobal.h"
#include "contour/maps/settr.h"
#include "contour/maps/sumap.h"
#include "contour/sections/trpor.h"
#include "contour/drawing/vrstvy.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/comsym.h"
#include "files/m50/iom50.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/blocks/file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/dll/pointer.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestfocus.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/fewinf.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// Equals ConOptions, the last ConButton value; the arrays have one entry more so that they can be
// indexed from 1.
constexpr int NColumn = 19;

// Labels of the column; those of 11, 14, 17 and 18 change with their overlay.
std::string labels[NColumn + 1];
// The digit at index 1 is the repeat count, which conrightbuttons overwrites for the dimension of
// the structure.
std::string pointformat = "(2(i5,'x'),i5,'=',i8)";

const char* const Initial[NColumn + 1] = {"",           "%Quit",      "%Print",      "%Save",        "New %map",
                                          "M%-",        "M%+",        "%Go to",      "Mov%ie",       "%Contours",
                                          "Atoms e%dit", "At%oms ON", "%x4-length",  "Cur%ves",      "S%um ON",
                                          "Sea%rch",    "Search %all", "%t-map ON",  "%Err ON",      "Optio%ns"};

bool present(int k) { return conquest.Present(k) != 0; }

// The text is kept even when the button is absent, because the pop-up takes its items from labels.
void setlabel(int k, const char* text) {
  labels[k] = text;
  if (present(k)) fequestbuttonlabelchange(k, text);
}

void resetlabels() {
  setlabel(ConAtoms, "At%oms ON");
  setlabel(ConSum, "S%um ON");
  setlabel(ConTMap, "%t-map ON");
  setlabel(ConErr, "%Err ON");
}

void enable(int k, bool on) {
  if (!present(k)) return;
  if (on) {
    // A button in state 2 is left as it is; release is the function that brings it back to off.
    if (buttonstatequest(k) != 2) fequestbuttonoff(k);
  } else {
    fequestbuttondisable(k);
  }
}

// An absent button and one in state 3 or 4 cannot be chosen. The pop-up and step both rely on this
// test.
bool enabled(int k) { return present(k) && buttonstatequest(k) != 3 && buttonstatequest(k) != 4; }

void release(int k) {
  if (present(k) && buttonstatequest(k) == 2) fequestbuttonoff(k);
}

// A groove across the column strip below y.
void groove(float y) {
  const float x[2] = {worksp.XMaxGrWin + 2.f, worksp.XMaxBasWin - 2.f};
  const float y1[2] = {y, y};
  // The fallback keeps the two lines apart when no pixel width is set.
  const float px = worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f;
  const float y2[2] = {y - px, y - px};
  fepolyline(2, x, y1, colors.ColorGray);
  fepolyline(2, x, y2, colors.ColorWhite);
}

void makecolumn(int id) {
  const float px = worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f;
  const float h = defsize.ButYd;
  const float pitch = h + 6.f * px;
  const float left = worksp.XMaxGrWin + 3.f;
  float y = worksp.YMaxBasWin - 8.f - h;
  int groovecount = 0;
  // Called after y has moved to the next row, so y + h + 3 px is the middle of the 6 px gap
  // between the two buttons.
  auto makegroove = [&] {
    const float g = y + h + 3.f * px;
    groove(g);
    if (groovecount < 5) conquest.Separator(++groovecount) = g;
  };
  float newmapy = y;
  for (int k = 1; k <= NColumn; ++k) {
    // The x4-length button needs more than three dimensions and a picture plane with Axes12Real
    // zero; the t-map button needs only the dimensions.
    const bool here = (k != ConLength || (modul.NDim > 3 && mapy.Axes12Real == 0)) && (k != ConTMap || modul.NDim > 3);
    float x = left, w = 34.f;
    // M- and M+ share one row: 14.5 + 5 + 14.5 gives the 34 units of a full button. For this
    // reason y does not move after M-.
    if (k == ConMinus) w = 14.5f;
    if (k == ConPlus) {
      x = left + 14.5f + 5.f;
      w = 14.5f;
    }
    // An absent button is made as well and then removed, so that the later ones get numbers equal
    // to their ConButton values. The removed one leaves no gap, since y stays where it was.
    fequestabsbuttonmake(id, x, y, w, h, labels[k]);
    conquest.Present(k) = here ? 1 : 0;
    if (!here) {
      fequestbuttonremove(but.ButtonLastMade);
      continue;
    }
    fequestbuttonopen(but.ButtonLastMade, 1);
    if (k == ConNewMap) newmapy = y;
    if (k != ConMinus) y -= pitch;
    if (k == ConSave || k == ConMovie || k == ConLength || k == ConErr || k == ConOptions) makegroove();
  }
  conquest.LastButton = NColumn;
  // PageUp and PageDown step the sections as M- and M+ do.
  fequestpagebuttons(id, ConMinus, ConPlus);
  // conupdatemapsbuttons reaches M-, M+ and Go to through entries 5 to 7 of this table.
  for (int k = 1; k <= 7; ++k) conquest.MainButton(k) = k;
  conquest.AtomsButton = ConAtoms;
  static const char* const curve[3] = {"%y Scale", "%Der ON", "%Err ON"};
  // One under the other from the place of "New map", which the plots close.
  for (int k = 1; k <= 3; ++k) {
    fequestabsbuttonmake(id, left, newmapy - static_cast<float>(k - 1) * pitch, 34.f, h, curve[k - 1]);
    conquest.CurveButton(k) = but.ButtonLastMade;
  }
  conquest.CurveSeparator = newmapy - 3.f * px;
  const ConLocatorPlaces p = conlocatorplaces();
  for (int k = 1; k <= 3; ++k) fewinfmake(k, id, p.x[k - 1], p.y, p.width[k - 1], p.height);
  static const char* const modes[3] = {"##P", "##D", "##S"};
  for (int k = 1; k <= 3; ++k) {
    const float xb = p.modes + p.modestep * static_cast<float>(k - 1);
    fequestabscrwmake(id, xb + defsize.CrwXd + 2.f, p.y, xb, p.y, modes[k - 1], "L", defsize.CrwXd, defsize.CrwYd, 1,
                      1);
    conquest.ModeButton(k) = cross.CrwLastMade;
  }
}

// Reload after Sum and t-map: the header of the map unit again, levels and sections anew.
void reload() {
  if (!conreadmapheader(mapy.MapUnit)) return;
  // Keeps the last decimal digit only, so 12 becomes 2.
  mapy.MapSubsystem %= 10;
  setcontours(0);
  for (int k = 1; k <= 4; ++k) {
    mapy.SecIndex(k) = mapy.SumFrom(k) = 1;
    // Axes 1 and 2 span the picture, so section axis k is axis k + 2 of the map.
    mapy.SumTo(k) = mapy.Nx(k + 2);
  }
  mapy.SecIndex(1) = 0;
  // With -1 no section counts as current or drawn, since the data under the picture have changed.
  mapy.CurSection = mapy.DrawnSection = -1;
  kreslimapu(0);
}

void sumoff() {
  // The unit is closed before its file is deleted, and MapUnit then points back to the map under
  // the sum. Drawing that map again is left to the caller.
  unitclose(82);
  deletefile(structurebase() + ".l83");
  mapy.MapUnit = 81;
  mapy.SumOn = 0;
}

// The saved picture of the section put back.
void restorepicture() {
  feloadimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, usedpart(mapy.PictureFile), 2);
}

// Opens an existing map file on unit; false after the opener's report.
bool openmap(int unit, const std::string& name) {
  int nrec = 0;
  // The flag is cleared first so that the test below sees only the failure of this opening. On
  // failure NPointsSection keeps its value.
  units.ErrFlag = 0;
  openmaps(unit, name, nrec, 0);
  if (units.ErrFlag != 0) return false;
  mapy.NPointsSection = nrec;
  return true;
}

// Name of the file that was open on unit 81 before the t-map; tmapswitch opens it again when the
// t-map is switched off.
std::string tmapsource;

// false: the viewer ends as after Quit.
bool newmap() {
  resetlabels();
  mapy.AtomsShown = 0;
  // With a general section already defined the menu is skipped and the kind in zaklc.MapKind is
  // made again.
  if (mapy.GenSectDefined <= 0) {
    static const char* const items[6] = {"Fourier map(s) from m%81 file", "Fourier map(s) %general section", "%p.d.f.",
                                         "%j.p.d.f.", "%Charge density maps", "Make coordinate file (*.%ent) for SciAn"};
    std::vector<std::string> texts(items, items + 6);
    std::vector<int> on(6, 0);
    for (int k = 0; k <= 5; ++k) {
      // Kinds below MapKindMin are shown but cannot be chosen. The general section also needs
      // Axes123Real, and the charge density maps a multipole model.
      bool offered = k >= zaklc.MapKindMin;
      if (k == 1) offered = offered && mapy.Axes123Real != 0;
      if (k == 4) offered = offered && baskeys.MultipoleModel != 0;
      on[k] = offered ? 1 : 0;
    }
    const int kind = femenunew(-1.f, -1.f, texts, on, 0, 5, 0, 0, 39);
    // A cancelled menu returns true, because false would end the viewer.
    if (kind < zaklc.MapKindMin || kind < 0 || kind > 5 || on[kind] == 0) {
      release(ConNewMap);
      return true;
    }
    // Only a chosen map drops the commands: after a cancel the shown map keeps them.
    drawatc.NDrawAtom = 0;
    zaklc.MapKind = kind;
  }
  const int kind = zaklc.MapKind;
  units.ErrFlag = 0;
  iom50(0, 0);
  if (units.ErrFlag != 0) return false;
  comsym(0, 0);
  fecleargrwin();
  mapy.MapShown = 0;
  // GenSect is set for every kind except 0, ModelMap for kinds 2 to 5, which are not made from the
  // m81 file.
  zaklc.GenSect = kind > 0 ? 1 : 0;
  zaklc.ModelMap = kind > 1 ? 1 : 0;
  mapy.SumAxes = 0;
  // A sum still open has to go first, so that MapUnit is 81 again before the new map is read or
  // calculated.
  if (mapy.SumOn != 0) sumoff();
  mapy.TMapOn = 0;
  setlabel(ConTMap, "%t-map ON");
  setlabel(ConErr, "%Err ON");
  if (kind <= 1) {
    nactim81();
    if (units.ErrFlag != 0) return false;
    if (kind == 0) {
      conreadkeys();
      // An error raised while the keys are read is dropped here, so it does not stop the map from
      // being shown.
      units.ErrFlag = 0;
      mapy.PlaneInUse = -1;
    }
  } else {
    if (kind > 2) mapy.MapSubsystem = 1;
    // The axes take their natural order and the unused places zero: four dimensions give 1 2 3 4 0
    // 0.
    for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i <= modul.NDim ? i : 0;
    del8();
  }
  int ich = 0;
  // From here ich carries the result of the dialogs: each further step runs only while it is 0,
  // and any other value leaves the map unmade.
  if (kind == 1) {
    if (mapy.GenSectDefined > 0) {
      ich = conmakegensection() ? 0 : 1;
    } else {
      condefgensection("", 0, ich);
    }
    covar.MCOn = 0;
  } else if (kind >= 2) {
    if (kind == 2) {
      std::string name(80, ' ');
      ctipdf(name, ich);
      if (ich == 0) condefgensection(usedpart(name), 1, ich);
    } else {
      condefgensection("", 1, ich);
      if (ich == 0 && modul.NDimI > 0) ctijpdf(ich);
      // Kinds 3, 4 and 5 are passed on as 0, 1 and 2.
      if (ich == 0) condefatfordencalc("", kind - 3, ich);
    }
    if (ich == 0) {
      // The flags count from 0 and the atoms from 1, so an item with atom 3 sets entry 2. Items
      // whose atom lies outside the list are passed over.
      pdf.AtomUsed.assign(static_cast<std::size_t>(std::max(cm4.NAtAll, 0)), 0);
      for (int i = 1; i <= pdf.NItems; ++i) {
        const int a = pdf.ItemAtom(i);
        if (a >= 1 && a <= static_cast<int>(pdf.AtomUsed.size())) pdf.AtomUsed[a - 1] = 1;
      }
      // Kinds 2 and 3 go through both steps, kind 4 through the first only, and kind 5 through
      // neither.
      if (kind != 5) condefparfordencalc(ich);
      if (ich == 0 && kind != 4 && kind != 5) defdeform(ich);
    }
  }
  // Stays false after a cancel, an error and kind 5, which only calls makeent. MapKind then
  // becomes 99, outside the kinds 0 to 5, and no map is drawn.
  bool made = false;
  if (ich == 0 && units.ErrFlag == 0) {
    if (kind == 5) {
      makeent();
    } else if (kind == 0) {
      made = true;
    } else {
      units.ErrFlag = 0;
      concalcgeneral();
      if (units.ErrFlag == 0) {
        covar.ErrShown = 0;
        made = true;
      }
    }
  }
  if (made) {
    for (int k = 1; k <= 4; ++k) {
      mapy.SumFrom(k) = 1;
      mapy.SumTo(k) = mapy.Nx(k + 2);
      mapy.SecIndex(k) = 1;
    }
    // A general section starts in the middle of its third axis: 21 sections give number 11, 20
    // give number 10.
    if (zaklc.GenSect != 0) mapy.SecIndex(1) = (mapy.Nx(3) + 1) / 2;
    mapy.CurSection = mapy.DrawnSection = -1;
    if (mapy.Axes12Real != 0) trpor();
    settr();
  } else {
    zaklc.MapKind = 99;
  }
  if (made && kind < 5) {
    units.ErrFlag = 0;
    kreslimapu(0);
    mapy.KeysWritten = 0;
  }
  return true;
}

// M- and M+, with the step pressed during the drawing handled next.
void step(int b) {
  for (;;) {
    release(b);
    kreslimapu(b == ConMinus ? -1 : 1);
    // The button is taken out of InterruptButton and the field cleared, so that one press is
    // handled once. Anything but M- or M+ ends the stepping.
    const int next = conquest.InterruptButton;
    conquest.InterruptButton = 0;
    if (next != ConMinus && next != ConPlus) return;
    conupdatemapsbuttons();
    if (!enabled(b)) return;
    b = next;
  }
}

void errswitch() {
  mapy.DrawnSection = -1;
  // The file name has to be asked for while the unit is still open; it is needed to go back when
  // the other map cannot be opened.
  const std::string shown = [] {
    std::string name, form;
    unitinquire(mapy.MapUnit, name, form);
    return std::string(usedpart(name));
  }();
  unitclose(mapy.MapUnit);
  covar.ErrShown = covar.ErrShown != 0 ? 0 : 1;
  const bool error = covar.ErrShown != 0;
  if (!openmap(mapy.MapUnit, structurebase() + (error ? ".l82" : ".l81"))) {
    // The map shown before stays the shown one.
    covar.ErrShown = error ? 0 : 1;
    if (!shown.empty()) openmap(mapy.MapUnit, shown);
    units.ErrFlag = 1;
    return;
  }
  // Only the density itself, of kind 2 or 3, is treated as two-signed; the error map is not.
  if (!error && (zaklc.DensityKind == 2 || zaklc.DensityKind == 3)) {
    mapy.TwoSigned = 1;
    mapy.SignMode = 0;
  } else {
    mapy.TwoSigned = 0;
    mapy.SignMode = 1;
  }
  // The limits and explicit levels of the map not shown wait in the Other fields. Swapping on each
  // switch gives each map its own values back, and it must follow a successful opening, or the old
  // map would get the wrong ones.
  std::swap(mapy.MapMin, mapy.OtherMin);
  std::swap(mapy.MapMax, mapy.OtherMax);
  std::swap(conpar.ExplicitLevels, conpar.ExplicitLevelsOther);
  setlabel(ConErr, error ? "%Err OFF" : "%Err ON");
  kreslimapu(0);
}

void tmapswitch() {
  if (mapy.TMapOn == 0) {
    std::string name, form;
    unitinquire(81, name, form);
    // Taken before trx4t runs, because switching off closes unit 81 and opens this file again.
    tmapsource = std::string(usedpart(name));
    units.ErrFlag = 0;
    trx4t();
    if (units.ErrFlag != 0) return;
    setlabel(ConTMap, "%t-map OFF");
  } else {
    unitclose(81);
    if (!openmap(81, tmapsource)) return;
    setlabel(ConTMap, "%t-map ON");
    mapy.TMapOn = 0;
  }
  settr();
  reload();
}

void sumswitch() {
  if (mapy.SumOn == 0) {
    units.ErrFlag = 0;
    defsum();
    // If SumOn is still zero after defsum, there is no sum to show, so the label and the picture
    // stay as they are.
    if (units.ErrFlag != 0 || mapy.SumOn == 0) return;
    setlabel(ConSum, "S%um OFF");
  } else {
    sumoff();
    setlabel(ConSum, "S%um ON");
  }
  reload();
}

void atomsswitch() {
  // The saved picture comes back in both directions: it wipes the atoms when they are switched off
  // and gives a clean ground when they are drawn.
  restorepicture();
  if (mapy.AtomsShown == 0) {
    if (units.ErrFlag == 0 && drawatc.NDrawAtom > 0) {
      condrawatoms(mapy.XSec.data());
      mapy.AtomsShown = 1;
      setlabel(ConAtoms, "At%oms OFF");
    }
  } else {
    mapy.AtomsShown = 0;
    setlabel(ConAtoms, "At%oms ON");
  }
}

void save() {
  fesavepicture("section", 0);
  // fesavepicture leaves the chosen output type in HardCopy; zero or less means there is nothing
  // to write.
  const int type = commhc.HardCopy;
  if (type <= 0) {
    commhc.HardCopy = 0;
    return;
  }
  // Types 1 to 5 are pictures, written by drawing the section again while HardCopy is set. Map
  // files go to conexport, with 100 added for all sections: 107 leaves 7, the ASCII output.
  // HardCopy is cleared before that call.
  if (type % 100 >= 1 && type % 100 <= 5 && type < 100) {
    kreslimapu(0);
  } else if (type % 100 >= ConOutAscii && type % 100 <= ConOutJmap) {
    commhc.HardCopy = 0;
    conexport(type);
  }
  commhc.HardCopy = 0;
}

}  // namespace

bool conaction(int b) {
  int ich = 0;
  switch (b) {
    case ConQuit: return false;
    case ConPrint:
      // The negative print style holds for this one drawing; it is cleared at once so that later
      // drawings are not printed.
      commhc.HardCopy = -worksp.PrintStyle;
      kreslimapu(0);
      commhc.HardCopy = 0;
      break;
    case ConSave: save(); break;
    case ConNewMap:
      if (!newmap()) return false;
      break;
    case ConMinus:
    case ConPlus: step(b); break;
    case ConGoTo:
      gotomap(ich);
      if (ich == 0) kreslimapu(0);
      break;
    case ConMovie: {
      condefmovie(ich);
      // condefmovie hands the frame format over in HardCopy. It is copied and cleared, because
      // conmovie sets HardCopy itself for each frame.
      const int format = commhc.HardCopy;
      commhc.HardCopy = 0;
      if (ich == 0) conmovie(format);
      break;
    }
    case ConContours:
      defcontour(ich);
      if (ich == 0) kreslimapu(0);
      break;
    case ConAtomsEdit:
      condrawatomsedit();
      // After an error the picture, the label and AtomsShown are left unchanged.
      if (units.ErrFlag != 0) break;
      restorepicture();
      setlabel(ConAtoms, "At%oms OFF");
      mapy.AtomsShown = 1;
      condrawatoms(mapy.XSec.data());
      break;
    case ConAtoms: atomsswitch(); break;
    case ConLength:
      deflength(ich);
      if (ich == 0) kreslimapu(0);
      break;
    case ConCurves: pcurves(0); break;
    case ConSum: sumswitch(); break;
    case ConSearch: search(); break;
    case ConSearchAll: searchglobal(); break;
    case ConTMap: tmapswitch(); break;
    case ConErr: errswitch(); break;
    case ConOptions:
      conoptions();
      // The drawing model and the bond rule may have changed, so visible atoms are drawn anew on
      // the restored picture.
      if (mapy.AtomsShown != 0) {
        restorepicture();
        condrawatoms(mapy.XSec.data());
      }
      break;
    default: break;
  }
  return true;
}

void conpopupitems(std::vector<std::string>& items, std::vector<int>& on) {
  items.clear();
  on.clear();
  // Item i stands for button ConContours + i, so an absent button keeps its place as an item that
  // cannot be chosen.
  for (int k = ConContours; k <= ConOptions; ++k) {
    items.push_back(labels[k]);
    on.push_back(enabled(k) ? 1 : 0);
  }
}

namespace {

// The pop-up of the right mouse button: buttons 9..19; the chosen button or 0.
int popup() {
  std::vector<std::string> items;
  std::vector<int> on;
  conpopupitems(items, on);
  const int c = femenunew(-1.f, -1.f, items, on, ConContours, ConOptions, 0, 0, 12);
  return c >= ConContours && c <= ConOptions ? c : 0;
}

// Step 1-4 of the main loop: the buttons for the state of the viewer.
void setstates() {
  enable(ConNewMap, true);
  if (mapy.MapShown == 0) {
    // The range stops before Options, which stays available without a map, as does Quit.
    for (int k = ConPrint; k <= ConErr; ++k)
      if (k != ConNewMap) enable(k, false);
    // The pointer is put on the middle of New map, the button to press when no map is shown.
    femovemouseto(0.5f * (buttonxminquest(ConNewMap) + buttonxmaxquest(ConNewMap)),
                  0.5f * (buttonyminquest(ConNewMap) + buttonymaxquest(ConNewMap)));
  } else {
    // M- and M+ are left out because their state depends on the drawn section;
    // conupdatemapsbuttons sets them next.
    for (int k = ConPrint; k <= ConErr; ++k)
      if (k != ConNewMap && k != ConMinus && k != ConPlus) enable(k, true);
    conupdatemapsbuttons();
    if (modul.NDim > 3) {
      // A t-map needs all places from the fourth on to hold internal axes: the order 1 2 3 4
      // passes, 1 2 4 3 does not. A sum or a model map rules it out as well.
      bool internal = true;
      for (int i = 4; i <= modul.NDim; ++i) internal = internal && mapy.AxisOrder(i) >= 4;
      enable(ConTMap, mapy.SumOn == 0 && zaklc.ModelMap == 0 && internal);
    }
  }
  for (int k = 1; k <= 3; ++k) {
    const int r = conquest.ModeButton(k);
    if (mapy.MapShown != 0 && mapy.Axes12Real != 0) {
      // Only a box in state 4 or 0 is opened, so one already open keeps the state the user gave
      // it.
      if (crwstatequest(r) == 4 || crwstatequest(r) == 0) fequestcrwopen(r, conquest.MouseMode == k);
    } else {
      fequestcrwclose(r);
    }
  }
  // Has to come after the loops above, which enable or disable this button along with the others.
  enable(ConErr, zaklc.MapKind >= 2 && zaklc.MapKind <= 5 && existfile(structurebase() + ".m85") && covar.MCOn != 0);
}

}  // namespace

const char* conbuttonlabel(int k) { return k >= 1 && k <= NColumn ? labels[k].c_str() : ""; }

const char* conpointformat() { return pointformat.c_str(); }

void conrightbuttons() {
  for (int k = 1; k <= NColumn; ++k) labels[k] = Initial[k];
  mapy.SumOn = 0;
  const int id = nextquestid();
  // Without a free dialog number the viewer cannot start; the error flag tells the caller.
  if (id == 0) {
    units.ErrFlag = 1;
    return;
  }
  conquest.Dialog = id;
  const bool savedmouse = event.EventReportMouse;
  femakegrwin(0.f, 40.f, 14.f, 14.f);
  fequestabscreate(id, 0.f, 0.f, worksp.XMaxBasWin - worksp.XMinBasWin, worksp.YMaxBasWin - worksp.YMinBasWin, " ", 0,
                   0, -1, -1);
  event.EventReportMouse = true;
  femakeacwin(20.f, 10.f, 10.f, 10.f);
  // The strip under the picture holds the locator's fields: no status line under them.
  febottominfo("#prazdno#");
  makecolumn(id);
  conquest.MouseMode = 1;
  pointformat = "(2(i5,'x'),i5,'=',i8)";
  // NDim 4 gives the digit 3. The clamp keeps the count to one digit, since a single character is
  // replaced.
  pointformat[1] = static_cast<char>('0' + std::clamp(modul.NDim - 1, 1, 9));
  mapy.MapShown = 0;
  mapy.GenSectDefined = 0;
  zaklc.MapKind = 99;
  int resume = 0;
  // Cleared for events that leave the map as it is, so that setstates is skipped; without a map it
  // would pull the pointer back to New map each time.
  bool states = true;
  for (;;) {
    if (states) setstates();
    states = true;
    movie.Running = 0;
    int ich = 0;
    int qid = id;
    // While a map is shown the pointer loop waits: locator, point information, distance and
    // new section; it returns on a column button or a right click.
    const bool shown = mapy.MapShown != 0;
    if (shown) {
      pcurves(1);
    } else {
      fequestevent(qid, resume, ich);
    }
    resume = 1;
    const int type = event.CheckType, number = event.CheckNumber;
    // Without graphics, or after Esc, the wait ends as Quit.
    if (type == kCheckEnded) break;
    // With GenSectDefined at zero, the next New map offers its menu instead of repeating the last
    // general section.
    if (!shown) {
      mapy.PlaneInUse = 0;
      mapy.GenSectDefined = 0;
    }
    commhc.HardCopy = 0;
    units.ErrFlag = 0;
    int b = 0;
    // Buttons numbered above the column, such as those for the curves, are not actions of this
    // loop and fall through to the last branch.
    if (type == kEventButton && number >= 1 && number <= NColumn) {
      b = number;
    } else if (type == kEventPointer && number == 3 && mapy.MapShown != 0) {
      // The click is used up here, before the menu starts its own wait.
      event.EventType = event.EventNumber = 0;
      b = popup();
      if (b == 0) {
        states = false;
        continue;
      }
    } else if (type == kEventCheckBox) {
      // The mode boxes do not touch the map; the number of the box becomes the mouse mode.
      for (int k = 1; k <= 3; ++k)
        if (number == conquest.ModeButton(k)) conquest.MouseMode = k;
      event.EventType = event.EventNumber = 0;
      states = false;
      continue;
    } else {
      event.EventType = event.EventNumber = 0;
      states = false;
      continue;
    }
    // Quit and a failed New map both leave the loop here and so pass through the same closing
    // steps below.
    if (!conaction(b)) break;
    release(b);
    commhc.HardCopy = 0;
    resume = 0;
  }
  del8();
  // Four fields are removed although makecolumn makes three; the fourth is the distance field of
  // the locator.
  for (int k = 1; k <= 4; ++k) fewinfremove(k);
  fequestremove(id);
  conquest.Dialog = 0;
  unitclose(mapy.MapUnit);
  // The map under a sum or a t-map as well.
  unitclose(81);
  unitclose(82);
  // The mouse reporting found on entry is put back for the caller.
  event.EventReportMouse = savedmouse;
  femakegrwin(0.f, 0.f, 14.f, 0.f);
}

}  // namespace vorn
