// Watches the X display for a window's first moments on screen: each time
// the window named NAME becomes viewable (APPEARANCES times), grabs the
// screen where it stands, as fast as the server answers for the first few
// grabs and then every 5 ms for 100 ms, and counts the pixels that differ
// from the picture the user should see. A native program (Xlib), not a
// Windows one: it sees what the X server shows, which is what a user sees,
// not what Wine meant to draw.
//
// X maps a window before any program can draw into it, so without a
// compositor no window appears with its content: the content follows the
// map by a round trip. A grab within the first display frame after the map
// (kFirstFrameMs) is reported; from then on every grab must show the
// picture. A window painted only when its program next handles messages
// stands blank for longer than that.
//
// Usage: first-frames NAME PICTURE.ppm APPEARANCES TIMEOUT_MS
// Prints one line per grab; exits 0 when every grab after the first frame
// shows the picture, 1 when one doesn't, 2 when the window didn't come.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// The viewable window named `name` at or under `top` (a window manager's
// frame holds the program's own window).
std::optional<Window> FindNamed(Display* display, Window top, const char* name) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, top, &attributes) == 0 || attributes.map_state != IsViewable) return std::nullopt;
  if (HasName(display, top, name)) return top;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) found = FindNamed(display, children[i], name);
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

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows vanish while we look

// One frame of a 60 Hz display.
constexpr long long kFirstFrameMs = 17;

// Grabs from the moment `splash` became viewable; false when a grab after
// the first display frame differs from the picture.
bool WatchAppearance(Display* display, Window root, Window splash, const Rgb& picture, int appearance) {
  const auto shown = std::chrono::steady_clock::now();
  int left = 0;
  int top = 0;
  Window child = 0;
  XTranslateCoordinates(display, splash, root, 0, 0, &left, &top, &child);
  bool whole = true;
  long long blank_until = -1;
  for (int grab = 0; grab < 24; ++grab) {
    if (grab >= 4) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const long differing = DifferingPixels(display, root, left, top, picture);
    const long long after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown).count();
    if (differing != 0) blank_until = after;
    if (differing != 0 && after >= kFirstFrameMs) {
      whole = false;
      std::printf("appearance %d: at +%lld ms, %dx%d at +%d+%d: pixels differing from the picture: %ld\n", appearance,
                  after, picture.width, picture.height, left, top, differing);
    }
  }
  if (blank_until < 0) {
    std::printf("appearance %d: the picture from the first grab on\n", appearance);
  } else if (whole) {
    std::printf("appearance %d: the picture from +%lld ms on (within the first display frame)\n", appearance,
                blank_until + 1);
  }
  return whole;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: first-frames NAME PICTURE.ppm APPEARANCES TIMEOUT_MS\n");
    return 2;
  }
  const char* name = argv[1];
  const std::optional<Rgb> picture = ReadPpm(argv[2]);
  const int appearances = std::atoi(argv[3]);
  const int timeout_ms = std::atoi(argv[4]);
  if (!picture) {
    std::fprintf(stderr, "first-frames: %s is no binary PPM\n", argv[2]);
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

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int seen = 0;
  bool all_whole = true;
  while (seen < appearances && std::chrono::steady_clock::now() < deadline) {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (XPending(display) == 0) poll(&connection, 1, 10);
    while (XPending(display) > 0 && seen < appearances) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      if (const std::optional<Window> splash = FindNamed(display, event.xmap.window, name)) {
        all_whole = WatchAppearance(display, root, *splash, *picture, ++seen) && all_whole;
      }
    }
  }
  XCloseDisplay(display);
  if (seen < appearances) {
    std::printf("the window named \"%s\" appeared %d times of %d within %d ms\n", name, seen, appearances, timeout_ms);
    return 2;
  }
  return all_whole ? 0 : 1;
}
