#include "game/economy/InternetTime.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/device/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpDate.h"

namespace fw::game {
namespace {

struct TimeSource {
  std::string address;
  double timeoutSeconds = 10.0;
};

std::optional<std::string> gOverride;
// The settings file as read for this engine (its assets folder does not change while it runs).
struct ReadSettings {
  std::optional<TimeSource> source;
  std::string why;
};
std::optional<ReadSettings> gSettings;
[[maybe_unused]] const bool kReset = (Engine::RegisterStaticReset([] {
                                        gOverride.reset();
                                        gSettings.reset();
                                      }),
                                      true);

// The address and timeout, or absent with the reason.
std::optional<TimeSource> ReadTimeSourceFile(std::string* why) {
  TimeSource source;
  const std::filesystem::path file = Resources::Root() / InternetTime::kSettingsFile;
  std::ifstream in(file);
  nlohmann::json json;
  if (in) {
    try {
      json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
      *why = file.string() + " is not valid JSON (" + e.what() + ")";
      return std::nullopt;
    }
  }
  if (json.is_object()) {
    if (auto t = json.find("timeoutSeconds"); t != json.end()) {
      if (!t->is_number() || !(t->get<double>() > 0)) {
        *why = file.string() + ": \"timeoutSeconds\" must be a positive number";
        return std::nullopt;
      }
      source.timeoutSeconds = t->get<double>();
    }
    if (auto a = json.find("timeSource"); a != json.end() && a->is_string()) source.address = a->get<std::string>();
  }
  if (gOverride) {
    source.address = *gOverride;
  } else if (!in || !json.is_object() || !json.contains("timeSource") || !json["timeSource"].is_string()) {
    *why = file.string() + " gives no \"timeSource\" address";
    return std::nullopt;
  }
  if (source.address.empty()) {
    *why = "no time source for this run";
    return std::nullopt;
  }
  return source;
}

std::optional<TimeSource> ReadTimeSource(std::string* why) {
  if (!gSettings) {
    gSettings.emplace();
    gSettings->source = ReadTimeSourceFile(&gSettings->why);
  }
  *why = gSettings->why;
  return gSettings->source;
}

}  // namespace

void InternetTime::SetTimeSourceOverride(std::optional<std::string> address) {
  gOverride = std::move(address);
  gSettings.reset();  // the override is part of what was read
}

const std::optional<std::string>& InternetTime::TimeSourceOverride() { return gOverride; }

std::optional<DateTime> InternetTime::FromDateHeader(std::string_view value, std::string* why) {
  std::string reason;
  const std::optional<DateTime> utc = HttpDate::Parse(value, &reason);
  if (!utc) {
    *why = "unreadable Date header \"" + std::string(value.substr(0, 64)) + "\": " + reason;
    return std::nullopt;
  }
  // The calendar adds up to a day and a second to the time and converts it between local and
  // universal time; two days' margin keeps that inside the date range in every time zone.
  constexpr int64_t kMargin = 2 * TimeSpan::kTicksPerDay;
  if (utc->Ticks() < DateTime::kMinTicks + kMargin || utc->Ticks() > DateTime::kMaxTicks - kMargin) {
    *why = "Date header \"" + std::string(value) + "\" is too near the end of the calendar";
    return std::nullopt;
  }
  return Clock::ToLocal(*utc);
}

void InternetTime::GetInternetTimeSafe(Component* instance, Callback callback) {
  if (!instance) return;
  instance->StartRoutine(SetRequest(std::move(callback)));
}

Routine InternetTime::SetRequest(Callback callback) {
  std::string why;
  std::optional<DateTime> time;
  if (const std::optional<TimeSource> source = ReadTimeSource(&why)) {
    auto request = HttpClient::Get({.url = source->address, .timeoutSeconds = source->timeoutSeconds});
    co_await Await(request);
    const HttpResponse& response = request->response();
    if (!response.ok) {
      why = response.error;
    } else if (const std::string* date = response.Header("date")) {
      time = FromDateHeader(*date, &why);
    } else {
      // In a browser page this is also how an answer from another origin looks when its server
      // does not expose the header.
      why =
          "the answer has no Date header (from another origin than a browser page's, the server must "
          "send Access-Control-Expose-Headers: Date)";
    }
  }
  if (time) {
    callback({*time, true});
    co_return;
  }
  Log::Warning("InternetTime: " + why + "; the device clock is used instead");
  callback({Clock::Now(), false});
}

}  // namespace fw::game
