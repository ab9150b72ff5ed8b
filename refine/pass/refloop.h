// The single-crystal reflection pass and the routines it calls once per reflection: the
// twin-related indices, the reflection preparation, the pass reset and the accuracy report.
#pragma once
#include <string>

namespace vorn {

// One least-squares pass over the reflections on unit 91. result: 0 go on, 1 the run ends
// after the overview, 2 the run ends.
void refloop(int& stopflag, int& listunit, int& result);
// Starts parsing the reflection file name for the first pass on the pass's threads while the
// caller goes on; the pass takes the records when they are those it reads.
void refloopearly(const std::string& name);
// Drops the reflections the passes of a run keep for the passes after them.
void refloopdone();

// Per reflection, domain and column ipass (1, or 2 for the overlap partner): selection by
// "selcomp"/"selsat", index tables and form factors. code 0 compute, 1 skip, 2 stop the pass.
void refloopbefore(int ipass, int& code);
// The same on the state w (a thread's copies): the used count and the reflection group are
// kept in nused and group; a failure (code 2) has its title in title and, when w.failure is
// set, its text kept there instead of shown. formfactors false keeps the form factors that w
// holds (computed at the same sin(th)/lambda in the same phase).
struct SfWork;
void refloopbefore(SfWork& w, int ipass, int& code, int& nused, int& group, std::string& title,
                   bool formfactors = true);

// Reset of the pass accumulators and the progress window; nprev the steps expected.
void refloopnuluj(int& nprev);

// 1 when the Bessel method lost its accuracy on the last reflection (reported to listunit).
int refinfokolaps(int& listunit);

// For the measured indices ih (indexed in domain |itw|; itw < 0: not overlapped) the indices
// of every domain's coinciding reflection, column k of ihtw (6 per domain), first index 999
// when domain k does not contribute; overlap 1 for a partial overlap.
void settw(const int* ih, int* ihtw, int itw, int& overlap);

}  // namespace vorn
