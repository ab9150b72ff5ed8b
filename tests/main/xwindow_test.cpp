// The program in a real X window: a virtual X server (Xvfb) of 1280 x 1024 with a white root
// keeps its screen in a file, which is read as the screenshot. Skipped without xvfb-run; the
// window's X id and geometry come from xdotool and xwininfo, and a small window manager runs
// where one is installed.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "install_scratch.h"
#include "runprogram.h"
#include "scratchfolder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t White = 0xFFFFFF, Black = 0x000000, LightGray = 0xC0C0C0;

// The program NAME on the PATH, "" when there is none.
std::string onpath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t a = 0;
  while (a <= dirs.size()) {
    size_t b = dirs.find(':', a);
    if (b == std::string::npos) b = dirs.size();
    const fs::path p = fs::path(dirs.substr(a, b - a)) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
    a = b + 1;
  }
  return "";
}

struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> px;
  std::uint32_t at(int c, int r) const { return px[static_cast<size_t>(r) * width + c]; }
};

std::uint32_t be32(const std::string& d, size_t at) {
  auto b = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// The server's screen file: an X window dump, 32 bits a pixel.
bool readshot(const fs::path& file, Shot& s) {
  std::ifstream in(file, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 100 || be32(d, 4) != 7 || be32(d, 44) != 32) return false;
  const std::uint32_t header = be32(d, 0), width = be32(d, 16), height = be32(d, 20);
  const std::uint32_t order = be32(d, 28), perline = be32(d, 48), ncolours = be32(d, 76);
  const size_t start = header + 12 * static_cast<size_t>(ncolours);
  if (d.size() < start + static_cast<size_t>(perline) * height) return false;
  s.width = static_cast<int>(width);
  s.height = static_cast<int>(height);
  s.px.resize(static_cast<size_t>(width) * height);
  for (std::uint32_t r = 0; r < height; ++r)
    for (std::uint32_t c = 0; c < width; ++c) {
      const size_t at = start + static_cast<size_t>(r) * perline + 4 * c;
      std::uint32_t v = order == 0 ? (static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8 |
                                      static_cast<unsigned char>(d[at + 2]) << 16)
                                   : be32(d, at) & 0xFFFFFF;
      s.px[static_cast<size_t>(r) * width + c] = v & 0xFFFFFF;
    }
  return true;
}

struct Rect {
  int left, top, right, bottom;  // inclusive
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The pixels of S inside R that fail KEEP, as their bounding box (right < left when none).
Rect boundingbox(const Shot& s, const Rect& r, const std::function<bool(std::uint32_t)>& keep) {
  Rect b{r.right + 1, r.bottom + 1, r.left - 1, r.top - 1};
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      if (keep(s.at(x, y))) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  return b;
}

std::vector<std::uint32_t> picture(const fs::path& file, int& w, int& h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  std::vector<std::uint32_t> px;
  w = cairo_image_surface_get_width(s);
  h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int r = 0; r < h && data; ++r)
    for (int c = 0; c < w; ++c) px.push_back(reinterpret_cast<const std::uint32_t*>(data + r * stride)[c] & 0xFFFFFF);
  cairo_surface_destroy(s);
  return px;
}

// Whether the picture stands in the screenshot with its top-left corner near (col, row).
bool shows(const Shot& s, const std::vector<std::uint32_t>& pic, int w, int h, int col, int row) {
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      bool same = true;
      for (int r = 0; r < h && same; ++r)
        for (int c = 0; c < w && same; ++c) {
          const int x = col + dx + c, y = row + dy + r;
          same = x >= 0 && y >= 0 && x < s.width && y < s.height && s.at(x, y) == pic[static_cast<size_t>(r) * w + c];
        }
      if (same) return true;
    }
  return false;
}

class XWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = onpath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    top = scratch_.make("vorn_xwindow_");
    ASSERT_FALSE(top.empty());
    inst = top / "inst";
    work = top / "work";
    screen = top / "screen";
    fs::create_directories(work);
    fs::create_directories(screen);
    installtest::makeinstallation(inst);
    fs::copy(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl", work, fs::copy_options::recursive);
  }
  // Each start as the first: no settings, the structure as the example gives it (a stopped run
  // leaves the structure marked as open).
  void fresh() {
    fs::remove(inst / "Vorn2000.ini");
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl", work, fs::copy_options::recursive);
  }
  void TearDown() override {
    stop();
    scratch_.remove();
  }
  // The start as the first on a structure of the given example's input files only (no
  // structure files yet).
  void freshinput(const char* example, const std::string& name, const std::vector<std::string>& files) {
    fs::remove(inst / "Vorn2000.ini");
    fs::remove_all(work);
    fs::create_directories(work);
    for (const std::string& f : files) fs::copy(fs::path(VORN_SOURCE_DIR) / "examples" / example / f, work / f);
    structure = name;
  }
  // Starts the program on the example structure under its own X server of the given screen,
  // with the window manager WM (openbox, whose start-up command tells when it manages windows)
  // started first when one is named. The server's display and authority are kept for the X
  // tools.
  void start(const std::string& screensize = "1280x1024", const std::string& wm = "") {
    fs::remove(top / "display");
    fs::remove(top / "display.wm");
    // sh -c SCRIPT sh DISPLAYFILE PROGRAM WM
    std::string script = "printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > \"$1\"; ";
    if (!wm.empty())
      script += "\"$3\" --startup \"touch '$1.wm'\" & i=0; "
                "until [ -e \"$1.wm\" ] || [ $i -ge 100 ]; do sleep 0.1; i=$((i+1)); done; ";
    script += (programtmpdir.empty() ? "" : "TMPDIR='" + programtmpdir + "' ") + "exec \"$2\" \"$4\"";
    std::cout.flush();
    pid = fork();
    if (pid == 0) {
      setsid();
      if (chdir(work.c_str()) != 0) _exit(127);
      const std::string log = (top / "out.txt").string();
      if (!freopen("/dev/null", "r", stdin) || !freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr))
        _exit(127);
      setenv("VORNDIR", inst.c_str(), 1);
      testrun::ownuserfolders(inst);
      if (scale.empty()) unsetenv("VORN_SCALE");
      else setenv("VORN_SCALE", scale.c_str(), 1);
      const std::string args = "-screen 0 " + screensize + "x24 -wr -fbdir " + screen.string();
      execl(xvfb.c_str(), xvfb.c_str(), "-a", "-s", args.c_str(), "/bin/sh", "-c", script.c_str(), "sh",
            (top / "display").c_str(), VORN_PROGRAM, wm.c_str(), structure.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // The output of an X tool's command line run on the program's display.
  std::string x(const std::string& command) {
    std::ifstream in(top / "display");
    std::string display, authority;
    std::getline(in, display);
    std::getline(in, authority);
    const std::string line = "DISPLAY='" + display + "' XAUTHORITY='" + authority + "' " + command + " 2>/dev/null";
    std::string out;
    if (FILE* f = popen(line.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      pclose(f);
    }
    return out;
  }
  // Ends the server and the program; returns when every process of their group is gone (the
  // program's exit sequence may outlast the server's script, and its files with it).
  void stop() {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kill(-pid, 0) == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (kill(-pid, 0) == 0) kill(-pid, SIGKILL);
    pid = -1;
  }
  // Screenshots until READY holds for two equal ones in a row, or 60 s have passed; the last.
  Shot waitfor(const std::function<bool(const Shot&)>& ready) {
    Shot last, s;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!readshot(screen / "Xvfb_screen0", s)) continue;
      if (ready(s) && s.px == last.px) return s;
      last = s;
    }
    return s;
  }
  // The program's window: what is not the white root.
  static Rect window(const Shot& s) {
    return boundingbox(s, {0, 0, s.width - 1, s.height - 1}, [](std::uint32_t v) { return v == White; });
  }
  // The program's visible top window on the screen: its X id, client area's place and size.
  struct Geometry {
    std::string id;
    int x = -1, y = -1, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Geometry& g) {
      return o << "window " << g.id << ", " << g.width << " x " << g.height << " at " << g.x << ", " << g.y;
    }
  };
  Geometry geometry() {
    Geometry g;
    std::string ids = x("xdotool search --onlyvisible --name '^Vorn2000$'");
    if (ids.find('\n') == std::string::npos) return g;
    g.id = ids.substr(0, ids.find('\n'));
    const std::string info = x("xwininfo -id " + g.id);
    auto value = [&](const char* key) {
      const size_t at = info.find(key);
      return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(key));
    };
    g.x = value("Absolute upper-left X:");
    g.y = value("Absolute upper-left Y:");
    g.width = value("Width:");
    g.height = value("Height:");
    return g;
  }
  // The geometry once READY holds for it, polled for up to 30 s; the last one seen.
  Geometry waitgeometry(const std::function<bool(const Geometry&)>& ready) {
    Geometry g;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      g = geometry();
      if (ready(g)) return g;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return g;
  }
  // The main window drawn with its menu bar across the top of its client area: its geometry.
  Geometry mainwindowshown() {
    const Geometry g = waitgeometry([](const Geometry& g) { return g.width >= 600; });
    waitfor([&](const Shot& s) {
      if (g.width < 600 || g.x < 0 || g.y < 0 || g.x + g.width > s.width || g.y + 2 >= s.height) return false;
      int bar = 0;
      for (int x = g.x; x < g.x + g.width; ++x) bar += s.at(x, g.y + 2) == LightGray;
      return bar > g.width * 3 / 4;
    });
    return geometry();
  }
  // The window manager's frame above the client area (0 without one).
  int frametop(const Geometry& g) {
    int f[4] = {0, 0, 0, 0};
    const std::string extents = x("xprop -id " + g.id + " _NET_FRAME_EXTENTS");
    const size_t eq = extents.find('=');
    if (eq == std::string::npos) return 0;
    return std::sscanf(extents.c_str() + eq + 1, "%d, %d, %d, %d", &f[0], &f[1], &f[2], &f[3]) == 4 ? f[2] : 0;
  }
  // Maximises the window as a user does: a double click on the title bar under the window
  // manager; without one, the window moved to the corner and sized to the screen.
  void maximise(const Geometry& g, bool wm) {
    if (wm) {
      x("xdotool mousemove " + std::to_string(g.x + g.width / 2) + " " + std::to_string(g.y - frametop(g) / 2) +
        " click --repeat 2 --delay 80 1");
    } else {
      x("xdotool windowmove " + g.id + " 0 0 windowsize " + g.id + " 1600 1000");
    }
  }
  std::string xvfb, scale, structure = "nacl";
  fs::path top, inst, work, screen;
  scratchtest::ScratchFolder scratch_;
  std::string programtmpdir;  // $TMPDIR of the program alone, when not empty
  pid_t pid = -1;
};

}  // namespace

TEST_F(XWindow, ShowsTheMenuBarTheBlackWindowAndTheNineIcons) {
  start();
  // Canvas units: 279.4 across the window; icons as the toolbar places them, 50 pixels.
  const float xs[9] = {210, 210, 210, 210, 250, 250, 250, 250, 20};
  const float ys[9] = {160, 120, 80, 40, 160, 120, 80, 40, 40};
  const char* names[9] = {"aoff", "toff", "eoff", "roff", "foff", "coff", "doff", "gdisable", "soff"};
  std::vector<std::vector<std::uint32_t>> pics;
  int w = 0, h = 0;
  for (const char* n : names) pics.push_back(picture(inst / "bmp" / (std::string(n) + ".bmp"), w, h));
  ASSERT_EQ(w, 50);
  auto iconsshown = [&](const Shot& s, const Rect& win, int& found) {
    const float unit = win.width() / 279.4f;
    found = 0;
    for (int i = 0; i < 9; ++i) {
      const int col = win.left + static_cast<int>(std::lround(xs[i] * unit));
      const int row = win.bottom - static_cast<int>(std::lround(ys[i] * unit)) - 50;
      found += shows(s, pics[static_cast<size_t>(i)], w, h, col, row);
    }
  };
  const Shot s = waitfor([&](const Shot& s) {
    const Rect win = window(s);
    if (win.width() < 600) return false;
    int found = 0;
    iconsshown(s, win, found);
    return found == 9;
  });
  const Rect win = window(s);
  ASSERT_GE(win.width(), 600) << std::ifstream(top / "out.txt").rdbuf();
  EXPECT_EQ(win.width() * 3, win.height() * 4);
  // The menu bar across the top, then black.
  int bar = 0, black = 0;
  for (int x = win.left; x <= win.right; ++x) bar += s.at(x, win.top + 2) == LightGray;
  EXPECT_GT(bar, win.width() * 3 / 4);
  for (int y = win.top; y <= win.bottom; ++y)
    for (int x = win.left; x <= win.right; ++x) black += s.at(x, y) == Black;
  EXPECT_GT(black, win.width() * win.height() / 2);
  int found = 0;
  iconsshown(s, win, found);
  EXPECT_EQ(found, 9);
}

TEST_F(XWindow, StartUpErrorBoxStandsCentredInTheWindow) {
  // $TMPDIR names no folder: the run's own temporary folder cannot be made.
  programtmpdir = (top / "gone").string();
  start();
  // The graph window: the black rows from the top; the box: what is not black inside them.
  auto box = [](const Shot& s, const Rect& win, Rect& graph) {
    graph = win;
    graph.bottom = win.top;
    while (graph.bottom < win.bottom && s.at(win.left, graph.bottom + 1) == Black) ++graph.bottom;
    return boundingbox(s, {graph.left + 1, graph.top + 1, graph.right - 1, graph.bottom - 1},
                       [](std::uint32_t v) { return v == Black; });
  };
  const Shot s = waitfor([&](const Shot& s) {
    const Rect win = window(s);
    if (win.width() < 600 || s.at(win.left, win.top) != Black) return false;
    Rect graph;
    const Rect b = box(s, win, graph);
    return b.width() > 100 && b.height() > 20;
  });
  const Rect win = window(s);
  ASSERT_GE(win.width(), 600) << std::ifstream(top / "out.txt").rdbuf();
  Rect graph;
  const Rect b = box(s, win, graph);
  ASSERT_GT(b.width(), 100);
  // Wholly inside, black all round, centred within 2 pixels.
  EXPECT_GT(b.left, graph.left + 1);
  EXPECT_LT(b.right, graph.right - 1);
  EXPECT_GT(b.top, graph.top + 1);
  EXPECT_LT(b.bottom, graph.bottom - 1);
  EXPECT_LE(std::abs((b.left + b.right) - (graph.left + graph.right)), 4);
  EXPECT_LE(std::abs((b.top + b.bottom) - (graph.top + graph.bottom)), 4);
  // The box is the Error naming the folder (its face is LightGray).
  int face = 0;
  for (int x = b.left; x <= b.right; ++x) face += s.at(x, (b.top + b.bottom) / 2) == LightGray;
  EXPECT_GT(face, b.width() / 3);
}

// On screens lower than the default window of their width the window opens smaller and is
// wholly on the screen: it keeps its 4:3 shape (nothing cut) and leaves the edges free.
TEST_F(XWindow, DefaultWindowIsWhollyOnTheScreen) {
  const struct {
    const char* size;
    int width, height;
  } screens[] = {{"1600x1000", 1600, 1000}, {"1366x768", 1366, 768}, {"1920x1080", 1920, 1080}};
  for (const auto& sc : screens) {
    fresh();
    start(sc.size);
    const Shot s = waitfor([](const Shot& s) {
      const Rect win = window(s);
      if (win.width() < 600) return false;
      int bar = 0;
      for (int x = win.left; x <= win.right; ++x) bar += s.at(x, win.top + 2) == LightGray;
      return bar > win.width() * 3 / 4;
    });
    stop();

    ASSERT_EQ(s.width, sc.width) << sc.size;
    ASSERT_EQ(s.height, sc.height) << sc.size;
    const Rect win = window(s);
    ASSERT_GE(win.width(), 600) << sc.size << std::ifstream(top / "out.txt").rdbuf();
    EXPECT_EQ(win.width() * 3, win.height() * 4) << sc.size;
    EXPECT_GT(win.left, 0) << sc.size;
    EXPECT_GE(win.top, 0) << sc.size;
    EXPECT_LT(win.right, s.width - 1) << sc.size;
    EXPECT_LT(win.bottom, s.height - 1) << sc.size;
  }
}

namespace {

// A listing of the example for the viewer, as a refinement leaves it.
// No window manager, then the small one where it is installed.
std::vector<std::string> managers() {
  std::vector<std::string> out{""};
  if (const std::string wm = onpath("openbox"); !wm.empty()) out.push_back(wm);
  return out;
}

void writelisting(const fs::path& work) {
  std::ofstream out(work / "nacl.ref");
  for (int i = 1; i <= 200; ++i) out << " line " << i << " of the refinement listing\n";
}

}  // namespace

// Edit/View -> View of Refine and Esc: the viewer takes the same X window, and the main window
// comes back at its place, in its size, as the same X window. With a window manager too.
TEST_F(XWindow, ListingKeepsTheMainWindowItsPlaceAndSize) {
  if (onpath("xdotool").empty() || onpath("xwininfo").empty()) GTEST_SKIP() << "xdotool or xwininfo is not installed";
  for (const std::string& wm : managers()) {
    SCOPED_TRACE(wm.empty() ? "no window manager" : wm);
    fresh();
    writelisting(work);
    start("1600x1000", wm);
    const Geometry before = mainwindowshown();
    ASSERT_GE(before.width, 600) << std::ifstream(top / "out.txt").rdbuf();
    std::cout << "main window " << (wm.empty() ? "" : "with a window manager ") << before.width << " x "
              << before.height << " at " << before.x << ", " << before.y << std::endl;
    x("xdotool mousemove --window " + before.id + " 300 300");
    x("xdotool key --delay 200 alt+e r");
    const Geometry viewer = waitgeometry([&](const Geometry& g) { return g.width > before.width; });
    EXPECT_EQ(viewer.id, before.id);
    EXPECT_GT(viewer.width, 1400);
    x("xdotool key Escape");
    const Geometry after = waitgeometry([&](const Geometry& g) { return g.width == before.width; });
    EXPECT_EQ(after, before);
    stop();
  }
}

// Under a window manager: the default window with its frame wholly on each screen (the
// screenshot shows the whole frame, nothing cut at an edge); the close box asks the question of
// File -> Exit, No goes on and Yes ends the program.
TEST_F(XWindow, UnderAWindowManagerTheFramedWindowFitsAndTheCloseBoxAsks) {
  const std::string openbox = onpath("openbox");
  if (openbox.empty() || onpath("xdotool").empty() || onpath("xwininfo").empty() || onpath("xprop").empty())
    GTEST_SKIP() << "openbox, xdotool, xwininfo or xprop is not installed";
  const struct {
    const char* size;
    int width, height;
  } screens[] = {{"1600x1000", 1600, 1000}, {"1366x768", 1366, 768}, {"1920x1080", 1920, 1080}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(sc.size);
    fresh();
    start(sc.size, openbox);
    const Geometry g = mainwindowshown();
    ASSERT_GE(g.width, 600) << std::ifstream(top / "out.txt").rdbuf();
    // The frame: left, right, top, bottom.
    int f[4] = {0, 0, 0, 0};
    const std::string extents = x("xprop -id " + g.id + " _NET_FRAME_EXTENTS");
    ASSERT_EQ(std::sscanf(extents.c_str() + std::min(extents.size(), extents.find('=') + 1), "%d, %d, %d, %d", &f[0],
                          &f[1], &f[2], &f[3]),
              4)
        << extents;
    const Shot s = waitfor([](const Shot& s) { return window(s).width() >= 600; });
    const Rect framed = window(s);
    std::cout << sc.size << ": client " << g.width << " x " << g.height << " at " << g.x << ", " << g.y
              << ", framed " << framed.width() << " x " << framed.height() << " at " << framed.left << ", "
              << framed.top << std::endl;
    EXPECT_EQ(g.width * 3, g.height * 4);
    EXPECT_EQ(framed.width(), g.width + f[0] + f[1]);
    EXPECT_EQ(framed.height(), g.height + f[2] + f[3]);
    EXPECT_GE(framed.left, 0);
    EXPECT_GE(framed.top, 0);
    EXPECT_LE(framed.right, s.width - 1);
    EXPECT_LE(framed.bottom, s.height - 1);
    if (&sc != &screens[2]) {
      stop();
      continue;
    }
    // The question box in the middle of the black main area, or black there.
    auto question = [&](const Shot& s) {
      const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
      int grey = 0;
      for (int y = cy - 10; y <= cy + 10; ++y)
        for (int x = cx - 60; x <= cx + 60; ++x) grey += s.at(x, y) == LightGray;
      return grey > 121 * 21 / 3;
    };
    x("xdotool key alt+F4");
    EXPECT_TRUE(question(waitfor(question)));
    x("xdotool key Return");  // No, preselected
    EXPECT_FALSE(question(waitfor([&](const Shot& s) { return !question(s); })));
    x("xdotool key alt+F4");
    EXPECT_TRUE(question(waitfor(question)));
    x("xdotool key Left Return");  // Yes
    int status = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && waitpid(pid, &status, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(WIFEXITED(status)) << std::ifstream(top / "out.txt").rdbuf();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    pid = -1;
  }
}

// SIGTERM (a logout, a kill) ends the program as File -> Exit does, without its question: the
// structure's files as they were and its usage record closed.
TEST_F(XWindow, TerminationEndsTheProgramAsExitDoesWithoutAQuestion) {
  if (onpath("xdotool").empty() || onpath("xwininfo").empty()) GTEST_SKIP() << "xdotool or xwininfo is not installed";
  for (const std::string& wm : managers()) {
    SCOPED_TRACE(wm.empty() ? "no window manager" : wm);
    fresh();
    start("1280x1024", wm);
    const Geometry g = mainwindowshown();
    ASSERT_GE(g.width, 600) << std::ifstream(top / "out.txt").rdbuf();
    const int program = std::atoi(x("xdotool getwindowpid " + g.id).c_str());
    ASSERT_GT(program, 1);
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(program, SIGTERM), 0);
    // Gone, or a zombie waiting for the virtual server's script to take its status.
    auto running = [&] {
      std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
      std::string line;
      if (!std::getline(stat, line)) return false;
      const size_t close = line.rfind(')');
      return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
    };
    while (running() && std::chrono::steady_clock::now() - asked < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_FALSE(running());
    EXPECT_LT(took, 2.0);
    for (const char* ext : {".m40", ".m50"}) {
      std::ifstream a(work / ("nacl" + std::string(ext))), b(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl" / ("nacl" + std::string(ext)));
      std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
      EXPECT_EQ(sa, sb) << ext;
    }
    std::ifstream usd(work / "nacl.usd");
    std::string record;
    std::getline(usd, record);
    EXPECT_EQ(record.rfind("closed", 0), 0u) << record;
    stop();
  }
}

// The size the user gives the main window survives a restart (kept in the user's settings, the
// installation's here); a batch run leaves those settings as they are; a size the
// screen cannot hold gives way to the start-up size.
TEST_F(XWindow, WindowSizeGivenByTheUserSurvivesARestart) {
  if (onpath("xdotool").empty() || onpath("xwininfo").empty()) GTEST_SKIP() << "xdotool or xwininfo is not installed";
  fresh();
  start("1600x1000");
  const Geometry first = mainwindowshown();
  ASSERT_GE(first.width, 600) << std::ifstream(top / "out.txt").rdbuf();
  x("xdotool windowsize " + first.id + " 1240 880");
  Geometry g = waitgeometry([](const Geometry& g) { return g.width == 1240 && g.height == 880; });
  ASSERT_EQ(g.width, 1240) << g;
  // Ended as Exit ends it (SIGTERM asks no question).
  const int program = std::atoi(x("xdotool getwindowpid " + g.id).c_str());
  ASSERT_GT(program, 1);
  ASSERT_EQ(kill(program, SIGTERM), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = 0;
  // A user without a home keeps them in the installation.
  const fs::path ini = inst / "Vorn2000.ini";
  const std::string settings = testrun::slurp(ini);
  EXPECT_NE(settings.find("WindowViewWidth: 1240"), std::string::npos) << settings;

  // A batch run reads them and writes nothing.
  {
    std::ofstream cmd(work / "dist.cmd");
    cmd << "Run->Dist\n";
  }
  testrun::runprogram(work, inst, {"@dist.cmd", "nacl"}, top / "batch.txt");
  EXPECT_EQ(testrun::slurp(ini), settings);

  start("1600x1000");
  g = waitgeometry([](const Geometry& g) { return g.width >= 600; });
  EXPECT_EQ(g.width, 1240) << g;
  EXPECT_EQ(g.height, 880) << g;
  stop();

  // On a screen too small for it, the start-up size.
  start("1024x768");
  g = waitgeometry([](const Geometry& g) { return g.width >= 600; });
  EXPECT_LT(g.width, 1024) << g;
  EXPECT_LT(g.height, 768) << g;
  stop();
}

namespace {

// What is not BACKGROUND inside the fractions (left, top, right, bottom) of the client area G,
// as fractions of the client area: where the text of a band stands in the window.
struct Place {
  double left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace

// The main window and a listing resized and maximised, with and without a window manager: the
// drawing fills the window (the bars along its top and bottom edges, the black main area or the
// listing's scroll bar at the right edge), and the menu bar's and the listing's texts stand at
// the same places of the window, whole, at every size.
TEST_F(XWindow, MainWindowAndListingResizeAndMaximiseAndTheDrawingFillsThem) {
  if (onpath("xdotool").empty() || onpath("xwininfo").empty() || onpath("xprop").empty())
    GTEST_SKIP() << "xdotool, xwininfo or xprop is not installed";
  struct Band {
    double left, top, right, bottom;
    std::uint32_t background;
  };
  const Band menu{0.0, 0.008, 1.0, 0.05, LightGray};      // the menu bar's texts
  const Band lines{0.0, 0.12, 0.3, 0.9, White};           // the listing's lines
  auto place = [](const Shot& s, const Geometry& g, const Band& b) {
    const Rect r{g.x + static_cast<int>(b.left * g.width), g.y + static_cast<int>(b.top * g.height),
                 g.x + static_cast<int>(b.right * g.width) - 1, g.y + static_cast<int>(b.bottom * g.height) - 1};
    const Rect t = boundingbox(s, r, [&](std::uint32_t v) { return v == b.background; });
    return Place{double(t.left - g.x) / g.width, double(t.top - g.y) / g.height, double(t.right + 1 - g.x) / g.width,
                 double(t.bottom + 1 - g.y) / g.height};
  };
  auto row = [](const Shot& s, const Geometry& g, int y, const std::function<bool(std::uint32_t)>& is) {
    int n = 0;
    for (int c = g.x; c < g.x + g.width; ++c) n += is(s.at(c, y));
    return n;
  };
  auto column = [](const Shot& s, const Geometry& g, int c, const std::function<bool(std::uint32_t)>& is) {
    int n = 0;
    for (int y = g.y; y < g.y + g.height; ++y) n += is(s.at(c, y));
    return n;
  };
  auto grey = [](std::uint32_t v) { return v == LightGray; };
  auto white = [](std::uint32_t v) { return v == White; };
  auto onscreen = [](const Shot& s, const Geometry& g) {
    return g.width > 0 && g.x >= 0 && g.y >= 0 && g.x + g.width <= s.width && g.y + g.height <= s.height;
  };
  // The main window filled: the menu bar and the status line across, black up to the right edge.
  auto mainfilled = [&](const Shot& s, const Geometry& g) {
    return onscreen(s, g) && row(s, g, g.y + 2, grey) > g.width * 3 / 4 &&
           row(s, g, g.y + g.height - 3, grey) > g.width * 3 / 4 && s.at(g.x + g.width - 3, g.y + g.height / 2) == Black;
  };
  // The listing filled: its button bar across the top, its scroll bar down the right edge.
  auto listingfilled = [&](const Shot& s, const Geometry& g) {
    return onscreen(s, g) && row(s, g, g.y + 2, grey) > g.width * 3 / 4 &&
           column(s, g, g.x + g.width - 6, [&](std::uint32_t v) { return !white(v); }) > g.height * 3 / 4;
  };
  auto same = [](const Place& a, const Place& b, const Geometry& g) {
    const double dx = 0.004 + 3.0 / g.width, dy = 0.004 + 3.0 / g.height;
    return std::fabs(a.left - b.left) < dx && std::fabs(a.right - b.right) < dx && std::fabs(a.top - b.top) < dy &&
           std::fabs(a.bottom - b.bottom) < dy;
  };
  auto trace = [](const char* what, const Geometry& g, const Place& p) {
    std::ostringstream o;
    o << what << ": " << g << ", text at " << p.left << ".." << p.right << " x " << p.top << ".." << p.bottom;
    return o.str();
  };
  for (const std::string& wm : managers()) {
    SCOPED_TRACE(wm.empty() ? "no window manager" : wm);
    fresh();
    writelisting(work);
    start("1600x1000", wm);
    const Geometry first = mainwindowshown();
    ASSERT_GE(first.width, 600) << std::ifstream(top / "out.txt").rdbuf();
    Shot s = waitfor([&](const Shot& s) { return mainfilled(s, first); });
    ASSERT_TRUE(mainfilled(s, first)) << first;
    const Place menutext = place(s, first, menu);
    ASSERT_GT(menutext.right - menutext.left, 0.2) << trace("main", first, menutext);

    // Resized to another shape and a scale of no whole number (under the window manager moved
    // first, and kept at its new place across the listing).
    if (!wm.empty()) x("xdotool windowmove " + first.id + " 0 " + std::to_string(frametop(first)));
    x("xdotool windowsize " + first.id + " 1240 880");
    Geometry g = waitgeometry([](const Geometry& g) { return g.width == 1240 && g.height == 880; });
    ASSERT_EQ(g.width, 1240) << g;
    const Geometry resized = g;
    s = waitfor([&](const Shot& s) { return mainfilled(s, g); });
    EXPECT_TRUE(mainfilled(s, g)) << g;
    EXPECT_TRUE(same(place(s, g, menu), menutext, g)) << trace("resized", g, place(s, g, menu));

    // The listing in the same window, then resized and maximised.
    x("xdotool mousemove --window " + g.id + " 300 300");
    x("xdotool key --delay 200 alt+e r");
    const Geometry viewer = waitgeometry([&](const Geometry& v) { return v.width > g.width; });
    ASSERT_GT(viewer.width, g.width);
    x("xdotool mousemove 1000 500");  // the pointer off the texts measured
    s = waitfor([&](const Shot& s) { return listingfilled(s, viewer); });
    ASSERT_TRUE(listingfilled(s, viewer)) << viewer;
    const Place listingtext = place(s, viewer, lines);
    ASSERT_GT(listingtext.bottom - listingtext.top, 0.5) << trace("listing", viewer, listingtext);
    x("xdotool windowsize " + viewer.id + " 1100 700");
    g = waitgeometry([](const Geometry& g) { return g.width == 1100 && g.height == 700; });
    EXPECT_EQ(g.width, 1100) << g;
    s = waitfor([&](const Shot& s) { return listingfilled(s, g); });
    EXPECT_TRUE(listingfilled(s, g)) << g;
    EXPECT_TRUE(same(place(s, g, lines), listingtext, g))
        << trace("listing resized", g, place(s, g, lines)) << "; " << trace("listing", viewer, listingtext);
    maximise(g, !wm.empty());
    g = waitgeometry([](const Geometry& g) { return g.width >= 1590 && g.height >= 900; });
    EXPECT_GE(g.width, 1590) << g;
    s = waitfor([&](const Shot& s) { return listingfilled(s, g); });
    EXPECT_TRUE(listingfilled(s, g)) << g;
    EXPECT_TRUE(same(place(s, g, lines), listingtext, g))
        << trace("listing maximised", g, place(s, g, lines)) << "; " << trace("listing", viewer, listingtext);

    // Back in the main window: maximised as the listing was under the window manager; without
    // one (nothing is maximised there) in the size it was given.
    x("xdotool key Escape");
    const Geometry back = waitgeometry([&](const Geometry& b) {
      return wm.empty() ? b.width == 1240 && b.height == 880 : b.width >= 1590;
    });
    if (wm.empty()) EXPECT_EQ(back, resized);
    else EXPECT_EQ(back.width, 1600) << back;
    EXPECT_EQ(back.id, first.id);
    s = waitfor([&](const Shot& s) { return mainfilled(s, back); });
    EXPECT_TRUE(mainfilled(s, back)) << back;
    EXPECT_TRUE(same(place(s, back, menu), menutext, back)) << trace("main maximised", back, place(s, back, menu));
    stop();
  }
}

// With the scale setting at 2 the default window on a 2560 x 1440 screen covers at least half
// of it, wholly on the screen, its menu bar the same share of its height as at scale 1.
TEST_F(XWindow, ScaleSettingTwoFitsTheDefaultWindowToAHighDensityScreen) {
  if (onpath("xdotool").empty() || onpath("xwininfo").empty()) GTEST_SKIP() << "xdotool or xwininfo is not installed";
  int bars[2] = {0, 0}, heights[2] = {1, 1};
  for (int k = 0; k < 2; ++k) {
    fresh();
    scale = k == 0 ? "" : "2";
    start("2560x1440");
    const Geometry g = mainwindowshown();
    ASSERT_GE(g.width, 600) << std::ifstream(top / "out.txt").rdbuf();
    const Shot s = waitfor([](const Shot&) { return true; });
    std::cout << "scale " << (scale.empty() ? "unset" : scale) << ": " << g << std::endl;
    ASSERT_LE(g.x + g.width, s.width);
    ASSERT_LE(g.y + g.height, s.height);
    while (bars[k] < g.height && s.at(g.x + 1, g.y + bars[k]) == LightGray) ++bars[k];
    heights[k] = g.height;
    if (k == 1) {
      EXPECT_GE(2L * g.width * g.height, 2560L * 1440L) << g;
    }
    stop();
  }
  EXPECT_GT(bars[0], 10);
  EXPECT_NEAR(double(bars[1]) / heights[1], double(bars[0]) / heights[0], 3.0 / heights[0]);
}

// The keyboard alone, as a user without a mouse: the menu bar by F10, the SHELX import of the
// own example with every question answered by Enter, the basic-data editor's Symmetry page by
// Ctrl+PageDown with the space group typed in its full symbol, Refine by its Ctrl key, the
// listing opened by Y and closed by Esc, and File -> Exit answered by Y.
TEST_F(XWindow, AKeyboardOnlyWalkImportsEditsRefinesListsAndQuits) {
  if (onpath("xdotool").empty() || onpath("xwininfo").empty()) GTEST_SKIP() << "xdotool or xwininfo is not installed";
  freshinput("own", "own", {"own.ins", "own.hkl"});
  start();
  const Geometry g = mainwindowshown();
  ASSERT_GE(g.width, 600) << std::ifstream(top / "out.txt").rdbuf();
  auto log = [&] { return std::string(std::istreambuf_iterator<char>(std::ifstream(top / "out.txt").rdbuf()), {}); };
  // The share of a colour in the middle of the window (a fifth of its width and height, where
  // the boxes stand; the pointer covers less than a tenth of it).
  auto share = [&](const Shot& s, std::uint32_t colour) {
    int n = 0, all = 0;
    for (int y = g.y + g.height * 2 / 5; y < g.y + g.height * 3 / 5; ++y)
      for (int c = g.x + g.width * 2 / 5; c < g.x + g.width * 3 / 5; ++c, ++all) n += s.at(c, y) == colour;
    return double(n) / all;
  };
  auto bare = [&](const Shot& s) { return share(s, Black) > 0.9; };
  auto settled = [&] { return waitfor([](const Shot&) { return true; }); };
  // The main area bare again, a second later still: no box is on its way.
  auto idle = [&] {
    if (!bare(settled())) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return bare(settled());
  };
  auto text = [&](const char* name) {
    std::ifstream in(work / name);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };

  x("xdotool key --delay 300 F10 Down Right Return");
  // The import's file dialog, then its notes, questions and summaries: Enter to each.
  int boxes = 0;
  for (; boxes < 20; ++boxes) {
    settled();
    if (fs::exists(work / "own.m50") && idle()) break;
    x("xdotool key Return");
  }
  ASSERT_LT(boxes, 20) << log();
  ASSERT_TRUE(fs::exists(work / "own.m40"));
  std::cout << "the import took " << boxes << " keys Enter" << std::endl;

  // EditM50: the Symmetry page, the group's symbol replaced, Ok, and Y to rewrite the file.
  x("xdotool key ctrl+t");
  waitfor([&](const Shot& s) { return share(s, LightGray) > 0.5; });
  x("xdotool key --delay 100 ctrl+Next End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
  x("xdotool type --delay 100 P121/c1");
  x("xdotool key --delay 300 Tab Return");
  settled();
  x("xdotool key y");
  ASSERT_TRUE(idle()) << log();
  EXPECT_NE(text("own.m50").find("P121/c1"), std::string::npos) << text("own.m50");

  // Refine: its question at the end, Y opens the listing in the window, Esc closes it.
  x("xdotool key ctrl+r");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < end && text("own.ref").find("P121/c1") == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_NE(text("own.ref").find("P121/c1"), std::string::npos) << log();
  waitfor([&](const Shot& s) { return !bare(s); });
  x("xdotool key y");
  const Geometry viewer = waitgeometry([&](const Geometry& v) { return v.width > g.width; });
  EXPECT_GT(viewer.width, g.width) << viewer;
  x("xdotool key Escape");
  const Geometry back = waitgeometry([&](const Geometry& b) { return b.width == g.width; });
  EXPECT_EQ(back.width, g.width) << back;
  ASSERT_TRUE(idle()) << log();

  // File -> Exit and Y: the program ends by itself.
  x("xdotool key --delay 300 F10 x");
  settled();
  x("xdotool key y");
  int status = -1;
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < stop && waitpid(pid, &status, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(WIFEXITED(status)) << log();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  pid = -1;
  EXPECT_NE(text("own.m50").find("P121/c1"), std::string::npos);
}
