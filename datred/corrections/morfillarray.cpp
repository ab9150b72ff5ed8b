/*
 * Turns a set of face planes into a polyhedron by intersecting them three at a time and keeping
 * the points that no other plane cuts off. morfillarray runs the stages in a fixed order, because
 * edges are found from the vertices shared between faces and the edge lists from the edges. A face
 * left with fewer than three vertices goes to a repair dialog that edits the face records, after
 * which the caller has to start again. The results go into morf, and Euler's relation is the last
 * check on them.
 */
#include "datred/corrections/morfillarray.h"

#include <cmath>
#include <vector>

#include "datred/corrections/morf.h"
#include "files/reflfiles/plochy.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"

namespace vorn {

namespace {

// Holds the same 0 or 1 marks as VertexOnFace with the indices swapped. It is shared by the stages
// below and cleared at the start of morfillarray, so summing over v counts the vertices of a face.
Arr2<int, MorfMaxFaces, MorfMaxVertex> facehasvertex;

void shapemessage(int nfaces) {
  std::string counts;
  recwrite("('Number of faces : ',i3,', points : ',i3,', edges',i3)", {nfaces, morf.NVertex, morf.NEdge},
           counts);
  fechybne(-1.f, -1.f, "wrong crystal shape", counts, 0, 2);
}

void addfaces(int v, int i, int j, int k) {
  for (int f : {i, j, k}) morf.VertexOnFace(v, f) = facehasvertex(f, v) = 1;
}

// The vertices from every triple of planes; false when they need more room than morf has.
bool vertices(int nf) {
  for (int i = 1; i <= nf - 2; i++)
    for (int j = i + 1; j <= nf - 1; j++)
      for (int k = j + 1; k <= nf; k++) {
        float a[9], ai[9], det = 0.f;
        const int rows[3] = {i, j, k};
        for (int r = 0; r < 3; r++)
          for (int c = 0; c < 3; c++) a[r + 3 * c] = morf.FacePlane(c + 1, rows[r]);
        matinv(a, ai, det, 3);
        // A determinant near zero means the three planes have no single common point, for instance
        // when two are parallel.
        if (std::fabs(det) <= 0.00001f) continue;
        float p[3];
        for (int r = 0; r < 3; r++) {
          p[r] = 0.f;
          for (int c = 0; c < 3; c++) p[r] += ai[r + 3 * c] * morf.FacePlane(4, rows[c]);
        }
        // The point is dropped when a plane crosses the line from the origin to it. With distance
        // 1 and s = 2 the ratio is 0.5, so the plane cuts; with s = 0.5 it is 2 and the point
        // stays. Planes through the point itself give about 1, which the upper limit lets pass,
        // and a negative ratio lies on the far side of the origin.
        bool cut = false;
        for (int m = 1; m <= nf && !cut; m++) {
          const float s = morf.FacePlane(1, m) * p[0] + morf.FacePlane(2, m) * p[1] + morf.FacePlane(3, m) * p[2];
          const float ratio = std::fabs(s) <= 0.00001f ? 0.f : morf.FacePlane(4, m) / s;
          cut = ratio > 0.00001f && ratio < 0.99999f;
        }
        if (cut) continue;
        // The tolerance grows with the distance from the origin. Where four faces meet, as at the
        // tip of an octahedron, four triples give the same point; they must become one vertex
        // carrying four faces, or the edge count would be wrong.
        const float tol = 0.001f * std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        bool matched = false;
        for (int v = 1; v <= morf.NVertex; v++) {
          bool same = true;
          for (int c = 0; c < 3; c++) same = same && std::fabs(morf.VertexXyz(c + 1, v) - p[c]) < tol;
          if (!same) continue;
          addfaces(v, i, j, k);
          matched = true;
        }
        if (matched) continue;
        if (morf.NVertex >= MorfMaxVertex) return false;
        morf.NVertex++;
        for (int c = 0; c < 3; c++) morf.VertexXyz(c + 1, morf.NVertex) = p[c];
        addfaces(morf.NVertex, i, j, k);
      }
  return true;
}

// Two vertices form an edge when they have at least two faces in common; the diagonal of a cube
// face has just one. The break counts a pair once. Only pairs with i < j are filled, and the edge
// lists keep that order.
void edges(int nf) {
  morf.NEdge = 0;
  for (int i = 1; i <= morf.NVertex - 1; i++)
    for (int j = i + 1; j <= morf.NVertex; j++) {
      morf.EdgeState(i, j) = 0;
      int shared = 0;
      for (int f = 1; f <= nf; f++) {
        if (facehasvertex(f, i) == 0 || facehasvertex(f, j) == 0) continue;
        if (++shared == 2) {
          morf.EdgeState(i, j) = 1;
          morf.NEdge++;
          break;
        }
      }
    }
}

// The edge lists of the faces; false when a face has more edges than its list holds.
bool faceedges(int nf) {
  for (int f = 1; f <= nf; f++) {
    int k = 0;
    for (int i = 1; i <= morf.NVertex - 1; i++) {
      if (facehasvertex(f, i) == 0) continue;
      for (int j = i + 1; j <= morf.NVertex; j++) {
        if (morf.EdgeState(i, j) <= 0 || facehasvertex(f, j) == 0) continue;
        if (k >= MorfMaxFaceEdges) return false;
        k++;
        morf.FaceEdgeFrom(f, k) = i;
        morf.FaceEdgeTo(f, k) = j;
      }
    }
    // The zero entry ends the list; the loops that walk it stop there.
    morf.FaceEdgeFrom(f, k + 1) = morf.FaceEdgeTo(f, k + 1) = 0;
  }
  return true;
}

void removeface(int f) {
  for (int i = f; i < plochy.NFaces; i++)
    for (int c = 1; c <= 4; c++) plochy.FaceRec(c, i) = plochy.FaceRec(c, i + 1);
  plochy.NFaces--;
}

// The dialog of the faces too far out; iesc 0 after Ok with the faces deleted or moved.
void repair(std::vector<int>& bad, int& iesc) {
  const int n = static_cast<int>(bad.size());
  const bool one = n == 1;
  int id = nextquestid();
  if (id == 0) return;
  const std::string title = std::string("Too large d for the following face") + (one ? "" : "s");
  fequestcreate(id, -1.f, -1.f, 140.f, 0, n + 2, title, 0, colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, 70.f, 1,
                   one ? "Please change its d or delete it" : "Please change their d's or delete them", "C");
  fequestlabelmake(id, 54.f, 2, "Delete face", "C");
  fequestlabelmake(id, 100.f, 2, "Change d", "C");
  std::vector<int> box(static_cast<std::size_t>(n)), window(static_cast<std::size_t>(n));
  for (int b = 0; b < n; b++) {
    const int line = b + 3;
    fequestlabelmake(id, 5.f, line, morfaceindices(bad[b]), "L");
    fequestcrwmake(id, 50.f, line, 50.f, line, "", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    box[b] = cross.CrwLastMade;
    fequestcrwopen(box[b], false);
    fequestedwmake(id, 80.f, line, 95.f, line, "", "L", 40.f, defsize.EdwYd, 0);
    window[b] = edw.EdwLastMade;
    fequestrealedwopen(window[b], getmaxd(bad[b]), false, false);
  }
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) {
    iesc = 0;
    std::vector<float> d(static_cast<std::size_t>(n));
    std::vector<bool> del(static_cast<std::size_t>(n));
    // Both columns are read for all faces before the first deletion, while the numbers in bad
    // still match the dialog lines.
    for (int b = 0; b < n; b++) {
      del[b] = crwlogicquest(box[b]);
      fequestrealfromedw(window[b], d[b]);
    }
    for (int b = 0; b < n; b++) {
      if (del[b]) {
        removeface(bad[b]);
        // bad is in ascending order, so deleting one face lowers the later numbers by one: with
        // faces 3 and 5, removing 3 turns 5 into 4.
        for (int c = b + 1; c < n; c++) bad[c]--;
      } else {
        plochy.FaceRec(4, bad[b]) = d[b];
      }
    }
  }
  fequestremove(id);
}

}  // namespace

std::string morfaceindices(int f) {
  std::string s;
  recwrite("(3f5.0)", {plochy.FaceRec(1, f), plochy.FaceRec(2, f), plochy.FaceRec(3, f)}, s);
  zdrcnicisla(s, 3);
  const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// dmin is the gap between the plane and its nearest vertex; moving inwards by it makes the plane
// touch, and a further 0.4 % of the distance makes it cut. With distance 10 and the nearest vertex
// at 8, dmin is 2 and the result 7.96.
float getmaxd(int f) {
  float dmin = 1e9f;
  for (int v = 1; v <= morf.NVertex; v++) {
    float s = 0.f;
    for (int c = 1; c <= 3; c++) s += morf.FacePlane(c, f) * morf.VertexXyz(c, v);
    dmin = std::fmin(dmin, std::fabs(morf.FacePlane(4, f) - s));
  }
  return 0.996f * morf.FacePlane(4, f) - dmin;
}

// A closed solid leaves ich and iesc as they were; a cube passes with 6 + 8 = 12 + 2.
void moruzavreny(int& ich, int& iesc) {
  const int nf = plochy.NFaces;
  if (nf + morf.NVertex == morf.NEdge + 2) return;
  shapemessage(nf);
  ich = iesc = 1;
}

void morfillarray(int& ich, int& iesc) {
  morf.VertexOnFace = {};
  facehasvertex = {};
  morf.EdgeState = {};
  morf.NVertex = morf.NEdge = 0;
  ich = 0;
  // Giving up is the default; only an accepted repair sets iesc to 0. Success therefore ends with
  // ich 0 and iesc 1, and callers must look at ich first.
  iesc = 1;
  const int nf = std::min(plochy.NFaces, MorfMaxFaces);
  if (!vertices(nf)) {
    shapemessage(nf);
    ich = 1;
    return;
  }
  std::vector<int> bad;
  for (int f = 1; f <= nf; f++) {
    int count = 0;
    for (int v = 1; v <= morf.NVertex; v++) count += facehasvertex(f, v);
    if (count < 3) bad.push_back(f);
  }
  if (!bad.empty()) {
    ich = 1;
    repair(bad, iesc);
    return;
  }
  edges(nf);
  if (!faceedges(nf)) {
    shapemessage(nf);
    ich = 1;
    return;
  }
  moruzavreny(ich, iesc);
}

}  // namespace vorn
