// The window the viewer asks CreateGLWindow for, windowed or full-screen:
// its title, its size and its colour depth. The benchmark's viewer loop
// makes the same window.
#pragma once

namespace viewer_window {

inline constexpr char kTitle[] = "Quarnel - By Dobrisk";
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kBits = 16;

}  // namespace viewer_window
