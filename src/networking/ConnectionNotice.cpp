/*
 * Turns disconnect causes into player texts and keeps the latest one in a single shared notice.
 * Post overwrites that notice, Clear marks it as over, and Current lets a view read it.
 */
#include "src/networking/ConnectionNotice.h"

namespace Gameplay::Networking {

namespace {
// Built on first use, so it does not depend on the initialisation order of other files.
ConnectionNotice& Board() {
  static ConnectionNotice notice;
  return notice;
}
}  // namespace

std::string DescribeDisconnect(Service::DisconnectCause cause) {
  using C = Service::DisconnectCause;
  switch (cause) {
    case C::None:
    case C::ClientRequest:
      return {};
    case C::Timeout:
      return "Lost the connection: the server stopped answering";
    case C::ConnectFailed:
      return "Cannot reach the server";
    case C::ServerFull:
      return "The server is full; try again later";
    case C::TooManyConnections:
      return "Too many connections from your network to this server";
    case C::VersionMismatch:
      return "This version of the game does not match the server's; please update";
    case C::AppIdMismatch:
      return "This server runs a different game";
    case C::ServerShutdown:
      return "The server shut down";
    case C::HelloTimeout:
    case C::ProtocolViolation:
      return "The server refused the connection";
    case C::SlowClient:
      return "Disconnected: the connection was too slow";
    case C::ClosedByMaster:
      return "The host removed you from the room";
    case C::KickedByOperator:
      return "The server's operator removed you";
    case C::MessageTooLarge:
      return "Disconnected: the game sent more than the server accepts";
  }
  // Reached by a cause value the switch does not list.
  return "Disconnected from the server";
}

void ConnectionNotices::Post(Service::DisconnectCause cause, double now) {
  std::string text = DescribeDisconnect(cause);
  // A cause without text leaves the earlier notice wholly untouched, serial included.
  if (text.empty()) return;
  ConnectionNotice& n = Board();
  n.text = std::move(text);
  n.cause = cause;
  n.postedAt = now;
  n.over = false;
  ++n.serial;
}

// Text and serial stay, so clearing does not look like a new notice.
void ConnectionNotices::Clear() {
  Board().over = true;
}

// Refers to the live notice: a later Post changes what the caller sees, so copy the serial to
// compare it.
const ConnectionNotice& ConnectionNotices::Current() {
  return Board();
}

}  // namespace Gameplay::Networking
