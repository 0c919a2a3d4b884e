#pragma once
// Owning handles for libpulse objects: each releases its object exactly once and detaches our
// callbacks first, so none runs afterwards. Releasing a context or a stream needs the main loop
// lock. A context is disconnected on release; a stream must be disconnected (and its closing
// waited for) by its owner before, since that needs the server's answer.
#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <memory>

namespace kestova::audio_host::pulse {

struct MainloopRelease {
  void operator()(pa_threaded_mainloop* loop) const {
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
  }
};
struct ContextRelease {
  void operator()(pa_context* context) const {
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};
struct StreamRelease {
  void operator()(pa_stream* stream) const {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_unref(stream);
  }
};
struct OperationRelease {
  void operator()(pa_operation* operation) const {
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
  }
};

using MainloopHandle = std::unique_ptr<pa_threaded_mainloop, MainloopRelease>;
using ContextHandle = std::unique_ptr<pa_context, ContextRelease>;
using StreamHandle = std::unique_ptr<pa_stream, StreamRelease>;
using OperationHandle = std::unique_ptr<pa_operation, OperationRelease>;

}  // namespace kestova::audio_host::pulse
