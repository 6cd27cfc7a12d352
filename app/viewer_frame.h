// One idle pass of the viewer's main loop: input, mouse look, and a frame
// unless minimised. WinMain runs it whenever its queue is empty; the
// benchmark's viewer loop runs it to time the viewer's own frame, step by
// step.
#pragma once

#include "app/viewer_window.h"
#include "camera/camera.h"
#include "camera/keyboard.h"
#include "platform/platform.h"
#include "render/scene.h"
#include "window/gl_window.h"
#include "window/pointer_hold.h"
#include "window/window_procedure.h"

// The steps of a frame, in the order it takes them.
enum class Frame_Step { kInput, kMouseLook, kDraw, kSwap };

// Mouse look. The first frame after the viewer takes the pointer only puts
// it at the centre: where it was when the window came back (a click on it,
// on the start question's button) is no turn the user asked for.
inline void Look_With_Mouse() {
  if (Take_Fresh_Hold())
    SetCursorPos(viewer_window::kWidth >> 1, viewer_window::kHeight >> 1);
  else
    objCamera.Mouse_Move(viewer_window::kWidth, viewer_window::kHeight);
}

// The idle pass, calling step_done(step) as each step ends, the steps it
// leaves out too, so that whoever times them can split the frame. Returns
// false when the viewer should stop, without drawing or swapping.
template <typename Step_Done>
bool Produce_Frame(Step_Done step_done) {
  // Input only while the pointer and the keys are the viewer's: another
  // program's window has them otherwise, and a key let go there leaves the
  // viewer no message of its release.
  const bool holds_pointer = Holds_Pointer();
  if (holds_pointer) Keyboard_Input();
  step_done(Frame_Step::kInput);
  if (holds_pointer) Look_With_Mouse();
  step_done(Frame_Step::kMouseLook);
  if (keys[VK_ESCAPE] || (active && !DrawGLScene())) return false;
  step_done(Frame_Step::kDraw);
  SwapBuffers(hDC);  // also while minimised, when nothing was drawn
  step_done(Frame_Step::kSwap);
  return true;
}

// The idle pass as WinMain runs it, with no one timing it.
inline bool Produce_Frame() {
  return Produce_Frame([](Frame_Step) {});
}
