// Mesh data for mesh colliders: the generated shapes, barycentric helpers and the file format,
// which is outside input and must be rejected with a reason when wrong.
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/physics/CollisionMesh.h"
#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

// Checks collision meshes from three sides: generated shapes are compared with hand-written bounds
// and corner data, the barycentric helpers are run forwards and back on a known point, and JSON is
// turned into meshes or error texts. The table-driven tests wrap each row in a trace, so a failure
// names its row. The last test takes the full path: a file on disk is loaded through the resource
// root, attached to a collider by a scene, and read back as a texture coordinate from a ray hit.
TEST(CollisionMeshTest, GeneratedShapesAreValidAndLaidOutLikeTheRenderersMeshes) {
  struct Case {
    const char* name;
    CollisionMesh mesh;
    int triangles;
    Vec3 min, max;
  } cases[] = {
      {"quad", CollisionMesh::Quad(Vec2(2, 1)), 2, {-1, -0.5f, 0}, {1, 0.5f, 0}},
      {"plane", CollisionMesh::Plane(10), 2, {-5, 0, -5}, {5, 0, 5}},
      {"box", CollisionMesh::Box(Vec3(1, 2, 3)), 12, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.mesh.Validate(), "");
    EXPECT_EQ(c.mesh.triangleCount(), c.triangles);
    // The bounds start inside out, so the first vertex replaces both. A mesh without vertices
    // would keep these huge values and fail the comparison below.
    Vec3 mn(1e9f), mx(-1e9f);
    for (const Vec3& v : c.mesh.vertices) {
      mn = glm::min(mn, v);
      mx = glm::max(mx, v);
    }
    test::ExpectNear(mn, c.min, 1e-6f);
    test::ExpectNear(mx, c.max, 1e-6f);
    EXPECT_EQ(c.mesh.uvs.size(), c.mesh.vertices.size());
  }
  // The quad's bottom-left corner (seen from -Z) is uv (0, 0), like the renderer's quad.
  const CollisionMesh q = CollisionMesh::Quad();
  // Vertices 0 and 2 are opposite corners of the default 1x1 quad, so checking both fixes the
  // direction of u and v as well as their origin.
  EXPECT_EQ(q.vertices[0], Vec3(-0.5f, -0.5f, 0));
  EXPECT_EQ(q.uvs[0], Vec2(0, 0));
  EXPECT_EQ(q.vertices[2], Vec3(0.5f, 0.5f, 0));
  EXPECT_EQ(q.uvs[2], Vec2(1, 1));
}

TEST(CollisionMeshTest, BarycentricWeightsRebuildThePointAndItsUv) {
  const CollisionMesh q = CollisionMesh::Quad(Vec2(2.0f));
  // On a 2x2 quad uv is (x + 1) / 2 and (y + 1) / 2, so this point maps to (0.65, 0.2).
  const Vec3 p(0.3f, -0.6f, 0);
  // The point is inside just one of the two triangles. For the other a weight is negative, yet the
  // sum must still rebuild the point, because both triangles share a plane and one linear uv
  // mapping.
  for (int t = 0; t < 2; ++t) {
    const Vec3 b = q.Barycentric(t, p);
    const Vec3 back = q.vertices[q.indices[3 * t]] * b.x + q.vertices[q.indices[3 * t + 1]] * b.y +
                      q.vertices[q.indices[3 * t + 2]] * b.z;
    test::ExpectNear(back, p, 1e-5f);
    const Vec2 uv = q.TextureCoord(t, b);
    EXPECT_NEAR(uv.x, 0.65f, 1e-5f);
    EXPECT_NEAR(uv.y, 0.2f, 1e-5f);
  }
  EXPECT_EQ(q.TextureCoord(7, Vec3(1, 0, 0)), Vec2(0.0f)) << "a triangle past the end reads as nothing";
}

TEST(CollisionMeshTest, FilesAreReadOrRejectedWithAReason) {
  struct Case {
    const char* json;
    // Matched as a substring of the message, so the wording around it may change.
    const char* error;  // empty: loads
    int triangles;
  } cases[] = {
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0],[0,1]], "indices": [0,1,2]})", "", 1},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,2,1]})", "", 1},
      {R"({"builtin": "quad", "size": [3, 2]})", "", 2},
      {R"({"builtin": "plane"})", "", 2},
      {R"({"builtin": "box"})", "", 12},
      {R"({"builtin": "torus"})", "unknown shape \"torus\"", 0},
      {R"({"builtin": "quad", "size": [1]})", "size: expected [width, height]", 0},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,3]})", "is past the 3 vertices", 0},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1]})", "not a multiple of 3", 0},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0]], "indices": [0,1,2]})", "1 uvs for 3 vertices", 0},
      {R"({"vertices": [[0,0],[1,0,0],[0,1,0]], "indices": [0,1,2]})", "vertices[0]: expected [x, y, z]", 0},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,-2]})", "indices[2]: expected a vertex number", 0},
      {R"({"vertices": [], "indices": []})", "no triangles", 0},
      {R"([1, 2, 3])", "expected a mesh object", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    auto mesh = CollisionMesh::FromJson(Json::parse(c.json), &error);
    if (std::string(c.error).empty()) {
      // An assert, because the next line dereferences the mesh.
      ASSERT_NE(mesh, nullptr) << error;
      EXPECT_EQ(mesh->triangleCount(), c.triangles);
    } else {
      EXPECT_EQ(mesh, nullptr);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

class MeshAssetTest : public test::PhysicsTest {};

TEST_F(MeshAssetTest, MeshFilesLoadThroughResourcesAndBadOnesStopTheSceneLoad) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "meshes");
  std::ofstream(dir.path() / "meshes" / "canvas.json") << R"({"builtin": "quad", "size": [2, 2]})";
  // The array and the object are never closed, so this text fails in the parser, before any mesh
  // rule is looked at.
  std::ofstream(dir.path() / "meshes" / "broken.json") << R"({"vertices": [[0, 0, 0]], "indices": [0, 0)";
  // The root has to be set before the first load, since the names below are relative to it and
  // leave out the .json ending.
  Resources::SetRoot(dir.path());
  ASSERT_TRUE(Resources::Load<CollisionMesh>("meshes/canvas"));
  LoadScene(R"({"objects": [{"name": "Canvas",
      "components": [{"type": "MeshCollider", "fields": {"sharedMesh": "meshes/canvas"}}]}]})");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 0.5f, -3}, {0, 0, 1}), &hit));
  // The ray meets the 2x2 quad at x = 0.5, giving u = (0.5 + 1) / 2 = 0.75.
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);

  const std::string error = LoadSceneError(R"({"objects": [{"name": "Bad",
      "components": [{"type": "MeshCollider", "fields": {"sharedMesh": "meshes/broken"}}]}]})");
  EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

}  // namespace
}  // namespace fw
