// The record on the root window of who holds the screen, and of the desktop
// to give back, against what users and other programs do to it, on Xorg with
// the dummy driver: every Quarnel process killed at once, a guardian killed
// alone, a dead holder's window id come to another program, the user's own
// changes during full-screen, and records that others wrote. Whatever
// happens, the desktop that comes back is the one the user last set, and
// nothing of the record is left behind.
#include <gtest/gtest.h>

#include <dirent.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harness/processes/child_process.h"
#include "tests/e2e/common/monitors.h"
#include "tests/e2e/common/viewer_fixture.h"

// Xlib's macros (None, Bool) after GoogleTest, whose names they would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

using e2e::Described;
using e2e::kDesktopMode;
using e2e::kStartQuestion;
using e2e::kViewerMode;
using e2e::Monitor;
using e2e::Monitors;
using e2e::Size;
using e2e::Viewer_Process;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
constexpr char kHolders[] = "_QUARNEL_SCREEN_HOLDERS";
constexpr char kRecord[] = "_QUARNEL_DESKTOP_MODE";

bool Xrandr(const std::string& arguments) {
  return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// An X connection of the test's own: another program on the desktop.
class Other_Client {
 public:
  Other_Client() : display_(XOpenDisplay(nullptr)) {}
  ~Other_Client() {
    if (display_) XCloseDisplay(display_);
  }
  Other_Client(const Other_Client&) = delete;
  Other_Client& operator=(const Other_Client&) = delete;

  Display* display() const { return display_; }
  Window Root() const { return DefaultRootWindow(display_); }

  Window Make_Window() {
    const Window window =
        XCreateSimpleWindow(display_, Root(), 0, 0, 10, 10, 0, 0, 0);
    XSync(display_, False);
    return window;
  }

  void Destroy_Window(Window window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
  }

  void Write_Root(const char* name, Atom type, const std::vector<long>& words) {
    Write(Root(), name, type, words);
  }

  void Write(Window window, const char* name, Atom type,
             const std::vector<long>& words) {
    XChangeProperty(display_, window, XInternAtom(display_, name, False), type,
                    32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(words.data()),
                    static_cast<int>(words.size()));
    XSync(display_, False);
  }

  // A root property's 32-bit words, whatever its type; empty when it has
  // none.
  std::vector<long> Read_Root(const char* name) const {
    Atom type;
    int format;
    unsigned long count = 0, remaining;
    unsigned char* data = nullptr;
    std::vector<long> words;
    if (XGetWindowProperty(display_, Root(), XInternAtom(display_, name, False),
                           0, 4096, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success &&
        data && format == 32) {
      const long* values = reinterpret_cast<const long*>(data);
      words.assign(values, values + count);
    }
    if (data) XFree(data);
    return words;
  }

 private:
  Display* display_;
};

bool Root_Has(const char* name) {
  return !Other_Client().Read_Root(name).empty();
}

// The primary monitor's setting as RandR has it, and the ids a record names.
struct Randr_Ids {
  std::vector<RRCrtc> crtcs;
  RRCrtc primary_crtc = 0;
  RROutput primary_output = 0;
  RRMode desktop_mode = 0, viewer_mode = 0, users_mode = 0;
  unsigned long last_change = 0;
};

RRMode Mode_Of_Size(XRRScreenResources* resources, int width, int height) {
  for (int i = 0; i < resources->nmode; ++i)
    if (static_cast<int>(resources->modes[i].width) == width &&
        static_cast<int>(resources->modes[i].height) == height)
      return resources->modes[i].id;
  return 0;
}

Randr_Ids Read_Randr_Ids(Display* display) {
  Randr_Ids ids;
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return ids;
  ids.crtcs.assign(resources->crtcs, resources->crtcs + resources->ncrtc);
  ids.last_change = resources->timestamp;
  ids.desktop_mode = Mode_Of_Size(resources, 1024, 768);
  ids.viewer_mode = Mode_Of_Size(resources, 640, 480);
  ids.users_mode = Mode_Of_Size(resources, 800, 600);
  for (RRCrtc crtc : ids.crtcs) {
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, crtc);
    if (info && info->mode && info->noutput > 0) {
      ids.primary_crtc = crtc;
      ids.primary_output = info->outputs[0];
    }
    if (info) XRRFreeCrtcInfo(info);
  }
  XRRFreeScreenResources(resources);
  return ids;
}

// A record in the layout Quarnel writes: its version, the time of the
// holders' last change, then the desktop and the screen as they left it,
// each as the screen's size and every CRTC's setting. One monitor: only
// the primary CRTC is lit.
std::vector<long> Record_Words(const Randr_Ids& ids, RRMode desktop_mode,
                               int desktop_width, int desktop_height,
                               RRMode left_mode, int left_width,
                               int left_height, unsigned long changed) {
  std::vector<long> words = {2, static_cast<long>(changed)};
  const auto block = [&](RRMode mode, int width, int height) {
    words.insert(words.end(), {width, height, 271, 203,
                               static_cast<long>(ids.crtcs.size())});
    for (RRCrtc crtc : ids.crtcs) {
      const bool lit = crtc == ids.primary_crtc;
      words.insert(words.end(),
                   {static_cast<long>(crtc), lit ? static_cast<long>(mode) : 0,
                    0, 0, RR_Rotate_0, lit ? 1 : 0});
      if (lit) words.push_back(static_cast<long>(ids.primary_output));
    }
  };
  block(desktop_mode, desktop_width, desktop_height);
  block(left_mode, left_width, left_height);
  return words;
}

class ScreenRecordTest : public e2e::Viewer_Fixture {
 protected:
  // The fixture's viewer, answered Yes: at the viewer's mode, drawn.
  void Start_Fullscreen_Viewer() {
    viewer_ = e2e::Start_Answering(kViewer, "Return");
    ASSERT_TRUE(viewer_);
    ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  }

  // The viewer's child of this name, once it has one; -1 if none comes
  // within five seconds.
  static int Child_Named(const Viewer_Process& viewer,
                         const std::string& name) {
    int found = -1;
    e2e::Poll(5, [&] {
      for (int child : e2e::Children_Of(viewer.Process_Id()))
        if (Process_Name(child) == name) found = child;
      return found > 0;
    });
    return found;
  }

  // The viewer's display guardian: its child of that name (SDL shows a
  // box from a child of its own).
  static int Guardian_Of(const Viewer_Process& viewer) {
    return Child_Named(viewer, "quarnel-guard");
  }

  static std::string Process_Name(int process) {
    std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
  }

  // kill -9 of the viewer and its guardian together, as `pkill -9 quarnel`.
  static void Kill_With_Guardian(Viewer_Process& viewer) {
    const int guardian = Guardian_Of(viewer);
    ASSERT_GT(guardian, 0) << "the viewer has no guardian";
    kill(guardian, SIGKILL);
    viewer.Signal(SIGKILL);
    EXPECT_TRUE(viewer.Wait_For_Exit());
    EXPECT_TRUE(e2e::Wait_Until_Ended({guardian}));
  }

  // A user ends the guardian first, then the viewer, each with kill -9.
  static void Kill_Guardian_Then_Viewer(Viewer_Process& viewer) {
    const int guardian = Guardian_Of(viewer);
    ASSERT_GT(guardian, 0) << "the viewer has no guardian";
    kill(guardian, SIGKILL);
    ASSERT_TRUE(e2e::Wait_Until_Ended({guardian}));
    viewer.Signal(SIGKILL);
    EXPECT_TRUE(viewer.Wait_For_Exit());
  }

  // Escape to the viewer with the focus; it ends with 0, and the desktop is
  // back at this mode with nothing of the record left.
  void Expect_Escape_Gives_Back(Viewer_Process& viewer, Size mode) {
    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    EXPECT_EQ(viewer.Wait_For_Exit(), 0) << viewer.Errors();
    EXPECT_TRUE(e2e::Wait_For_Mode(mode))
        << Described(Monitors()) << ", screen " << e2e::Screen_Size() << "; "
        << viewer.Errors();
    EXPECT_FALSE(Root_Has(kHolders));
    EXPECT_FALSE(Root_Has(kRecord));
  }
};

// Every Quarnel process killed at once leaves the desktop at the viewer's
// mode; the next Quarnel gives it back before its first question, unless
// the user set a mode of their own meanwhile, which then stays.
TEST_F(ScreenRecordTest, AfterEveryQuarnelIsKilledTheNextGivesTheDesktopBack) {
  struct Case {
    const char* name;
    int viewers_killed;
    bool user_sets_a_mode;  // between the kill and the next start
    const char* next_answer;
  };
  const Case cases[] = {
      {"one killed, next full-screen", 1, false, "Return"},
      {"two killed, next windowed", 2, false, "Escape"},
      {"one killed, the user's mode, next full-screen", 1, true, "Return"},
      {"two killed, the user's mode, next windowed", 2, true, "Escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start_Xorg();
    if (Stopped()) return;
    std::vector<std::unique_ptr<Viewer_Process>> killed;
    for (int i = 0; i < c.viewers_killed; ++i) {
      killed.push_back(e2e::Start_Answering(kViewer, "Return"));
      ASSERT_TRUE(killed.back());
      ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << killed.back()->Errors();
    }
    for (auto& viewer : killed)
      ASSERT_NO_FATAL_FAILURE(Kill_With_Guardian(*viewer));
    ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode));  // nothing could help then
    Size users = kDesktopMode;
    if (c.user_sets_a_mode) {
      ASSERT_TRUE(Xrandr("--output DUMMY0 --mode 800x600"));
      users = {800, 600};
      ASSERT_TRUE(e2e::Wait_For_Mode(users));
    }

    viewer_ = std::make_unique<Viewer_Process>(kViewer);
    const auto question = e2e::Wait_For_Window(kStartQuestion);
    ASSERT_TRUE(question) << viewer_->Errors();
    EXPECT_TRUE(e2e::Wait_For_Mode(users))
        << "at the question: " << Described(Monitors());
    e2e::Press_Key_In(*question, c.next_answer);
    if (std::string(c.next_answer) == "Return") {
      ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << viewer_->Errors();
    }
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    Expect_Escape_Gives_Back(*viewer_, users);
  }
}

// kill -9 of the viewer and its guardian at every moment of a mode change:
// 0 to 80 ms after the key that starts it, and just after the guardian has
// changed the monitors, before anything else it sends has reached the
// server. The change is recorded before it is made, so the next Quarnel
// gives the desktop back before its question, whatever the change had come
// to.
struct Kill_Moment {
  const char* name;
  const char* answer;  // to the start question
  bool f1;             // the change is F1's, not the answer's
  int crtc_change;     // the guardian's change of the monitors that it is
};

void PrintTo(const Kill_Moment& moment, std::ostream* out) {
  *out << moment.name;
}

// When the kill comes: so long after the key, or, with no delay, when the
// guardian holds still just after its change.
struct Kill_Time {
  bool at_change;
  int delay_ms;
};

std::vector<Kill_Time> Kill_Times() {
  std::vector<Kill_Time> times = {{true, 0}};
  for (int delay_ms = 0; delay_ms <= 80; delay_ms += 10)
    times.push_back({false, delay_ms});
  return times;
}

// Processes killed with SIGKILL when it goes, if not before.
struct Killed_At_Exit {
  std::vector<int> pids;
  void Kill() const {
    for (int pid : pids) kill(pid, SIGKILL);
  }
  ~Killed_At_Exit() { Kill(); }
};

class ScreenRecordKillTest : public ScreenRecordTest,
                             public ::testing::WithParamInterface<Kill_Moment> {
 protected:
  // A guardian of the viewer's that holds still after its change, once
  // one does; -1 if none does within five seconds.
  static int Held_Guardian_Of(const Viewer_Process& viewer) {
    return Child_Named(viewer, "quarnel-held");
  }

  // Kills the viewer and every guardian of its, seen or not. The viewer is
  // stopped first, so that it starts none meanwhile: under load it starts a
  // new one where its first does not answer in time (the held one), and the
  // new one, held after its own change, would keep the server grabbed
  // unseen for as long as the hold lasts.
  static void Kill_With_Every_Guardian(Viewer_Process& viewer,
                                       Killed_At_Exit& guardians) {
    viewer.Signal(SIGSTOP);
    e2e::Poll(2, [&] { return Process_State(viewer.Process_Id()) == 'T'; });
    for (int child : e2e::Children_Of(viewer.Process_Id())) {
      const std::string name = Process_Name(child);
      if (name == "quarnel-guard" || name == "quarnel-held")
        guardians.pids.push_back(child);
    }
    guardians.Kill();
    viewer.Signal(SIGKILL);
  }

  // Guardians held on this test's display and still there: none should be,
  // as each iteration kills what it held; one left would keep the server
  // grabbed until its hold ends. Killed, and their count returned.
  int Kill_Held_Guardians_Left() const {
    int killed = 0;
    if (DIR* proc = opendir("/proc")) {
      while (const dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid > 0 && Process_Name(pid) == "quarnel-held" &&
            Display_Of(pid) == xorg_->display()) {
          kill(pid, SIGKILL);
          ++killed;
        }
      }
      closedir(proc);
    }
    return killed;
  }

  // The DISPLAY a process was started with; empty if unread.
  static std::string Display_Of(int process) {
    std::ifstream environment("/proc/" + std::to_string(process) + "/environ");
    for (std::string entry; std::getline(environment, entry, '\0');)
      if (entry.rfind("DISPLAY=", 0) == 0) return entry.substr(8);
    return "";
  }

  // A process's state letter from /proc ('T' once stopped); 0 if unread.
  static char Process_State(int process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t after_name = line.rfind(')');
    return after_name != std::string::npos && after_name + 2 < line.size()
               ? line[after_name + 2]
               : 0;
  }

  static std::unique_ptr<harness::Child_Process> Typing(
      const std::vector<std::string>& command) {
    harness::Child_Setup setup;
    setup.death_signal = SIGKILL;
    return std::make_unique<harness::Child_Process>(command, setup);
  }

  // A viewer whose guardian stops itself just after that change.
  static std::unique_ptr<Viewer_Process> Viewer_Stopping_At(int crtc_change) {
    return std::make_unique<Viewer_Process>(
        kViewer, QUARNEL_GUARDIAN_HOOKS,
        std::vector<std::pair<std::string, std::string>>{
            {"QUARNEL_TEST_STOP_AFTER_CRTC_CHANGE",
             std::to_string(crtc_change)}});
  }
};

TEST_P(ScreenRecordKillTest, AKillDuringTheChangeIsUndoneByTheNextQuarnel) {
  const Kill_Moment& moment = GetParam();
  Start_Xorg();
  if (Stopped()) return;
  std::string last_kill = "nothing killed yet";
  for (const Kill_Time& time : Kill_Times()) {
    const std::string what =
        time.at_change
            ? std::string("killed just after the change")
            : "killed " + std::to_string(time.delay_ms) + " ms after the key";
    SCOPED_TRACE(what);
    // Killed as the user kills a Quarnel; said, as it is the test's gap.
    if (const int left = Kill_Held_Guardians_Left())
      std::printf("%d held guardian(s) left by the viewer before %s\n", left,
                  last_kill.c_str());
    viewer_ = time.at_change ? Viewer_Stopping_At(moment.crtc_change)
                             : std::make_unique<Viewer_Process>(kViewer);
    const auto question = e2e::Wait_For_Window(kStartQuestion);
    ASSERT_TRUE(question) << viewer_->Errors();
    ASSERT_TRUE(e2e::Wait_For_Mode(kDesktopMode))
        << "at the question, the viewer before " << last_kill << ": "
        << Described(Monitors());
    // Every guardian of the viewer's goes with the iteration, however it
    // ends: one held with the server grabbed would hold up every X client,
    // and a guardian is in a session of its own.
    Killed_At_Exit guardians;
    const int guardian = Guardian_Of(*viewer_);
    ASSERT_GT(guardian, 0);
    guardians.pids.push_back(guardian);
    // A key sent before the box reads keys is lost, and then nothing
    // changes at all.
    ASSERT_TRUE(e2e::Wait_For_Keyboard(*question, 5));
    // Typed from a process of its own: a guardian held with the server
    // grabbed holds up the key's release until it is killed.
    std::unique_ptr<harness::Child_Process> typing;
    if (moment.f1) {
      ASSERT_TRUE(e2e::Press_Key_In(*question, moment.answer));
      ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
      typing = Typing({"xdotool", "key", "F1"});
    } else {
      typing = Typing({"xdotool", "key", "--window",
                       std::to_string(question->id), moment.answer});
    }
    if (time.at_change) {
      // The one that made the change: the viewer's first, or a new one
      // where the first did not start in time.
      const int held = Held_Guardian_Of(*viewer_);
      if (held > 0) guardians.pids.push_back(held);
      ASSERT_GT(held, 0) << "no guardian made such a change";
    }
    e2e::Sleep(time.delay_ms / 1000.0);
    Kill_With_Every_Guardian(*viewer_, guardians);
    EXPECT_TRUE(viewer_->Wait_For_Exit());
    ASSERT_TRUE(e2e::Wait_Until_Ended(guardians.pids));
    last_kill = what;
  }
  ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
  EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode))
      << "the viewer before " << last_kill << ": " << Described(Monitors());
  ASSERT_TRUE(e2e::Press_Key_In(*question_, "Escape"));
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  Expect_Escape_Gives_Back(*viewer_, kDesktopMode);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ScreenRecordKillTest,
    ::testing::Values(
        Kill_Moment{"after Yes", "Return", false, 1},
        // Its first change took the screen; the second gives it back.
        Kill_Moment{"after F1 from full-screen", "Return", true, 2},
        Kill_Moment{"after F1 to full-screen", "Escape", true, 1}),
    [](const ::testing::TestParamInfo<Kill_Moment>& info) {
      return std::string(info.param.answer) == "Escape" ? "F1ToFullscreen"
             : info.param.f1                            ? "F1FromFullscreen"
                                                        : "Yes";
    });

// After the kill, a plain program opened later can get the dead holder's
// window id. It is not taken for the holder: the next viewer gives the
// desktop back all the same.
TEST_F(ScreenRecordTest, ADeadHoldersWindowIdCameToAnotherProgram) {
  Start_Xorg();
  if (Stopped()) return;
  auto killed = e2e::Start_Answering(kViewer, "Return");
  ASSERT_TRUE(killed);
  ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << killed->Errors();
  const std::vector<long> holders = Other_Client().Read_Root(kHolders);
  ASSERT_FALSE(holders.empty());
  const Window dead_holder = static_cast<Window>(holders[0]);
  ASSERT_NO_FATAL_FAILURE(Kill_With_Guardian(*killed));

  // Programs opened one after another, each with a window, until one has
  // the dead holder's id: X hands a freed client slot, and its ids, on.
  std::vector<std::unique_ptr<Other_Client>> programs;
  bool reused = false;
  for (int tries = 0; tries < 32 && !reused; ++tries) {
    programs.push_back(std::make_unique<Other_Client>());
    reused = programs.back()->Make_Window() == dead_holder;
  }
  ASSERT_TRUE(reused) << "no program got window " << dead_holder;

  ASSERT_NO_FATAL_FAILURE(Start_Fullscreen_Viewer());
  Expect_Escape_Gives_Back(*viewer_, kDesktopMode);
}

// A user ends the stray-looking quarnel-guard while the viewer is
// full-screen. F1 to the window gives the desktop back, F1 again takes the
// screen through a new guardian without asking anything, and Escape gives
// it back once more.
TEST_F(ScreenRecordTest, AGuardianKilledAloneIsReplaced) {
  Start_Xorg();
  if (Stopped()) return;
  ASSERT_NO_FATAL_FAILURE(Start_Fullscreen_Viewer());
  const int guardian = Guardian_Of(*viewer_);
  ASSERT_GT(guardian, 0);
  kill(guardian, SIGKILL);
  ASSERT_TRUE(e2e::Wait_Until_Ended({guardian}));

  ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
  EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode))
      << Described(Monitors()) << "; " << viewer_->Errors();
  ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
  EXPECT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << viewer_->Errors();
  EXPECT_FALSE(e2e::Find_Window("OPENGL")) << "the fallback question was asked";
  EXPECT_NE(Guardian_Of(*viewer_), guardian);
  Expect_Escape_Gives_Back(*viewer_, kDesktopMode);
}

// Two monitors; during full-screen the user changes what the viewer never
// touched, or the primary monitor's mode itself: at Escape that change
// stays, and only what the viewer changed is given back.
TEST_F(ScreenRecordTest, ChangesTheUserMadeDuringFullscreenStay) {
  struct Case {
    const char* name;
    const char* users_change;
    std::vector<Monitor> after;
  };
  const Case cases[] = {
      {"second monitor turned off",
       "--output DUMMY1 --off",
       {{"DUMMY0", 0, 0, 1024, 768, true}}},
      {"second monitor set to 800 x 600",
       "--output DUMMY1 --mode 800x600",
       {{"DUMMY0", 0, 0, 1024, 768, true},
        {"DUMMY1", 1024, 0, 800, 600, false}}},
      {"primary set to 800 x 600",
       "--output DUMMY0 --mode 800x600",
       {{"DUMMY0", 0, 0, 800, 600, true},
        {"DUMMY1", 1024, 0, 1024, 768, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start_Xorg(harness::Xorg_Desktop::kRoomForTwoMonitors);
    if (Stopped()) return;
    for (const char* mode : {"1024x768", "800x600", "640x480"})
      ASSERT_TRUE(Xrandr(std::string("--addmode DUMMY1 ") + mode));
    ASSERT_TRUE(Xrandr("--output DUMMY1 --mode 1024x768 --pos 1024x0"));
    ASSERT_TRUE(Xrandr("--output DUMMY0 --primary"));
    viewer_ = e2e::Start_Answering(kViewer, "Return");
    ASSERT_TRUE(viewer_);
    const std::vector<Monitor> fullscreen = {
        {"DUMMY0", 0, 0, 640, 480, true},
        {"DUMMY1", 1024, 0, 1024, 768, false}};
    ASSERT_TRUE(e2e::Poll(5, [&] { return Monitors() == fullscreen; }))
        << Described(Monitors());
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());

    ASSERT_TRUE(Xrandr(c.users_change));
    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    EXPECT_EQ(viewer_->Wait_For_Exit(), 0) << viewer_->Errors();
    EXPECT_TRUE(e2e::Poll(5, [&] { return Monitors() == c.after; }))
        << Described(Monitors());
    EXPECT_FALSE(Root_Has(kHolders));
    EXPECT_FALSE(Root_Has(kRecord));
  }
}

// Viewer A in its window; viewer B full-screen, the only holder. B's
// guardian is killed, then B itself with kill -9. A, the last of Quarnel
// here, ends normally and gives the desktop back, whether its own guardian
// never held the screen or held it before B came.
TEST_F(ScreenRecordTest, TheLastViewerEndingWindowedSettlesWhatTheKilledLeft) {
  struct Case {
    const char* name;
    bool first_fullscreen;  // A answered Yes, then F1 back to its window
  };
  const Case cases[] = {{"A never full-screen", false},
                        {"A full-screen before B came", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start_Xorg();
    if (Stopped()) return;
    viewer_ =
        e2e::Start_Answering(kViewer, c.first_fullscreen ? "Return" : "Escape");
    ASSERT_TRUE(viewer_);
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    if (c.first_fullscreen) {
      ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << viewer_->Errors();
      ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
    }
    ASSERT_TRUE(e2e::Wait_For_Mode(kDesktopMode)) << viewer_->Errors();
    const std::optional<e2e::Window_Info> first = e2e::Find_Window(e2e::kTitle);
    ASSERT_TRUE(first);

    auto other = e2e::Start_Answering(kViewer, "Return");
    ASSERT_TRUE(other);
    ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << other->Errors();
    ASSERT_NO_FATAL_FAILURE(Kill_Guardian_Then_Viewer(*other));
    ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode));  // nothing could help then

    ASSERT_TRUE(e2e::Xdotool("windowfocus --sync " + std::to_string(first->id) +
                             " key Escape"));
    EXPECT_EQ(viewer_->Wait_For_Exit(), 0) << viewer_->Errors();
    EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode)) << Described(Monitors());
    EXPECT_FALSE(Root_Has(kHolders));
    EXPECT_FALSE(Root_Has(kRecord));
  }
}

// A guardian that cannot answer in time, as while another client holds the
// server grabbed longer than the viewer waits, is said to have timed out:
// Yes falls back to the question whether to run in a window.
TEST_F(ScreenRecordTest, AGuardianThatDoesNotAnswerInTimeIsSaidToHaveTimedOut) {
  Start_Xorg();
  if (Stopped()) return;
  viewer_ = std::make_unique<Viewer_Process>(
      kViewer, QUARNEL_GUARDIAN_HOOKS,
      std::vector<std::pair<std::string, std::string>>{
          {"QUARNEL_TEST_GUARDIAN_GRAB_WAIT_MS", "4000"}});
  // The first guardian, before the question, waits out its time too.
  const auto question = e2e::Wait_For_Window(kStartQuestion, 15);
  ASSERT_TRUE(question) << viewer_->Errors();
  ASSERT_TRUE(e2e::Press_Key_In(*question, "Return"));
  const auto fallback = e2e::Wait_For_Window("OPENGL", 15);
  ASSERT_TRUE(fallback) << viewer_->Errors();
  EXPECT_NE(viewer_->Errors().find("starting the display guardian failed: it "
                                   "did not answer within 3 seconds"),
            std::string::npos)
      << viewer_->Errors();
  EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode));
  ASSERT_TRUE(e2e::Press_Key_In(*fallback, "Return"));  // a window
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  Expect_Escape_Gives_Back(*viewer_, kDesktopMode);
}

// Any program can write the root's properties. Holders that are not
// Quarnel's (the root itself, another program's live window), records
// garbled, cut short or false, and properties of the wrong type: after
// full-screen and Escape, or a windowed viewer's Escape, the desktop is at
// its real mode and the properties are gone.
TEST_F(ScreenRecordTest, RecordsWrittenByOthersAreNotTrusted) {
  enum class Holder { kRoot, kForeignWindow };
  struct Case {
    const char* name;
    Holder holder;
    bool holder_as_window_type;  // an XA_WINDOW list, not Quarnel's layout
    std::function<std::vector<long>(const Randr_Ids&)> record;
    bool fullscreen;
    int times_listed = 1;  // the holder, again and again
  };
  // A record saying the desktop was 800 x 600, with the screen as it is.
  const auto false_record = [](const Randr_Ids& ids) {
    return Record_Words(ids, ids.users_mode, 800, 600, ids.desktop_mode, 1024,
                        768, ids.last_change - 1);
  };
  const auto cut_short = [&](const Randr_Ids& ids) {
    std::vector<long> words = false_record(ids);
    words.resize(words.size() - 3);
    return words;
  };
  const auto huge_count = [&](const Randr_Ids& ids) {
    std::vector<long> words = false_record(ids);
    words[6] = 0x7fffffff;  // the desktop's count of CRTCs
    return words;
  };
  const auto no_such_crtc = [](const Randr_Ids& ids) {
    Randr_Ids bad = ids;
    bad.primary_crtc = bad.crtcs[0] = 0x7ffff0;
    return Record_Words(bad, ids.users_mode, 800, 600, ids.desktop_mode, 1024,
                        768, ids.last_change);
  };
  const auto no_such_mode = [](const Randr_Ids& ids) {
    return Record_Words(ids, 0x7ffff1, 800, 600, ids.desktop_mode, 1024, 768,
                        ids.last_change);
  };
  const Case cases[] = {
      {"the root as holder, a false record", Holder::kRoot, false, false_record,
       true},
      {"the root as holder, windowed", Holder::kRoot, false, false_record,
       false},
      {"a foreign window as holder, a false record", Holder::kForeignWindow,
       false, false_record, true},
      {"a foreign window, a record cut short", Holder::kForeignWindow, false,
       cut_short, true},
      {"a foreign window, a huge count", Holder::kForeignWindow, false,
       huge_count, true},
      {"a foreign window, a CRTC the server lacks", Holder::kForeignWindow,
       false, no_such_crtc, true},
      {"a foreign window, a mode the server lacks", Holder::kForeignWindow,
       false, no_such_mode, true},
      {"a foreign window in a list of windows", Holder::kForeignWindow, true,
       false_record, true},
      {"the root in a list of windows", Holder::kRoot, true, false_record,
       true},
      // As many as a property of 65,535 words holds, each with a token of
      // as many words: reading them all would outlast the time the viewer
      // gives its guardian to start.
      {"a foreign window listed 21,845 times", Holder::kForeignWindow, false,
       false_record, true, 21845},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start_Xorg();
    if (Stopped()) return;
    Other_Client other;
    const Randr_Ids ids = Read_Randr_Ids(other.display());
    ASSERT_TRUE(ids.primary_crtc && ids.users_mode && ids.desktop_mode);
    const Window holder =
        c.holder == Holder::kRoot ? other.Root() : other.Make_Window();
    if (c.times_listed > 1)
      other.Write(holder, "_QUARNEL_HOLDER_TOKEN", XA_CARDINAL,
                  std::vector<long>(65535, 1));
    std::vector<long> holders;
    for (int i = 0; i < c.times_listed; ++i)
      holders.insert(holders.end(), {static_cast<long>(holder), 1, 2});
    other.Write_Root(
        kHolders, c.holder_as_window_type ? XA_WINDOW : XA_CARDINAL, holders);
    other.Write_Root(kRecord, XA_CARDINAL, c.record(ids));

    viewer_ = e2e::Start_Answering(kViewer, c.fullscreen ? "Return" : "Escape");
    ASSERT_TRUE(viewer_);
    ASSERT_TRUE(e2e::Wait_For_Mode(c.fullscreen ? kViewerMode : kDesktopMode))
        << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    // The listed holder goes while the viewer holds the screen.
    if (c.holder == Holder::kForeignWindow) other.Destroy_Window(holder);
    Expect_Escape_Gives_Back(*viewer_, kDesktopMode);
  }
}

}  // namespace
