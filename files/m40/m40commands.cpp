/*
 * Reads the block in a keyword loop that hands each line to the branch of its keyword, and writes
 * the same state back as such lines. Reading stores straight into the shared blocks scal, ortho
 * and waves, so the commands ahead of a refused one stay in force. An ortho definition takes a
 * varying number of lines and can hand the line that ended it back to the loop. Wave commands and
 * the writer's scan switch the current phase, which the two public routines then put back.
 */
#include "files/m40/m40commands.h"

#include <string>
#include <vector>

#include "crystal/model/ortho.h"
#include "crystal/params.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/model/waves.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr int MaxScLimit = 500;

// Brings each record to exactly 80 columns: a shorter one is padded with blanks, a longer one
// loses its tail.
bool nextline(std::string& line) {
  if (unitreadrecord(units.M40Unit, line) != UnitOk) return false;
  line.resize(80, ' ');
  return true;
}

// Scans with a position of its own, so a caller that goes on to the arguments has to skip the
// keyword again.
std::string firstword(const std::string& line) {
  int k = 0;
  std::string word;
  kus(line, k, word);
  word = std::string(usedpart(word));
  mala(word);
  return word;
}

// The next word as a number, read right-justified in fifteen columns.
template <class T>
bool wordnumber(const std::string& line, int& k, const char* format, T& value) {
  std::string word;
  kus(line, k, word);
  const std::string_view w = usedpart(word);
  // A word of more than fifteen characters is refused rather than cut, since a cut number would
  // still read as a valid one.
  if (w.empty() || w.size() > 15) return false;
  return recread(format, std::string(15 - w.size(), ' ') + std::string(w), {value}) == RecOk;
}

// Returns the error code itself, so that a caller can report and leave in one statement.
int refuse(const std::string& line1, std::string_view line2, int tisk) {
  fechybne(-1.f, -1.f, line1, usedpart(line2), tisk, 2);
  units.ErrFlag = 1;
  return M40CommandsError;
}

int syntax(const std::string& line, int tisk) {
  return refuse("syntactic error in the following command on M40", line, tisk);
}

// Wave w of phase p as the defaults make it: w q1 for a one-dimensional modulation, the
// basic vectors for the first NDimI waves, zero beyond.
int defaultwave(int component, int w, int ndimi) {
  if (ndimi < 1 || !(ndimi == 1 || w <= ndimi)) return 0;
  // With ndimi 1 and w 3, component 1 gets 2 / 1 + 1 = 3. With ndimi 2 and w 2, component 2 gets 1
  // / 2 + 1 = 1 and component 1 gets 0.
  return component == (w - 1) % ndimi + 1 ? (w - 1) / ndimi + 1 : 0;
}

// The count includes the constant term, so a full selection gives OrthoOrder.
void countused(int i) {
  int n = 0;
  for (int f = 1; f <= OrthoOrder; ++f) n += ortho.OrthoUse(f, i) != 0 ? 1 : 0;
  ortho.OrthoLimit(i) = static_cast<float>(n);
}

// The definition's own line is in line; the selection lines follow. On return line holds a
// command still to be handled, or is empty.
int readortho(std::string& line, int tisk, bool& pending) {
  pending = false;
  if (ortho.NOrtho >= MaxOrtho) return syntax(line, tisk);
  const int i = ++ortho.NOrtho;
  int k = 0;
  std::string word;
  // The first call skips the keyword, the second takes the name.
  kus(line, k, word);
  kus(line, k, word);
  std::string name(usedpart(word).substr(0, 12));
  if (name.empty()) return syntax(line, tisk);
  uprat(name);
  ortho.OrthoName(i) = tofield(name, 12);
  float delta = 0.f, x40 = 0.f;
  if (!wordnumber(line, k, "(f15.0)", delta) || !wordnumber(line, k, "(f15.0)", x40)) return syntax(line, tisk);
  ortho.OrthoDelta(i) = delta;
  ortho.OrthoX40(i) = x40;
  // These values stand when no selection line follows: the whole set of functions is in use.
  for (int f = 1; f <= OrthoOrder; ++f) ortho.OrthoUse(f, i) = 1;
  ortho.OrthoEps(i) = -1.f;
  bool selected = false;
  for (;;) {
    if (!nextline(line)) return M40CommandsEnded;
    const std::string first = firstword(line);
    if (first == "ortho" || first == "end") {
      // Only the first word was looked at, so the line goes back to the file and the loop of
      // readblock reads it afresh.
      unitbackspace(units.M40Unit);
      break;
    }
    int kk = 0;
    kus(line, kk, word);
    int digits[OrthoOrder - 1];
    // Exactly the 64 functions after the constant term: a longer word cannot overrun.
    if (recread("(64i1)", word, {recarrin(digits, OrthoOrder - 1)}) != RecOk) {
      // Another command ends the definition; a selection already read stays, or the "wave"
      // lines written after it would undo it on the next reading.
      if (!selected) {
        for (int f = 1; f <= OrthoOrder; ++f) ortho.OrthoUse(f, i) = 1;
        ortho.OrthoEps(i) = 2.f;
      }
      pending = true;
      break;
    }
    // Only the first selection line chooses functions; a later one changes nothing but OrthoEps.
    // digits[0] belongs to function 2, because function 1, the constant term, has no digit and
    // stays in use.
    if (!selected)
      for (int f = 2; f <= OrthoOrder; ++f) ortho.OrthoUse(f, i) = digits[f - 2];
    selected = true;
    float eps = -1.f;
    if (!wordnumber(line, kk, "(f15.0)", eps)) eps = -1.f;
    ortho.OrthoEps(i) = eps;
  }
  countused(i);
  return M40CommandsRead;
}

// The order is wave number, phase (only with several phases), then NDimI coefficients. With two
// phases and NDimI 2, "wave 3 2 1 1" makes wave 3 of phase 2 the sum of both basic vectors.
int readwave(const std::string& line, int tisk) {
  int k = 0;
  std::string word;
  kus(line, k, word);
  int n = 0, phase = 1;
  if (!wordnumber(line, k, "(i15)", n)) return syntax(line, tisk);
  if (metrics.NPhase > 1) {
    if (!wordnumber(line, k, "(i15)", phase)) return syntax(line, tisk);
    if (phase > MaxPhase || phase < 1) return refuse(" incorrect phase specification", line, tisk);
    // The switch has to come before NDimI is used below, as that number belongs to the current
    // phase. m40commandsread switches back.
    switchphase(phase);
  }
  // This also turns away zero and negative numbers, which would index outside KWave.
  if (n <= modul.NDimI) return refuse("the basic modulation vector(s) cannot be changed", "", tisk);
  if (n > MaxWave) return refuse("the maximum number of waves is " + std::to_string(MaxWave), line, tisk);
  int coefficients[3] = {0, 0, 0};
  for (int j = 0; j < modul.NDimI; ++j)
    if (!wordnumber(line, k, "(i15)", coefficients[j])) return syntax(line, tisk);
  // Components beyond NDimI are set to zero, because the writer compares all three with the
  // default.
  for (int j = 1; j <= 3; ++j) waves.KWave(j, n, phase) = j <= modul.NDimI ? coefficients[j - 1] : 0;
  return M40CommandsRead;
}

int readblock(int tisk) {
  std::string line;
  if (!nextline(line)) return M40CommandsEnded;
  if (firstword(line) != "commands") {
    unitrewind(units.M40Unit);
    return M40CommandsRead;
  }
  bool pending = false;
  for (;;) {
    // A pending line already holds the command that ended an ortho definition; reading here would
    // lose it.
    if (!pending && !nextline(line)) return M40CommandsEnded;
    pending = false;
    const std::string keyword = firstword(line);
    if (keyword == "end") return M40CommandsRead;
    int result = M40CommandsRead;
    if (keyword == "maxsc") {
      int k = 0, n = 0;
      std::string word;
      kus(line, k, word);
      if (!wordnumber(line, k, "(i15)", n)) return syntax(line, tisk);
      // A larger request is lowered without a message: 600 becomes 500.
      scal.MaxSc = n < MaxScLimit ? n : MaxScLimit;
    } else if (keyword == "ortho") {
      result = readortho(line, tisk, pending);
    } else if (keyword == "wave") {
      result = readwave(line, tisk);
    } else {
      return syntax(line, tisk);
    }
    if (result != M40CommandsRead) return result;
  }
}

bool put(const std::string& line) {
  if (unitwriterecord(units.M40Unit, line) == UnitOk) return true;
  units.ErrFlag = 1;
  return false;
}

}  // namespace

int m40commandsread(int tisk) {
  const int start = metrics.KPhase;
  const int result = readblock(tisk);
  if (metrics.KPhase != start) switchphase(start);
  return result;
}

void m40commandswrite() {
  const int start = metrics.KPhase;
  struct Listed {
    int phase, wave;
  };
  std::vector<Listed> listed;
  std::vector<int> ndimi(static_cast<std::size_t>(metrics.NPhase) + 1, 0);
  for (int p = 1; p <= metrics.NPhase; ++p) {
    switchphase(p);
    // Kept per phase because the wave lines are written after the starting phase is back, when
    // modul.NDimI no longer belongs to the phase of the line.
    ndimi[static_cast<std::size_t>(p)] = modul.NDimI;
    if (modul.NDim <= 3) continue;
    for (int w = 1; w <= MaxWave; ++w)
      for (int j = 1; j <= 3; ++j)
        if (waves.KWave(j, w, p) != defaultwave(j, w, modul.NDimI)) {
          listed.push_back({p, w});
          break;
        }
  }
  if (metrics.KPhase != start) switchphase(start);
  if (scal.MaxSc <= 6 && ortho.NOrtho <= 0 && listed.empty()) return;
  std::string line;
  if (!put("commands")) return;
  if (scal.MaxSc != 6) {
    // Two columns as of old; three only when the value needs them.
    recwrite(scal.MaxSc < 100 ? "('maxsc ',i2)" : "('maxsc ',i3)", {scal.MaxSc}, line);
    if (!put(line)) return;
  }
  for (int i = 1; i <= ortho.NOrtho; ++i) {
    const std::string name = tofield(ortho.OrthoName(i), 8);
    recwrite("('ortho ',a8,5f10.6)", {name, ortho.OrthoDelta(i), ortho.OrthoX40(i)}, line);
    if (!put(line)) return;
    bool full = true;
    for (int f = 2; f <= OrthoOrder; ++f) full = full && ortho.OrthoUse(f, i) != 0;
    if (full) continue;
    // Written only when some function is switched off; without this line the reader takes the full
    // set.
    recwrite("(64i1,1x,f8.3)", {recarr(&ortho.OrthoUse(2, i), OrthoOrder - 1), ortho.OrthoEps(i)}, line);
    if (!put(line)) return;
  }
  for (const Listed& l : listed) {
    // Room for the wave, the phase and three coefficients.
    int items[5];
    int n = 0;
    items[n++] = l.wave;
    if (metrics.NPhase > 1) items[n++] = l.phase;
    for (int j = 1; j <= ndimi[static_cast<std::size_t>(l.phase)]; ++j) items[n++] = waves.KWave(j, l.wave, l.phase);
    recwrite("('wave ',5i5)", {recarr(items, n)}, line);
    if (!put(line)) return;
  }
  put("end");
}

}  // namespace vorn
