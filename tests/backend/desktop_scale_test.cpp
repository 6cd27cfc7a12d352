// The desktop's scale from its sources, and their order: no display, only
// the bytes and texts the desktop would give.
#include "platform/sdl/x11/desktop_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One XSETTINGS setting: an integer, a string or a colour.
struct Setting {
  // The enumerators' order gives the type byte (0, 1, 2) that Number(1, setting.type) writes.
  enum Type { kInteger, kString, kColor } type;
  std::string name;
  std::int32_t integer;
  std::string text;
};

// Each helper fills only the field its type writes.
Setting Integer(const std::string& name, std::int32_t value) {
  return {Setting::kInteger, name, value, ""};
}
Setting Text(const std::string& name, const std::string& value) {
  return {Setting::kString, name, 0, value};
}
Setting Color(const std::string& name) {
  return {Setting::kColor, name, 0, ""};
}

// The bytes a settings manager would put in _XSETTINGS_SETTINGS, laid out
// as the XSETTINGS protocol has them, in either byte order.
class Settings_Bytes {
 public:
  explicit Settings_Bytes(bool big_endian) : big_(big_endian) {}
  // count_told is written apart from the list, so a case can claim more settings than the bytes
  // hold. The layout is a byte-order byte, 3 zeros, the serial, and the count; each setting has
  // its type, a zero byte, the name's length, the padded name, a serial, and then its value.
  std::vector<unsigned char> Of(const std::vector<Setting>& settings,
                                std::uint32_t count_told) {
    // The first byte is 1 for the most significant byte first and 0 for the least.
    bytes_ = {static_cast<unsigned char>(big_ ? 1 : 0), 0, 0, 0};
    Number(4, 7);  // serial
    Number(4, count_told);
    for (const Setting& setting : settings) {
      Number(1, setting.type);
      Number(1, 0);
      Number(2, setting.name.size());
      Padded(setting.name);
      Number(4, 1);  // last change's serial
      if (setting.type == Setting::kInteger)
        Number(4, static_cast<std::uint32_t>(setting.integer));
      if (setting.type == Setting::kString) {
        Number(4, setting.text.size());
        Padded(setting.text);
      }
      // A colour is four 16-bit channels, eight bytes in all.
      if (setting.type == Setting::kColor)
        for (int channel = 0; channel < 4; ++channel) Number(2, 0xffff);
    }
    return bytes_;
  }

 private:
  // Writes the low size bytes of value: Number(2, 0x0102) gives 02 01 little-endian and 01 02
  // big-endian.
  void Number(int size, std::uint32_t value) {
    for (int i = 0; i < size; ++i) {
      const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
      bytes_.push_back(static_cast<unsigned char>(value >> shift));
    }
  }
  // Pads the whole buffer to a multiple of 4. This equals padding the text alone, since every
  // field before it ends aligned: "Xft/DPI" (7 bytes) gets one zero.
  void Padded(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  bool big_;
  std::vector<unsigned char> bytes_;
};

std::vector<unsigned char> Settings(const std::vector<Setting>& settings,
                                    bool big_endian = false) {
  return Settings_Bytes(big_endian)
      .Of(settings, static_cast<std::uint32_t>(settings.size()));
}

// Xft/DPI counts 1024ths of a dot per inch; 192 dpi over 96 gives a scale of 2.
constexpr std::int32_t kDpi192 = 192 * 1024;  // XSETTINGS' 1024ths

// The sources follow the order the cases use: the GDK scale text, the XSETTINGS bytes, the
// resource text.
struct Scale_Case {
  const char* name;
  sdl_backend::Scale_Sources sources;
  double scale;
};
// Lets gtest print a failing case by its name rather than its bytes.
std::ostream& operator<<(std::ostream& out, const Scale_Case& c) {
  return out << c.name;
}

std::vector<Scale_Case> Cases() {
  const auto factor2 = Settings({Integer("Gdk/WindowScalingFactor", 2)});
  // Dropping the last 2 bytes cuts the factor's 4-byte value short, so those bytes should tell
  // nothing.
  std::vector<unsigned char> cut = factor2;
  cut.resize(cut.size() - 2);
  // The expected order is a whole positive GDK scale, then the XSETTINGS window factor, then
  // XSETTINGS Xft/DPI over 96, then the resource Xft.dpi over 96, else 1: 120*1024 gives 1.25, and
  // resource 144 gives 1.5. The first source that tells a value wins even where a later one
  // disagrees.
  return {
      {"nothing_told", {}, 1},
      {"gdk_scale", {"2", std::nullopt, std::nullopt}, 2},
      {"gdk_scale_over_xsettings",
       {"1", Settings({Integer("Gdk/WindowScalingFactor", 3)}), std::nullopt},
       1},
      {"gdk_scale_not_whole_is_passed_over", {"1.5", factor2, std::nullopt}, 2},
      {"gdk_scale_zero_is_passed_over", {"0", factor2, std::nullopt}, 2},
      {"gdk_scale_not_a_number_is_passed_over",
       {"big", std::nullopt, "Xft.dpi:\t144\n"},
       1.5},
      {"xsettings_factor", {std::nullopt, factor2, std::nullopt}, 2},
      {"xsettings_factor_big_endian",
       {std::nullopt, Settings({Integer("Gdk/WindowScalingFactor", 2)}, true),
        std::nullopt},
       2},
      {"xsettings_factor_after_strings_and_colours",
       {std::nullopt,
        Settings({Text("Net/ThemeName", "Adwaita"), Color("Gtk/Colour"),
                  Text("Gtk/FontName", "Cantarell 11"),
                  Integer("Gdk/WindowScalingFactor", 2)}),
        std::nullopt},
       2},
      {"xsettings_factor_over_its_dpi",
       {std::nullopt,
        Settings({Integer("Xft/DPI", 96 * 1024),
                  Integer("Gdk/WindowScalingFactor", 2)}),
        std::nullopt},
       2},
      {"xsettings_dpi_alone",
       {std::nullopt, Settings({Integer("Xft/DPI", kDpi192)}), std::nullopt},
       2},
      {"xsettings_dpi_in_quarters",
       {std::nullopt, Settings({Integer("Xft/DPI", 120 * 1024)}), std::nullopt},
       1.25},
      {"xsettings_over_resources",
       {std::nullopt, factor2, "Xft.dpi:\t96\n"},
       2},
      {"xsettings_cut_short_falls_to_resources",
       {std::nullopt, cut, "Xft.dpi:\t192\n"},
       2},
      {"xsettings_telling_more_settings_than_it_holds",
       {std::nullopt,
        Settings_Bytes(false).Of({Integer("Net/Other", 1)}, 0xffffffffu),
        std::nullopt},
       1},
      {"xsettings_without_scale_falls_to_resources",
       {std::nullopt, Settings({Text("Net/ThemeName", "Adwaita")}),
        "Xft.dpi: 192"},
       2},
      {"resources_dpi", {std::nullopt, std::nullopt, "Xft.dpi:\t192\n"}, 2},
      {"resources_dpi_among_others",
       {std::nullopt, std::nullopt,
        "Xft.antialias:\t1\nXft.dpi:\t144\nXcursor.size:\t48\n"},
       1.5},
      {"resources_dpi_below_96_is_1",
       {std::nullopt, std::nullopt, "Xft.dpi:\t72\n"},
       1},
      {"resources_other_dpi_is_not_xfts",
       {std::nullopt, std::nullopt, "Xft.dpiX:\t192\nXcursor.dpi:\t192\n"},
       1},
      {"resources_dpi_not_a_number",
       {std::nullopt, std::nullopt, "Xft.dpi:\thigh\n"},
       1},
  };
}

class DesktopScaleTest : public ::testing::TestWithParam<Scale_Case> {};

// Exact comparison of doubles holds here, since every expected scale is a quarter.
TEST_P(DesktopScaleTest, IsTheFirstSourceThatTellsOne) {
  EXPECT_EQ(sdl_backend::Desktop_Scale(GetParam().sources), GetParam().scale);
}

// gtest requires these names to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, DesktopScaleTest,
                         ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Scale_Case>& info) {
                           return std::string(info.param.name);
                         });

// The text size is told apart from the window scale: GNOME's large text
// scales no window, and a window scale alone makes no text larger.
TEST(DesktopTextScaleTest, IsTheDesktopsDpiWhateverTheWindowScale) {
  // Text_Scale skips GDK_SCALE and the window factor, and takes the XSETTINGS DPI before the
  // resource one: 144*1024 gives 1.5 while the window stays at 1.
  const Scale_Case cases[] = {
      {"gnome_large_text",
       {std::nullopt,
        Settings({Integer("Gdk/WindowScalingFactor", 1),
                  Integer("Xft/DPI", 144 * 1024)}),
        std::nullopt},
       1.5},
      {"xsettings_dpi_over_resources",
       {std::nullopt, Settings({Integer("Xft/DPI", 120 * 1024)}),
        "Xft.dpi:\t192\n"},
       1.25},
      {"resources_dpi", {std::nullopt, std::nullopt, "Xft.dpi:\t168\n"}, 1.75},
      {"window_factor_alone",
       {"2", Settings({Integer("Gdk/WindowScalingFactor", 2)}), std::nullopt},
       1},
      {"nothing_told", {}, 1},
  };
  for (const Scale_Case& c : cases)
    EXPECT_EQ(sdl_backend::Text_Scale(c.sources), c.scale) << c.name;
  // GNOME's large text leaves the window at 1.
  EXPECT_EQ(sdl_backend::Desktop_Scale(cases[0].sources), 1);
}

// A scaled window never outgrows the room it is given: the largest scale
// in quarters that fits, never more than asked, never below 1.
TEST(ScaleThatFitsTest, IsTheLargestQuarterThatFits) {
  struct Case {
    double asked;
    int width, height;
    double scale;
  };
  // The cases fit a 640 x 480 area scaled: 1024 x 768 allows 1.5 (960 x 720) but not 1.75 (1120
  // wide), and 1279 wide misses 2 (1280) by a pixel but fits 1.75 (1120).
  const Case cases[] = {
      {2, 1024, 768, 1.5},   // 1280 x 960 would hang off the monitor
      {2, 2048, 1536, 2},    // room to spare
      {2, 1280, 960, 2},     // exactly
      {2, 1279, 960, 1.75},  // a pixel short
      {1.75, 1920, 1040, 1.75},
      {2, 1366, 740, 1.5},  // a laptop under a panel: the height decides
      {1.5, 800, 600, 1.25},
      {2, 600, 400, 1},  // too small even at 1: never below it
      {1, 4096, 2160, 1},
  };
  // The streamed text names the failing case, since this table has no names.
  for (const Case& c : cases)
    EXPECT_EQ(sdl_backend::Scale_That_Fits(c.asked, c.width, c.height), c.scale)
        << c.asked << " in " << c.width << " x " << c.height;
}

}  // namespace
