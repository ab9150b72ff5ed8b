// The scattering table of an XD master file: atom types, their orbital populations,
// dispersion terms, tabulated core and valence form factors and Slater functions.
#include <cmath>
#include <string>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/params.h"
#include "crystal/scattering/wavefunctions.h"
#include "editm50/tablefftoequidistant.h"
#include "exchange/xdimport.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

constexpr int CvfPoints = 40;

// Orbital slot of each population of a record: 1s 2s 3s 4s 2p 3p 4p 3d 4d 4f.
constexpr int OrbitalSlot[10] = {1, 2, 4, 7, 3, 5, 8, 6, 9, 10};

// A table of 40 values from the records that follow, read as they stand (blank records
// skipped), appended to the .cvf file under the header "el kind".
bool rdtb(XdImport& x, const std::string& element, const char* kind) {
  if (!x.cvftouched) {
    deletefile(x.cvf);
    x.cvftouched = true;
  }
  float table[CvfPoints] = {};
  int stored = 0;
  std::string rec;
  while (stored < CvfPoints) {
    if (unitreadrecord(x.unit, rec) != UnitOk) break;  // the rest of the table stays 0
    ++x.record;
    if (idel(rec) == 0) continue;
    int k = 0, ich = 0;
    sttoreal(rec, k, table + stored, CvfPoints - stored, false, ich);
    if (ich == 1) {
      x.line = rec;
      return x.readerror();
    }
    stored = ich == 0 ? CvfPoints : stored + ich - 2;
  }
  x.cvfunit = nextlogicnumber();
  openfile(x.cvfunit, x.cvf, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    x.cvfunit = 0;
    return false;
  }
  // Appended behind the blocks already there.
  while (unitreadrecord(x.cvfunit, rec) == UnitOk) {
  }
  const bool ok = unitwrite(x.cvfunit, "(a2,1x,a)", {element, std::string(kind)}) == RecOk &&
                  unitwrite(x.cvfunit, "(8f9.4)", {recarr(table, CvfPoints)}) == RecOk;
  unitclose(x.cvfunit);
  x.cvfunit = 0;
  if (!ok) {
    fechybne(-1.f, -1.f, "the file " + x.cvf + " cannot be written", "", 0, 2);
    units.ErrFlag = 1;
  }
  return ok;
}

// One type record; false when the import ends.
bool typerecord(XdImport& x, const std::string& first, int k) {
  const int kp = metrics.KPhase;
  if (atomy.NAtFormula >= MaxAtType)
    return x.error("more than " + std::to_string(MaxAtType) + " atom types");
  const int t = ++atomy.NAtFormula;
  cabs.NFormula = t;
  std::string name = tofield(first, 7);
  uprat(name);
  const std::string type(usedpart(name));
  atomy.AtTypeFull(t, kp) = name;
  atomy.AtTypeName(t, kp) = name.substr(0, 2);
  cabs.FormulaAt(t, kp) = name.substr(0, 2);
  cabs.FormulaCount(t, kp) = 0.f;

  float weight = 0.f, radius = 0.f;
  std::string colour(15, ' ');
  int e1 = 0, e2 = 0, e3 = 0;
  realfromatomfile(type, "atweight", weight, 0, e1);
  if (e1 == 0) realfromatomfile(type, "atradius", radius, 0, e2);
  if (e1 == 0 && e2 == 0) stringfromatomfile(type, "color", colour, 0, e3);
  if (e1 != 0 || e2 != 0 || e3 != 0) {
    fechybne(-1.f, -1.f, "data bank error for atom \"" + type + "\"", x.place(), 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  atomy.AtWeight(t, kp) = weight;
  atomy.AtRadius(t, kp) = radius;
  atomy.AtColor(t, kp) = tofield(colour, 15);

  std::string code[3];
  for (std::string& c : code) {
    kus(x.line, k, c);
    c = c.substr(0, 4);
  }
  int pop[10];
  int ich = 0;
  sttoint(x.line, k, pop, 10, false, ich);
  if (ich != 0) return x.readerror();
  for (int i = 1; i <= 21; ++i) atomy.PopCore(i, t, kp) = atomy.PopVal(i, t, kp) = 0.f;
  for (int i = 0; i < 10; ++i) {
    if (pop[i] >= 1) atomy.PopCore(OrbitalSlot[i], t, kp) = static_cast<float>(pop[i]);
    else atomy.PopVal(OrbitalSlot[i], t, kp) = static_cast<float>(-pop[i]);
  }
  float terms[3];
  sttoreal(x.line, k, terms, 3, false, ich);
  if (ich != 0) return x.readerror();
  atomy.FFra(t, kp) = terms[0];
  atomy.FFia(t, kp) = terms[1];
  atomy.FFn(t, kp) = terms[2];

  // Slater functions and the X-ray form factor of the data bank; what it lacks stays.
  float zeta[5];
  int nsl[5];
  int ierr = 0;
  realafromatomfile(type, "DzSlater", zeta, 5, ierr);
  if (ierr == 0)
    for (int l = 0; l < 5; ++l) atomy.ZSlater(l + 1, t, kp) = zeta[l];
  intafromatomfile(type, "NSlater", nsl, 5, ierr);
  if (ierr == 0)
    for (int l = 0; l < 5; ++l) atomy.NSlater(l + 1, t, kp) = nsl[l];
  float steps[FFStepPoints];
  realafromatomfile(type, "Xray_form_factor_in_steps", steps, FFStepPoints, ierr);
  if (ierr == 0) tablefftoequidistant(steps, &atomy.FFBasic(1, t, kp), type);
  units.ErrFlag = 0;

  const std::string element = name.substr(0, 2);
  if (code[0] == "rdtb" && !rdtb(x, element, "core")) return false;
  if (code[1] == "rdtb" && !rdtb(x, element, "valence")) return false;
  baskeys.AllowCvf = existfile(x.cvf) ? 1 : 0;
  // A missing wave function is a warning; the import goes on.
  setcoreval(t);
  units.ErrFlag = 0;
  if (code[2] == "rdsd") {
    if (!x.next()) return x.readerror();
    float v[10];
    int kk = 0;
    sttoreal(x.line, kk, v, 10, false, ich);
    if (ich != 0) return x.readerror();
    for (int l = 0; l < 5; ++l) {
      atomy.NSlater(l + 1, t, kp) = static_cast<int>(std::lround(v[2 * l]));
      atomy.ZSlater(l + 1, t, kp) = v[2 * l + 1];
    }
  }
  return true;
}

}  // namespace

bool xdscattering(XdImport& x) {
  atomy.NAtFormula = 0;
  cabs.NFormula = 0;
  std::string first;
  int k = 0, r = 0;
  while ((r = x.blockrecord(first, k)) > 0) {
    if (first[0] >= '0' && first[0] <= '9') continue;
    if (!typerecord(x, first, k)) return false;
  }
  return r == 0;
}

}  // namespace vorn
