// GNOME's mutter, headless with one virtual monitor. Input goes through
// mutter's RemoteDesktop D-Bus interface, as a remote-desktop server's
// would; pictures come from its ScreenCast interface, a PipeWire stream
// that GStreamer takes one frame of.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "harness/processes/poll.h"
#include "tests/support/compositors/compositor_kinds.h"
#include "tests/support/compositors/session_bus.h"

namespace test_support {

namespace {

constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";
constexpr char kCastService[] = "org.gnome.Mutter.ScreenCast";
constexpr unsigned kCursorEmbedded = 1;  // the arrow drawn into the frames

// The object path a call returned as its one value.
std::string Path_In(GVariant* reply) {
  if (!reply) return "";
  const gchar* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  std::string result = path ? path : "";
  g_variant_unref(reply);
  return result;
}

class Mutter_Desktop : public Compositor_Desktop {
 public:
  Mutter_Desktop() : bus_(children_, runtime_dir_) {
    if (!failure().empty()) return;
    harness::Child_Setup options =
        Program_Setup({{"XDG_RUNTIME_DIR", runtime_dir_},
                       {"HOME", runtime_dir_},
                       {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                       {"GSETTINGS_BACKEND", "memory"}});
    if (!bus_.Connect()) {
      Fail("the session bus did not start");
      return;
    }
    // PipeWire carries the screen cast; WirePlumber links its stream to
    // the frame grabber.
    children_.Start({"pipewire"}, options);
    // WirePlumber gives up at once when PipeWire's socket is not there yet.
    if (!harness::Poll(10, [this] {
          return std::filesystem::exists(runtime_dir_ + "/pipewire-0");
        })) {
      Fail("PipeWire made no socket");
      return;
    }
    children_.Start({"wireplumber"}, options);
    const std::string size =
        std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const pid_t pid = children_.Start(
        {"mutter", "--wayland", "--headless", "--virtual-monitor", size},
        options);
    if (!Wait_For_Xwayland(pid)) return;
    if (!bus_.Wait_For_Name(kService, 10)) {
      Fail("mutter took no name on its session bus");
      return;
    }
    if (!Start_Remote_Desktop()) {
      Fail("no remote desktop session");
      return;
    }
    if (!Start_Screen_Cast()) {
      Fail("no screen cast stream");
      return;
    }
  }

  // Mutter sends a frame only when the screen changes, so a still screen
  // may give none: each try waits a few seconds at most.
  Rgb_Image Capture() override {
    for (int tries = 0; tries < 3; ++tries) {
      Rgb_Image image = Capture_Frame();
      if (!image.rgb.empty()) return image;
    }
    return {};
  }

 private:
  Rgb_Image Capture_Frame() {
    const std::string path = runtime_dir_ + "/frame.rgb";
    const std::string command =
        "XDG_RUNTIME_DIR=" + runtime_dir_ +
        " timeout -s KILL 4 gst-launch-1.0 -q pipewiresrc path=" +
        std::to_string(node_) +
        " num-buffers=1 always-copy=true ! videoconvert ! "
        "video/x-raw,format=RGB ! filesink location=" +
        path + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    Rgb_Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgb.resize(static_cast<size_t>(kWidth) * kHeight * 3);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(image.rgb.data()), image.rgb.size());
    std::remove(path.c_str());
    return in ? image : Rgb_Image{};
  }

 public:
  bool Move_Pointer(int dx, int dy) override {
    return Session_Call("NotifyPointerMotionRelative",
                        g_variant_new("(dd)", double(dx), double(dy)));
  }

  bool Press_Key(const std::string& key) override {
    const KeySym keysym = XStringToKeysym(key.c_str());
    return keysym != NoSymbol &&
           Session_Call("NotifyKeyboardKeysym",
                        g_variant_new("(ub)", unsigned(keysym), TRUE)) &&
           Session_Call("NotifyKeyboardKeysym",
                        g_variant_new("(ub)", unsigned(keysym), FALSE));
  }

 private:
  bool Session_Call(const char* method, GVariant* parameters) {
    GVariant* reply =
        bus_.Call(kService, session_.c_str(),
                  "org.gnome.Mutter.RemoteDesktop.Session", method, parameters);
    if (reply) g_variant_unref(reply);
    return reply != nullptr;
  }

  bool Start_Remote_Desktop() {
    session_ = Path_In(bus_.Call(kService, "/org/gnome/Mutter/RemoteDesktop",
                                 kService, "CreateSession", nullptr));
    return !session_.empty() && Session_Call("Start", nullptr);
  }

  // One stream of the whole monitor; mutter names its PipeWire node in a
  // signal once the stream runs.
  bool Start_Screen_Cast() {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    const std::string cast = Path_In(
        bus_.Call(kCastService, "/org/gnome/Mutter/ScreenCast", kCastService,
                  "CreateSession", g_variant_new("(a{sv})", &options)));
    if (cast.empty()) return false;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "cursor-mode",
                          g_variant_new_uint32(kCursorEmbedded));
    const std::string stream = Path_In(bus_.Call(
        kCastService, cast.c_str(), "org.gnome.Mutter.ScreenCast.Session",
        "RecordMonitor", g_variant_new("(sa{sv})", "", &options)));
    if (stream.empty()) return false;
    g_dbus_connection_signal_subscribe(
        bus_.Connect(), kCastService, "org.gnome.Mutter.ScreenCast.Stream",
        "PipeWireStreamAdded", stream.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, On_Stream_Added, this, nullptr);
    GVariant* started =
        bus_.Call(kCastService, cast.c_str(),
                  "org.gnome.Mutter.ScreenCast.Session", "Start", nullptr);
    if (!started) return false;
    g_variant_unref(started);
    return harness::Poll(10, [this] {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      return node_ != 0;
    });
  }

  static void On_Stream_Added(GDBusConnection*, const gchar*, const gchar*,
                              const gchar*, const gchar*, GVariant* parameters,
                              gpointer self) {
    g_variant_get(parameters, "(u)",
                  &static_cast<Mutter_Desktop*>(self)->node_);
  }

  Session_Bus bus_;
  std::string session_;
  guint32 node_ = 0;
};

}  // namespace

std::unique_ptr<Compositor_Desktop> Start_Mutter() {
  return std::make_unique<Mutter_Desktop>();
}

}  // namespace test_support
