#include "src/networking/Network.h"

namespace Gameplay::Networking {

namespace {
std::string& NicknameStore() {
  static std::string nickname;
  return nickname;
}
}  // namespace

const std::string& Network::Nickname() {
  return NicknameStore();
}

void Network::SetNickname(const std::string& nickname) {
  NicknameStore() = nickname;
}

}  // namespace Gameplay::Networking
