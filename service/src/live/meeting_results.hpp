// What becomes of a live meeting's recognised text: finals are stored with the insights
// drawn from them, and every result goes to the socket that owns the meeting at that moment,
// staying in the meeting's backlog until that socket has written it.
#pragma once

#include "live/live_meetings.hpp"
#include "live/recognition_pool.hpp"
#include "storage/store.hpp"

#include <memory>

namespace kestova {

// The meeting's lane in the pool, sending its output as above. The lane holds the meeting
// weakly: a meeting forgotten by the registry gets no more results.
[[nodiscard]] std::shared_ptr<RecognitionLane> open_recognition_lane(RecognitionPool& pool, Store& store,
                                                                     const std::shared_ptr<LiveMeeting>& meeting);

}  // namespace kestova
