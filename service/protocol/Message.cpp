/*
 * Writes and reads messages as a run of MessagePack values with no outer frame. On the way out,
 * Begin starts a message and the other writer calls append to the same buffer_, so call order is
 * the wire order. On the way in, Reset points the reader at a packet, ReadOp takes the first byte,
 * and the field reads move off_ forward one value at a time. The reader copies nothing from the
 * packet, so the packet must stay alive and unchanged while results are in use. Failures gather in
 * error_, which only Reset clears.
 */
#include "service/protocol/Message.h"

#include <cstring>
#include <limits>

namespace Service {

// Drops the previous message, so its Data() and Size() must be used before this call. Op codes
// stay below 128, which packs them into the single byte that ReadOp expects.
MessageWriter& MessageWriter::Begin(Op op) {
  buffer_.clear();
  packer_.pack_uint8(static_cast<std::uint8_t>(op));
  return *this;
}

// The packer picks the shortest form: 5 takes one byte, 300 takes three (0xcd 0x01 0x2c). This is
// why the reader has to accept every integer width.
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

// Goes around the packer straight into buffer_. Order is kept because the packer holds nothing
// back. The bytes must be whole values, or the reader loses its place in all that follows.
MessageWriter& MessageWriter::Raw(const char* data, std::size_t size) {
  buffer_.write(data, size);
  return *this;
}

// Writes only the count; the caller must follow with exactly n values.
MessageWriter& MessageWriter::ArrayHeader(std::uint32_t n) {
  packer_.pack_array(n);
  return *this;
}

// n counts pairs, so MapHeader(2) is followed by four values: key, value, key, value.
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

// Members are built in declaration order, which this chain needs: unpackLimit_ from limits,
// visitor_ from unpackLimit_, parser_ on visitor_. The literal 0 is the limit for extension types,
// so a message holding one is refused.
MessageReader::MessageReader(DecodeLimits limits, std::size_t zoneChunkBytes)
    : limits_(limits),
      unpackLimit_(limits.maxArray, limits.maxMap, limits.maxString, limits.maxBin, 0, limits.maxDepth),
      zone_(zoneChunkBytes),
      visitor_(&ReferenceAll, nullptr, unpackLimit_),
      parser_(visitor_) {}

// Clearing the zone ends the life of arrays and maps decoded by Next from the previous message.
void MessageReader::Reset(const void* data, std::size_t size) {
  zone_.clear();
  data_ = static_cast<const char*>(data);
  size_ = size;
  off_ = 0;
  error_ = ErrorCode::Ok;
}

// Keeps the first code, so a later Malformed cannot hide an earlier StringTooLong. The false
// result lets callers fail and return in one statement.
bool MessageReader::Fail(ErrorCode code) {
  if (error_ == ErrorCode::Ok) error_ = code;
  return false;
}

bool MessageReader::Next(msgpack::object& out) {
  if (!Ok()) return false;
  // A missing field is an error, so a caller with an optional last field must ask AtEnd() first.
  if (off_ >= size_) return Fail();
  try {
    // The library's unpack, on the kept parser.
    parser_.init();
    visitor_.set_zone(zone_);
    visitor_.set_referenced(false);
    std::size_t next = off_;
    const msgpack::parse_return result = parser_.execute(data_, size_, next);
    // Extra bytes are simply the fields after this one. A value cut off by the packet's end fails
    // here, before off_ has moved.
    if (result != msgpack::PARSE_SUCCESS && result != msgpack::PARSE_EXTRA_BYTES) return Fail();
    out = visitor_.data();
    off_ = next;
    return true;
  } catch (const msgpack::str_size_overflow&) {
    // Specific handlers must come before std::exception. Text and byte arrays over their limits
    // share this code; too many elements or too deep nesting ends as Malformed below.
    return Fail(ErrorCode::StringTooLong);
  } catch (const msgpack::bin_size_overflow&) {
    return Fail(ErrorCode::StringTooLong);
  } catch (const std::exception&) {
    return Fail();
  }
}

// Works only as the first read after Reset. It checks the byte's range but not that the code is
// known: 50 passes and becomes an Op with no name.
bool MessageReader::ReadOp(Op& op) {
  if (!Ok() || off_ != 0 || size_ == 0) return Fail();
  // The op code is always a positive fixint, so it is read without the general decoder.
  const auto byte = static_cast<std::uint8_t>(data_[0]);
  if (byte > 0x7f) return Fail();
  op = static_cast<Op>(byte);
  off_ = 1;
  return true;
}

namespace {

// MessagePack stores numbers high byte first: 0x01 0x2c gives 1, then 1 * 256 + 44 = 300. The cast
// keeps bytes from 0x80 up from being sign-extended. The caller checks that n bytes exist.
std::uint64_t BigEndian(const char* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<std::uint8_t>(p[i]);
  return v;
}

}  // namespace

// Scalars are read straight from the bytes: the general decoder costs more than the field.
bool MessageReader::Int(std::int64_t& out) {
  if (!Ok()) return false;
  if (off_ >= size_) return Fail();
  const auto tag = static_cast<std::uint8_t>(data_[off_]);
  int n = 0;
  bool isSigned = false;
  if (tag <= 0x7f) {
    out = tag;
    ++off_;
    return true;
  }
  // Small negatives live in the tag itself: 0xff is -1 and 0xe0 is -32.
  if (tag >= 0xe0) {
    out = static_cast<std::int8_t>(tag);
    ++off_;
    return true;
  }
  switch (tag) {
    case 0xcc:
      n = 1;
      break;
    case 0xcd:
      n = 2;
      break;
    case 0xce:
      n = 4;
      break;
    case 0xcf:
      n = 8;
      break;
    case 0xd0:
      n = 1, isSigned = true;
      break;
    case 0xd1:
      n = 2, isSigned = true;
      break;
    case 0xd2:
      n = 4, isSigned = true;
      break;
    case 0xd3:
      n = 8, isSigned = true;
      break;
    default:
      return Fail();
  }
  // The 1 is the tag. Subtracting cannot wrap, since off_ < size_ was checked above.
  if (size_ - off_ < static_cast<std::size_t>(1 + n)) return Fail();
  const std::uint64_t raw = BigEndian(data_ + off_ + 1, n);
  if (isSigned) {
    // Sign-extend from n bytes.
    const int shift = 64 - 8 * n;
    // For one byte 0x80 the shift is 56: the sign bit moves to the top, and shifting back fills
    // with ones, giving -128.
    out = static_cast<std::int64_t>(raw << shift) >> shift;
  } else {
    // A larger unsigned value would turn negative in the cast.
    if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return Fail();
    out = static_cast<std::int64_t>(raw);
  }
  off_ += 1 + static_cast<std::size_t>(n);
  return true;
}

// 3000000000 is a good Int but fails here instead of wrapping; out is then left alone.
bool MessageReader::Int32(std::int32_t& out) {
  std::int64_t v = 0;
  if (!Int(v)) return false;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return Fail();
  out = static_cast<std::int32_t>(v);
  return true;
}

bool MessageReader::Bool(bool& out) {
  if (!Ok()) return false;
  if (off_ >= size_) return Fail();
  const auto tag = static_cast<std::uint8_t>(data_[off_]);
  if (tag != 0xc2 && tag != 0xc3) return Fail();
  out = tag == 0xc3;
  ++off_;
  return true;
}

// Takes either float width and also integers, so a whole number packed as an integer still reads.
bool MessageReader::Float(double& out) {
  if (!Ok()) return false;
  if (off_ >= size_) return Fail();
  const auto tag = static_cast<std::uint8_t>(data_[off_]);
  if (tag == 0xca || tag == 0xcb) {
    const int n = tag == 0xca ? 4 : 8;
    if (size_ - off_ < static_cast<std::size_t>(1 + n)) return Fail();
    const std::uint64_t raw = BigEndian(data_ + off_ + 1, n);
    if (n == 4) {
      // The four bytes are a float's bit pattern, so they must become a float before widening:
      // 0x3f800000 gives 1.0.
      const auto bits = static_cast<std::uint32_t>(raw);
      float f = 0;
      std::memcpy(&f, &bits, sizeof f);
      out = f;
    } else {
      std::memcpy(&out, &raw, sizeof out);
    }
    off_ += 1 + static_cast<std::size_t>(n);
    return true;
  }
  std::int64_t i = 0;
  if (!Int(i)) return false;
  out = static_cast<double>(i);
  return true;
}

bool MessageReader::String(std::string_view& out, std::size_t maxLength) {
  if (!Ok()) return false;
  if (off_ >= size_) return Fail();
  const auto tag = static_cast<std::uint8_t>(data_[off_]);
  std::size_t header = 1, length = 0;
  if (tag >= 0xa0 && tag <= 0xbf) {
    // The low five bits hold the length, up to 31: 0xa5 means five bytes.
    length = tag & 0x1f;
  } else if (tag == 0xd9 || tag == 0xda || tag == 0xdb) {
    const int n = tag == 0xd9 ? 1 : tag == 0xda ? 2 : 4;
    if (size_ - off_ < static_cast<std::size_t>(1 + n)) return Fail();
    length = static_cast<std::size_t>(BigEndian(data_ + off_ + 1, n));
    header += static_cast<std::size_t>(n);
  } else {
    return Fail();
  }
  // Tested before the bytes are counted, so an overlong claim reports StringTooLong even when the
  // packet is cut short. Both the reader's limit and the field's own apply.
  if (length > limits_.maxString || length > maxLength) return Fail(ErrorCode::StringTooLong);
  if (size_ - off_ - header < length) return Fail();
  out = std::string_view(data_ + off_ + header, length);
  off_ += header + length;
  return true;
}

// Next records its own failure; the trailing Fail() does so for a value that decodes but that
// ToValue refuses, so Ok() agrees with the result.
bool MessageReader::Val(Value& out) {
  msgpack::object o;
  return Next(o) && (ToValue(o, out, limits_.maxDepth) || Fail());
}

}  // namespace Service
