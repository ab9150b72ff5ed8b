/*
 * Ties a dialog's file name field to the file manager and checks it at Ok, reporting the outcome
 * to the dialog through fequestokaccept or fequestokrefuse.
 */
#include "toolkit/files/fequestfile.h"

#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/files/fefilemanager.h"

namespace vorn {

bool fequestfilebrowse(int field, std::string_view title, std::string_view filter) {
  std::string picked = tofield(edwstringquest(field), 256);
  int fich = 0;
  fefilemanager(title, picked, filter, 0, 1, fich);
  // Esc or a blank pick leaves the field's text as it was.
  if (fich != 0 || idel(picked) == 0) return false;
  fequeststringedwopen(field, usedpart(picked));
  return true;
}

bool fequestokfile(int id, int number, int field, const std::function<void(const std::string& name)>& refusal) {
  const std::string name(usedpart(edwstringquest(field)));
  if (!name.empty() && existfile(name)) {
    fequestokaccept(id);
    return true;
  }
  // name may be empty here, so refusal has to cope with a blank field.
  refusal(name);
  fequestokrefuse(number);
  return false;
}

}  // namespace vorn
