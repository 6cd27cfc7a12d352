// The GLUT calls the program makes, on a Linux desktop. The system's
// freeglut (Debian's) opens an X display in glutInit and cannot start
// without one, so where no X display is named (a Wayland desktop without
// XWayland, SDL's other drivers) freeglut's shapes alone stand in: the same
// sphere, drawn with GL 1.1's vertex arrays into whatever context is
// current, as the system's freeglut draws it on a context it did not make.
//
// These definitions come before the system freeglut's in the program, so
// the program's calls come here; the system's are the next of the name
// (RTLD_NEXT).
#include <GL/freeglut.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "render/glut_shapes/glut_shapes.h"

namespace {

// Chosen as GLUT starts, and kept: the sphere must come from the GLUT that
// started. Until then each call goes where a start would choose.
enum class Glut { kUnchosen, kSystems, kShapes };
Glut chosen = Glut::kUnchosen;

bool X_Display_Named() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

bool Shapes_Stand_In() {
  if (chosen == Glut::kUnchosen) return !X_Display_Named();
  return chosen == Glut::kShapes;
}

// The system freeglut's function of this name, of the same type.
template <typename Function>
Function Systems(Function, const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    std::fprintf(stderr, "Quarnel cannot draw its scene: freeglut has no %s\n",
                 name);
    std::exit(EXIT_FAILURE);
  }
  return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" {

void glutInit(int* argc, char** argv) {
  chosen = X_Display_Named() ? Glut::kSystems : Glut::kShapes;
  if (chosen == Glut::kShapes) {
    Shapes_glutInit(argc, argv);
    return;
  }
  static const auto next = Systems(&glutInit, "glutInit");
  next(argc, argv);
}

int glutGet(GLenum query) {
  if (Shapes_Stand_In()) return Shapes_glutGet(query);
  static const auto next = Systems(&glutGet, "glutGet");
  return next(query);
}

void glutInitErrorFunc(void (*function)(const char* format,
                                        va_list arguments)) {
  if (Shapes_Stand_In()) {
    Shapes_glutInitErrorFunc(function);
    return;
  }
  static const auto next = Systems(&glutInitErrorFunc, "glutInitErrorFunc");
  next(function);
}

void glutSolidSphere(double radius, GLint slices, GLint stacks) {
  if (Shapes_Stand_In()) {
    Shapes_glutSolidSphere(radius, slices, stacks);
    return;
  }
  static const auto next = Systems(&glutSolidSphere, "glutSolidSphere");
  next(radius, slices, stacks);
}

}  // extern "C"
