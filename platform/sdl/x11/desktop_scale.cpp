/*
 * Works out how much larger than the program's pixels the desktop draws, from GDK_SCALE, the
 * XSETTINGS manager's settings and the root window's resources, taking the first of these that
 * gives a usable figure. Read_Scale_Sources gathers the raw text and bytes from the environment
 * and the X server; Desktop_Scale and Text_Scale turn them into a scale in quarters between 1 and
 * kLargestScale, or 1 where nothing usable is found. Scale_That_Fits then lowers a scale until the
 * program's 640 by 480 window fits a given area. Settings_Reader parses the XSETTINGS bytes in the
 * byte order they name, never reading past their end.
 */
#include "platform/sdl/x11/desktop_scale.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace sdl_backend {
namespace {

constexpr double kBaseDpi = 96;
constexpr int kLargestScale = 8;
// The program's window, in its own pixels.
constexpr double kProgramWidth = 640;
constexpr double kProgramHeight = 480;
// XSETTINGS gives Xft/DPI in 1024ths of a dot per inch.
constexpr double kXsettingsDpiUnit = 1024;

// Reads XSETTINGS' bytes in their own byte order, refusing to read past
// the end.
class Settings_Reader {
 public:
  explicit Settings_Reader(const std::vector<unsigned char>& bytes)
      : bytes_(bytes) {}

  bool Skip(std::size_t count) {
    // Compared as what is left against count, so a huge count cannot wrap at_ + count; at_ never
    // passes the size, so the subtraction cannot wrap either.
    if (bytes_.size() - at_ < count) return false;
    at_ += count;
    return true;
  }
  bool Card8(std::uint32_t* value) { return Number(1, value); }
  bool Card16(std::uint32_t* value) { return Number(2, value); }
  bool Card32(std::uint32_t* value) { return Number(4, value); }
  bool Text(std::size_t length, std::string* text) {
    if (bytes_.size() - at_ < length) return false;
    text->assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    // Text is padded to four bytes, so a name of 5 bytes moves the reader by 8; padding that runs
    // past the end fails the read.
    return Skip(Padded(length));
  }
  void Set_Big_Endian(bool big) { big_endian_ = big; }
  // Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
  static std::size_t Padded(std::size_t length) { return (length + 3) & ~3u; }

 private:
  // Bytes 01 02 read as size 2 give 0x0102 (258) big-endian and 0x0201 (513) little-endian.
  bool Number(std::size_t size, std::uint32_t* value) {
    if (bytes_.size() - at_ < size) return false;
    *value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint32_t byte = bytes_[at_ + i];
      *value |= big_endian_ ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
    }
    at_ += size;
    return true;
  }

  const std::vector<unsigned char>& bytes_;
  std::size_t at_ = 0;
  bool big_endian_ = false;
};

enum Setting_Type : std::uint32_t { kInteger = 0, kString = 1, kColor = 2 };

// The scale a dots-per-inch figure asks for, in quarters, at least 1.
std::optional<double> Scale_Of_Dpi(double dpi) {
  if (!std::isfinite(dpi) || dpi <= 0) return std::nullopt;
  // 144 dpi gives 144 / 96 * 4 = 6 quarters, so 1.5; 120 dpi gives 1.25; 72 dpi gives 0.75, which
  // is raised to 1.
  const double quarters = std::round(dpi / kBaseDpi * 4) / 4;
  return std::min<double>(std::max(quarters, 1.0), kLargestScale);
}

std::optional<double> Whole_Scale(long value) {
  if (value < 1 || value > kLargestScale) return std::nullopt;
  return static_cast<double>(value);
}

std::optional<double> Scale_Of_Gdk_Scale(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Only a whole number with nothing after it counts: "2" gives 2, while "", "2x", "0" and "9"
  // give nothing, and the next source is asked.
  if (end == text.c_str() || *end != '\0') return std::nullopt;
  return Whole_Scale(value);
}

std::optional<double> Scale_Of_Xsettings(
    const std::vector<unsigned char>& bytes) {
  // A factor outside 1 to 8 falls through to Xft/DPI rather than ending the search.
  if (const auto factor = Xsettings_Integer(bytes, "Gdk/WindowScalingFactor"))
    if (const auto scale = Whole_Scale(*factor)) return scale;
  if (const auto dpi = Xsettings_Integer(bytes, "Xft/DPI"))
    return Scale_Of_Dpi(*dpi / kXsettingsDpiUnit);
  return std::nullopt;
}

// A property's bytes, of 8-bit format, any type.
std::optional<std::vector<unsigned char>> Property_Bytes(Display* display,
                                                         Window window,
                                                         Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, window, property, 0, 1 << 20,
                                       False, AnyPropertyType, &type, &format,
                                       &count, &after, &data) == Success;
  std::optional<std::vector<unsigned char>> bytes;
  // Anything but 8-bit data, or a failed read, gives no bytes at all.
  if (read && data && format == 8) bytes.emplace(data, data + count);
  if (data) XFree(data);
  return bytes;
}

}  // namespace

std::optional<int> Xsettings_Integer(const std::vector<unsigned char>& bytes,
                                     const std::string& name) {
  Settings_Reader reader(bytes);
  std::uint32_t order = 0, serial = 0, count = 0;
  // The first byte names the order, 0 for little-endian and 1 for big-endian; any other value
  // refuses the whole block.
  if (!reader.Card8(&order) || order > 1) return std::nullopt;
  reader.Set_Big_Endian(order == 1);
  // The three bytes after the order are padding; the serial is read only to pass over it.
  if (!reader.Skip(3) || !reader.Card32(&serial) || !reader.Card32(&count))
    return std::nullopt;
  // Each setting is read in full, even when its name does not match, so that the next one starts
  // in the right place; a count larger than the data runs out of bytes and gives nothing.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t type = 0, name_length = 0, last_change = 0;
    std::string setting;
    if (!reader.Card8(&type) || !reader.Skip(1) ||
        !reader.Card16(&name_length) || !reader.Text(name_length, &setting) ||
        !reader.Card32(&last_change))
      return std::nullopt;
    std::uint32_t value = 0, length = 0;
    std::string text;
    switch (type) {
      case kInteger:
        if (!reader.Card32(&value)) return std::nullopt;
        // The first match wins, and it is read as signed: 0xFFFFFFFF comes back as -1, which the
        // scale checks then reject.
        if (setting == name) return static_cast<std::int32_t>(value);
        break;
      case kString:
        if (!reader.Card32(&length) || !reader.Text(length, &text))
          return std::nullopt;
        break;
      case kColor:
        // A colour's value is passed over whole, as eight bytes.
        if (!reader.Skip(8)) return std::nullopt;
        break;
      default:
        return std::nullopt;  // an unknown type: its size is unknown too
    }
  }
  return std::nullopt;
}

std::optional<double> Resource_Number(const std::string& resources,
                                      const std::string& name) {
  std::istringstream lines(resources);
  std::string line;
  std::optional<double> found;
  while (std::getline(lines, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Only blanks after the key are trimmed, so "Xft.dpi :\t144" matches "Xft.dpi" but "
    // Xft.dpi:144" does not; strtod itself skips blanks before the value.
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
      key.pop_back();
    if (key != name) continue;
    const std::string value = line.substr(colon + 1);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // A matching line whose value does not start with a number leaves any earlier figure in place.
    if (end != value.c_str()) found = number;  // the last line wins
  }
  return found;
}

double Desktop_Scale(const Scale_Sources& sources) {
  if (sources.gdk_scale)
    if (const auto scale = Scale_Of_Gdk_Scale(*sources.gdk_scale))
      return *scale;
  if (sources.xsettings)
    if (const auto scale = Scale_Of_Xsettings(*sources.xsettings))
      return *scale;
  if (sources.resources)
    if (const auto dpi = Resource_Number(*sources.resources, "Xft.dpi"))
      if (const auto scale = Scale_Of_Dpi(*dpi)) return *scale;
  return 1;
}

// Only dots per inch count here: neither GDK_SCALE nor Gdk/WindowScalingFactor changes the size of
// text.
double Text_Scale(const Scale_Sources& sources) {
  if (sources.xsettings)
    if (const auto dpi = Xsettings_Integer(*sources.xsettings, "Xft/DPI"))
      if (const auto scale = Scale_Of_Dpi(*dpi / kXsettingsDpiUnit))
        return *scale;
  if (sources.resources)
    if (const auto dpi = Resource_Number(*sources.resources, "Xft.dpi"))
      if (const auto scale = Scale_Of_Dpi(*dpi)) return *scale;
  return 1;
}

double Scale_That_Fits(double scale, int width, int height) {
  // On a 1920 by 1080 area the room is min(3, 2.25) = 2.25, so a scale of 3 becomes 2.25; an area
  // smaller than 640 by 480 still gives 1.
  const double room = std::min(width / kProgramWidth, height / kProgramHeight);
  const double fitting = std::floor(room * 4) / 4;
  return std::max(1.0, std::min(scale, fitting));
}

Scale_Sources Read_Scale_Sources(Display* display) {
  Scale_Sources sources;
  if (const char* gdk_scale = std::getenv("GDK_SCALE"))
    sources.gdk_scale = gdk_scale;
  // Without a connection, GDK_SCALE is the only source.
  if (!display) return sources;
  // For screen 0 the name is _XSETTINGS_S0; where nobody owns that selection, no settings are
  // read.
  const std::string selection =
      "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
  const Window manager = XGetSelectionOwner(
      display, XInternAtom(display, selection.c_str(), False));
  if (manager != None)
    sources.xsettings = Property_Bytes(
        display, manager, XInternAtom(display, "_XSETTINGS_SETTINGS", False));
  // Read from the root window, as it is now: what Xlib kept of it when the
  // connection opened may be missing.
  if (const auto resources = Property_Bytes(display, DefaultRootWindow(display),
                                            XA_RESOURCE_MANAGER))
    sources.resources.emplace(resources->begin(), resources->end());
  return sources;
}

}  // namespace sdl_backend
