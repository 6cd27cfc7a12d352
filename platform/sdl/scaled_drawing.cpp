#include "platform/sdl/scaled_drawing.h"

#include <SDL_opengl.h>

namespace sdl_backend {
namespace {

// The framebuffer calls of GL 3.0 (and ARB_framebuffer_object), which the
// GL 1.1 headers the program is built with do not declare.
struct Framebuffer_Calls {
  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers;
  PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
  PFNGLGENRENDERBUFFERSPROC gen_renderbuffers;
  PFNGLDELETERENDERBUFFERSPROC delete_renderbuffers;
  PFNGLBINDRENDERBUFFERPROC bind_renderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status;
  PFNGLBLITFRAMEBUFFERPROC blit_framebuffer;

  bool Complete() const {
    return gen_framebuffers && delete_framebuffers && bind_framebuffer &&
           gen_renderbuffers && delete_renderbuffers && bind_renderbuffer &&
           renderbuffer_storage && framebuffer_renderbuffer &&
           check_framebuffer_status && blit_framebuffer;
  }
};

template <typename Call>
Call Load(const char* name) {
  return reinterpret_cast<Call>(SDL_GL_GetProcAddress(name));
}

// Loaded with a context current; the same for every context of the driver.
const Framebuffer_Calls& Calls() {
  static const Framebuffer_Calls calls = {
      Load<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers"),
      Load<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers"),
      Load<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer"),
      Load<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers"),
      Load<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers"),
      Load<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer"),
      Load<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage"),
      Load<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer"),
      Load<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus"),
      Load<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer"),
  };
  return calls;
}

void Free_Framebuffer(const Framebuffer_Calls& gl, HGLRC context) {
  if (context->framebuffer) gl.delete_framebuffers(1, &context->framebuffer);
  const GLuint buffers[] = {context->colour, context->depth};
  if (context->colour) gl.delete_renderbuffers(2, buffers);
  context->framebuffer = context->colour = context->depth = 0;
  context->width = context->height = 0;
}

bool Make_Framebuffer(const Framebuffer_Calls& gl, HGLRC context, int width,
                      int height) {
  Free_Framebuffer(gl, context);
  gl.gen_framebuffers(1, &context->framebuffer);
  gl.bind_framebuffer(GL_FRAMEBUFFER, context->framebuffer);
  GLuint buffers[2];
  gl.gen_renderbuffers(2, buffers);
  context->colour = buffers[0];
  context->depth = buffers[1];
  gl.bind_renderbuffer(GL_RENDERBUFFER, context->colour);
  gl.renderbuffer_storage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                              GL_RENDERBUFFER, context->colour);
  gl.bind_renderbuffer(GL_RENDERBUFFER, context->depth);
  gl.renderbuffer_storage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, context->depth);
  if (gl.check_framebuffer_status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    gl.bind_framebuffer(GL_FRAMEBUFFER, 0);
    Free_Framebuffer(gl, context);
    return false;
  }
  context->width = width;
  context->height = height;
  return true;
}

}  // namespace

bool Draw_At_Program_Size(HGLRC context, HWND window) {
  if (window->scale == 1 && !context->framebuffer) return true;
  const Framebuffer_Calls& gl = Calls();
  if (window->scale == 1) {
    gl.bind_framebuffer(GL_FRAMEBUFFER, 0);
    Free_Framebuffer(gl, context);
    return true;
  }
  if (!gl.Complete()) return false;
  // The window's size now, which a window manager may have changed, in the
  // program's pixels: the size its WM_SIZE told.
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window->sdl_window, &width, &height);
  width = Program_Pixels(width, window->scale);
  height = Program_Pixels(height, window->scale);
  if (context->framebuffer && context->width == width &&
      context->height == height) {
    gl.bind_framebuffer(GL_FRAMEBUFFER, context->framebuffer);
    return true;
  }
  return width > 0 && height > 0 &&
         Make_Framebuffer(gl, context, width, height);
}

void Stretch_Over_Window(HGLRC context, HWND window) {
  if (!context->framebuffer) return;
  const Framebuffer_Calls& gl = Calls();
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window->sdl_window, &width, &height);
  gl.bind_framebuffer(GL_READ_FRAMEBUFFER, context->framebuffer);
  gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // At a whole scale each pixel is shown as a square of the same colour,
  // sharp, as compositors show an X program they scale; between, smoothed,
  // as Windows stretches one.
  const bool whole = window->scale == static_cast<int>(window->scale);
  gl.blit_framebuffer(0, 0, context->width, context->height, 0, 0, width,
                      height, GL_COLOR_BUFFER_BIT,
                      whole ? GL_NEAREST : GL_LINEAR);
  // The next frame at the window's size now, which a WM_SIZE may have
  // changed since.
  Draw_At_Program_Size(context, window);
}

}  // namespace sdl_backend
