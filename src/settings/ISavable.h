#pragma once
// A record that SaveManager stores as one JSON file named after GetSaveName().
#include <string>
#include <string_view>

namespace SaveManagement {

class ISavableBase {
 public:
  virtual ~ISavableBase() = default;
  // The file stem, without folder or extension.
  virtual std::string GetSaveName() const = 0;
};

template <class T>
class ISavable : public virtual ISavableBase {
 public:
  // The record to write.
  virtual T Save() = 0;
  // Applies a record; an empty one (all fields zero or empty) when nothing could be read.
  virtual void Load(T data) = 0;
};

// The JSON form of a record type, specialised next to the record so headers stay free of the
// JSON library:
//   static std::string Encode(const T& record);
//   static bool Decode(std::string_view text, T& record, std::string& error);
template <class T>
struct SaveCodec;

}  // namespace SaveManagement
