// What desktops know the viewer's window by: its class, which the menu
// entry names (so docks and Alt+Tab show Quarnel's icon and one item), and
// the application's icon, which the window carries itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/common/viewer_fixture.h"
#include "tests/e2e/common/window_identity.h"

namespace {

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
const std::string kPackaging = std::string(QUARNEL_SOURCE_DIR) + "/packaging/";
const std::string kAppId = "io.github.quarnel.Quarnel";

// The icon's SVG drawn at this size by librsvg, as 8-bit RGBA (by the
// ImageMagick the build found, whichever its release calls it): what the
// window's icon of that size must show.
std::vector<unsigned char> Drawn_Icon(int size) {
  const std::string command =
      "rsvg-convert -w " + std::to_string(size) + " -h " +
      std::to_string(size) + " '" + kPackaging + kAppId +
      ".svg' | '" QUARNEL_IMAGEMAGICK "' png:- -depth 8 RGBA:-";
  std::vector<unsigned char> rgba;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    for (int byte; (byte = std::fgetc(pipe)) != EOF;)
      rgba.push_back(static_cast<unsigned char>(byte));
    pclose(pipe);
  }
  return rgba;
}

class WindowIdentityTest : public e2e::Viewer_Fixture {};

TEST_F(WindowIdentityTest, TheClassIsTheMenuEntrysAndTheIconTheApplications) {
  ASSERT_NO_FATAL_FAILURE(Start_Xvfb());
  ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Escape"));  // No
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());

  const auto entry = e2e::Desktop_Entry(kPackaging + kAppId + ".desktop");
  ASSERT_FALSE(entry.count("StartupWMClass") == 0) << "no StartupWMClass";
  EXPECT_EQ(e2e::Wm_Class_Of(window_->id), entry.at("StartupWMClass"));

  const std::vector<e2e::Icon_Image> icon = e2e::Icon_Of(window_->id);
  std::vector<int> sizes;
  for (const e2e::Icon_Image& image : icon) {
    SCOPED_TRACE(std::to_string(image.width) + " px");
    EXPECT_EQ(image.width, image.height);
    sizes.push_back(image.width);
    const std::vector<unsigned char> drawn = Drawn_Icon(image.width);
    ASSERT_EQ(drawn.size(), image.argb.size() * 4);
    int differing = 0;
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
      const unsigned long want =
          static_cast<unsigned long>(drawn[4 * i + 3]) << 24 |
          static_cast<unsigned long>(drawn[4 * i]) << 16 |
          static_cast<unsigned long>(drawn[4 * i + 1]) << 8 | drawn[4 * i + 2];
      if (image.argb[i] != want) ++differing;
    }
    EXPECT_EQ(differing, 0);
  }
  EXPECT_EQ(sizes, (std::vector<int>{48, 64, 128}));
  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0);
}

}  // namespace
