// fw-screenshot-check: asserts what a screenshot of the game shows, for the CTest screenshot test.
//
//   fw-screenshot-check FILE [--min-colours N] [--expect NAME:X0,Y0,X1,Y1:R,G,B:TOLERANCE:SHARE]...
//
// The picture must not be blank: at least N distinct colours (default 24, counted at 4 bits per
// channel) and no single colour covering more than 90 % of it. Each --expect names a region in
// fractions of the picture (0..1, y from the top) that must have at least SHARE (0..1) of its pixels
// within TOLERANCE (0..255, per channel) of the colour R,G,B. Prints one line per check; the exit
// status is 0 when all hold, 1 when one fails, 2 for bad arguments or an unreadable file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/Png.h"

namespace {

struct Expect {
  std::string name;
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  int r = 0, g = 0, b = 0;
  int tolerance = 0;
  float share = 0;
};

bool ParseExpect(const std::string& arg, Expect& e) {
  char name[128] = {};
  const int n = std::sscanf(arg.c_str(), "%127[^:]:%f,%f,%f,%f:%d,%d,%d:%d:%f", name, &e.x0, &e.y0, &e.x1, &e.y1, &e.r,
                            &e.g, &e.b, &e.tolerance, &e.share);
  if (n != 10 || e.x0 >= e.x1 || e.y0 >= e.y1) return false;
  e.name = name;
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: fw-screenshot-check FILE [--min-colours N] [--expect NAME:X0,Y0,X1,Y1:R,G,B:TOL:SHARE]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string file = argv[1];
  int minColours = 24;
  std::vector<Expect> expects;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--min-colours" && i + 1 < argc) {
      minColours = std::atoi(argv[++i]);
    } else if (a == "--expect" && i + 1 < argc) {
      Expect e;
      if (!ParseExpect(argv[++i], e)) {
        std::fprintf(stderr, "fw-screenshot-check: bad --expect %s\n", argv[i]);
        return Usage();
      }
      expects.push_back(e);
    } else {
      return Usage();
    }
  }

  fw::PngImage image;
  if (std::string error; !fw::Png::ReadFile(file, image, &error)) {
    std::fprintf(stderr, "fw-screenshot-check: cannot read %s\n", error.c_str());
    return 2;
  }
  const auto pixel = [&](int x, int y) { return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4]; };

  bool ok = true;
  std::unordered_map<int, int> colours;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = pixel(x, y);
      ++colours[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
    }
  }
  int top = 0;
  for (const auto& [c, count] : colours) top = std::max(top, count);
  const double topShare = static_cast<double>(top) / (static_cast<double>(image.width) * image.height);
  const bool varied = static_cast<int>(colours.size()) >= minColours && topShare <= 0.9;
  std::printf("%s not blank: %zu colours, the commonest covers %.1f %%\n", varied ? "ok  " : "FAIL", colours.size(),
              topShare * 100.0);
  ok = ok && varied;

  for (const Expect& e : expects) {
    const int x0 = std::clamp(static_cast<int>(e.x0 * image.width), 0, image.width - 1);
    const int x1 = std::clamp(static_cast<int>(e.x1 * image.width), x0 + 1, image.width);
    const int y0 = std::clamp(static_cast<int>(e.y0 * image.height), 0, image.height - 1);
    const int y1 = std::clamp(static_cast<int>(e.y1 * image.height), y0 + 1, image.height);
    long matching = 0;
    long total = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = pixel(x, y);
        ++total;
        if (std::abs(p[0] - e.r) <= e.tolerance && std::abs(p[1] - e.g) <= e.tolerance && std::abs(p[2] - e.b) <= e.tolerance)
          ++matching;
      }
    }
    const double share = total > 0 ? static_cast<double>(matching) / static_cast<double>(total) : 0.0;
    const bool pass = share >= e.share;
    std::printf("%s %s: %.1f %% of the region near (%d, %d, %d), %.1f %% needed\n", pass ? "ok  " : "FAIL",
                e.name.c_str(), share * 100.0, e.r, e.g, e.b, e.share * 100.0);
    ok = ok && pass;
  }
  return ok ? 0 : 1;
}
