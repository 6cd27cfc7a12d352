/* The system's GL calls in the page go through this library, which sits
   over emscripten's legacy GL emulation and mends where the emulation
   (3.1.6, Debian 12's, and 3.1.69, Debian 13's) and the software
   rasterizers under WebGL draw GL 1.1 wrongly; gl_mends.cpp says what each
   mend does, why, and for which emscripten releases. The web build
   includes this header in every file of the system's code and of
   freeglut's shapes, before anything else; the names below then call the
   mends. */
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef __cplusplus
extern "C" {
#endif

void Mended_glBegin(GLenum mode);
void Mended_glEnd(void);
void Mended_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void Mended_glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void Mended_glColor3ub(GLubyte red, GLubyte green, GLubyte blue);
void Mended_glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void Mended_glHint(GLenum target, GLenum mode);
void Mended_glShadeModel(GLenum mode);
void Mended_glEnableClientState(GLenum array);
void Mended_glDisableClientState(GLenum array);
void Mended_glVertexPointer(GLint size, GLenum type, GLsizei stride,
                            const GLvoid *pointer);
void Mended_glNormalPointer(GLenum type, GLsizei stride, const GLvoid *pointer);
void Mended_glTexCoordPointer(GLint size, GLenum type, GLsizei stride,
                              const GLvoid *pointer);
void Mended_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void Mended_glDrawElements(GLenum mode, GLsizei count, GLenum type,
                           const GLvoid *indices);
void Mended_gluLookAt(GLdouble eye_x, GLdouble eye_y, GLdouble eye_z,
                      GLdouble centre_x, GLdouble centre_y, GLdouble centre_z,
                      GLdouble up_x, GLdouble up_y, GLdouble up_z);
/* Draws what the mends hold back for one draw; the swap calls it. */
void Quarnel_Draw_Gl_Batch(void);
/* The calls that need nothing mended but a current context. */
void Mended_glClear(GLbitfield mask);
void Mended_glClearColor(GLclampf red, GLclampf green, GLclampf blue,
                         GLclampf alpha);
void Mended_glClearDepth(GLclampd depth);
void Mended_glEnable(GLenum capability);
void Mended_glDepthFunc(GLenum function);
void Mended_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void Mended_glMatrixMode(GLenum mode);
void Mended_glLoadIdentity(void);
void Mended_glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void Mended_glGetFloatv(GLenum name, GLfloat *values);
void Mended_gluPerspective(GLdouble fov_y, GLdouble aspect, GLdouble near_z,
                           GLdouble far_z);

#ifdef __cplusplus
}
#endif

#define glBegin Mended_glBegin
#define glEnd Mended_glEnd
#define glVertex3f Mended_glVertex3f
#define glColor3f Mended_glColor3f
#define glColor3ub Mended_glColor3ub
#define glColor4f Mended_glColor4f
#define glHint Mended_glHint
#define glShadeModel Mended_glShadeModel
#define glEnableClientState Mended_glEnableClientState
#define glDisableClientState Mended_glDisableClientState
#define glVertexPointer Mended_glVertexPointer
#define glNormalPointer Mended_glNormalPointer
#define glTexCoordPointer Mended_glTexCoordPointer
#define glDrawArrays Mended_glDrawArrays
#define glDrawElements Mended_glDrawElements
#define gluLookAt Mended_gluLookAt
#define glClear Mended_glClear
#define glClearColor Mended_glClearColor
#define glClearDepth Mended_glClearDepth
#define glEnable Mended_glEnable
#define glDepthFunc Mended_glDepthFunc
#define glViewport Mended_glViewport
#define glMatrixMode Mended_glMatrixMode
#define glLoadIdentity Mended_glLoadIdentity
#define glTranslatef Mended_glTranslatef
#define glGetFloatv Mended_glGetFloatv
#define gluPerspective Mended_gluPerspective
