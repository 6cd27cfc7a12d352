// GNOME's mutter, headless with one virtual monitor. Input goes through
// mutter's RemoteDesktop D-Bus interface, as a remote-desktop server's
// would; pictures come from its ScreenCast interface, a PipeWire stream
// that GStreamer takes one frame of. A monitor's scale is set through its
// DisplayConfig interface, as GNOME's display settings set it.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "harness/processes/poll.h"
#include "tests/support/compositors/compositor_kinds.h"
#include "tests/support/compositors/session_bus.h"

namespace test_support {

namespace {

constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";
constexpr char kCastService[] = "org.gnome.Mutter.ScreenCast";
constexpr unsigned kCursorEmbedded = 1;  // the arrow drawn into the frames
constexpr char kDisplayService[] = "org.gnome.Mutter.DisplayConfig";
constexpr char kDisplayPath[] = "/org/gnome/Mutter/DisplayConfig";
constexpr unsigned kUntilMutterEnds = 1;  // ApplyMonitorsConfig's "temporary"

// The object path a call returned as its one value.
std::string Path_In(GVariant* reply) {
  if (!reply) return "";
  const gchar* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  std::string result = path ? path : "";
  g_variant_unref(reply);
  return result;
}

// The one monitor as mutter has it: what a new configuration must name.
struct Monitor_State {
  guint32 serial = 0;
  std::string connector;
  std::string mode;  // the id of the mode it shows
  double scale = 0;  // its logical monitor's
};

// The id of the mode that GetCurrentState's "is-current" marks, in an
// array of modes (siiddada{sv}).
std::string Current_Mode_In(GVariant* modes) {
  GVariantIter iter;
  g_variant_iter_init(&iter, modes);
  const gchar* id = nullptr;
  GVariant* properties = nullptr;
  while (g_variant_iter_loop(&iter, "(&siiddad@a{sv})", &id, nullptr, nullptr,
                             nullptr, nullptr, nullptr, &properties)) {
    gboolean current = FALSE;
    if (g_variant_lookup(properties, "is-current", "b", &current) && current) {
      std::string found = id;
      g_variant_unref(properties);
      return found;
    }
  }
  return "";
}

// The first monitor and the first logical monitor of GetCurrentState's
// reply; a headless mutter with one virtual monitor has one of each.
std::optional<Monitor_State> Monitor_In(GVariant* reply) {
  Monitor_State state;
  GVariant* monitors = nullptr;
  GVariant* logical = nullptr;
  g_variant_get(reply,
                "(u@a((ssss)a(siiddada{sv})a{sv})@a(iiduba(ssss)a{sv})*)",
                &state.serial, &monitors, &logical, nullptr);
  const bool one_each =
      g_variant_n_children(monitors) > 0 && g_variant_n_children(logical) > 0;
  if (one_each) {
    const gchar* connector = nullptr;
    GVariant* modes = nullptr;
    g_variant_get_child(monitors, 0, "((&ssss)@a(siiddada{sv})*)", &connector,
                        nullptr, nullptr, nullptr, &modes, nullptr);
    state.connector = connector;
    state.mode = Current_Mode_In(modes);
    g_variant_unref(modes);
    g_variant_get_child(logical, 0, "(iidub**)", nullptr, nullptr, &state.scale,
                        nullptr, nullptr, nullptr, nullptr);
  }
  g_variant_unref(monitors);
  g_variant_unref(logical);
  if (!one_each || state.mode.empty()) return std::nullopt;
  return state;
}

// ApplyMonitorsConfig's arguments: the monitor at its mode, alone in a
// primary logical monitor at the origin, at this scale.
GVariant* Scaled_Configuration(const Monitor_State& now, double scale) {
  GVariantBuilder monitors;
  g_variant_builder_init(&monitors, G_VARIANT_TYPE("a(ssa{sv})"));
  g_variant_builder_add(
      &monitors, "(ss@a{sv})", now.connector.c_str(), now.mode.c_str(),
      g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
  GVariantBuilder logical;
  g_variant_builder_init(&logical, G_VARIANT_TYPE("a(iiduba(ssa{sv}))"));
  g_variant_builder_add(&logical, "(iiduba(ssa{sv}))", 0, 0, scale, 0u, TRUE,
                        &monitors);
  return g_variant_new("(uu@a(iiduba(ssa{sv}))@a{sv})", now.serial,
                       kUntilMutterEnds, g_variant_builder_end(&logical),
                       g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
}

class Mutter_Desktop : public Compositor_Desktop {
 public:
  explicit Mutter_Desktop(const Monitor& monitor)
      : Compositor_Desktop(monitor), bus_(children_, runtime_dir_) {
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
        std::to_string(width()) + "x" + std::to_string(height());
    const pid_t pid = children_.Start(
        {"mutter", "--wayland", "--headless", "--virtual-monitor", size},
        options);
    if (!Wait_For_Xwayland(pid)) return;
    if (!bus_.Wait_For_Name(kService, 10) ||
        !bus_.Wait_For_Name(kDisplayService, 10)) {
      Fail("mutter took no name on its session bus");
      return;
    }
    if (monitor_.scale != 1 && !(Set_Scale() && Tell_X_Programs_The_Scale()))
      return;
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
    image.width = width();
    image.height = height();
    image.rgb.resize(static_cast<size_t>(width()) * height() * 3);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(image.rgb.data()), image.rgb.size());
    // A frame of another size than the monitor's is no picture of it.
    const bool whole = in && in.peek() == std::char_traits<char>::eof();
    std::remove(path.c_str());
    return whole ? image : Rgb_Image{};
  }

 public:
  bool Move_Pointer(int dx, int dy) override {
    return Session_Call("NotifyPointerMotionRelative",
                        g_variant_new("(dd)", double(dx), double(dy)));
  }

  bool Press_Key(const std::string& key) override {
    const KeySym keysym = XStringToKeysym(key.c_str());
    // Held for a moment, as a finger taps it: a program that reads the
    // keys held once a frame sees it down.
    const bool pressed =
        keysym != NoSymbol &&
        Session_Call("NotifyKeyboardKeysym",
                     g_variant_new("(ub)", unsigned(keysym), TRUE));
    if (!pressed) return false;
    usleep(50 * 1000);
    return Session_Call("NotifyKeyboardKeysym",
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

  std::optional<Monitor_State> Current_Monitor() {
    GVariant* reply = bus_.Call(kDisplayService, kDisplayPath, kDisplayService,
                                "GetCurrentState", nullptr);
    if (!reply) return std::nullopt;
    std::optional<Monitor_State> state = Monitor_In(reply);
    g_variant_unref(reply);
    return state;
  }

  // The monitor at the scale asked for, until mutter ends. Mutter refuses
  // a scale that would leave the monitor too small a logical size.
  bool Set_Scale() {
    const std::optional<Monitor_State> before = Current_Monitor();
    if (!before) {
      Fail("mutter told no monitor");
      return false;
    }
    GVariant* applied = bus_.Call(
        kDisplayService, kDisplayPath, kDisplayService, "ApplyMonitorsConfig",
        Scaled_Configuration(*before, monitor_.scale));
    if (applied) g_variant_unref(applied);
    const std::optional<Monitor_State> after = Current_Monitor();
    if (!applied || !after || after->scale != monitor_.scale) {
      Fail("mutter kept its monitor " + before->connector + " (" +
           before->mode + ") at scale " +
           std::to_string(after ? after->scale : before->scale));
      return false;
    }
    return true;
  }

  // GNOME's settings daemon tells X programs the monitor's scale through
  // XSETTINGS, mutter itself tells them nothing; xsettingsd stands in for
  // it, with what GNOME's gives at this scale: the font's dots per inch
  // (in 1024ths) times the scale, and as they are before it.
  bool Tell_X_Programs_The_Scale() {
    constexpr int kDpi = 96 * 1024;
    const std::string config = runtime_dir_ + "/xsettingsd.conf";
    std::ofstream(config) << "Gdk/WindowScalingFactor " << monitor_.scale
                          << "\nGdk/UnscaledDPI " << kDpi << "\nXft/DPI "
                          << kDpi * monitor_.scale << "\n";
    std::vector<std::pair<std::string, std::string>> environment = {
        {"DISPLAY", xwayland().display}};
    if (!xwayland().authority.empty())
      environment.emplace_back("XAUTHORITY", xwayland().authority);
    children_.Start({"xsettingsd", "-c", config}, Program_Setup(environment));
    if (!Wait_For_Selection_Owner(xwayland(), "_XSETTINGS_S0", 5)) {
      Fail("xsettingsd never took _XSETTINGS_S0");
      return false;
    }
    return true;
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

std::unique_ptr<Compositor_Desktop> Start_Mutter(
    const Compositor_Desktop::Monitor& monitor) {
  return std::make_unique<Mutter_Desktop>(monitor);
}

}  // namespace test_support
