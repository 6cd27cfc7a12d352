// A virtual mouse and keyboard on a Wayland compositor, through the
// protocols compositors offer for that: wlroots' virtual pointer (sway) and
// KDE's fake input (KWin).
#pragma once

#include <memory>
#include <string>

namespace test_support {

class Wayland_Input {
 public:
  // Connects to the compositor's socket (a path) and finds the protocol;
  // failure() says what is missing.
  explicit Wayland_Input(const std::string& socket_path);
  ~Wayland_Input();
  Wayland_Input(const Wayland_Input&) = delete;
  Wayland_Input& operator=(const Wayland_Input&) = delete;

  const std::string& failure() const { return failure_; }

  // Relative motion, as a mouse makes it; true once the compositor has had it.
  bool Move(int dx, int dy);
  // A key by its Linux input code (KEY_ESC and so on): fake input only.
  bool Press_Key(unsigned int code);

 private:
  struct Globals;
  std::unique_ptr<Globals> globals_;
  std::string failure_;
};

}  // namespace test_support
