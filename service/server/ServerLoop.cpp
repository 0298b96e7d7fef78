/*
 * Turns transport events into sessions and dispatched messages. OnConnect creates a Session and
 * hangs it on peer->data, OnReceive passes packets to HandleMessage, and the latter admits only a
 * hello until HandleHello has introduced the client, then charges the rate budgets and hands the
 * message to the handler for its operation. The handlers share one reader and one writer, so a
 * message must be read and its answer sent before the next one starts. Kick only marks a session
 * as closing; RemoveSession frees it later, from OnDisconnect or from the periodic Housekeeping.
 */
#include <chrono>
#include <cstdio>

#include "service/protocol/Limits.h"
#include "service/server/Cluster.h"
#include "service/server/Names.h"
#include "service/server/ServerImpl.h"

namespace Service {

// Scans the members and gives null when nobody in the room has that number, so callers can use it
// as a membership test too.
Session* Room::Member(int actor) const {
  for (Session* s : members)
    if (s->actor == actor) return s;
  return nullptr;
}

// The reader takes its limits from the member settings, not from s, which has been moved from by
// then. This relies on settings being declared before reader in Impl, because members are
// initialised in declaration order.
Server::Impl::Impl(ServerSettings s, LogSink l)
    : settings(std::move(s)),
      log(std::move(l)),
      reader(Wire::MessageDecodeLimits(settings.maxStringLength, settings.maxMessageBytes)),
      rng(std::random_device{}()) {}

// Steady clock, so differences between two readings cannot go negative when the wall clock is
// adjusted. The values mean nothing as a date.
std::uint64_t Server::Impl::NowMs() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Server::Impl::Log(LogLevel level, std::string_view message) {
  if (log) log(level, message);
}

// Two 64-bit random numbers as 16 hex digits each make 32 characters, and the buffer's 33rd byte
// holds the terminator. The id is remembered at once, so a client that presents it in a later
// hello can keep it.
std::string Server::Impl::NewUserId() {
  char buffer[33];
  std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                static_cast<unsigned long long>(rng()));
  std::string id(buffer);
  RememberUserId(id);
  return id;
}

// Keeps the set and the queue in step and forgets the oldest id first. Seeing a known id again
// does not renew it: with a limit of 2, the sequence a, b, a, c still drops a.
void Server::Impl::RememberUserId(const std::string& id) {
  if (!knownUserIds.insert(id).second) return;
  userIdOrder.push_back(id);
  while (userIdOrder.size() > settings.maxRememberedUserIds) {
    // The set entry goes first, while the queue's front still holds the id to look up.
    knownUserIds.erase(userIdOrder.front());
    userIdOrder.pop_front();
  }
}

void Server::Impl::OnConnect(ENetPeer* peer) {
  if (sessions.size() >= settings.maxPeers) {
    // One of the spare slots: say why, instead of leaving the client to time out.
    enet_peer_disconnect(peer, static_cast<enet_uint32>(DisconnectCause::ServerFull));
    // No Session was made, so peer->data stays null and OnDisconnect ignores this peer.
    return;
  }
  auto session = std::make_unique<Session>();
  session->id = ++nextSessionId;
  session->peer = peer;
  // The index is the size before the push_back below, which is the position the session will get.
  // The pointer in peer->data survives growth of the vector, since the vector owns sessions
  // through unique_ptr.
  session->index = sessions.size();
  session->connectedAtMs = NowMs();
  session->lastHeardMs = session->connectedAtMs;
  session->lastRefillMs = session->connectedAtMs;
  session->tokens = settings.messageBurst;
  peer->data = session.get();
  // With equal minimum and maximum, the transport gives up on unacknowledged reliable data after
  // peerTimeoutMs, whatever the retry limit says.
  enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, settings.peerTimeoutMs, settings.peerTimeoutMs);
  sessions.push_back(std::move(session));
}

// Frees the session, so s must not be used after this returns. Rooms and lobbies hold plain
// pointers to it and have to let go first.
void Server::Impl::RemoveSession(Session& s) {
  if (cluster) cluster->Forget(s);
  if (s.room) LeaveRoom(s, false, false);
  RemoveFromLobby(s);
  if (s.peer) s.peer->data = nullptr;
  const std::size_t index = s.index;
  if (index >= sessions.size() || sessions[index].get() != &s) return;  // the fuzzing session
  // Fills the gap with the last session instead of shifting the rest: removing index 1 of 5 moves
  // the session at index 4 to 1 and corrects its stored index. The move assignment destroys s,
  // which is why index was copied beforehand.
  if (index + 1 != sessions.size()) {
    sessions[index] = std::move(sessions.back());
    sessions[index]->index = index;
  }
  sessions.pop_back();
}

void Server::Impl::OnDisconnect(ENetPeer* peer, bool timedOut) {
  auto* s = static_cast<Session*>(peer->data);
  // Null for a peer turned away in OnConnect.
  if (!s) return;
  if (timedOut && !s->closing) Log(LogLevel::Info, "peer timed out: " + s->nickname);
  ++stats.disconnects;
  peer->data = nullptr;  // the slot may serve a new connection before its connect event
  // With no peer, SendRaw and BroadcastWriter skip this session while RemoveSession takes it out
  // of its room.
  s->peer = nullptr;
  RemoveSession(*s);
}

// Starts a disconnect without freeing the session, so callers may still touch s afterwards. A
// second call does nothing. SendRaw drops messages to a closing session, so a refusal has to be
// sent before the kick, with flushFirst true to let it out.
void Server::Impl::Kick(Session& s, DisconnectCause cause, bool flushFirst) {
  if (s.closing) return;
  s.closing = true;
  if (s.room) LeaveRoom(s, false, false);
  RemoveFromLobby(s);
  if (!s.peer) return;
  // disconnect_later lets a refusal message go out first; disconnect drops the queues (a slow
  // client's backlog is the memory being reclaimed).
  if (flushFirst)
    enet_peer_disconnect_later(s.peer, static_cast<enet_uint32>(cause));
  else
    enet_peer_disconnect(s.peer, static_cast<enet_uint32>(cause));
}

// Token bucket: time since the last call refills it up to messageBurst, and one message costs one
// token. At 50 messages per second, 20 ms earn one token back. The log allowance refills here as
// well, by one line per second up to 5.
bool Server::Impl::TakeToken(Session& s) {
  const std::uint64_t now = NowMs();
  const double elapsed = static_cast<double>(now - s.lastRefillMs) / 1000.0;
  s.lastRefillMs = now;
  s.tokens = std::min(settings.messageBurst, s.tokens + elapsed * settings.messagesPerSecond);
  s.logTokens = std::min(5.0, s.logTokens + elapsed * 1.0);
  if (s.tokens < 1.0) return false;
  s.tokens -= 1.0;
  return true;
}

// Counts the refusal, logs it if the client has log allowance left, and answers with an Error
// message. The detail text goes to the client as well as to the log.
void Server::Impl::Refuse(Session& s, Op op, ErrorCode code, std::string_view detail) {
  ++stats.refused;
  // A code beyond the array is counted in the total only.
  if (const auto c = static_cast<std::size_t>(code); c < stats.refusedByCode.size()) ++stats.refusedByCode[c];
  if (s.logTokens >= 1.0) {
    s.logTokens -= 1.0;
    std::string line = "refused ";
    line += ToString(op);
    line += " from ";
    line += s.nickname.empty() ? "(unnamed)" : s.nickname;
    line += ": ";
    line += ToString(code);
    if (!detail.empty()) {
      line += " (";
      line += detail;
      line += ")";
    }
    Log(LogLevel::Warning, line);
  }
  if (code == ErrorCode::RateLimited) {
    // One answer per second at most, so a flood is not answered with a flood.
    const std::uint64_t now = NowMs();
    if (now - s.lastRateErrorMs < 1000) return;
    s.lastRateErrorMs = now;
  }
  // Built in scratch, so a message being assembled in writer is left intact.
  scratch.Begin(Op::Error).Int(static_cast<int>(op)).Int(static_cast<int>(code)).String(detail);
  SendRaw(s, scratch.Data(), scratch.Size());
}

// Handlers call this after reading their fields and before acting, so a message with extra fields
// changes nothing.
bool Server::Impl::Ended(Session& s, Op op) {
  if (reader.AtEnd()) return true;
  Refuse(s, op, ErrorCode::Malformed, "trailing fields");
  return false;
}

void Server::Impl::SendRaw(Session& s, const char* data, std::size_t size, std::uint8_t channel) {
  if (!s.peer || s.closing) return;
  const enet_uint32 flags = channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(data, size, flags);
  if (!packet) return;
  // A successful send hands the packet to the transport; after a failed one it is still ours to
  // destroy. The packet holds its own copy of data, so the caller's buffer can be reused at once.
  if (enet_peer_send(s.peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return;
  }
  ++stats.messagesOut;
  stats.bytesOut += size;
}

void Server::Impl::SendWriter(Session& s, std::uint8_t channel) {
  SendRaw(s, writer.Data(), writer.Size(), channel);
}

// Creates the packet at the first eligible member, so a room without recipients costs no
// allocation.
void Server::Impl::BroadcastWriter(Room& room, const Session* except, std::uint8_t channel) {
  const enet_uint32 flags = channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = nullptr;
  for (Session* member : room.members) {
    if (member == except || !member->peer || member->closing) continue;
    // One packet shared by every recipient: the transport counts references.
    if (!packet) packet = enet_packet_create(writer.Data(), writer.Size(), flags);
    if (!packet) return;
    if (enet_peer_send(member->peer, channel, packet) == 0) {
      ++stats.messagesOut;
      stats.bytesOut += writer.Size();
    }
  }
  // No send succeeded, so the transport holds no reference and will not free the packet.
  if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
}

void Server::Impl::OnReceive(Session& s, const ENetPacket* packet, std::uint8_t channel) {
  HandleMessage(s, reinterpret_cast<const char*>(packet->data), packet->dataLength, channel);
}

// The checks run in a fixed order: closing, introduction, the session's budget, the address's
// budget, size, operation, channel. Oversized and malformed messages from introduced clients
// therefore still use up tokens.
void Server::Impl::HandleMessage(Session& s, const char* data, std::size_t size, std::uint8_t channel) {
  ++stats.messagesIn;
  stats.bytesIn += size;
  if (s.closing) return;
  // Names the operation in refusals sent before the reader has decoded it; an empty message is
  // reported as Hello.
  const Op firstOp = size > 0 ? static_cast<Op>(static_cast<std::uint8_t>(data[0])) : Op::Hello;
  if (!s.introduced) {
    // Nothing but a hello is accepted from a stranger, and nothing of it is kept.
    reader.Reset(data, size);
    Op op{};
    if (size > settings.maxMessageBytes || !reader.ReadOp(op) || op != Op::Hello) {
      Kick(s, DisconnectCause::ProtocolViolation, false);
      return;
    }
    HandleHello(s);
    return;
  }
  if (!TakeToken(s)) {
    Refuse(s, firstOp, ErrorCode::RateLimited, "");
    return;
  }
  if (!TakeAddressMessage(s)) {
    Refuse(s, firstOp, ErrorCode::RateLimited, "address");
    return;
  }
  if (size > settings.maxMessageBytes) {
    Refuse(s, firstOp, ErrorCode::MessageTooLarge, std::to_string(size) + " bytes");
    return;
  }
  reader.Reset(data, size);
  Op op{};
  if (!reader.ReadOp(op)) {
    Refuse(s, firstOp, ErrorCode::Malformed, "no operation code");
    return;
  }
  // The stream channel carries nothing but Stream, while a Stream message may also arrive on
  // another channel.
  if (channel == kStreamChannel && op != Op::Stream) {
    Refuse(s, op, ErrorCode::Malformed, "wrong channel");
    return;
  }
  switch (op) {
    case Op::Hello:
      Refuse(s, op, ErrorCode::InvalidArgument, "already introduced");
      break;
    case Op::Ping: {
      std::int64_t clientTime = 0;
      if (!reader.Int(clientTime)) {
        Refuse(s, op, reader.Error(), "");
        break;
      }
      if (!Ended(s, op)) break;
      // Returns the client's own time unchanged beside the server's, so the client can match the
      // answer to its request.
      writer.Begin(Op::Pong).Int(clientTime).Int(static_cast<std::int64_t>(NowMs()));
      SendWriter(s);
      break;
    }
    case Op::JoinLobby:
      HandleJoinLobby(s);
      break;
    case Op::LeaveLobby:
      HandleLeaveLobby(s);
      break;
    case Op::CreateRoom:
      HandleCreateRoom(s);
      break;
    case Op::JoinRoom:
      HandleJoinRoom(s);
      break;
    case Op::JoinRandom:
      HandleJoinRandom(s);
      break;
    case Op::LeaveRoom:
      HandleLeaveRoom(s);
      break;
    case Op::SetRoomProps:
      HandleSetRoomProps(s);
      break;
    case Op::SetRoomFlags:
      HandleSetRoomFlags(s);
      break;
    case Op::SetNickname:
      HandleSetNickname(s);
      break;
    case Op::SetMaster:
      HandleSetMaster(s);
      break;
    case Op::CloseConnection:
      HandleCloseConnection(s);
      break;
    case Op::Rpc:
      HandleRpc(s);
      break;
    case Op::RaiseEvent:
      HandleRaiseEvent(s);
      break;
    case Op::Instantiate:
      HandleInstantiate(s);
      break;
    case Op::Destroy:
      HandleDestroy(s);
      break;
    case Op::DestroyPlayerObjects:
      HandleDestroyPlayerObjects(s);
      break;
    case Op::Stream:
      HandleStream(s);
      break;
    default:
      Refuse(s, op, ErrorCode::UnknownOperation, std::to_string(static_cast<int>(op)));
      break;
  }
}

// Introduces a client: checks the hello, settles its user id, answers Welcome, and follows a join
// token into its room. Each rejection is sent first and then flushed out by the kick.
void Server::Impl::HandleHello(Session& s) {
  std::string_view appId, appVersion, nickname, userId;
  std::int64_t protocol = 0;
  const std::size_t n = settings.maxNameLength;
  reader.String(appId, n);
  reader.String(appVersion, n);
  reader.Int(protocol);
  reader.String(nickname, settings.maxNicknameLength);
  reader.String(userId, n);
  // After a redirect the hello carries the join token the sending node signed.
  msgpack::object tokenObject;
  const bool hasToken = !reader.AtEnd() && reader.Next(tokenObject);
  const std::optional<std::string> cleanNickname = CleanName(nickname);
  // The reads above are not checked one by one; this single test covers them, the token's type,
  // trailing fields and the nickname.
  if (!reader.Ok() || (hasToken && tokenObject.type != msgpack::type::BIN) || !reader.AtEnd() || !cleanNickname) {
    Refuse(s, Op::Hello, reader.Ok() ? ErrorCode::InvalidArgument : reader.Error(), "bad hello");
    Kick(s, DisconnectCause::ProtocolViolation, true);
    return;
  }
  if (appId != settings.appId) {
    Refuse(s, Op::Hello, ErrorCode::AppIdMismatch, "this server serves " + settings.appId);
    Kick(s, DisconnectCause::AppIdMismatch, true);
    return;
  }
  if (appVersion != settings.appVersion || protocol != kProtocolVersion) {
    Refuse(s, Op::Hello, ErrorCode::VersionMismatch,
           "server runs version " + settings.appVersion + " protocol " + std::to_string(kProtocolVersion));
    Kick(s, DisconnectCause::VersionMismatch, true);
    return;
  }
  s.introduced = true;
  s.nickname = *cleanNickname;
  Directory::JoinTicket ticket;
  // Stays Invalid when the node runs alone. The token is then parsed only to learn which operation
  // to refuse below, and its user id is not used.
  Directory::TokenCheck check = Directory::TokenCheck::Invalid;
  if (hasToken) {
    const std::string_view token(tokenObject.via.bin.ptr, tokenObject.via.bin.size);
    if (cluster)
      check = cluster->CheckToken(token, userId, ticket);
    else if (!Directory::ParseJoinToken(token, ticket))
      ticket = {};
  }
  if (check == Directory::TokenCheck::Ok) {
    // The signing node vouches for this identity: it stays the same across the redirect.
    s.userId = ticket.userId;
    RememberUserId(s.userId);
  } else {
    // A user id is kept only if this server handed it out; anything else gets a fresh one.
    s.userId = (!userId.empty() && knownUserIds.count(std::string(userId))) ? std::string(userId) : NewUserId();
  }
  writer.Begin(Op::Welcome).String(s.userId).Int(static_cast<std::int64_t>(settings.maxMessageBytes));
  SendWriter(s);
  if (!hasToken) return;
  if (check == Directory::TokenCheck::Ok) return cluster->EnterTicketRoom(s, ticket);
  // A refused token leaves the client connected and introduced. The error names the join it was
  // waiting for, with JoinRoom as the fallback when the ticket does not say JoinRandom.
  const Op op = ticket.op == Op::JoinRandom ? Op::JoinRandom : Op::JoinRoom;
  Refuse(s, op, Directory::ErrorFor(check), "join token");
}

namespace {

// Adds the reliable bytes sent but not yet acknowledged to the payload of the entries in
// outgoingCommands. A broadcast packet counts once for each recipient's queue. The cast from list
// node to command works because the node is the command's first member.
std::size_t QueuedBytes(const ENetPeer* peer) {
  std::size_t bytes = peer->reliableDataInTransit;
  auto* list = const_cast<ENetList*>(&peer->outgoingCommands);
  for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it)) {
    const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
    bytes += command->fragmentLength;
  }
  return bytes;
}

}  // namespace

void Server::Impl::Housekeeping() {
  const std::uint64_t now = NowMs();
  // At most one pass every 50 ms, however often the loop calls; the deadlines below are therefore
  // only that precise.
  if (now - lastHousekeepingMs < 50) return;
  lastHousekeepingMs = now;
  WatchSlots(now);
  // These two describe the current pass and start from zero, unlike the running counters.
  stats.queuedBytesMax = 0;
  stats.queuedBytesTotal = 0;
  // Iterate by index from the back: RemoveSession swaps the last session into the freed slot.
  for (std::size_t i = sessions.size(); i-- > 0;) {
    // Guards against a step that shortened the list by more than one session.
    if (i >= sessions.size()) continue;
    Session& s = *sessions[i];
    if (!s.peer) continue;
    // The first comparison keeps the unsigned subtraction from wrapping when lastHeardMs is later
    // than now.
    if (now > s.lastHeardMs && now - s.lastHeardMs > settings.peerTimeoutMs) {
      // Silent past the deadline: a live peer is heard at least every half second (the
      // transport's ping), so this one is gone. Dropped at once; a goodbye would go unanswered.
      if (!s.closing) Log(LogLevel::Info, "peer timed out: " + s.nickname);
      ++stats.disconnects;
      // disconnect_now raises no disconnect event, so the counting and removal that OnDisconnect
      // would do happen here.
      enet_peer_disconnect_now(s.peer, static_cast<enet_uint32>(DisconnectCause::Timeout));
      s.peer->data = nullptr;
      s.peer = nullptr;
      RemoveSession(s);
      continue;
    }
    if (s.oversizedBytes != 0 && !s.closing) {
      CloseOversized(s);
      continue;
    }
    if (!s.introduced && !s.closing && now - s.connectedAtMs > settings.helloTimeoutMs) {
      ++stats.disconnects;
      enet_peer_disconnect_now(s.peer, static_cast<enet_uint32>(DisconnectCause::HelloTimeout));
      s.peer->data = nullptr;
      s.peer = nullptr;
      RemoveSession(s);
      continue;
    }
    // Strangers and closing sessions count as zero, so a session already being kicked is not
    // reported as slow again.
    const std::size_t queued = s.introduced && !s.closing ? QueuedBytes(s.peer) : 0;
    stats.queuedBytesMax = std::max(stats.queuedBytesMax, queued);
    stats.queuedBytesTotal += queued;
    if (queued > settings.maxQueuedBytes) {
      Log(LogLevel::Warning, "disconnecting slow client " + s.nickname + ": outgoing queue over " +
                                 std::to_string(settings.maxQueuedBytes) + " bytes");
      Kick(s, DisconnectCause::SlowClient, false);
    }
  }
  // Room changes are gathered: with an interval of 500 ms, a lobby marked dirty 200 ms after its
  // last push waits about 300 ms more.
  for (auto& [name, lobby] : lobbies)
    if (lobby.dirty && now - lobby.lastPushMs >= settings.roomListIntervalMs) PushRoomList(name, lobby);
}

}  // namespace Service
