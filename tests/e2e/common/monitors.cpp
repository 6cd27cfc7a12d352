/*
 * Reads the X screen's lit monitors through RandR, on a connection opened and closed for each
 * call, and formats them for failure messages. Monitors walks the outputs of the current screen
 * resources and hands each one to Add_Monitor, which adds a Monitor only when the output has a
 * CRTC with a mode, copying its name, place, size and whether it is the primary output, and then
 * frees what it fetched.
 */
#include "tests/e2e/common/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <sstream>

namespace e2e {

namespace {

// The output's monitor, if the output is lit.
void Add_Monitor(Display* display, XRRScreenResources* resources,
                 RROutput output_id, RROutput primary,
                 std::vector<Monitor>* monitors) {
  XRROutputInfo* output = XRRGetOutputInfo(display, resources, output_id);
  if (!output) return;
  XRRCrtcInfo* crtc =
      output->crtc ? XRRGetCrtcInfo(display, resources, output->crtc) : nullptr;
  // An output with no CRTC, or whose CRTC has the mode None (switched off), adds nothing.
  if (crtc && crtc->mode != None)
    monitors->push_back({output->name, crtc->x, crtc->y,
                         static_cast<int>(crtc->width),
                         static_cast<int>(crtc->height), output_id == primary});
  if (crtc) XRRFreeCrtcInfo(crtc);
  XRRFreeOutputInfo(output);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Monitor& monitor) {
  // A 1024 x 768 monitor at (1024, 0) prints as its output name followed by "1024x768+1024+0",
  // with " primary" after it only for the primary output.
  return out << monitor.output << " " << monitor.width << "x" << monitor.height
             << "+" << monitor.x << "+" << monitor.y
             << (monitor.primary ? " primary" : "");
}

std::vector<Monitor> Monitors() {
  std::vector<Monitor> monitors;
  Display* display = XOpenDisplay(nullptr);
  // A display that cannot be opened gives an empty list, the same as a screen with no lit monitor.
  if (!display) return monitors;
  const Window root = DefaultRootWindow(display);
  const RROutput primary = XRRGetOutputPrimary(display, root);
  // Reads the configuration the server already holds, without asking it to probe the outputs
  // again.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  for (int i = 0; resources && i < resources->noutput; ++i)
    Add_Monitor(display, resources, resources->outputs[i], primary, &monitors);
  if (resources) XRRFreeScreenResources(resources);
  XCloseDisplay(display);
  return monitors;
}

std::string Described(const std::vector<Monitor>& monitors) {
  std::ostringstream text;
  text << "monitors now:";
  for (const Monitor& monitor : monitors) text << " [" << monitor << "]";
  return text.str();
}

}  // namespace e2e
