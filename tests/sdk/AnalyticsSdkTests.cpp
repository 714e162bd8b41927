// The analytics stand-in: the JSON-lines file and memory record of events, the dependency check
// on a worker thread, and the settings calls the bootstrap makes.
#include "engine/sdk/AnalyticsSdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

namespace fw::sdk {
namespace {

using nlohmann::json;

// Sends events through AnalyticsSdk and reads them back by two routes: typed from memory with
// Events(), and from disk with ReadLines, which parses each line as a JSON document of its own.
// The parser throws on malformed text, so a torn or badly encoded line fails a test without a
// separate check. A file that cannot be opened gives an empty list. Each test points the SDK at
// the fixture's temporary folder, and LogCapture counts the warnings where a call is refused or
// fails.
std::vector<json> ReadLines(const std::filesystem::path& path) {
  std::vector<json> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) lines.push_back(json::parse(text));
  return lines;
}

class AnalyticsSdkTest : public ::testing::Test {
 protected:
  // Belongs to the fixture, so it outlives the SDK objects that the test bodies create in it.
  fw::test::TempDir folder;
};

TEST_F(AnalyticsSdkTest, EventsBecomeOneJsonLineEachWithParametersInOrder) {
  AnalyticsSdk sdk(folder.path());
  sdk.LogEvent("Sound On");
  std::vector<AnalyticsParameter> lose{{"level", "12"}, {"wall", "3"}};
  sdk.LogEvent("Lose", lose);
  // One value for each kind that must survive the trip. Five billion does not fit in 32 bits, so a
  // narrowing on the way would change it.
  std::vector<AnalyticsParameter> typed{{"text", "abc"}, {"int", 7}, {"long", 5'000'000'000LL}, {"double", 2.5},
                                        {"whole double", 4.0}};
  sdk.LogEvent("Typed", typed);

  // The SDK is still alive here, so an event has to be in the file by the time LogEvent returns.
  std::vector<json> lines = ReadLines(folder.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  // An event without parameters writes an empty array; the key is not left out.
  EXPECT_EQ(lines[0], json::parse(R"({"name": "Sound On", "parameters": []})"));
  EXPECT_EQ(lines[1], json::parse(R"({"name": "Lose", "parameters": [{"name": "level", "value": "12"},
                                                                    {"name": "wall", "value": "3"}]})"));
  const json& p = lines[2]["parameters"];
  ASSERT_EQ(p.size(), 5u);
  std::vector<std::string> names;
  for (const json& entry : p) names.push_back(entry["name"]);
  // Parameters are an array of name and value pairs because the order matters: nlohmann's default
  // object type would sort the keys.
  EXPECT_EQ(names, (std::vector<std::string>{"text", "int", "long", "double", "whole double"}));
  EXPECT_TRUE(p[0]["value"].is_string());
  EXPECT_TRUE(p[1]["value"].is_number_integer());
  EXPECT_EQ(p[1]["value"].get<std::int64_t>(), 7);
  EXPECT_TRUE(p[2]["value"].is_number_integer());
  EXPECT_EQ(p[2]["value"].get<std::int64_t>(), 5'000'000'000LL);
  EXPECT_TRUE(p[3]["value"].is_number_float());
  EXPECT_DOUBLE_EQ(p[3]["value"].get<double>(), 2.5);
  EXPECT_TRUE(p[4]["value"].is_number_float()) << "a double stays a double when it is whole";

  // The same events are kept in memory, typed.
  std::vector<AnalyticsEvent> events = sdk.Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].name, "Lose");
  // A string that looks like a number stays a string: "3" is not turned into the integer 3.
  EXPECT_EQ(std::get<std::string>(events[1].parameters[1].value), "3");
  // Integers are held as 64-bit values. std::get throws if the variant holds another type, so the
  // type is checked along with the value.
  EXPECT_EQ(std::get<std::int64_t>(events[2].parameters[2].value), 5'000'000'000LL);
  EXPECT_DOUBLE_EQ(std::get<double>(events[2].parameters[3].value), 2.5);
}

TEST_F(AnalyticsSdkTest, FileIsAppendedAcrossRunsAndSurvivesBadText) {
  {
    // The inner scope destroys the first SDK before the second opens the same file, as two runs of
    // the program would.
    AnalyticsSdk first(folder.path());
    first.LogEvent("Win", std::vector<AnalyticsParameter>{{"level", "1"}});
  }
  AnalyticsSdk second(folder.path());
  // The byte 0xff cannot occur in UTF-8, and the JSON parser rejects such text, so the line can be
  // read back only if the SDK replaces or removes the byte.
  second.LogEvent("Bad\xff text");
  std::vector<json> lines = ReadLines(second.FilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "Win");
  // Just the start of the name is fixed; what stands in for the bad byte is left open.
  EXPECT_EQ(lines[1]["name"].get<std::string>().substr(0, 3), "Bad");
}

TEST_F(AnalyticsSdkTest, EventsFromManyThreadsAreAllKeptWhole) {
  AnalyticsSdk sdk(folder.path());
  std::vector<std::thread> threads;
  // Four threads with 100 events each must give 400 entries in memory and 400 lines in the file.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&sdk, t] {
      for (int i = 0; i < 100; ++i) {
        sdk.LogEvent("Tick", std::vector<AnalyticsParameter>{{"thread", t}, {"i", i}});
      }
    });
  }
  // Joining first means that no event is still being written when the counts are taken.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(sdk.Events().size(), 400u);
  std::vector<json> lines = ReadLines(sdk.FilePath());  // parse fails on a torn line
  EXPECT_EQ(lines.size(), 400u);
}

TEST_F(AnalyticsSdkTest, DependencyCheckContinuesOnAWorkerThread) {
  AnalyticsSdk sdk(folder.path());
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableOther}) {
    sdk.SetDependencyStatus(status);
    // Brings the worker's thread id and status back to the test. get() blocks until the
    // continuation has made its settings calls and stored the result.
    std::promise<std::pair<std::thread::id, DependencyStatus>> result;
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
      // The bootstrap sets the SDK up from here, so the SDK must take calls on this thread.
      sdk.SetAnalyticsCollectionEnabled(true);
      sdk.SetUserProperty(AnalyticsSdk::kUserPropertySignUpMethod, "Linux");
      result.set_value({std::this_thread::get_id(), s});
    });
    auto [thread, reported] = result.get_future().get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(reported, status);
  }
  // The numeric value is pinned too, so reordering or inserting enumerators breaks this test.
  EXPECT_EQ(static_cast<int>(DependencyStatus::UnavailableOther), 7);
  EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableOther), "UnavailableOther");
  EXPECT_EQ(sdk.UserProperty("sign_up_method"), "Linux");
}

TEST_F(AnalyticsSdkTest, ContinuationThatThrowsIsLoggedAndEnds) {
  // Declared outside the inner scope so that it still captures what the worker logs while the SDK
  // is being destroyed.
  LogCapture log;
  {
    AnalyticsSdk sdk(folder.path());
    // An exception that left a std::thread's function would end the process, so the SDK has to
    // catch it on the worker.
    sdk.CheckAndFixDependenciesAsync([](DependencyStatus) { throw std::runtime_error("listener broke"); });
  }  // the destructor waits for the worker
  EXPECT_TRUE(log.Contains("continuation failed: listener broke"));
}

TEST_F(AnalyticsSdkTest, UnwritableFileIsReportedOnceAndEventsStayInMemory) {
  // A folder where the file should be: no one can open it for writing, root included.
  std::filesystem::create_directories(folder.path() / "analytics.jsonl");
  LogCapture log;
  AnalyticsSdk sdk(folder.path());
  sdk.LogEvent("One");
  sdk.LogEvent("Two");
  sdk.LogEvent("Three");
  // Three events fail to reach the file but give one warning, so a full session does not flood the
  // log.
  EXPECT_EQ(log.Count("AnalyticsSdk: cannot write"), 1);
  ASSERT_EQ(sdk.Events().size(), 3u);
  EXPECT_EQ(sdk.Events()[2].name, "Three");
}

TEST_F(AnalyticsSdkTest, SettingsAreKeptAndDisabledCollectionDropsEvents) {
  AnalyticsSdk sdk(folder.path());
  EXPECT_TRUE(sdk.IsCollectionEnabled());
  sdk.SetMinimumSessionDuration(std::chrono::seconds(10));
  sdk.SetSessionTimeoutDuration(std::chrono::minutes(30));
  // Durations convert on the way in: 10 seconds reads back as 10,000 ms and 30 minutes as
  // 1,800,000 ms.
  EXPECT_EQ(sdk.MinimumSessionDuration(), std::chrono::milliseconds(10'000));
  EXPECT_EQ(sdk.SessionTimeoutDuration(), std::chrono::milliseconds(1'800'000));
  EXPECT_FALSE(sdk.UserProperty("missing").has_value());

  sdk.SetAnalyticsCollectionEnabled(false);
  // Dropped for good: turning collection on again does not bring the event back, in memory or in
  // the file.
  sdk.LogEvent("Dropped");
  sdk.SetAnalyticsCollectionEnabled(true);
  sdk.LogEvent("Kept");
  ASSERT_EQ(sdk.Events().size(), 1u);
  EXPECT_EQ(sdk.Events()[0].name, "Kept");
  EXPECT_EQ(ReadLines(sdk.FilePath()).size(), 1u);
}

TEST_F(AnalyticsSdkTest, EmptyNamesAreRejected) {
  LogCapture log;
  AnalyticsSdk sdk(folder.path());
  sdk.LogEvent("");
  sdk.SetUserProperty("", "x");
  EXPECT_TRUE(sdk.Events().empty());
  // One message for the nameless event and one for the nameless property.
  EXPECT_EQ(log.Count("needs"), 2);
  EXPECT_FALSE(std::filesystem::exists(sdk.FilePath())) << "the file appears with the first event";
}

}  // namespace
}  // namespace fw::sdk
