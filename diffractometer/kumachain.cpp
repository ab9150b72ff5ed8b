/*
 * Builds a visiting order greedily: from position 0 it moves again and again to the nearest
 * position not yet visited. The tree version splits the positions once, then alternates a nearest
 * search with a removal that lowers the live counts up to the root, so emptied branches drop out
 * of later searches. The plain version scans the whole list at each step under the same tie rule.
 * Both return indices into the input, and an empty input gives an empty chain.
 */
#include "diffractometer/kumachain.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace vorn {

namespace {

using Dist = long long;

Dist chebyshev(const KumaPosition& a, const KumaPosition& b) {
  Dist d = 0;
  // The cast to 64 bits comes before the subtraction, so int positions far apart cannot overflow.
  // From (0,0,0,0) to (3,-7,2,0) the distance is 7.
  for (int i = 0; i < 4; i++) d = std::max(d, std::llabs(static_cast<Dist>(a[i]) - b[i]));
  return d;
}

// A k-d tree over the positions with counts of the positions not yet visited, so that the
// search skips emptied branches. Leaves hold a few positions each.
class ChainTree {
 public:
  explicit ChainTree(const std::vector<KumaPosition>& pos) : pos_(pos), order_(pos.size()) {
    for (std::size_t i = 0; i < order_.size(); i++) order_[i] = static_cast<int>(i);
    alive_.assign(pos.size(), 1);
    leafof_.assign(pos.size(), 0);
    nodes_.reserve(2 * pos.size() / Leaf + 2);
    if (!pos.empty()) build(0, static_cast<int>(pos.size()), -1);
  }

  // A position may be removed only once, since a second call would lower the counts of its leaf
  // and ancestors again. maxindex is not lowered; it stays an upper bound, which can cost an extra
  // visit but not a wrong result.
  void remove(int p) {
    alive_[p] = 0;
    for (int n = leafof_[p]; n >= 0; n = nodes_[n].parent) nodes_[n].count--;
  }

  // The nearest position left to q; the larger index on equal distances.
  int nearest(const KumaPosition& q) {
    bestd_ = std::numeric_limits<Dist>::max();
    best_ = -1;
    search(0, q);
    return best_;
  }

 private:
  static constexpr int Leaf = 8;
  struct Node {
    KumaPosition lo, hi;
    int begin = 0, end = 0, left = -1, right = -1, parent = -1, count = 0, maxindex = 0;
  };

  int build(int begin, int end, int parent) {
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    // The node is filled in a local copy and stored by index, because the recursive calls append
    // to nodes_ and may move its elements.
    Node n;
    n.begin = begin;
    n.end = end;
    n.parent = parent;
    n.count = end - begin;
    n.lo.fill(std::numeric_limits<int>::max());
    n.hi.fill(std::numeric_limits<int>::min());
    for (int i = begin; i < end; i++) {
      const KumaPosition& p = pos_[order_[i]];
      for (int a = 0; a < 4; a++) {
        n.lo[a] = std::min(n.lo[a], p[a]);
        n.hi[a] = std::max(n.hi[a], p[a]);
      }
      n.maxindex = std::max(n.maxindex, order_[i]);
    }
    if (end - begin > Leaf) {
      int axis = 0;
      for (int a = 1; a < 4; a++)
        if (static_cast<Dist>(n.hi[a]) - n.lo[a] > static_cast<Dist>(n.hi[axis]) - n.lo[axis]) axis = a;
      // The split is by count, so equal coordinates still give two smaller ranges: 9 positions
      // become 4 and 5. The children reorder only their own part of order_, which keeps the
      // parent's range valid.
      const int mid = begin + (end - begin) / 2;
      std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                       [&](int x, int y) { return pos_[x][axis] < pos_[y][axis]; });
      nodes_[id] = n;
      const int l = build(begin, mid, id);
      const int r = build(mid, end, id);
      nodes_[id].left = l;
      nodes_[id].right = r;
    } else {
      nodes_[id] = n;
      for (int i = begin; i < end; i++) leafof_[order_[i]] = id;
    }
    return id;
  }

  // A lower bound for every position in the box, zero when q lies inside. With 10 to 20 on one
  // axis and q at 25, that axis gives 5.
  Dist boxdistance(const Node& n, const KumaPosition& q) const {
    Dist d = 0;
    for (int a = 0; a < 4; a++) {
      if (q[a] < n.lo[a]) d = std::max(d, static_cast<Dist>(n.lo[a]) - q[a]);
      else if (q[a] > n.hi[a]) d = std::max(d, static_cast<Dist>(q[a]) - n.hi[a]);
    }
    return d;
  }

  // A branch can hold a better position only when it may lie nearer, or as near with a larger
  // index.
  bool worth(const Node& n, Dist d) const {
    return n.count > 0 && (d < bestd_ || (d == bestd_ && n.maxindex > best_));
  }

  void search(int id, const KumaPosition& q) {
    const Node& n = nodes_[id];
    if (n.left < 0) {
      for (int i = n.begin; i < n.end; i++) {
        const int p = order_[i];
        if (!alive_[p]) continue;
        const Dist d = chebyshev(pos_[p], q);
        if (d < bestd_ || (d == bestd_ && p > best_)) {
          bestd_ = d;
          best_ = p;
        }
      }
      return;
    }
    const Dist dl = boxdistance(nodes_[n.left], q), dr = boxdistance(nodes_[n.right], q);
    const int first = dl <= dr ? n.left : n.right, second = dl <= dr ? n.right : n.left;
    // The nearer child goes first so that bestd_ has already shrunk when worth is asked about the
    // other one.
    const Dist d1 = std::min(dl, dr), d2 = std::max(dl, dr);
    if (worth(nodes_[first], d1)) search(first, q);
    if (worth(nodes_[second], d2)) search(second, q);
  }

  const std::vector<KumaPosition>& pos_;
  std::vector<int> order_, leafof_;
  std::vector<char> alive_;
  std::vector<Node> nodes_;
  Dist bestd_ = 0;
  int best_ = -1;
};

}  // namespace

std::vector<int> kumachain(const std::vector<KumaPosition>& pos) {
  std::vector<int> out;
  if (pos.empty()) return out;
  out.reserve(pos.size());
  ChainTree tree(pos);
  int last = 0;
  tree.remove(last);
  out.push_back(last);
  for (std::size_t i = 1; i < pos.size(); i++) {
    last = tree.nearest(pos[last]);
    tree.remove(last);
    out.push_back(last);
  }
  return out;
}

std::vector<int> kumachainnaive(const std::vector<KumaPosition>& pos) {
  std::vector<int> out;
  if (pos.empty()) return out;
  std::vector<char> done(pos.size(), 0);
  int last = 0;
  done[0] = 1;
  out.push_back(0);
  for (std::size_t i = 1; i < pos.size(); i++) {
    Dist bestd = std::numeric_limits<Dist>::max();
    int best = -1;
    for (std::size_t j = 0; j < pos.size(); j++) {
      if (done[j]) continue;
      const Dist d = chebyshev(pos[j], pos[last]);
      // The equality lets a later index replace an earlier one: with first coordinates 0, 5, -5
      // and the rest equal, both candidates are 5 away and the chain is 0, 2, 1.
      if (d <= bestd) {
        bestd = d;
        best = static_cast<int>(j);
      }
    }
    last = best;
    done[last] = 1;
    out.push_back(last);
  }
  return out;
}

}  // namespace vorn
