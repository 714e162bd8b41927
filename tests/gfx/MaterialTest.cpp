// Materials: property access by name, copying, asset files, and the shared-versus-own material
// rules of mesh renderers.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Materials are checked at three levels: as plain objects reached through shader property names,
// as JSON files loaded by path, and as assets held by mesh renderers. Textures made in memory are
// enough for the first level, while the file tests write a real PNG and JSON under a temporary
// resource root. The renderer tests turn on one distinction: sharedMaterial() gives the object
// that was assigned, while material() swaps in a private copy on first use and keeps returning it.
Asset<Texture> MakeTexture(const std::string& name) {
  auto t = std::make_shared<Texture>(2, 2);
  t->name = name;
  return Asset<Texture>(t, name);
}

TEST(MaterialTest, ShaderNamesReachTheMainFieldsAndOthersAreKeptAside) {
  Material m;
  const Asset<Texture> sky = MakeTexture("sky");
  // "_MainTex" and "_Color" are other names for the mainTexture and color fields, so a value set
  // by name must be readable through the field.
  m.SetTexture("_MainTex", sky);
  m.SetColor("_Color", {1, 0, 0, 1});
  m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
  m.SetColor("_EmissionColor", {0.2f, 0.2f, 0.2f, 1});
  EXPECT_EQ(m.mainTexture, sky);
  EXPECT_EQ(m.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(m.mainTextureOffset, Vec2(0.25f, 0.5f));
  EXPECT_EQ(m.emissionColor, (Color{0.2f, 0.2f, 0.2f, 1}));

  const Asset<Texture> bump = MakeTexture("bump");
  m.SetTexture("_BumpMap", bump);
  m.SetFloat("_Glossiness", 0.7f);
  EXPECT_EQ(m.GetTexture("_BumpMap"), bump);
  EXPECT_EQ(m.mainTexture, sky);  // untouched by another slot
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
  EXPECT_TRUE(m.HasProperty("_BumpMap"));
  EXPECT_FALSE(m.HasProperty("_Cutoff"));
  // Reading a property that was never set is no error; the getters fall back to neutral values: 0
  // for floats, white for colours and a scale of 1 for textures.
  EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.0f);
  EXPECT_EQ(m.GetColor("_Tint"), Color::White());
  EXPECT_EQ(m.GetTextureScale("_Other"), Vec2(1, 1));
}

TEST(MaterialTest, CopyPropertiesFromTakesEverythingButTheName) {
  Material preset;
  preset.name = "Skin3";
  preset.color = {0.1f, 0.2f, 0.3f, 0.4f};
  preset.mainTexture = MakeTexture("skin3");
  preset.mainTextureOffset = {0.5f, 0};
  preset.mainTextureScale = {2, 2};
  preset.transparent = true;
  preset.SetFloat("_Glossiness", 0.3f);
  preset.SetTexture("_Detail", MakeTexture("detail"));

  Material player;
  player.name = "Player";
  // The player starts with its own value for the same property, so the copy has to overwrite 0.9
  // with 0.3 and not just add what is missing.
  player.SetFloat("_Glossiness", 0.9f);
  player.CopyPropertiesFrom(preset);
  EXPECT_EQ(player.name, "Player");
  EXPECT_EQ(player.color, preset.color);
  EXPECT_EQ(player.mainTexture, preset.mainTexture);
  EXPECT_EQ(player.mainTextureOffset, preset.mainTextureOffset);
  EXPECT_EQ(player.mainTextureScale, preset.mainTextureScale);
  EXPECT_TRUE(player.transparent);
  EXPECT_FLOAT_EQ(player.GetFloat("_Glossiness"), 0.3f);
  // Properties outside the main fields are copied too, and the texture is still the preset's own,
  // not a duplicate.
  EXPECT_EQ(player.GetTexture("_Detail"), preset.GetTexture("_Detail"));

  // A copy, not a link: changing the preset afterwards leaves the player alone.
  preset.color = Color::Black();
  EXPECT_NE(player.color, preset.color);
  player.CopyPropertiesFrom(player);  // harmless
  EXPECT_EQ(player.name, "Player");
}

class MaterialAssetTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Resources::SetRoot(dir_.path());
    std::filesystem::create_directories(dir_.path() / "materials");
    std::filesystem::create_directories(dir_.path() / "textures");
    // The file is needed by the material that names this texture. A failed ASSERT in SetUp keeps
    // the test body from running, so a failed save is not mistaken for a loading error.
    ASSERT_TRUE(Texture(4, 4, Color::White()).SaveToFile(dir_.path() / "textures" / "ground.png"));
  }
  // The path here is relative to the root and includes the extension, while Resources::Load takes
  // it without one. The temporary stream closes the file before the next statement.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_.path() / rel) << text; }
  test::TempDir dir_;
};

TEST_F(MaterialAssetTest, MaterialFilesLoadWithTheirTextureAndAreSharedByPath) {
  Write("materials/ground.json",
        R"({"color": [0.5, 0.5, 0.5], "mainTexture": "textures/ground", "mainTextureOffset": [0.75, 0]})");
  std::string error;
  Asset<Material> a = Resources::Load<Material>("materials/ground", &error);
  ASSERT_TRUE(a) << error;
  // The name comes from the last part of the path, since the JSON gives none.
  EXPECT_EQ(a->name, "ground");
  // Three numbers are enough for a colour; the missing alpha becomes 1.
  EXPECT_EQ(a->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  ASSERT_TRUE(a->mainTexture);
  // The width of 4 matches the PNG saved in SetUp, which shows that the texture was really loaded
  // along with the material.
  EXPECT_EQ(a->mainTexture->width(), 4);
  EXPECT_EQ(a->mainTextureOffset, Vec2(0.75f, 0));
  // The first handle is still held here, and a second load of the same path must return that
  // object, so a change to it reaches everyone who loaded it.
  EXPECT_EQ(Resources::Load<Material>("materials/ground").get(), a.get());
}

TEST_F(MaterialAssetTest, BadMaterialFilesNameTheFileAndTheField) {
  Write("materials/bad.json", R"({"color": "red"})");
  std::string error;
  EXPECT_FALSE(Resources::Load<Material>("materials/bad", &error));
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  // The message points to the place inside the JSON as a path from its root, as well as to the
  // file.
  EXPECT_NE(error.find("/color"), std::string::npos) << error;
}

class MeshRendererTest : public test::EngineTest {};

TEST_F(MeshRendererTest, OwnMaterialIsACopyWhileSharedChangesReachEveryone) {
  auto shared = std::make_shared<Material>();
  shared->name = "Enemy";
  const Asset<Material> enemy(shared, "materials/enemy");
  GameObject* a = CreateGameObject("A");
  GameObject* b = CreateGameObject("B");
  auto* ra = a->AddComponent<MeshRenderer>();
  auto* rb = b->AddComponent<MeshRenderer>();
  ra->SetSharedMaterial(enemy);
  rb->SetSharedMaterial(enemy);

  // A shared change (the skin manager recolouring mobs) shows on both.
  shared->color = {0, 1, 0, 1};
  EXPECT_EQ(ra->sharedMaterial()->color, shared->color);
  EXPECT_EQ(rb->sharedMaterial()->color, shared->color);

  // An own copy: made once, named, and local to its renderer.
  Material* own = ra->material();
  // From this call on, ra no longer uses the shared object, so later changes to the shared
  // material will not reach it.
  ASSERT_NE(own, shared.get());
  EXPECT_EQ(own->name, "Enemy (Instance)");
  // Repeated calls must return the same copy; a new one per call would lose earlier edits and pile
  // up materials.
  EXPECT_EQ(ra->material(), own);
  own->color = {1, 0, 0, 1};
  // The copy is edited to red while the shared material stays green, and rb still points to the
  // shared one.
  EXPECT_EQ(shared->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(rb->sharedMaterial(), shared.get());

  // Assigning a material puts it in as it is; the next own copy is of that one.
  auto touched = std::make_shared<Material>();
  touched->name = "Touched";
  ra->SetMaterial(Asset<Material>(touched, "materials/touched"));
  // The assigned material replaces the earlier own copy, so sharedMaterial() gives the very object
  // passed in until material() is called again.
  EXPECT_EQ(ra->sharedMaterial(), touched.get());
  EXPECT_EQ(ra->material()->name, "Touched (Instance)");
  // An index beyond the renderer's materials gives null instead of failing.
  EXPECT_EQ(ra->MaterialAt(3), nullptr);
}

TEST_F(MeshRendererTest, MeshNamesAreShapesInAnyCaseOrModelPaths) {
  auto* r = CreateGameObject("R")->AddComponent<MeshRenderer>();
  const std::pair<const char*, MeshShape> cases[] = {
      {"box", MeshShape::Box},
      {"Sphere", MeshShape::Sphere},
      {"CYLINDER", MeshShape::Cylinder},
      {"capsule", MeshShape::Capsule},
      {"plane", MeshShape::Plane},
      {"Quad", MeshShape::Quad},
      {"models/tower", MeshShape::Model},
  };
  for (const auto& [name, shape] : cases) {
    // One renderer is used for all the names, so shape() must follow each change of mesh and not
    // keep an earlier answer. A name that is no built-in shape counts as a model path.
    r->mesh = name;
    EXPECT_EQ(r->shape(), shape) << name;
  }
  // The capture has to exist before the first lookup, or the single message would be missed. The
  // lookup is made twice to show that the second failure stays silent.
  LogCapture cap;
  r->mesh = "models/none";
  EXPECT_FALSE(r->model());
  EXPECT_FALSE(r->model());
  EXPECT_EQ(cap.Count("models/none"), 1);  // told once, not every frame
}

}  // namespace
}  // namespace fw
