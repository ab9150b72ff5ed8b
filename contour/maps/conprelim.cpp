// Preparation of a Contour run and the header of the displayed map.
#include "contour/maps/conprelim.h"

#include <algorithm>
#include <string>

#include "contour/density/condensity.h"
#include "contour/contour.h"
#include "contour/drawing/kreslimapu.h"
#include "contour/sections/nacticontour.h"
#include "contour/density/pdfat.h"
#include "contour/drawing/vrstvy.h"
#include "crystal/atoms/addspec.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/modulation/setor.h"
#include "crystal/modulation/trortho.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/m50/iom50.h"
#include "fourier/m81file.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/blocks/file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/files/structurenames.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

// True makes the next conprelim set every axis length to 2. It is cleared there, so later runs
// keep the lengths already in mapy.
bool firstrun = true;
bool scaled = false;

// Record 1 of the map on unit into mapy; MapSubsystem keeps the whole word (phase and part).
bool headerintomapy(int unit) {
  unsigned char b[M81HeaderWords * 4];
  M81Header h;
  // A failed read or decode returns before mapy is touched, so the previous header values survive.
  if (unitreaddirect(unit, 1, b, sizeof b) != UnitOk || !m81headerfromwords(b, h)) return false;
  conheadertomapy(h);
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = h.MapAxis[i - 1];
  // Overwrites the bare part that conheadertomapy has just stored, because conprelim still needs
  // the phase. Callers take the remainder by 10 once they are done with it.
  mapy.MapSubsystem = h.PhasePart;
  return true;
}

// Map axes 1 to 3 count as real when their order number is below 4. Orders 1, 2, 4 give Axes12Real
// 1 but Axes123Real 0.
void realaxes() {
  mapy.Axes12Real = mapy.AxisOrder(1) < 4 && mapy.AxisOrder(2) < 4 ? 1 : 0;
  mapy.Axes123Real = mapy.Axes12Real != 0 && mapy.AxisOrder(3) < 4 ? 1 : 0;
}

// Labels are two characters wide. An order outside the accepted range, such as the 0 of an unused
// axis, gives two blanks.
void axislabels() {
  for (int i = 1; i <= 6; ++i) {
    const int j = mapy.AxisOrder(i);
    if (modul.NDim == 3)
      mapy.AxisLabel(i) = j >= 1 && j <= 4 ? std::string(1, "xyzt"[j - 1]) + " " : "  ";
    else
      mapy.AxisLabel(i) = j >= 1 && j <= 6 ? "x" + std::to_string(j) : "  ";
  }
}

}  // namespace

void conheadertomapy(const M81Header& h) {
  for (int i = 1; i <= 6; ++i) {
    mapy.Nx(i) = h.MapPoints[i - 1];
    mapy.XMin(i) = h.MapFirst[i - 1];
    mapy.XMax(i) = h.MapLast[i - 1];
    mapy.Dx(i) = h.MapStep[i - 1];
  }
  mapy.NPointsSection = h.SectionPoints;
  mapy.NSections = h.SectionCount;
  mapy.MapType = h.MapType;
  mapy.MapSubsystem = h.PhasePart % 10;
  // Replaces the value conprelim derived from the modulation dimension with what the map itself
  // records.
  zaklc.MapModulated = h.SatellitesPresent ? 1 : 0;
  modul.NoModWaves = h.NoModWaves ? 1 : 0;
}

void resetconprelim() { firstrun = true; }

bool zmcmltscaled() { return scaled; }

void zmcmlt(int k) {
  // 1/(n! 10^n) for ranks 3..6
  static const double factor[4] = {1. / 6000., 1. / 240000., 1. / 12000000., 1. / 720000000.};
  for (int n = 3; n <= 6; ++n) {
    // Number of distinct terms of rank n: 10 for rank 3, 28 for rank 6.
    const int count = (n + 1) * (n + 2) / 2;
    for (int c = 0; c < count; ++c) {
      const int i = anhk.CompOffset(n - 2) + c + 1;
      const double m = anhk.CombCount(i);
      // Computed afresh from the multiplicity in anhk, so repeated calls do not scale twice. A
      // rank 3 term of multiplicity 3 becomes 3/6000 = 0.0005.
      pdfanh.CombFactor(i) = static_cast<float>(k == 0 ? m * factor[n - 3] : m);
    }
  }
  scaled = k == 0;
}

void del8() {
  deletefile(structurebase() + ".l81");
  deletefile(structurebase() + ".l82");
}

bool conreadmapheader(int unit) {
  float greatest = 0.f, least = 0.f;
  // The order matters: the extremes are located with NSections, which the header read has just
  // set. If only the extremes fail, mapy already holds the new header.
  if (!headerintomapy(unit) || !m81readextremes(unit, mapy.NSections, greatest, least)) {
    fereaderror(unit);
    units.ErrFlag = 1;
    return false;
  }
  mapy.MapMax = greatest;
  mapy.MapMin = least;
  return true;
}

void nactim81() {
  const std::string m81 = structurebase() + ".m81";
  std::string name, form;
  bool open = unitinquire(81, name, form);
  name = std::string(usedpart(name));
  const std::string dir(usedpart(baskeys.CurrentDir));
  // Cuts everything up to the end of the current directory, so that a full path compares equal to
  // the bare structure name.
  if (!dir.empty() && name.find(dir) != std::string::npos) name = name.substr(name.find(dir) + dir.size());
  // Another file on unit 81 is a computed map. It is closed before its files are deleted, and the
  // header in mapy no longer counts as read.
  if (open && name != m81) {
    unitclose(81);
    del8();
    open = false;
    mapy.HeaderRead = 0;
  }
  units.ErrFlag = 0;
  if (!open) {
    int nrec = 0;
    openmaps(81, m81, nrec, 0);
    if (units.ErrFlag != 0) return;
  }
  if (!conreadmapheader(81)) return;
  // The header reader leaves the phase in this word; from here on only the composite part is
  // wanted.
  mapy.MapSubsystem %= 10;
  realaxes();
  axislabels();
  // Must follow the header read, which gives the sizes, and precede the fill, which needs room for
  // NSections entries.
  conwork.reserve(mapy.NPointsSection, mapy.NSections);
  std::fill(conwork.SectionStatus.begin(), conwork.SectionStatus.begin() + std::max(mapy.NSections, 0), 0);
  mapy.HeaderRead = 1;
  mapy.MapUnit = 81;
  const int t = mapy.MapType;
  // Types 7 to 9 are two-signed only with the multipole model. Type 8 without it gives TwoSigned
  // 0, SignMode 1 and DensityKind 0.
  mapy.TwoSigned = t == 3 || t == 6 || t > 50 || (t >= 7 && t <= 9 && baskeys.MultipoleModel != 0) ? 1 : 0;
  mapy.SignMode = mapy.TwoSigned != 0 ? 0 : 1;
  zaklc.DensityKind = mapy.TwoSigned != 0 ? 2 : 0;
  setcontours(0);
}

void conprelim() {
  units.ErrFlag = 0;
  mapy.PictureFile = tofield(structurebase().substr(0, 80) + "_map.bmp", 80);
  zaklc.CurveButtons = 1;
  zaklc.ValueOffset = 0.f;
  zaklc.MapModulated = modul.NDimI > 0 ? 1 : 0;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) obrez.TrPor3(i, j) = obrez.TrPorI3(i, j) = i == j ? 1.f : 0.f;
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) obrez.TrPor(i, j) = obrez.TrPorI(i, j) = i == j ? 1.f : 0.f;
  mapy.HeaderRead = 0;
  mapy.FlipVertical = 0;
  if (firstrun) mapy.AxisLength.fill(2.f);
  firstrun = false;
  defaultcontour();
  nacticontour();
  // A damaged block never stops the program.
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    // The failed read may have changed some settings already, so all defaults are put back.
    defaultcontour();
  }
  zaklc.DensityKind = 0;
  pdf.OldNormalisation = 0;
  mapy.Axes12Real = mapy.Axes123Real = 1;
  covar.MCCycles = 0;
  covar.MCErrLimit = 5.f;
  covar.MCOn = 0;
  pdf.Temperature = atomy.DatCollTemp;
  // In meV per kelvin.
  pdf.Boltzmann = 0.08617029f;
  mapy.TMapOn = 0;
  movie.Delay = 0.1f;
  movie.Repetitions = 0;
  iom50(0, 0);
  if (units.ErrFlag != 0) return;
  comsym(0, 0);
  if (units.ErrFlag != 0) return;
  iom40uniquenames();
  if (units.ErrFlag != 0) return;
  addspec();
  restorephase(metrics.KPhaseBasic);
  // Natural order until a map header replaces it; four dimensions give 1, 2, 3, 4, 0, 0.
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i <= modul.NDim ? i : 0;
  const std::string m81 = structurebase() + ".m81";
  bool usable = false;
  if (existfile(m81)) {
    units.ErrFlag = 0;
    int nrec = 0;
    openmaps(81, m81, nrec, 0);
    if (units.ErrFlag == 0 && headerintomapy(81)) {
      mapy.NPointsSection = std::max(mapy.NPointsSection, 0);
      zaklc.MapKindMin = 0;
      // The tens of the word count phases from zero: 21 means phase 3, part 1. A map of another
      // phase leaves usable false.
      if (mapy.MapSubsystem / 10 + 1 == metrics.KPhase) {
        mapy.MapSubsystem %= 10;
        realaxes();
        if (mapy.Nx(1) < 3 || mapy.Nx(2) < 3) {
          unitclose(81);
          fechybne(-1.f, -1.f, "the maps are too narrow to be drawn", "you may have chosen an incorrect orientation",
                   0, 2);
          units.ErrFlag = 1;
          return;
        }
        usable = true;
      }
    }
    unitclose(81);
    // An unreadable map is treated like an absent one, so its error must not reach the caller.
    units.ErrFlag = 0;
  }
  if (!usable) {
    if (cm4.NAtIndLen + cm4.NAtMolLen <= 0) {
      fechybne(-1.f, -1.f, std::string("the m81 file doesn't exist") + (modul.NDim == 3 ? " and m40 is empty" : ""),
               "no map to draw (no " + fileplace(structurebase() + ".m81") + ")", 0, 2);
      units.ErrFlag = 1;
      return;
    }
    // Without a usable Fourier map the general section, kind 1, is ruled out; the kinds computed
    // from atoms begin at 2.
    zaklc.MapKindMin = 2;
    mapy.MapSubsystem = 1;
  }
  zmcmlt(0);
  // Every atom starts selected; the vector keeps one element even without atoms.
  pdf.AtomSelected.assign(static_cast<std::size_t>(std::max(cm4.NAtAll, 1)), 1);
  zaklc.MapKindMax = 5;
  if (modul.NDimI > 0) {
    setor(1, 0);
    trortho(0);
  }
  drawatc.NDrawAtom = 0;
  drawatc.DrawAtomText.fill(std::string(80, ' '));
  mapy.AtomsShown = 0;
  labelc.SectionFormat = "(.(a2,'=',f6.3,','))";
  // Overwrites the dot after the opening bracket with the repeat count, 2 for four dimensions. The
  // clamp keeps it a single digit.
  labelc.SectionFormat[1] = static_cast<char>('0' + std::clamp(modul.NDim - 2, 0, 9));
  if (baskeys.MultipoleModel != 0) consetlocdensity();
  conheader();
}

}  // namespace vorn
