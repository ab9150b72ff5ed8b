// The records of a batch command file that follow a menu path: the answers to the command's
// questions and the values of its dialogs, taken in order. Also the count of what went wrong
// in a batch run, which decides its exit status.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct BatchRecords {
  bool Counting = false;  // Errors count once the command loop has started
  int Failures = 0;       // Errors shown and records named in a Warning
  std::string Command;    // the menu path being run, as written; empty when none
  std::deque<std::string> Records;  // its records not yet taken
  long long Start = 0;    // when the command loop started, ns of the file clock
  int Taken = 0;          // records taken so far
  int Commands = 0;       // commands started so far
  std::string Asked;      // the last dialog that asked for a file, with the two counts then
  int AskedTaken = -1, AskedCommand = -1;
};
extern BatchRecords batchrecords;
void resetbatchrecords();

// Starts the count of Errors (the start-up's own messages are not commands).
void batchstartcounting();
// One Error shown without graphics; counted only once the command loop runs.
void batcherror();
// A failure counted whatever the phase: the command file cannot be read, so none of its
// commands ran.
void batchfailure();
// True when the run met an Error or named a record in a Warning.
bool batchfailed();

// The command of a menu path record starts; its records follow with batchaddrecord.
void batchcommandstart(std::string_view command);
void batchaddrecord(std::string_view record);
// The next record of the running command, not taken yet; false when none is left. A record
// 'TEXT = Yes' (or No) waits for its question and is passed over here, unless ITEM says that
// TEXT names an item of the open dialog.
using BatchItemTest = bool (*)(std::string_view record);
bool batchnextrecord(std::string& record, BatchItemTest item = nullptr);
void batchtakerecord(BatchItemTest item = nullptr);
// True when dialog WHAT asks again within the running command of a command file with no record
// taken since it last asked: a loop that offers the same file again, which no one would leave.
bool batchaskedagain(std::string_view what);
// A record 'TEXT = Yes' or 'TEXT = No': TEXT and the answer.
bool batchtextanswer(std::string_view record, std::string& text, bool& yes);
// The answer to a question without graphics. TEXT is all the question shows, already on the
// console. A record 'TEXT = Yes/No' whose TEXT the question contains answers it, else a plain
// "Yes" or "No" next, else PRESELECTION (1 Yes, 0 No) after the wait for Enter; the console logs
// the answer and what gave it: 1 Yes, 0 No. With another PRESELECTION and no record, -1 and no
// wait. A question saying that a quoted file "already exists" where that file was not written by
// this run is answered Yes only by a record naming it.
int batchanswer(std::string_view text, int preselection);
// A question of several choices without graphics: the next record, when it names one of
// CHOICES (as batchlinenamed), is taken and logged; its place, else -1 and nothing is taken.
int batchchoicenamed(const std::vector<std::string>& choices);
// The line of LINES that RECORD names: the line's text (case, "%" and outer blanks ignored),
// or the start of exactly one line; -1 when it names none or several.
int batchlinenamed(std::string_view record, const std::vector<std::string>& lines);
// Each record the command left is named in a Warning and counted; the command ends.
void batchleftover();

// The console Warning 'Warning - the record "REC" WHAT' (LINE2 under it when not empty),
// counted as a failure.
void batchwarning(std::string_view record, std::string_view what, std::string_view line2 = {});
// The names of NAMES nearest to TEXT in spelling (case, "%" and blanks as in batchlabelmatches;
// the edit distance to the whole name or, one more, to its start), at most COUNT, nearest
// first; each once.
std::vector<std::string> batchnearest(std::string_view text, const std::vector<std::string>& names, int count = 3);
// NAMES quoted and joined by ", ".
std::string batchquoted(const std::vector<std::string>& names);
// One line of the batch log on the console.
void batchnote(std::string_view text);

// "Yes" 1, "No" 0, anything else -1 (case and outer blanks ignored).
int batchyesno(std::string_view record);
// A record "label = value" split at its first "="; false when it has none or no label.
bool batchassignment(std::string_view record, std::string& label, std::string& value);
// Labels compared as the command file names them: case, "%" and outer blanks ignored.
bool batchlabelmatches(std::string_view written, std::string_view label);

}  // namespace vorn
