# What `cmake --install` puts where, and the packages CPack makes of it: a
# Debian package on Linux, a zip on Windows.
include(GNUInstallDirs)

set(QUARNEL_APP_ID io.github.quarnel.Quarnel)
set(QUARNEL_RELEASE_DATE 2026-12-12)
# No licence has been chosen yet: every right is reserved.
set(QUARNEL_LICENSE LicenseRef-proprietary)
set(QUARNEL_MAINTAINER
    "Quarnel maintainers <maintainers@users.noreply.c-seed-b88619b1.example>")

# Directories the install makes are 0755 whatever the umask, as packages
# want them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)

if(WIN32)
  # One folder, as Windows programs come: quarnel.exe with freeglut.dll
  # next to it, where Windows looks first.
  install(TARGETS quarnel RUNTIME DESTINATION .)
  install(FILES $<TARGET_RUNTIME_DLLS:quarnel> DESTINATION .)
else()
  install(TARGETS quarnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  include(${CMAKE_CURRENT_LIST_DIR}/QuarnelMenuEntry.cmake)
endif()

set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VENDOR "Quarnel maintainers")
set(CPACK_PACKAGE_CONTACT "${QUARNEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person viewer of a small 3-D scene")
set(CPACK_PACKAGE_DESCRIPTION
    "Quarnel lets you walk over a floor grid towards a coloured cube wrapped
in a violet sphere, and look around with the mouse. At start it asks
whether to run full-screen at 640 x 480, or in a 640 x 480 window.

W, A, S, D or the arrow keys walk and side-step, the mouse turns and
looks up and down, F1 switches between window and full screen, and
Escape quits. It draws with OpenGL 1.1, GLU and freeglut, over SDL2.")
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the libraries the binary links and names the
# packages that ship them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GTK draws the message boxes on a scaled desktop, loaded only there, so
# dpkg-shlibdeps cannot see it; without it SDL's small boxes stand in. On
# Wayland without X, SDL shows the boxes through zenity; without it the
# question goes to standard error and its default answer is taken.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgtk-3-0t64 | libgtk-3-0, zenity")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
