/*
 * Turns server snapshots into Prometheus metrics. The constructor registers every family once and
 * keeps references to the series; Update then copies current values into gauges and feeds counters
 * and the histogram with what was added since the previous snapshot, and Text writes out the
 * registry. The snapshots carry running totals while the counters accept only increments, so last_
 * must hold exactly what was counted before. Nothing here locks, so callers have to keep Update
 * and Text apart.
 */
#include "service/admin/Metrics.h"

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include "service/protocol/Protocol.h"

namespace Service::Admin {

using namespace prometheus;

// References into objects the registry owns, so the registry must live at least as long as this
// struct. Members are initialised in declaration order, whatever the order of the initialiser
// list: messages, bytes and queued have to stay declared above the series added from them.
struct Metrics::Families {
  explicit Families(Registry& r)
      : rooms(BuildGauge().Name("stowaway_rooms").Help("Rooms held by this node").Register(r).Add({})),
        players(BuildGauge().Name("stowaway_players").Help("Connections in a room").Register(r).Add({})),
        peers(BuildGauge().Name("stowaway_peers").Help("Connections").Register(r).Add({})),
        messages(BuildCounter().Name("stowaway_messages_total").Help("Messages, per recipient when sent").Register(r)),
        bytes(BuildCounter().Name("stowaway_bytes_total").Help("Message bytes, per recipient when sent").Register(r)),
        refused(BuildCounter().Name("stowaway_refused_total").Help("Operations refused, by error code").Register(r)),
        disconnects(
            BuildCounter().Name("stowaway_disconnects_total").Help("Connections that ended").Register(r).Add({})),
        redirects(BuildCounter()
                      .Name("stowaway_redirects_total")
                      .Help("Clients sent to the node holding their room")
                      .Register(r)
                      .Add({})),
        queued(
            BuildGauge().Name("stowaway_queued_bytes").Help("Unsent and unacknowledged bytes to clients").Register(r)),
        directoryQueue(BuildGauge()
                           .Name("stowaway_directory_queue")
                           .Help("Directory jobs and answers waiting")
                           .Register(r)
                           .Add({})),
        directoryUp(BuildGauge()
                        .Name("stowaway_directory_up")
                        .Help("1 when the room directory is reachable (0 also when there is none)")
                        .Register(r)
                        .Add({})),
        nodes(BuildGauge().Name("stowaway_nodes").Help("Live nodes in the directory").Register(r).Add({})),
        tick(BuildHistogram()
                 .Name("stowaway_tick_seconds")
                 .Help("Time the loop spent on one turn that handled traffic")
                 .Register(r)
                 .Add({}, Histogram::BucketBoundaries(kTickBucketBounds.begin(), kTickBucketBounds.end()))),
        messagesIn(messages.Add({{"direction", "in"}})),
        messagesOut(messages.Add({{"direction", "out"}})),
        bytesIn(bytes.Add({{"direction", "in"}})),
        bytesOut(bytes.Add({{"direction", "out"}})),
        queuedMax(queued.Add({{"of", "fullest_client"}})),
        queuedTotal(queued.Add({{"of", "all_clients"}})) {}

  Gauge& rooms;
  Gauge& players;
  Gauge& peers;
  Family<Counter>& messages;
  Family<Counter>& bytes;
  // Kept as a family, not as fixed series, because its code labels are added by Update as refusals
  // occur.
  Family<Counter>& refused;
  Counter& disconnects;
  Counter& redirects;
  Family<Gauge>& queued;
  Gauge& directoryQueue;
  Gauge& directoryUp;
  Gauge& nodes;
  Histogram& tick;
  Counter& messagesIn;
  Counter& messagesOut;
  Counter& bytesIn;
  Counter& bytesOut;
  Gauge& queuedMax;
  Gauge& queuedTotal;
};

// Families registers itself in *registry_, so registry_ has to be constructed before f_.
Metrics::Metrics() : registry_(std::make_shared<Registry>()), f_(std::make_unique<Families>(*registry_)) {}
// Defined here because deleting the unique_ptr's Families needs the complete type.
Metrics::~Metrics() = default;

namespace {
// Adds the growth of a running total: 100 before and 130 now adds 30. An equal or smaller total
// adds nothing; without the test the unsigned subtraction would wrap to a huge number.
void Grow(Counter& c, std::uint64_t now, std::uint64_t before) {
  if (now > before) c.Increment(static_cast<double>(now - before));
}
}  // namespace

void Metrics::Update(const ServerSnapshot& snap) {
  const ServerStats& s = snap.stats;
  f_->rooms.Set(static_cast<double>(s.rooms));
  f_->players.Set(static_cast<double>(s.players));
  f_->peers.Set(static_cast<double>(s.peers));
  Grow(f_->messagesIn, s.messagesIn, last_.messagesIn);
  Grow(f_->messagesOut, s.messagesOut, last_.messagesOut);
  Grow(f_->bytesIn, s.bytesIn, last_.bytesIn);
  Grow(f_->bytesOut, s.bytesOut, last_.bytesOut);
  Grow(f_->disconnects, s.disconnects, last_.disconnects);
  Grow(f_->redirects, s.redirects, last_.redirects);
  // Starts at 1, so the entry for code 0 is never exported.
  for (std::size_t code = 1; code < s.refusedByCode.size(); ++code) {
    if (s.refusedByCode[code] == 0) continue;  // only codes that happened get a series
    const std::string name(ToString(static_cast<ErrorCode>(code)));
    // Adding labels that already exist returns the existing counter, so calling this for each
    // snapshot continues the same series.
    Grow(f_->refused.Add({{"code", name}}), s.refusedByCode[code], last_.refusedByCode[code]);
  }
  f_->queuedMax.Set(static_cast<double>(s.queuedBytesMax));
  f_->queuedTotal.Set(static_cast<double>(s.queuedBytesTotal));
  f_->directoryQueue.Set(static_cast<double>(s.directoryQueued));
  f_->directoryUp.Set(snap.directoryAvailable ? 1 : 0);
  f_->nodes.Set(static_cast<double>(snap.nodes.size()));
  // Skipped when no turn was added, as there is nothing to observe.
  if (s.ticks > last_.ticks) {
    // ObserveMultiple wants one count per bucket, including the one above the last bound, so
    // tickBuckets must be one longer than kTickBucketBounds. The counts are per bucket and not
    // cumulative: a bucket going from 10 to 14 contributes 4.
    std::vector<double> increments(s.tickBuckets.size());
    for (std::size_t i = 0; i < increments.size(); ++i)
      increments[i] = static_cast<double>(s.tickBuckets[i] - last_.tickBuckets[i]);
    // The sum is passed as a difference too, so that the histogram's average matches the turns
    // just added.
    f_->tick.ObserveMultiple(increments, s.tickSecondsSum - last_.tickSecondsSum);
  }
  // Has to come last, as every difference above is taken against the old values.
  last_ = s;
}

std::string Metrics::Text() const {
  // Collect gathers the current value of each registered family, so the text reflects the latest
  // Update and does not itself read the server.
  return TextSerializer().Serialize(registry_->Collect());
}

}  // namespace Service::Admin
