#include "service/protocol/Message.h"

namespace Service {

MessageWriter& MessageWriter::Begin(Op op) {
  buffer_.clear();
  packer_.pack_uint8(static_cast<std::uint8_t>(op));
  return *this;
}

MessageWriter& MessageWriter::Int(std::int64_t v) {
  packer_.pack_int64(v);
  return *this;
}

MessageWriter& MessageWriter::Float(double v) {
  PackFloat64(packer_, v);
  return *this;
}

MessageWriter& MessageWriter::Float32(float v) {
  PackFloat32(packer_, v);
  return *this;
}

MessageWriter& MessageWriter::Bool(bool v) {
  v ? packer_.pack_true() : packer_.pack_false();
  return *this;
}

MessageWriter& MessageWriter::Nil() {
  packer_.pack_nil();
  return *this;
}

MessageWriter& MessageWriter::String(std::string_view s) {
  packer_.pack_str(static_cast<std::uint32_t>(s.size()));
  packer_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
  return *this;
}

MessageWriter& MessageWriter::Bin(const void* data, std::size_t size) {
  packer_.pack_bin(static_cast<std::uint32_t>(size));
  packer_.pack_bin_body(static_cast<const char*>(data), static_cast<std::uint32_t>(size));
  return *this;
}

MessageWriter& MessageWriter::Val(const Value& v) {
  PackValue(packer_, v);
  return *this;
}

MessageWriter& MessageWriter::Object(const msgpack::object& o) {
  packer_.pack(o);
  return *this;
}

MessageWriter& MessageWriter::Raw(const char* data, std::size_t size) {
  buffer_.write(data, size);
  return *this;
}

MessageWriter& MessageWriter::ArrayHeader(std::uint32_t n) {
  packer_.pack_array(n);
  return *this;
}

MessageWriter& MessageWriter::MapHeader(std::uint32_t n) {
  packer_.pack_map(n);
  return *this;
}

namespace {
// Strings and byte arrays point into the packet, which outlives the reads of one message.
bool ReferenceAll(msgpack::type::object_type, std::size_t, void*) {
  return true;
}
}  // namespace

MessageReader::MessageReader(DecodeLimits limits)
    : limits_(limits),
      unpackLimit_(limits.maxArray, limits.maxMap, limits.maxString, limits.maxBin, 0, limits.maxDepth) {}

void MessageReader::Reset(const void* data, std::size_t size) {
  zone_.clear();
  data_ = static_cast<const char*>(data);
  size_ = size;
  off_ = 0;
  error_ = ErrorCode::Ok;
}

bool MessageReader::Fail(ErrorCode code) {
  if (error_ == ErrorCode::Ok) error_ = code;
  return false;
}

bool MessageReader::Next(msgpack::object& out) {
  if (!Ok()) return false;
  if (off_ >= size_) return Fail();
  try {
    out = msgpack::unpack(zone_, data_, size_, off_, ReferenceAll, nullptr, unpackLimit_);
    return true;
  } catch (const msgpack::str_size_overflow&) {
    return Fail(ErrorCode::StringTooLong);
  } catch (const msgpack::bin_size_overflow&) {
    return Fail(ErrorCode::StringTooLong);
  } catch (const std::exception&) {
    return Fail();
  }
}

bool MessageReader::ReadOp(Op& op) {
  if (!Ok() || off_ != 0 || size_ == 0) return Fail();
  // The op code is always a positive fixint, so it is read without the general decoder.
  const auto byte = static_cast<std::uint8_t>(data_[0]);
  if (byte > 0x7f) return Fail();
  op = static_cast<Op>(byte);
  off_ = 1;
  return true;
}

bool MessageReader::Int(std::int64_t& out) {
  msgpack::object o;
  return Next(o) && (ObjectInt(o, out) || Fail());
}

bool MessageReader::Int32(std::int32_t& out) {
  msgpack::object o;
  return Next(o) && (ObjectInt32(o, out) || Fail());
}

bool MessageReader::Bool(bool& out) {
  msgpack::object o;
  return Next(o) && (ObjectBool(o, out) || Fail());
}

bool MessageReader::Float(double& out) {
  msgpack::object o;
  return Next(o) && (ObjectFloat(o, out) || Fail());
}

bool MessageReader::String(std::string_view& out, std::size_t maxLength) {
  msgpack::object o;
  if (!Next(o)) return false;
  if (!ObjectString(o, out)) return Fail();
  if (out.size() > maxLength) return Fail(ErrorCode::StringTooLong);
  return true;
}

bool MessageReader::Val(Value& out) {
  msgpack::object o;
  return Next(o) && (ToValue(o, out, limits_.maxDepth) || Fail());
}

}  // namespace Service
