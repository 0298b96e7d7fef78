// Following a redirect: the room lives on another node, so the client moves its connection there
// and presents the join token, all inside one join. The game sees the join succeed or fail as if
// one server had answered; no disconnect or reconnect is reported.
#include "service/client/ClientImpl.h"

namespace Service {

namespace {
constexpr int kMaxRedirects = 3;  // per room operation: nodes disagreeing cannot bounce a client forever
}

bool Client::Impl::OnRedirect() {
  std::int32_t op = 0;
  std::string_view where, room;
  std::int64_t port = 0;
  msgpack::object token;
  reader.Int32(op);
  reader.String(where, 255);
  reader.Int(port);
  reader.String(room, 1024);
  reader.Next(token);
  if (!reader.Ok() || token.type != msgpack::type::BIN || token.via.bin.size == 0 || port <= 0 || port > 65535 ||
      where.empty())
    return false;
  const Op requested = static_cast<Op>(op);
  if (state != ClientState::Joining || (requested != Op::JoinRoom && requested != Op::JoinRandom)) {
    Log(LogLevel::Warning, "dropped a redirect nobody asked for");
    return true;
  }
  ClientCallbacks& cb = owner.callbacks_;
  if (++redirect.hops > kMaxRedirects) {
    Log(LogLevel::Warning, "redirected too often; giving up on room " + std::string(room));
    state = beforeJoin;
    const std::string why = "too many redirects";
    if (requested == Op::JoinRoom && cb.joinRoomFailed) cb.joinRoomFailed(ErrorCode::RoomNotFound, why);
    if (requested == Op::JoinRandom && cb.joinRandomFailed) cb.joinRandomFailed(ErrorCode::NoMatch, why);
    return true;
  }
  const std::string target(where);
  std::string joinToken(token.via.bin.ptr, token.via.bin.size);
  Log(LogLevel::Info, "room " + std::string(room) + " is on " + target + ":" + std::to_string(port) + "; moving there");
  // Leave this node at once; the new node's answer to the hello finishes the join.
  if (peer) enet_peer_disconnect_now(peer, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
  DestroyHost();
  ENetAddress address{};
  bool opened = false;
  if (enet_address_set_host(&address, target.c_str()) == 0) {
    address.port = static_cast<enet_uint16>(port);
    opened = OpenConnection(address);
  }
  if (!opened) {
    Log(LogLevel::Error, "cannot reach " + target);
    DestroyHost();
    LostConnection(DisconnectCause::ConnectFailed, state);
    return true;
  }
  options.host = target;
  options.port = static_cast<std::uint16_t>(port);
  options.userId = userId;
  redirect.token = std::move(joinToken);
  redirect.connecting = true;
  connectStartedMs = NowMs();
  beforeJoin = ClientState::Ready;  // a refused join leaves the client on the new node, outside its lobby
  ResetRoom();
  roomList.clear();
  return true;
}

bool Client::Impl::EndRedirect() {
  if (!redirect.connecting) return false;
  redirect.connecting = false;
  Log(LogLevel::Info, "connected as " + userId + " to " + options.host + ":" + std::to_string(options.port));
  return true;  // still joining: JoinedRoom or the refusal follows
}

}  // namespace Service
