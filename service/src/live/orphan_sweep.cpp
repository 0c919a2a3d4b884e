/*
 * Calls LiveMeetings::evict_orphans() from a timer that arms itself again after each sweep.
 */
#include "live/orphan_sweep.hpp"

#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

namespace kestova {
namespace {

struct Sweep : std::enable_shared_from_this<Sweep> {
  Sweep(boost::asio::io_context& ioc, LiveMeetings& meetings, std::chrono::seconds grace)
      : timer(ioc),
        meetings(meetings),
        grace(grace),
        every(std::max<std::chrono::seconds>(grace / 4, std::chrono::seconds(1))) {}

  void arm() {
    timer.expires_after(every);
    // The waiting handler holds the only lasting reference to the Sweep. When a wait ends with an
    // error, nothing is armed again and the Sweep is freed.
    timer.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
      if (ec) return;
      if (const auto evicted = self->meetings.evict_orphans(std::chrono::steady_clock::now(), self->grace))
        std::cerr << "[live] forgot " << evicted << " meeting(s) whose connection ended\n";
      self->arm();
    });
  }

  boost::asio::steady_timer timer;
  // Held by reference, so the registry must outlive the timer's last sweep.
  LiveMeetings& meetings;
  const std::chrono::seconds grace;
  // A grace of 60 s gives a sweep every 15 s; 2 s would divide down to 0 and is raised to 1 s.
  const std::chrono::seconds every;
};

}  // namespace

void start_orphan_sweep(boost::asio::io_context& ioc, LiveMeetings& meetings, std::chrono::seconds grace) {
  std::make_shared<Sweep>(ioc, meetings, grace)->arm();
}

}  // namespace kestova
