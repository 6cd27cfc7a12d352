// The Win32 model that the SDL and browser backends share, on its own: no
// display, no SDL, no fake platform. The tests stand in for a backend where
// the model needs one: they make windows as a backend's CreateWindowExA
// does (a window record added to the registry), and provide DestroyWindow,
// which the model's DefWindowProcA calls. Every test starts and ends with a
// model that has seen nothing.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/platform.h"
#include "platform/win32_model/model.h"
#include "platform/win32_model/virtual_keys.h"

// A backend's window: the model's record, whose handle is itself.
struct HWND__ : win32_model::Window {
  // The record's handle is the object's own address, so the HWND the program holds and the model's
  // record are one object, which the release in DestroyWindow can delete.
  HWND__() { handle = this; }
};

namespace {

// Which of the tests' window procedures was called, with what.
enum class Procedure { kFirst, kSecond };
using Call = std::tuple<Procedure, HWND, UINT, WPARAM, LPARAM>;

// A function-local static, so every procedure appends to one shared list; Reset_Model clears it.
// Tuples compare element by element, which lets EXPECT_EQ check whole lists of calls.
std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}
// The windows handed to the release, in the order released.
std::vector<HWND>& Destroyed() {
  static std::vector<HWND> destroyed;
  return destroyed;
}

// Each procedure answers with a value of its own, so that a caller's result
// shows whose it was.
constexpr LRESULT kFirstResult = 11;
// Different from kFirstResult and from 0, which is what dispatching to no procedure gives, so a
// result shows which procedure ran.
constexpr LRESULT kSecondResult = 22;

LRESULT CALLBACK First_Procedure(HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  Calls().emplace_back(Procedure::kFirst, window, message, wParam, lParam);
  return kFirstResult;
}

LRESULT CALLBACK Second_Procedure(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
  Calls().emplace_back(Procedure::kSecond, window, message, wParam, lParam);
  return kSecondResult;
}

// Destroys its own window as it loses the focus.
LRESULT CALLBACK Leaving_Procedure(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
  // Recorded as kFirst, so Activations_Seen reads its calls like the first procedure's.
  Calls().emplace_back(Procedure::kFirst, window, message, wParam, lParam);
  // The window destroys itself from inside the WM_ACTIVATE sent as it loses the focus, so the
  // model has to cope with a window vanishing in the middle of an activation switch.
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
    DestroyWindow(window);
  return 0;
}

}  // namespace

// A backend's DestroyWindow: the model's, with a release that notes the
// window and frees it.
BOOL WINAPI DestroyWindow(HWND hWnd) {
  // The model does the destroying (its messages, the registry) and then calls this release, which
  // records the window and deletes it. After that a handle may only be compared as a value, never
  // read through.
  return win32_model::Destroy_Window(hWnd, [](HWND window) {
    Destroyed().push_back(window);
    delete window;
  });
}

namespace {

// Destroys every window still alive and forgets everything the model keeps.
void Reset_Model() {
  while (HWND window = win32_model::Newest_Window()) DestroyWindow(window);
  // Windows are destroyed first so each record is deleted by the release; only then is the rest of
  // the model's state set back to default.
  win32_model::Model() = win32_model::Model_State{};
  Calls().clear();
  Destroyed().clear();
}

// One base for plain and parameterised fixtures. Resetting in both SetUp and TearDown means each
// test starts from an empty model and leaves one, even when an ASSERT has ended the test early,
// since gtest still runs TearDown.
template <typename Base>
class Fresh_Model : public Base {
 protected:
  void SetUp() override { Reset_Model(); }
  void TearDown() override { Reset_Model(); }

  // Registers a class of this name with this procedure; its atom.
  static ATOM Register(const char* name, WNDPROC procedure) {
    // Only the procedure and name are set; every other field stays zero. A refused class gives
    // atom 0.
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = procedure;
    window_class.lpszClassName = name;
    return RegisterClassA(&window_class);
  }

  // A window of the class and size, made as a backend's CreateWindowExA
  // makes one; null where the model refuses it.
  static HWND Make_Window(const char* class_name, int width = 640,
                          int height = 480) {
    // The model checks the class and the size before anything is allocated, so a refused window
    // costs nothing and gives null.
    if (!win32_model::Class_For_New_Window(class_name, width, height))
      return nullptr;
    HWND window = new HWND__;
    // Adding the window to the registry makes it live and the newest window.
    win32_model::Add_Window(window, class_name);
    return window;
  }
};

// Fields not set here stay zero. A distinct time on each message lets a comparison catch messages
// that were swapped.
MSG Message(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
            DWORD time = 0) {
  MSG msg = {};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = time;
  return msg;
}

void Post(const MSG& msg) {
  // The time is passed through as well, so Fields compares it on the way out.
  win32_model::Post_Message(msg.hwnd, msg.message, msg.wParam, msg.lParam,
                            msg.time);
}

// A message's fields, for comparing two messages.
std::tuple<HWND, UINT, WPARAM, LPARAM, DWORD> Fields(const MSG& msg) {
  return {msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.time};
}

// The next message, taken or only looked at; nullopt when there is none.
std::optional<MSG> Take(bool remove = true) {
  // With remove false the message stays at the head of the queue and is only copied out.
  MSG msg = {};
  if (!win32_model::Take_Message(&msg, remove)) return std::nullopt;
  return msg;
}

// ---------------------------------------------------------------------------
// The message queue and the quit message.

class Win32ModelQueueTest : public Fresh_Model<::testing::Test> {};

TEST_F(Win32ModelQueueTest, MessagesComeOutOnceEachInTheOrderPosted) {
  ASSERT_NE(Register("Queue", First_Procedure), 0);
  HWND window = Make_Window("Queue");
  // Times 100 to 103 make every message distinct, and a message with no window queues like the
  // rest.
  const std::vector<MSG> posted = {
      Message(window, WM_KEYDOWN, 'W', 0x00110001, 100),
      Message(window, WM_SIZE, 0, MAKELPARAM(640, 480), 101),
      Message(nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0, 102),
      Message(window, WM_KEYUP, 'W', win32_model::kKeyReleasing, 103)};
  EXPECT_FALSE(win32_model::Has_Messages());
  for (const MSG& msg : posted) Post(msg);
  EXPECT_TRUE(win32_model::Has_Messages());

  for (const MSG& expected : posted) {
    const std::optional<MSG> taken = Take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(Fields(*taken), Fields(expected));
  }
  EXPECT_FALSE(win32_model::Has_Messages());
  EXPECT_FALSE(Take());
}

TEST_F(Win32ModelQueueTest, LookingWithoutRemovingLeavesTheMessageFirst) {
  const MSG first = Message(nullptr, WM_KEYDOWN, VK_UP);
  const MSG second = Message(nullptr, WM_KEYDOWN, VK_DOWN);
  Post(first);
  Post(second);

  // Looking twice must show the same head message both times.
  for (int look = 0; look < 2; ++look) {
    const std::optional<MSG> seen = Take(/*remove=*/false);
    ASSERT_TRUE(seen);
    EXPECT_EQ(Fields(*seen), Fields(first));
  }
  const std::optional<MSG> taken_first = Take();
  const std::optional<MSG> taken_second = Take();
  ASSERT_TRUE(taken_first && taken_second);
  EXPECT_EQ(Fields(*taken_first), Fields(first));
  EXPECT_EQ(Fields(*taken_second), Fields(second));
  EXPECT_FALSE(Take());
}

// WM_QUIT is not an entry in the queue: it comes out only after every other message, including
// those posted after PostQuitMessage.
TEST_F(Win32ModelQueueTest,
       QuitComesAfterEveryOtherMessageEvenThosePostedLater) {
  Post(Message(nullptr, WM_KEYDOWN, VK_ESCAPE));
  PostQuitMessage(0);
  Post(Message(nullptr, WM_KEYUP, VK_ESCAPE));
  Post(Message(nullptr, WM_SIZE));

  std::vector<UINT> order;
  while (const std::optional<MSG> taken = Take())
    order.push_back(taken->message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_SIZE, WM_QUIT}));
}

// Looking leaves the quit message in place; taking it clears it, so nothing is left to look at or
// take.
TEST_F(Win32ModelQueueTest, QuitStaysUntilRemovedAndThenComesNoMore) {
  PostQuitMessage(0);
  for (int look = 0; look < 2; ++look) {
    const std::optional<MSG> seen = Take(/*remove=*/false);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->message, static_cast<UINT>(WM_QUIT));
  }
  const std::optional<MSG> quit = Take();
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(quit->hwnd, nullptr);  // the thread's message, no window's
  EXPECT_FALSE(Take());
  EXPECT_FALSE(Take(/*remove=*/false));
}

// PostQuitMessage's code comes back as WM_QUIT's word parameter, which
// WinMain returns as an int.
class Win32ModelQuitCodeTest
    : public Fresh_Model<::testing::TestWithParam<int>> {};

TEST_P(Win32ModelQuitCodeTest, WordParameterIsTheCodePosted) {
  PostQuitMessage(GetParam());
  const std::optional<MSG> quit = Take();
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->message, static_cast<UINT>(WM_QUIT));
  // wParam is unsigned; casting back to int must give back negative codes too, e.g. -1.
  EXPECT_EQ(static_cast<int>(quit->wParam), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Codes, Win32ModelQuitCodeTest,
                         ::testing::Values(0, 1, 3, 255, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // gtest test names may hold only letters, digits and underscores, so -1
                           // becomes "minus_1".
                           return info.param < 0
                                      ? "minus_" + std::to_string(-info.param)
                                      : std::to_string(info.param);
                         });

// ---------------------------------------------------------------------------
// Window classes, the registry, and dispatching.

class Win32ModelDispatchTest : public Fresh_Model<::testing::Test> {};

// Two classes and three windows: each message must go to the procedure of its own window's class,
// and DispatchMessageA passes that procedure's result back.
TEST_F(Win32ModelDispatchTest, EachMessageGoesToItsWindowsClassProcedure) {
  ASSERT_NE(Register("First", First_Procedure), 0);
  ASSERT_NE(Register("Second", Second_Procedure), 0);
  HWND first = Make_Window("First");
  HWND second = Make_Window("Second");
  HWND another_first = Make_Window("First");
  Post(Message(second, WM_KEYDOWN, 'A', 1));
  Post(Message(first, WM_SIZE, 0, MAKELPARAM(320, 200)));
  Post(Message(another_first, WM_CLOSE, 7, 8));

  std::vector<LRESULT> results;
  while (const std::optional<MSG> taken = Take())
    results.push_back(DispatchMessageA(&*taken));

  EXPECT_EQ(Calls(),
            (std::vector<Call>{
                {Procedure::kSecond, second, WM_KEYDOWN, 'A', 1},
                {Procedure::kFirst, first, WM_SIZE, 0, MAKELPARAM(320, 200)},
                {Procedure::kFirst, another_first, WM_CLOSE, 7, 8}}));
  EXPECT_EQ(results,
            (std::vector<LRESULT>{kSecondResult, kFirstResult, kFirstResult}));
}

TEST_F(Win32ModelDispatchTest, SendingCallsTheProcedureAtOnceAndQueuesNothing) {
  ASSERT_NE(Register("Second", Second_Procedure), 0);
  HWND window = Make_Window("Second");
  // Sending calls the procedure straight away and returns its result; the queue is never touched.
  EXPECT_EQ(win32_model::Send_Message(window, WM_SIZE, 1, 2), kSecondResult);
  EXPECT_EQ(Calls(),
            (std::vector<Call>{{Procedure::kSecond, window, WM_SIZE, 1, 2}}));
  EXPECT_FALSE(win32_model::Has_Messages());
}

TEST_F(Win32ModelDispatchTest, AMessageForAWindowGoneIsTakenButReachesNoOne) {
  ASSERT_NE(Register("First", First_Procedure), 0);
  HWND gone = Make_Window("First");
  HWND staying = Make_Window("First");
  Post(Message(gone, WM_KEYDOWN, 'S'));
  Post(Message(staying, WM_KEYDOWN, 'D'));
  ASSERT_TRUE(DestroyWindow(gone));
  // Destroying a window calls its procedure too, so those calls are cleared before checking the
  // dispatch.
  Calls().clear();

  const std::optional<MSG> for_gone = Take();
  ASSERT_TRUE(for_gone);
  // Destroying a window leaves its queued messages where they are; dispatching one then finds no
  // window, returns 0 and calls nothing.
  EXPECT_EQ(for_gone->hwnd, gone);  // queued messages stay queued
  EXPECT_EQ(DispatchMessageA(&*for_gone), 0);
  EXPECT_TRUE(Calls().empty());

  const std::optional<MSG> for_staying = Take();
  ASSERT_TRUE(for_staying);
  EXPECT_EQ(DispatchMessageA(&*for_staying), kFirstResult);
  EXPECT_EQ(
      Calls(),
      (std::vector<Call>{{Procedure::kFirst, staying, WM_KEYDOWN, 'D', 0}}));
}

TEST_F(Win32ModelDispatchTest, AMessageForNoWindowReachesNoProcedure) {
  ASSERT_NE(Register("First", First_Procedure), 0);
  Make_Window("First");
  const MSG msg = Message(nullptr, WM_KEYDOWN, 'W');
  // A message with no window and a null MSG pointer both give 0.
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_EQ(DispatchMessageA(nullptr), 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Win32ModelDispatchTest, AClassIsFoundByNameOnlyWhileRegistered) {
  EXPECT_EQ(win32_model::Find_Class("Unknown"), nullptr);
  EXPECT_EQ(Make_Window("Unknown"), nullptr);

  ASSERT_NE(Register("Known", Second_Procedure), 0);
  const WNDCLASSA* known = win32_model::Find_Class("Known");
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->lpfnWndProc, &Second_Procedure);
  // Names are compared exactly, with case.
  EXPECT_EQ(win32_model::Find_Class("known"), nullptr);  // names are exact

  EXPECT_TRUE(UnregisterClassA("Known", nullptr));
  EXPECT_EQ(win32_model::Find_Class("Known"), nullptr);
  EXPECT_EQ(Make_Window("Known"), nullptr);
  // A second unregister, an unknown name and a null name each give FALSE.
  EXPECT_FALSE(UnregisterClassA("Known", nullptr));
  EXPECT_FALSE(UnregisterClassA("Unknown", nullptr));
  EXPECT_FALSE(UnregisterClassA(nullptr, nullptr));
}

TEST_F(Win32ModelDispatchTest,
       RegisteringRefusesATakenNameAndAClassWithoutNameOrProcedure) {
  const ATOM first = Register("Taken", First_Procedure);
  EXPECT_NE(first, 0);
  // A taken name is refused and the class registered first keeps its procedure.
  EXPECT_EQ(Register("Taken", Second_Procedure), 0);
  // The class first registered stays.
  ASSERT_NE(win32_model::Find_Class("Taken"), nullptr);
  EXPECT_EQ(win32_model::Find_Class("Taken")->lpfnWndProc, &First_Procedure);

  // A class without a procedure or without a name is refused and never recorded.
  EXPECT_EQ(Register("No procedure", nullptr), 0);
  EXPECT_EQ(win32_model::Find_Class("No procedure"), nullptr);
  EXPECT_EQ(Register(nullptr, First_Procedure), 0);
  EXPECT_EQ(RegisterClassA(nullptr), 0);

  const ATOM other = Register("Other", Second_Procedure);
  EXPECT_NE(other, 0);
  // Each class registered gets its own atom.
  EXPECT_NE(other, first);
}

TEST_F(Win32ModelDispatchTest, AClassStaysWhileAWindowOfItLives) {
  ASSERT_NE(Register("Busy", First_Procedure), 0);
  HWND window = Make_Window("Busy");
  // A class cannot be unregistered while one of its windows is live; once the window is gone it
  // can.
  EXPECT_FALSE(UnregisterClassA("Busy", nullptr));
  EXPECT_NE(win32_model::Find_Class("Busy"), nullptr);

  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassA("Busy", nullptr));
}

TEST_F(Win32ModelDispatchTest, TheRegistryKnowsTheLiveWindowsAndTheNewest) {
  ASSERT_NE(Register("First", First_Procedure), 0);
  EXPECT_EQ(win32_model::Newest_Window(), nullptr);
  HWND older = Make_Window("First");
  HWND newer = Make_Window("First");
  // Newest_Window is the live window made last; after that window goes, the next older live one
  // takes its place.
  EXPECT_EQ(win32_model::Newest_Window(), newer);
  EXPECT_EQ(win32_model::Find_Window(older), older);
  EXPECT_EQ(win32_model::Find_Window(nullptr), nullptr);

  ASSERT_TRUE(DestroyWindow(newer));
  EXPECT_EQ(win32_model::Newest_Window(), older);
  EXPECT_EQ(win32_model::Find_Window(newer), nullptr);
  // Registered also gives nothing for a window that is gone, and destroying that window again
  // fails.
  EXPECT_EQ(win32_model::Registered(newer), nullptr);
  EXPECT_FALSE(DestroyWindow(newer));
}

TEST_F(Win32ModelDispatchTest, TheDefaultProcedureDestroysAWindowOnlyOnClose) {
  ASSERT_NE(Register("First", First_Procedure), 0);
  HWND window = Make_Window("First");
  // Each of these messages gets 0 from the default procedure and leaves the window alive.
  for (const UINT message :
       {static_cast<UINT>(WM_SIZE), static_cast<UINT>(WM_ACTIVATE),
        static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_SYSCOMMAND)})
    EXPECT_EQ(DefWindowProcA(window, message, 0, 0), 0) << message;
  EXPECT_TRUE(Destroyed().empty());
  EXPECT_EQ(win32_model::Find_Window(window), window);

  // Only WM_CLOSE makes the default procedure destroy the window.
  EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(Destroyed(), (std::vector<HWND>{window}));
  EXPECT_EQ(win32_model::Find_Window(window), nullptr);
}

// CreateWindowExA's rule: a window only of a registered class, and only
// with a client area.
struct New_Window_Case {
  const char* name;
  const char* class_name;
  int width, height;
  // Whether the model is expected to make this window.
  bool made;
};
// gtest prints a failing parameter with this, giving the case's name.
std::ostream& operator<<(std::ostream& out, const New_Window_Case& c) {
  return out << c.name;
}

class Win32ModelNewWindowTest
    : public Fresh_Model<::testing::TestWithParam<New_Window_Case>> {};

TEST_P(Win32ModelNewWindowTest, IsMadeOnlyOfARegisteredClassWithAnArea) {
  const New_Window_Case& c = GetParam();
  ASSERT_NE(Register("Known", Second_Procedure), 0);
  HWND window = Make_Window(c.class_name, c.width, c.height);
  ASSERT_EQ(window != nullptr, c.made);
  if (!c.made) return;
  // The window answers through its class's procedure.
  EXPECT_EQ(win32_model::Send_Message(window, WM_SIZE, 0, 0), kSecondResult);
  EXPECT_EQ(win32_model::Newest_Window(), window);
}

// A 1 x 1 window is the smallest accepted; a zero or negative width or height is refused, as is an
// unknown or null class name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Win32ModelNewWindowTest,
    ::testing::Values(
        New_Window_Case{"registered", "Known", 640, 480, true},
        New_Window_Case{"one_pixel", "Known", 1, 1, true},
        New_Window_Case{"unknown_class", "Unknown", 640, 480, false},
        New_Window_Case{"no_class_name", nullptr, 640, 480, false},
        New_Window_Case{"no_width", "Known", 0, 480, false},
        New_Window_Case{"no_height", "Known", 640, 0, false},
        New_Window_Case{"negative_width", "Known", -640, 480, false}),
    [](const ::testing::TestParamInfo<New_Window_Case>& info) {
      return std::string(info.param.name);
    });

TEST_F(Win32ModelDispatchTest, DestroyingTheActiveWindowDeactivatesItFirst) {
  ASSERT_NE(Register("First", First_Procedure), 0);
  HWND active = Make_Window("First");
  HWND other = Make_Window("First");
  // Activating the window sends it a WM_ACTIVATE; the list is cleared so that only the destroying
  // calls are left to check.
  win32_model::Activate_Now(active);
  Calls().clear();

  ASSERT_TRUE(DestroyWindow(active));
  ASSERT_TRUE(DestroyWindow(other));
  constexpr UINT kDestroy = 0x0002;  // WM_DESTROY
  // The active window hears WA_INACTIVE before its WM_DESTROY; the other window was never active
  // and hears only WM_DESTROY.
  EXPECT_EQ(Calls(),
            (std::vector<Call>{
                {Procedure::kFirst, active, WM_ACTIVATE, WA_INACTIVE, 0},
                {Procedure::kFirst, active, kDestroy, 0, 0},
                {Procedure::kFirst, other, kDestroy, 0, 0}}));
  EXPECT_EQ(Destroyed(), (std::vector<HWND>{active, other}));
}

// A procedure that destroys its own window on one message, as a program
// may on WM_ACTIVATE or WM_DESTROY, noting what its DestroyWindow gave.
UINT destroy_itself_on = 0;
std::vector<BOOL>& Nested_Results() {
  static std::vector<BOOL> results;
  return results;
}
// Records what the nested DestroyWindow returned whenever the chosen message arrives.
LRESULT CALLBACK Self_Destroying_Procedure(HWND window, UINT message, WPARAM,
                                           LPARAM) {
  if (message == destroy_itself_on)
    Nested_Results().push_back(DestroyWindow(window));
  return 0;
}

class Win32ModelSelfDestroyTest
    : public Fresh_Model<::testing::TestWithParam<UINT>> {};

TEST_P(Win32ModelSelfDestroyTest, AWindowDestroyedFromItsOwnProcedureGoesOnce) {
  // Reset to 0 before activating: with the WM_ACTIVATE parameter, activating would otherwise make
  // the window destroy itself before the test does.
  destroy_itself_on = 0;
  Nested_Results().clear();
  ASSERT_NE(Register("Self", Self_Destroying_Procedure), 0);
  HWND window = Make_Window("Self");
  win32_model::Activate_Now(window);
  destroy_itself_on = GetParam();

  // The outer call succeeds, and the window is released once only, however deep inside its own
  // destroying the procedure calls DestroyWindow.
  EXPECT_TRUE(DestroyWindow(window));
  // The window was on its way out: the procedure's own call did nothing.
  EXPECT_EQ(Nested_Results(), (std::vector<BOOL>{FALSE}));
  EXPECT_EQ(Destroyed(), (std::vector<HWND>{window}));
  EXPECT_EQ(win32_model::Find_Window(window), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Messages, Win32ModelSelfDestroyTest,
                         ::testing::Values(static_cast<UINT>(WM_ACTIVATE),
                                           0x0002u /* WM_DESTROY */),
                         [](const ::testing::TestParamInfo<UINT>& info) {
                           return info.param == WM_ACTIVATE ? "on_deactivation"
                                                            : "on_destroy";
                         });

TEST_F(Win32ModelDispatchTest, TranslatingMakesNoCharacterMessages) {
  const MSG key = Message(nullptr, WM_KEYDOWN, 'W');
  // Translating a key message gives FALSE and queues no character message.
  EXPECT_FALSE(TranslateMessage(&key));
  EXPECT_FALSE(win32_model::Has_Messages());
}

TEST_F(Win32ModelDispatchTest, TheProgramIsOneModule) {
  // The null name and the executable's own name must give one and the same non-null module.
  const HMODULE module = GetModuleHandleA(nullptr);
  EXPECT_NE(module, nullptr);
  EXPECT_EQ(GetModuleHandleA("quarnel.exe"), module);
}

// ---------------------------------------------------------------------------
// Activation: one WM_ACTIVATE per change, WA_ACTIVE or WA_INACTIVE in the low
// word, the window minimised when the high word is not zero.

struct Activate_Seen {
  HWND window;
  WORD state;
  bool minimised;
  // Equality and PrintTo below let EXPECT_EQ compare lists of these and print them readably.
  bool operator==(const Activate_Seen& other) const {
    return window == other.window && state == other.state &&
           minimised == other.minimised;
  }
};

void PrintTo(const Activate_Seen& seen, std::ostream* out) {
  *out << "{" << seen.window << ", WA " << seen.state
       << (seen.minimised ? ", minimised}" : "}");
}

// The WM_ACTIVATE messages the procedures were called with, as Win32 reads
// their word parameter.
std::vector<Activate_Seen> Activations_Seen() {
  // Keeps only the WM_ACTIVATE calls and splits their word parameter as Win32 does: low word the
  // state, any non-zero high word minimised.
  std::vector<Activate_Seen> seen;
  for (const Call& call : Calls())
    if (std::get<2>(call) == WM_ACTIVATE)
      seen.push_back({std::get<1>(call), LOWORD(std::get<3>(call)),
                      HIWORD(std::get<3>(call)) != 0});
  return seen;
}

// Two windows of one class, the first made first.
class Two_Windows : public Fresh_Model<::testing::Test> {
 protected:
  void SetUp() override {
    // The base SetUp resets the model first; if registering fails, the ASSERT ends the test at
    // once.
    Fresh_Model::SetUp();
    ASSERT_NE(Register("First", First_Procedure), 0);
    first_ = Make_Window("First");
    second_ = Make_Window("First");
  }
  HWND first_ = nullptr;
  HWND second_ = nullptr;
};

class Win32ModelActivationTest : public Two_Windows {};

TEST_F(Win32ModelActivationTest, ActivatingTellsTheWindowOnceAndAtOnce) {
  // Activation is sent: the procedure has already run when Activate_Now returns, and nothing is
  // queued.
  win32_model::Activate_Now(first_);
  EXPECT_EQ(Activations_Seen(),
            (std::vector<Activate_Seen>{{first_, WA_ACTIVE, false}}));
  EXPECT_FALSE(win32_model::Has_Messages());  // sent, not posted

  Calls().clear();
  // Activating the window that is already active sends nothing.
  win32_model::Activate_Now(first_);
  EXPECT_TRUE(Activations_Seen().empty());
}

TEST_F(Win32ModelActivationTest, ThePreviouslyActiveWindowHearsFirst) {
  win32_model::Activate_Now(first_);
  Calls().clear();
  // The window losing the focus hears WA_INACTIVE before the new one hears WA_ACTIVE.
  win32_model::Activate_Now(second_);
  EXPECT_EQ(Activations_Seen(),
            (std::vector<Activate_Seen>{{first_, WA_INACTIVE, false},
                                        {second_, WA_ACTIVE, false}}));

  Calls().clear();
  win32_model::Activate_Now(first_);
  EXPECT_EQ(Activations_Seen(),
            (std::vector<Activate_Seen>{{second_, WA_INACTIVE, false},
                                        {first_, WA_ACTIVE, false}}));
}

TEST_F(Win32ModelActivationTest, DeactivatingTellsOnlyAnActiveWindowOnce) {
  // Deactivating a window that is not active, or deactivating the same window a second time, sends
  // nothing.
  win32_model::Deactivate_Now(first_);
  EXPECT_TRUE(Calls().empty());

  win32_model::Activate_Now(first_);
  Calls().clear();
  win32_model::Deactivate_Now(second_);
  EXPECT_TRUE(Calls().empty());
  win32_model::Deactivate_Now(first_);
  win32_model::Deactivate_Now(first_);
  EXPECT_EQ(Activations_Seen(),
            (std::vector<Activate_Seen>{{first_, WA_INACTIVE, false}}));
}

TEST_F(Win32ModelActivationTest, ActivatingAMinimisedWindowRestoresIt) {
  // Marks the window minimised without calling any procedure; activating it afterwards sends
  // WA_ACTIVE with the minimised flag cleared.
  ASSERT_TRUE(win32_model::Activation_Change(
      first_, win32_model::Activation_Event::kMinimised));
  win32_model::Activate_Now(first_);
  EXPECT_EQ(Activations_Seen(),
            (std::vector<Activate_Seen>{{first_, WA_ACTIVE, false}}));
}

TEST_F(Win32ModelActivationTest, AWindowLosingTheFocusKeepsItsMinimisedFlag) {
  // Activated while minimised, as by a click on its task-bar button.
  ASSERT_TRUE(win32_model::Activation_Change(
      first_, win32_model::Activation_Event::kMinimised));
  // Gaining the focus while minimised keeps the flag, so losing the focus later reports
  // WA_INACTIVE with minimised set.
  ASSERT_TRUE(win32_model::Activation_Change(
      first_, win32_model::Activation_Event::kFocusGained));
  win32_model::Activate_Now(second_);
  EXPECT_EQ(Activations_Seen(),
            (std::vector<Activate_Seen>{{first_, WA_INACTIVE, true},
                                        {second_, WA_ACTIVE, false}}));
}

TEST_F(Win32ModelActivationTest, AProcedureMayDestroyItsWindowAsItLosesFocus) {
  ASSERT_NE(Register("Leaving", Leaving_Procedure), 0);
  HWND leaving = Make_Window("Leaving");
  HWND third = Make_Window("First");
  win32_model::Activate_Now(leaving);
  Calls().clear();

  // The leaving window is destroyed inside its own WA_INACTIVE; the switch must still go on to
  // activate the third window.
  win32_model::Activate_Now(third);
  EXPECT_EQ(Destroyed(), (std::vector<HWND>{leaving}));
  EXPECT_EQ(Activations_Seen(),
            (std::vector<Activate_Seen>{{leaving, WA_INACTIVE, false},
                                        {third, WA_ACTIVE, false}}));
}

// A platform's focus and minimising events, and the WM_ACTIVATE each calls
// for: one per change of the window's state, none for an event that changes
// nothing.
using Event = win32_model::Activation_Event;
struct Change {
  Event event;
  // nullopt means the event calls for no WM_ACTIVATE at all.
  std::optional<std::pair<WORD, bool>> activate;  // state, minimised
};
struct Activation_Case {
  std::string name;
  std::vector<Change> changes;
};

// Each pair is the state in the low word and whether the high word is non-zero.
const std::pair<WORD, bool> kActive = {WA_ACTIVE, false};
const std::pair<WORD, bool> kInactive = {WA_INACTIVE, false};
const std::pair<WORD, bool> kMinimisedInactive = {WA_INACTIVE, true};
const std::pair<WORD, bool> kMinimisedActive = {WA_ACTIVE, true};
constexpr std::nullopt_t kNone = std::nullopt;

void PrintTo(const Activation_Case& c, std::ostream* out) { *out << c.name; }

class Win32ModelActivationChangeTest
    : public Fresh_Model<::testing::TestWithParam<Activation_Case>> {};

TEST_P(Win32ModelActivationChangeTest, EachChangeCallsForOneActivate) {
  ASSERT_NE(Register("First", First_Procedure), 0);
  HWND window = Make_Window("First");
  for (std::size_t i = 0; i < GetParam().changes.size(); ++i) {
    const Change& change = GetParam().changes[i];
    const std::optional<WPARAM> wParam =
        win32_model::Activation_Change(window, change.event);
    std::optional<std::pair<WORD, bool>> read;
    if (wParam) read = std::make_pair(LOWORD(*wParam), HIWORD(*wParam) != 0);
    EXPECT_EQ(read, change.activate) << "event " << i;
  }
  // The backend posts the message: the model calls no procedure here.
  EXPECT_TRUE(Calls().empty());
}

// Example, focused_while_minimised_then_restored: minimising gives WA_INACTIVE minimised, the
// focus then gives WA_ACTIVE still minimised, and the restore gives WA_ACTIVE not minimised. A
// repeated event, or a restore of a window that was never minimised, gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Events, Win32ModelActivationChangeTest,
    ::testing::Values(
        Activation_Case{"focus_gained", {{Event::kFocusGained, kActive}}},
        Activation_Case{
            "focus_gained_twice",
            {{Event::kFocusGained, kActive}, {Event::kFocusGained, kNone}}},
        Activation_Case{"focus_lost_while_inactive",
                        {{Event::kFocusLost, kNone}}},
        Activation_Case{"focus_gained_and_lost",
                        {{Event::kFocusGained, kActive},
                         {Event::kFocusLost, kInactive},
                         {Event::kFocusLost, kNone}}},
        Activation_Case{"minimised_gives_up_the_focus_in_one_message",
                        {{Event::kFocusGained, kActive},
                         {Event::kMinimised, kMinimisedInactive},
                         {Event::kFocusLost, kNone}}},
        Activation_Case{"minimised_twice",
                        {{Event::kMinimised, kMinimisedInactive},
                         {Event::kMinimised, kNone}}},
        Activation_Case{"restored_then_focused",
                        {{Event::kMinimised, kMinimisedInactive},
                         {Event::kRestored, kInactive},
                         {Event::kRestored, kNone},
                         {Event::kFocusGained, kActive}}},
        Activation_Case{"focused_while_minimised_then_restored",
                        {{Event::kMinimised, kMinimisedInactive},
                         {Event::kFocusGained, kMinimisedActive},
                         {Event::kRestored, kActive}}},
        Activation_Case{"restored_without_being_minimised",
                        {{Event::kRestored, kNone}}}),
    [](const ::testing::TestParamInfo<Activation_Case>& info) {
      return info.param.name;
    });

TEST_F(Win32ModelActivationTest, AWindowNotInTheRegistryHasNoActivation) {
  ASSERT_TRUE(DestroyWindow(second_));
  // A destroyed window and a null handle get no activation word, and activating null sends
  // nothing.
  EXPECT_FALSE(win32_model::Activation_Change(second_, Event::kFocusGained));
  EXPECT_FALSE(win32_model::Activation_Change(nullptr, Event::kFocusGained));
  win32_model::Activate_Now(nullptr);
  EXPECT_TRUE(Activations_Seen().empty());
}

// ---------------------------------------------------------------------------
// GetKeyState: a held key reads negative (high bit set), with no toggle bit,
// as of the messages taken so far.

constexpr SHORT kHeld = static_cast<SHORT>(0xFF80);

struct Key_Case {
  std::string name;
  std::vector<MSG> posted;
  // Key state follows only the messages taken; posted messages still in the queue do not count.
  int taken;  // how many of them are taken, the rest left queued
  int key;
  SHORT expected;
};

void PrintTo(const Key_Case& c, std::ostream* out) { *out << c.name; }

class Win32ModelKeyStateTest
    : public Fresh_Model<::testing::TestWithParam<Key_Case>> {};

TEST_P(Win32ModelKeyStateTest, ReadsTheKeysHeldAsOfTheMessagesTaken) {
  for (const MSG& msg : GetParam().posted) Post(msg);
  for (int i = 0; i < GetParam().taken; ++i) ASSERT_TRUE(Take());
  EXPECT_EQ(GetKeyState(GetParam().key), GetParam().expected);
}

// Presses carry lParam 0; releases carry the model's releasing bits.
MSG Down(int key) { return Message(nullptr, WM_KEYDOWN, key); }
MSG Up(int key) {
  return Message(nullptr, WM_KEYUP, key, win32_model::kKeyReleasing);
}

// Codes 0 to 0xFF are tracked: 0x100 reads as not held, and 0x100 + 'W' does not press 'W'. A
// negative code reads 0. Repeated presses do not pile up, so one release frees the key.
INSTANTIATE_TEST_SUITE_P(
    Keys, Win32ModelKeyStateTest,
    ::testing::Values(
        Key_Case{"nothing_taken", {}, 0, 'W', 0},
        Key_Case{"pressed", {Down('W')}, 1, 'W', kHeld},
        Key_Case{"pressed_and_released", {Down('W'), Up('W')}, 2, 'W', 0},
        Key_Case{"release_still_queued", {Down('W'), Up('W')}, 1, 'W', kHeld},
        Key_Case{"press_still_queued", {Down('W')}, 0, 'W', 0},
        Key_Case{"another_key_released", {Down('W'), Up('A')}, 2, 'W', kHeld},
        Key_Case{"another_key_pressed", {Down('A')}, 1, 'W', 0},
        Key_Case{"repeats_need_one_release",
                 {Down(VK_UP), Down(VK_UP), Up(VK_UP)},
                 3,
                 VK_UP,
                 0},
        Key_Case{"last_code", {Down(0xFF)}, 1, 0xFF, kHeld},
        Key_Case{"other_messages_press_nothing",
                 {Message(nullptr, WM_SIZE, 'W'),
                  Message(nullptr, WM_SYSCOMMAND, 'W')},
                 2,
                 'W',
                 0},
        Key_Case{"code_past_the_table", {Down(0x100)}, 1, 0x100, 0},
        Key_Case{"code_past_the_table_is_no_other_key",
                 {Down(0x100 + 'W')},
                 1,
                 'W',
                 0},
        Key_Case{"negative_code", {}, 0, -1, 0}),
    [](const ::testing::TestParamInfo<Key_Case>& info) {
      return info.param.name;
    });

TEST_F(Win32ModelQueueTest, LookingAtAKeyMessageDoesNotPressTheKey) {
  // Looking at a key message leaves the key up; only taking it presses the key.
  Post(Down('D'));
  ASSERT_TRUE(Take(/*remove=*/false));
  EXPECT_EQ(GetKeyState('D'), 0);
  ASSERT_TRUE(Take());
  EXPECT_EQ(GetKeyState('D'), kHeld);
}

// ---------------------------------------------------------------------------
// ShowCursor's count: the cursor shows while it is zero or more, and each
// call returns the count after it.

struct Cursor_Case {
  std::string name;
  // Each entry is one ShowCursor argument; counts holds the value each call must return.
  std::vector<BOOL> shows;
  std::vector<int> counts;
};

void PrintTo(const Cursor_Case& c, std::ostream* out) { *out << c.name; }

class Win32ModelCursorCountTest
    : public Fresh_Model<::testing::TestWithParam<Cursor_Case>> {};

TEST_P(Win32ModelCursorCountTest, EachCallGivesTheCountAfterIt) {
  // The count starts at 0 in a fresh model. Example, hides_need_as_many_shows: -1, -2, then back
  // through -1 to 0.
  std::vector<int> counts;
  for (const BOOL show : GetParam().shows)
    counts.push_back(win32_model::Count_Cursor_Display(show));
  EXPECT_EQ(counts, GetParam().counts);
}

// Any non-zero BOOL counts as show, so 2 and -1 both add one.
INSTANTIATE_TEST_SUITE_P(
    Counts, Win32ModelCursorCountTest,
    ::testing::Values(Cursor_Case{"hide", {FALSE}, {-1}},
                      Cursor_Case{"show", {TRUE}, {1}},
                      Cursor_Case{"hides_need_as_many_shows",
                                  {FALSE, FALSE, TRUE, TRUE},
                                  {-1, -2, -1, 0}},
                      Cursor_Case{"shows_need_as_many_hides",
                                  {TRUE, TRUE, FALSE, FALSE, FALSE},
                                  {1, 2, 1, 0, -1}},
                      Cursor_Case{"any_non_zero_shows", {2, -1}, {1, 2}}),
    [](const ::testing::TestParamInfo<Cursor_Case>& info) {
      return info.param.name;
    });

// ---------------------------------------------------------------------------
// Device contexts and the one pixel format.

class Win32ModelDeviceContextTest : public Two_Windows {};

TEST_F(Win32ModelDeviceContextTest, EachWindowKeepsOneOfItsOwn) {
  const HDC first = GetDC(first_);
  const HDC second = GetDC(second_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Each window has a device context of its own, and it records which window that is.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->window, first_);
  EXPECT_FALSE(first->has_pixel_format);

  // Releasing gives 1 only for the window and context that belong together, and the context stays
  // the window's afterwards. A mismatched window or a null window gives 0.
  EXPECT_EQ(ReleaseDC(first_, first), 1);
  EXPECT_EQ(GetDC(first_), first);  // released, yet still the window's
  EXPECT_TRUE(win32_model::Is_Live_Device_Context(first));
  EXPECT_EQ(ReleaseDC(first_, second), 0);
  EXPECT_EQ(ReleaseDC(nullptr, first), 0);
}

// A device context kept after its window went is no longer live, and the
// calls on it fail, as on Windows; it is never read (the sanitize stage
// sees a read of its freed memory).
TEST_F(Win32ModelDeviceContextTest, GoesWithItsWindow) {
  const HDC kept = GetDC(second_);
  ASSERT_TRUE(DestroyWindow(second_));
  EXPECT_EQ(GetDC(second_), nullptr);
  EXPECT_EQ(GetDC(nullptr), nullptr);
  // The other window's context is untouched by this window going.
  EXPECT_TRUE(win32_model::Is_Live_Device_Context(GetDC(first_)));
  EXPECT_FALSE(win32_model::Is_Live_Device_Context(kept));
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  EXPECT_EQ(ChoosePixelFormat(kept, &pfd), 0);
}

TEST_F(Win32ModelDeviceContextTest, OnlyTheModelsOwnAreLive) {
  // Built with the same fields as one of the model's contexts, yet not live: liveness is decided
  // by identity among the contexts the model made, not by their contents.
  HDC__ made_elsewhere{first_, false};
  EXPECT_FALSE(win32_model::Is_Live_Device_Context(&made_elsewhere));
  EXPECT_FALSE(win32_model::Is_Live_Device_Context(nullptr));

  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  EXPECT_EQ(ChoosePixelFormat(&made_elsewhere, &pfd), 0);
  // A null context or a null descriptor gives format 0.
  EXPECT_EQ(ChoosePixelFormat(nullptr, &pfd), 0);
  EXPECT_EQ(ChoosePixelFormat(GetDC(first_), nullptr), 0);
}

constexpr BYTE kColourIndex = 1;  // PFD_TYPE_COLORINDEX

struct Format_Case {
  std::string name;
  DWORD flags;
  BYTE pixel_type;
  BYTE colour_bits;
  BYTE depth_bits;
  // The format number ChoosePixelFormat must return, 0 meaning refused.
  int expected;
};

void PrintTo(const Format_Case& c, std::ostream* out) { *out << c.name; }

class Win32ModelPixelFormatTest
    : public Fresh_Model<::testing::TestWithParam<Format_Case>> {};

TEST_P(Win32ModelPixelFormatTest, ChoosesTheOneFormatForAnOpenGLWindow) {
  ASSERT_NE(Register("First", First_Procedure), 0);
  HWND window = Make_Window("First");
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = GetParam().flags;
  pfd.iPixelType = GetParam().pixel_type;
  pfd.cColorBits = GetParam().colour_bits;
  pfd.cDepthBits = GetParam().depth_bits;
  pfd.iLayerType = PFD_MAIN_PLANE;
  // Chooses for the window's own context; only choosing happens here, so has_pixel_format must
  // stay false.
  EXPECT_EQ(ChoosePixelFormat(GetDC(window), &pfd), GetParam().expected);
  // Choosing sets nothing.
  EXPECT_FALSE(GetDC(window)->has_pixel_format);
}

constexpr DWORD kGlWindow = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr int kOne = win32_model::kOnlyPixelFormat;

// Drawing to a window, OpenGL support and RGBA decide the answer; single or double buffering and
// deeper colour or depth bits still get the one format.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, Win32ModelPixelFormatTest,
    ::testing::Values(
        Format_Case{"viewers_own", kGlWindow | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA,
                    16, 16, kOne},
        Format_Case{"single_buffered", kGlWindow, PFD_TYPE_RGBA, 16, 16, kOne},
        Format_Case{"deeper", kGlWindow | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 32,
                    24, kOne},
        Format_Case{"without_opengl", PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER,
                    PFD_TYPE_RGBA, 16, 16, 0},
        Format_Case{"not_to_a_window", PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
                    PFD_TYPE_RGBA, 16, 16, 0},
        Format_Case{"colour_index", kGlWindow | PFD_DOUBLEBUFFER, kColourIndex,
                    8, 16, 0}),
    [](const ::testing::TestParamInfo<Format_Case>& info) {
      return info.param.name;
    });

// ---------------------------------------------------------------------------
// Virtual keys: a key is known by the US symbol it types; on a layout of
// another script, a letter key by its place on a US keyboard.

struct Virtual_Key_Case {
  std::string name;
  int typed;     // the code of the US symbol the key typed, 0 for none
  int at_place;  // the code of the key at its place on a US keyboard
  bool layout_types_latin;
  int expected;
};

void PrintTo(const Virtual_Key_Case& c, std::ostream* out) { *out << c.name; }

class Win32ModelVirtualKeyTest
    : public ::testing::TestWithParam<Virtual_Key_Case> {};

TEST_P(Win32ModelVirtualKeyTest, KeyPressGivesItsCode) {
  const Virtual_Key_Case& key = GetParam();
  // Arguments are the code of the US symbol typed, the code of the key at that place on a US
  // keyboard, and whether the layout types Latin letters.
  EXPECT_EQ(win32_model::Virtual_Key_Of(key.typed, key.at_place,
                                        key.layout_types_latin),
            key.expected);
}

// On a Latin layout the symbol typed wins wherever its key sits, so an AZERTY W at the US Z place
// gives 'W', and a Latin letter with no US symbol gives 0. On another script a letter place gives
// its US letter, a digit typed gives itself, and a place typing nothing, or with no US key, gives
// 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, Win32ModelVirtualKeyTest,
    ::testing::Values(
        // Latin layouts: the letter typed, wherever its key sits.
        Virtual_Key_Case{"us_w", 'W', 'W', true, 'W'},
        Virtual_Key_Case{"azerty_w_at_us_z", 'W', 'Z', true, 'W'},
        Virtual_Key_Case{"azerty_z_at_us_w", 'Z', 'W', true, 'Z'},
        Virtual_Key_Case{"azerty_a_at_us_q", 'A', 'Q', true, 'A'},
        Virtual_Key_Case{"dvorak_o_at_us_s", 'O', 'S', true, 'O'},
        Virtual_Key_Case{"latin_letter_not_on_us_keyboards", 0, 'Q', true, 0},
        // Other scripts: a letter key gives the letter of its US place.
        Virtual_Key_Case{"cyrillic_at_us_w", 0, 'W', false, 'W'},
        Virtual_Key_Case{"greek_at_us_a", 0, 'A', false, 'A'},
        Virtual_Key_Case{"cyrillic_at_us_d", 0, 'D', false, 'D'},
        Virtual_Key_Case{"cyrillic_digit_typed", '1', '1', false, '1'},
        Virtual_Key_Case{"non_letter_place_typing_nothing", 0, '1', false, 0},
        Virtual_Key_Case{"place_without_a_us_key", 0, 0, false, 0},
        Virtual_Key_Case{"place_without_a_us_key_latin", 0, 0, true, 0},
        // Named keys are themselves on any layout.
        Virtual_Key_Case{"escape", VK_ESCAPE, VK_ESCAPE, false, VK_ESCAPE},
        Virtual_Key_Case{"f1", VK_F1, VK_F1, true, VK_F1},
        Virtual_Key_Case{"up_arrow", VK_UP, VK_UP, false, VK_UP},
        Virtual_Key_Case{"left_arrow", VK_LEFT, VK_LEFT, true, VK_LEFT},
        Virtual_Key_Case{"return", win32_model::kReturn, win32_model::kReturn,
                         false, win32_model::kReturn},
        Virtual_Key_Case{"space", win32_model::kSpace, win32_model::kSpace,
                         true, win32_model::kSpace},
        Virtual_Key_Case{"shift", win32_model::kShift, win32_model::kShift,
                         false, win32_model::kShift}),
    [](const ::testing::TestParamInfo<Virtual_Key_Case>& info) {
      return info.param.name;
    });

}  // namespace
