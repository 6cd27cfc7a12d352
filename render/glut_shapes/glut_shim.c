/* What freeglut's shapes (fg_geometry.c, built from freeglut's own source)
   need of the rest of GLUT where no GLUT library stands behind them: in the
   page, and on a desktop without an X display, where Debian's freeglut
   cannot start. GLUT's state, initialised by glutInit, and its error
   reports. The shapes draw with GL 1.1's vertex arrays, as GLUT does on a
   context that it did not make itself. */
#include <GL/freeglut.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "fg_internal.h"
#include "fg_gl2.h"

SFG_State fgState;
SFG_Structure fgStructure;

static void (*error_function)(const char *format, va_list arguments);

void FGAPIENTRY glutInit(int *argc, char **argv) {
  (void)argc;
  (void)argv;
  fgState.Initialised = GL_TRUE;
  fgState.HasOpenGL20 = 0; /* the shapes use GL 1.1 alone */
}

#if defined(_WIN32)
/* Where freeglut's header turns glutInit into this call. */
void FGAPIENTRY __glutInitWithExit(int *argc, char **argv,
                                   void(__cdecl *exit_function)(int)) {
  (void)exit_function;
  glutInit(argc, argv);
}
#endif

int FGAPIENTRY glutGet(GLenum query) {
  return query == GLUT_INIT_STATE ? fgState.Initialised : -1;
}

void FGAPIENTRY glutInitErrorFunc(void (*function)(const char *format,
                                                   va_list arguments)) {
  error_function = function;
}

void fgError(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (error_function) {
    error_function(format, arguments);
  } else {
    fputs("freeglut: ", stderr);
    vfprintf(stderr, format, arguments);
    fputc('\n', stderr);
  }
  va_end(arguments);
  exit(1);
}

void fgWarning(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  fputs("freeglut: ", stderr);
  vfprintf(stderr, format, arguments);
  fputc('\n', stderr);
  va_end(arguments);
}

/* GL 2.0's buffer calls, which the shapes use only where GLUT has GL 2.0:
   never loaded here. */
FGH_PFNGLGENBUFFERSPROC fghGenBuffers;
FGH_PFNGLDELETEBUFFERSPROC fghDeleteBuffers;
FGH_PFNGLBINDBUFFERPROC fghBindBuffer;
FGH_PFNGLBUFFERDATAPROC fghBufferData;
FGH_PFNGLENABLEVERTEXATTRIBARRAYPROC fghEnableVertexAttribArray;
FGH_PFNGLDISABLEVERTEXATTRIBARRAYPROC fghDisableVertexAttribArray;
FGH_PFNGLVERTEXATTRIBPOINTERPROC fghVertexAttribPointer;
