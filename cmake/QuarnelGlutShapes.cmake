# GLUT's shapes for a Linux desktop without an X display (a Wayland desktop
# without XWayland, or SDL's other drivers), where Debian's freeglut cannot
# start: its glutInit opens an X display. freeglut's own fg_geometry.c, from
# Debian's source of the same freeglut, with the shim that stands in for
# glutInit and the rest of GLUT (as in the browser). render/glut_choice.cpp
# picks these or Debian's freeglut as GLUT starts.
#
# The program links both. Every symbol of the shapes' is hidden, so that
# none can stand in for Debian's freeglut's own (fgState, fgError, …), and
# the four calls the program makes are renamed, so that its own calls reach
# Debian's freeglut unless the choice says otherwise.
set(QUARNEL_FREEGLUT_SOURCE "" CACHE PATH "freeglut's source tree")
if(NOT EXISTS "${QUARNEL_FREEGLUT_SOURCE}/src/fg_geometry.c")
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/source-tree.sh freeglut "freeglut-*"
    OUTPUT_VARIABLE fetched_tree
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE fetch_failed)
  if(fetch_failed)
    message(FATAL_ERROR "freeglut's source could not be fetched "
                        "(scripts/source-tree.sh freeglut); name a tree with "
                        "-DQUARNEL_FREEGLUT_SOURCE=")
  endif()
  set(QUARNEL_FREEGLUT_SOURCE ${fetched_tree}
      CACHE PATH "freeglut's source tree" FORCE)
endif()

add_library(
  quarnel_glut_shapes STATIC ${QUARNEL_FREEGLUT_SOURCE}/src/fg_geometry.c
                             ${PROJECT_SOURCE_DIR}/render/glut_shapes/glut_shim.c)
target_include_directories(
  quarnel_glut_shapes PRIVATE ${QUARNEL_FREEGLUT_SOURCE}/include
                              ${QUARNEL_FREEGLUT_SOURCE}/src)
# -w: freeglut's code is theirs, built as it comes.
target_compile_options(quarnel_glut_shapes PRIVATE -fvisibility=hidden -w)
target_compile_definitions(
  quarnel_glut_shapes
  PRIVATE glutInit=Shapes_glutInit glutGet=Shapes_glutGet
          glutInitErrorFunc=Shapes_glutInitErrorFunc
          glutSolidSphere=Shapes_glutSolidSphere)
target_link_libraries(quarnel_glut_shapes PUBLIC OpenGL::GL)

# The program reaches Debian's freeglut through dlsym alone, once
# render/glut_choice.cpp has chosen it, so the linker's --as-needed would
# drop it: it is linked as needed all the same.
set(CMAKE_LINK_LIBRARY_USING_QUARNEL_NEEDED
    "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_QUARNEL_NEEDED_SUPPORTED TRUE)
target_link_libraries(
  quarnel_glut INTERFACE "$<LINK_LIBRARY:QUARNEL_NEEDED,${QUARNEL_FREEGLUT}>")
