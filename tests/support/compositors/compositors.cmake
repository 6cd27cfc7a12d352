# The headless desktops of sway, mutter and KWin, when the machine has what
# they need to be driven: the Wayland client library, GIO for D-Bus, and the
# protocol descriptions of wlroots' virtual pointer and KDE's fake input.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(QUARNEL_DESKTOP_LIBS IMPORTED_TARGET wayland-client
                    gio-unix-2.0)
endif()
find_program(QUARNEL_WAYLAND_SCANNER wayland-scanner)
# Debian ships the wlroots protocols with the Rust wayland-protocols crate's
# sources (Debian 12), or with its wayland-protocols-wlr crate's (Debian
# 13), and KDE's with plasma-wayland-protocols.
file(GLOB QUARNEL_VIRTUAL_POINTER_XML
     /usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable/wlr-virtual-pointer-unstable-v1.xml)
find_file(QUARNEL_FAKE_INPUT_XML fake-input.xml
          PATHS /usr/share/plasma-wayland-protocols NO_DEFAULT_PATH)

if(QUARNEL_DESKTOP_LIBS_FOUND AND QUARNEL_WAYLAND_SCANNER
   AND QUARNEL_VIRTUAL_POINTER_XML AND QUARNEL_FAKE_INPUT_XML)
  list(GET QUARNEL_VIRTUAL_POINTER_XML 0 virtual_pointer_xml)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/protocols)
  file(MAKE_DIRECTORY ${generated})
  set(protocol_sources)
  foreach(pair "wlr-virtual-pointer-unstable-v1|${virtual_pointer_xml}"
               "fake-input|${QUARNEL_FAKE_INPUT_XML}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 xml)
    add_custom_command(
      OUTPUT ${generated}/${name}-client-protocol.h ${generated}/${name}-protocol.c
      COMMAND ${QUARNEL_WAYLAND_SCANNER} client-header ${xml}
              ${generated}/${name}-client-protocol.h
      COMMAND ${QUARNEL_WAYLAND_SCANNER} private-code ${xml}
              ${generated}/${name}-protocol.c
      DEPENDS ${xml})
    list(APPEND protocol_sources ${generated}/${name}-client-protocol.h
         ${generated}/${name}-protocol.c)
  endforeach()
  add_library(quarnel_desktops STATIC
              support/compositors/compositor_children.cpp
              support/compositors/compositor_desktop.cpp
              support/compositors/sway_desktop.cpp
              support/compositors/kwin_desktop.cpp
              support/compositors/mutter_desktop.cpp
              support/compositors/session_bus.cpp
              support/compositors/wayland_input.cpp ${protocol_sources})
  target_include_directories(quarnel_desktops PUBLIC ${PROJECT_SOURCE_DIR}
                             PRIVATE ${generated})
  target_link_libraries(quarnel_desktops PUBLIC PkgConfig::QUARNEL_DESKTOP_LIBS
                                                quarnel_test_support X11::X11)
  set(QUARNEL_DESKTOPS ON)
else()
  message(STATUS "wayland-client, gio, wayland-scanner or the virtual input "
                 "protocols are missing: no sway, mutter or KWin tests")
  set(QUARNEL_DESKTOPS OFF)
endif()
