// The painter: strokes and decals on a model through a canvas camera. Each mark is a sprite object
// placed under `brushContainer`, in front of the orthographic `canvasCam`, which draws them into
// `canvasTexture`; the model shows that texture. At MAX_BRUSH_COUNT marks, on the eraser and on
// every save, the canvas is copied into an ordinary texture that becomes `baseMaterial`'s main
// texture (the base the canvas camera sees behind the marks), and the marks are destroyed.
//
// Files are PNG images in the data folder (--data-dir): "Tex<i>.png" and "Shot<i>.png" by index,
// "<name>.png" by name, and "UserCanvas/CanvasTexture.png". Names from outside that are not plain
// file names (empty, "..", a separator) are refused with a log line, so nothing is written outside
// that folder. A file that is missing or not a readable PNG leaves the model's texture as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

enum class Painter_BrushMode { PAINT = 0, DECAL = 1, TEXT = 2 };

class TexturePainter : public Component {
 public:
  FW_COMPONENT(TexturePainter)
  static void Describe(TypeBuilder<TexturePainter>& t);

  bool isActivity = false;
  Ref<GameObject> brushCursor;
  Ref<GameObject> brushContainer;
  Ref<Camera> sceneCamera;
  Ref<Camera> canvasCam;
  Asset<Sprite> cursorPaint, cursorDecal;
  Asset<RenderTexture> canvasTexture;
  Asset<Texture> textureToLoad;
  Asset<Material> baseMaterial;
  // Shows `canvasTexture` on the model (its own material's main texture), set up on creation.
  Ref<MeshRenderer> canvasView;
  Painter_BrushMode mode = Painter_BrushMode::PAINT;
  float brushSize = 1;
  Color brushColor = Color::White();
  int brushCounter = 0;
  int MAX_BRUSH_COUNT = 10000;
  bool saving = false;
  Ref<GameObject> brushTemplate;
  Ref<GameObject> decalTemplate;
  std::shared_ptr<Texture> textex;
  bool isActive = true;
  std::vector<Ref<GameObject>> decals;
  Ref<GameObject> currentDecal;
  Vec3 ramkaPos{0}, ramkaScale{0};
  float rotZ = 0;
  Vec3 ramkaCursor{0};
  std::shared_ptr<Texture> anyT;

  void SetBrushColor(const Color& col) { brushColor = col; }
  void SetEraser();
  void SetBrushMode(Painter_BrushMode m);
  Painter_BrushMode GetBrushMode() const { return mode; }
  void SetBrushSprite(const Asset<Sprite>& sprite);
  void SetBrushSize(float x);

  std::shared_ptr<Texture> SaveTexture();
  void ShowCursor() { saving = false; }
  void ClearAll();
  void EraseSome();
  void DeleteCurrentDecal();
  void LoadTexture();
  void LoadChanges();
  void RamkaDragger(const Vec3& position, const Vec3& scale, float rotation);

  void SaveMyTex(int index);
  std::shared_ptr<Texture> SaveMyTexByName(const std::string& name);
  void SaveTexToFile(const Texture& texture, const std::filesystem::path& path);
  void SaveAsTexture2D(const Texture& texture, const std::filesystem::path& path);
  Routine SaveTextureToFile(std::shared_ptr<Texture> texture);
  Routine Capturescreenshot(std::filesystem::path path);

  void LoadTexFromFile(int index);
  std::shared_ptr<Texture> LoadTexFromFileByName(const std::string& name);
  std::shared_ptr<Texture> LoadPortrait(const std::filesystem::path& path);
  // Null, with a log line saying why, when the file is missing or not a readable PNG.
  static std::shared_ptr<Texture> LoadAsTexture2D(const std::filesystem::path& path);
  std::shared_ptr<Texture> LoadAsTexture2Dopt(const std::filesystem::path& path);

  bool HitTestUVPosition(Vec3& uvWorld);
  void DoAction();
  void UpdateBrushCursor();

  // The data folder the files go to (the run's --data-dir).
  static std::filesystem::path DataFolder();
  // True for a plain file name: not empty, no "." or "..", no separators or control characters.
  static bool IsPlainFileName(const std::string& name);

  void OnCreate() override;
  void OnUpdate() override;

 private:
  void SetMainTexture(const std::shared_ptr<Texture>& texture);
  void DestroyAllMarks();
  void RemoveMark(GameObject* mark);
  std::vector<GameObject*> LiveMarks() const;
  bool WritePng(const Texture& texture, const std::filesystem::path& path);
  bool HitTestNow(Vec3& uvWorld) const;

  std::int64_t cachedFrame_ = -1;
  Vec3 cachedPointer_{0};
  Vec3 cachedUv_{0};
  bool cachedHit_ = false;

  // Bindable forms for the panel's buttons.
  void BindSetBrushColor(const std::string& hex);
  void BindSetBrushMode(int m) { SetBrushMode(static_cast<Painter_BrushMode>(m)); }
  void BindSetBrushSprite(const std::string& name) { SetBrushSprite(Sprite::Find(name)); }
  void BindSaveTexture() { SaveTexture(); }
  void BindSaveMyTexByName(const std::string& name) { SaveMyTexByName(name); }
  void BindLoadTexFromFileByName(const std::string& name) { LoadTexFromFileByName(name); }
  void BindSaveCanvasToFile();
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::Painter_BrushMode, "PAINT", "DECAL", "TEXT")
