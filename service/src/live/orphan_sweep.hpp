// Forgets live meetings whose socket has been gone for a while (see LiveMeetings::evict_orphans).
#pragma once

#include "live/live_meetings.hpp"

#include <boost/asio/io_context.hpp>

#include <chrono>

namespace kestova {

// Looks every quarter of `grace` (at least every second) for as long as ioc runs.
void start_orphan_sweep(boost::asio::io_context& ioc, LiveMeetings& meetings, std::chrono::seconds grace);

}  // namespace kestova
