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
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The few GTK 3 calls the box needs, declared from GTK's documented
// signatures: its objects are opaque pointers here.
using Widget = void;
struct Gtk_Calls {
  int (*init_check)(int*, char***);
  Widget* (*message_dialog_new)(Widget*, int, int, int, const char*, ...);
  void (*window_set_title)(Widget*, const char*);
  Widget* (*dialog_add_button)(Widget*, const char*, int);
  void (*dialog_set_default_response)(Widget*, int);
  void (*widget_grab_focus)(Widget*);
  void (*window_set_position)(Widget*, int);
  void (*window_set_keep_above)(Widget*, int);
  void (*widget_show)(Widget*);
  void (*window_present)(Widget*);
  int (*dialog_run)(Widget*);
};

constexpr int kGtkMessageInfo = 0;
constexpr int kGtkMessageWarning = 1;
constexpr int kGtkMessageError = 3;
constexpr int kGtkButtonsNone = 0;
constexpr int kGtkWinPosCenter = 1;

// How the child ends: GTK missing, no display for it, or the index of the
// button chosen, from kFirstAnswer on.
constexpr int kNoGtk = 100;
constexpr int kNoDisplay = 101;
constexpr int kFirstAnswer = 10;

template <typename Function>
bool Look_Up(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

bool Load_Gtk(Gtk_Calls* gtk) {
  void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
  return library && Look_Up(library, "gtk_init_check", &gtk->init_check) &&
         Look_Up(library, "gtk_message_dialog_new", &gtk->message_dialog_new) &&
         Look_Up(library, "gtk_window_set_title", &gtk->window_set_title) &&
         Look_Up(library, "gtk_dialog_add_button", &gtk->dialog_add_button) &&
         Look_Up(library, "gtk_dialog_set_default_response",
                 &gtk->dialog_set_default_response) &&
         Look_Up(library, "gtk_widget_grab_focus", &gtk->widget_grab_focus) &&
         Look_Up(library, "gtk_window_set_position",
                 &gtk->window_set_position) &&
         Look_Up(library, "gtk_window_set_keep_above",
                 &gtk->window_set_keep_above) &&
         Look_Up(library, "gtk_widget_show", &gtk->widget_show) &&
         Look_Up(library, "gtk_window_present", &gtk->window_present) &&
         Look_Up(library, "gtk_dialog_run", &gtk->dialog_run);
}

int Gtk_Message_Type(Uint32 flags) {
  if (flags & SDL_MESSAGEBOX_ERROR) return kGtkMessageError;
  if (flags & SDL_MESSAGEBOX_WARNING) return kGtkMessageWarning;
  return kGtkMessageInfo;
}

// The box with its caption, text and buttons, Return answering the first.
Widget* Make_Box(const Gtk_Calls& gtk, const SDL_MessageBoxData& box) {
  Widget* dialog =
      gtk.message_dialog_new(nullptr, 0, Gtk_Message_Type(box.flags),
                             kGtkButtonsNone, "%s", box.message);
  gtk.window_set_title(dialog, box.title);
  Widget* first_button = nullptr;
  for (int i = 0; i < box.numbuttons; ++i) {
    Widget* button = gtk.dialog_add_button(dialog, box.buttons[i].text, i);
    if (i == 0) first_button = button;
  }
  gtk.dialog_set_default_response(dialog, 0);
  gtk.widget_grab_focus(first_button);
  gtk.window_set_position(dialog, kGtkWinPosCenter);
  gtk.window_set_keep_above(dialog, 1);
  return dialog;
}

// The child's whole life: returns its exit status.
int Run_Box(const SDL_MessageBoxData& box) {
  // The box goes with the viewer's window: on the same X display, or on
  // Wayland itself where the window is.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool on_wayland =
      driver != nullptr && std::strcmp(driver, "wayland") == 0;
  setenv("GDK_BACKEND", on_wayland ? "wayland" : "x11", 1);
  Gtk_Calls gtk;
  if (!Load_Gtk(&gtk)) return kNoGtk;
  if (!gtk.init_check(nullptr, nullptr)) return kNoDisplay;
  Widget* dialog = Make_Box(gtk, box);
  // The keyboard's focus, so that Return and Escape answer it at once: the
  // window manager is asked, or, with none, the box takes it. GTK asks only
  // for a window already shown.
  gtk.widget_show(dialog);
  gtk.window_present(dialog);
  const int response = gtk.dialog_run(dialog);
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
  const pid_t child = fork();
  if (child == 0) _exit(Run_Box(box));
  if (child < 0) {
    *why_not = "no process for the box";
    return std::nullopt;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == kNoGtk || code == kNoDisplay) {
    *why_not = code == kNoGtk ? "GTK 3 (libgtk-3.so.0) could not be loaded"
                              : "GTK could not open the display";
    return std::nullopt;
  }
  const int last = box.numbuttons - 1;
  const bool answered = code >= kFirstAnswer && code <= kFirstAnswer + last;
  // A box that went unanswered (its display lost, say) takes the cautious
  // answer too.
  return box.buttons[answered ? code - kFirstAnswer : last].buttonid;
}

}  // namespace sdl_backend
