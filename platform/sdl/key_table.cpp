// The one table of the keys the backend passes on, read both ways: from SDL's
// key events to virtual-key codes, and from a key's place on the keyboard to
// the X server's keycode for it.
#include "platform/sdl/backend.h"
#include "platform/win32_model/virtual_keys.h"

namespace sdl_backend {
namespace {

using namespace win32_model;  // the virtual-key codes

// SDL numbers a key's place as USB does, and XKB names it by its row and
// column ("AD02": row D, the second key, where a US keyboard has W). Both
// stay with the place whatever the layout.
const Key_Row kTable[] = {
    {'A', SDL_SCANCODE_A, "AC01", SDLK_a},
    {'B', SDL_SCANCODE_B, "AB05", SDLK_b},
    {'C', SDL_SCANCODE_C, "AB03", SDLK_c},
    {'D', SDL_SCANCODE_D, "AC03", SDLK_d},
    {'E', SDL_SCANCODE_E, "AD03", SDLK_e},
    {'F', SDL_SCANCODE_F, "AC04", SDLK_f},
    {'G', SDL_SCANCODE_G, "AC05", SDLK_g},
    {'H', SDL_SCANCODE_H, "AC06", SDLK_h},
    {'I', SDL_SCANCODE_I, "AD08", SDLK_i},
    {'J', SDL_SCANCODE_J, "AC07", SDLK_j},
    {'K', SDL_SCANCODE_K, "AC08", SDLK_k},
    {'L', SDL_SCANCODE_L, "AC09", SDLK_l},
    {'M', SDL_SCANCODE_M, "AB07", SDLK_m},
    {'N', SDL_SCANCODE_N, "AB06", SDLK_n},
    {'O', SDL_SCANCODE_O, "AD09", SDLK_o},
    {'P', SDL_SCANCODE_P, "AD10", SDLK_p},
    {'Q', SDL_SCANCODE_Q, "AD01", SDLK_q},
    {'R', SDL_SCANCODE_R, "AD04", SDLK_r},
    {'S', SDL_SCANCODE_S, "AC02", SDLK_s},
    {'T', SDL_SCANCODE_T, "AD05", SDLK_t},
    {'U', SDL_SCANCODE_U, "AD07", SDLK_u},
    {'V', SDL_SCANCODE_V, "AB04", SDLK_v},
    {'W', SDL_SCANCODE_W, "AD02", SDLK_w},
    {'X', SDL_SCANCODE_X, "AB02", SDLK_x},
    {'Y', SDL_SCANCODE_Y, "AD06", SDLK_y},
    {'Z', SDL_SCANCODE_Z, "AB01", SDLK_z},
    {'1', SDL_SCANCODE_1, "AE01", SDLK_1},
    {'2', SDL_SCANCODE_2, "AE02", SDLK_2},
    {'3', SDL_SCANCODE_3, "AE03", SDLK_3},
    {'4', SDL_SCANCODE_4, "AE04", SDLK_4},
    {'5', SDL_SCANCODE_5, "AE05", SDLK_5},
    {'6', SDL_SCANCODE_6, "AE06", SDLK_6},
    {'7', SDL_SCANCODE_7, "AE07", SDLK_7},
    {'8', SDL_SCANCODE_8, "AE08", SDLK_8},
    {'9', SDL_SCANCODE_9, "AE09", SDLK_9},
    {'0', SDL_SCANCODE_0, "AE10", SDLK_0},
    {VK_F1, SDL_SCANCODE_F1, "FK01", SDLK_F1},
    {VK_F1 + 1, SDL_SCANCODE_F2, "FK02", SDLK_F2},
    {VK_F1 + 2, SDL_SCANCODE_F3, "FK03", SDLK_F3},
    {VK_F1 + 3, SDL_SCANCODE_F4, "FK04", SDLK_F4},
    {VK_F1 + 4, SDL_SCANCODE_F5, "FK05", SDLK_F5},
    {VK_F1 + 5, SDL_SCANCODE_F6, "FK06", SDLK_F6},
    {VK_F1 + 6, SDL_SCANCODE_F7, "FK07", SDLK_F7},
    {VK_F1 + 7, SDL_SCANCODE_F8, "FK08", SDLK_F8},
    {VK_F1 + 8, SDL_SCANCODE_F9, "FK09", SDLK_F9},
    {VK_F1 + 9, SDL_SCANCODE_F10, "FK10", SDLK_F10},
    {VK_F1 + 10, SDL_SCANCODE_F11, "FK11", SDLK_F11},
    {VK_F1 + 11, SDL_SCANCODE_F12, "FK12", SDLK_F12},
    {VK_LEFT, SDL_SCANCODE_LEFT, "LEFT", SDLK_LEFT},
    {VK_UP, SDL_SCANCODE_UP, "UP", SDLK_UP},
    {VK_RIGHT, SDL_SCANCODE_RIGHT, "RGHT", SDLK_RIGHT},
    {VK_DOWN, SDL_SCANCODE_DOWN, "DOWN", SDLK_DOWN},
    {VK_ESCAPE, SDL_SCANCODE_ESCAPE, "ESC", SDLK_ESCAPE},
    {kBackspace, SDL_SCANCODE_BACKSPACE, "BKSP", SDLK_BACKSPACE},
    {kTab, SDL_SCANCODE_TAB, "TAB", SDLK_TAB},
    {kReturn, SDL_SCANCODE_RETURN, "RTRN", SDLK_RETURN},
    {kShift, SDL_SCANCODE_LSHIFT, "LFSH", SDLK_LSHIFT},
    {kShift, SDL_SCANCODE_RSHIFT, "RTSH", SDLK_RSHIFT},
    {kControl, SDL_SCANCODE_LCTRL, "LCTL", SDLK_LCTRL},
    {kControl, SDL_SCANCODE_RCTRL, "RCTL", SDLK_RCTRL},
    {kAlt, SDL_SCANCODE_LALT, "LALT", SDLK_LALT},
    {kAlt, SDL_SCANCODE_RALT, "RALT", SDLK_RALT},
    {kSpace, SDL_SCANCODE_SPACE, "SPCE", SDLK_SPACE},
    // Places where a Latin layout may put a letter (Dvorak's W is where a US
    // keyboard has its comma, AZERTY's M where it has its semicolon). They
    // give no key of their own, but a letter typed there is passed on, and
    // its state is read there.
    {0, SDL_SCANCODE_GRAVE, "TLDE", SDLK_BACKQUOTE},
    {0, SDL_SCANCODE_MINUS, "AE11", SDLK_MINUS},
    {0, SDL_SCANCODE_EQUALS, "AE12", SDLK_EQUALS},
    {0, SDL_SCANCODE_LEFTBRACKET, "AD11", SDLK_LEFTBRACKET},
    {0, SDL_SCANCODE_RIGHTBRACKET, "AD12", SDLK_RIGHTBRACKET},
    {0, SDL_SCANCODE_BACKSLASH, "BKSL", SDLK_BACKSLASH},
    {0, SDL_SCANCODE_SEMICOLON, "AC10", SDLK_SEMICOLON},
    {0, SDL_SCANCODE_APOSTROPHE, "AC11", SDLK_QUOTE},
    {0, SDL_SCANCODE_COMMA, "AB08", SDLK_COMMA},
    {0, SDL_SCANCODE_PERIOD, "AB09", SDLK_PERIOD},
    {0, SDL_SCANCODE_SLASH, "AB10", SDLK_SLASH},
    {0, SDL_SCANCODE_NONUSBACKSLASH, "LSGT", SDLK_LESS},
};

const Key_Row* Row_Typing(SDL_Keycode symbol) {
  for (const Key_Row& row : kTable)
    if (row.us_symbol == symbol) return &row;
  return nullptr;
}

// Whether the active layout types a Latin letter on any letter key: French
// and Dvorak do, Russian and Greek do not.
bool Layout_Types_Latin_Letters() {
  for (const Key_Row& row : kTable) {
    if (!Is_Letter(row.virtual_key)) continue;
    const SDL_Keycode symbol = SDL_GetKeyFromScancode(row.place);
    if (symbol >= SDLK_a && symbol <= SDLK_z) return true;
  }
  return false;
}

}  // namespace

Key_Rows Key_Table() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

const Key_Row* Row_At(SDL_Scancode place) {
  for (const Key_Row& row : kTable)
    if (row.place == place) return &row;
  return nullptr;
}

int Virtual_Key(SDL_Scancode place, SDL_Keycode symbol) {
  const Key_Row* typed = Row_Typing(symbol);
  const Key_Row* row = Row_At(place);
  const int at_place = row ? row->virtual_key : 0;
  // Whether the layout types Latin letters is asked only where it decides.
  const bool latin = (typed && typed->virtual_key) || !Is_Letter(at_place) ||
                     Layout_Types_Latin_Letters();
  return Virtual_Key_Of(typed ? typed->virtual_key : 0, at_place, latin);
}

}  // namespace sdl_backend
