// Opening a connection: the server takes a transport connect only with a cookie it handed to
// this address moments before (docs/protocol.md, "Handshake"), so the client asks for one first,
// repeating the request while it is unanswered, and connects with it. The answer may instead say
// why there is no room for this client: the server is full, this address holds too many
// connections, or the handshake version is not the server's.
#include <random>

#include "service/client/ClientImpl.h"

namespace Service {

thread_local Client::Impl* Client::Impl::dispatchingImpl = nullptr;

int Client::Impl::InterceptDatagram(ENetHost* host, ENetEvent*) {
  Impl* self = dispatchingImpl;
  if (!Handshake::IsHandshake(host->receivedData, host->receivedDataLength)) {
    // Heard from the server: the silence deadline starts again.
    if (self && self->host == host && host->receivedAddress.host == self->challenge.server.host &&
        host->receivedAddress.port == self->challenge.server.port)
      self->lastHeardMs = self->NowMs();
    return 0;
  }
  Handshake::Answer answer;
  if (self && self->host == host && self->challenge.pending && !self->challenge.answered &&
      host->receivedAddress.host == self->challenge.server.host &&
      host->receivedAddress.port == self->challenge.server.port &&
      Handshake::ParseAnswer(host->receivedData, host->receivedDataLength, answer) &&
      answer.nonce == self->challenge.nonce) {
    self->challenge.answer = answer;
    self->challenge.answered = true;
  }
  return 1;  // never the transport's business
}

bool Client::Impl::OpenConnection(const ENetAddress& address) {
  DestroyHost();
  host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!host) return false;
  host->maximumPacketSize = settings.maxMessageBytes * 4;
  host->maximumWaitingData = settings.maxMessageBytes * 16;
  host->intercept = &Impl::InterceptDatagram;
  std::random_device device;
  challenge = {};
  challenge.pending = true;
  challenge.server = address;
  challenge.nonce = (static_cast<std::uint64_t>(device()) << 32) | device();
  AdvanceChallenge();
  return true;
}

void Client::Impl::AdvanceChallenge() {
  if (!challenge.pending || !host) return;
  if (!challenge.answered) {
    const double now = NowMs();
    if (now - challenge.lastSentMs < Handshake::kResendMs) return;
    challenge.lastSentMs = now;
    Handshake::Request request;
    request.nonce = challenge.nonce;
    const auto encoded = Handshake::EncodeRequest(request);
    Handshake::SendDatagram(host, challenge.server, encoded.data(), encoded.size());
    return;
  }
  challenge.pending = false;
  DisconnectCause cause = DisconnectCause::None;
  switch (challenge.answer.status) {
    case Handshake::Status::Ok:
      peer = enet_host_connect(host, &challenge.server, kChannelCount, challenge.answer.cookie);
      if (peer) return;
      cause = DisconnectCause::ConnectFailed;
      break;
    case Handshake::Status::ServerFull:
      cause = DisconnectCause::ServerFull;
      break;
    case Handshake::Status::TooManyConnections:
      cause = DisconnectCause::TooManyConnections;
      break;
    case Handshake::Status::VersionMismatch:
      cause = DisconnectCause::VersionMismatch;
      break;
  }
  Log(LogLevel::Warning, "the server refused the connection: " + std::string(ToString(cause)));
  DestroyHost();
  LostConnection(cause, state);
}

}  // namespace Service
