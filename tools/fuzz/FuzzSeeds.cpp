// Writes the seed corpora (tools/fuzz/corpus/<target>/): typical messages of every kind.
// Usage: fuzz_seeds <corpus folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "service/protocol/Message.h"

namespace {

using namespace Service;
using Framed = std::vector<char>;

// Frames one message as a length byte followed by its bytes, the layout fuzz_server and
// fuzz_client read back. A 5-byte message therefore adds 6 bytes. A message longer than 255 bytes
// is left out whole, since its length would not fit the byte and every message after it would be
// misread.
void Add(Framed& f, const MessageWriter& w) {
  if (w.Size() > 255) return;
  f.push_back(static_cast<char>(w.Size()));
  f.insert(f.end(), w.Data(), w.Data() + w.Size());
}

// Creates the folder first, because an ofstream does not create missing directories. Opening the
// file truncates it, so running the tool again replaces a seed instead of appending to it.
void Write(const std::filesystem::path& dir, const std::string& name, const std::vector<char>& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the message without a length byte, for the decode target, which takes its whole input as
// a single message.
std::vector<char> BytesOf(const MessageWriter& w) {
  return std::vector<char>(w.Data(), w.Data() + w.Size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // One writer serves every message, so each must be copied out by Add or BytesOf before the next
  // Begin.
  MessageWriter w;

  // Server: a session that creates a room and uses every operation in it.
  Framed session;
  w.Begin(Op::JoinLobby).String("NC");
  Add(session, w);
  w.Begin(Op::CreateRoom).String("QWE234").Int(10).Bool(true).Bool(true).Bool(true).Bool(false);
  // The array repeats the three keys of the map. Its header only declares the count, so it must
  // match the strings written after it.
  w.Val(Value(ValueMap{{"lg", 1}, {"ic", 1}, {"mp", 10}})).ArrayHeader(3).String("lg").String("ic").String("mp");
  Add(session, w);
  w.Begin(Op::Rpc).Int(3).Int(0).Int(999).String("SetGameLobbyColor").Val(Value(ValueArray{1, 2}));
  Add(session, w);
  w.Begin(Op::Rpc).Int(4).Int(0).Int(999).String("ReceiveChatMessage").Val(Value(ValueArray{1, "hi", false}));
  Add(session, w);
  w.Begin(Op::Rpc).Int(5).Int(1).Int(997).String("SetGameImpostors").Val(Value(ValueArray{Value::IntArray({1})}));
  Add(session, w);
  w.Begin(Op::RaiseEvent).Int(1).Int(1).Int(69).Val(Value(ValueArray{0, 0, Bytes{16}}));
  Add(session, w);
  // Keyed state: a colour replaced twice, an event under a key.
  for (int colour : {3, 4}) {
    w.Begin(Op::Rpc).Int(3).Int(0).Int(999).String("SetGameLobbyColor").Val(Value(ValueArray{1, colour}));
    // The key follows the arguments and is the same in both rounds while the colour goes from 3 to
    // 4, so the second message repeats a key with a new value.
    w.ArrayHeader(2).String("SetGameLobbyColor").Int(1);
    Add(session, w);
  }
  w.Begin(Op::RaiseEvent).Int(1).Int(1).Int(69).Val(Value(ValueArray{0, 0, Bytes{17}}));
  // Same event as the earlier one but with a trailing key array, so the corpus holds both the
  // keyed and the unkeyed form.
  w.ArrayHeader(2).String("bus").Int(0);
  Add(session, w);
  w.Begin(Op::Instantiate).Int(1).String("Character").ArrayHeader(3).Float(1).Float(0).Float(2);
  w.ArrayHeader(4).Float(0).Float(0).Float(0).Float(1).Int(0).Nil();
  Add(session, w);
  // One record of nine elements: the view id, seven floats and a nested array, 1 + 7 + 1. Changing
  // the loop count below means changing the header too.
  w.Begin(Op::Stream).Int(100).ArrayHeader(1).ArrayHeader(9).Int(1001);
  for (int i = 0; i < 7; ++i) w.Float(0.5);
  w.ArrayHeader(2).Float(1).Float(0);
  Add(session, w);
  w.Begin(Op::SetRoomProps).Val(Value(ValueMap{{"ic", 2}}));
  Add(session, w);
  // The second field is nil instead of a bool, whereas RoomFlagsChanged in the client seed carries
  // two bools.
  w.Begin(Op::SetRoomFlags).Bool(false).Nil();
  Add(session, w);
  w.Begin(Op::SetNickname).String("Robert");
  Add(session, w);
  w.Begin(Op::SetMaster).Int(1);
  Add(session, w);
  w.Begin(Op::Destroy).Int(1001);
  Add(session, w);
  w.Begin(Op::DestroyPlayerObjects).Int(1);
  Add(session, w);
  w.Begin(Op::CloseConnection).Int(2);
  Add(session, w);
  // Leaving comes after the in-room operations, so the two joins below are sent from outside the
  // room.
  w.Begin(Op::LeaveRoom).Bool(true);
  Add(session, w);
  w.Begin(Op::JoinRandom).Val(Value(ValueMap{{"lg", 1}})).Int(0).Int(0);
  Add(session, w);
  w.Begin(Op::JoinRoom).String("QWE234");
  Add(session, w);
  w.Begin(Op::Ping).Int(5);
  Add(session, w);
  // The session is one seed file because the messages build on each other: the target replays them
  // in order against the same server.
  Write(root / "fuzz_server", "session", session);

  // Client: what a server sends while a client joins a room and plays.
  Framed client;
  w.Begin(Op::Welcome).String("0123456789abcdef").Int(16384);
  Add(client, w);
  w.Begin(Op::JoinedLobby).String("NC");
  Add(client, w);
  w.Begin(Op::RoomList).ArrayHeader(1).ArrayHeader(5).String("QWE234").Int(2).Int(10).Bool(true);
  w.Val(Value(ValueMap{{"lg", 1}}));
  Add(client, w);
  w.Begin(Op::JoinedRoom).String("QWE234").Int(2).Int(1).Int(10).Bool(true).Bool(true).Val(Value(ValueMap{{"ic", 1}}));
  // Two player entries of three elements each: the number, the name and an empty string.
  w.ArrayHeader(2).ArrayHeader(3).Int(1).String("Ann").String("").ArrayHeader(3).Int(2).String("Bob").String("");
  Add(client, w);
  w.Begin(Op::Instantiated).Int(1).Int(1001).Int(1).String("Character").ArrayHeader(3).Float(0).Float(0).Float(0);
  w.ArrayHeader(4).Float(0).Float(0).Float(0).Float(1).Int(0).Nil();
  Add(client, w);
  w.Begin(Op::StreamData).Int(1).Int(100).ArrayHeader(1).ArrayHeader(9).Int(1001);
  for (int i = 0; i < 7; ++i) w.Float(0.5);
  // The nested array holds one float here and two in the server seed, but still counts as a single
  // element of the nine.
  w.ArrayHeader(1).Float(1);
  Add(client, w);
  w.Begin(Op::RpcCall).Int(1).Int(999).String("ReceiveStartGame").ArrayHeader(0);
  Add(client, w);
  w.Begin(Op::Event).Int(1).Int(69).Val(Value(ValueArray{0, 0, Bytes{16}}));
  Add(client, w);
  w.Begin(Op::PlayerEntered).Int(3).String("Cid").String("");
  Add(client, w);
  w.Begin(Op::MasterChanged).Int(2);
  Add(client, w);
  w.Begin(Op::RoomPropsChanged).Int(2).Val(Value(ValueMap{{"ic", 2}}));
  Add(client, w);
  w.Begin(Op::NicknameChanged).Int(3).String("C");
  Add(client, w);
  w.Begin(Op::RoomFlagsChanged).Bool(false).Bool(true);
  Add(client, w);
  w.Begin(Op::Destroyed).Int(1001);
  Add(client, w);
  w.Begin(Op::PlayerLeft).Int(1).Bool(false);
  Add(client, w);
  w.Begin(Op::Error).Int(6).Int(8).String("QWE999");
  Add(client, w);
  w.Begin(Op::LeftRoom);
  Add(client, w);
  Write(root / "fuzz_client", "session", client);

  // Decoder: single values and whole messages.
  std::size_t i = 0;
  for (const Value& v : {Value(ValueArray{1, "two", Bytes{3}, ValueMap{{"k", 4.5}}}), Value::IntArray({1, -2, 300}),
                         Value(ValueMap{{"lg", 1}, {"nested", ValueArray{ValueArray{}}}})}) {
    // The op only supplies the leading byte; the decode target reads what follows as generic
    // values.
    w.Begin(Op::Ping).Val(v);
    const std::vector<char> message = BytesOf(w);
    Write(root / "fuzz_decode", "message" + std::to_string(i), message);
    // Dropping the one-byte op leaves a bare encoded value, which the target's first check can
    // decode directly. The index advances only here, so message0 and value0 hold the same value.
    Write(root / "fuzz_decode", "value" + std::to_string(i++), std::vector<char>(message.begin() + 1, message.end()));
  }
  std::printf("seeds written to %s\n", root.c_str());
  return 0;
}
