#pragma once
// The directory's Lua scripts: each runs atomically inside Redis, so a claim, its details and its
// index entries never disagree. Every name and value arrives as an argument, never spliced into
// the script text.
namespace Service::Directory::Scripts {

enum Index { kClaim, kUpsert, kRefresh, kRelease, kLookup, kFind, kList, kNodes, kCount };

// Fill score of an open room: players first, then age (older rooms score higher).
// score = players * 2^41 + (2^41 - 1 - createdSinceEpoch2024Ms); exact in a double.

// ARGV: prefix, node, name, ttl. 1 = claimed (or already ours: its expiry starts again),
// 0 = another node holds it.
inline constexpr const char* kClaimScript = R"LUA(
local key = ARGV[1] .. 'room:' .. ARGV[3]
if redis.call('SET', key, ARGV[2], 'NX', 'PX', tonumber(ARGV[4])) then return 1 end
if redis.call('GET', key) ~= ARGV[2] then return 0 end
redis.call('PEXPIRE', key, tonumber(ARGV[4]))
return 1
)LUA";

// ARGV: prefix, node, name, lobbyPart, open, visible, players, max, created, ttl, propsBlob, lobby,
// n, then n triples (field, blob, indexKey). 1 = written, 0 = another node holds the code.
inline constexpr const char* kUpsertScript = R"LUA(
local P, node, name = ARGV[1], ARGV[2], ARGV[3]
local claimKey = P .. 'room:' .. name
local owner = redis.call('GET', claimKey)
if owner and owner ~= node then return 0 end
local ttl = tonumber(ARGV[10])
redis.call('SET', claimKey, node, 'PX', ttl)
local infoKey = P .. 'info:' .. name
local trackKey = P .. 'noderooms:' .. node
local old = redis.call('HGET', trackKey, name)
if old then for k in string.gmatch(old, '%S+') do redis.call('ZREM', k, name) end end
redis.call('DEL', infoKey)
local players, max, created = tonumber(ARGV[7]), tonumber(ARGV[8]), tonumber(ARGV[9])
local fields = {'node', node, 'lobby', ARGV[12], 'open', ARGV[5], 'visible', ARGV[6], 'players', ARGV[7],
                'max', ARGV[8], 'created', ARGV[9], 'props', ARGV[11]}
local entries = {}
local joinable = ARGV[5] == '1' and ARGV[6] == '1' and players < max
local score = players * 2199023255552 + (2199023255551 - created)
if ARGV[6] == '1' then
  local listKey = P .. 'list:' .. ARGV[4]
  redis.call('ZADD', listKey, created, name)
  entries[#entries + 1] = listKey
end
if joinable then
  local openKey = P .. 'open:' .. ARGV[4]
  redis.call('ZADD', openKey, score, name)
  entries[#entries + 1] = openKey
end
local n = tonumber(ARGV[13])
for i = 0, n - 1 do
  local f, blob, ix = ARGV[14 + i * 3], ARGV[15 + i * 3], ARGV[16 + i * 3]
  fields[#fields + 1] = f
  fields[#fields + 1] = blob
  if joinable then
    redis.call('ZADD', ix, score, name)
    entries[#entries + 1] = ix
  end
end
redis.call('HSET', infoKey, unpack(fields))
redis.call('PEXPIRE', infoKey, ttl)
redis.call('HSET', trackKey, name, table.concat(entries, ' '))
return 1
)LUA";

// ARGV: prefix, node, ttl, names... One entry per name: 1 held, 0 missing, -1 lost.
inline constexpr const char* kRefreshScript = R"LUA(
local P, node, ttl = ARGV[1], ARGV[2], tonumber(ARGV[3])
local out = {}
for i = 4, #ARGV do
  local name = ARGV[i]
  local owner = redis.call('GET', P .. 'room:' .. name)
  if owner == node then
    redis.call('PEXPIRE', P .. 'room:' .. name, ttl)
    out[#out + 1] = redis.call('PEXPIRE', P .. 'info:' .. name, ttl)
  elseif not owner then
    out[#out + 1] = 0
  else
    out[#out + 1] = -1
  end
end
return out
)LUA";

// ARGV: prefix, node, name.
inline constexpr const char* kReleaseScript = R"LUA(
local P, node, name = ARGV[1], ARGV[2], ARGV[3]
local claimKey = P .. 'room:' .. name
local trackKey = P .. 'noderooms:' .. node
local owner = redis.call('GET', claimKey)
if owner and owner ~= node then
  redis.call('HDEL', trackKey, name)
  return 0
end
local old = redis.call('HGET', trackKey, name)
if old then for k in string.gmatch(old, '%S+') do redis.call('ZREM', k, name) end end
redis.call('HDEL', trackKey, name)
if owner then redis.call('DEL', claimKey) end
if redis.call('HGET', P .. 'info:' .. name, 'node') == node then redis.call('DEL', P .. 'info:' .. name) end
return 1
)LUA";

// ARGV: prefix, name. {node, host, port}, or nil when unclaimed or its node is gone.
inline constexpr const char* kLookupScript = R"LUA(
local owner = redis.call('GET', ARGV[1] .. 'room:' .. ARGV[2])
if not owner then return false end
local h = redis.call('HMGET', ARGV[1] .. 'node:' .. owner, 'host', 'port')
if not h[1] then return false end
return {owner, h[1], h[2]}
)LUA";

// ARGV: prefix, key to walk, 'rev' or 'fwd', expectedMax, limit, n, then n pairs (field, blob).
// Flat reply: name, node, host, port, players, max, created, props per match. Entries whose
// claim or node is gone are removed from the walked key on the way.
inline constexpr const char* kFindScript = R"LUA(
local P, key, rev = ARGV[1], ARGV[2], ARGV[3] == 'rev'
local expectedMax, limit, n = tonumber(ARGV[4]), tonumber(ARGV[5]), tonumber(ARGV[6])
local out, stale, nodes = {}, {}, {}
local found, start, chunk = 0, 0, 64
while found < limit and start < 4096 do
  local names
  if rev then names = redis.call('ZREVRANGE', key, start, start + chunk - 1)
  else names = redis.call('ZRANGE', key, start, start + chunk - 1) end
  if #names == 0 then break end
  for _, name in ipairs(names) do
    local infoKey = P .. 'info:' .. name
    local info = redis.call('HMGET', infoKey, 'node', 'open', 'visible', 'players', 'max', 'created', 'props')
    local node = info[1]
    local loc = false
    if node and redis.call('GET', P .. 'room:' .. name) == node then
      loc = nodes[node]
      if loc == nil then
        local h = redis.call('HMGET', P .. 'node:' .. node, 'host', 'port')
        if h[1] then loc = h else loc = false end
        nodes[node] = loc
      end
    end
    if not loc then
      stale[#stale + 1] = name
    elseif found < limit and info[2] == '1' and info[3] == '1' and tonumber(info[4]) < tonumber(info[5])
        and (expectedMax == 0 or tonumber(info[5]) == expectedMax) then
      local match = true
      for j = 0, n - 1 do
        if redis.call('HGET', infoKey, ARGV[7 + j * 2]) ~= ARGV[8 + j * 2] then match = false break end
      end
      if match then
        found = found + 1
        for _, v in ipairs({name, node, loc[1], loc[2], info[4], info[5], info[6], info[7] or ''}) do
          out[#out + 1] = v
        end
      end
    end
  end
  start = start + chunk
end
for _, name in ipairs(stale) do redis.call('ZREM', key, name) end
return out
)LUA";

// ARGV: prefix, list key, limit. Flat reply: name, node, players, max, open, created, props.
inline constexpr const char* kListScript = R"LUA(
local P, key, limit = ARGV[1], ARGV[2], tonumber(ARGV[3])
local out, stale, nodes = {}, {}, {}
local names = redis.call('ZRANGE', key, 0, limit * 2 + 64)
local found = 0
for _, name in ipairs(names) do
  if found >= limit then break end
  local info = redis.call('HMGET', P .. 'info:' .. name, 'node', 'players', 'max', 'open', 'created', 'props', 'visible')
  local node = info[1]
  local alive = false
  if node and redis.call('GET', P .. 'room:' .. name) == node then
    alive = nodes[node]
    if alive == nil then
      alive = redis.call('EXISTS', P .. 'node:' .. node) == 1
      nodes[node] = alive
    end
  end
  if not alive then
    stale[#stale + 1] = name
  elseif info[7] == '1' then
    found = found + 1
    for _, v in ipairs({name, node, info[2], info[3], info[4], info[5], info[6] or ''}) do out[#out + 1] = v end
  end
end
for _, name in ipairs(stale) do redis.call('ZREM', key, name) end
return out
)LUA";

// ARGV: prefix. Flat reply: id, {field, value, ...} per live node. A node whose heartbeat expired
// is swept: its rooms leave every index and their keys go.
inline constexpr const char* kNodesScript = R"LUA(
local P = ARGV[1]
local out = {}
for _, id in ipairs(redis.call('ZRANGE', P .. 'nodes', 0, -1)) do
  local h = redis.call('HGETALL', P .. 'node:' .. id)
  if #h == 0 then
    local track = P .. 'noderooms:' .. id
    local rooms = redis.call('HGETALL', track)
    for i = 1, #rooms, 2 do
      local name, keys = rooms[i], rooms[i + 1]
      local claim = redis.call('GET', P .. 'room:' .. name)
      if not claim or claim == id then
        for k in string.gmatch(keys, '%S+') do redis.call('ZREM', k, name) end
        if claim then redis.call('DEL', P .. 'room:' .. name) end
        if redis.call('HGET', P .. 'info:' .. name, 'node') == id then redis.call('DEL', P .. 'info:' .. name) end
      end
    end
    redis.call('DEL', track)
    redis.call('ZREM', P .. 'nodes', id)
  else
    out[#out + 1] = id
    out[#out + 1] = h
  end
end
return out
)LUA";

inline constexpr const char* kAll[kCount] = {kClaimScript,  kUpsertScript, kRefreshScript, kReleaseScript,
                                             kLookupScript, kFindScript,   kListScript,    kNodesScript};

}  // namespace Service::Directory::Scripts
