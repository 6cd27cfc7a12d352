// The mends over emscripten's legacy GL emulation, the one rule the page
// adds to GL (with no current context, as before wglMakeCurrent on Windows,
// a GL call does nothing; the emulation would throw), and the mend over
// the software rasterizers that draw WebGL without a GPU. Each mend knows
// the emscripten releases whose emulation has its fault, and is built for
// those alone. Each can be left out for a test that shows the fault it
// mends: the page's address names those to leave out, e.g.
// ?without=vertex-colours; the page lists the mends this build has in
// quarnelMends.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/version.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/web/gl/gl_mends.h"

// The emulation's own calls; the names above are the mends'.
#undef glBegin
#undef glEnd
#undef glVertex3f
#undef glColor3f
#undef glColor3ub
#undef glColor4f
#undef glHint
#undef glShadeModel
#undef glEnableClientState
#undef glDisableClientState
#undef glVertexPointer
#undef glNormalPointer
#undef glTexCoordPointer
#undef glDrawArrays
#undef glDrawElements
#undef gluLookAt
#undef glClear
#undef glClearColor
#undef glClearDepth
#undef glEnable
#undef glDepthFunc
#undef glViewport
#undef glMatrixMode
#undef glLoadIdentity
#undef glTranslatef
#undef glGetFloatv
#undef gluPerspective

extern "C" {
// The emulation's gluLookAt, under the name emscripten gives every GL call
// besides its own; gluLookAt itself is GLU's (project.c, from GLU's source).
void emscripten_gluLookAt(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble,
                          GLdouble, GLdouble, GLdouble, GLdouble);
}

namespace {

// An emscripten release as one number: 3.1.69 is 3'001'069.
constexpr long Release(long major, long minor, long tiny) {
  return major * 1'000'000 + minor * 1'000 + tiny;
}
constexpr long kThisRelease =
    Release(__EMSCRIPTEN_major__, __EMSCRIPTEN_minor__, __EMSCRIPTEN_tiny__);
// The faults have been looked for in 3.1.6 (Debian 12's emscripten) and
// 3.1.69 (Debian 13's), and each below is in both. A mend names the first
// release whose emulation no longer has its fault, or kStill while none is
// known; a release after 3.1.69 is taken to have the fault too. Should it
// be gone there, the mend's test fails (the page draws right without the
// mend), and the mend is given that release.
constexpr long kStill = std::numeric_limits<long>::max();

// Whether the page's address leaves this mend out.
EM_JS(int, quarnel_mend_left_out, (const char* name), {
  var without = new URLSearchParams(location.search).get('without');
  return without && without.split(',').indexOf(UTF8ToString(name)) >= 0;
});

// The mends this build has, for the tests: each one's fault must show
// without it.
EM_JS(void, quarnel_list_mends, (const char* names),
      { globalThis.quarnelMends = UTF8ToString(names).split(','); });

struct Mend {
  const char* name;
  // The first emscripten release without the fault, or kStill; the
  // rasterizers' mend has no release, as the fault is not emscripten's.
  long needed_before = kStill;
  int on = -1;  // -1 until the page has been asked
  bool Built() const { return kThisRelease < needed_before; }
  bool On() {
    if (on < 0) on = Built() && !quarnel_mend_left_out(name) ? 1 : 0;
    return on == 1;
  }
};

Mend context_rule{"no-context", kStill};
Mend vertex_colours{"vertex-colours", kStill};
Mend colour_after_end{"colour-after-end", kStill};
Mend draw_elements{"draw-elements", kStill};
Mend hints{"hints", kStill};
Mend shade_model{"shade-model", kStill};
Mend look_at{"look-at", kStill};
Mend clip_lines{"clip-lines", kStill};

struct Mends_Listed {
  Mends_Listed() {
    std::string names;
    for (const Mend* mend :
         {&context_rule, &vertex_colours, &colour_after_end, &draw_elements,
          &hints, &shade_model, &look_at, &clip_lines})
      if (mend->Built())
        names += (names.empty() ? "" : ",") + std::string(mend->name);
    quarnel_list_mends(names.c_str());
  }
} mends_listed;

bool Has_Context() {
  return !context_rule.On() || emscripten_webgl_get_current_context() != 0;
}

// glBegin to glEnd, gathered here: the emulation stores each vertex's data
// in the order of the calls, so a colour set once for several vertices
// lands on the wrong ones (the grid's lines and the cube's faces come out
// as garbage). Each vertex takes the colour current at its glVertex, and
// glEnd draws them all from arrays, quads as two triangles each.
struct Immediate {
  bool open = false;
  GLenum mode = 0;
  std::vector<GLfloat> positions;
  std::vector<GLfloat> colours;
  GLfloat colour[4] = {1, 1, 1, 1};  // the current colour
};
Immediate immediate;

// The client arrays as the program set them, to put back after a draw of
// our own.
struct Client_Array {
  bool enabled = false;
  GLint size = 0;
  GLenum type = 0;
  GLsizei stride = 0;
  const GLvoid* pointer = nullptr;
};
Client_Array vertex_array, normal_array, texture_array;

void Set_Colour(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  const GLfloat colour[4] = {red, green, blue, alpha};
  std::memcpy(immediate.colour, colour, sizeof colour);
  // Outside glBegin and glEnd the colour is current at once, for arrays.
  if (!immediate.open) glColor4f(red, green, blue, alpha);
}

// Vertices of quads as triangles: (0 1 2) and (0 2 3) of each.
template <typename T>
std::vector<T> Quads_As_Triangles(const std::vector<T>& data, int per_vertex) {
  std::vector<T> triangles;
  const std::size_t quad = 4 * per_vertex;
  for (std::size_t start = 0; start + quad <= data.size(); start += quad)
    for (int corner : {0, 1, 2, 0, 2, 3})
      for (int i = 0; i < per_vertex; ++i)
        triangles.push_back(data[start + corner * per_vertex + i]);
  return triangles;
}

void Restore_Client_Array(GLenum array, const Client_Array& state) {
  if (state.enabled)
    glEnableClientState(array);
  else
    glDisableClientState(array);
}

// Gathered vertices wait in one batch while the program draws more of the
// same kind with nothing between (the grid is 201 pairs of glBegin and
// glEnd a frame), and go to the emulation in one draw: each draw costs the
// emulation far more than its vertices do. Any other GL call draws the
// batch first, and so does the swap.
struct Batch {
  GLenum mode = 0;
  std::vector<GLfloat> positions;
  std::vector<GLfloat> colours;
};
Batch batch;

// Lines as the rasterizer is to have them: cut to the view and a margin
// round it. The software rasterizers that draw WebGL where there is no GPU
// draw lines that reach far beyond the view wrongly: Mesa 25's llvmpipe
// (Debian 13's, and lavapipe over it) draws a line with an end some 25,000
// pixels or more outside the view as blocks, or not at all; Chromium's
// SwiftShader leaves out every line with an end behind the eye. The grid's
// lines are 1,000 units long and pass under the eye. The margin keeps the
// cut ends off the picture, so that what shows of each line is the same.
// The fault is the rasterizers', not emscripten's: the mend is built for
// every release.
//
// How far the bounds lie from the view's middle, in half-widths and
// half-heights of the view: half a view beyond each edge.
constexpr double kViewMargin = 2;

// The matrix product a b, column by column as GL keeps them.
void Multiply(const double a[16], const double b[16], double product[16]) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      product[column * 4 + row] = sum;
    }
}

void Cut_Lines_To_View() {
  // The batch is drawn before any call that moves the matrices: these are
  // the ones its lines were drawn under.
  GLfloat model_view[16], projection[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, model_view);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  double m[16], p[16], to_clip[16];
  for (int i = 0; i < 16; ++i) {
    m[i] = model_view[i];
    p[i] = projection[i];
  }
  Multiply(p, m, to_clip);
  // How far inside each bound a point is (negative outside), in clip
  // space: the near plane, then the margin's left, right, bottom and top.
  const auto inside = [&to_clip](const GLfloat* position, double distance[5]) {
    double clip[4];
    for (int row = 0; row < 4; ++row)
      clip[row] = to_clip[row] * position[0] + to_clip[4 + row] * position[1] +
                  to_clip[8 + row] * position[2] + to_clip[12 + row];
    const double w = clip[3], reach = kViewMargin * clip[3];
    distance[0] = clip[2] + w;
    distance[1] = reach + clip[0];
    distance[2] = reach - clip[0];
    distance[3] = reach + clip[1];
    distance[4] = reach - clip[1];
  };
  // The values at t along from start to end (t = 0 and 1 give them exactly).
  const auto along = [](const GLfloat* start, const GLfloat* end, int count,
                        double t, std::vector<GLfloat>* values) {
    for (int i = 0; i < count; ++i)
      values->push_back(
          static_cast<GLfloat>(start[i] + t * (double(end[i]) - start[i])));
  };
  std::vector<GLfloat> positions, colours;
  const std::size_t lines = batch.positions.size() / 6;
  for (std::size_t line = 0; line < lines; ++line) {
    const GLfloat* position = &batch.positions[line * 6];
    const GLfloat* colour = &batch.colours[line * 8];
    double start_inside[5], end_inside[5];
    inside(position, start_inside);
    inside(position + 3, end_inside);
    // The part of the line inside every bound.
    double from = 0, to = 1;
    for (int bound = 0; bound < 5; ++bound) {
      const double a = start_inside[bound], b = end_inside[bound];
      if (a < 0 && b < 0) to = 0;  // all of it outside
      if (a < 0 && b >= 0) from = std::max(from, a / (a - b));
      if (a >= 0 && b < 0) to = std::min(to, a / (a - b));
    }
    if (from >= to) continue;
    for (const double t : {from, to}) {
      along(position, position + 3, 3, t, &positions);
      along(colour, colour + 4, 4, t, &colours);
    }
  }
  batch.positions.swap(positions);
  batch.colours.swap(colours);
}

void Draw_Batch() {
  if (batch.mode == GL_LINES && clip_lines.On()) Cut_Lines_To_View();
  const GLsizei count = static_cast<GLsizei>(batch.positions.size() / 3);
  if (count == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, batch.positions.data());
  glColorPointer(4, GL_FLOAT, 0, batch.colours.data());
  glDrawArrays(batch.mode, 0, count);
  batch.positions.clear();
  batch.colours.clear();
  glDisableClientState(GL_COLOR_ARRAY);
  Restore_Client_Array(GL_VERTEX_ARRAY, vertex_array);
  Restore_Client_Array(GL_NORMAL_ARRAY, normal_array);
  Restore_Client_Array(GL_TEXTURE_COORD_ARRAY, texture_array);
  if (vertex_array.pointer)
    glVertexPointer(vertex_array.size, vertex_array.type, vertex_array.stride,
                    vertex_array.pointer);
}

// The program's arrays back, after a draw from arrays of ours.
void Restore_Program_Pointers() {
  if (vertex_array.pointer)
    glVertexPointer(vertex_array.size, vertex_array.type, vertex_array.stride,
                    vertex_array.pointer);
  if (normal_array.pointer)
    glNormalPointer(normal_array.type, normal_array.stride,
                    normal_array.pointer);
  if (texture_array.pointer)
    glTexCoordPointer(texture_array.size, texture_array.type,
                      texture_array.stride, texture_array.pointer);
}

// Strips drawn from the program's arrays by index (the sphere's ten a
// frame), joined into one strip by degenerate triangles, in the program's
// current colour.
struct Strip_Batch {
  GLint vertex_size = 0, texture_size = 0;
  bool normals = false, textures = false;
  std::vector<GLfloat> positions, normal_data, texture_data;
  GLsizei count = 0;
};
Strip_Batch strips;

void Draw_Strips() {
  if (strips.count == 0) return;
  glVertexPointer(strips.vertex_size, GL_FLOAT, 0, strips.positions.data());
  if (strips.normals) glNormalPointer(GL_FLOAT, 0, strips.normal_data.data());
  if (strips.textures)
    glTexCoordPointer(strips.texture_size, GL_FLOAT, 0,
                      strips.texture_data.data());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, strips.count);
  strips.positions.clear();
  strips.normal_data.clear();
  strips.texture_data.clear();
  strips.count = 0;
  Restore_Program_Pointers();
}

// Lines and triangles batch as they are; quads as two triangles each.
void Add_Gathered_To_Batch() {
  GLenum mode = immediate.mode;
  std::vector<GLfloat> positions = immediate.positions;
  std::vector<GLfloat> colours = immediate.colours;
  if (mode == GL_QUADS) {
    positions = Quads_As_Triangles(positions, 3);
    colours = Quads_As_Triangles(colours, 4);
    mode = GL_TRIANGLES;
  }
  const bool batches = mode == GL_LINES || mode == GL_TRIANGLES;
  Draw_Strips();
  if (batch.mode != mode || !batches) Draw_Batch();
  batch.mode = mode;
  batch.positions.insert(batch.positions.end(), positions.begin(),
                         positions.end());
  batch.colours.insert(batch.colours.end(), colours.begin(), colours.end());
  if (!batches) Draw_Batch();
}

// Draws what waits in the batch, before a call that is not one of the
// program's glBegin to glEnd.
bool Has_Context_And_Batch_Drawn() {
  if (!Has_Context()) return false;
  Draw_Batch();
  Draw_Strips();
  return true;
}

Client_Array* Array_Of(GLenum array) {
  switch (array) {
    case GL_VERTEX_ARRAY:
      return &vertex_array;
    case GL_NORMAL_ARRAY:
      return &normal_array;
    case GL_TEXTURE_COORD_ARRAY:
      return &texture_array;
  }
  return nullptr;
}

// The index'th element of an array of floats.
const GLfloat* Element(const Client_Array& array, GLuint index) {
  const GLsizei stride =
      array.stride ? array.stride
                   : static_cast<GLsizei>(array.size * sizeof(GLfloat));
  return reinterpret_cast<const GLfloat*>(
      static_cast<const char*>(array.pointer) + index * stride);
}

GLuint Index_At(GLenum type, const GLvoid* indices, GLsizei place) {
  switch (type) {
    case GL_UNSIGNED_BYTE:
      return static_cast<const GLubyte*>(indices)[place];
    case GL_UNSIGNED_SHORT:
      return static_cast<const GLushort*>(indices)[place];
    default:
      return static_cast<const GLuint*>(indices)[place];
  }
}

// The elements of an enabled float array in the order the indices give.
std::vector<GLfloat> Gathered(const Client_Array& array, GLsizei count,
                              GLenum type, const GLvoid* indices) {
  std::vector<GLfloat> data;
  data.reserve(count * array.size);
  for (GLsizei place = 0; place < count; ++place) {
    const GLfloat* element = Element(array, Index_At(type, indices, place));
    data.insert(data.end(), element, element + array.size);
  }
  return data;
}

// Appends a strip's elements, each of this many floats, joined to the
// strips before it by repeating the last element and the strip's first
// (and the first once more where the strip would start at an odd place,
// which would turn its triangles round).
void Join_Strip(std::vector<GLfloat>* joined, const std::vector<GLfloat>& strip,
                int size, GLsizei joined_count) {
  if (joined_count > 0) {
    const std::vector<GLfloat> last(joined->end() - size, joined->end());
    joined->insert(joined->end(), last.begin(), last.end());
    for (int copies = joined_count % 2 ? 2 : 1; copies > 0; --copies)
      joined->insert(joined->end(), strip.begin(), strip.begin() + size);
  }
  joined->insert(joined->end(), strip.begin(), strip.end());
}

bool Can_Gather(const Client_Array& array) {
  return !array.enabled || (array.type == GL_FLOAT && array.pointer);
}

}  // namespace

extern "C" {

void Quarnel_Draw_Gl_Batch(void) { Has_Context_And_Batch_Drawn(); }

void Mended_glBegin(GLenum mode) {
  if (!Has_Context()) return;
  Draw_Strips();
  if (!vertex_colours.On()) return glBegin(mode);
  immediate.open = true;
  immediate.mode = mode;
  immediate.positions.clear();
  immediate.colours.clear();
}

void Mended_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!Has_Context()) return;
  if (!vertex_colours.On()) return glVertex3f(x, y, z);
  if (!immediate.open) return;
  immediate.positions.insert(immediate.positions.end(), {x, y, z});
  immediate.colours.insert(immediate.colours.end(), immediate.colour,
                           immediate.colour + 4);
}

void Mended_glEnd(void) {
  if (!Has_Context()) return;
  if (vertex_colours.On()) {
    Add_Gathered_To_Batch();
    immediate.open = false;
  } else {
    glEnd();
  }
  // The colour last set between glBegin and glEnd is the current colour
  // after them, as GL has it (the sphere is drawn in the cube's last
  // colour); the emulation forgets it.
  if (colour_after_end.On())
    glColor4f(immediate.colour[0], immediate.colour[1], immediate.colour[2],
              immediate.colour[3]);
}

void Mended_glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  if (!Has_Context()) return;
  // Between glBegin and glEnd a colour is the vertices' own.
  if (!immediate.open) {
    Draw_Batch();
    Draw_Strips();
  }
  if (!vertex_colours.On()) {
    const GLfloat colour[4] = {red, green, blue, alpha};
    std::memcpy(immediate.colour, colour, sizeof colour);
    return glColor4f(red, green, blue, alpha);
  }
  Set_Colour(red, green, blue, alpha);
}

void Mended_glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  Mended_glColor4f(red, green, blue, 1);
}

void Mended_glColor3ub(GLubyte red, GLubyte green, GLubyte blue) {
  Mended_glColor4f(red / 255.0f, green / 255.0f, blue / 255.0f, 1);
}

// WebGL has none of GL 1.1's quality hints: it always interpolates with
// perspective correction. The emulation passes them on, and WebGL answers
// GL_INVALID_ENUM.
void Mended_glHint(GLenum target, GLenum mode) {
  if (!Has_Context_And_Batch_Drawn()) return;
  const bool webgl_has_it = target == GL_GENERATE_MIPMAP_HINT;
  if (hints.On() && !webgl_has_it) return;
  glHint(target, mode);
}

// WebGL shades smoothly, GL_SMOOTH's way; the emulation warns on every
// call. Flat shading is not to be had, and is never asked for.
void Mended_glShadeModel(GLenum mode) {
  if (!Has_Context_And_Batch_Drawn()) return;
  if (shade_model.On()) return;
  glShadeModel(mode);
}

void Mended_glEnableClientState(GLenum array) {
  if (!Has_Context_And_Batch_Drawn()) return;
  if (Client_Array* state = Array_Of(array)) state->enabled = true;
  glEnableClientState(array);
}

void Mended_glDisableClientState(GLenum array) {
  if (!Has_Context_And_Batch_Drawn()) return;
  if (Client_Array* state = Array_Of(array)) state->enabled = false;
  glDisableClientState(array);
}

void Mended_glVertexPointer(GLint size, GLenum type, GLsizei stride,
                            const GLvoid* pointer) {
  if (!Has_Context_And_Batch_Drawn()) return;
  vertex_array = {vertex_array.enabled, size, type, stride, pointer};
  glVertexPointer(size, type, stride, pointer);
}

void Mended_glNormalPointer(GLenum type, GLsizei stride,
                            const GLvoid* pointer) {
  if (!Has_Context_And_Batch_Drawn()) return;
  normal_array = {normal_array.enabled, 3, type, stride, pointer};
  glNormalPointer(type, stride, pointer);
}

void Mended_glTexCoordPointer(GLint size, GLenum type, GLsizei stride,
                              const GLvoid* pointer) {
  if (!Has_Context_And_Batch_Drawn()) return;
  texture_array = {texture_array.enabled, size, type, stride, pointer};
  glTexCoordPointer(size, type, stride, pointer);
}

void Mended_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (!Has_Context_And_Batch_Drawn()) return;
  glDrawArrays(mode, first, count);
}

// With separate vertex and normal arrays, the emulation copies only as many
// vertices as there are indices, from the start of each array, and the
// sphere comes out distorted. The indexed elements are gathered here in
// index order and drawn as plain arrays, which the emulation copies whole.
void Mended_glDrawElements(GLenum mode, GLsizei count, GLenum type,
                           const GLvoid* indices) {
  if (!Has_Context()) return;
  Draw_Batch();
  if (!draw_elements.On() || !vertex_array.enabled ||
      !Can_Gather(vertex_array) || !Can_Gather(normal_array) ||
      !Can_Gather(texture_array)) {
    Draw_Strips();
    return glDrawElements(mode, count, type, indices);
  }
  const bool same_arrays = strips.vertex_size == vertex_array.size &&
                           strips.normals == normal_array.enabled &&
                           strips.textures == texture_array.enabled &&
                           strips.texture_size == texture_array.size;
  if (mode != GL_TRIANGLE_STRIP || !same_arrays) Draw_Strips();
  const auto join = [&](std::vector<GLfloat>* joined,
                        const Client_Array& array) {
    Join_Strip(joined, Gathered(array, count, type, indices), array.size,
               strips.count);
  };
  if (mode == GL_TRIANGLE_STRIP && count > 0) {
    strips.vertex_size = vertex_array.size;
    strips.normals = normal_array.enabled;
    strips.textures = texture_array.enabled;
    strips.texture_size = texture_array.size;
    join(&strips.positions, vertex_array);
    if (strips.normals) join(&strips.normal_data, normal_array);
    if (strips.textures) join(&strips.texture_data, texture_array);
    strips.count =
        static_cast<GLsizei>(strips.positions.size() / vertex_array.size);
    return;
  }
  std::vector<GLfloat> positions, normals, textures;
  positions = Gathered(vertex_array, count, type, indices);
  glVertexPointer(vertex_array.size, GL_FLOAT, 0, positions.data());
  if (normal_array.enabled) {
    normals = Gathered(normal_array, count, type, indices);
    glNormalPointer(GL_FLOAT, 0, normals.data());
  }
  if (texture_array.enabled) {
    textures = Gathered(texture_array, count, type, indices);
    glTexCoordPointer(texture_array.size, GL_FLOAT, 0, textures.data());
  }
  glDrawArrays(mode, 0, count);
  Restore_Program_Pointers();
}

// GLU's own gluLookAt: the emulation's hands its arguments to its matrix
// library in the wrong order, and does nothing that shows.
void Mended_gluLookAt(GLdouble eye_x, GLdouble eye_y, GLdouble eye_z,
                      GLdouble centre_x, GLdouble centre_y, GLdouble centre_z,
                      GLdouble up_x, GLdouble up_y, GLdouble up_z) {
  if (!Has_Context_And_Batch_Drawn()) return;
  if (look_at.On())
    gluLookAt(eye_x, eye_y, eye_z, centre_x, centre_y, centre_z, up_x, up_y,
              up_z);
  else
    emscripten_gluLookAt(eye_x, eye_y, eye_z, centre_x, centre_y, centre_z,
                         up_x, up_y, up_z);
}

void Mended_glClear(GLbitfield mask) {
  if (Has_Context_And_Batch_Drawn()) glClear(mask);
}

void Mended_glClearColor(GLclampf red, GLclampf green, GLclampf blue,
                         GLclampf alpha) {
  if (Has_Context_And_Batch_Drawn()) glClearColor(red, green, blue, alpha);
}

void Mended_glClearDepth(GLclampd depth) {
  if (Has_Context_And_Batch_Drawn()) glClearDepth(depth);
}

void Mended_glEnable(GLenum capability) {
  if (Has_Context_And_Batch_Drawn()) glEnable(capability);
}

void Mended_glDepthFunc(GLenum function) {
  if (Has_Context_And_Batch_Drawn()) glDepthFunc(function);
}

void Mended_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (Has_Context_And_Batch_Drawn()) glViewport(x, y, width, height);
}

void Mended_glMatrixMode(GLenum mode) {
  if (Has_Context_And_Batch_Drawn()) glMatrixMode(mode);
}

void Mended_glLoadIdentity(void) {
  if (Has_Context_And_Batch_Drawn()) glLoadIdentity();
}

void Mended_glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  if (Has_Context_And_Batch_Drawn()) glTranslatef(x, y, z);
}

void Mended_glGetFloatv(GLenum name, GLfloat* values) {
  if (Has_Context_And_Batch_Drawn()) glGetFloatv(name, values);
}

// GLU's own, as on the other platforms.
void Mended_gluPerspective(GLdouble fov_y, GLdouble aspect, GLdouble near_z,
                           GLdouble far_z) {
  if (Has_Context_And_Batch_Drawn())
    gluPerspective(fov_y, aspect, near_z, far_z);
}

}  // extern "C"
