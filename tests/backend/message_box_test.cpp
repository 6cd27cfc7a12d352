// Message boxes of our Win32 backend, on a private Xvfb, answered from the
// keyboard. A process of their own: SDL draws each box in a forked child,
// which a process with the GL's threads running must not be.
#include <SDL.h>
#include <gtest/gtest.h>

#include "harness/processes/child_process.h"
#include "harness/x_servers/xvfb_server.h"
#include "platform/platform.h"

namespace {

// A person who waits for the box and then presses the key ($1) in it.
constexpr char kPressKeyInBox[] =
    "until box=$(xwininfo -root -tree | "
    "awk '/\"Backend question\":/ { print $1; exit }') && [ -n \"$box\" ]; "
    "do sleep 0.05; done; "
    "xdotool key --window \"$box\" \"$1\"";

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

}  // namespace
