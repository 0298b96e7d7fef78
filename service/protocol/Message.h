#pragma once
#include <cstdint>
#include <string_view>

#include "service/protocol/Codec.h"
#include "service/protocol/Protocol.h"

// The envelope: one message per transport packet, written as a sequence of MessagePack values:
// the operation code (a positive fixint), then the message's fields in order (docs/protocol.md).
namespace Service {

class MessageWriter {
 public:
  MessageWriter() : packer_(buffer_) {}
  MessageWriter& Begin(Op op);
  MessageWriter& Int(std::int64_t v);
  MessageWriter& Float(double v);   // float64
  MessageWriter& Float32(float v);  // for transforms: half the bytes
  MessageWriter& Bool(bool v);
  MessageWriter& Nil();
  MessageWriter& String(std::string_view s);
  MessageWriter& Bin(const void* data, std::size_t size);
  MessageWriter& Val(const Value& v);
  MessageWriter& Object(const msgpack::object& o);
  MessageWriter& Raw(const char* data, std::size_t size);  // already-encoded values
  MessageWriter& ArrayHeader(std::uint32_t n);
  MessageWriter& MapHeader(std::uint32_t n);
  const char* Data() const { return buffer_.data(); }
  std::size_t Size() const { return buffer_.size(); }
  Packer& Pack() { return packer_; }

 private:
  msgpack::sbuffer buffer_;
  Packer packer_;
};

// Reads one message field by field. The first failure sticks: every later read fails too, so a
// handler can read all fields and test Ok() once.
class MessageReader {
 public:
  // The zone holding decoded values is cleared for every message and keeps its first chunk of
  // `zoneChunkBytes`: a reader that decodes every frame sizes it so a whole message fits.
  explicit MessageReader(DecodeLimits limits = {}, std::size_t zoneChunkBytes = 8 * 1024);
  void Reset(const void* data, std::size_t size);

  bool ReadOp(Op& op);
  bool Next(msgpack::object& out);  // any value
  bool Int(std::int64_t& out);
  bool Int32(std::int32_t& out);
  bool Bool(bool& out);
  bool Float(double& out);
  bool String(std::string_view& out, std::size_t maxLength);
  bool Val(Value& out);
  bool Fail(ErrorCode code = ErrorCode::Malformed);

  bool Ok() const { return error_ == ErrorCode::Ok; }
  ErrorCode Error() const { return error_; }
  bool AtEnd() const { return off_ >= size_; }
  std::size_t Offset() const { return off_; }  // start of the next field
  const char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  const DecodeLimits& Limits() const { return limits_; }

 private:
  DecodeLimits limits_;
  msgpack::unpack_limit unpackLimit_;
  msgpack::zone zone_;
  // One visitor and parser for the reader's life, as the library's one-shot unpack would build
  // for every value: theirs grow their stacks anew each time, which allocates on every message.
  msgpack::v2::detail::create_object_visitor visitor_;
  msgpack::v2::detail::parse_helper<msgpack::v2::detail::create_object_visitor> parser_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t off_ = 0;
  ErrorCode error_ = ErrorCode::Ok;
};

}  // namespace Service
