// fw-render-demo: one scene with every kind of drawable, to check the renderer by eye.
//   fw-render-demo [--frames N] [--screenshot FILE] [--no-shadows] [--size WxH] [--stats]
// With --screenshot the N-th frame (default 3) is saved and the demo exits. --stats prints the last
// frame's counts and the average time Renderer::Draw took on the CPU.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"

namespace {

// The rightmost factor acts first, so a vertex is scaled, then rotated, then moved to pos. Another
// order would let the scale or rotation change the position too.
glm::mat4 Trs(glm::vec3 pos, glm::vec3 eulerDeg, glm::vec3 scale) {
  return glm::translate(glm::mat4(1.0f), pos) * glm::mat4_cast(fw::render::EulerDegrees(eulerDeg)) *
         glm::scale(glm::mat4(1.0f), scale);
}

// Returns size * size texels in row order, four bytes each (RGBA), all with full alpha.
std::vector<std::uint8_t> Checker(int size, int cells) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Multiplying before dividing turns a pixel into its cell index in whole numbers. With size
      // 64 and 8 cells, x = 9 gives 72 / 64 = 1; at y = 0 the sum is 1, so the dark colour, while
      // at y = 9 it is 2, so the light one.
      const bool on = ((x * cells / size) + (y * cells / size)) % 2 == 0;
      std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
      p[0] = on ? 240 : 60;
      p[1] = on ? 200 : 60;
      p[2] = on ? 80 : 70;
      p[3] = 255;
    }
  }
  return px;
}

// Builds the whole scene anew from its arguments and keeps nothing between calls, so equal t gives
// an equal scene. checker is the texture handle main gets from CreateTexture; the far box and the
// cooldown quad use it.
fw::render::RenderFrame BuildFrame(float t, bool shadows, int checker) {
  fw::render::RenderFrame f;
  f.camera.position = {0.0f, 6.0f, -11.0f};
  f.camera.LookAt({0.0f, 1.5f, 3.0f});
  f.light.shadows = shadows;

  fw::render::MeshDraw ground;
  ground.shape = fw::render::BuiltinMesh::Plane;
  ground.world = Trs({0, 0, 4}, {0, 0, 0}, {1.4f, 1, 2.4f});
  ground.material.color = {0.45f, 0.62f, 0.38f, 1.0f};
  f.meshes.push_back(ground);

  const struct {
    fw::render::BuiltinMesh shape;
    glm::vec3 pos;
    glm::vec4 color;
  } props[] = {
      {fw::render::BuiltinMesh::Box, {-3.0f, 0.5f, 0.0f}, {0.85f, 0.2f, 0.2f, 1}},
      {fw::render::BuiltinMesh::Sphere, {-1.0f, 0.5f, 1.5f}, {0.2f, 0.45f, 0.9f, 1}},
      {fw::render::BuiltinMesh::Cylinder, {1.2f, 1.0f, 0.5f}, {0.9f, 0.75f, 0.2f, 1}},
      {fw::render::BuiltinMesh::Capsule, {3.2f, 1.0f, 1.5f}, {0.7f, 0.3f, 0.8f, 1}},
      {fw::render::BuiltinMesh::Box, {0.0f, 0.75f, 4.0f}, {1, 1, 1, 1}},
  };
  for (const auto& p : props) {
    fw::render::MeshDraw d;
    d.shape = p.shape;
    // Each prop turns about y by 30 degrees per unit of t, so by 60 at t = 2. Of the two boxes
    // only the white one, at z = 4, passes the test and is drawn at 1.5 times the size.
    d.world = Trs(p.pos, {0, t * 30.0f, 0}, glm::vec3(p.shape == fw::render::BuiltinMesh::Box && p.pos.z > 3 ? 1.5f : 1.0f));
    d.material.color = p.color;
    if (p.pos.z > 3) d.material.texture = checker;
    f.meshes.push_back(d);
  }
  // The one mesh here with alpha below 1. It shares x and z with the red box and sits 1.1 higher,
  // so what lies behind it should show through.
  fw::render::MeshDraw glass;
  glass.shape = fw::render::BuiltinMesh::Sphere;
  glass.world = Trs({-3.0f, 1.6f, 0.0f}, {0, 0, 0}, glm::vec3(0.8f));
  glass.material.color = {0.6f, 0.9f, 1.0f, 0.45f};
  f.meshes.push_back(glass);

  for (int i = 0; i < 24; ++i) {
    // Spaces the 24 billboards 15 degrees apart, so i = 6 is a quarter turn; adding t makes the
    // ring revolve by one radian per unit of t.
    const float a = static_cast<float>(i) / 24.0f * 6.2831853f + t;
    fw::render::Billboard b;
    // A circle of radius 2 around the cylinder's axis (x 1.2, z 0.5). The factor 3 gives three
    // waves per lap, with heights from 2.3 to 2.9.
    b.position = {std::cos(a) * 2.0f + 1.2f, 2.6f + 0.3f * std::sin(a * 3.0f), std::sin(a) * 2.0f + 0.5f};
    b.size = 0.45f;
    b.color = {1.0f, 0.6f + 0.4f * std::sin(a), 0.2f, 0.9f};
    // Neighbours alternate between the two blend modes, so both can be compared in one ring.
    b.blend = (i % 2) ? fw::render::BlendMode::Additive : fw::render::BlendMode::Alpha;
    f.particles.push_back(b);
  }

  std::vector<fw::render::RibbonPoint> trail;
  // The inclusive bound gives 41 points, so s reaches exactly 0 and 1 at the ends.
  for (int i = 0; i <= 40; ++i) {
    const float s = static_cast<float>(i) / 40.0f;
    fw::render::RibbonPoint p;
    p.position = {-4.0f + 8.0f * s, 3.0f + std::sin(s * 6.0f + t) * 0.6f, -1.5f};
    // The trail widens from 0.05 to 0.35 while its alpha, equal to s, rises from 0 to 1.
    p.width = 0.05f + 0.3f * s;
    p.color = {0.3f, 0.9f, 1.0f, s};
    trail.push_back(p);
  }
  f.AddRibbon(trail);

  fw::render::WorldText wt;
  // Cyrillic, so the text needs glyphs beyond ASCII. It hangs 1.1 above the blue sphere.
  wt.text = "Волна 3";
  wt.position = {-1.0f, 1.6f, 1.5f};
  wt.size = 0.6f;
  wt.color = {1, 1, 1, 1};
  f.worldTexts.push_back(wt);

  fw::render::UiQuad bar;
  bar.rect = {0, 0, 1080, 180};
  bar.color = {0.05f, 0.08f, 0.15f, 0.75f};
  f.ui.push_back(bar);

  fw::render::UiText title;
  title.text = "fourwalls — Башня";
  title.rect = {0, 0, 1080, 180};
  title.fontSize = 80;
  title.align = fw::render::TextAlign::Center;
  title.order = 1;
  f.uiTexts.push_back(title);

  fw::render::UiQuad hpBack;
  hpBack.rect = {90, 1660, 600, 60};
  hpBack.color = {0.15f, 0.15f, 0.15f, 0.9f};
  f.ui.push_back(hpBack);
  // Copying hpBack keeps the same rectangle, so the green fill covers its background exactly;
  // order is raised to 1 for the copy only.
  fw::render::UiQuad hp = hpBack;
  hp.color = {0.2f, 0.85f, 0.3f, 1.0f};
  hp.fill = fw::render::FillMethod::Horizontal;
  // Swings between 0 and 1, starting at one half, with a period of about 9 units of t.
  hp.fillAmount = 0.5f + 0.5f * std::sin(t * 0.7f);
  hp.order = 1;
  f.ui.push_back(hp);

  fw::render::UiQuad cooldown;
  cooldown.rect = {800, 1560, 200, 200};
  cooldown.texture = checker;
  cooldown.fill = fw::render::FillMethod::Radial360;
  cooldown.fillOrigin = fw::render::FillOrigin::Top;
  // A sawtooth from 0.2 up to 1.0 that restarts every 5 units of t: at t = 2.5 it is 0.5 * 0.8 +
  // 0.2 = 0.6.
  cooldown.fillAmount = std::fmod(t * 0.2f, 1.0f) * 0.8f + 0.2f;
  f.ui.push_back(cooldown);

  fw::render::UiQuad gauge;
  gauge.rect = {40, 400, 50, 700};
  gauge.color = {0.95f, 0.4f, 0.1f, 1.0f};
  gauge.fill = fw::render::FillMethod::Vertical;
  gauge.fillOrigin = fw::render::FillOrigin::Bottom;
  gauge.fillAmount = 0.65f;
  f.ui.push_back(gauge);

  fw::render::UiText body;
  body.text = "Проведите пальцем по врагам, чтобы защитить стены.\nSwipe over the mobs to defend the walls.";
  body.rect = {140, 1400, 800, 240};
  body.fontSize = 44;
  body.align = fw::render::TextAlign::TopLeft;
  body.color = {1.0f, 0.95f, 0.8f, 1.0f};
  f.uiTexts.push_back(body);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  // A negative count means no limit: the loop then runs until a Quit or Back event.
  int frames = -1;
  std::string screenshot;
  bool shadows = true;
  bool printStats = false;
  fw::render::WindowSettings ws;
  ws.title = "fw-render-demo";
  // An option that takes a value but comes last on the line fails its i + 1 < argc test and ends
  // in the usage branch.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (a == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (a == "--stats") {
      printStats = true;
    } else if (a == "--no-shadows") {
      shadows = false;
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &ws.width, &ws.height) != 2) {
        std::fprintf(stderr, "fw-render-demo: --size wants WxH\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: fw-render-demo [--frames N] [--screenshot FILE] [--no-shadows] [--size WxH] [--stats]\n");
      return 2;
    }
  }
  // Done after parsing, so the order of the options does not matter and an explicit --frames wins
  // over the default.
  if (!screenshot.empty() && frames < 0) frames = 3;

  std::string error;
  auto window = fw::render::Window::Create(ws, error);
  if (!window) {
    std::fprintf(stderr, "fw-render-demo: %s\n", error.c_str());
    return 1;
  }
  auto renderer = fw::render::Renderer::Create({}, error);
  if (!renderer) {
    std::fprintf(stderr, "fw-render-demo: %s\n", error.c_str());
    return 1;
  }
  const int checker = renderer->CreateTexture(64, 64, Checker(64, 8), {true, true, true}, "checker");

  bool overlay = false;
  bool running = true;
  double drawSeconds = 0.0;
  int drawn = 0;
  float t = 0.0f;
  std::vector<fw::render::InputEvent> events;
  // Frames count from 1, so frame == frames marks the last one. A Quit event only clears running:
  // the current frame is still drawn and presented.
  for (int frame = 1; running && (frames < 0 || frame <= frames); ++frame) {
    events.clear();
    window->PollEvents(events);
    for (const fw::render::InputEvent& e : events) {
      if (e.type == fw::render::InputEventType::Quit || e.type == fw::render::InputEventType::Back) running = false;
      if (e.type == fw::render::InputEventType::ToggleFullscreen) window->ToggleFullscreen();
      if (e.type == fw::render::InputEventType::ToggleFrameTimeOverlay) overlay = !overlay;
      // The line above has already flipped the flag, so !overlay here means it was just switched
      // off. The text is refreshed only while the overlay is on, so it has to be replaced here.
      if (e.type == fw::render::InputEventType::ToggleFrameTimeOverlay && !overlay) renderer->SetOverlay("");
    }
    if (overlay) {
      // Read before this frame's Draw, so the overlay shows the counts of the frame before.
      const fw::render::FrameStats& s = renderer->Stats();
      renderer->SetOverlay("draws " + std::to_string(s.drawCalls) + "  tris " + std::to_string(s.triangles));
    }
    const glm::ivec2 size = window->DrawableSize();
    const fw::render::RenderFrame scene = BuildFrame(t, shadows, checker);
    // The clock covers Draw alone; building the scene, saving the screenshot and Present stay out
    // of the average.
    const auto start = std::chrono::steady_clock::now();
    renderer->Draw(scene, size);
    drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++drawn;
    // Saved after Draw and before Present, with the size just drawn. A failed save ends the demo
    // with exit code 1.
    if (!screenshot.empty() && frame == frames) {
      if (!fw::render::SaveScreenshot(screenshot, size)) return 1;
    }
    window->Present();
    // A fixed step instead of the clock, so frame N shows the same moment in each run: frame 3 is
    // drawn at t = 2/60.
    t += 1.0f / 60.0f;
  }
  // drawn > 0 also guards the division below; with --frames 0 nothing is drawn or printed.
  if (printStats && drawn > 0) {
    const fw::render::FrameStats& s = renderer->Stats();
    std::printf("draw calls %d (shadow %d, ui %d), triangles %d, meshes %d, glyphs %d, Draw %.3f ms on the CPU\n",
                s.drawCalls, s.shadowDrawCalls, s.uiDrawCalls, s.triangles, s.meshes, s.glyphs,
                drawSeconds * 1000.0 / drawn);
  }
  return 0;
}
