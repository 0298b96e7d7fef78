// loadgen: rooms x clients streaming at 15 Hz and sending calls against the room server, and the
// same load against a bare relay in the same run as the baseline; prints figures and ratios.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/loadgen/Child.h"
#include "tools/loadgen/LoadClients.h"

namespace {

void Usage() {
  std::printf(
      "usage: loadgen [--rooms N=10] [--clients M=10] [--seconds T=3] [--window S=0] [--rate HZ=15]\n"
      "               [--calls PER_CLIENT_PER_S=2] [--threads N=auto] [--idle N=500] [--only service|relay]\n"
      "  Long run: loadgen --rooms 400 --seconds 60 --window 10\n"
      "  The server and the relay each run in a child process on 127.0.0.1 with an ephemeral port.\n");
}

// Prints nothing for fewer than two windows, where the totals already tell the story; this also
// keeps the division below away from an empty list. Windows are taken as equally long: 60 s in 6
// windows counts each one's messages over 10 s.
void PrintWindows(const char* name, const LoadGen::LoadResult& r) {
  if (r.windows.size() < 2) return;
  std::printf("%s by window:   ", name);
  for (const auto& w : r.windows)
    std::printf(" [p50 %.0f p99 %.0f us, %.0f msg/s, rss %.1f MiB]", w.latency.Percentile(0.5),
                w.latency.Percentile(0.99), static_cast<double>(w.delivered) / (r.seconds / r.windows.size()),
                w.serverRssMiB);
  std::printf("\n");
}

}  // namespace

// Returns 2 for bad arguments, and 0 for --help or a finished run. The ratio targets are only
// printed beside the figures: nothing here compares against them, so the exit status says nothing
// about performance.
int main(int argc, char** argv) {
  LoadGen::LoadConfig config;
  int idle = 500;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the value after the current flag. It captures i by reference and advances it, so the
    // loop's own ++i then lands on the next flag. A flag at the end without a value exits with 2.
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--rooms")
      config.rooms = std::atoi(next());
    else if (a == "--clients")
      config.clientsPerRoom = std::atoi(next());
    else if (a == "--seconds")
      config.seconds = std::atof(next());
    else if (a == "--window")
      config.windowSeconds = std::atof(next());
    else if (a == "--rate")
      config.streamHz = std::atof(next());
    else if (a == "--calls")
      config.callsPerSecond = std::atof(next());
    else if (a == "--threads")
      config.threads = std::atoi(next());
    else if (a == "--idle")
      idle = std::atoi(next());
    else if (a == "--only")
      only = next();
    else {
      Usage();
      return a == "--help" ? 0 : 2;
    }
  }
  const int clients = config.rooms * config.clientsPerRoom;
  // atoi gives 0 for text that is not a number, so "--rooms abc" is turned away here too. The cap
  // is on the product: 400 rooms x 10 clients is 4000 and still passes.
  if (config.rooms <= 0 || config.clientsPerRoom <= 0 || clients > 4000) {
    std::fprintf(stderr, "loadgen: 1..4000 clients (the transport's peer limit per server is 4095)\n");
    return 2;
  }
  std::printf("load: %d rooms x %d clients, %.0f Hz streaming, %.1f calls/s per client, %.0f s\n", config.rooms,
              config.clientsPerRoom, config.streamHz, config.callsPerSecond, config.seconds);

  // The transport walks its whole peer table on every send, so both servers get a table sized to
  // the load, as an operator would (--max-peers).
  const std::size_t peers = static_cast<std::size_t>(clients) + 64;
  // A side skipped by --only keeps its default zeros, which is why the divisions further down are
  // guarded.
  LoadGen::LoadResult relay, service;
  if (only != "service") {
    // The relay's run is finished and its child stopped before the service starts, so the two
    // loads do not compete for the machine.
    LoadGen::Child c = LoadGen::StartChild(LoadGen::Target::BareRelay, peers);
    relay = LoadGen::RunLoad(config, LoadGen::Target::BareRelay, c);
    LoadGen::StopChild(c);
  }
  if (only != "relay") {
    LoadGen::Child c = LoadGen::StartChild(LoadGen::Target::Service, peers);
    service = LoadGen::RunLoad(config, LoadGen::Target::Service, c);
    LoadGen::StopChild(c);
  }

  auto rate = [](const LoadGen::LoadResult& r) { return r.seconds > 0 ? r.delivered / r.seconds : 0.0; };
  // CPU microseconds per thousand delivered messages, which stays comparable when the two sides
  // deliver different amounts: 1.5 s for 300000 messages is 1500000 / 300 = 5000.
  auto cpuPerK = [](const LoadGen::LoadResult& r) {
    return r.delivered > 0 ? r.serverCpuSeconds * 1e6 / (static_cast<double>(r.delivered) / 1000.0) : 0.0;
  };
  // Service over relay, so 2.00 means twice the relay's figure. Without a baseline it gives 0
  // instead of dividing by zero.
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("ready clients: relay %d/%d, service %d/%d\n", relay.ready, clients, service.ready, clients);
  std::printf("%-26s %12s %12s %8s %s\n", "", "bare relay", "service", "ratio", "target");
  std::printf("%-26s %12.0f %12.0f %8.2f\n", "delivered messages/s", rate(relay), rate(service),
              ratio(rate(service), rate(relay)));
  const double p50r = relay.latency.Percentile(0.5), p50s = service.latency.Percentile(0.5);
  const double p99r = relay.latency.Percentile(0.99), p99s = service.latency.Percentile(0.99);
  std::printf("%-26s %12.0f %12.0f %8.2f %s\n", "call round trip p50 (us)", p50r, p50s, ratio(p50s, p50r), "<= 1.25");
  std::printf("%-26s %12.0f %12.0f %8.2f\n", "call round trip p99 (us)", p99r, p99s, ratio(p99s, p99r));
  std::printf("%-26s %12.2f %12.2f %8.2f\n", "server CPU seconds", relay.serverCpuSeconds, service.serverCpuSeconds,
              ratio(service.serverCpuSeconds, relay.serverCpuSeconds));
  std::printf("%-26s %12.1f %12.1f %8.2f %s\n", "CPU us per 1000 delivered", cpuPerK(relay), cpuPerK(service),
              ratio(cpuPerK(service), cpuPerK(relay)), "<= 1.5");
  std::printf("%-26s %12.1f %12.1f %8.2f\n", "server peak RSS (MiB)", relay.serverPeakRssMiB, service.serverPeakRssMiB,
              ratio(service.serverPeakRssMiB, relay.serverPeakRssMiB));
  std::printf("%-26s %12.0f %12.0f\n", "call samples", static_cast<double>(relay.latency.Count()),
              static_cast<double>(service.latency.Count()));
  // CPU seconds over measured seconds: 6 CPU seconds in a 3 s run means two cores kept busy.
  std::printf("%-26s %12.2f %12.2f\n", "server CPU use (cores)",
              relay.seconds > 0 ? relay.serverCpuSeconds / relay.seconds : 0,
              service.seconds > 0 ? service.serverCpuSeconds / service.seconds : 0);
  PrintWindows("relay", relay);
  PrintWindows("service", service);

  // The idle figure concerns the service only; --idle 0 leaves it out.
  if (idle > 0 && only != "relay") {
    // A new process, so that memory the service took during the load run does not blur the growth
    // per idle client.
    LoadGen::Child c = LoadGen::StartChild(LoadGen::Target::Service, static_cast<std::size_t>(idle) + 64);
    const double kib = LoadGen::IdleClientKiB(c, std::min(idle, 4000));
    LoadGen::StopChild(c);
    std::printf("memory per idle connected client: %.1f KiB (target < 64 KiB, %d clients)\n", kib, idle);
  }
  return 0;
}
