/*
 * Works out, by ray tracing alone, which surface of the scene each pixel of the window shows and
 * where a world point lands on the window. Project and Trace build the same look-at camera basis
 * and use the same 45-degree vertical field of view and aspect, so a projected point and a traced
 * pixel agree. Trace casts a ray from the eye through a pixel's centre, tests it against the
 * faceted sphere, the cube and the ground, keeps the nearest hit in front of the eye and clips it
 * by depth. Stable_Trace repeats Trace around a pixel to keep only pixels well inside one surface,
 * and Colour_Of and Name_Of turn a surface into its expected colour and its report name.
 */
#include "tests/support/pictures/scene_model.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>

namespace test_support {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFieldOfViewDegrees = 45;
// Trace turns any nearest hit closer than kNear or farther than kFar along the view axis into sky.
constexpr double kNear = 0.1;
constexpr double kFar = 100;
// Both objects are centred here, so each hit test first moves the ray's origin into the object's
// own frame by subtracting this point.
const Vec3 kSceneCentre = {0, 1, 0};  // cube and sphere
constexpr double kSphereRadius = 1.5;
// With centre y = 1 and half edge 1, the cube spans y = 0 to 2 and rests on the ground plane; its
// corners lie sqrt(3) ≈ 1.73 from the centre, beyond the sphere's 1.5, so they stick out of the
// sphere.
constexpr double kCubeHalfEdge = 1;

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Precondition: a vector of non-zero length, since it divides by that length.
Vec3 Normalised(Vec3 a) { return (1 / std::sqrt(Dot(a, a))) * a; }

struct Basis {
  Vec3 forward, side, up;
};

// Same construction as a look-at camera: side = forward × up and true up = side × forward, so
// view.up need only not be parallel to the line of sight. For Start_View, forward = (0, 0, -1) and
// up = (0, 1, 0) give side = (1, 0, 0) and true up = (0, 1, 0).
Basis Camera_Basis(const View& view) {
  const Vec3 forward = Normalised(view.centre - view.eye);
  const Vec3 side = Normalised(Cross(forward, view.up));
  return {forward, side, Cross(side, forward)};
}

// tan(22.5°) ≈ 0.414: at depth 1 the top of the view is 0.414 above the axis, which is where y_ndc
// reaches +1.
double Half_Height_Slope() {
  return std::tan(kFieldOfViewDegrees / 2 * kPi / 180);
}

// 640 / 480 ≈ 1.333, widening the horizontal slope by that factor.
double Aspect(const View& view) {
  return static_cast<double>(view.width) / view.height;
}

// Infinity compares greater than every real hit distance, so std::min and the < tests in Trace
// always prefer a real hit.
constexpr double kMiss = std::numeric_limits<double>::infinity();

// GLUT's sphere is not round: its 10 stacks make it a pile of conical
// bands between latitude rings about its z axis, each lying inside the true
// sphere between its rings. (Its 500 slices are round enough.)
constexpr int kSphereStacks = 10;

// Band `stack` lies between polar angles π·stack/10 and π·(stack+1)/10 from the +z axis and is the
// cone through those two rings. For stack 0: z1 = 1.5, rho1 = 0, z2 = 1.5·cos 18° ≈ 1.4266, rho2 =
// 1.5·sin 18° ≈ 0.4635, so b ≈ -6.314 and a ≈ 9.471. The angles of two rings never have the same
// cosine, so z2 - z1 is never zero.
double Hit_Band(Vec3 origin, Vec3 direction, int stack) {
  const double top_angle = kPi * stack / kSphereStacks;
  const double bottom_angle = kPi * (stack + 1) / kSphereStacks;
  const double z1 = kSphereRadius * std::cos(top_angle);
  const double z2 = kSphereRadius * std::cos(bottom_angle);
  const double rho1 = kSphereRadius * std::sin(top_angle);
  const double rho2 = kSphereRadius * std::sin(bottom_angle);
  // The band's radius about the axis grows linearly with z: rho = a + b z.
  const double b = (rho2 - rho1) / (z2 - z1);
  const double a = rho1 - b * z1;
  const Vec3 o = origin - kSceneCentre;
  const Vec3 d = direction;
  // (o.x + t d.x)^2 + (o.y + t d.y)^2 = (a + b (o.z + t d.z))^2
  const double qa = d.x * d.x + d.y * d.y - b * b * d.z * d.z;
  const double qb = 2 * (o.x * d.x + o.y * d.y - b * d.z * (a + b * o.z));
  const double qc = o.x * o.x + o.y * o.y - (a + b * o.z) * (a + b * o.z);
  const double discriminant = qb * qb - 4 * qa * qc;
  // A negative discriminant means the ray misses the whole cone; qa == 0 makes the equation
  // linear, and that case is counted as a miss.
  if (discriminant < 0 || qa == 0) return kMiss;
  const double root = std::sqrt(discriminant);
  double best = kMiss;
  // Both roots are tried; a root counts only in front of the eye (t > 0), on the cone's real nappe
  // (rho >= 0, not its mirror image) and between this band's rings, where z runs from z1 down to
  // z2.
  for (double t : {(-qb - root) / (2 * qa), (-qb + root) / (2 * qa)}) {
    const double z = o.z + t * d.z;
    const double rho = a + b * z;
    if (t > 0 && rho >= 0 && z <= z1 && z >= z2) best = std::min(best, t);
  }
  return best;
}

// The ten bands meet at their rings, so the nearest hit over all of them is the nearest hit on the
// whole faceted sphere.
double Hit_Sphere(Vec3 origin, Vec3 direction) {
  double nearest = kMiss;
  for (int stack = 0; stack < kSphereStacks; ++stack)
    nearest = std::min(nearest, Hit_Band(origin, direction, stack));
  return nearest;
}

// Slab test against the cube; reports the face the ray enters through.
double Hit_Cube(Vec3 origin, Vec3 direction, Surface* face) {
  // Each axis gives the interval of t where the ray lies between that axis's two face planes; the
  // entry is the latest of those intervals' starts and the exit the earliest of their ends.
  // Example: Start_View's centre ray, origin (0, 2.5, 5) and direction (0, 0, -1), gives o = (0,
  // 1.5, 5); y has d = 0 and |1.5| > 1, so the ray passes above the cube and misses.
  const double o[3] = {origin.x - kSceneCentre.x, origin.y - kSceneCentre.y,
                       origin.z - kSceneCentre.z};
  const double d[3] = {direction.x, direction.y, direction.z};
  const Surface low_faces[3] = {Surface::kCubeLeft, Surface::kCubeBottom,
                                Surface::kCubeBack};
  const Surface high_faces[3] = {Surface::kCubeRight, Surface::kCubeTop,
                                 Surface::kCubeFront};
  double entry = -kMiss, exit = kMiss;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this axis's faces either always lies between them or never does.
    if (d[axis] == 0) {
      if (std::fabs(o[axis]) > kCubeHalfEdge) return kMiss;
      continue;
    }
    double t_low = (-kCubeHalfEdge - o[axis]) / d[axis];
    double t_high = (kCubeHalfEdge - o[axis]) / d[axis];
    Surface near_face = low_faces[axis];
    // Travelling in the negative direction, the ray meets the high face first. With o.z = 5 and
    // d.z = -1: t_low = 6, t_high = 4, so after the swap it enters through the front face (z = +1)
    // at t = 4.
    if (t_low > t_high) {
      std::swap(t_low, t_high);
      near_face = high_faces[axis];
    }
    // The face written out is the one whose plane gave the latest entry; it is written only when
    // the entry moves.
    if (t_low > entry) {
      entry = t_low;
      *face = near_face;
    }
    exit = std::min(exit, t_high);
  }
  // entry > 0 rejects a cube behind the eye or around it; entry <= exit means the three axis
  // intervals overlap.
  return (entry <= exit && entry > 0) ? entry : kMiss;
}

double Hit_Ground(Vec3 origin, Vec3 direction) {
  // Only a ray going down reaches the plane y = 0 from above; for eye height 2.5 and direction y =
  // -0.5, t = 5.
  if (direction.y >= 0) return kMiss;
  return -origin.y / direction.y;
}

}  // namespace

View Start_View() { return {{0, 2.5, 5}, {0, 2.5, 0}, {0, 1, 0}}; }

// Projects by depth along the forward axis, then the same slope and aspect as Trace, then maps NDC
// -1..1 to 0..width and 0..height with rows from the bottom. Meaningful only for points in front
// of the eye (depth > 0). Example: Start_View and the point (0, 2.5, 0) give depth 5, NDC (0, 0),
// and window point (320, 240).
Window_Point Project(const View& view, Vec3 world) {
  const Basis basis = Camera_Basis(view);
  const Vec3 relative = world - view.eye;
  const double depth = Dot(relative, basis.forward);
  const double slope = Half_Height_Slope();
  const double x_ndc =
      Dot(relative, basis.side) / (depth * slope * Aspect(view));
  const double y_ndc = Dot(relative, basis.up) / (depth * slope);
  return {(x_ndc + 1) * view.width / 2, (y_ndc + 1) * view.height / 2};
}

Surface Trace(const View& view, int column, int row) {
  const Basis basis = Camera_Basis(view);
  const double slope = Half_Height_Slope();
  // Pixel centres: column 0 gives 0.5 / 640 · 2 - 1 ≈ -0.998 and column 639 gives +0.998, so no
  // ray runs along the edge of the view.
  const double x_ndc = (column + 0.5) / view.width * 2 - 1;
  const double y_ndc = (row + 0.5) / view.height * 2 - 1;
  const Vec3 direction = basis.forward +
                         (x_ndc * slope * Aspect(view)) * basis.side +
                         (y_ndc * slope) * basis.up;

  // Tested sphere, then cube, then ground; because each test uses strict <, on an exact tie the
  // surface tested earlier keeps the pixel.
  Surface nearest = Surface::kSky;
  double nearest_t = kMiss;
  const double t_sphere = Hit_Sphere(view.eye, direction);
  if (t_sphere < nearest_t) {
    nearest = Surface::kSphere;
    nearest_t = t_sphere;
  }
  Surface face = Surface::kSky;
  const double t_cube = Hit_Cube(view.eye, direction, &face);
  if (t_cube < nearest_t) {
    nearest = face;
    nearest_t = t_cube;
  }
  const double t_ground = Hit_Ground(view.eye, direction);
  if (t_ground < nearest_t) {
    nearest = Surface::kGround;
    nearest_t = t_ground;
  }
  // Along the view axis the direction has unit length, so t is the depth;
  // anything outside the near and far planes is clipped away.
  if (nearest_t < kNear || nearest_t > kFar) return Surface::kSky;
  return nearest;
}

// Traces the centre and the eight pixels at ±margin in each direction, nine traces in all with the
// centre traced twice. Any disagreement means an edge is near and gives nullopt. Offsets past the
// frame are still traced, as rays outside the view.
std::optional<Surface> Stable_Trace(const View& view, int column, int row,
                                    int margin) {
  const Surface centre = Trace(view, column, row);
  for (int dy = -margin; dy <= margin; dy += margin)
    for (int dx = -margin; dx <= margin; dx += margin)
      if (Trace(view, column + dx, row + dy) != centre) return std::nullopt;
  return centre;
}

// Sky and ground share one colour, and so do the sphere and the cube's right face, so a colour
// check cannot tell the two of either pair apart. A value outside the listed enumerators falls
// through to {-1, -1, -1}, which no channel byte can hold.
Rgb Colour_Of(Surface surface) {
  switch (surface) {
    case Surface::kSky:
    case Surface::kGround:
      return {0, 0, 0};
    case Surface::kSphere:
    case Surface::kCubeRight:
      return {255, 0, 255};
    case Surface::kCubeTop:
      return {0, 255, 0};
    case Surface::kCubeBottom:
      return {255, 128, 0};
    case Surface::kCubeFront:
      return {255, 0, 0};
    case Surface::kCubeBack:
      return {255, 255, 0};
    case Surface::kCubeLeft:
      return {0, 0, 255};
  }
  return {-1, -1, -1};
}

const char* Name_Of(Surface surface) {
  switch (surface) {
    case Surface::kSky:
      return "sky";
    case Surface::kGround:
      return "ground";
    case Surface::kSphere:
      return "sphere";
    case Surface::kCubeTop:
      return "cube top";
    case Surface::kCubeBottom:
      return "cube bottom";
    case Surface::kCubeFront:
      return "cube front";
    case Surface::kCubeBack:
      return "cube back";
    case Surface::kCubeLeft:
      return "cube left";
    case Surface::kCubeRight:
      return "cube right";
  }
  // Reached only by a value outside the listed enumerators.
  return "?";
}

}  // namespace test_support
