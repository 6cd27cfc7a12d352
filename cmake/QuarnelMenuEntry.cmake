# The menu entry, the icon, the AppStream metainfo, the manual page and the
# documents a Debian package carries, for a Linux desktop.
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

configure_file(${packaging}/${QUARNEL_APP_ID}.metainfo.xml.in
               ${generated}/${QUARNEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/quarnel.1.in ${generated}/quarnel.1 @ONLY)
configure_file(${packaging}/changelog ${generated}/changelog COPYONLY)

# The icon's PNG sizes are drawn from its SVG: 48 x 48, the size every
# icon theme falls back on, and 256 x 256 for large views.
find_program(QUARNEL_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_sizes 48 256)
set(icon_pngs)
foreach(size ${icon_sizes})
  set(png ${generated}/icons/${size}x${size}/${QUARNEL_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
    COMMAND ${QUARNEL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
            ${packaging}/${QUARNEL_APP_ID}.svg
    DEPENDS ${packaging}/${QUARNEL_APP_ID}.svg
    VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()

# gzip -n leaves out the name and time, so that the same sources make the
# same package.
find_program(QUARNEL_GZIP gzip REQUIRED)
set(gzipped)
foreach(document quarnel.1 changelog)
  add_custom_command(
    OUTPUT ${generated}/${document}.gz
    COMMAND ${QUARNEL_GZIP} -9 -n -k -f ${generated}/${document}
    DEPENDS ${generated}/${document}
    VERBATIM)
  list(APPEND gzipped ${generated}/${document}.gz)
endforeach()
add_custom_target(quarnel_desktop_files ALL DEPENDS ${icon_pngs} ${gzipped})

set(data ${CMAKE_INSTALL_DATADIR})
install(FILES ${packaging}/${QUARNEL_APP_ID}.desktop
        DESTINATION ${data}/applications)
install(FILES ${packaging}/${QUARNEL_APP_ID}.svg
        DESTINATION ${data}/icons/hicolor/scalable/apps)
foreach(size ${icon_sizes})
  install(FILES ${generated}/icons/${size}x${size}/${QUARNEL_APP_ID}.png
          DESTINATION ${data}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${generated}/${QUARNEL_APP_ID}.metainfo.xml
        DESTINATION ${data}/metainfo)
install(FILES ${generated}/quarnel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${generated}/changelog.gz
        DESTINATION ${data}/doc/quarnel)
