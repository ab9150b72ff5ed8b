// Twinned models refined elsewhere (tests/data/shelx/twins, tools/ref/shelx_twins_smtbx.py), imported
// from their SHELX files and refined by the README's own-data commands: the twin fraction as smtbx
// refines it from the same files with the same weights, the CIF stating the twin, and the Fc^2 of
// a pseudo-merohedral twin, whose domains scatter at different angles, as smtbx computes them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

const fs::path Data = fs::path(VORN_TEST_DATA) / "shelx" / "twins";

// The README's own-data commands for NAME.ins; extra records go into the basic commands.
std::string owndata(const std::string& name, const std::string& basic = "") {
  return "File->Import structure from->SHELX\nDefine the input SHELX file = " + name +
         ".ins\n"
         "Run->SetCommands\nRefine\nWeighting scheme\nSigma = on\nInstability factor = 0.01\nOk\n"
         "Basic commands\nRefinements on F(obs)**2 = on\nMake F(obs)/F(calc) table = on\n" +
         basic +
         "Ok\nsave new commands = Yes\nRun->Refine\n"
         "Run->SetCommands\nFourier\nType of the map\nF(obs)-F(calc) - difference Fourier = on\nOk\n"
         "save new commands = Yes\nRun->Fourier\n"
         "Run->SetCommands\nDist\nBasic commands\nd(max) according to chemical type = off\nd(max) = 2.0\nOk\n"
         "save new commands = Yes\nRun->Dist\n"
         "File->Export structure to->CIF\nSelect the CIF file = " +
         name + "-refined.cif\ncontinue anyhow = Yes\n";
}

// smtbx's refinement with the instability weights: the first "# twin ..." lines of NAME_smtbx.txt.
struct Reference {
  std::string law;  // rows, "0 1 0 / 1 0 0 / 0 0 -1"
  double fraction = 0., su = 0.;
};

Reference reference(const std::string& name) {
  Reference r;
  std::istringstream in(slurp(Data / (name + "_smtbx.txt")));
  for (std::string l; std::getline(in, l) && l.rfind('#', 0) == 0;) {
    if (l.rfind("# twin law (rows) ", 0) == 0 && r.law.empty()) {
      std::istringstream w(l.substr(18));
      for (int e = 0; e < 9; ++e) {
        std::string v;
        w >> v;
        if (!v.empty() && v.back() == ',') v.pop_back();
        r.law += (e == 0 ? "" : e % 3 == 0 ? " / " : " ") + v;
      }
    } else if (l.rfind("# twin fraction ", 0) == 0 && r.su == 0. && r.fraction == 0.) {
      std::sscanf(l.c_str(), "# twin fraction %lf (su %lf)", &r.fraction, &r.su);
    }
  }
  return r;
}

// "0.270(7)" as value and s.u.; a value without "(" has s.u. 0.
void valuesu(const std::string& text, double& v, double& su) {
  v = std::stod(text);
  su = 0.;
  const std::size_t open = text.find('(');
  if (open == std::string::npos) return;
  const std::size_t point = text.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(open - point - 1);
  su = std::stod(text.substr(open + 1)) * std::pow(10., -decimals);
}

// The value of a one-line CIF item, "" when missing.
std::string cifvalue(const std::string& cif, const std::string& item) {
  const std::size_t at = cif.find("\n" + item + " ");
  if (at == std::string::npos) return "";
  std::istringstream w(cif.substr(at + item.size() + 1));
  std::string v;
  w >> v;
  return v;
}

}  // namespace

TEST(ShelxTwinRefinedElsewhere, FractionRefinesAsTheOtherEngineAndTheCifStatesTheTwin) {
  struct Case {
    const char* name;
    const char* hkl;
    bool refined, inversion;
  };
  for (const Case& c : {Case{"mero", "mero", true, false}, Case{"mero_fixed", "mero", false, false},
                        Case{"inv", "inv", true, true}}) {
    SCOPED_TRACE(c.name);
    const testrun::Scratch scratch("vorn_shelxtwin_", {"atoms.dat", "anom.dat", "spgroup.dat", "cif.dat",
                                                       "cif_alias.dat", "cif_references.dat"});
    const fs::path& work = scratch.work;
    const fs::path log = scratch.top / "out.txt";
    const std::string name = c.name;
    fs::copy_file(Data / (name + ".ins"), work / (name + ".ins"));
    fs::copy_file(Data / (std::string(c.hkl) + ".hkl"), work / (name + ".hkl"));
    std::ofstream(work / "own.cmd") << owndata(name);
    ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@own.cmd", name}, log), 0) << slurp(log);
    const std::string console = slurp(log);
    EXPECT_NE(console.find(std::string("twin: 2 domains, ") + (c.refined ? "1" : "0") + " of 1 twin fractions refined"),
              std::string::npos)
        << console;

    // The refined fraction and its s.u. beside smtbx's.
    const Reference ref = reference(name);
    std::istringstream smr(slurp(work / (name + ".smr")));
    double f1 = -1., s1 = -1., f2 = -1., s2 = -1.;
    for (std::string l; std::getline(smr, l);)
      if (l.rfind("twinfractions:", 0) == 0) std::istringstream(l.substr(14)) >> f1 >> s1 >> f2 >> s2;
    ASSERT_GE(f2, 0.) << slurp(work / (name + ".smr"));
    EXPECT_NEAR(f1 + f2, 1., 2e-6);
    if (c.refined) {
      EXPECT_LE(std::fabs(f2 - ref.fraction), ref.su);
      EXPECT_NEAR(s2, ref.su, 0.05 * ref.su);
    } else {
      EXPECT_EQ(f2, 0.3);
      EXPECT_EQ(s2, 0.);
    }

    // The CIF names the law and the fractions; an inversion twin's fraction is the Flack parameter.
    const std::string cif = slurp(work / (name + "-refined.cif"));
    const std::size_t details = cif.find("\n_refine_special_details\n;\n");
    ASSERT_NE(details, std::string::npos) << cif;
    const std::string text = cif.substr(details, cif.find("\n;\n", details + 28) - details);
    EXPECT_NE(text.find("Twin law of domain 2: " + ref.law + "\n"), std::string::npos) << text << "\n" << ref.law;
    const std::size_t fr = text.find("Twin fractions: ");
    ASSERT_NE(fr, std::string::npos) << text;
    std::string w1, w2;
    std::istringstream(text.substr(fr + 16)) >> w1 >> w2;
    double v = 0., su = 0.;
    valuesu(w2, v, su);
    EXPECT_NEAR(v, f2, 0.5 * std::pow(10., std::floor(std::log10(c.refined ? s2 : 1e-6))) + 1e-6) << w2;
    if (c.refined) {
      EXPECT_GT(su, 0.) << w2;
    }
    const std::string flack = cifvalue(cif, "_refine_ls_abs_structure_Flack");
    if (c.inversion) {
      valuesu(flack, v, su);
      EXPECT_LE(std::fabs(v - ref.fraction), ref.su) << flack;
      EXPECT_NEAR(su, ref.su, 0.5 * std::pow(10., std::floor(std::log10(ref.su)))) << flack;
      const std::size_t d = cif.find("\n_refine_ls_abs_structure_details");
      ASSERT_NE(d, std::string::npos);
      EXPECT_NE(cif.substr(d, 120).find("inversion twin"), std::string::npos) << cif.substr(d, 120);
    } else {
      EXPECT_EQ(flack, "?");  // the twin is no inversion: the refinement knows no Flack parameter
    }
  }
}

// pseudo_fc2_start.txt: smtbx's twinned Fc^2 of the model of pseudo.ins as written (fraction 0.3),
// each domain's reflection at its own sin(theta)/lambda, and beside them the Fc^2 with domain 2's
// form factors taken at the angle of the measured reflection.
TEST(ShelxTwinRefinedElsewhere, PseudoMerohedralFcSquaredAsTheOtherEngine) {
  const testrun::Scratch scratch("vorn_shelxpseudo_", {"atoms.dat", "anom.dat", "spgroup.dat", "cif.dat",
                                                       "cif_alias.dat", "cif_references.dat"});
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  // The hydrogens as the file places them: without its AFIX lines they do not ride, and their
  // U of -k still follows the parent as the other engine's model does.
  fs::copy_file(Data / "pseudo.hkl", work / "pseudo.hkl");
  {
    std::istringstream in(slurp(Data / "pseudo.ins"));
    std::ofstream out(work / "pseudo.ins");
    for (std::string l; std::getline(in, l);)
      if (l.rfind("AFIX", 0) != 0) out << l << '\n';
  }
  std::ofstream(work / "own.cmd") << owndata("pseudo", "Number of cycles = 0\n");
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@own.cmd", "pseudo"}, log), 0) << slurp(log);

  std::map<std::vector<int>, std::pair<double, double>> ref;  // own angle, partner at h's angle
  std::istringstream in(slurp(Data / "pseudo_fc2_start.txt"));
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream w(l);
    std::vector<int> h(3);
    double col[7];
    w >> h[0] >> h[1] >> h[2];
    for (double& x : col) w >> x;
    ref[h] = {col[4], col[6]};
  }
  ASSERT_EQ(ref.size(), 1518u);
  std::vector<std::pair<double, std::pair<double, double>>> pairs;  // the CIF's Fc^2, the two references
  std::istringstream fofc(slurp(work / "pseudo-refined-FoFc.cif"));
  for (std::string l; std::getline(fofc, l);) {
    std::istringstream w(l);
    std::vector<int> h(3);
    double fo, fc, sig;
    std::string status;
    if (!(w >> h[0] >> h[1] >> h[2] >> fo >> fc >> sig >> status)) continue;
    const auto r = ref.find(h);
    if (r != ref.end()) pairs.push_back({fc, r->second});
  }
  ASSERT_EQ(pairs.size(), ref.size());
  // One common factor (the CIF is on the scale of Fo^2), then the rms relative difference over
  // the reflections whose Fc^2 the CIF gives to four digits or more.
  auto rms = [&](bool partner) {
    double sxy = 0., syy = 0.;
    for (const auto& [fc, r] : pairs) {
      const double y = partner ? r.second : r.first;
      sxy += fc * y;
      syy += y * y;
    }
    const double k = sxy / syy;
    double s = 0.;
    int n = 0;
    for (const auto& [fc, r] : pairs) {
      const double y = partner ? r.second : r.first;
      if (fc < 10.) continue;
      s += (fc / k - y) * (fc / k - y) / (y * y);
      ++n;
    }
    EXPECT_GT(n, 1400);
    return std::sqrt(s / n);
  };
  EXPECT_LT(rms(false), 0.001);
  EXPECT_GT(rms(true), 0.005);  // the comparison tells the partner's own angle from the measured one
}
