// Who holds the screen at a changed mode, and the desktop's own mode to give
// back, kept on the X server itself as two properties of the root window.
// Every viewer on the server reads and writes them with the server grabbed,
// so they always agree; and they go with the server, where a file would
// outlive it.
//
//   _QUARNEL_SCREEN_HOLDERS  the holders: one window each, made by the
//                            holder's display guardian on its own
//                            connection, so that it goes when they do, and
//                            the token the guardian put on it
//   _QUARNEL_DESKTOP_MODE    the desktop as the user last set it (every
//                            monitor's mode and place, and the screen's
//                            size), the screen as the holders left it, and
//                            the server's time of their last change
//
// Any program can write a root window's properties, and X reuses window
// ids, so nothing there is taken on trust. A holder lives while its window
// exists and still carries its token: a window that has since come to
// another program has none. A record is used only when whole and naming the
// server's own monitors and modes.
//
// The first holder records the desktop as it is then, so whatever the user
// changed while no viewer's mode was in force is the desktop's own. The last
// one to let go gives back what the viewers changed, monitor by monitor, and
// only where a monitor is still as they left it: a change the user made
// meanwhile stays. A record whose holders have all gone (every Quarnel
// process killed at once, or every other one while this viewer was
// windowed) is settled by the next guardian that starts or whose program
// ends: while the server's last change is still the holders' own, the
// desktop comes back; once anything has changed it since, the screen as it
// is now is the user's.
//
// The record and the holders reach the server before any mode changes. A
// record written just before a change, or before the desktop is given
// back, says that a change is under way: killed in the middle, the holders
// leave a record that the next viewer trusts whatever the server's time,
// giving back each monitor that is as the holders' change leaves it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "platform/sdl/x11/screen_settings.h"
#include "platform/sdl/x11/x11.h"

namespace {

using sdl_backend::Crtc_Setting;
using sdl_backend::Desktop_Mode;

constexpr unsigned long kRecordVersion = 2;
// More than any X server has; a count beyond it is a garbled record.
constexpr std::size_t kMostCrtcs = 64;
constexpr std::size_t kMostOutputs = 64;
// More viewers than one desktop runs at once. Each listed holder costs a
// round trip to check, so a list that another program made huge is read
// only this far: the guardian must answer within its start-up time.
constexpr std::size_t kMostHolders = 256;
// The time in a record written just before a change: the change is under
// way, and its time not known yet.
constexpr unsigned long kChangeUnderway = 0;

struct Record {
  Desktop_Mode desktop;   // as the user last set it
  Desktop_Mode left;      // as the holders left it
  unsigned long changed;  // the server's time of the holders' last change
};

struct Holder {
  unsigned long window, token_high, token_low;
};

// This process's holder, once made, and the record as it last wrote it: a
// record since garbled by another program is not needed to give the
// desktop back.
std::optional<Holder> me;
std::optional<Record> own_copy;

Atom Holders_Atom(Display* display) {
  return XInternAtom(display, "_QUARNEL_SCREEN_HOLDERS", False);
}

Atom Record_Atom(Display* display) {
  return XInternAtom(display, "_QUARNEL_DESKTOP_MODE", False);
}

Atom Token_Atom(Display* display) {
  return XInternAtom(display, "_QUARNEL_HOLDER_TOKEN", False);
}

// Format-32 property data: 32 bits a word, whatever the size of long.
unsigned long Card32(long word) {
  return static_cast<unsigned long>(word) & 0xffffffffUL;
}

// The whole property; or, where the start will do, its first `most_words`.
std::vector<long> Read_Property(Display* display, Window window, Atom name,
                                long most_words = 65536,
                                bool start_will_do = false) {
  Atom actual_type;
  int format;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<long> words;
  if (XGetWindowProperty(display, window, name, 0, most_words, False,
                         XA_CARDINAL, &actual_type, &format, &count, &remaining,
                         &data) == Success &&
      data && actual_type == XA_CARDINAL && format == 32 &&
      (remaining == 0 || start_will_do)) {
    const long* values = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i)
      words.push_back(static_cast<long>(Card32(values[i])));
  }
  if (data) XFree(data);
  return words;
}

void Write_Property(Display* display, Window window, Atom name,
                    const std::vector<long>& words) {
  if (words.empty()) {
    XDeleteProperty(display, window, name);
    return;
  }
  XChangeProperty(display, window, name, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(words.data()),
                  static_cast<int>(words.size()));
}

// Reading a record word by word, never past its end.
class Words {
 public:
  explicit Words(const std::vector<long>& words) : words_(words) {}
  bool Take(unsigned long* word) {
    if (at_ >= words_.size()) return false;
    *word = Card32(words_[at_++]);
    return true;
  }
  bool Take(int* value) {
    unsigned long word;
    if (!Take(&word)) return false;
    *value = static_cast<int32_t>(static_cast<uint32_t>(word));
    return true;
  }
  bool Take_Count(std::size_t most, std::size_t* count) {
    unsigned long word;
    if (!Take(&word) || word > most) return false;
    *count = word;
    return true;
  }
  bool All_Read() const { return at_ == words_.size(); }

 private:
  const std::vector<long>& words_;
  std::size_t at_ = 0;
};

void Encode(const Desktop_Mode& desktop, std::vector<long>* words) {
  words->insert(words->end(),
                {desktop.width, desktop.height, desktop.mm_width,
                 desktop.mm_height, static_cast<long>(desktop.crtcs.size())});
  for (const Crtc_Setting& crtc : desktop.crtcs) {
    words->insert(words->end(),
                  {static_cast<long>(crtc.crtc), static_cast<long>(crtc.mode),
                   crtc.x, crtc.y, static_cast<long>(crtc.rotation),
                   static_cast<long>(crtc.outputs.size())});
    for (RROutput output : crtc.outputs)
      words->push_back(static_cast<long>(output));
  }
}

std::vector<long> Encoded(const Record& record) {
  std::vector<long> words = {static_cast<long>(kRecordVersion),
                             static_cast<long>(record.changed)};
  Encode(record.desktop, &words);
  Encode(record.left, &words);
  return words;
}

bool Decode(Words* in, Desktop_Mode* desktop) {
  std::size_t count;
  if (!in->Take(&desktop->width) || !in->Take(&desktop->height) ||
      !in->Take(&desktop->mm_width) || !in->Take(&desktop->mm_height) ||
      !in->Take_Count(kMostCrtcs, &count))
    return false;
  for (std::size_t i = 0; i < count; ++i) {
    Crtc_Setting crtc{};
    unsigned long rotation;
    std::size_t outputs;
    if (!in->Take(&crtc.crtc) || !in->Take(&crtc.mode) || !in->Take(&crtc.x) ||
        !in->Take(&crtc.y) || !in->Take(&rotation) ||
        !in->Take_Count(kMostOutputs, &outputs))
      return false;
    crtc.rotation = static_cast<Rotation>(rotation);
    crtc.outputs.resize(outputs);
    for (RROutput& output : crtc.outputs)
      if (!in->Take(&output)) return false;
    desktop->crtcs.push_back(crtc);
  }
  return true;
}

bool Same_Crtcs(const Desktop_Mode& a, const Desktop_Mode& b) {
  return std::equal(a.crtcs.begin(), a.crtcs.end(), b.crtcs.begin(),
                    b.crtcs.end(),
                    [](const Crtc_Setting& x, const Crtc_Setting& y) {
                      return x.crtc == y.crtc;
                    });
}

// The record on the root, if there is one that is whole and names only
// what the server has.
std::optional<Record> Read_Record(Display* display) {
  const std::vector<long> words =
      Read_Property(display, DefaultRootWindow(display), Record_Atom(display));
  Words in(words);
  Record record{};
  unsigned long version;
  if (!in.Take(&version) || version != kRecordVersion ||
      !in.Take(&record.changed) || !Decode(&in, &record.desktop) ||
      !Decode(&in, &record.left) || !in.All_Read() ||
      !Same_Crtcs(record.desktop, record.left) ||
      !sdl_backend::Server_Has(display, record.desktop) ||
      !sdl_backend::Server_Has(display, record.left))
    return std::nullopt;
  return record;
}

void Write_Record(Display* display, const std::optional<Record>& record) {
  Write_Property(display, DefaultRootWindow(display), Record_Atom(display),
                 record ? Encoded(*record) : std::vector<long>{});
}

// A listed holder lives while its window exists and carries its token. The
// caller ignores X errors, as a window that has gone answers with one.
bool Is_Live(Display* display, const Holder& holder) {
  if (holder.window == DefaultRootWindow(display)) return false;
  // A word more than a token has, to tell a longer property from one.
  const std::vector<long> token =
      Read_Property(display, holder.window, Token_Atom(display), 3, true);
  return token.size() == 2 && Card32(token[0]) == holder.token_high &&
         Card32(token[1]) == holder.token_low;
}

std::vector<Holder> Live_Holders(Display* display) {
  const std::vector<long> words =
      Read_Property(display, DefaultRootWindow(display), Holders_Atom(display),
                    static_cast<long>(3 * kMostHolders), true);
  std::vector<Holder> holders;
  for (std::size_t i = 0; i + 3 <= words.size(); i += 3) {
    const Holder holder = {Card32(words[i]), Card32(words[i + 1]),
                           Card32(words[i + 2])};
    if (Is_Live(display, holder)) holders.push_back(holder);
  }
  return holders;
}

void Write_Holders(Display* display, const std::vector<Holder>& holders) {
  std::vector<long> words;
  for (const Holder& holder : holders)
    words.insert(words.end(), {static_cast<long>(holder.window),
                               static_cast<long>(holder.token_high),
                               static_cast<long>(holder.token_low)});
  Write_Property(display, DefaultRootWindow(display), Holders_Atom(display),
                 words);
}

bool Is_Me(const Holder& holder) {
  return me && holder.window == me->window &&
         holder.token_high == me->token_high &&
         holder.token_low == me->token_low;
}

// The screen with what the holders changed given back: each monitor still
// as they left it goes back to the desktop's own setting, and the screen's
// size too where it is still theirs; the screen then holds every monitor.
Desktop_Mode Given_Back(Display* display, const Record& record,
                        const Desktop_Mode& now) {
  Desktop_Mode wanted = now;
  for (Crtc_Setting& crtc : wanted.crtcs) {
    const Crtc_Setting* left = record.left.Crtc(crtc.crtc);
    const Crtc_Setting* own = record.desktop.Crtc(crtc.crtc);
    if (left && own && crtc == *left) crtc = *own;
  }
  if (now.width == record.left.width && now.height == record.left.height) {
    wanted.width = record.desktop.width;
    wanted.height = record.desktop.height;
    wanted.mm_width = record.desktop.mm_width;
    wanted.mm_height = record.desktop.mm_height;
  }
  return sdl_backend::Grown_To_Fit(display, wanted);
}

// Writes the record as under way and waits until the server has it, and
// whatever else this connection sent: from here on a kill leaves a record
// that says what was being changed.
void Write_Underway(Display* display, Record record) {
  record.changed = kChangeUnderway;
  Write_Record(display, record);
  XSync(display, False);
}

// Gives back what the record's holders changed; the record is then the
// caller's to clear.
void Give_Back(Display* display, const Record& record) {
  const Desktop_Mode now = sdl_backend::Read_Desktop_Mode(display);
  const Desktop_Mode wanted = Given_Back(display, record, now);
  if (wanted == now) return;
  Write_Underway(display, record);
  sdl_backend::Apply_Keeping_Pointer(display, now, wanted);
}

// With the server grabbed and no holder alive: gives back what the dead
// holders left, if nothing has changed the screen since (or they were
// killed in the middle of a change), and clears the record for the next
// first holder.
void Settle_Unheld(Display* display) {
  const std::optional<Record> record = Read_Record(display);
  if (record &&
      (record->changed == kChangeUnderway ||
       record->changed == sdl_backend::Last_Configuration_Change(display)))
    Give_Back(display, *record);
  Write_Record(display, std::nullopt);
  Write_Holders(display, {});
}

// The record to change now: the one on the root while other holders hold,
// else a new one of the desktop as it is.
Record Record_To_Extend(Display* display, bool others_hold,
                        const Desktop_Mode& now) {
  if (others_hold) {
    if (std::optional<Record> record = Read_Record(display)) return *record;
    if (own_copy) return *own_copy;
  }
  return {now, now, 0};
}

// Notes in the record what this change set: the monitors it changed, and
// the screen's size if that changed, as the holders left them `after` it.
void Note_Change(Display* display, const Desktop_Mode& before,
                 const Desktop_Mode& wanted, const Desktop_Mode& after,
                 Record* record) {
  for (Crtc_Setting& left : record->left.crtcs) {
    const Crtc_Setting* was = before.Crtc(left.crtc);
    const Crtc_Setting* asked = wanted.Crtc(left.crtc);
    const Crtc_Setting* is = after.Crtc(left.crtc);
    if (was && asked && is && *was != *asked) left = *is;
  }
  if (before.width != after.width || before.height != after.height) {
    record->left.width = after.width;
    record->left.height = after.height;
  }
  record->changed = sdl_backend::Last_Configuration_Change(display);
}

}  // namespace

namespace sdl_backend {

unsigned long Make_Screen_Holder(_XDisplay* display) {
  XSetWindowAttributes attributes = {};
  const Window window =
      XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0,
                    CopyFromParent, InputOnly, CopyFromParent, 0, &attributes);
  std::random_device random;
  me = Holder{window, random() & 0xffffffffUL, random() & 0xffffffffUL};
  Write_Property(
      display, window, Token_Atom(display),
      {static_cast<long>(me->token_high), static_cast<long>(me->token_low)});
  return window;
}

void Settle_Abandoned_Screen(_XDisplay* display) {
  XGrabServer(display);
  if (Live_Holders(display).empty()) Settle_Unheld(display);
  XUngrabServer(display);
  XSync(display, False);
}

bool Take_Screen(_XDisplay* display, int width, int height) {
  if (!me) return false;
  XGrabServer(display);
  std::vector<Holder> holders = Live_Holders(display);
  holders.erase(std::remove_if(holders.begin(), holders.end(), Is_Me),
                holders.end());
  if (holders.empty()) Settle_Unheld(display);
  const Desktop_Mode now = Read_Desktop_Mode(display);
  Record record = Record_To_Extend(display, !holders.empty(), now);
  const std::optional<Desktop_Mode> wanted =
      With_Primary_At(display, now, width, height);
  if (wanted) {
    holders.push_back(*me);
    // As the change would leave the screen, first: a kill in the middle
    // leaves the next viewer what to give back.
    Record underway = record;
    Note_Change(display, now, *wanted, *wanted, &underway);
    Write_Holders(display, holders);
    Write_Underway(display, underway);
    Apply_Keeping_Pointer(display, now, *wanted);
    Note_Change(display, now, *wanted, Read_Desktop_Mode(display), &record);
    Write_Record(display, record);
    own_copy = record;
  }
  Write_Holders(display, holders);
  XUngrabServer(display);
  XSync(display, False);
  return wanted.has_value();
}

void Release_Screen(_XDisplay* display) {
  XGrabServer(display);
  std::vector<Holder> holders = Live_Holders(display);
  holders.erase(std::remove_if(holders.begin(), holders.end(), Is_Me),
                holders.end());
  if (holders.empty()) {
    // The record is the truth unless it is no longer the desktop this
    // holder recorded or found recorded.
    std::optional<Record> record = Read_Record(display);
    if (!record || (own_copy && record->desktop != own_copy->desktop))
      record = own_copy;
    if (record) Give_Back(display, *record);
    Write_Record(display, std::nullopt);
  }
  Write_Holders(display, holders);
  own_copy.reset();
  XUngrabServer(display);
  XSync(display, False);
}

}  // namespace sdl_backend
