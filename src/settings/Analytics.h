#pragma once
// The game's analytics: a local event log, written only once the player has consented and a
// starter has run. Nothing leaves the machine; the file is "analytics.jsonl" in the data folder,
// one JSON object a line, and stops growing at kMaxFileBytes.
#include <cstddef>
#include <string>

#include "engine/core/Component.h"

namespace Analytics {

inline constexpr const char* kConsentKey = "GDPRAccepted";

class AnalyticsLog {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr std::size_t kMaxFileBytes = 256 * 1024;
  static constexpr std::size_t kMaxFieldBytes = 128;

  AnalyticsLog() = delete;

  static bool ConsentGiven();
  // True once a starter ran with consent given.
  static bool Started();
  // A starter's stream begins: logs "Analytics started: <stream>" and records "app_start".
  static void Start(const std::string& stream);
  // Records one event; ignored (false) before consent and start, and once the file is full.
  static bool Report(const std::string& event, const std::string& detail = {});
  static std::string FilePath();
  static void ResetForTests();
};

// One of the objects the consent window activates after acceptance (inactive until then).
class AnalyticsStarter final : public Engine::Behaviour {
 public:
  std::string stream = "events";
  ~AnalyticsStarter() override;
  void OnEnable() override;
};

}  // namespace Analytics
