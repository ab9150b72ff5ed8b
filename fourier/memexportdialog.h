// The pages of the MEM export dialog: each a unit of make, open, update, check and complete,
// and the services the pages share.
#pragma once
#include <string_view>

namespace vorn {

void memgeneralmake(int page);
void memgeneralopen();
void memgeneralupdate();
// end is set to 1 when the dialog is to end so that it reopens with another file.
void memgeneralcheck(int& end);
void memgeneralcomplete(int& failed);

void memmemmake(int page);
void memmemopen();
void memmemupdate();
void memmemcheck();
void memmemcomplete(int& failed);

void memcfmake(int page);
void memcfopen();
void memcfupdate();
void memcfcheck();
void memcfcomplete(int& failed);

void mempriormake(int page);
void memprioropen();
void mempriorupdate();
void mempriorcheck();
void mempriorcomplete(int& failed);

void memkelvmake(int page);
void memkelvopen(int page);
void memkelvupdate();
void memkelvcheck(int page);
void memkelvcomplete(int& failed);

// A check box (group 0) or radio box of the page being made at x on line with its label to
// the right; its number on the page.
int membox(float x, int line, std::string_view label, int group, int check);
// An edit window of the page being made: label at xl, window at x, w wide; its number.
int memwindow(float xl, float x, int line, std::string_view label, float w);

// Shows every page again from the settings, the General page last (after a preset).
void memrefreshdialog();

// The Error of a page's complete, centred and not to the listing, then the card switched to
// page with the cursor handed to edit window edwlocal of that page.
void memrefuse(int page, int edwlocal, std::string_view text1, std::string_view text2);
// The pending event that puts the cursor into edit window edwlocal of the current page.
void memcursor(int edwlocal);
// The used part of edit window i of the current page, or blank marks for reals.
bool memblank(int i);
// Real of edit window i, or the blank mark -1.0e30 for an empty window.
float memreal(int i);
// The atom-selection dialog over the atoms of the model for flags (1..1000).
void memselectatoms(bool* flags);

}  // namespace vorn
