// The X screen's monitors as RandR has them, read and set: what the display
// guardian records, compares and puts back (screen_settings.cpp).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <optional>
#include <vector>

namespace sdl_backend {

// One CRTC: the mode it shows (None when off), where, and on which outputs.
struct Crtc_Setting {
  RRCrtc crtc;
  RRMode mode;
  int x, y;
  Rotation rotation;
  std::vector<RROutput> outputs;
  bool operator==(const Crtc_Setting& other) const {
    return crtc == other.crtc && mode == other.mode && x == other.x &&
           y == other.y && rotation == other.rotation &&
           outputs == other.outputs;
  }
  bool operator!=(const Crtc_Setting& other) const { return !(*this == other); }
};

// Every CRTC's setting, and the screen's size.
struct Desktop_Mode {
  int width, height, mm_width, mm_height;
  std::vector<Crtc_Setting> crtcs;
  const Crtc_Setting* Crtc(RRCrtc id) const;
  bool operator==(const Desktop_Mode& other) const {
    return width == other.width && height == other.height &&
           mm_width == other.mm_width && mm_height == other.mm_height &&
           crtcs == other.crtcs;
  }
  bool operator!=(const Desktop_Mode& other) const { return !(*this == other); }
};

Desktop_Mode Read_Desktop_Mode(Display* display);
// The server's time of its last change to the monitors' configuration.
Time Last_Configuration_Change(Display* display);

// The desktop with the primary monitor at a mode of this size, the others
// as they are, and the screen just large enough for them all; none where
// the primary monitor offers no such mode.
std::optional<Desktop_Mode> With_Primary_At(Display* display,
                                            const Desktop_Mode& now, int width,
                                            int height);
// The screen made at least large enough for every lit CRTC.
Desktop_Mode Grown_To_Fit(Display* display, Desktop_Mode desktop);
// Whether the setting names each of the server's CRTCs once, and only
// outputs and modes it has, each output offering its CRTC's mode: a setting
// that is safe to apply.
bool Server_Has(Display* display, const Desktop_Mode& desktop);

// Changes the monitors from `now` to `wanted`. A pointer on the primary
// monitor stays there, within its new size.
void Apply_Keeping_Pointer(Display* display, const Desktop_Mode& now,
                           const Desktop_Mode& wanted);

}  // namespace sdl_backend
