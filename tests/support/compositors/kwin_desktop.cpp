// KWin, with its virtual backend. Debian's kwin_wayland carries a file
// capability (cap_sys_resource) that a container may refuse to grant, so a
// plain copy of it runs; the permission checks that would keep its fake
// input and screenshot interfaces from us are turned off.
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "harness/processes/poll.h"
#include "tests/support/compositors/compositor_kinds.h"
#include "tests/support/compositors/session_bus.h"
#include "tests/support/compositors/wayland_input.h"

namespace test_support {

namespace {

// The socket name KWin is told to make, so the input connection can be opened by this name.
constexpr char kSocket[] = "wayland-0";

// QImage's formats that KWin hands its screenshots over in: 32 bits a pixel,
// blue first in memory.
constexpr unsigned kQImageRgb32 = 4, kQImageArgb32Premultiplied = 6;

// Press_Key takes only these names, mapped to Linux input key codes; any other name makes it
// return false.
const std::map<std::string, unsigned int> kKeyCodes = {
    {"Escape", KEY_ESC}, {"Return", KEY_ENTER}, {"F1", KEY_F1}, {"w", KEY_W},
    {"a", KEY_A},        {"s", KEY_S},          {"d", KEY_D},
};

// The first executable found; empty when there is none, so copy_file fails and the constructor
// reports it.
std::string Program_Path(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// A key that is absent or of another type leaves 0: a format of 0 is rejected by To_Rgb, and a
// width or height of 0 gives no pixels.
unsigned Unsigned_In(GVariant* dictionary, const char* key) {
  guint32 value = 0;
  g_variant_lookup(dictionary, key, "u", &value);
  return value;
}

class Kwin_Desktop : public Compositor_Desktop {
 public:
  // bus_ is built after the base class, so the runtime folder exists, and its address can go into
  // KWin's environment.
  Kwin_Desktop() : bus_(children_, runtime_dir_) {
    if (!failure().empty()) return;
    // A copy carries no file capability.
    const std::string kwin = runtime_dir_ + "/kwin_wayland";
    std::error_code error;
    // The copy goes into the runtime folder, which the destructor removes.
    std::filesystem::copy_file(Program_Path("kwin_wayland"), kwin, error);
    if (error) {
      Fail("cannot copy kwin_wayland: " + error.message());
      return;
    }
    harness::Child_Setup options =
        Program_Setup({{"XDG_RUNTIME_DIR", runtime_dir_},
                       {"HOME", runtime_dir_},
                       {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                       {"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"},
                       {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1"}});
    const pid_t pid = children_.Start(
        {kwin, "--virtual", "--xwayland", "--socket", kSocket, "--width",
         std::to_string(kWidth), "--height", std::to_string(kHeight)},
        options);
    if (!Wait_For_Xwayland(pid)) return;
    // Capture calls KWin by this name, so the desktop is not ready until KWin holds it.
    if (!bus_.Wait_For_Name("org.kde.KWin", 10)) {
      Fail("KWin took no name on its session bus");
      return;
    }
    // The input connection uses the socket KWin was told to make.
    input_ = std::make_unique<Wayland_Input>(runtime_dir_ + "/" + kSocket);
    if (!input_->failure().empty()) Fail(input_->failure());
  }

  // The screen through KWin's ScreenShot2 interface: KWin writes the
  // pixels into a pipe and describes them in its reply.
  Rgb_Image Capture() override {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    // Only the write end goes to KWin; the handle of 0 in the call's arguments is its index in
    // this list.
    GUnixFDList* fds = g_unix_fd_list_new_from_array(&pipe_fds[1], 1);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "include-cursor",
                          g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "native-resolution",
                          g_variant_new_boolean(TRUE));
    GVariant* reply = bus_.Call(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        "CaptureArea",
        g_variant_new("(iiuua{sv}h)", 0, 0, kWidth, kHeight, &options, 0), fds);
    g_object_unref(fds);  // closes our copy of the write end
    std::string pixels;
    char buffer[65536];
    // Reading stops at end of file, once every write end is closed: ours with the list, and KWin's
    // copy when it is done. If the call failed, the read returns at once.
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      pixels.append(buffer, n);
    close(pipe_fds[0]);
    // The pipe is read and closed before the reply is checked, so no path leaves the read end
    // open.
    if (!reply) return {};
    GVariant* results = g_variant_get_child_value(reply, 0);
    Rgb_Image image = To_Rgb(pixels, results);
    g_variant_unref(results);
    g_variant_unref(reply);
    return image;
  }

  bool Move_Pointer(int dx, int dy) override { return input_->Move(dx, dy); }

  bool Press_Key(const std::string& key) override {
    const auto code = kKeyCodes.find(key);
    return code != kKeyCodes.end() && input_->Press_Key(code->second);
  }

 private:
  static Rgb_Image To_Rgb(const std::string& pixels, GVariant* results) {
    Rgb_Image image;
    const unsigned format = Unsigned_In(results, "format");
    const size_t stride = Unsigned_In(results, "stride");
    image.width = static_cast<int>(Unsigned_In(results, "width"));
    image.height = static_cast<int>(Unsigned_In(results, "height"));
    // Formats 4 to 6 are all 32 bits a pixel. Rows are stride bytes apart: 1024 wide at stride
    // 4096 and 768 high needs 3145728 bytes.
    if (format < kQImageRgb32 || format > kQImageArgb32Premultiplied ||
        pixels.size() < stride * image.height)
      return {};
    image.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        // Blue comes first in memory, so bytes 2, 1 and 0 give red, green and blue; the fourth
        // byte is dropped.
        const char* bgra = &pixels[y * stride + x * 4];
        image.rgb.insert(image.rgb.end(),
                         {static_cast<unsigned char>(bgra[2]),
                          static_cast<unsigned char>(bgra[1]),
                          static_cast<unsigned char>(bgra[0])});
      }
    return image;
  }

  Session_Bus bus_;
  std::unique_ptr<Wayland_Input> input_;
};

}  // namespace

std::unique_ptr<Compositor_Desktop> Start_Kwin() {
  return std::make_unique<Kwin_Desktop>();
}

}  // namespace test_support
