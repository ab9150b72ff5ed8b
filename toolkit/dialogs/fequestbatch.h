// A dialog run without graphics takes the records that the batch command file gives its
// command: "label = value" sets the item of the dialog whose label matches, "Ok" and "Esc" end
// it; a "Yes" or "No" is left for a question.
#pragma once

namespace vorn {

enum class QuestBatchStep {
  Enter,  // no record for it (or "Ok"): it ends as Enter would end it
  Esc,    // "Esc": it ends as cancelled
  Event,  // a box or a selection line was operated as a click would: the event is set
  Check,  // an edit window took its value and its check point is set for the caller
  Next,   // a record was taken or named in a Warning; the next one follows
};

// What the next record does to dialog ID (the current one).
QuestBatchStep fequestbatchstep(int id);

}  // namespace vorn
