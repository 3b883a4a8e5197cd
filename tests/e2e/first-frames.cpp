// Watches the X display for a window's appearances on screen and compares
// what the X server shows there with the picture the user should see, pixel
// for pixel. A native program (Xlib), not a Windows one: it sees what the X
// server shows, which is what a user sees, not what Wine meant to draw.
//
// hold: the test. The launcher stops at each appearance of its splash until
// it is looked at (tests/e2e/HeldSplashLauncher.cpp): it writes
// HOLD_DIR/shown-N once the splash is shown, then waits without handling
// messages for HOLD_DIR/go-N. Once the window is mapped and the launcher
// has said it is shown, the screen must show the picture whole while the
// launcher is still held; then it goes on. What the launcher drew before it
// stopped may reach the X server after a grab of ours (the server serves
// its clients in its own order), so the grab is repeated for up to 5 s;
// a window painted only when its thread next handles messages stands
// blank here however long that takes: nothing depends on the machine's pace.
//
// measure: the benchmark. From the moment the window is mapped, grabs as
// fast as the server answers until the picture shows, and prints how long
// that took. X maps a window before any program can draw into it, so the
// picture follows the map by at least a round trip.
//
// NAME is the window's name; an empty NAME takes any window of the
// picture's size. Prints one line per appearance. Exits 0 when every
// appearance showed the picture (hold) or came (measure), 1 when one didn't
// show it, 2 when the window didn't come.
//
// Usage: first-frames hold NAME PICTURE.ppm APPEARANCES TIMEOUT_MS HOLD_DIR
//        first-frames measure NAME PICTURE.ppm APPEARANCES TIMEOUT_MS

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bytes;  // three per pixel, rows from the top
};

// A binary PPM as ImageMagick's `convert picture.png ppm:-` writes it.
std::optional<Rgb> ReadPpm(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max_value = 0;
  Rgb picture;
  if (!(in >> magic >> picture.width >> picture.height >> max_value) || magic != "P6" || max_value != 255) {
    return std::nullopt;
  }
  in.get();
  picture.bytes.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  if (!in.read(reinterpret_cast<char*>(picture.bytes.data()), static_cast<std::streamsize>(picture.bytes.size()))) {
    return std::nullopt;
  }
  return picture;
}

bool HasName(Display* display, Window window, const char* name) {
  char* window_name = nullptr;
  const bool same =
      XFetchName(display, window, &window_name) != 0 && window_name != nullptr && std::strcmp(window_name, name) == 0;
  if (window_name != nullptr) XFree(window_name);
  return same;
}

// The viewable window at or under `top` (a window manager's frame holds the
// program's own window) named `name`, or of the picture's size when `name`
// is empty.
std::optional<Window> FindWatched(Display* display, Window top, const char* name, const Rgb& picture) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, top, &attributes) == 0 || attributes.map_state != IsViewable) return std::nullopt;
  const bool watched = *name != '\0' ? HasName(display, top, name)
                                     : attributes.width == picture.width && attributes.height == picture.height;
  if (watched) return top;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) found = FindWatched(display, children[i], name, picture);
  if (children != nullptr) XFree(children);
  return found;
}

long DifferingPixels(Display* display, Window root, int left, int top, const Rgb& picture) {
  XImage* image = XGetImage(display, root, left, top, static_cast<unsigned>(picture.width),
                            static_cast<unsigned>(picture.height), AllPlanes, ZPixmap);
  if (image == nullptr) return static_cast<long>(picture.width) * picture.height;
  long differing = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned char* want = &picture.bytes[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      const bool same =
          ((pixel >> 16) & 0xFF) == want[0] && ((pixel >> 8) & 0xFF) == want[1] && (pixel & 0xFF) == want[2];
      differing += same ? 0 : 1;
    }
  }
  XDestroyImage(image);
  return differing;
}

// What a grab that did not show the picture showed instead, for the
// failure's line: its most common colour and how much of it, or that the
// server gave no grab at all.
std::string WhatWasThere(Display* display, Window root, int left, int top, const Rgb& picture) {
  XImage* image = XGetImage(display, root, left, top, static_cast<unsigned>(picture.width),
                            static_cast<unsigned>(picture.height), AllPlanes, ZPixmap);
  if (image == nullptr) return "the X server gave no grab of that place";
  std::map<unsigned long, long> counts;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) ++counts[XGetPixel(image, x, y) & 0xFFFFFF];
  }
  XDestroyImage(image);
  const auto most =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == counts.end()) return "an empty grab";
  char said[96];
  std::snprintf(said, sizeof said, "mostly #%06lx (%ld pixels), %zu colours in all", most->first, most->second,
                counts.size());
  return said;
}

// Where the splash stood when a grab did not show it, for the failure's
// line: whether the window is still mapped there, and which window is on
// top at the middle of the place (the splash's own, another one, or none:
// the bare desktop).
std::string WhereItStood(Display* display, Window root, Window watched, int left, int top, const Rgb& picture) {
  std::string said;
  XWindowAttributes attributes;
  int now_left = 0;
  int now_top = 0;
  Window child = 0;
  if (XGetWindowAttributes(display, watched, &attributes) == 0) {
    said = "the window is gone";
  } else {
    XTranslateCoordinates(display, watched, root, 0, 0, &now_left, &now_top, &child);
    said = std::string(attributes.map_state == IsViewable ? "the window viewable" : "the window not viewable") +
           " at +" + std::to_string(now_left) + "+" + std::to_string(now_top);
  }
  Window on_top = 0;
  int x = 0;
  int y = 0;
  XTranslateCoordinates(display, root, root, left + picture.width / 2, top + picture.height / 2, &x, &y, &on_top);
  if (on_top == 0) return said + ", nothing but the desktop on top";
  for (Window inner = on_top, next = 0; inner != 0; inner = next) {
    if (inner == watched) return said + ", the window itself on top";
    next = 0;
    XTranslateCoordinates(display, root, inner, left + picture.width / 2, top + picture.height / 2, &x, &y, &next);
  }
  char* name = nullptr;
  XFetchName(display, on_top, &name);
  said += ", another window on top (" + std::string(name != nullptr ? name : "unnamed") + ")";
  if (name != nullptr) XFree(name);
  return said;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows vanish while we look

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void Touch(const std::string& path) { std::ofstream{path}; }

using Clock = std::chrono::steady_clock;

struct Watch {
  Display* display;
  Window root;
  const Rgb& picture;
  bool hold;
  std::string hold_dir;
  Clock::time_point deadline;
};

// The hold: waits until the launcher says the splash is shown, grabs once,
// and lets the launcher go on. True when the grab showed the picture.
bool LookWhileHeld(const Watch& watch, Window window, int left, int top, int appearance) {
  const std::string number = std::to_string(appearance);
  while (!Exists(watch.hold_dir + "/shown-" + number) && Clock::now() < watch.deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!Exists(watch.hold_dir + "/shown-" + number)) {
    std::printf("appearance %d: mapped, but the launcher never said it had shown its splash\n", appearance);
    return false;
  }
  // While held, the launcher draws nothing new: a grab that shows the
  // picture shows what it drew before it stopped.
  long differing = DifferingPixels(watch.display, watch.root, left, top, watch.picture);
  for (const auto give_up = Clock::now() + std::chrono::seconds(5); differing != 0 && Clock::now() < give_up;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    differing = DifferingPixels(watch.display, watch.root, left, top, watch.picture);
  }
  Touch(watch.hold_dir + "/go-" + number);
  if (differing == 0) {
    std::printf("appearance %d: the picture, whole, before the launcher handled another message\n", appearance);
    return true;
  }
  std::printf(
      "appearance %d: shown by the launcher, %dx%d at +%d+%d: pixels differing from the picture: %ld (%s; %s)\n",
      appearance, watch.picture.width, watch.picture.height, left, top, differing,
      WhatWasThere(watch.display, watch.root, left, top, watch.picture).c_str(),
      WhereItStood(watch.display, watch.root, window, left, top, watch.picture).c_str());
  return false;
}

// The benchmark: grabs from the map on until the picture shows (or two
// seconds pass). True when it showed.
bool MeasureFirstFrame(const Watch& watch, int left, int top, int appearance, Clock::time_point mapped) {
  const auto give_up = mapped + std::chrono::seconds(2);
  int grabs = 0;
  while (Clock::now() < give_up) {
    ++grabs;
    if (DifferingPixels(watch.display, watch.root, left, top, watch.picture) == 0) {
      const double after = std::chrono::duration<double, std::milli>(Clock::now() - mapped).count();
      std::printf("appearance %d: picture at +%.1f ms (grab %d)\n", appearance, after, grabs);
      return true;
    }
  }
  std::printf("appearance %d: no picture within 2 s of the map\n", appearance);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool hold = argc == 7 && std::strcmp(argv[1], "hold") == 0;
  const bool measure = argc == 6 && std::strcmp(argv[1], "measure") == 0;
  if (!hold && !measure) {
    std::fprintf(stderr,
                 "usage: first-frames hold NAME PICTURE.ppm APPEARANCES TIMEOUT_MS HOLD_DIR\n"
                 "       first-frames measure NAME PICTURE.ppm APPEARANCES TIMEOUT_MS\n");
    return 2;
  }
  const char* name = argv[2];
  const std::optional<Rgb> picture = ReadPpm(argv[3]);
  const int appearances = std::atoi(argv[4]);
  const int timeout_ms = std::atoi(argv[5]);
  if (!picture) {
    std::fprintf(stderr, "first-frames: %s is no binary PPM\n", argv[3]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first-frames: no display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  // Every top-level window mapped from now on announces itself here.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  const Watch watch{
      display, root, *picture, hold, hold ? argv[6] : "", Clock::now() + std::chrono::milliseconds(timeout_ms)};
  int seen = 0;
  bool all_whole = true;
  while (seen < appearances && Clock::now() < watch.deadline) {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (XPending(display) == 0) poll(&connection, 1, 10);
    while (XPending(display) > 0 && seen < appearances) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      const Clock::time_point mapped = Clock::now();
      const std::optional<Window> window = FindWatched(display, event.xmap.window, name, *picture);
      if (!window) continue;
      int left = 0;
      int top = 0;
      Window child = 0;
      XTranslateCoordinates(display, *window, root, 0, 0, &left, &top, &child);
      ++seen;
      const bool whole =
          hold ? LookWhileHeld(watch, *window, left, top, seen) : MeasureFirstFrame(watch, left, top, seen, mapped);
      std::fflush(stdout);
      all_whole = whole && all_whole;
    }
  }
  XCloseDisplay(display);
  // A launcher still waiting to be looked at goes on.
  for (int appearance = 1; hold && appearance <= appearances; ++appearance) {
    Touch(watch.hold_dir + "/go-" + std::to_string(appearance));
  }
  if (seen < appearances) {
    std::printf("the window \"%s\" appeared %d times of %d within %d ms\n", name, seen, appearances, timeout_ms);
    return 2;
  }
  return all_whole ? 0 : 1;
}
