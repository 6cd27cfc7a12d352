// freeglut's shapes built on their own (cmake/QuarnelGlutShapes.cmake),
// under names of their own beside Debian's freeglut.
#pragma once

#include <GL/gl.h>

#include <cstdarg>

extern "C" {
void Shapes_glutInit(int* argc, char** argv);
int Shapes_glutGet(GLenum query);
void Shapes_glutInitErrorFunc(void (*function)(const char* format,
                                               va_list arguments));
void Shapes_glutSolidSphere(double radius, GLint slices, GLint stacks);
}
