/*
 * Places brush and decal marks where the pointer hits a mesh, and flattens them into a plain
 * texture when there are too many or a save asks for it. OnUpdate turns mouse state into DoAction
 * and cursor calls, which share one cached hit test. SaveTexture is the centre of the saving half:
 * it copies the canvas, makes the copy the base picture, drops the marks and schedules the end of
 * the `saving` lock. The load methods replace the base picture and leave it alone on failure.
 */
#include "game/painting/TexturePainter.h"

#include <algorithm>
#include <system_error>

#include "engine/camera/RenderTargets.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Instantiate.h"

namespace fw::game {
namespace {

// The reach of the pointer rays; a mesh farther away than this counts as a miss.
constexpr float kRayLength = 200.0f;
// Used for two waits in a row: from the full counter to the merge, then from the merge to the
// moment `saving` is cleared.
constexpr float kMergeDelay = 0.1f;
constexpr int kEraseCount = 10;

// Accepts null, so callers need one check for both a missing object and a missing renderer.
SpriteRenderer* SpriteOf(GameObject* go) { return go ? go->GetComponent<SpriteRenderer>() : nullptr; }

// Reads six or eight hex digits, with or without a leading '#', two per channel. "#ff8000" gives
// 1, 128/255 (about 0.502), 0 and alpha 1. `out` is written only after every digit has passed, so
// a bad string leaves it unchanged.
bool ParseHexColor(const std::string& hex, Color& out) {
  std::string s = hex;
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if (s.size() != 6 && s.size() != 8) return false;
  // The fourth entry starts at 1, so a six-digit colour comes out opaque.
  float ch[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < s.size() / 2; ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = s[i * 2 + static_cast<std::size_t>(k)];
      int d = 0;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      v = v * 16 + d;
    }
    ch[i] = static_cast<float>(v) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

}  // namespace

FW_REGISTER_COMPONENT(TexturePainter)

void TexturePainter::Describe(TypeBuilder<TexturePainter>& t) {
  // Several bound names lead to a Bind form with other arguments or extra work: SetBrushColor
  // takes a hex string here, and SaveTextureToFile merges the canvas before it writes.
  t.Field("isActivity", &TexturePainter::isActivity)
      .Field("brushCursor", &TexturePainter::brushCursor)
      .Field("brushContainer", &TexturePainter::brushContainer)
      .Field("sceneCamera", &TexturePainter::sceneCamera)
      .Field("canvasCam", &TexturePainter::canvasCam)
      .Field("cursorPaint", &TexturePainter::cursorPaint)
      .Field("cursorDecal", &TexturePainter::cursorDecal)
      .Field("canvasTexture", &TexturePainter::canvasTexture)
      .Field("baseMaterial", &TexturePainter::baseMaterial)
      .Field("canvasView", &TexturePainter::canvasView)
      .Field("mode", &TexturePainter::mode)
      .Field("brushSize", &TexturePainter::brushSize)
      .Field("brushColor", &TexturePainter::brushColor)
      .Field("brushCounter", &TexturePainter::brushCounter)
      .Field("MAX_BRUSH_COUNT", &TexturePainter::MAX_BRUSH_COUNT)
      .Field("saving", &TexturePainter::saving)
      .Field("brushTemplate", &TexturePainter::brushTemplate)
      .Field("decalTemplate", &TexturePainter::decalTemplate)
      .Field("isActive", &TexturePainter::isActive)
      .Field("decals", &TexturePainter::decals)
      .Field("currentDecal", &TexturePainter::currentDecal)
      .Field("ramkaPos", &TexturePainter::ramkaPos)
      .Field("ramkaScale", &TexturePainter::ramkaScale)
      .Field("rotZ", &TexturePainter::rotZ)
      .Field("ramkaCursor", &TexturePainter::ramkaCursor)
      .Method("SetEraser", &TexturePainter::SetEraser)
      .Method("SetBrushColor", &TexturePainter::BindSetBrushColor)
      .Method("SetBrushMode", &TexturePainter::BindSetBrushMode)
      .Method("SetBrushSprite", &TexturePainter::BindSetBrushSprite)
      .Method("SetBrushSize", &TexturePainter::SetBrushSize)
      .Method("SaveTexture", &TexturePainter::BindSaveTexture)
      .Method("ShowCursor", &TexturePainter::ShowCursor)
      .Method("ClearAll", &TexturePainter::ClearAll)
      .Method("EraseSome", &TexturePainter::EraseSome)
      .Method("DeleteCurrentDecal", &TexturePainter::DeleteCurrentDecal)
      .Method("LoadTexture", &TexturePainter::LoadTexture)
      .Method("LoadChanges", &TexturePainter::LoadChanges)
      .Method("SaveMyTex", &TexturePainter::SaveMyTex)
      .Method("SaveMyTexByName", &TexturePainter::BindSaveMyTexByName)
      .Method("SaveTextureToFile", &TexturePainter::BindSaveCanvasToFile)
      .Method("LoadTexFromFile", &TexturePainter::LoadTexFromFile)
      .Method("LoadTexFromFileByName", &TexturePainter::BindLoadTexFromFileByName);
}

void TexturePainter::OnCreate() {
  brushColor = {1, 0, 0, 1};
  if (canvasTexture) {
    const std::shared_ptr<Texture>& canvas = canvasTexture->texture();
    textex = std::make_shared<Texture>(canvas->width(), canvas->height());
    if (canvasView) {
      // The view is given the canvas's own texture, not a copy, so new strokes show on the model
      // without a merge.
      if (Material* m = canvasView->material()) m->mainTexture = Asset<Texture>(canvas, canvasTexture.path());
    }
  } else {
    textex = std::make_shared<Texture>();
  }
  LoadTexture();
}

// --- per frame --------------------------------------------------------------------------------

void TexturePainter::OnUpdate() {
  // A stroke can start only when the press itself lands on a mesh collider. The flag then holds
  // until release, so a drag that began beside the model does not paint when it later crosses it.
  if (Input::GetMouseButtonDown(0) && sceneCamera) {
    RaycastHit hit;
    const Ray ray = sceneCamera->ScreenPointToRay(Input::mousePosition());
    if (Physics::Raycast(ray, &hit, kRayLength) && dynamic_cast<MeshCollider*>(hit.collider.Get())) isActivity = true;
  }
  if (Input::GetMouseButtonUp(0)) isActivity = false;
  if (Input::GetMouseButton(0) && isActive) {
    // Paint adds a mark on each frame the button is held; decals wait for the release branch
    // below, so one click gives at most one decal.
    if (mode == Painter_BrushMode::PAINT && isActivity) DoAction();
    UpdateBrushCursor();
    // During a stroke the cursor keeps the state it was just given. A hold that began off the
    // model falls through and is hidden at the end.
    if (isActivity) return;
  } else if (Input::GetMouseButtonUp(0) && isActive) {
    if (mode == Painter_BrushMode::DECAL) DoAction();
    UpdateBrushCursor();
    return;
  }
  if (brushCursor) brushCursor->SetActive(false);
}

// Gives the canvas position under the pointer. `ramkaCursor` is refreshed on every call, even with
// no camera. On a false result `uvWorld` may still hold an older point, so callers must test the
// return value before using it.
bool TexturePainter::HitTestUVPosition(Vec3& uvWorld) {
  const Vec3 pointer = Input::mousePosition();
  ramkaCursor = Vec3(pointer.x, pointer.y, 0.0f);
  if (!sceneCamera) return false;
  // DoAction and the cursor ask in the same frame for the same point: one ray serves both.
  const std::int64_t frame = Time::frameCount();
  if (cachedFrame_ == frame && cachedPointer_ == ramkaCursor) {
    uvWorld = cachedUv_;
    return cachedHit_;
  }
  cachedFrame_ = frame;
  cachedPointer_ = ramkaCursor;
  cachedHit_ = HitTestNow(cachedUv_);
  uvWorld = cachedUv_;
  return cachedHit_;
}

// Requires a non-null `sceneCamera`, which HitTestUVPosition checks before calling.
bool TexturePainter::HitTestNow(Vec3& uvWorld) const {
  RaycastHit hit;
  if (!Physics::Raycast(sceneCamera->ScreenPointToRay(ramkaCursor), &hit, kRayLength)) return false;
  const auto* meshCollider = dynamic_cast<const MeshCollider*>(hit.collider.Get());
  if (!meshCollider || !meshCollider->mesh()) return false;
  const float s = canvasCam ? canvasCam->orthographicSize : 0.5f;
  // Texture coordinates are shifted so the middle of the picture becomes the origin. With a half
  // size of 0.5, (0.75, 0.25) turns into (0.25, -0.25), a local position under the brush
  // container.
  uvWorld = Vec3(hit.textureCoord.x - s, hit.textureCoord.y - s, 0.0f);
  return true;
}

void TexturePainter::DoAction() {
  // While a merge is pending no mark may be added, as it could be destroyed with the others before
  // the canvas has drawn it.
  if (saving) return;
  Vec3 uvWorld;
  if (HitTestUVPosition(uvWorld) && brushContainer) {
    GameObject* copy = nullptr;
    if (mode == Painter_BrushMode::PAINT) {
      if (brushTemplate) copy = Instantiate(brushTemplate.Get(), brushContainer->transform());
      if (SpriteRenderer* sr = SpriteOf(copy)) sr->color = brushColor;
    } else {
      if (decalTemplate) copy = Instantiate(decalTemplate.Get(), brushContainer->transform());
      if (copy) {
        decals.emplace_back(copy);
        // `currentDecal` mirrors the last entry of `decals`; DeleteCurrentDecal relies on the two
        // agreeing.
        currentDecal = copy;
      }
    }
    brushColor.a = brushSize * 2.0f;
    if (copy) {
      Transform* t = copy->transform();
      // Each later mark gets a slightly smaller z, so overlapping marks do not share a depth:
      // counter 250 gives -0.025. The offset starts again from zero when a merge resets the
      // counter.
      t->localPosition = Vec3(uvWorld.x, uvWorld.y, -0.0001f * static_cast<float>(brushCounter));
      t->localScale = Vec3(brushSize);
    }
  }
  // Advances on every call that passes the `saving` check, including those that hit nothing, so it
  // can exceed the number of live marks.
  ++brushCounter;
  if (brushCounter >= MAX_BRUSH_COUNT) {
    // The cursor is placed in the same space as the marks, so it is switched off ahead of the
    // merge; `saving` then keeps it off and blocks new marks until ShowCursor runs.
    if (brushCursor) brushCursor->SetActive(false);
    saving = true;
    InvokeCall("SaveTexture", kMergeDelay, [this] { SaveTexture(); });
  }
}

void TexturePainter::UpdateBrushCursor() {
  if (!brushCursor) return;
  Vec3 uvWorld;
  // The hit test comes first, so `ramkaCursor` stays current even while a merge is pending.
  if (!HitTestUVPosition(uvWorld) || saving) {
    brushCursor->SetActive(false);
    return;
  }
  brushCursor->SetActive(true);
  const Vec3 base = brushContainer ? brushContainer->transform()->position() : Vec3(0.0f);
  // Marks are positioned locally under the container, but the cursor is set in world space, so the
  // container's position has to be added.
  brushCursor->transform()->SetPosition(uvWorld + base);
}

// --- brush ------------------------------------------------------------------------------------

void TexturePainter::SetBrushMode(Painter_BrushMode m) {
  // Stored before the cursor check, so the mode changes even when no cursor is set. Every mode but
  // PAINT, TEXT included, gets the decal sprite and the -90 degree turn.
  mode = m;
  if (!brushCursor) return;
  const bool paint = m == Painter_BrushMode::PAINT;
  brushCursor->transform()->SetLocalEulerAngles(Vec3(0, 0, paint ? 0.0f : -90.0f));
  if (SpriteRenderer* sr = SpriteOf(brushCursor.Get())) sr->sprite = paint ? cursorPaint : cursorDecal;
}

// Erasing is painting in white. Merging at once turns the earlier strokes into the base picture,
// so white marks go on top of a finished image.
void TexturePainter::SetEraser() {
  SetBrushMode(Painter_BrushMode::PAINT);
  brushColor = Color::White();
  SaveTexture();
}

void TexturePainter::SetBrushSize(float x) {
  // Sizes below 0.1 are raised to it, so 0.02 becomes 0.1; there is no upper limit. The cursor
  // takes the same scale as the marks to preview their size.
  brushSize = x < 0.1f ? 0.1f : x;
  if (brushCursor) brushCursor->transform()->localScale = Vec3(brushSize);
}

void TexturePainter::SetBrushSprite(const Asset<Sprite>& sprite) {
  if (SpriteRenderer* sr = SpriteOf(brushCursor.Get())) sr->sprite = sprite;
  // Changing the template affects decals placed from now on; those already on the canvas are
  // separate copies.
  if (SpriteRenderer* sr = SpriteOf(decalTemplate.Get())) sr->sprite = sprite;
}

void TexturePainter::BindSetBrushColor(const std::string& hex) {
  Color c;
  // A string that does not parse leaves the current colour in place.
  if (ParseHexColor(hex, c)) SetBrushColor(c);
  else Log::Warning("TexturePainter: '" + hex + "' is not a colour (#rrggbb or #rrggbbaa)");
}

// --- marks ------------------------------------------------------------------------------------

std::vector<GameObject*> TexturePainter::LiveMarks() const {
  // Collects the marks in child order, which EraseSome depends on when it takes from the end. The
  // reserve is an upper bound, since switched-off children are skipped.
  std::vector<GameObject*> out;
  if (!brushContainer) return out;
  const Transform* t = brushContainer->transform();
  out.reserve(static_cast<std::size_t>(t->childCount()));
  // Marks removed earlier this frame are switched off already and not counted again.
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (child->activeSelf() && !child->IsDestroying()) out.push_back(child);
  }
  return out;
}

void TexturePainter::RemoveMark(GameObject* mark) {
  // Off at once, so the canvas no longer shows it and a second removal in this frame skips it;
  // the object itself goes at the end of the frame.
  mark->SetActive(false);
  Destroy(mark);
}

void TexturePainter::DestroyAllMarks() {
  if (!brushContainer) return;
  // Ten thousand marks go at once: the container goes with them and an empty one takes its place,
  // which costs one removal from its parent instead of one per mark.
  GameObject* old = brushContainer.Get();
  const Transform* t = old->transform();
  // The replacement copies name, parent, layer and local transform, so new marks land where the
  // old ones did and on the same layer. A pointer kept to the old container goes stale here; fetch
  // it through `brushContainer` each time.
  GameObject* fresh = CreateGameObject(old->name, t->parent() ? t->parent()->gameObject() : nullptr);
  fresh->layer = old->layer;
  fresh->transform()->localPosition = t->localPosition;
  fresh->transform()->localRotation = t->localRotation;
  fresh->transform()->localScale = t->localScale;
  old->SetActive(false);
  Destroy(old);
  brushContainer = fresh;
}

// Copies the canvas into a new texture and makes that the base. The pixels must be read before the
// marks are destroyed, or the strokes would be lost. A separate texture is needed because the
// canvas is drawn into again, with the base behind the marks. Without a canvas the result is null,
// the base is emptied and the marks still go.
std::shared_ptr<Texture> TexturePainter::SaveTexture() {
  brushCounter = 0;
  std::shared_ptr<Texture> merged;
  if (canvasTexture) {
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(canvasTexture.get());
    const std::shared_ptr<Texture>& canvas = canvasTexture->texture();
    merged = std::make_shared<Texture>(canvas->width(), canvas->height());
    RenderTargets::ReadPixels(*merged, {0, 0, canvas->width(), canvas->height()}, 0, 0);
    merged->Apply();
    // The earlier target is put back after the read, except when it was the canvas itself, which
    // is released instead.
    RenderTexture::SetActive(previous == canvasTexture.get() ? nullptr : previous);
  }
  SetMainTexture(merged);
  DestroyAllMarks();
  decals.clear();
  // Lifts the `saving` lock a little later, which lets DoAction and the cursor work again.
  InvokeCall("ShowCursor", kMergeDelay, [this] { ShowCursor(); });
  return merged;
}

// Removes only the unmerged marks; strokes already flattened into the base picture stay, unlike
// with LoadTexture.
void TexturePainter::ClearAll() {
  brushCounter = 0;
  DestroyAllMarks();
}

void TexturePainter::EraseSome() {
  std::vector<GameObject*> marks = LiveMarks();
  const std::size_t n = std::min<std::size_t>(marks.size(), kEraseCount);
  for (std::size_t i = 0; i < n; ++i) {
    // Goes from the last child backwards: of 25 marks, indices 24 down to 15 are removed; of 4,
    // all four. The list is a snapshot, so removal does not shift the indices.
    RemoveMark(marks[marks.size() - 1 - i]);
    --brushCounter;
  }
}

void TexturePainter::DeleteCurrentDecal() {
  if (decals.empty()) return;
  // The list works as a stack: the top entry is dropped, its object removed through
  // `currentDecal`, and the entry beneath becomes current, or none when the list is empty.
  decals.pop_back();
  if (currentDecal) RemoveMark(currentDecal.Get());
  currentDecal = decals.empty() ? Ref<GameObject>() : decals.back();
}

// Resets the painter rather than loading a picture: marks, decal list, pending texture and base
// picture are all emptied.
void TexturePainter::LoadTexture() {
  textureToLoad = {};
  brushCounter = 0;
  DestroyAllMarks();
  decals.clear();
  SetMainTexture(nullptr);
}

void TexturePainter::LoadChanges() {
  LoadTexture();
  SetMainTexture(textureToLoad.shared());
}

void TexturePainter::RamkaDragger(const Vec3& position, const Vec3& scale, float rotation) {
  ramkaPos = position;
  ramkaScale = scale;
  rotZ = rotation;
}

void TexturePainter::SetMainTexture(const std::shared_ptr<Texture>& texture) {
  // A null texture is valid input and empties the base; a missing material makes the call do
  // nothing.
  if (baseMaterial) baseMaterial->mainTexture = Asset<Texture>(texture, texture ? texture->name : std::string());
}

// --- files ------------------------------------------------------------------------------------

std::filesystem::path TexturePainter::DataFolder() {
  // An empty path means no engine is running; the load and save methods that take an index or a
  // name stop on it.
  const Engine* engine = Engine::TryGet();
  return engine ? engine->config().dataDir : std::filesystem::path();
}

bool TexturePainter::IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
  for (const char c : name) {
    // The cast matters: where char is signed, bytes of 0x80 and above would be negative, fall
    // under 0x20 and get non-ASCII names refused.
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  // Two dots in a row are refused anywhere, so "a..b" fails while "my.pic" passes.
  return name.find("..") == std::string::npos;
}

// Logs its own failures, which is why several callers ignore the result.
bool TexturePainter::WritePng(const Texture& texture, const std::filesystem::path& path) {
  std::string error;
  if (!texture.SaveToFile(path, &error)) {
    Log::Error("TexturePainter: cannot write " + path.string() + ": " + error);
    return false;
  }
  return true;
}

void TexturePainter::SaveMyTex(int index) {
  const std::filesystem::path folder = DataFolder();
  if (folder.empty()) {
    Log::Error("TexturePainter: no data folder to save in");
    return;
  }
  const std::string n = std::to_string(index);
  // The screenshot waits for the ends of frames while the merge below runs at once, so Shot shows
  // the screen after the merge. Index 3 gives "Shot3.png" and "Tex3.png".
  StartRoutine(Capturescreenshot(folder / ("Shot" + n + ".png")));
  if (std::shared_ptr<Texture> merged = SaveTexture()) WritePng(*merged, folder / ("Tex" + n + ".png"));
}

std::shared_ptr<Texture> TexturePainter::SaveMyTexByName(const std::string& name) {
  const std::filesystem::path folder = DataFolder();
  // Checked before the merge, so a refused name leaves the marks and the base untouched.
  if (!IsPlainFileName(name) || folder.empty()) {
    Log::Error("TexturePainter: refused to save under the name '" + name +
               "' (not a plain file name in the data folder)");
    return nullptr;
  }
  textex = SaveTexture();
  // A failed write is logged, but the merged texture is still returned; null means a refused name
  // or no canvas.
  if (textex) WritePng(*textex, folder / (name + ".png"));
  return textex;
}

void TexturePainter::SaveTexToFile(const Texture& texture, const std::filesystem::path& path) {
  WritePng(texture, path);
}
void TexturePainter::SaveAsTexture2D(const Texture& texture, const std::filesystem::path& path) {
  WritePng(texture, path);
}

// The texture is taken by value so the routine shares ownership while suspended, whatever the
// caller does with its own pointer.
Routine TexturePainter::SaveTextureToFile(std::shared_ptr<Texture> texture) {
  brushCounter = 0;
  // A folder of the data folder: a backslash-joined name under the working folder is one odd file
  // name on this system, and the working folder is no place for a player's pictures.
  const std::filesystem::path folder = DataFolder() / "UserCanvas";
  std::error_code ec;
  // A folder that already exists is not an error, and with `ec` a failure is reported there
  // instead of thrown.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Log::Error("TexturePainter: cannot make " + folder.string() + ": " + ec.message());
  } else if (texture && WritePng(*texture, folder / "CanvasTexture.png")) {
    Log::Info("<color=orange>Saved Successfully!</color>" + (folder.string() + "/") + "CanvasTexture.png");
  }
  co_await NextFrame();
}

// Merges first, so the file includes the strokes still on the canvas; with no canvas the routine
// gets null and writes no picture.
void TexturePainter::BindSaveCanvasToFile() { StartRoutine(SaveTextureToFile(SaveTexture())); }

// The path is taken by value because SaveMyTex passes a temporary, which a reference would outlive
// across the waits.
Routine TexturePainter::Capturescreenshot(std::filesystem::path path) {
  co_await EndOfFrame();
  co_await EndOfFrame();
  const int w = Screen::width(), h = Screen::height();
  const int side = w * 3 / 4;
  auto shot = std::make_shared<Texture>(side, side, Color::Black());
  // The read rectangle is wider and taller than the texture; ReadPixels keeps the part that fits.
  RenderTexture* previous = RenderTexture::active();
  // Clears the active target so the read does not come from whichever render texture was in use;
  // the earlier one is restored right after.
  RenderTexture::SetActive(nullptr);
  RenderTargets::ReadPixels(*shot, {w / 8, h / 4, w * 7 / 8, h * 3 / 4}, 0, 0);
  RenderTexture::SetActive(previous);
  shot->Apply();
  WritePng(*shot, path);
  co_await EndOfFrame();
}

// A missing file is only a warning, while one that exists but cannot be decoded is an error; both
// give null.
std::shared_ptr<Texture> TexturePainter::LoadAsTexture2D(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::Warning("TexturePainter: no picture at " + path.string());
    return nullptr;
  }
  std::string error;
  std::shared_ptr<Texture> texture = Texture::FromFile(path, &error);
  if (!texture) {
    Log::Error("TexturePainter: cannot load " + path.string() + ": " + error);
    return nullptr;
  }
  // The stem becomes the name, "Tex3" for "Tex3.png", and is reused as the asset's name when the
  // texture is set as the base.
  texture->name = path.stem().string();
  return texture;
}

void TexturePainter::LoadTexFromFile(int index) {
  const std::filesystem::path folder = DataFolder();
  if (folder.empty()) return;
  std::shared_ptr<Texture> loaded = LoadAsTexture2D(folder / ("Tex" + std::to_string(index) + ".png"));
  // A file that cannot be read leaves the picture on the model as it was.
  if (!loaded) return;
  textureToLoad = Asset<Texture>(loaded, loaded->name);
  // Only the base picture changes; unmerged marks and the counter stay as they are.
  SetMainTexture(loaded);
}

std::shared_ptr<Texture> TexturePainter::LoadTexFromFileByName(const std::string& name) {
  const std::filesystem::path folder = DataFolder();
  if (!IsPlainFileName(name) || folder.empty()) {
    Log::Error("TexturePainter: refused to load the name '" + name + "' (not a plain file name in the data folder)");
    return nullptr;
  }
  std::shared_ptr<Texture> loaded = LoadAsTexture2D(folder / (name + ".png"));
  // As with the index form, a failed load returns before any state is changed.
  if (!loaded) return nullptr;
  textureToLoad = Asset<Texture>(loaded, loaded->name);
  SetMainTexture(loaded);
  return loaded;
}

std::shared_ptr<Texture> TexturePainter::LoadPortrait(const std::filesystem::path& path) {
  return LoadAsTexture2D(path);
}

std::shared_ptr<Texture> TexturePainter::LoadAsTexture2Dopt(const std::filesystem::path& path) {
  // The old picture is let go before the new one is read, so both need not be held at once. After
  // a failed load `anyT` is null.
  anyT.reset();
  anyT = LoadAsTexture2D(path);
  return anyT;
}

}  // namespace fw::game
