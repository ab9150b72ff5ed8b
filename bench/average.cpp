// Benchmark of the averaging and the common scales of the work file .l90: simulated
// P 21 21 21 measurements (redundancy about 4 per set), 10^6 in two sets, 2*10^6 in four sets,
// beside the time the record reader alone takes for the same file.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9average.h"
#include "datred/reflfile/em9makescales.h"
#include "datred/reflfile/l90records.h"
#include "datred/reflfile/reflrecord.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

using namespace vorn;

namespace {

// Generates a synthetic s.l90 in a temporary directory and times passes over it: plain reading,
// keeping the records in memory, averaging and scaling. The timed functions open and close their
// own units, and they work on whatever the latest writel90 wrote, so their sets argument must
// match that call. The first program argument selects a single measurement, average4 or scale;
// otherwise the passes run on the two-set file and then reading and averaging on the four-set
// file.
const char* const P212121 =
    "title P212121\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 16.3 18.1 20.7 90 90 90\n"
    "spgroup P212121 19 1\nlattice P\nsymmetry x y z\nsymmetry -x+1/2 -y z+1/2\n"
    "symmetry -x y+1/2 -z+1/2\nsymmetry x+1/2 -y+1/2 -z\nend\n";

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// n measurements in sets 1..sets of domain 1: unique reflections of one octant, each measured
// as random sign images; set k on scale 1/k.
void writel90(int n, int sets) {
  // The fixed seed gives the same measurements in each run, so times can be compared between
  // builds.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> hk(0, 30), ll(0, 34), sign(0, 1);
  std::normal_distribution<float> noise(0.f, 1.f);
  unitopen(90, "s.l90", UnitForm::Formatted, "replace");
  ReflRecord r;
  // Integer division: a remainder of n / sets would not be written. The calls here divide evenly,
  // for example 1000000 / 2 = 500000 records per set.
  const int per = n / sets;
  for (int s = 1; s <= sets; ++s) {
    // The inner loop advances i as well, up to four records per drawn reflection, and its own test
    // on per cuts the last group short. Each set therefore gets exactly per records.
    for (int i = 0; i < per;) {
      const int h = hk(rng), k = hk(rng), l = ll(rng);
      // The intensity is computed from h, k, l before the signs are drawn, so the sign images of a
      // reflection differ only by noise. For 1 2 3 the exponential is exp(-0.028) = 0.972 and the
      // factor 1 + 16 % 5 = 2, which gives about 9774.
      const float ri = 50.f + 5000.f * std::exp(-0.002f * (h * h + k * k + l * l)) * (1 + (h * 7 + k * 3 + l) % 5);
      for (int m = 0; m < 4 && i < per; ++m, ++i) {
        r.ih[0] = sign(rng) ? h : -h;
        r.ih[1] = sign(rng) ? k : -k;
        r.ih[2] = sign(rng) ? l : -l;
        const float sig = std::sqrt(ri) + 1.f;
        // Intensity and sigma are divided by the same set number, so their ratio does not depend
        // on the set while the scale does: set 2 is at half the scale of set 1.
        r.ri = (ri + sig * noise(rng)) / s;
        r.rs = sig / s;
        r.iset = s;
        r.itw = 1;
        r.path = 0.1f;
        writereflrecord(90, r, ReflFieldsAll);
      }
    }
  }
  writereflend(90);
  unitclose(90);
}

// Gives the cost of parsing alone, to set beside the passes that also compute. A status other than
// ReflRead ends the loop, whether it means the end of the records or a failure.
double readonly() {
  const auto t0 = std::chrono::steady_clock::now();
  unitopen(90, "s.l90", UnitForm::Formatted, "old");
  ReflRecord r;
  int n = 0;
  while (readreflrecord(90, r) == ReflRead) ++n;
  unitclose(90);
  return seconds(t0);
}

// The records read into memory once, as the averaging and the scaling keep them.
double kept() {
  const auto t0 = std::chrono::steady_clock::now();
  unitopen(90, "s.l90", UnitForm::Formatted, "old");
  // Called before the read so that the time is that of a fresh reading, not of records kept
  // earlier. The span below owns nothing and is not used after the second call, which is inside
  // the timed part too.
  l90forget(true);
  std::span<const ReflRecord> records;
  int ierr = 0;
  l90records(records, ierr);
  l90forget(true);
  unitclose(90);
  return seconds(t0);
}

double average(int sets) {
  const auto t0 = std::chrono::steady_clock::now();
  unitopen(90, "s.l90", UnitForm::Formatted, "old");
  unitopen(91, "s.l91", UnitForm::Formatted, "replace");
  int ierr = 0;
  // One call with first argument 0 comes first, then one call per set with 1. The first error
  // stops the loop, but the end record is still written and both units are closed.
  em9average(0, 0, 0, ierr);
  for (int s = 1; s <= sets && ierr == 0; ++s) em9average(1, s, 1, ierr);
  writereflend(91);
  unitclose(90);
  unitclose(91);
  if (ierr != 0) std::printf("averaging failed\n");
  return seconds(t0);
}

double scale(int sets) {
  const auto t0 = std::chrono::steady_clock::now();
  unitopen(90, "s.l90", UnitForm::Formatted, "old");
  unitopen(91, "s.l91", UnitForm::Formatted, "replace");
  int status = 0;
  // The second argument steps through the stages: 0 and 1 make the reference list, 2 is called for
  // sets 2 and up, and 3 ends with the copy, called with sets + 1. With two sets, stage 2
  // therefore runs once. A nonzero status skips the stages that remain.
  em9makescales(0, 0, status);
  em9makescales(1, 1, status);
  const double reference = seconds(t0);
  for (int s = 2; s <= sets && status == 0; ++s) em9makescales(s, 2, status);
  // seconds counts from the common start, so the earlier part is subtracted to leave this stage
  // alone.
  const double scales = seconds(t0) - reference;
  if (status == 0) em9makescales(sets + 1, 3, status);
  std::printf("  scaling: reference list (the one reading) %.2f s, scales %.2f s, copy %.2f s\n", reference, scales,
              seconds(t0) - reference - scales);
  unitclose(90);
  unitclose(91);
  if (status != 0) std::printf("scaling failed (%d)\n", status);
  return seconds(t0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  char tmpl[] = "/tmp/vornbenchaveXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::filesystem::path dir = tmpl;
  std::filesystem::current_path(dir);
  m50calls.setcoreval = nullptr;
  m50calls.realfromatomfile = nullptr;
  m50calls.stringfromatomfile = nullptr;
  consolesetinput("");
  consolecapturestart();
  std::ofstream("s.m50") << P212121;
  // The name is filled with blanks to 80 characters; its real length is kept separately in
  // StructureNameLen.
  file.StructureName = "s" + std::string(79, ' ');
  file.StructureNameLen = 1;
  units.ExistM(3) = 1;
  iom50(0, 0);
  unitopen(units.ListingUnit, "s.rre", UnitForm::Formatted, "replace");
  newpg(1);
  em9avepar.AvePrintLevel = 0.f;  // the table of equivalents is not what is measured

  if (only == "average4") {
    writel90(2000000, 4);
    const auto t0 = std::chrono::steady_clock::now();
    std::printf("reading %.2f s, ", readonly());
    std::printf("averaging 2*10^6 (four sets): %.2f s\n", average(4));
    std::printf("total %.2f s\n", seconds(t0));
    return 0;
  }
  writel90(1000000, 2);
  if (only == "scale") {
    std::printf("records kept in memory: %.2f s\n", kept());
    std::printf("common scale of 10^6 (two sets): %.2f s\n", scale(2));
    return 0;
  }
  // The declarators are initialised from left to right, so the four passes run in this order on
  // the two-set file, before the next line replaces it.
  const double read1 = readonly(), kept1 = kept(), ave1 = average(2), sc1 = scale(2);
  writel90(2000000, 4);
  const double read2 = readonly(), ave2 = average(4);
  consolecapturestop();
  std::printf("records read alone: 10^6 %.2f s, 2*10^6 %.2f s; 10^6 kept in memory %.2f s\n", read1, read2, kept1);
  std::printf("averaging 10^6 (two sets): %.2f s (target 3 s)\n", ave1);
  // Twice the records would give a ratio of 2 if the time grew in proportion.
  std::printf("averaging 2*10^6 (four sets): %.2f s = %.2f x the first (target 2.3)\n", ave2, ave2 / ave1);
  std::printf("common scale of 10^6 (two sets): %.2f s (target 3 s)\n", sc1);
  unitcloseall();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
}
