#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace Service::Directory {

// One reply, copied out of the C library's tree so it outlives the call.
struct RedisReply {
  enum class Kind : std::uint8_t { Nil, Integer, String, Status, Error, Array };
  Kind kind = Kind::Nil;
  long long integer = 0;
  std::string text;  // string, status or error text
  std::vector<RedisReply> elements;

  bool IsError() const { return kind == Kind::Error; }
  bool IsNil() const { return kind == Kind::Nil; }
};

// A blocking connection to one Redis server. Every argument is sent as a separate binary-safe
// bulk string, so no outside value can change a command. Not thread-safe.
class RedisClient {
 public:
  RedisClient() = default;
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  // Connects (or reconnects); false with LastError() set when the server cannot be reached.
  bool Connect(const std::string& host, std::uint16_t port, std::uint32_t timeoutMs);
  void Close();
  bool Connected() const { return context_ != nullptr; }
  const std::string& LastError() const { return error_; }

  // False when the connection failed (it is closed then); a Redis error reply is a reply.
  bool Command(const std::vector<std::string_view>& args, RedisReply& out);
  // Sends every command, then reads every reply: one round trip for the batch.
  bool Pipeline(const std::vector<std::vector<std::string>>& commands, std::vector<RedisReply>& out);

 private:
  bool Append(const std::vector<std::string_view>& args);
  bool Read(RedisReply& out);

  redisContext* context_ = nullptr;
  std::string error_;
};

}  // namespace Service::Directory
