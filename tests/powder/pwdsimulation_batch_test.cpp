// Tools -> Special tools -> Powder simulation from a batch command file: the scratch structure
// "tmpsim", its removal by the next switch, the way back to the structure, and the pattern that
// a refinement of the scratch structure simulates for Si against cctbx
// (tools/ref/pwdsimulation_cctbx.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "powder/powder.h"
#include "powder/pwdprfnacti.h"
#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

const char* const On = "Tools->Special tools->Powder simulation -> ON\n";
const char* const Off = "Tools->Special tools->Powder simulation -> OFF\n";

int run(const testrun::Scratch& s, const std::string& commands, std::string& out) {
  std::ofstream(s.work / "cmds") << commands;
  const fs::path log = s.top / "out.txt";
  const int status = testrun::runprogram(s.work, s.inst, {"@cmds", "s"}, log);
  out = slurp(log);
  return status;
}

// The lines of the block NAME of an .m50 text, up to its "end".
std::vector<std::string> block(const std::string& m50, const std::string& name) {
  std::istringstream in(m50);
  std::vector<std::string> lines;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line == name;
      continue;
    }
    if (line == "end") break;
    lines.push_back(line);
  }
  return lines;
}

TEST(PwdSimulationBatch, OnOffOn) {
  const testrun::Scratch s("vorn_pwdsim_", {"spgroup.dat"});
  const fs::path data = fs::path(VORN_TEST_DATA) / "dist" / "p21c";
  fs::copy_file(data / "p21c.m40", s.work / "s.m40");
  fs::copy_file(data / "p21c.m50", s.work / "s.m50");
  std::ofstream(s.work / "tmpsim.prf") << "a stale profile\n";
  const std::string m40 = slurp(s.work / "s.m40"), m50 = slurp(s.work / "s.m50");

  // On, a command on the scratch structure, off (the scratch files stay), the same command on
  // the structure.
  std::string out;
  EXPECT_EQ(run(s, std::string(On) + "Run->Dist\n" + Off + "Run->Dist\n", out), 0) << out;
  EXPECT_FALSE(fs::exists(s.work / "tmpsim.prf"));
  for (const char* f : {"tmpsim.m40", "tmpsim.m41", "tmpsim.m50", "tmpsim.dis", "s.dis"})
    EXPECT_TRUE(fs::exists(s.work / f)) << f;
  const std::string sim = slurp(s.work / "tmpsim.m50");
  const std::vector<std::string> refine = block(sim, "refine");
  EXPECT_NE(std::find(refine.begin(), refine.end(), "simul 1"), refine.end()) << sim;
  EXPECT_NE(sim.find("\npowder\n"), std::string::npos) << sim;
  EXPECT_NE(sim.find("cell 7.1 8.2 9.3 90 105 90"), std::string::npos) << sim;
  EXPECT_EQ(slurp(s.work / "tmpsim.m40"), m40);
  EXPECT_NE(slurp(s.work / "tmpsim.m41").find("proffun 1"), std::string::npos);
  // The structure itself is left as it was.
  EXPECT_EQ(slurp(s.work / "s.m40"), m40);
  EXPECT_EQ(slurp(s.work / "s.m50"), m50);
  EXPECT_EQ(slurp(s.work / "s.m50").find("powder"), std::string::npos);

  // On, off, on: each switch removes what the scratch structure had made before.
  std::ofstream(s.work / "tmpsim.prf") << "a profile of the last simulation\n";
  EXPECT_EQ(run(s, std::string(On) + Off + On, out), 0) << out;
  EXPECT_FALSE(fs::exists(s.work / "tmpsim.prf"));
  EXPECT_FALSE(fs::exists(s.work / "tmpsim.dis"));
  EXPECT_TRUE(fs::exists(s.work / "tmpsim.m41"));
  EXPECT_EQ(slurp(s.work / "s.m50"), m50);
}

using Key = std::array<int, 3>;
Key key(int h, int k, int l) {
  Key r = {std::abs(h), std::abs(k), std::abs(l)};
  std::sort(r.begin(), r.end());
  return r;
}

TEST(PwdSimulationBatch, SimulatedPatternOfSilicon) {
  const testrun::Scratch s("vorn_pwdsimsi_", {"spgroup.dat"});
  const fs::path data = fs::path(VORN_TEST_DATA) / "refine" / "powderbatch";
  fs::copy_file(data / "si.m40", s.work / "s.m40");
  // The powder fixture as a single-crystal structure.
  {
    std::istringstream in(slurp(data / "si.m50"));
    std::ofstream m50(s.work / "s.m50");
    std::string line;
    while (std::getline(in, line))
      if (line != "powder") m50 << line << '\n';
  }
  std::string out;
  ASSERT_EQ(run(s, std::string(On) + "Run->Refine\n", out), 0) << out;

  struct Line {
    Key hkl;
    float t1, t2, intensity;
  };
  std::vector<Line> ref;
  {
    std::istringstream in(slurp(fs::path(VORN_TEST_DATA) / "powder" / "simulation" / "si_lines.txt"));
    std::string l;
    while (std::getline(in, l)) {
      if (l.empty() || l[0] == '#') continue;
      std::istringstream r(l);
      int h, k, ll, m;
      Line x{};
      r >> h >> k >> ll >> m >> x.t1 >> x.t2 >> x.intensity;
      x.hkl = key(h, k, ll);
      ref.push_back(x);
    }
  }
  ASSERT_EQ(ref.size(), 15u);

  std::istringstream prf(slurp(s.work / "tmpsim.prf"));
  std::string l;
  std::getline(prf, l);
  std::map<Key, std::pair<float, float>> bragg;
  while (std::getline(prf, l) && l != " 999") {
    std::istringstream r(l);
    // Silicon has three indices per record, as the record format of its basic data says.
    int h, k, ll, phase;
    float m, t1, d1, i1, t2;
    r >> h >> k >> ll >> m >> phase >> t1 >> d1 >> i1 >> t2;
    bragg[key(h, k, ll)] = {t1, t2};
  }
  std::vector<std::pair<float, float>> profile;
  while (std::getline(prf, l)) {
    std::istringstream r(l);
    float t = 0.f, yo = 0.f, yc = 0.f;
    r >> t >> yo >> yc;
    if (t >= 999.f) break;
    profile.emplace_back(t, yc);
  }
  ASSERT_GT(profile.size(), 10000u);

  float top = 0.f;
  for (const Line& x : ref) top = std::max(top, x.intensity);
  // Lines within 0.05 deg are one peak; a window around both components of each peak.
  struct Peak {
    float lo, hi, t1, intensity;
  };
  std::vector<Peak> peaks;
  for (const Line& x : ref) {
    ASSERT_TRUE(bragg.count(x.hkl)) << x.hkl[0] << x.hkl[1] << x.hkl[2];
    EXPECT_NEAR(bragg[x.hkl].first, x.t1, 0.002f);
    EXPECT_NEAR(bragg[x.hkl].second, x.t2, 0.002f);
    if (x.intensity < 1e-6f * top) continue;
    if (!peaks.empty() && x.t1 - peaks.back().t1 < 0.05f) {
      peaks.back().intensity += x.intensity;
      continue;
    }
    peaks.push_back({x.t1 - 0.3f, x.t2 + 0.3f, x.t1, x.intensity});
  }
  ASSERT_EQ(peaks.size(), 11u);
  std::vector<double> area(peaks.size(), 0.);
  for (std::size_t p = 0; p < peaks.size(); ++p) {
    float tmax = 0.f, ymax = -1.f;
    for (const auto& [t, y] : profile) {
      if (t < peaks[p].lo || t > peaks[p].hi) continue;
      area[p] += y;
      if (y > ymax) {
        ymax = y;
        tmax = t;
      }
    }
    // The highest point of the peak is the alpha1 line's, on the 0.01 deg grid.
    EXPECT_NEAR(tmax, peaks[p].t1, 0.007f) << peaks[p].t1;
  }
  for (std::size_t p = 1; p < peaks.size(); ++p)
    EXPECT_NEAR(area[p] / area[0], peaks[p].intensity / peaks[0].intensity, 0.001 * peaks[p].intensity / peaks[0].intensity)
        << peaks[p].t1;
  // Nothing between the peaks.
  double outside = 0., total = 0.;
  for (const auto& [t, y] : profile) {
    total += y;
    bool in = false;
    for (const Peak& pk : peaks) in = in || (t >= pk.lo && t <= pk.hi);
    if (!in) outside += y;
  }
  EXPECT_LT(outside, 1e-6 * total);

  // The profile viewer reads the refinement's records back: indices, the written 2theta less
  // the shift, the shift and the intensity of each line, as the text holds them.
  struct Written {
    int h, k, l;
    double shift, intensity;
  };
  std::multimap<long, Written> written;  // by the written 2theta in 1e-4 degrees
  {
    std::istringstream in(slurp(s.work / "tmpsim.prf"));
    std::getline(in, l);
    while (std::getline(in, l) && l != " 999") {
      std::istringstream r(l);
      int h, k, ll, phase;
      double m, t[2], d[2], i[2];
      r >> h >> k >> ll >> m >> phase >> t[0] >> d[0] >> i[0] >> t[1] >> d[1] >> i[1];
      for (int c = 0; c < 2; ++c) written.insert({std::lround(t[c] * 1e4), {h, k, ll, d[c], i[c]}});
    }
  }
  vorn::resetprofkr();
  vorn::resetpwdp();
  const std::string name = (s.work / "tmpsim").string();
  vorn::file.StructureName = vorn::tofield(name, 256);
  vorn::file.StructureNameLen = static_cast<int>(name.size());
  vorn::modul.NDimMax = 3;
  vorn::pwdc.FormatPwd[1] = '3';
  vorn::units.ErrFlag = 0;
  vorn::pwdprfnacti(0);
  EXPECT_EQ(vorn::units.ErrFlag, 0);
  EXPECT_EQ(vorn::profkr.NExtraLines, 1);
  ASSERT_EQ(vorn::profkr.NBragg, static_cast<int>(written.size()));
  EXPECT_EQ(vorn::pwdp.NPnts, static_cast<int>(profile.size()));
  const vorn::PrfList& b = vorn::prflist;
  for (int e = 1; e <= vorn::profkr.NBragg; ++e) {
    const long key = std::lround((static_cast<double>(b.BraggArr(e)) + b.BraggShift(e)) * 1e4);
    bool found = false;
    for (auto [it, end] = written.equal_range(key); it != end && !found; ++it) {
      const Written& w = it->second;
      found = w.h == b.BraggInd(1, e) && w.k == b.BraggInd(2, e) && w.l == b.BraggInd(3, e) &&
              std::fabs(w.shift - b.BraggShift(e)) < 1e-5 &&
              std::fabs(w.intensity - b.BraggInt(e)) <= 1e-5 * std::fabs(w.intensity);
    }
    EXPECT_TRUE(found) << e << " at " << b.BraggArr(e);
    EXPECT_TRUE(b.BraggCode(e) == 0 || b.BraggCode(e) == 1) << e;  // lines of a doublet of phase 1
  }
  vorn::resetfile();
  vorn::resetmodul();
  vorn::resetpwdc();
  vorn::resetpwdp();
}

}  // namespace
