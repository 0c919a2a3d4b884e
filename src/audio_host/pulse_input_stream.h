#pragma once
// A PulseAudio record stream behind the InputStream interface. Its state and read callbacks run
// on the connection's loop thread (see pulse_connection.h); destroying the stream takes the
// loop lock and detaches them, so none runs afterwards.
#include <memory>
#include <string>

#include "audio_host/audio_host.h"
#include "audio_host/pulse_connection.h"

namespace kestova::audio_host::pulse {

// Where a record stream reads from.
struct RecordSource {
  std::string name;             // the PulseAudio source name
  const char* stream_name;      // how the stream is listed in the server's mixers
  bool stay_on_source = false;  // never moved to another source; killed when the source goes
};

// Connects a record stream on `source`, corked until start(). Returns when the server has
// accepted or refused it.
[[nodiscard]] std::expected<std::unique_ptr<InputStream>, std::string> open_input_stream(
    std::shared_ptr<PulseConnection> connection, const RecordSource& source, const StreamConfig& config,
    DataCallback on_data, ErrorCallback on_error);

}  // namespace kestova::audio_host::pulse
