/*
 * Counts the files in the temporary directory that match a fixed list of patterns and, above a
 * threshold, offers to delete them; read-only files get a question of their own.
 */
#include "toolkit/files/fezacatek.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dll/dlldirlist.h"
#include "platform/files/fereadonly.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/questions/feyesnoall.h"

namespace vorn {

namespace {
const char* const Masks[] = {"*.bmp", "*.tmp", "*.m40", "*.m50", "*.m80", "*.m81",
                             "*.m91", "*.s40", "*.s50", "*.fou", "*.ref", "*.smr"};

bool matches(const std::string& name) {
  std::string lower = name;
  // The masks are in lower case, so "A.BMP" matches "*.bmp" once lowered.
  mala(lower);
  for (const char* m : Masks)
    if (eqwild(lower, m)) return true;
  return false;
}
}  // namespace

void fezacatek() {
  const std::string tmpdir(usedpart(worksp.TmpDir));
  // With an empty TmpDir the names given to deletefile would carry no directory.
  if (tmpdir.empty()) return;
  const int count = std::max(0, DllDirCount(tmpdir, 'F'));
  std::vector<std::string> entries(static_cast<std::size_t>(count));
  const int n = count > 0 ? DllDirList(tmpdir, 'F', entries.data(), count) : 0;
  // Drops the unused places when DllDirList fills fewer than count; a negative result leaves no
  // entries.
  entries.resize(static_cast<std::size_t>(std::max(0, n)));
  std::vector<std::string> idle;
  for (std::string& e : entries) {
    std::erase(e, '\0');
    if (matches(e)) idle.push_back(e);
  }
  // 30 files pass without a question, 31 bring it up.
  if (idle.size() <= 30) return;
  infow.NInfo = 1;
  infow.TextInfo(1) =
      tofield("There are " + std::to_string(idle.size()) + " VORN temporary files which are probably idle", 75);
  if (!feyesnoheader(-1.f, -1.f, "Do you want to delete them?", 1)) return;
  int toall = 0;  // 3 "Yes to all", 4 "No to all"
  for (const std::string& e : idle) {
    // No separator is added, so TmpDir has to end with one.
    const std::string full = tmpdir + e;
    if (fereadonly(full)) {
      // "No to all" spares just the read-only files; writable ones are still deleted.
      if (toall == 4) continue;
      if (toall != 3) {
        int answer = 1;
        feyesnoall(-1.f, -1.f, "File \"" + full + "\" is READONLY. Delete it?", 1, answer);
        if (answer >= 3) toall = answer;
        if (answer == 2 || answer == 4) continue;
      }
      feresetreadonly(full);
    }
    deletefile(full);
  }
}

}  // namespace vorn
