/*
 * Holds what every private desktop shares: its runtime folder, its child processes, the sockets it
 * finds there, and the choice of compositor to start. A subclass's constructor runs the base
 * constructor, which makes the folder, starts its compositor with Program_Setup, then calls
 * Wait_For_Xwayland, which also records the process that Kill_Compositor ends. Fail keeps only the
 * first reason, so failure() tells what went wrong first. The destructor stops the children before
 * it removes the folder. Read_Ppm decodes a binary PPM into an Rgb_Image.
 */
#include "tests/support/compositors/compositor_desktop.h"

#include "harness/processes/child_process.h"
#include "harness/processes/poll.h"
#include "tests/support/compositors/compositor_kinds.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {

const char* Name_Of(Compositor compositor) {
  switch (compositor) {
    case Compositor::kSway:
      return "sway";
    case Compositor::kMutter:
      return "mutter";
    case Compositor::kKwin:
      return "KWin";
  }
  // Reached only for a value outside the enum, since every case returns.
  return "?";
}

std::string Compositor_Desktop::Missing(Compositor compositor, int scale) {
  std::vector<std::string> programs = {"Xwayland"};
  switch (compositor) {
    case Compositor::kSway:
      programs.insert(programs.end(), {"sway", "grim", "xhost", "xdotool"});
      break;
    case Compositor::kMutter:
      programs.insert(programs.end(), {"mutter", "dbus-daemon", "pipewire",
                                       "wireplumber", "gst-launch-1.0"});
      break;
    case Compositor::kKwin:
      programs.insert(programs.end(), {"kwin_wayland", "dbus-daemon"});
      break;
  }
  // Our stand-in for the settings daemon that tells X programs the scale.
  if (scale != 1) programs.push_back("xsettingsd");
  std::string missing;
  // The list is comma-separated: sway at scale 2, with grim and xsettingsd absent, gives "grim,
  // xsettingsd".
  for (const std::string& program : programs)
    if (!harness::On_Path(program))
      missing += (missing.empty() ? "" : ", ") + program;
  return missing;
}

std::unique_ptr<Compositor_Desktop> Compositor_Desktop::Start(
    Compositor compositor) {
  // Sway and KWin take no monitor; mutter gets the default size at scale 1.
  switch (compositor) {
    case Compositor::kSway:
      return Start_Sway();
    case Compositor::kMutter:
      return Start_Mutter(Monitor{kWidth, kHeight, 1});
    case Compositor::kKwin:
      return Start_Kwin();
  }
  return nullptr;
}

std::unique_ptr<Compositor_Desktop> Compositor_Desktop::Start_Mutter(
    const Monitor& monitor) {
  return test_support::Start_Mutter(monitor);
}

Compositor_Desktop::Compositor_Desktop()
    : Compositor_Desktop(Monitor{kWidth, kHeight, 1}) {}

Compositor_Desktop::Compositor_Desktop(const Monitor& monitor)
    : monitor_(monitor), runtime_dir_(Make_Runtime_Dir("desktop")) {
  // Each subclass checks failure() before anything else, since without the folder nothing has a
  // place for its sockets or log.
  if (runtime_dir_.empty()) Fail("no private runtime directory");
}

Compositor_Desktop::~Compositor_Desktop() {
  // Children stop first, so none still writes into the folder while it is removed; errors in
  // removal are ignored.
  children_.Stop_All();
  if (!runtime_dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
  }
}

std::string Compositor_Desktop::Log() const {
  return harness::Read_Whole_File(Log_Path());
}

harness::Child_Setup Compositor_Desktop::Program_Setup(
    const std::vector<std::pair<std::string, std::string>>& environment) const {
  harness::Child_Setup setup;
  setup.output_file = Log_Path();
  for (const auto& [name, value] : environment)
    setup.environment.emplace_back(name, value);
  // These three are given no value: they are the variables of ours that would send a program to
  // another display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
    setup.environment.emplace_back(name, std::nullopt);
  return setup;
}

std::string Wayland_Socket_In(const std::string& folder) {
  std::error_code ignored;
  // With the error_code overload, an unreadable folder gives an empty range rather than an
  // exception, so the result is empty.
  for (const auto& entry :
       std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename();
    // rfind at 0 tests only the prefix; a file with that prefix that is no socket is skipped.
    if (name.rfind("wayland-", 0) == 0 && entry.is_socket()) return name;
  }
  return "";
}

std::string Compositor_Desktop::Wayland_Socket() const {
  const std::string name = Wayland_Socket_In(runtime_dir_);
  return name.empty() ? "" : runtime_dir_ + "/" + name;
}

std::string Compositor_Desktop::Ipc_Socket() const {
  std::error_code ignored;
  for (const auto& entry :
       std::filesystem::directory_iterator(runtime_dir_, ignored)) {
    const std::string name = entry.path().filename();
    if (name.rfind("sway-ipc.", 0) == 0 && entry.is_socket())
      return entry.path().string();
  }
  return "";
}

bool Compositor_Desktop::Move_Pointer_To(int x, int y) {
  // Only relative motion exists, so it first moves by twice the screen's size up and left, -2048
  // by -1536 at 1024x768, which leaves the pointer at the corner from any start; then (x, y) is
  // measured from (0, 0).
  return Move_Pointer(-2 * width(), -2 * height()) && Move_Pointer(x, y);
}

bool Compositor_Desktop::Kill_Compositor() const {
  // 0 until Wait_For_Xwayland has recorded a compositor, so this fails before then.
  return compositor_ > 0 && kill(compositor_, SIGKILL) == 0;
}

bool Compositor_Desktop::Wait_For_Xwayland(pid_t compositor) {
  compositor_ = compositor;
  constexpr double kStartSeconds = 30;
  // The loop also ends once the compositor has ended, so a crash costs no 30 seconds; /proc is
  // scanned again on each try.
  harness::Poll(kStartSeconds, [&] {
    xwayland_ = Find_Xwayland_Of(compositor);
    return !xwayland_.display.empty() || !children_.Running(compositor);
  });
  if (xwayland_.display.empty()) {
    Fail("the compositor started no XWayland");
    return false;
  }
  // A server that has been found may not take clients yet.
  if (!Wait_For_X_Connection(xwayland_, kStartSeconds)) {
    Fail("XWayland " + xwayland_.display + " takes no connection");
    return false;
  }
  return true;
}

Rgb_Image Read_Ppm(std::istream& in) {
  Rgb_Image image;
  std::string magic;
  int max_value = 0;
  in >> magic >> image.width >> image.height >> max_value;
  // The header ends at this byte; the raw pixels follow it.
  in.get();  // the single whitespace before the pixels
  if (magic != "P6" || max_value != 255 || image.width <= 0) return {};
  // Three bytes a pixel: 1024 by 768 needs 2359296 bytes.
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), image.rgb.size());
  // A short read fails the stream, so a cut-off file gives an empty image.
  return in ? image : Rgb_Image{};
}

}  // namespace test_support
