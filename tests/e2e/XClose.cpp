/*
 * Sends a single WM_DELETE_WINDOW client message over a connection opened for that call alone.
 */
#include "XClose.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace E2E {

void RequestClose(const std::string& DisplayName, unsigned long Target) {
  Display* d = XOpenDisplay(DisplayName.c_str());
  if (!d) throw std::runtime_error("cannot open the display " + DisplayName);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Target;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, Target, False, NoEventMask, &e);
  // XSendEvent only queues the message; closing the display flushes it to the server.
  XCloseDisplay(d);
}

} // namespace E2E
