// The normal equations of a pass in double precision: the matrix packed by rows (element
// (i, j), j <= i, at i(i - 1)/2 + j), the right-hand side, and the buffer of compressed
// derivative vectors that `sumarefine` adds to them in blocks.
#pragma once
#include <utility>
#include <vector>

#include "platform/memory/zeroedalloc.h"

namespace vorn {

// Buffers that are written before they are read: sized without a value written, so that
// their pages are first touched where they are filled (on the pass's threads).
using BlockBuffer = std::vector<double, ZeroedAlloc<double>>;

struct NormalEq {
  std::vector<double> A;  // index 0 unused
  std::vector<double> b;  // index 0 unused
  int N = 0;              // order of the matrix the arrays are sized for
  int NThreads = 1;       // threads of the pass and the block update; no sum depends on it
  // Buffered observations: column k of Gp holds the compressed vector of observation k times
  // the root of its weight, Vp the root of the weight times its residual; Gn and Vn the same
  // for negative weights (root of |w|), subtracted.
  int NBuffered = 0;      // observations buffered, of both signs
  int NPos = 0, NNeg = 0;
  BlockBuffer Gp, Gn;
  std::vector<double> Vp, Vn;
  // Upper tiles of the sums since the last flush (Tile x Tile each, column-major, tile (I, J)
  // with I <= J at J(J + 1)/2 + I), in one or two sets that the blocks take in turn.
  int Tile = 0, NTiles = 0;
  BlockBuffer Tiles;
  std::vector<int> Places;        // the refined places as the keys stood at the reset
  std::vector<std::pair<int, int>> Runs;  // the same as runs of consecutive places: first, count
};
extern NormalEq normeq;

// Sizes and clears the matrix and right-hand side for order n (from npcom) and takes the
// refined places of the keys as they stand.
void normeqreset(int n);
// Adds the buffered observations to the matrix; sumarefine calls it when the buffer is full,
// every reader of A or b calls it first.
void normeqflush();
// The tasks the threads share in adding a block of buffered observations to the matrix of
// order n: its upper tiles and the right-hand side.
int normeqtasks(int n);
// While deferred, full blocks of observations wait in a queue instead of going into the
// matrix at once; turned off, the queue is added (normeqflush adds it too).
void normeqdefer(bool on);
// The queued blocks taken as a batch, and the number of its tasks (0 without blocks);
// normeqtask(c) adds task c of the batch, the tasks on any threads at the same time, while
// observations go on being buffered and queued; they are begun in their order, as a task may
// wait for one before it. normeqdone gives the batch's buffers back.
int normeqtake();
void normeqtask(int c);
void normeqdone();
// Waits until the batch's rows taken from sumarefinelater are written (by its tasks): their
// vectors may be changed after it.
void normeqrowswritten();
// Compresses the derivative vector over the keys and adds the observation (wt, dy of refl).
void sumarefine();
// The places of the derivative vector that sumarefine takes, in its order.
void refinedplaces(std::vector<int>& places);
// The same places as runs of consecutive ones: first, count.
void placeruns(const std::vector<int>& places, std::vector<std::pair<int, int>>& runs);
// The same for an explicit compressed vector g(1..n), weight and residual (restraints, tests).
void sumarefineobs(const float* g, float wt, float dy);
// The same while the blocks are deferred, but g is read only by the tasks of the next batch
// (or the flush), on whatever thread takes them: it must stay as it is until then.
void sumarefinelater(const float* g, float wt, float dy);

}  // namespace vorn
