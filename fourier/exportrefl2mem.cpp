// The reflection block of the MEM input file: phased structure factors from .m80, or
// amplitudes from .m91 (.m90 for powder data).
#include <cmath>
#include <string>
#include <vector>

#include "files/commands/keywordtables.h"
#include "fourier/memexport.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "refine/commands/nactirefine.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

using Lines = std::vector<std::string>;

// "( i4,...)" with the digit put into the gap.
std::string withcount(const char* format, int n) {
  std::string f(format);
  f[1] = static_cast<char>('0' + n);
  return f;
}

bool present(const std::string& name, const char* second) {
  if (existfile(name)) return true;
  fechybne(-1.f, -1.f, "The file " + name.substr(0, 71) + " doesn't exist.", second, 0, 2);
  return false;
}

// A record that does not read ends the block: an Error naming the file and the record.
void damaged(int unit, int record, const std::string& what) {
  std::string name, form;
  unitinquire(unit, name, form);
  fechybne(-1.f, -1.f, "the reflection file \"" + name + "\" cannot be read",
           "record " + std::to_string(record) + ": " + what, 0, 2);
  unitclose(unit);
  units.ErrFlag = 1;
}

void line(Lines& out, const int* h, float v1, float v2, float v3) {
  recwrite(withcount("( i4,3f14.7)", modul.NDim), {recarr(h, modul.NDim), v1, v2, v3}, out);
}

void phased(Lines& out) {
  const int nd = modul.NDim;
  const std::string name = structurebase() + ".m80";
  if (!present(name, "Run Refine to create the file.")) return;
  openfile(80, name, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  const std::string format = withcount("( i4,13e12.5)", nd + 1);
  int ih[7] = {};
  float v[13] = {};
  // The phase number is read as the index after the last one.
  int record = 1;
  int code = unitread(80, format, {recarrin(ih, nd + 1), recarrin(v, 13)});
  if (code != RecOk && code != RecEnd) return damaged(80, record, recerrortext(code));
  const bool first = code == RecOk;
  // F(000) of the file itself; the refinement's value only when the file has no first record.
  const float f000 = first ? v[0] : refl.f000(metrics.KPhase);
  recwrite("(a,f12.4)", {"electrons ", f000}, out);
  out.push_back("fbegin");
  if (first) {
    const int zero[6] = {};
    line(out, zero, f000, 0.f, 0.0005f * f000);
    for (;;) {
      ++record;
      code = unitread(80, format, {recarrin(ih, nd + 1), recarrin(v, 13)});
      if (code != RecOk && code != RecEnd) return damaged(80, record, recerrortext(code));
      if (code == RecEnd || ih[0] == 999) break;
      const float fo = v[0], fc = v[2], sig = v[11];
      float a = v[3], b = v[4];
      if (memexportcmn.MemReflKind == 1.f) {
        // Observed amplitude with the calculated phase.
        if (fc > 1.0e-5f) {
          a = fo * a / fc;
          b = fo * b / fc;
        } else {
          a = b = 0.f;
        }
      }
      line(out, ih, a, b, sig);
    }
  }
  out.push_back("endf");
  unitclose(80);
}

void unphased(Lines& out) {
  const int nd = modul.NDim;
  const bool powder = baskeys.PowderData != 0;
  const std::string name = structurebase() + (powder ? ".m90" : ".m91");
  if (!present(name, "")) return;
  openfile(91, name, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  recwrite("(a,f12.4)", {"electrons ", 0.f}, out);
  out.push_back("fbegin");
  const int zero[6] = {};
  line(out, zero, 0.f, 0.f, 0.1f);
  const float u = cmdref.RealValue(RefUnstab);
  const std::string format = withcount("( i4,2f9.1)", nd);
  for (int record = 1;; ++record) {
    int ih[6] = {};
    float ri = 0.f, rs = 0.f;
    int code = 0;
    int flags[3] = {};
    if (powder) {
      float extra = 0.f;
      code = unitread(91, "(6i4,2f9.1,3i2,f9.6)", {recarrin(ih, 6), ri, rs, recarrin(flags, 3), extra});
    } else {
      code = unitread(91, format, {recarrin(ih, nd), ri, rs});
    }
    if (code != RecOk && code != RecEnd) return damaged(91, record, recerrortext(code));
    if (code == RecEnd || ih[0] == 999) break;
    if (powder) {
      // A record cut before its phase reads the phase as 0.
      if (flags[2] < 1 || flags[2] > MaxPhase) return damaged(91, record, "the phase is out of range");
      if (flags[2] != metrics.KPhase) continue;
    }
    const float f = ri > 0.f ? std::sqrt(ri) : 0.f;
    // A negative sigma(I) counts by its size, and F = 0 is a weak reflection: no division by 0.
    const float sigi = std::fabs(rs);
    const float sig0 = ri > 0.01f * sigi && f > 0.f ? 0.5f * sigi / f : std::sqrt(sigi) / 0.2f;
    line(out, ih, f, 0.f, std::sqrt((u * f) * (u * f) + sig0 * sig0));
  }
  out.push_back("endf");
  unitclose(91);
}

}  // namespace

void exportrefl2mem(Lines& lines) {
  if (memexportcmn.MemReflSource == 1.f) phased(lines);
  else if (memexportcmn.MemReflSource == 2.f) unphased(lines);
}

}  // namespace vorn
