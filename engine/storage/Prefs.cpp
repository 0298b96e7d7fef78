/*
 * Keeps typed settings in one in-memory map and moves them to and from a JSON file. Public methods
 * other than Reload reach the map through Loaded(), which reads the file on first use and again
 * when the data folder's generation changes. New values pass through the size limits in Put and
 * set a dirty flag, and Save writes only when that flag is set. Call Save before moving the data
 * folder, because the reload discards unsaved values.
 */
#include "engine/storage/Prefs.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/storage/DataPath.h"
#include "engine/storage/ErrorSink.h"

namespace Engine {

namespace {

using Value = std::variant<int, float, std::string>;

// The file never needs to be bigger than what the bounds allow, plus JSON overhead.
constexpr std::size_t kMaxFileBytes = 4 * Prefs::kMaxTotalBytes;

// totalBytes must equal the sum of Cost over values, so code that adds, replaces or removes an
// entry must adjust it too. path is fixed at load time, so that Save writes to the file the values
// came from.
struct Store {
  std::map<std::string, Value, std::less<>> values;  // less<> finds by string_view
  std::size_t totalBytes = 0;
  bool loaded = false;
  bool dirty = false;
  std::uint64_t generation = 0;
  std::string path;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Both number types count as sizeof(float). With a 4-byte float, "volume" holding 0.5 costs 6 + 4
// = 10, the same as "volume" holding the string "high".
std::size_t Cost(std::string_view key, const Value& v) {
  const std::string* s = std::get_if<std::string>(&v);
  return key.size() + (s != nullptr ? s->size() : sizeof(float));
}

// Keys in messages are cut short: a refused key may be huge.
std::string Quoted(std::string_view key) {
  return "\"" + std::string(key.substr(0, 64)) + (key.size() > 64 ? "...\"" : "\"");
}

bool CheckKey(std::string_view key) {
  if (key.empty()) {
    Storage::ReportError("Prefs: empty key refused");
    return false;
  }
  if (key.size() > Prefs::kMaxKeyBytes) {
    Storage::ReportError("Prefs: key of " + std::to_string(key.size()) + " bytes refused (limit " +
                         std::to_string(Prefs::kMaxKeyBytes) + ")");
    return false;
  }
  return true;
}

// Inserts or replaces within the bounds. `report` is false while loading, which counts drops.
bool Put(Store& s, std::string_view key, Value value, bool report) {
  const auto it = s.values.find(key);
  const std::size_t oldCost = it == s.values.end() ? 0 : Cost(key, it->second);
  const std::size_t newCost = Cost(key, value);
  // The key limit stops only new keys; a store with the full number of keys still accepts
  // replacements.
  if (it == s.values.end() && s.values.size() >= Prefs::kMaxKeys) {
    if (report) Storage::ReportError("Prefs: too many keys, " + Quoted(key) + " refused");
    return false;
  }
  // The replaced entry's cost is taken off first. With the total at 1,048,570 of 1,048,576, a
  // 10-byte string can become 16 bytes long but not 17.
  if (s.totalBytes - oldCost + newCost > Prefs::kMaxTotalBytes) {
    if (report) Storage::ReportError("Prefs: store is full, " + Quoted(key) + " refused");
    return false;
  }
  s.totalBytes = s.totalBytes - oldCost + newCost;
  if (it != s.values.end()) {
    it->second = std::move(value);
  } else {
    s.values.emplace(std::string(key), std::move(value));
  }
  return true;
}

// The shortest text of FLT_MAX reads back as a double just above it; anything further out
// does not fit a float.
std::optional<float> ToFloat(double d) {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kRoundsToMax = kMax * (1.0 + 1.0 / (1 << 24));
  // 3.4028235e38 lies just above FLT_MAX and is clamped to it; 3.5e38 is refused.
  if (!std::isfinite(d) || std::fabs(d) >= kRoundsToMax) return std::nullopt;
  if (std::fabs(d) > kMax) return static_cast<float>(d < 0 ? -kMax : kMax);
  return static_cast<float>(d);
}

// Moves the file out of the way so that a later Save can't overwrite it. On POSIX the rename
// replaces an earlier .corrupt file, so only the latest is kept.
void KeepCorruptAside(const std::string& path, const std::string& why) {
  const std::string aside = path + Prefs::kCorruptSuffix;
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    Storage::ReportError("Prefs: " + path + " is unreadable (" + why + ") and could not be kept as " + aside + ": " +
                         ec.message() + "; starting empty");
  } else {
    Storage::ReportError("Prefs: " + path + " is unreadable (" + why + "); kept as " + aside + ", starting empty");
  }
}

// Resets the store and marks it loaded before reading, so a missing or bad file leaves a valid
// empty store and isn't tried again on every access.
void LoadInto(Store& s) {
  s.values.clear();
  s.totalBytes = 0;
  s.dirty = false;
  s.loaded = true;
  s.generation = Storage::DataDirectoryGeneration();
  s.path = Storage::DataPath(Prefs::kFileName);

  const Storage::ReadResult file = Storage::ReadFile(s.path, kMaxFileBytes);
  if (!file.ok) {
    if (file.notFound) return;  // first run
    Storage::ReportError("Prefs: " + file.error + "; starting empty");
    return;
  }
  const nlohmann::json doc = nlohmann::json::parse(file.data, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    KeepCorruptAside(s.path, "not valid JSON");
    return;
  }
  if (!doc.is_object()) {
    KeepCorruptAside(s.path, "not a JSON object");
    return;
  }
  std::size_t dropped = 0;
  for (const auto& [key, v] : doc.items()) {
    bool ok = !key.empty() && key.size() <= Prefs::kMaxKeyBytes;
    if (ok && v.is_number_integer()) {
      // Unsigned or 64-bit numbers beyond int were never written by us.
      const auto n = v.get<std::int64_t>();
      // The parser keeps non-negative integers as unsigned, and n wraps for the largest:
      // 18446744073709551615 would turn into -1 and pass the signed test, so unsigned values are
      // compared as they are.
      ok = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                                  : (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max());
      ok = ok && Put(s, key, static_cast<int>(n), false);
    } else if (ok && v.is_number_float()) {
      ok = false;
      if (const auto f = ToFloat(v.get<double>())) ok = Put(s, key, *f, false);
    } else if (ok && v.is_string()) {
      const auto& str = v.get_ref<const std::string&>();
      ok = str.size() <= Prefs::kMaxStringBytes && Put(s, key, str, false);
    } else {
      ok = false;
    }
    // Booleans, nulls, arrays and nested objects count as drops too. Dropping doesn't set dirty,
    // so the entries stay in the file until a Save after some change rewrites it.
    if (!ok) ++dropped;
  }
  if (dropped > 0) {
    Storage::ReportError("Prefs: ignored " + std::to_string(dropped) + " entries of " + s.path +
                         " (wrong type, too large or over the limits)");
  }
}

Store& Loaded() {
  Store& s = TheStore();
  if (!s.loaded || s.generation != Storage::DataDirectoryGeneration()) LoadInto(s);
  return s;
}

// The shortest decimal that reads back as the same float, so the file says 0.1, not
// 0.10000000149011612.
double ShortestDouble(float f) {
  // to_chars / from_chars ignore the locale, unlike printf and strtod.
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
  if (written.ec != std::errc()) return f;
  double d = f;
  std::from_chars(buffer, written.ptr, d);
  return d;
}

template <typename T>
T Get(std::string_view key, T defaultValue) {
  Store& s = Loaded();
  const auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  // The held type must match exactly: an int 3 read through GetFloat gives the default, not 3.0.
  const T* v = std::get_if<T>(&it->second);
  return v != nullptr ? *v : defaultValue;
}

bool Set(std::string_view key, Value value) {
  if (!CheckKey(key)) return false;
  Store& s = Loaded();
  const auto it = s.values.find(key);
  // The variant comparison includes the type: int 1 over int 1 changes nothing and leaves dirty
  // alone, while float 1.0 over int 1 is a real change.
  if (it != s.values.end() && it->second == value) return true;
  if (!Put(s, key, std::move(value), true)) return false;
  s.dirty = true;
  return true;
}

}  // namespace

bool Prefs::SetInt(std::string_view key, int value) {
  return Set(key, value);
}

bool Prefs::SetFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity; the library would write null, which LoadInto drops.
  if (!std::isfinite(value)) {
    Storage::ReportError("Prefs: non-finite float for " + Quoted(key) + " refused");
    return false;
  }
  return Set(key, value);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  if (value.size() > kMaxStringBytes) {
    Storage::ReportError("Prefs: string of " + std::to_string(value.size()) + " bytes for " + Quoted(key) +
                         " refused (limit " + std::to_string(kMaxStringBytes) + ")");
    return false;
  }
  return Set(key, std::string(value));
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
  return Get<int>(key, defaultValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Get<float>(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  Store& s = Loaded();
  const auto it = s.values.find(key);
  const std::string* v = it == s.values.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v != nullptr ? *v : std::string(defaultValue);
}

// Looks at presence only, so it can be true while a getter of another type returns its default.
bool Prefs::HasKey(std::string_view key) {
  return Loaded().values.count(key) != 0;
}

void Prefs::DeleteKey(std::string_view key) {
  Store& s = Loaded();
  const auto it = s.values.find(key);
  if (it == s.values.end()) return;
  // The cost must be taken off before erase, which invalidates the iterator.
  s.totalBytes -= Cost(key, it->second);
  s.values.erase(it);
  s.dirty = true;
}

void Prefs::DeleteAll() {
  Store& s = Loaded();
  if (s.values.empty()) return;
  s.values.clear();
  s.totalBytes = 0;
  s.dirty = true;
}

Storage::Result Prefs::Save() {
  Store& s = Loaded();
  if (!s.dirty) return {};
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, v] : s.values) {
    if (const float* f = std::get_if<float>(&v)) {
      // Stored as a JSON float even for whole numbers, so 1.0f is written as 1.0 and loads back as
      // a float, not an int.
      doc[key] = ShortestDouble(*f);
    } else {
      std::visit([&doc, &key](const auto& x) { doc[key] = x; }, v);
    }
  }
  // Invalid UTF-8 in a string is replaced rather than failing the whole save.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const std::filesystem::path dir = std::filesystem::path(s.path).parent_path();
  Storage::Result result = Storage::EnsureDirectory(dir.empty() ? std::string(".") : dir.string());
  if (result) result = Storage::WriteFileAtomic(s.path, text);
  if (!result) {
    Storage::ReportError("Prefs: save failed: " + result.error);
    return result;
  }
  // Cleared only after a successful write, so that a failed Save can be retried.
  s.dirty = false;
  return result;
}

// Skips Loaded(), which could read the file once just before this reads it again.
void Prefs::Reload() {
  LoadInto(TheStore());
}

std::string Prefs::FilePath() {
  return Loaded().path;
}

std::size_t Prefs::Count() {
  return Loaded().values.size();
}

}  // namespace Engine
