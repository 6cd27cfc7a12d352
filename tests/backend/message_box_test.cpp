// Message boxes of our Win32 backend, on a private Xvfb, answered from the
// keyboard. A process of their own: SDL draws each box in a forked child,
// which a process with the GL's threads running must not be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "harness/processes/child_process.h"
#include "harness/x_servers/xvfb_server.h"
#include "platform/platform.h"
#include "platform/sdl/gtk_box.h"

namespace {

// A person who waits for the box and then presses the key ($1) in it, and
// again while the box is still there: a key sent before the box is ready
// for it, or while the desktop is giving it the keyboard, can be lost.
constexpr char kPressKeyInBox[] =
    "until box=$(xwininfo -root -tree | "
    "awk '/\"Backend question\":/ { print $1; exit }') && [ -n \"$box\" ]; "
    "do sleep 0.05; done; "
    "while xwininfo -id \"$box\" >/dev/null 2>&1; do "
    "xdotool key --window \"$box\" \"$1\"; sleep 1; done";

// Return answers a box's first button and Escape its last, as a person at
// the keyboard answers the viewer's questions.
TEST(MessageBoxTest, IsAnsweredFromTheKeyboard) {
  harness::Xvfb_Server server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  server.Export();
  // As the program's start-up does before any box.
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  struct Case {
    const char* key;
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {"Return", MB_YESNO | MB_ICONQUESTION, IDYES},
      {"Escape", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"Return", MB_OK | MB_ICONSTOP, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const harness::Child_Process person(
        {"sh", "-c", kPressKeyInBox, "press", c.key});
    EXPECT_EQ(MessageBoxA(nullptr, "Answer?", "Backend question", c.type),
              c.answer);
  }
  SDL_Quit();
}

// A person who waits until the box has the keyboard's focus, as GTK's
// takes it, and then types the key ($1): GTK reads no key sent to a window.
// One whose box never takes the focus closes the box's connection after
// 10 s, which answers it as Escape does.
constexpr char kTypeKeyAtBox[] =
    "for i in $(seq 200); do "
    "box=$(xdotool search --onlyvisible --name '^Backend question$' "
    "| head -n 1); "
    "if [ -n \"$box\" ] && [ \"$(xdotool getwindowfocus -f)\" = \"$box\" ]; "
    "then exec xdotool key \"$1\"; fi; sleep 0.05; done; "
    "xdotool windowkill \"$box\"";

SDL_MessageBoxData Question(const SDL_MessageBoxButtonData (&buttons)[2]) {
  SDL_MessageBoxData box = {};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.title = "Backend question";
  box.message = "Answer?";
  box.numbuttons = 2;
  box.buttons = buttons;
  return box;
}

// GTK's box, shown on a scaled desktop, takes the keyboard's focus itself;
// Return answers its first button and Escape its last.
TEST(GtkBoxTest, TakesTheFocusAndIsAnsweredFromTheKeyboard) {
  harness::Xvfb_Server server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  server.Export();
  const SDL_MessageBoxButtonData buttons[] = {{0, IDYES, "Yes"},
                                              {0, IDNO, "No"}};
  for (const auto& [key, answer] :
       {std::pair{"Return", IDYES}, std::pair{"Escape", IDNO}}) {
    SCOPED_TRACE(key);
    const harness::Child_Process person(
        {"sh", "-c", kTypeKeyAtBox, "type", key});
    const char* why_not = "";
    const std::optional<int> chosen =
        sdl_backend::Show_Gtk_Box(Question(buttons), &why_not);
    ASSERT_TRUE(chosen) << why_not;
    EXPECT_EQ(*chosen, answer);
  }
}

// Where GTK cannot show the box, the caller is told why, and shows its own.
TEST(GtkBoxTest, WithoutADisplaySaysSo) {
  const char* display = std::getenv("DISPLAY");
  const std::optional<std::string> kept =
      display ? std::optional<std::string>(display) : std::nullopt;
  setenv("DISPLAY", ":99999", 1);  // no such server
  const SDL_MessageBoxButtonData buttons[] = {{0, IDYES, "Yes"},
                                              {0, IDNO, "No"}};
  const char* why_not = "";
  const std::optional<int> chosen =
      sdl_backend::Show_Gtk_Box(Question(buttons), &why_not);
  if (kept)
    setenv("DISPLAY", kept->c_str(), 1);
  else
    unsetenv("DISPLAY");
  EXPECT_FALSE(chosen);
  EXPECT_STREQ(why_not, "GTK could not open the display");
}

}  // namespace
