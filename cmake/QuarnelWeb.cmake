# The browser build's GL: emscripten's legacy GL emulation, GLU's own
# gluLookAt and gluPerspective (GLU's source), GLUT's shapes (freeglut's
# source) with a shim that stands in for the rest of GLUT, and our mends
# over the emulation (platform/web/gl/). scripts/build-web.sh fetches the
# two sources from Debian and names them here.
set(QUARNEL_FREEGLUT_SOURCE "" CACHE PATH "freeglut's source tree")
set(QUARNEL_GLU_SOURCE "" CACHE PATH "GLU's source tree")
foreach(tree QUARNEL_FREEGLUT_SOURCE QUARNEL_GLU_SOURCE)
  if(NOT EXISTS "${${tree}}/src")
    message(FATAL_ERROR "${tree} must name a source tree; "
                        "scripts/build-web.sh fetches it")
  endif()
endforeach()

# Debian's emscripten runs its JavaScript optimiser with Debian's Node
# modules (acorn), which a Node of another origin does not look in.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK
                             "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(web ${PROJECT_SOURCE_DIR}/platform/web)
# The folder of static files that is the whole site.
set(QUARNEL_SITE_DIR ${PROJECT_BINARY_DIR}/site)
# The GL the system calls: the emulation, linked with the program.
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sLEGACY_GL_EMULATION)
add_library(quarnel_gl_mends STATIC ${web}/gl/gl_mends.cpp
                                    ${QUARNEL_GLU_SOURCE}/src/libutil/project.c)
target_include_directories(quarnel_gl_mends
                           PRIVATE ${PROJECT_SOURCE_DIR}
                                   ${QUARNEL_GLU_SOURCE}/src/include)
target_link_libraries(quarnel_gl_mends PUBLIC OpenGL::GL)
add_library(OpenGL::GLU INTERFACE IMPORTED)
target_link_libraries(OpenGL::GLU INTERFACE quarnel_gl_mends)

# freeglut's internal header would have X11 and GLX: EGL's header and an
# empty XInput header keep it to what the shapes need.
set(QUARNEL_GL_MENDS_OPTIONS -include ${web}/gl/gl_mends.h)
add_library(quarnel_glut STATIC ${QUARNEL_FREEGLUT_SOURCE}/src/fg_geometry.c
                                ${PROJECT_SOURCE_DIR}/render/glut_shapes/glut_shim.c)
target_include_directories(
  quarnel_glut PUBLIC ${QUARNEL_FREEGLUT_SOURCE}/include
  PRIVATE ${PROJECT_SOURCE_DIR} ${web}/gl/include ${QUARNEL_FREEGLUT_SOURCE}/src)
target_compile_options(quarnel_glut PRIVATE -include EGL/egl.h -w)
set_source_files_properties(${QUARNEL_FREEGLUT_SOURCE}/src/fg_geometry.c
                            PROPERTIES COMPILE_OPTIONS "${QUARNEL_GL_MENDS_OPTIONS}")
target_link_libraries(quarnel_glut PUBLIC quarnel_gl_mends)
