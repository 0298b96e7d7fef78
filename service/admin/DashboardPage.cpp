/*
 * Holds the operator's page and its script as two string literals compiled into the program. The
 * page is a frame of empty elements with ids; the script polls api/state, fills those elements,
 * and posts to the kick and close routes when a button is pressed. The ids in the page, the field
 * names in the state JSON and the route names are the contract between the parts, so a rename has
 * to be made on both sides. The returned views point at static storage and stay valid for the
 * whole run.
 */
#include "service/admin/DashboardPage.h"

namespace Service::Admin {

// The script tag stands last in the body because the script looks up elements as soon as it runs,
// and they have to exist by then. Its relative address, like the script's own requests, is
// resolved against the page's location. The header cells set the row width the script must match:
// six for nodes and seven for rooms, the last one blank for the close button. The token and
// message elements are styled here but created by the script, and only when actions are enabled.
std::string_view DashboardHtml() {
  // A raw literal needs no escapes for quotes or backslashes; it ends at the first closing bracket
  // followed by HTML and a quote, so that sequence must not occur in the page.
  return R"HTML(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Stowaway server</title>
<style>
  body { font: 14px/1.4 sans-serif; margin: 24px; background: #14161c; color: #e6e6e6; }
  h1 { font-size: 20px; margin: 0 0 4px; }
  h2 { font-size: 15px; margin: 24px 0 8px; color: #9fb3ff; }
  .sub { color: #9a9a9a; margin-bottom: 16px; }
  .cards { display: flex; gap: 12px; flex-wrap: wrap; }
  .card { background: #1f2230; border-radius: 8px; padding: 10px 16px; min-width: 120px; }
  .card b { display: block; font-size: 22px; }
  table { border-collapse: collapse; width: 100%; background: #1b1e29; }
  th, td { text-align: left; padding: 6px 10px; border-bottom: 1px solid #2b2f40; }
  th { color: #9a9a9a; font-weight: normal; }
  .bad { color: #ff7a7a; } .good { color: #7dff9a; }
  button { background: #3a3f58; color: #fff; border: 0; border-radius: 4px; padding: 3px 10px; cursor: pointer; }
  button.danger { background: #8a2d3a; }
  #token { width: 260px; }
  #message { margin-left: 12px; color: #ffd27a; }
</style>
</head>
<body>
<h1>Stowaway room server <span id="node"></span></h1>
<div class="sub" id="status">loading…</div>
<div class="cards" id="load"></div>
<h2>Nodes</h2>
<table><thead><tr><th>node</th><th>address</th><th>rooms</th><th>players</th><th>connections</th><th>last heartbeat</th></tr></thead>
<tbody id="nodes"></tbody></table>
<h2>Rooms</h2>
<div id="actions"></div>
<table><thead><tr><th>room</th><th>lobby</th><th>players</th><th>state</th><th>cache</th><th>who</th><th></th></tr></thead>
<tbody id="rooms"></tbody></table>
<script src="dashboard.js"></script>
</body>
</html>
)HTML";
}

// Rates come from the difference between two snapshots, with previous replaced only after a full
// render. If messagesIn goes from 1000 to 1600 while takenMs advances by 2000, the card shows
// 300/s. Polling may fetch the same snapshot twice; the 0.001 floor then avoids a division by zero
// and the rate reads 0/s. The mean turn divides added seconds by added ticks: 0.05 s over 200
// ticks is 250 µs, and a dash appears when no tick was added. Ages are clamped at zero in case the
// browser's clock runs behind the server's.
std::string_view DashboardScript() {
  // The actions box is rebuilt only when actionsEnabled changes or the box is empty; rebuilding it
  // on each poll would wipe a token being typed. The token is kept in sessionStorage, so it
  // survives a reload of the tab, and is read again for each action. say() needs the message
  // element, which exists only with actions enabled, as do the buttons that lead to it. The tables
  // are replaced on every refresh, so each button closes over the room and actor of its own row.
  // After an action the state is fetched at once instead of waiting for the next poll.
  return R"JS('use strict';
let actionsEnabled = false;
const el = (tag, text, cls) => { const e = document.createElement(tag); if (text !== undefined) e.textContent = text; if (cls) e.className = cls; return e; };
const row = cells => { const tr = el('tr'); for (const c of cells) { const td = el('td'); if (c instanceof Node) td.appendChild(c); else td.textContent = c; tr.appendChild(td); } return tr; };
const ago = ms => ms ? Math.max(0, Math.round((Date.now() - ms) / 100) / 10) + ' s ago' : '—';
const bytes = n => n > 1048576 ? (n / 1048576).toFixed(1) + ' MiB' : n > 1024 ? (n / 1024).toFixed(1) + ' KiB' : n + ' B';
let previous = null;

function token() { return sessionStorage.getItem('adminToken') || ''; }
function say(text) { document.getElementById('message').textContent = text; }

async function act(path, body) {
  const r = await fetch(path, { method: 'POST', headers: { 'Content-Type': 'application/json', 'Authorization': 'Bearer ' + token() }, body: JSON.stringify(body) });
  const answer = await r.json().catch(() => ({ message: r.statusText }));
  say(answer.message || r.statusText);
  refresh();
}

function renderActions() {
  const box = document.getElementById('actions');
  box.replaceChildren();
  if (!actionsEnabled) { box.appendChild(el('p', 'Read-only: this node has no admin token set.', 'sub')); return; }
  const input = el('input'); input.id = 'token'; input.type = 'password'; input.placeholder = 'admin token'; input.value = token();
  input.addEventListener('change', () => sessionStorage.setItem('adminToken', input.value));
  box.append(input, el('span', '', ''));
  const m = el('span'); m.id = 'message'; box.appendChild(m);
}

function render(s) {
  document.getElementById('node').textContent = s.clustered ? '— node ' + s.node : '— standalone';
  const status = document.getElementById('status');
  status.textContent = (s.clustered ? (s.directoryAvailable ? 'directory reachable' : 'directory UNREACHABLE: serving this node\'s rooms only') : 'no directory: this node runs alone') + ' · updated ' + ago(s.takenMs);
  status.className = 'sub ' + (s.clustered && !s.directoryAvailable ? 'bad' : '');
  const l = s.load, secs = previous ? Math.max(0.001, (s.takenMs - previous.takenMs) / 1000) : 0;
  const rate = k => previous && secs ? Math.round((l[k] - previous.load[k]) / secs) + '/s' : '—';
  const tick = previous && l.ticks > previous.load.ticks ? ((l.tickSecondsSum - previous.load.tickSecondsSum) / (l.ticks - previous.load.ticks) * 1e6).toFixed(0) + ' µs' : '—';
  const cards = [['rooms', l.rooms], ['players', l.players], ['connections', l.peers], ['messages in', rate('messagesIn')], ['messages out', rate('messagesOut')], ['refused', l.refused], ['redirects', l.redirects], ['mean turn', tick], ['fullest queue', bytes(l.queuedBytesMax)]];
  const load = document.getElementById('load'); load.replaceChildren();
  for (const [k, v] of cards) { const c = el('div', undefined, 'card'); c.append(el('b', String(v)), el('span', k)); load.appendChild(c); }
  const nodes = document.getElementById('nodes'); nodes.replaceChildren();
  if (!s.nodes.length) nodes.appendChild(row([s.clustered ? 'no live nodes listed' : 'standalone', '', '', '', '', '']));
  for (const n of s.nodes) nodes.appendChild(row([n.id + (n.self ? ' (this node)' : ''), n.host + ':' + n.port, n.rooms, n.players, n.peers, ago(n.heartbeatMs)]));
  const rooms = document.getElementById('rooms'); rooms.replaceChildren();
  if (!s.rooms.length) rooms.appendChild(row(['no rooms', '', '', '', '', '', '']));
  for (const r of s.rooms) {
    const who = el('div');
    for (const p of r.players) {
      const line = el('div', '#' + p.actor + ' ' + p.nickname + (p.master ? ' (master)' : ''));
      if (actionsEnabled) { const b = el('button', 'kick'); b.addEventListener('click', () => act('api/players/kick', { room: r.name, actor: p.actor })); line.append(' ', b); }
      who.appendChild(line);
    }
    let close = '';
    if (actionsEnabled) { close = el('button', 'close room', 'danger'); close.addEventListener('click', () => act('api/rooms/close', { room: r.name })); }
    rooms.appendChild(row([r.name, r.lobby, r.players.length + ' / ' + r.maxPlayers, (r.open ? 'open' : 'closed') + (r.visible ? '' : ', hidden'), r.cacheEntries + ' entries, ' + bytes(r.cacheBytes), who, close]));
  }
  previous = s;
}

async function refresh() {
  try {
    const r = await fetch('api/state', { cache: 'no-store' });
    const s = await r.json();
    if (s.actionsEnabled !== actionsEnabled || !document.getElementById('actions').childElementCount) { actionsEnabled = s.actionsEnabled; renderActions(); }
    render(s);
  } catch (e) {
    document.getElementById('status').textContent = 'cannot reach the admin port: ' + e;
  }
}
refresh();
setInterval(refresh, 1000);
)JS";
}

}  // namespace Service::Admin
