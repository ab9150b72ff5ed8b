// The Preferences dialog: window size and position, fonts, outside programs, the temporary
// directory and the listing viewer, written to the settings file; a setting can be tried with
// the window opened again and taken back.
#pragma once

namespace vorn {

void fepreferences();
// The check routine of the dialog loop: "Browse" is usable only while a program field has the
// focus.
void fepreferencescheck();

}  // namespace vorn
