/*
 * Wraps a blocking hiredis connection and turns its replies into plain values. Command and
 * Pipeline both queue requests through Append and collect answers through Read. A transport
 * failure in either step closes the connection, because replies are matched to commands only by
 * order and a half-read stream could not be trusted to line up again. The caller must then call
 * Connect before sending more.
 */
#include "service/directory/RedisClient.h"

#include <hiredis.h>

namespace Service::Directory {

namespace {

void Copy(const redisReply* r, RedisReply& out) {
  out = RedisReply{};
  if (!r) return;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.kind = RedisReply::Kind::String;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::Status;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = RedisReply::Kind::Error;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::Array;
      out.elements.resize(r->elements);
      // Nested arrays are copied recursively, so the hiredis tree can be freed right afterwards.
      for (std::size_t i = 0; i < r->elements; ++i) Copy(r->element[i], out.elements[i]);
      break;
    // Reply types without a case of their own also become Nil.
    default:
      out.kind = RedisReply::Kind::Nil;
      break;
  }
}

}  // namespace

RedisClient::~RedisClient() {
  Close();
}

void RedisClient::Close() {
  if (context_) redisFree(context_);
  // Connected() tests this pointer, and resetting it makes a second Close harmless.
  context_ = nullptr;
}

bool RedisClient::Connect(const std::string& host, std::uint16_t port, std::uint32_t timeoutMs) {
  Close();
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 µs.
  timeval timeout{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
  redisContext* c = redisConnectWithTimeout(host.c_str(), port, timeout);
  if (!c || c->err) {
    error_ = c ? c->errstr : "cannot allocate a connection";
    if (c) redisFree(c);
    return false;
  }
  // The same bound on every command: a stalled server costs at most this, then counts as gone.
  if (redisSetTimeout(c, timeout) != REDIS_OK) {
    error_ = "cannot set the command timeout";
    redisFree(c);
    return false;
  }
  context_ = c;
  error_.clear();
  return true;
}

bool RedisClient::Append(const std::vector<std::string_view>& args) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  argv.reserve(args.size());
  lengths.reserve(args.size());
  for (std::string_view a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  // This only formats the command into the output buffer; the first Read sends what is buffered.
  if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK) {
    // The message lives inside the context, so it is copied before Close frees it.
    error_ = context_->errstr;
    Close();
    return false;
  }
  return true;
}

bool RedisClient::Read(RedisReply& out) {
  void* raw = nullptr;
  if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
    error_ = context_->err ? context_->errstr : "no reply";
    if (raw) freeReplyObject(raw);
    Close();
    return false;
  }
  Copy(static_cast<redisReply*>(raw), out);
  freeReplyObject(raw);
  return true;
}

bool RedisClient::Command(const std::vector<std::string_view>& args, RedisReply& out) {
  if (!context_) {
    // An earlier failure's text is kept, since it says why there is no connection.
    if (error_.empty()) error_ = "not connected";
    return false;
  }
  return Append(args) && Read(out);
}

bool RedisClient::Pipeline(const std::vector<std::vector<std::string>>& commands, std::vector<RedisReply>& out) {
  out.clear();
  if (!context_) {
    if (error_.empty()) error_ = "not connected";
    return false;
  }
  for (const auto& command : commands) {
    std::vector<std::string_view> args(command.begin(), command.end());
    if (!Append(args)) return false;
  }
  // Redis answers in the order sent, so each slot matches its command. If a read fails midway,
  // earlier slots stay filled and later ones remain Nil.
  out.resize(commands.size());
  for (auto& reply : out)
    if (!Read(reply)) return false;
  return true;
}

}  // namespace Service::Directory
