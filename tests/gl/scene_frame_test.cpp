/*
 * Draws the scene in the real GL context the fixture makes current, then checks the pixels read
 * back against the geometric model from test_support. Each test goes through Draw: it sets the GL
 * state up, sizes the viewport to 640 x 480, places objCamera, draws once and keeps the back
 * buffer in frame_. The pixel source Draw returns reads frame_ through this, so it shows only the
 * latest frame, and a second Draw replaces what an earlier source sees.
 */
#include <GL/gl.h>

#include <string>
#include <vector>

#include "camera/camera.h"
#include "render/scene.h"
#include "tests/gl/gl_context_fixture.h"
#include "tests/support/pictures/frame_checks.h"

namespace {

using test_support::Compare_Front_Top_Corner;
using test_support::Compare_With_Model;
using test_support::Frame_Report;
using test_support::Listed;
using test_support::Surface;
using test_support::View;

class SceneFrameTest : public GLContextTest {
 protected:
  // Places the camera as the view says and draws one 640 x 480 frame.
  test_support::Pixel_Source Draw(const View& view) {
    InitGL();
    ReSizeGLScene(640, 480);
    objCamera.Position_Camera(view.eye.x, view.eye.y, view.eye.z, view.centre.x,
                              view.centre.y, view.centre.z, view.up.x,
                              view.up.y, view.up.z);
    // Any result other than 1 from DrawGLScene is counted as a failed draw, but the frame is still
    // read and compared.
    EXPECT_EQ(DrawGLScene(), 1);
    // One check after all three steps catches a GL error raised by setup, resize or drawing alike.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    frame_ = Read_Back_Buffer();
    // The lambda holds the fixture, not a copy of the pixels, so it must be used before the next
    // Draw.
    return [this](int column, int row) { return frame_.At(column, row); };
  }

 private:
  Frame frame_;
};

TEST_F(SceneFrameTest,
       StartFrameShowsSkySphereAndCubeWhereTheGeometryPutsThem) {
  const View view = test_support::Start_View();
  const Frame_Report report = Compare_With_Model(view, Draw(view));

  EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
  // An empty mismatch list alone would pass a frame in which no sample was checked; these minimum
  // counts make sure sky and sphere were actually found.
  EXPECT_GT(report.Matched(Surface::kSky), 1000);
  EXPECT_GT(report.Matched(Surface::kSphere), 500);
}

TEST_F(SceneFrameTest, FrontTopCornersOfTheCubePokeOutOfTheSphere) {
  const View view = test_support::Start_View();
  const auto frame = Draw(view);
  for (double corner_x : {-1.0, 1.0}) {
    SCOPED_TRACE(corner_x < 0 ? "left corner" : "right corner");
    const Frame_Report report = Compare_Front_Top_Corner(view, corner_x, frame);
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kCubeFront), 50);  // red
    EXPECT_GT(report.Matched(Surface::kCubeTop), 10);    // green
  }
}

TEST_F(SceneFrameTest, GridLinesAcrossTheViewLieWhereTheyProject) {
  const View view = test_support::Start_View();
  const auto failures = test_support::Check_Grid_Rows(view, Draw(view));
  EXPECT_TRUE(failures.empty()) << Listed(failures);
}

TEST_F(SceneFrameTest, MovedAndTurnedCamerasSeeWhatTheGeometrySays) {
  struct Case {
    const char* name;
    View view;
  };
  const Case cases[] = {
      {"closer, turned right", {{0.5, 2.5, 3.5}, {3.0, 2.5, -0.5}, {0, 1, 0}}},
      {"looking down from the side", {{-4, 2.5, 2}, {1, -3, -1}, {0, 1, 0}}},
      {"from behind", {{1, 2.5, -5}, {1, 2.5, 0}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Draw runs inside the comparison call, so each case compares the frame it has just drawn.
    const Frame_Report report = Compare_With_Model(c.view, Draw(c.view));
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
    // At least three matched samples, so a view showing nothing the model can check cannot pass
    // merely by having no mismatches.
    EXPECT_GT(report.matched.size(), 2u);
  }
}

}  // namespace
