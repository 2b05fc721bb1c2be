/*
 * Reads the pointer's current image through XFixes and replaces the resource string on the root
 * window. ReadCursor opens a connection for each call, while TServerResources keeps one from
 * constructor to destructor.
 */
#include "XCursor.h"

#include <stdexcept>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace E2E {

TCursorShape ReadCursor(const std::string& Name) {
  ::Display* d = XOpenDisplay(Name.c_str());
  if (!d) throw std::runtime_error("cannot open display " + Name);
  struct TClose {
    ::Display* D;
    // Closes the connection on the throwing paths below too.
    ~TClose() { XCloseDisplay(D); }
  } close{d};
  int event = 0, error = 0;
  if (!XFixesQueryExtension(d, &event, &error))
    throw std::runtime_error("the X server has no XFixes extension");
  XFixesCursorImage* img = XFixesGetCursorImage(d);
  if (!img) throw std::runtime_error("XFixes gave no cursor image");
  TCursorShape s;
  s.Width = img->width;
  s.Height = img->height;
  s.HotX = img->xhot;
  s.HotY = img->yhot;
  // Xlib hands over each 32-bit pixel in an unsigned long, which may be 64 bits wide, so they are
  // narrowed one by one.
  for (size_t i = 0; i < size_t{img->width} * img->height; ++i)
    s.Pixels.push_back(static_cast<uint32_t>(img->pixels[i]));
  XFree(img);
  return s;
}

TServerResources::TServerResources(const std::string& Name) {
  FDisplay = XOpenDisplay(Name.c_str());
  if (!FDisplay) throw std::runtime_error("cannot open display " + Name);
}

void TServerResources::Set(const std::string& Resources) {
  auto* d = static_cast<::Display*>(FDisplay);
  XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(Resources.data()),
                  static_cast<int>(Resources.size()));
  // Waits until the server has handled the change, so a program started after Set finds it.
  XSync(d, False);
}

TServerResources::~TServerResources() {
  XCloseDisplay(static_cast<::Display*>(FDisplay));
}

} // namespace E2E
