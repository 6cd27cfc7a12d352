# The application's icon, drawn from packaging/'s SVG at build time: PNGs of
# any size (rsvg-convert), its pixels for a program to carry (X windows show
# them from _NET_WM_ICON), and a Windows .ico. ImageMagick is found by its
# Debian name, since a convert earlier on PATH may be another program.
set(QUARNEL_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/io.github.quarnel.Quarnel.svg)
find_program(QUARNEL_RSVG_CONVERT rsvg-convert)
find_program(QUARNEL_IMAGEMAGICK NAMES convert-im6.q16 magick)

# The icon as a PNG of size x size, made by the build in the calling
# folder's build folder (each size once per folder); its path in OUT.
function(quarnel_icon_png size out)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/icon)
  set(png ${dir}/${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${QUARNEL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
            ${QUARNEL_ICON_SVG}
    DEPENDS ${QUARNEL_ICON_SVG}
    VERBATIM)
  set(${out} ${png} PARENT_SCOPE)
endfunction()

# A C++ source that defines sdl_backend::App_Icon(): the icon's pixels at
# each size given, as 8-bit RGBA rows, top row first.
function(quarnel_icon_pixels_source source)
  set(raws)
  foreach(size ${ARGN})
    quarnel_icon_png(${size} png)
    set(raw ${CMAKE_CURRENT_BINARY_DIR}/icon/${size}.rgba)
    add_custom_command(
      OUTPUT ${raw}
      COMMAND ${QUARNEL_IMAGEMAGICK} ${png} -depth 8 RGBA:${raw}
      DEPENDS ${png}
      VERBATIM)
    list(APPEND raws ${raw})
  endforeach()
  string(REPLACE ";" "," sizes "${ARGN}")
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${source}
            -DDIR=${CMAKE_CURRENT_BINARY_DIR}/icon
            -DSIZES=${sizes} -P ${PROJECT_SOURCE_DIR}/cmake/embed-icon.cmake
    DEPENDS ${raws} ${PROJECT_SOURCE_DIR}/cmake/embed-icon.cmake
    VERBATIM)
endfunction()

# A Windows .ico holding the icon at each size given.
function(quarnel_icon_ico ico)
  set(pngs)
  foreach(size ${ARGN})
    quarnel_icon_png(${size} png)
    list(APPEND pngs ${png})
  endforeach()
  add_custom_command(
    OUTPUT ${ico}
    COMMAND ${QUARNEL_IMAGEMAGICK} ${pngs} ${ico}
    DEPENDS ${pngs}
    VERBATIM)
endfunction()
