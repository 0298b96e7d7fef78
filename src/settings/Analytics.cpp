/*
 * Appends events to a local log, one JSON object per line, once the player has consented. Start
 * registers a stream and records its first event; Report checks consent, file size and folder
 * before it writes, and returns false when one of them stops it. The stream set and the full-log
 * flag are process-wide and unsynchronised, so calls belong on one thread. Consent is read from
 * the preferences at each call, so withdrawing it stops further events at once.
 */
#include "src/settings/Analytics.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/File.h"
#include "engine/storage/Prefs.h"

namespace Analytics {

namespace {

std::set<std::string>& Streams() {
  static std::set<std::string> streams;
  return streams;
}
bool g_fullReported = false;

// Steps back over UTF-8 continuation bytes so that the cut falls between characters. If a two-byte
// character sits at bytes 127 and 128, text[128] is a continuation byte, end moves to 127 and the
// whole character is dropped.
std::string Bounded(std::string text) {
  if (text.size() <= AnalyticsLog::kMaxFieldBytes) return text;
  std::size_t end = AnalyticsLog::kMaxFieldBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

bool AnalyticsLog::ConsentGiven() {
  return Engine::Prefs::GetInt(kConsentKey, 0) != 0;
}

bool AnalyticsLog::Started() {
  return !Streams().empty() && ConsentGiven();
}

std::string AnalyticsLog::FilePath() {
  const std::string& folder = Engine::Application::persistentDataPath();
  return folder.empty() ? std::string(kFileName) : folder + "/" + kFileName;
}

void AnalyticsLog::Start(const std::string& stream) {
  if (!ConsentGiven()) {
    Engine::Debug::LogError("Analytics cannot start without consent");
    return;
  }
  // The stream must be in the set before Report is called, as Report refuses while the set is
  // empty. A repeated start, such as a second enable, ends here and records nothing.
  if (!Streams().insert(stream).second) return;
  Engine::Debug::Log("Analytics started: " + stream);
  Report("app_start", stream);
}

bool AnalyticsLog::Report(const std::string& event, const std::string& detail) {
  if (!Started()) return false;
  const std::string path = FilePath();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A failed size query, as for a file that does not exist yet, lets the write go ahead. The size
  // is tested before writing, so at 262143 bytes one more whole line is still accepted.
  if (!ec && size >= kMaxFileBytes) {
    if (!g_fullReported) Engine::Debug::LogWarning("Analytics log is full; further events are dropped");
    g_fullReported = true;
    return false;
  }
  // With no data folder the path is a bare file name and its parent is empty, so there is nothing
  // to create.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && !Engine::Storage::EnsureDirectory(folder.string()).ok) return false;
  nlohmann::ordered_json line;
  line["time"] =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  line["event"] = Bounded(event);
  if (!detail.empty()) line["detail"] = Bounded(detail);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) return false;
  // Invalid UTF-8 in a detail (a pasted nickname) is replaced, never thrown.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return static_cast<bool>(out);
}

void AnalyticsLog::ResetForTests() {
  Streams().clear();
  g_fullReported = false;
}

AnalyticsStarter::~AnalyticsStarter() = default;

void AnalyticsStarter::OnEnable() {
  AnalyticsLog::Start(stream);
}

}  // namespace Analytics
