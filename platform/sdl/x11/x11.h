// What the SDL2 backend does through X11 itself, on a real X server and on
// XWayland alike: the backend's own X connection, the primary monitor, the
// display mode and its guardian, the pointer, the window manager, other
// programs' grabs, and the X resources SDL leaves behind. For this folder's
// files and the tests of X11 alone: the backend reaches all of it through
// its seam, desktop.h, which x11_desktop.cpp implements.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/sdl/desktop.h"

struct _XDisplay;  // Xlib's Display

namespace sdl_backend {

// The backend's own X connection (x_connection.cpp). The pointer is read and
// moved through it: SDL caches the global pointer position between input
// events, so after a warp it would report the old place again.
_XDisplay* X_Connection();
// Whether the X server has the key at this place down right now, whatever
// SDL has told; false for a place the key table does not hold.
bool Key_Is_Down_On_Server(SDL_Scancode place);

// The pointer on the root window, through the backend's X connection
// (x_pointer.cpp); false without one.
bool Query_Pointer(int* root_x, int* root_y);
bool Warp_Pointer(int root_x, int root_y);
// By so far from wherever it is now, motion since included.
bool Warp_Pointer_By(int dx, int dy);
// To (x, y) of the window's own client area, in the desktop's pixels.
bool Warp_Pointer_In(SDL_Window* window, int x, int y);
// Where the pointer is from the window's client area, as the server has
// it: the window's place is the server's, not SDL's last word on it.
bool Query_Pointer_In(SDL_Window* window, int* x, int* y);

// SDL's own connection and the window's X id (an Xlib Window), where the
// window is an X one (x_window.cpp).
bool X_Window_Of(SDL_Window* window, _XDisplay** display,
                 unsigned long* x_window);

// The primary monitor (primary_monitor.cpp): RandR's primary output, or the
// monitor at the screen's origin where none is marked primary. Windows'
// screen coordinates start at its top-left corner.
Screen_Rect Primary_Monitor();
// Without a window manager, gives the message box with this caption the
// keyboard once it is shown, until the watch goes (box_focus.cpp); none
// where a window manager does so.
std::unique_ptr<Box_Watch> Give_Box_The_Focus(const char* caption);
// What panels and docks leave of it (work_area.cpp).
Screen_Rect Primary_Work_Area();
// SDL's index of the primary monitor's display.
int Primary_Display_Index();

// The largest client area a window may take (zeros while unknown), and
// keeping windows within it (size_limit.cpp).
Client_Size Largest_Client_Size();
// Reads the current GL context's limit; with a new context current.
void Learn_Gl_Size_Limit();
// Tells the window manager the window's largest size.
void Limit_Window_Size(HWND window);
// The size the window may keep of the one it was given, putting the window
// back to it when it was made larger.
Client_Size Keep_Within_Size_Limit(HWND window, Client_Size size);

// Destroys an SDL window, freeing what SDL itself leaves in the X server
// (window_resources.cpp).
void Destroy_Sdl_Window(SDL_Window* window);
// Keeps SDL's GL loaded until the program ends: each load leaves an X
// colormap behind.
void Keep_Gl_Library_Loaded();

// Asks the window manager to keep the window over its whole monitor, above
// panels and docks, before the window is shown (x_window.cpp).
void Ask_For_Full_Screen(SDL_Window* window);
// Shows the application's icon as the window's, where window managers and
// docks look for it (_NET_WM_ICON).
void Show_App_Icon(SDL_Window* window);

// Once a full-screen window is shown: where the window manager left it
// anywhere but exactly over the primary monitor, makes it anew out of the
// window manager's hands, over the monitor (unmanaged_fullscreen.cpp).
void Cover_Primary_Monitor(HWND window);
bool Is_Unmanaged_Fullscreen_Window(HWND window);
// Such a window whose keyboard focus went to nobody takes it back; false
// where it was not so.
bool Take_Back_Focus_Left_To_Nobody(HWND window);
// Such a window, having lost the focus to another program's window, or
// clicked: what a window manager would do for a window it manages.
void Follow_Focus_Out_Of_Window_Managers_Hands(HWND window, Focus_Taking when);

// Whether a window manager runs now: one that follows the EWMH and has not
// gone (x_window.cpp). The word on the root of one that has gone is taken
// away: GLUT would end the program on it.
bool Window_Manager_Runs(_XDisplay* display);
// Where no window manager runs, nothing else gives the window the keyboard:
// gives it the focus when it is clicked, or when it loses the focus to
// nobody because the window manager it was shown under has gone. A
// full-screen window out of the window manager's hands is followed as
// above.
void Take_Focus_Without_Window_Manager(HWND window, Focus_Taking when);

// The keyboard focus, asked for a window by SetFocus or where no window
// manager gives it. X refuses it (BadMatch) to a window that is mapped but
// not viewable, as a window is under a window manager that maps it inside
// its frame before the frame itself (fluxbox does), so the focus is asked of
// X only once the window is viewable. Until then the wish is kept, and
// Give_Wanted_Focus, called as events are pumped, asks for it as soon as the
// window is viewable. The window gaining the focus otherwise, or being
// minimised, ends the wish.
void Ask_For_Focus(HWND window);
void Give_Wanted_Focus();

// Another program's grab of the keyboard or the pointer begun or ended on a
// window of ours, which SDL itself ignores (x_window.cpp).
std::optional<Grab_Change> Grab_Change_Of(const SDL_SysWMEvent& event);
// Has SDL hand the backend the X events that it reads, for the above.
void Watch_X_Events();

// Whether the X server is XWayland, which honours no warp of the pointer
// and may not apply a changed mode to a full-screen window (xwayland.cpp).
bool On_Xwayland();
// Sets SDL up for XWayland, once SDL's video is running.
void Prepare_For_Xwayland();
// On XWayland, once a full-screen window is shown: keeps the changed mode
// where the compositor applies it, or else fills the desktop at its own mode.
void Settle_Fullscreen_Window(HWND window);
// The same, for a size the compositor gives the window later.
void Fill_Desktop_If_Not_At_Mode(HWND window, int width, int height,
                                 const char* win32_call);

// The cursor on XWayland (xwayland_pointer.cpp): while the cursor is hidden
// SDL's relative mouse mode is on, and the cursor's position is the backend's
// own (../own_cursor.h), moved by the raw motion heard here.
void Hold_Relative_Pointer(bool hidden);
BOOL Get_Relative_Pointer(POINT* point);
BOOL Set_Relative_Pointer(int x, int y);

// The mouse's raw motion on the backend's X connection (raw_motion.cpp):
// heard only while asked to, and where the server has it to give (false
// otherwise). Taking it gives the whole pixels heard since.
bool Hear_Raw_Motion(bool on);
POINT Take_Raw_Motion();

// The display guardian (display_guardian.cpp), started as the program starts
// and again whenever it is found gone: it changes the primary monitor's mode
// for the program, and gives the desktop back, unless another viewer holds
// the screen, when the program lets go or ends however it ends.
void Start_Display_Guardian();
// False when the mode could not be set.
bool Take_Screen_At(int width, int height);
// Lets go of the screen now and waits until the guardian has; where the
// guardian has gone, a new one gives back what the old one left.
void Let_Go_Of_Screen();
// The same for crash handlers: async-signal-safe, and only through a
// guardian that is still there.
void Let_Go_Of_Screen_Now();

// The record on the X server of who holds the screen and of the desktop's
// own mode (screen_record.cpp), for the guardian's connection, which ignores
// X errors. The holder is a window that lives as long as the guardian;
// making it comes first.
unsigned long Make_Screen_Holder(_XDisplay* display);
// Gives back what holders that have all gone left, if the screen is still
// as they left it.
void Settle_Abandoned_Screen(_XDisplay* display);
bool Take_Screen(_XDisplay* display, int width, int height);
void Release_Screen(_XDisplay* display);

// Ends the program at once, with exit code 1, when its X server goes away
// (display_lost.cpp): no exit handler may run against the dead connection.
void End_When_Display_Lost();
// The same while a message box waits and nothing reads the connection.
std::unique_ptr<Box_Watch> Watch_For_Display_Lost();

// X protocol errors, on every connection of the process (x_errors.cpp):
// each kind noted once on standard error, and survived; one on a live
// window of the backend's ends the program with exit code 1, as another
// program destroyed that window.
void Survive_X_Errors();
// Whether the X window is one of the backend's windows that it has not
// destroyed (x_window.cpp).
bool Is_Own_Live_Window(unsigned long x_window);

}  // namespace sdl_backend
