// The Debian package as a user gets it: installed with dpkg, the viewer run
// from /usr/bin on a private X server, its menu entry and icon where a
// desktop looks for them, and nothing of it left once it is removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/common/viewer_fixture.h"
#include "tests/e2e/common/window_identity.h"

namespace {

using test_support::Listed;
using test_support::Surface;

const std::string kDeb = QUARNEL_DEB;
const std::string kAppId = QUARNEL_APP_ID;
const std::string kInstallMarker = QUARNEL_INSTALL_MARKER;
const std::string kInstalledViewer = "/usr/bin/quarnel";
// Where desktops look for menu entries, icons and metainfo
// ($XDG_DATA_DIRS, whose default ends with /usr/share).
const std::string kData = "/usr/share";

struct Command_Result {
  int status;
  std::string output;  // standard output and error
};

Command_Result Run_Command(const std::string& command) {
  Command_Result result{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t read;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.output.append(buffer, read);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// dpkg's state of the package ("installed", "config-files", ...), with
// "not-installed" also when dpkg has never heard of it.
std::string Package_State() {
  const auto result =
      Run_Command("dpkg-query -W -f='${db:Status-Status}' quarnel 2>/dev/null");
  return result.status == 0 ? result.output : "not-installed";
}

// Every path in the package's data, as absolute paths; directories end in
// a slash.
std::vector<std::string> Package_Paths() {
  std::istringstream listing(
      Run_Command("dpkg-deb --fsys-tarfile '" + kDeb + "' | tar -t").output);
  std::vector<std::string> paths;
  for (std::string line; std::getline(listing, line);)
    if (line.size() > 1 && line.compare(0, 2, "./") == 0 && line != "./")
      paths.push_back(line.substr(1));
  return paths;
}

bool Is_Directory(const std::string& path) { return path.back() == '/'; }

// The keys of a desktop entry's [Desktop Entry] group.
struct Png_Size {
  unsigned width = 0, height = 0;
};
// The size in a PNG's header: width and height, big-endian, at bytes 16
// and 20.
Png_Size Png_Size_Of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> head(24);
  if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return {};
  const auto word = [&](int at) {
    return unsigned(head[at]) << 24 | unsigned(head[at + 1]) << 16 |
           unsigned(head[at + 2]) << 8 | unsigned(head[at + 3]);
  };
  return {word(16), word(20)};
}

class InstalledPackageTest : public e2e::Viewer_Fixture {
 protected:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "installing a package needs root: run the tests as root "
                      "(CI does) to install, run and remove the .deb";
    ASSERT_TRUE(Exists(kDeb)) << kDeb << " was not built";
    ASSERT_EQ(Package_State(), "not-installed")
        << "dpkg knows a quarnel package already; this test installs and "
           "removes its own, so remove that one first (dpkg --purge quarnel)";
  }

  // Whatever happened, the viewer ends and the package goes.
  void TearDown() override {
    viewer_.reset();
    if (Exists(kInstallMarker)) {
      Run_Command("dpkg --purge quarnel");
      std::remove(kInstallMarker.c_str());
    }
  }

  void Install() {
    std::ofstream(kInstallMarker) << "quarnel installed by package_tests\n";
    const auto result = Run_Command("dpkg -i '" + kDeb + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(Package_State(), "installed");
  }

  void Remove() {
    const auto result = Run_Command("dpkg -r quarnel");
    ASSERT_EQ(result.status, 0) << result.output;
    std::remove(kInstallMarker.c_str());
  }

  // The start frame, drawn by the installed viewer as a user starts it
  // (No: a window), and Escape ends it with 0.
  void Run_Installed_Viewer() {
    ASSERT_NO_FATAL_FAILURE(Start_Xvfb());
    ASSERT_NO_FATAL_FAILURE(
        Start_Viewer_Answering({kInstalledViewer}, "Escape"));
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    // Desktops tie the window to its menu entry by its class.
    const std::string entry = kData + "/applications/" + kAppId + ".desktop";
    EXPECT_EQ(e2e::Wm_Class_Of(window_->id),
              e2e::Desktop_Entry(entry)["StartupWMClass"]);
    const auto report = test_support::Compare_With_Model(
        test_support::Start_View(), e2e::Client_Area(e2e::Take_Screenshot()));
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSky), 1000);
    EXPECT_GT(report.Matched(Surface::kSphere), 500);
    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    Expect_Exit_Code(0);
  }
};

void Expect_Menu_Entry_And_Icon() {
  const std::string entry = kData + "/applications/" + kAppId + ".desktop";
  ASSERT_TRUE(Exists(entry));
  const auto validation = Run_Command("desktop-file-validate '" + entry + "'");
  EXPECT_EQ(validation.status, 0) << validation.output;
  auto keys = e2e::Desktop_Entry(entry);
  EXPECT_EQ(keys["Type"], "Application");
  EXPECT_EQ(keys["Terminal"], "false");
  // The menu starts "quarnel" from PATH: the installed viewer.
  EXPECT_EQ(keys["Exec"], "quarnel");
  EXPECT_EQ(access(kInstalledViewer.c_str(), X_OK), 0);

  // Desktops look the icon up by name in the hicolor theme: as a scalable
  // SVG, and as PNGs whose folder names their size.
  const std::string icons = kData + "/icons/hicolor/";
  EXPECT_EQ(keys["Icon"], kAppId);
  EXPECT_TRUE(Exists(icons + "scalable/apps/" + keys["Icon"] + ".svg"));
  for (unsigned size : {48u, 256u}) {
    const std::string folder =
        std::to_string(size) + "x" + std::to_string(size);
    const Png_Size png =
        Png_Size_Of(icons + folder + "/apps/" + keys["Icon"] + ".png");
    EXPECT_EQ(png.width, size) << folder;
    EXPECT_EQ(png.height, size) << folder;
  }

  // Software centres find the metainfo, which names the menu entry.
  const std::string metainfo = kData + "/metainfo/" + kAppId + ".metainfo.xml";
  std::ifstream file(metainfo);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(
      text.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop<"),
      std::string::npos)
      << metainfo;
}

TEST_F(InstalledPackageTest, InstallsRunsFromTheMenuAndLeavesNothingBehind) {
  const auto paths = Package_Paths();
  ASSERT_FALSE(paths.empty()) << "nothing in " << kDeb;
  std::vector<std::string> new_directories;
  for (const auto& path : paths) {
    if (!Is_Directory(path)) {
      ASSERT_FALSE(Exists(path)) << path << " is there before the install";
    } else if (!Exists(path)) {
      new_directories.push_back(path);
    }
  }

  ASSERT_NO_FATAL_FAILURE(Install());
  for (const auto& path : paths) EXPECT_TRUE(Exists(path)) << path;
  ASSERT_NO_FATAL_FAILURE(Expect_Menu_Entry_And_Icon());
  ASSERT_NO_FATAL_FAILURE(Run_Installed_Viewer());

  ASSERT_NO_FATAL_FAILURE(Remove());
  // Not even configuration files stay.
  EXPECT_EQ(Package_State(), "not-installed");
  std::vector<std::string> left;
  for (const auto& path : paths)
    if (!Is_Directory(path) && Exists(path)) left.push_back(path);
  for (const auto& directory : new_directories)
    if (Exists(directory)) left.push_back(directory);
  EXPECT_TRUE(left.empty()) << "left behind:\n" << Listed(left);
}

}  // namespace
