// The executable's command line: values out of range and conflicting options are refused with a
// plain sentence and status 2, outside text never reaches a message raw, and a data folder that
// another process holds ends a second run with status 1 and that process's id.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Options.h"
#include "engine/platform/DataFolderLock.h"
#include "tests/support/TestSupport.h"

namespace {

struct Parsed {
  std::optional<fw::app::Options> options;
  int exitCode = -1;
  std::string err;
};

Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "fourwalls");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  std::ostringstream err;
  p.options = fw::app::ParseOptions(static_cast<int>(argv.size()), argv.data(), &p.exitCode, err);
  p.err = err.str();
  return p;
}

struct GameRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs the fourwalls executable with `args` and waits for it.
GameRun RunGame(const std::string& args) {
  GameRun r;
  const std::string command = std::string(FW_EXECUTABLE) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CommandLineTest, ValuesOutOfRangeAndConflictsAreRefusedPlainly) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--frames", "-5"}, "--frames: expected the number of frames, a whole number from 0 to 2147483647, got \"-5\""},
      {{"--frames", "abc"}, "got \"abc\""},
      {{"--frames", "1e300"}, "got \"1e300\""},
      {{"--frames", "4294967297"}, "from 0 to 2147483647, got \"4294967297\""},
      {{"--frames", ""}, "--frames: expected the number of frames"},
      {{"--autoplay", "--levels", "0"},
       "--levels: expected the number of levels, a whole number from 1 to 2147483647, got \"0\""},
      {{"--autoplay", "--levels", "99999999999"}, "got \"99999999999\""},
      {{"--seed", "-1"}, "--seed: expected a seed, a whole number from 0 to 18446744073709551615, got \"-1\""},
      {{"--seed", "18446744073709551616"}, "got \"18446744073709551616\""},
      {{"--seed", "12x"}, "got \"12x\""},
      {{"--levels", "3"}, "--levels is the number of levels the autoplay bot plays; it needs --autoplay"},
      {{"--autoplay", "--script", FW_SOURCE_DIR "/README.md"}, "--script and --autoplay cannot be combined"},
      {{"--data-dir", ""}, "--data-dir: expected a path, got an empty text"},
      {{"--report", ""}, "--report: expected a path"},
      {{"--assets", "/no/such/folder"}, "--assets: no folder \"/no/such/folder\""},
      {{"--script", "/no/such/file.json"}, "--script: no file \"/no/such/file.json\""},
      {{"--scene"}, "--scene"},
      {{"--no-such-flag"}, "no-such-flag"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += "[" + a + "] ";
    const Parsed p = Parse(c.args);
    EXPECT_FALSE(p.options.has_value()) << line;
    EXPECT_EQ(p.exitCode, 2) << line;
    EXPECT_NE(p.err.find(c.says), std::string::npos) << line << "said: " << p.err;
    // One plain sentence, not a 309-digit bound or the whole usage.
    EXPECT_EQ(
        p.err.find(
            "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586327668781715404"
            "5895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586850845513394"
            "2304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"),
        std::string::npos)
        << line;
    EXPECT_LT(p.err.size(), 400u) << line << "said: " << p.err;
  }
}

TEST(CommandLineTest, GoodValuesAreTakenAtTheirLimits) {
  Parsed p = Parse({"--headless", "--frames", "2147483647", "--seed", "18446744073709551615"});
  ASSERT_TRUE(p.options) << p.err;
  EXPECT_EQ(p.options->frames, 2147483647);
  EXPECT_EQ(p.options->seed, 18446744073709551615ull);
  p = Parse({"--headless", "--frames", "0", "--autoplay", "--levels", "1"});
  ASSERT_TRUE(p.options) << p.err;
  EXPECT_EQ(p.options->frames, 0);
  EXPECT_EQ(p.options->levels, 1);
  EXPECT_TRUE(p.options->autoplay);
  p = Parse({});
  ASSERT_TRUE(p.options) << p.err;
  EXPECT_EQ(p.options->frames, -1) << "no --frames: the scene decides when the run ends";
}

TEST(CommandLineTest, OutsideTextIsEscapedInMessages) {
  EXPECT_EQ(fw::app::Printable("plain text / ünïcode ✓"), "plain text / ünïcode ✓");
  EXPECT_EQ(fw::app::Printable(std::string("a\x01\x1b[31m\xff\xc3(\n", 11)), "a\\x01\\x1b[31m\\xff\\xc3(\\x0a");
  EXPECT_EQ(fw::app::Printable(std::string("nul\0end", 7)), "nul\\x00end");
  // Overlong, surrogate and beyond-Unicode sequences are not UTF-8.
  EXPECT_EQ(fw::app::Printable("\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80"),
            "\\xc0\\xaf\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80");
  const Parsed p = Parse({"--seed", "\x07\xfe"});
  EXPECT_NE(p.err.find("got \"\\x07\\xfe\""), std::string::npos) << p.err;
  fw::test::TempDir data;
  const GameRun r =
      RunGame("--headless --frames 1 --data-dir " + data.path().string() + " --scene \"$(printf 'bad\\033[2J\\377')\"");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("bad\\x1b[2J\\xff"), std::string::npos) << r.output;
}

// Counts the places `needle` appears in `text`.
std::size_t Occurrences(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(CommandLineTest, ContentErrorsSayWhatIsWrongAndNameEachFileOnce) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;  // path under the assets folder, text
    std::string says;
    std::string namedOnce;  // a file the message names exactly once
  };
  const Case cases[] = {
      {{}, "scenes/index.json is missing", "index.json"},
      {{{"scenes/index.json", R"({"scenes": []})"}}, "names no scene", "index.json"},
      {{{"scenes/index.json", R"({"scenes": ["S"]})"},
        {"scenes/S.json",
         R"({"objects": [{"components": [{"type": "MeshRenderer", "fields": {"materials": ["materials/m"]}}]}]})"},
        {"materials/m.json", R"({"color": "x"})"}},
       "/color: expected a colour",
       "materials/m.json"},
      {{{"scenes/index.json", R"({"scenes": ["S"]})"},
        {"scenes/S.json", R"({"objects": [{"template": "t/a"}]})"},
        {"templates/t/a.json", R"({"name": "A", "children": [{"template": "t/b"}]})"},
        {"templates/t/b.json", "{\"name\": \"B\","}},
       "not valid JSON",
       "templates/t/b.json"},
      // Checked when the scene loads, headless too, not when something is drawn or played.
      {{{"scenes/index.json", R"({"scenes": ["S"]})"},
        {"scenes/S.json",
         R"({"objects": [{"components": [{"type": "MeshRenderer", "fields": {"mesh": "teapot"}}]}]})"}},
       "S.json: /objects/0/components/0/fields/mesh: unknown mesh \"teapot\": not a shape",
       "S.json"},
      {{{"scenes/index.json", R"({"scenes": ["S"]})"},
        {"scenes/S.json", R"({"objects": [{"components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]},
                                           {"template": "t/tower"}]})"},
        {"templates/t/tower.json", R"({"name": "T", "components": [{"type": "Tower", "fields": {"maxHP": 0}}]})"}},
       "t/tower.json: /0/components/0/fields/maxHP: expected the tower's hit points, 1 or more, got 0",
       "tower.json"},
  };
  for (const Case& c : cases) {
    fw::test::TempDir assets, data;
    for (const auto& [path, text] : c.files) {
      std::filesystem::create_directories((assets.path() / path).parent_path());
      std::ofstream(assets.path() / path) << text;
    }
    const GameRun r =
        RunGame("--headless --frames 1 --assets " + assets.path().string() + " --data-dir " + data.path().string());
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(Occurrences(r.output, c.namedOnce), 1u) << r.output;
  }
}

TEST(CommandLineTest, ASecondRunOnAHeldDataFolderSaysWhoHoldsItAndEndsWithStatusOne) {
  fw::test::TempDir data;
  std::string error;
  auto lock = fw::DataFolderLock::Acquire(data.path(), &error);
  ASSERT_TRUE(lock) << error;
  const std::string pid = "process " + std::to_string(getpid());
  for (const std::string& mode :
       std::vector<std::string>{"--headless --autoplay --levels 1", "--headless --frames 1",
                                // windowed: refused before any window opens
                                "--screenshot " + (data.path() / "shot.png").string() + " --frames 1"}) {
    const GameRun r = RunGame(mode + " --data-dir " + data.path().string());
    EXPECT_EQ(r.status, 1) << mode << ": " << r.output;
    EXPECT_NE(r.output.find("is in use by another fourwalls process (" + pid + ")"), std::string::npos)
        << mode << ": " << r.output;
    EXPECT_FALSE(std::filesystem::exists(data.path() / "prefs.db")) << mode << ": the refused run opened the save";
  }
  lock.reset();
  const GameRun r = RunGame("--headless --frames 1 --data-dir " + data.path().string());
  EXPECT_EQ(r.status, 0) << "released with its holder: " << r.output;
}

TEST(CommandLineTest, TheLockIsHeldForTheLifeOfItsHolderOnly) {
  fw::test::TempDir data;
  std::string error;
  bool heldElsewhere = true;
  auto first = fw::DataFolderLock::Acquire(data.path() / "nested" / "folder", &error, &heldElsewhere);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(heldElsewhere);
  // A second holder in this process (another open of the file) is refused too: flock locks belong
  // to the open file, not to the process.
  auto second = fw::DataFolderLock::Acquire(data.path() / "nested" / "folder", &error, &heldElsewhere);
  EXPECT_FALSE(second);
  EXPECT_TRUE(heldElsewhere);
  EXPECT_NE(error.find(std::to_string(getpid())), std::string::npos) << error;
  // A killed holder leaves the file behind but not the lock.
  const pid_t child = fork();
  if (child == 0) {
    first.reset();
    std::string e;
    auto held = fw::DataFolderLock::Acquire(data.path() / "other", &e);
    if (held) kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(std::filesystem::exists(data.path() / "other" / fw::DataFolderLock::kFileName));
  auto after = fw::DataFolderLock::Acquire(data.path() / "other", &error);
  EXPECT_TRUE(after) << error;
}

}  // namespace
