/*
 * Turns the protocol's enums and the log level into fixed names for people to read. The argument's
 * type picks the overload, and each one is a plain switch over string literals, so the returned
 * views stay valid for the whole run and nothing is allocated. No switch has a default, which lets
 * a compiler warn when a new enumerator lacks its case; a value outside the enum falls through to
 * a fallback name after the switch.
 */
#include "service/protocol/Protocol.h"
#include "service/protocol/Log.h"

namespace Service {

// Accepts any number cast to Op, including what ReadOp takes from a packet. Code 50, for example,
// lies in the unused gap between Stream (19) and Welcome (64), matches no case and comes out as
// Unknown.
std::string_view ToString(Op op) {
  switch (op) {
    case Op::Hello:
      return "Hello";
    case Op::Ping:
      return "Ping";
    case Op::JoinLobby:
      return "JoinLobby";
    case Op::LeaveLobby:
      return "LeaveLobby";
    case Op::CreateRoom:
      return "CreateRoom";
    case Op::JoinRoom:
      return "JoinRoom";
    case Op::JoinRandom:
      return "JoinRandom";
    case Op::LeaveRoom:
      return "LeaveRoom";
    case Op::SetRoomProps:
      return "SetRoomProps";
    case Op::SetRoomFlags:
      return "SetRoomFlags";
    case Op::SetNickname:
      return "SetNickname";
    case Op::SetMaster:
      return "SetMaster";
    case Op::CloseConnection:
      return "CloseConnection";
    case Op::Rpc:
      return "Rpc";
    case Op::RaiseEvent:
      return "RaiseEvent";
    case Op::Instantiate:
      return "Instantiate";
    case Op::Destroy:
      return "Destroy";
    case Op::DestroyPlayerObjects:
      return "DestroyPlayerObjects";
    case Op::Stream:
      return "Stream";
    // From here on the names belong to messages sent by the server, numbered from 64.
    case Op::Welcome:
      return "Welcome";
    case Op::Pong:
      return "Pong";
    case Op::Error:
      return "Error";
    case Op::JoinedLobby:
      return "JoinedLobby";
    case Op::LeftLobby:
      return "LeftLobby";
    case Op::RoomList:
      return "RoomList";
    case Op::JoinedRoom:
      return "JoinedRoom";
    case Op::LeftRoom:
      return "LeftRoom";
    case Op::PlayerEntered:
      return "PlayerEntered";
    case Op::PlayerLeft:
      return "PlayerLeft";
    case Op::MasterChanged:
      return "MasterChanged";
    case Op::RoomPropsChanged:
      return "RoomPropsChanged";
    case Op::RoomFlagsChanged:
      return "RoomFlagsChanged";
    case Op::NicknameChanged:
      return "NicknameChanged";
    // RpcCall (78) is what the server sends, Rpc (14) what a client sends. Keep such pairs
    // distinct, as with Instantiate and Instantiated, since the name alone tells the direction in
    // a text.
    case Op::RpcCall:
      return "RpcCall";
    case Op::Event:
      return "Event";
    case Op::Instantiated:
      return "Instantiated";
    case Op::Destroyed:
      return "Destroyed";
    case Op::StreamData:
      return "StreamData";
    case Op::Redirect:
      return "Redirect";
  }
  // Placed after the switch, not in a default label, to keep the compiler's check for missing
  // cases working.
  return "Unknown";
}

// Several names here also exist in DisconnectCause under other numbers: AppIdMismatch is 5 here
// and 4 there, MessageTooLarge 2 here and 13 there. The text alone does not say which enum it came
// from, and numbers must not be carried from one to the other.
std::string_view ToString(ErrorCode code) {
  switch (code) {
    // Zero is the no-error state that MessageReader starts from and tests in Ok().
    case ErrorCode::Ok:
      return "Ok";
    case ErrorCode::Malformed:
      return "Malformed";
    case ErrorCode::MessageTooLarge:
      return "MessageTooLarge";
    case ErrorCode::RateLimited:
      return "RateLimited";
    case ErrorCode::NotIntroduced:
      return "NotIntroduced";
    case ErrorCode::AppIdMismatch:
      return "AppIdMismatch";
    case ErrorCode::VersionMismatch:
      return "VersionMismatch";
    case ErrorCode::RoomNameTaken:
      return "RoomNameTaken";
    case ErrorCode::RoomNotFound:
      return "RoomNotFound";
    case ErrorCode::RoomFull:
      return "RoomFull";
    case ErrorCode::RoomClosed:
      return "RoomClosed";
    case ErrorCode::NoMatch:
      return "NoMatch";
    case ErrorCode::NotInLobby:
      return "NotInLobby";
    case ErrorCode::NotInRoom:
      return "NotInRoom";
    case ErrorCode::AlreadyInRoom:
      return "AlreadyInRoom";
    case ErrorCode::NotMaster:
      return "NotMaster";
    case ErrorCode::NotOwner:
      return "NotOwner";
    case ErrorCode::PlayerNotFound:
      return "PlayerNotFound";
    case ErrorCode::ObjectNotFound:
      return "ObjectNotFound";
    // MessageReader reports this for byte arrays over their limit too, not just for text.
    case ErrorCode::StringTooLong:
      return "StringTooLong";
    case ErrorCode::InvalidArgument:
      return "InvalidArgument";
    case ErrorCode::TooManyRooms:
      return "TooManyRooms";
    case ErrorCode::TooManyPlayers:
      return "TooManyPlayers";
    case ErrorCode::TooManyObjects:
      return "TooManyObjects";
    case ErrorCode::CacheFull:
      return "CacheFull";
    case ErrorCode::PropertiesTooLarge:
      return "PropertiesTooLarge";
    case ErrorCode::UnknownOperation:
      return "UnknownOperation";
    case ErrorCode::DirectoryUnavailable:
      return "DirectoryUnavailable";
    case ErrorCode::InvalidToken:
      return "InvalidToken";
    case ErrorCode::TokenExpired:
      return "TokenExpired";
    case ErrorCode::TokenReplayed:
      return "TokenReplayed";
    case ErrorCode::TooManyLobbies:
      return "TooManyLobbies";
  }
  // Reached by a number without an enumerator, such as 32, one past TooManyLobbies.
  return "Unknown";
}

// The cause travels as a plain 32-bit number, so the other end may send one that is not listed
// here; 15, for example, gives Unknown.
std::string_view ToString(DisconnectCause cause) {
  switch (cause) {
    // Zero has its own name, so a disconnect without a stated cause reads as None and stays apart
    // from an unlisted number.
    case DisconnectCause::None:
      return "None";
    case DisconnectCause::ClientRequest:
      return "ClientRequest";
    case DisconnectCause::Timeout:
      return "Timeout";
    case DisconnectCause::ServerShutdown:
      return "ServerShutdown";
    case DisconnectCause::AppIdMismatch:
      return "AppIdMismatch";
    case DisconnectCause::VersionMismatch:
      return "VersionMismatch";
    case DisconnectCause::HelloTimeout:
      return "HelloTimeout";
    case DisconnectCause::SlowClient:
      return "SlowClient";
    case DisconnectCause::ClosedByMaster:
      return "ClosedByMaster";
    case DisconnectCause::ServerFull:
      return "ServerFull";
    case DisconnectCause::ProtocolViolation:
      return "ProtocolViolation";
    case DisconnectCause::ConnectFailed:
      return "ConnectFailed";
    case DisconnectCause::KickedByOperator:
      return "KickedByOperator";
    case DisconnectCause::MessageTooLarge:
      return "MessageTooLarge";
    case DisconnectCause::TooManyConnections:
      return "TooManyConnections";
  }
  return "Unknown";
}

// Declared in Log.h, unlike the three overloads above. Its names are lower case, and so is its
// fallback, so code that compares or searches these texts must not expect the enumerator's
// spelling.
std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "unknown";
}

}  // namespace Service
