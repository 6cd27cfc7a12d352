/*
 * Connects as a Wayland client to a compositor's socket, binds the seat and whichever input-faking
 * protocols it advertises, and sends relative pointer motion and key taps through them. Globals
 * owns every proxy and the display; Add fills it during the constructor's first roundtrip. The
 * constructor then picks the wlroots virtual pointer when both it and a seat exist, and otherwise
 * KDE fake input. Move and Press_Key check which one was picked and end with a roundtrip, so a
 * true result means the compositor has processed the request.
 */
#include "tests/support/compositors/wayland_input.h"

#include <unistd.h>

#include <wayland-client.h>

#include <cstring>

#include "fake-input-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace test_support {

namespace {

constexpr uint32_t kKeyPressed = 1, kKeyReleased = 0;

// Monotonic milliseconds cut to 32 bits, the size of the virtual pointer's timestamp: tv_sec 5 and
// tv_nsec 250000000 give 5250.
uint32_t Now_Ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

struct Wayland_Input::Globals {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* pointer_manager = nullptr;
  zwlr_virtual_pointer_v1* pointer = nullptr;
  org_kde_kwin_fake_input* fake_input = nullptr;

  static void Add(void* data, wl_registry* registry, uint32_t name,
                  const char* interface, uint32_t version) {
    auto* self = static_cast<Globals*>(data);
    // Only the first advertised seat is bound, and the virtual pointer is created for that one.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat) {
      self->seat = static_cast<wl_seat*>(
          wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface,
                           zwlr_virtual_pointer_manager_v1_interface.name) ==
               0) {
      self->pointer_manager =
          static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
              registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) ==
                   0 &&
               version >= 4) {
      // Fake input is bound at version 4, and only when the compositor advertises 4 or higher.
      self->fake_input = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
          registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
  }
  static void Remove(void*, wl_registry*, uint32_t) {}

  // Objects made on the display are destroyed first, then the registry, and the display
  // disconnects last.
  ~Globals() {
    if (pointer) zwlr_virtual_pointer_v1_destroy(pointer);
    if (pointer_manager)
      zwlr_virtual_pointer_manager_v1_destroy(pointer_manager);
    if (fake_input) org_kde_kwin_fake_input_destroy(fake_input);
    if (seat) wl_seat_destroy(seat);
    if (registry) wl_registry_destroy(registry);
    if (display) wl_display_disconnect(display);
  }
};

Wayland_Input::Wayland_Input(const std::string& socket_path)
    : globals_(std::make_unique<Globals>()) {
  Globals& g = *globals_;
  g.display = wl_display_connect(socket_path.c_str());
  if (!g.display) {
    failure_ = "cannot connect to " + socket_path;
    return;
  }
  static const wl_registry_listener listener = {Globals::Add, Globals::Remove};
  g.registry = wl_display_get_registry(g.display);
  wl_registry_add_listener(g.registry, &listener, &g);
  // Waits until the compositor has announced its globals, so Add has run for each of them before
  // the choice below.
  wl_display_roundtrip(g.display);
  if (g.pointer_manager && g.seat) {
    g.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
        g.pointer_manager, g.seat);
  } else if (g.fake_input) {
    // Introduces the client to the compositor before any fake events are sent.
    org_kde_kwin_fake_input_authenticate(g.fake_input, "quarnel tests",
                                         "drives the viewer as a person");
  } else {
    failure_ = "the compositor offers neither virtual pointer nor fake input";
  }
  // Sends the virtual pointer's creation or the authentication, and waits for the compositor to
  // handle it.
  wl_display_roundtrip(g.display);
}

Wayland_Input::~Wayland_Input() = default;

bool Wayland_Input::Move(int dx, int dy) {
  Globals& g = *globals_;
  if (g.pointer) {
    // wl_fixed_from_int gives 24.8 fixed point, so a move of 3 becomes 768.
    zwlr_virtual_pointer_v1_motion(g.pointer, Now_Ms(), wl_fixed_from_int(dx),
                                   wl_fixed_from_int(dy));
    // The frame request closes the motion into one pointer event.
    zwlr_virtual_pointer_v1_frame(g.pointer);
  } else if (g.fake_input) {
    org_kde_kwin_fake_input_pointer_motion(g.fake_input, wl_fixed_from_int(dx),
                                           wl_fixed_from_int(dy));
  } else {
    return false;
  }
  // wl_display_roundtrip returns -1 once the connection has failed.
  return wl_display_roundtrip(g.display) >= 0;
}

bool Wayland_Input::Press_Key(unsigned int code) {
  Globals& g = *globals_;
  if (!g.fake_input) return false;
  // Held for a moment, as a finger taps it: a program that reads the keys
  // held once a frame sees it down.
  org_kde_kwin_fake_input_keyboard_key(g.fake_input, code, kKeyPressed);
  // The press is flushed and acknowledged before the 50 ms sleep, so the hold lasts on the
  // compositor's side as well.
  if (wl_display_roundtrip(g.display) < 0) return false;
  usleep(50 * 1000);
  org_kde_kwin_fake_input_keyboard_key(g.fake_input, code, kKeyReleased);
  return wl_display_roundtrip(g.display) >= 0;
}

}  // namespace test_support
