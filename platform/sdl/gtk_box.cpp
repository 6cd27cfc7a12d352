// GTK's message box, shown by a child process of its own.
//
// A child, for three reasons: GTK, once started, would stay in the program
// with its own X error handlers (Xlib has one per process) and its own
// connection; a display lost while the box is up ends the child, not the
// program; and GTK is loaded only where a box needs it, so that the program
// neither links nor loads it elsewhere. GTK is looked up at run time for the
// same reason: where it is missing, the caller falls back on SDL's box.
#include "platform/sdl/gtk_box.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The few GTK 3 calls the box needs, declared from GTK's documented
// signatures: its objects are opaque pointers here.
using Widget = void;
using Init_Check = int (*)(int*, char***);
using Message_Dialog_New = Widget* (*)(Widget*, int, int, int, const char*,
                                       ...);
using Set_Title = void (*)(Widget*, const char*);
using Add_Button = Widget* (*)(Widget*, const char*, int);
using Set_Default_Response = void (*)(Widget*, int);
using Grab_Focus = void (*)(Widget*);
using Set_Position = void (*)(Widget*, int);
using Set_Keep_Above = void (*)(Widget*, int);
using Show = void (*)(Widget*);
using Present = void (*)(Widget*);
using Dialog_Run = int (*)(Widget*);

constexpr int kGtkMessageInfo = 0;
constexpr int kGtkMessageWarning = 1;
constexpr int kGtkMessageError = 3;
constexpr int kGtkButtonsNone = 0;
constexpr int kGtkWinPosCenter = 1;

// How the child ends: GTK missing, or the index of the button chosen.
constexpr int kNoGtk = 100;
constexpr int kFirstAnswer = 10;
const char* const kNoGtkReason = "GTK 3 (libgtk-3.so.0) could not be loaded";
const char* const kNoDisplayReason = "GTK could not open the display";

int Gtk_Message_Type(Uint32 flags) {
  if (flags & SDL_MESSAGEBOX_ERROR) return kGtkMessageError;
  if (flags & SDL_MESSAGEBOX_WARNING) return kGtkMessageWarning;
  return kGtkMessageInfo;
}

template <typename Function>
Function Look_Up(void* gtk, const char* name) {
  return reinterpret_cast<Function>(dlsym(gtk, name));
}

// The child's whole life: returns its exit status.
int Run_Box(const SDL_MessageBoxData& box) {
  // The box goes with the viewer's window, on the same X display.
  setenv("GDK_BACKEND", "x11", 1);
  void* gtk = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!gtk) return kNoGtk;
  const auto init_check = Look_Up<Init_Check>(gtk, "gtk_init_check");
  const auto dialog_new =
      Look_Up<Message_Dialog_New>(gtk, "gtk_message_dialog_new");
  const auto set_title = Look_Up<Set_Title>(gtk, "gtk_window_set_title");
  const auto add_button = Look_Up<Add_Button>(gtk, "gtk_dialog_add_button");
  const auto set_default =
      Look_Up<Set_Default_Response>(gtk, "gtk_dialog_set_default_response");
  const auto grab_focus = Look_Up<Grab_Focus>(gtk, "gtk_widget_grab_focus");
  const auto set_position =
      Look_Up<Set_Position>(gtk, "gtk_window_set_position");
  const auto keep_above =
      Look_Up<Set_Keep_Above>(gtk, "gtk_window_set_keep_above");
  const auto show = Look_Up<Show>(gtk, "gtk_widget_show");
  const auto present = Look_Up<Present>(gtk, "gtk_window_present");
  const auto run = Look_Up<Dialog_Run>(gtk, "gtk_dialog_run");
  if (!init_check || !dialog_new || !set_title || !add_button || !set_default ||
      !grab_focus || !set_position || !keep_above || !show || !present || !run)
    return kNoGtk;
  if (!init_check(nullptr, nullptr)) return kNoGtk + 1;

  Widget* dialog = dialog_new(nullptr, 0, Gtk_Message_Type(box.flags),
                              kGtkButtonsNone, "%s", box.message);
  set_title(dialog, box.title);
  Widget* first_button = nullptr;
  for (int i = 0; i < box.numbuttons; ++i) {
    Widget* button = add_button(dialog, box.buttons[i].text, i);
    if (i == 0) first_button = button;
  }
  // Return answers the first button, as on Windows.
  set_default(dialog, 0);
  grab_focus(first_button);
  set_position(dialog, kGtkWinPosCenter);
  keep_above(dialog, 1);
  // The keyboard's focus, so that Return and Escape answer it at once: the
  // window manager is asked, or, with none, the box takes it. GTK asks only
  // for a window already shown.
  show(dialog);
  present(dialog);
  const int response = run(dialog);
  // Escape, or the box closed: the last button, the cautious answer.
  const int chosen = response >= 0 && response < box.numbuttons
                         ? response
                         : box.numbuttons - 1;
  return kFirstAnswer + chosen;
}

}  // namespace

namespace sdl_backend {

std::optional<int> Show_Gtk_Box(const SDL_MessageBoxData& box,
                                const char** why_not) {
  const pid_t owner = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // The box ends with the program, however the program ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner) _exit(0);
    _exit(Run_Box(box));
  }
  if (child < 0) {
    *why_not = "no process for the box";
    return std::nullopt;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == kNoGtk || code == kNoGtk + 1) {
    *why_not = code == kNoGtk ? kNoGtkReason : kNoDisplayReason;
    return std::nullopt;
  }
  const int last = box.numbuttons - 1;
  const bool answered = code >= kFirstAnswer && code <= kFirstAnswer + last;
  // A box that went unanswered (its display lost, say) takes the cautious
  // answer too.
  return box.buttons[answered ? code - kFirstAnswer : last].buttonid;
}

}  // namespace sdl_backend
