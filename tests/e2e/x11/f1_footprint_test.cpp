// F1 leaves nothing behind in the X server: after the first round trip
// between window and full screen, more round trips change neither what the
// viewer holds in the server nor, once the server's heap has settled, the
// server's memory (Xorg with the dummy driver, which changes modes as a
// desktop's server does).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/x_servers/x_resources.h"
#include "tests/e2e/common/viewer_fixture.h"

namespace {

using e2e::Size;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
using e2e::kDesktopMode;
using e2e::kViewerMode;
constexpr int kRoundTrips = 50;
// A new server's heap grows once, by about 2.5 MB, and then stays as it is:
// mostly over its first few mode switches (flat from the fourth round trip
// to the 120th), but on a loaded machine as late as between the tenth and
// the fiftieth. So its memory is read after round trips 10, 30 and 50: a
// leak grows it in both stretches, the one-off step in one at most. One of
// them may grow by half a megabyte at most, a margin for its allocator's
// pages. What SDL used to leave, about 70 kB a switch, comes to 2.8 MB a
// stretch.
constexpr int kServerReadAfter[] = {10, 30, 50};
constexpr long kServerGrowthAllowedKb = 512;

std::string Listed(const std::map<std::string, long>& resources) {
  std::ostringstream text;
  for (const auto& [type, count] : resources)
    text << type << "=" << count << " ";
  return text.str();
}

// The window that has the keyboard focus now: where xdotool's keys go.
unsigned long Focused_Window() {
  FILE* pipe = popen("xdotool getwindowfocus 2>/dev/null", "r");
  if (!pipe) return 0;
  unsigned long window = 0;
  if (std::fscanf(pipe, "%lu", &window) != 1) window = 0;
  pclose(pipe);
  return window;
}

class F1FootprintTest : public e2e::Viewer_Fixture {
 protected:
  void SetUp() override {
    Start_Xorg();
    if (Stopped()) return;
  }

  // Presses F1 and waits for the mode and for the new window's first frames.
  void Switch_To(Size mode) {
    const unsigned long old_window = window_ ? window_->id : 0;
    ASSERT_TRUE(e2e::Xdotool("key F1"));
    ASSERT_TRUE(e2e::Wait_For_Mode(mode))
        << "no " << mode << " mode: the monitor shows " << e2e::Monitor_Mode()
        << " on a screen of " << e2e::Screen_Size();
    window_ = e2e::Poll(10, [&]() -> std::optional<e2e::Window_Info> {
      const auto window = e2e::Find_Window(e2e::kTitle);
      return window && window->id != old_window ? window : std::nullopt;
    });
    ASSERT_TRUE(window_) << "no new window; stderr: " << viewer_->Errors();
    ASSERT_TRUE(e2e::Wait_Until_Drawn(*window_)) << viewer_->Errors();
    // The next F1 must reach it. SDL hands its window the keyboard a moment
    // after X gives it the focus (more after a mode change), and drops keys
    // that come before: a person's next press comes later than that.
    ASSERT_TRUE(e2e::Poll(5, [&] { return Focused_Window() == window_->id; }))
        << "the new window has not the focus";
    e2e::Sleep(0.5);
  }

  void Round_Trip() {
    ASSERT_NO_FATAL_FAILURE(Switch_To(kViewerMode));
    ASSERT_NO_FATAL_FAILURE(Switch_To(kDesktopMode));
  }

  std::map<std::string, long> Viewer_Resources() const {
    return harness::Resources_Of_Process(viewer_->Process_Id());
  }
  long Server_Kb() const {
    return harness::Resident_Kb(xorg_->pid()).value_or(-1);
  }
};

TEST_F(F1FootprintTest, RoundTripsLeaveNothingInTheXServer) {
  ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Escape"));  // No
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  std::map<std::string, long> first;
  std::vector<long> server_kb;
  for (int trip = 1; trip <= kRoundTrips; ++trip) {
    SCOPED_TRACE("round trip " + std::to_string(trip));
    ASSERT_NO_FATAL_FAILURE(Round_Trip());
    if (trip == 1) first = Viewer_Resources();
    for (int read_after : kServerReadAfter)
      if (trip == read_after) server_kb.push_back(Server_Kb());
  }
  ASSERT_GT(first.count("WINDOW"), 0u)
      << "the server tells nothing of the viewer's resources: "
      << Listed(first);
  ASSERT_EQ(server_kb.size(), 3u);
  ASSERT_GT(server_kb[0], 0);

  const std::map<std::string, long> last = Viewer_Resources();
  EXPECT_EQ(last, first) << "after the first round trip: " << Listed(first)
                         << "\nafter " << kRoundTrips << ": " << Listed(last);
  const long early = server_kb[1] - server_kb[0];
  const long late = server_kb[2] - server_kb[1];
  EXPECT_LE(std::min(early, late), kServerGrowthAllowedKb)
      << "the server grew in both stretches: " << server_kb[0] << ", "
      << server_kb[1] << " and " << server_kb[2] << " kB";
  std::printf(
      "viewer's X resources after round trip 1: %s\nafter %d: %s\n"
      "server after round trips 10, 30 and 50: %ld, %ld and %ld kB\n",
      Listed(first).c_str(), kRoundTrips, Listed(last).c_str(), server_kb[0],
      server_kb[1], server_kb[2]);

  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0);
}

}  // namespace
