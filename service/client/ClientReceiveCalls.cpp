// Handling of the server's calls, events, objects and streams (the table is in ClientReceive.cpp).
// A handler returns false for a malformed message, which is logged and dropped.
#include <algorithm>

#include "service/client/ClientImpl.h"
#include "service/protocol/Limits.h"

namespace Service {

namespace {

// The length must be exactly n. On failure out may be partly filled, so callers must not use it.
bool ReadVec(const Value& v, float* out, std::size_t n) {
  if (v.Type() != ValueType::Array || v.Size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    double d = 0;
    if (!v[i].TryGetFloat(d)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

}  // namespace

// Looks for a registered handler first, then the unhandledRpc callback, and otherwise logs. All
// three count as handled; only a bad format returns false.
bool Client::Impl::OnRpc() {
  std::int32_t sender = 0, viewId = 0;
  std::string_view method;
  Value args;
  reader.Int32(sender);
  reader.Int32(viewId);
  reader.String(method, Wire::kMaxNameLength);
  reader.Val(args);
  if (!reader.Ok() || args.Type() != ValueType::Array) return false;
  CallInfo info{sender, viewId, method, false};
  auto it = handlers.find(std::string(method));
  if (it != handlers.end()) {
    // Holds its own reference, because the handler may unregister or replace itself and would
    // otherwise be destroyed while running.
    std::shared_ptr<RpcHandler> handler = it->second;
    (*handler)(info, args.AsArray());
  } else if (owner.callbacks_.unhandledRpc) {
    owner.callbacks_.unhandledRpc(info, args.AsArray());
  } else {
    Log(LogLevel::Warning, "no handler for call " + std::string(method));
  }
  return true;
}

bool Client::Impl::OnEvent() {
  std::int32_t sender = 0, code = 0;
  Value data;
  // The range is checked before the cast to eight bits, where 256 would turn into 0.
  if (!reader.Int32(sender) || !reader.Int32(code) || !reader.Val(data) || code < 0 || code > 255) return false;
  if (owner.callbacks_.eventReceived)
    owner.callbacks_.eventReceived(EventInfo{sender, static_cast<std::uint8_t>(code)}, data);
  return true;
}

// Handles the objects of every player, one's own included: Instantiate creates nothing locally, so
// its object also first appears here.
bool Client::Impl::OnInstantiated() {
  std::int32_t owner_ = 0, viewId = 0, group = 0;
  std::int64_t requestId = 0;
  std::string_view templateName;
  Value position, rotation, data;
  reader.Int32(owner_);
  reader.Int32(viewId);
  reader.Int(requestId);
  reader.String(templateName, Wire::kMaxNameLength);
  reader.Val(position);
  reader.Val(rotation);
  reader.Int32(group);
  reader.Val(data);
  float p[3], r[4];
  if (!reader.Ok() || !ReadVec(position, p, 3) || !ReadVec(rotation, r, 4)) return false;
  // At the limit a known view id is still accepted, since replacing an entry does not grow the
  // map.
  if (objects.size() >= kMaxObjects && !objects.count(viewId)) {
    Log(LogLevel::Warning, "dropped an instantiation past the object limit");
    return true;
  }
  NetObject o;
  o.viewId = viewId;
  o.owner = owner_;
  o.requestId = requestId;
  o.templateName = std::string(templateName);
  o.position = {p[0], p[1], p[2]};
  o.rotation = {r[0], r[1], r[2], r[3]};
  o.group = group;
  o.data = std::move(data);
  // SetLocalState and OnStream rely on this flag to tell which side may write the object's state.
  o.isMine = owner_ == localActor;
  // A view id already in use has its object replaced. The callback takes it->second because o has
  // been moved from.
  auto [it, inserted] = objects.insert_or_assign(viewId, std::move(o));
  if (owner.callbacks_.objectInstantiated) owner.callbacks_.objectInstantiated(it->second);
  return true;
}

bool Client::Impl::OnDestroyed() {
  std::int32_t viewId = 0;
  if (!reader.Int32(viewId)) return false;
  auto it = objects.find(viewId);
  if (it == objects.end()) return true;
  // Taken out before the erase, so the callback gets the full object while FindObject already
  // returns null for it.
  const NetObject gone = std::move(it->second);
  objects.erase(it);
  // Without these two, GetRemoteState would still answer for the destroyed object, and a later one
  // with the same id would begin with its old state.
  owned.erase(viewId);
  remote.erase(viewId);
  if (owner.callbacks_.objectDestroyed) owner.callbacks_.objectDestroyed(gone);
  return true;
}

// An entry is an array of the view id, three position values, four rotation values and,
// optionally, an array of animation values.
bool Client::Impl::OnStream() {
  std::int32_t sender = 0;
  std::int64_t senderMs = 0;
  msgpack::object entries;
  if (!reader.Int32(sender) || !reader.Int(senderMs) || !reader.Next(entries) || entries.type != msgpack::type::ARRAY)
    return false;
  // Read once, so all entries of a message share one arrival time.
  const double now = NowMs();
  // Entries that do not fit are skipped one by one: the datagram may still carry good ones.
  for (std::uint32_t i = 0; i < entries.via.array.size; ++i) {
    const msgpack::object& e = entries.via.array.ptr[i];
    // Eight is the id plus the seven pose values; the animation array is the ninth element and may
    // be absent.
    if (e.type != msgpack::type::ARRAY || e.via.array.size < 8) continue;
    std::int32_t viewId = 0;
    if (!ObjectInt32(e.via.array.ptr[0], viewId)) continue;
    auto it = objects.find(viewId);
    // State is taken only from the object's owner, and never for an object this client owns.
    if (it == objects.end() || it->second.owner != sender || it->second.isMine) continue;
    TransformState s;
    double d[7];
    bool ok = true;
    // Stops converting at the first failure. The values left unset in d are not used, as the entry
    // is skipped.
    for (int k = 0; k < 7; ++k) ok = ok && ObjectFloat(e.via.array.ptr[k + 1], d[k]);
    if (!ok) continue;
    s.position = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    s.rotation = {static_cast<float>(d[3]), static_cast<float>(d[4]), static_cast<float>(d[5]),
                  static_cast<float>(d[6])};
    if (e.via.array.size > 8 && e.via.array.ptr[8].type == msgpack::type::ARRAY) {
      const msgpack::object& anim = e.via.array.ptr[8];
      // An array of 20 values is cut to 16, the size of anim.
      const std::uint32_t n = std::min<std::uint32_t>(anim.via.array.size, TransformState::kMaxAnim);
      for (std::uint32_t k = 0; k < n; ++k) {
        double a = 0;
        // The result is not checked, so a bad animation value does not cost the entry its pose.
        ObjectFloat(anim.via.array.ptr[k], a);
        s.anim[k] = static_cast<float>(a);
      }
      s.animCount = static_cast<std::uint8_t>(n);
    }
    // The first entry for an object creates its buffer. It gets the sender's time as well as the
    // arrival time, and GetRemoteState later samples it.
    remote[viewId].Push(senderMs, now, s);
  }
  return true;
}

}  // namespace Service
