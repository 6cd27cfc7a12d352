// The scale the desktop asks X programs to draw at, where the compositor
// does not scale them itself: GNOME's and KDE's settings daemons tell it
// through XSETTINGS, a plain X session through Xft.dpi in the X resources,
// and the user may set GDK_SCALE, as for GTK programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace sdl_backend {

// Where the scale may be told, as read; each empty where it is not told.
struct Scale_Sources {
  std::optional<std::string> gdk_scale;  // GDK_SCALE in the environment
  // The XSETTINGS manager's settings (_XSETTINGS_SETTINGS), as the bytes of
  // the property.
  std::optional<std::vector<unsigned char>> xsettings;
  std::optional<std::string> resources;  // RESOURCE_MANAGER of the root
};

// The scale they give, the first that tells one, in this order: GDK_SCALE
// (a whole number); XSETTINGS' Gdk/WindowScalingFactor, then its Xft/DPI;
// Xft.dpi in the X resources; else 1. A dots-per-inch figure gives its
// ratio to 96 in quarters, as Windows' own steps of 25 %, never below 1.
double Desktop_Scale(const Scale_Sources& sources);

// The desktop's text size, which its boxes follow, apart from the window
// scale: XSETTINGS' Xft/DPI, else Xft.dpi in the X resources, as a scale in
// quarters; else 1. GNOME's large text sets only this.
double Text_Scale(const Scale_Sources& sources);

// The largest scale in quarters, no more than this one, at which the
// program's 640 x 480 fits in width x height; never below 1.
double Scale_That_Fits(double scale, int width, int height);

// An integer setting of XSETTINGS' bytes; empty where the bytes are not
// whole or do not hold it.
std::optional<int> Xsettings_Integer(const std::vector<unsigned char>& bytes,
                                     const std::string& name);
// A number in an X resources' text ("Xft.dpi:\t192"); empty where the text
// holds none for the name.
std::optional<double> Resource_Number(const std::string& resources,
                                      const std::string& name);

// The sources as this display and the environment give them now.
Scale_Sources Read_Scale_Sources(_XDisplay* display);

}  // namespace sdl_backend
