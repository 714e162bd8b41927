// fw-screenshot-check: asserts what a screenshot of the game shows, for the CTest screenshot test.
//
//   fw-screenshot-check FILE [--min-colours N] [--layout FILE.layout]
//                            [--expect NAME:REGION:R,G,B:TOLERANCE:SHARE]... [--behind NAME:N]...
//
// The picture must not be blank: at least N distinct colours (default 24, counted at 4 bits per
// channel) and no single colour covering more than 90 % of it. Each --expect takes a region that
// must have at least SHARE (0..1) of its pixels within TOLERANCE (0..255, per channel) of the
// colour R,G,B. REGION is X0,Y0,X1,Y1 in fractions of the picture (0..1, y from the top), or `@`:
// the region of that NAME in the --layout file (lines "NAME:X0,Y0,X1,Y1", written by a scenario's
// region steps), taken without its outer tenth on each side so rounded corners and edges do not
// count. Each --behind NAME checks that the scene shows around the layout region NAME: the widest
// band of the picture beside it (above, below, left or right) holds at least N distinct colours.
// Prints one line per check; the exit status is 0 when all hold, 1 when one fails, 2 for bad
// arguments or an unreadable file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/gfx/Png.h"

namespace {

struct Box {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};

struct Expect {
  std::string name;
  bool fromLayout = false;
  Box box;
  int r = 0, g = 0, b = 0;
  int tolerance = 0;
  float share = 0;
};

struct Behind {
  std::string name;
  int colours = 0;
};

bool ParseBox(const char* text, Box& b) {
  return std::sscanf(text, "%f,%f,%f,%f", &b.x0, &b.y0, &b.x1, &b.y1) == 4 && b.x0 < b.x1 && b.y0 < b.y1;
}

bool ParseExpect(const std::string& arg, Expect& e) {
  char name[128] = {}, region[128] = {};
  const int n = std::sscanf(arg.c_str(), "%127[^:]:%127[^:]:%d,%d,%d:%d:%f", name, region, &e.r, &e.g, &e.b,
                            &e.tolerance, &e.share);
  if (n != 7) return false;
  e.name = name;
  e.fromLayout = std::string(region) == "@";
  return e.fromLayout || ParseBox(region, e.box);
}

bool ParseBehind(const std::string& arg, Behind& b) {
  char name[128] = {};
  if (std::sscanf(arg.c_str(), "%127[^:]:%d", name, &b.colours) != 2 || b.colours < 1) return false;
  b.name = name;
  return true;
}

bool ReadLayout(const std::string& file, std::map<std::string, Box>& out) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.rfind(':');
    Box b;
    if (colon == std::string::npos || !ParseBox(line.c_str() + colon + 1, b)) return false;
    out[line.substr(0, colon)] = b;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: fw-screenshot-check FILE [--min-colours N] [--layout FILE] "
               "[--expect NAME:X0,Y0,X1,Y1|@:R,G,B:TOL:SHARE]... [--behind NAME:N]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string file = argv[1];
  int minColours = 24;
  std::string layoutFile;
  std::vector<Expect> expects;
  std::vector<Behind> behinds;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--min-colours" && i + 1 < argc) {
      minColours = std::atoi(argv[++i]);
    } else if (a == "--layout" && i + 1 < argc) {
      layoutFile = argv[++i];
    } else if (a == "--expect" && i + 1 < argc) {
      Expect e;
      if (!ParseExpect(argv[++i], e)) {
        std::fprintf(stderr, "fw-screenshot-check: bad --expect %s\n", argv[i]);
        return Usage();
      }
      expects.push_back(e);
    } else if (a == "--behind" && i + 1 < argc) {
      Behind b;
      if (!ParseBehind(argv[++i], b)) {
        std::fprintf(stderr, "fw-screenshot-check: bad --behind %s\n", argv[i]);
        return Usage();
      }
      behinds.push_back(b);
    } else {
      return Usage();
    }
  }

  std::map<std::string, Box> layout;
  if (!layoutFile.empty() && !ReadLayout(layoutFile, layout)) {
    std::fprintf(stderr, "fw-screenshot-check: cannot read the layout %s\n", layoutFile.c_str());
    return 2;
  }
  const auto laidOut = [&](const std::string& name, Box& out) {
    const auto it = layout.find(name);
    if (it == layout.end()) {
      std::fprintf(stderr, "fw-screenshot-check: the layout names no region '%s'\n", name.c_str());
      return false;
    }
    out = it->second;
    return true;
  };
  for (Expect& e : expects) {
    if (!e.fromLayout) continue;
    Box b;
    if (!laidOut(e.name, b)) return 2;
    const float dx = (b.x1 - b.x0) * 0.1f, dy = (b.y1 - b.y0) * 0.1f;
    e.box = {b.x0 + dx, b.y0 + dy, b.x1 - dx, b.y1 - dy};
  }

  fw::PngImage image;
  if (std::string error; !fw::Png::ReadFile(file, image, &error)) {
    std::fprintf(stderr, "fw-screenshot-check: cannot read %s\n", error.c_str());
    return 2;
  }
  const auto pixel = [&](int x, int y) { return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4]; };
  const auto key = [](const std::uint8_t* p) { return (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4); };
  // A box in pixels: [x0, x1) × [y0, y1), at least one pixel, inside the picture.
  struct Pixels {
    int x0, y0, x1, y1;
  };
  const auto toPixels = [&](const Box& b) {
    Pixels p;
    p.x0 = std::clamp(static_cast<int>(b.x0 * static_cast<float>(image.width)), 0, image.width - 1);
    p.x1 = std::clamp(static_cast<int>(b.x1 * static_cast<float>(image.width)), p.x0 + 1, image.width);
    p.y0 = std::clamp(static_cast<int>(b.y0 * static_cast<float>(image.height)), 0, image.height - 1);
    p.y1 = std::clamp(static_cast<int>(b.y1 * static_cast<float>(image.height)), p.y0 + 1, image.height);
    return p;
  };

  bool ok = true;
  std::map<int, int> colours;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) ++colours[key(pixel(x, y))];
  int top = 0;
  for (const auto& [c, count] : colours) top = std::max(top, count);
  const double topShare = static_cast<double>(top) / (static_cast<double>(image.width) * image.height);
  const bool varied = static_cast<int>(colours.size()) >= minColours && topShare <= 0.9;
  std::printf("%s not blank: %zu colours, the commonest covers %.1f %%\n", varied ? "ok  " : "FAIL", colours.size(),
              topShare * 100.0);
  ok = ok && varied;

  for (const Expect& e : expects) {
    const Pixels p = toPixels(e.box);
    long matching = 0;
    long total = 0;
    for (int y = p.y0; y < p.y1; ++y) {
      for (int x = p.x0; x < p.x1; ++x) {
        const std::uint8_t* c = pixel(x, y);
        ++total;
        if (std::abs(c[0] - e.r) <= e.tolerance && std::abs(c[1] - e.g) <= e.tolerance &&
            std::abs(c[2] - e.b) <= e.tolerance)
          ++matching;
      }
    }
    const double share = total > 0 ? static_cast<double>(matching) / static_cast<double>(total) : 0.0;
    const bool pass = share >= e.share;
    std::printf("%s %s: %.1f %% of the region %.3f,%.3f,%.3f,%.3f near (%d, %d, %d), %.1f %% needed\n",
                pass ? "ok  " : "FAIL", e.name.c_str(), share * 100.0, e.box.x0, e.box.y0, e.box.x1, e.box.y1, e.r, e.g,
                e.b, e.share * 100.0);
    ok = ok && pass;
  }

  for (const Behind& b : behinds) {
    Box r;
    if (!laidOut(b.name, r)) return 2;
    const Box bands[] = {{0, 0, 1, r.y0}, {0, r.y1, 1, 1}, {0, 0, r.x0, 1}, {r.x1, 0, 1, 1}};
    const Box* widest = nullptr;
    for (const Box& band : bands) {
      if (band.x1 <= band.x0 || band.y1 <= band.y0) continue;
      if (!widest || (band.x1 - band.x0) * (band.y1 - band.y0) > (widest->x1 - widest->x0) * (widest->y1 - widest->y0))
        widest = &band;
    }
    std::unordered_set<int> seen;
    if (widest) {
      const Pixels p = toPixels(*widest);
      for (int y = p.y0; y < p.y1; ++y)
        for (int x = p.x0; x < p.x1; ++x) seen.insert(key(pixel(x, y)));
    }
    const bool pass = static_cast<int>(seen.size()) >= b.colours;
    std::printf("%s scene behind %s: %zu colours beside it, %d needed\n", pass ? "ok  " : "FAIL", b.name.c_str(),
                seen.size(), b.colours);
    ok = ok && pass;
  }
  return ok ? 0 : 1;
}
