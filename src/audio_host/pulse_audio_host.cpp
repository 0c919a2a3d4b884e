// The system's AudioHost on Linux: PulseAudio's client library, which also speaks to PipeWire's
// PulseAudio service. Capture devices are the sources that are not monitors, playback devices
// the sinks; a device's id is its PulseAudio name.
#include <pulse/introspect.h>
#include <pulse/proplist.h>

#include <charconv>
#include <map>
#include <optional>

#include "audio_host/audio_host.h"
#include "audio_host/pulse_connection.h"
#include "audio_host/pulse_input_stream.h"
#include "common/ascii.h"
#include "common/unicode_text.h"

namespace kestova::audio_host {
namespace {

using pulse::PulseConnection;

// Null and blank text both come back absent, so callers have a single case to test: "  USB Mic "
// gives "USB Mic", "   " gives nothing. The result is a copy because the text passed in belongs to
// libpulse and is gone once the query's callback returns.
std::optional<std::string> clean(const char* value) {
  if (!value) return std::nullopt;
  const std::string_view trimmed = unicode::trim_white_space(value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// A key that is not in the list makes pa_proplist_gets return null, which clean() turns into an
// absent value.
std::optional<std::string> property(const pa_proplist* properties, const char* key) {
  return clean(pa_proplist_gets(properties, key));
}

// Sinks cannot be monitors, so the general answer is false; only the source specialisation below
// looks at the record.
template <typename Info>
bool is_monitor(const Info&) {
  return false;
}
template <>
bool is_monitor(const pa_source_info& info) {
  // PulseAudio sets monitor_of_sink to PA_INVALID_INDEX on a source that records no sink, so any
  // other value marks a monitor.
  return info.monitor_of_sink != PA_INVALID_INDEX;
}

// Called from inside the query callbacks, on the loop thread. The record is valid only during that
// call, so each text is copied into the DeviceInfo and no pointer into `info` may be kept.
template <typename Info>
DeviceInfo describe(const Info& info, Direction direction) {
  const pa_proplist* properties = info.proplist;
  DeviceInfo device;
  // Kept exactly as the server spells it, unlike the other texts: the id is passed back to the
  // server in later lookups by name, and a trimmed one might not match.
  device.id = info.name;
  device.direction = direction;
  device.name = clean(info.description);
  device.product_name = property(properties, PA_PROP_DEVICE_PRODUCT_NAME);
  // The ALSA card name stands in when the product name is missing or blank.
  if (!device.product_name) device.product_name = property(properties, "alsa.card_name");
  // Vendor and product ids are only USB identifiers on the USB bus; a device that does not say
  // which bus it is on (a virtual one described by its properties) is taken at its word.
  const auto bus = property(properties, PA_PROP_DEVICE_BUS);
  // With no bus given, or "USB" in any case, the ids are read; with "pci" both stay absent even if
  // the properties hold them.
  if (!bus || ascii::equals_ignoring_case(*bus, "usb")) {
    // Lower case makes ids comparable as plain text: "0A1F" and "0a1f" both become "0a1f".
    if (auto vendor = property(properties, PA_PROP_DEVICE_VENDOR_ID)) device.usb_vendor_id = ascii::lower(*vendor);
    if (auto product = property(properties, PA_PROP_DEVICE_PRODUCT_ID)) {
      device.usb_product_id = ascii::lower(*product);
    }
  }
  return device;
}

// Calls `each` for every record an introspection query returns.
template <typename Info>
struct Visitor {
  // Runs on the loop thread with the loop lock held. It usually captures locals of the waiting
  // function by reference, so that function has to stay in await() until the query is finished or
  // cancelled.
  std::function<void(const Info&)> each;
  static void callback(pa_context*, const Info* info, int eol, void* self) {
    // libpulse calls once per record with eol 0, then once more with a null record and a non-zero
    // eol: positive at the end, negative on failure. Skipping that last call means a failed
    // lookup, such as an unknown name, leaves the caller's result untouched.
    if (info && eol == 0) static_cast<Visitor*>(self)->each(*info);
  }
};

// The names of the default devices; an empty string means that the server named none.
struct ServerDefaults {
  std::string sink;
  std::string source;
};

// One round trip to the server. The lambda captures nothing because libpulse takes a plain
// function pointer, so `defaults` travels through the user data argument.
std::optional<ServerDefaults> server_defaults(PulseConnection::Session& session) {
  ServerDefaults defaults;
  auto done = session.await(pa_context_get_server_info(
      session.context(),
      [](pa_context*, const pa_server_info* info, void* out) {
        // A failed query reports null here and still counts as finished, so both names stay empty
        // and default_device() finds no device.
        if (!info) return;
        auto* d = static_cast<ServerDefaults*>(out);
        // A std::string must not be assigned a null pointer, hence the replacement by "".
        d->sink = info->default_sink_name ? info->default_sink_name : "";
        d->source = info->default_source_name ? info->default_source_name : "";
      },
      &defaults));
  if (!done) return std::nullopt;
  return defaults;
}

std::optional<DeviceInfo> source_named(PulseConnection::Session& session, const std::string& name) {
  std::optional<DeviceInfo> found;
  Visitor<pa_source_info> visit{[&](const pa_source_info& info) {
    // The default source may be a monitor. It is not a capture device, so the lookup then ends
    // with nothing found.
    if (!is_monitor(info)) found = describe(info, Direction::Input);
  }};
  if (!session.await(
          pa_context_get_source_info_by_name(session.context(), name.c_str(), &decltype(visit)::callback, &visit))) {
    return std::nullopt;
  }
  return found;
}

std::optional<DeviceInfo> sink_named(PulseConnection::Session& session, const std::string& name) {
  std::optional<DeviceInfo> found;
  Visitor<pa_sink_info> visit{[&](const pa_sink_info& info) { found = describe(info, Direction::Output); }};
  // Success here only says that the query ran to its end; `found` is still empty when the server
  // knows no sink of that name.
  if (!session.await(
          pa_context_get_sink_info_by_name(session.context(), name.c_str(), &decltype(visit)::callback, &visit))) {
    return std::nullopt;
  }
  return found;
}

// Ties a listener's registration to the lifetime of this object. It shares ownership of the
// connection, so the loop that runs the notices stays alive as long as the subscription does.
class Subscription final : public ChangeSubscription {
 public:
  Subscription(std::shared_ptr<PulseConnection> connection, std::function<void()> on_change)
      : connection_(std::move(connection)), id_(connection_->add_listener(std::move(on_change))) {}
  // remove_listener() takes the loop lock, which is held while notices run, so this waits for a
  // running notice. For the same reason the object must not be destroyed from within its own
  // notice.
  ~Subscription() override { connection_->remove_listener(id_); }
  [[nodiscard]] bool live() const override { return connection_->notifying(); }

 private:
  // Has to stay declared before id_: members are initialised in this order, and id_ comes from a
  // call on connection_.
  std::shared_ptr<PulseConnection> connection_;
  PulseConnection::ListenerId id_;
};

class PulseAudioHost final : public AudioHost {
 public:
  std::vector<DeviceInfo> devices() override {
    auto session = connection_->open();
    if (!session) return {};
    std::vector<DeviceInfo> found;
    Visitor<pa_source_info> sources{[&](const pa_source_info& info) {
      if (!is_monitor(info)) found.push_back(describe(info, Direction::Input));
    }};
    Visitor<pa_sink_info> sinks{[&](const pa_sink_info& info) { found.push_back(describe(info, Direction::Output)); }};
    // The sink query is sent only after the source query has finished, which puts capture devices
    // first in `found`. Both share one session deadline, and if either fails the caller gets an
    // empty list instead of half of one.
    if (!session->await(pa_context_get_source_info_list(session->context(), &decltype(sources)::callback, &sources)) ||
        !session->await(pa_context_get_sink_info_list(session->context(), &decltype(sinks)::callback, &sinks))) {
      return {};
    }
    return found;
  }

  std::optional<DeviceInfo> default_device(Direction direction) override {
    auto session = connection_->open();
    if (!session) return std::nullopt;
    auto defaults = server_defaults(*session);
    if (!defaults) return std::nullopt;
    const std::string& name = direction == Direction::Input ? defaults->source : defaults->sink;
    if (name.empty()) return std::nullopt;
    // This second query runs in the same session, so it has only the time the first one left. A
    // default device that vanished in between gives nothing.
    return direction == Direction::Input ? source_named(*session, name) : sink_named(*session, name);
  }

  std::expected<StreamConfig, std::string> default_input_config(const DeviceInfo& device) override {
    return device_config<pa_source_info>(device, &pa_context_get_source_info_by_name);
  }

  std::expected<StreamConfig, std::string> default_output_config(const DeviceInfo& device) override {
    return device_config<pa_sink_info>(device, &pa_context_get_sink_info_by_name);
  }

  std::expected<std::unique_ptr<InputStream>, std::string> build_input_stream(const DeviceInfo& device,
                                                                              const StreamConfig& config,
                                                                              DataCallback on_data,
                                                                              ErrorCallback on_error) override {
    pulse::RecordSource source{device.id, "Microphone level"};
    // PulseAudio records from sources only, so a capture of an output is opened on the sink's
    // monitor source.
    if (device.direction == Direction::Output) {
      // The session inside monitor_of() ends when it returns, so open_input_stream() starts with a
      // new session and a full timeout.
      auto monitor = monitor_of(device);
      if (!monitor) return std::unexpected(monitor.error());
      source = pulse::RecordSource{std::move(*monitor), "System audio", true};
    }
    return pulse::open_input_stream(connection_, source, config, std::move(on_data), std::move(on_error));
  }

  std::vector<CaptureStreamInfo> capture_streams() override {
    auto session = connection_->open();
    if (!session) return {};
    std::map<std::uint32_t, bool> monitor_sources;
    Visitor<pa_source_info> sources{
        [&](const pa_source_info& info) { monitor_sources[info.index] = is_monitor(info); }};
    std::vector<CaptureStreamInfo> found;
    std::vector<std::uint32_t> source_of;
    Visitor<pa_source_output_info> outputs{[&](const pa_source_output_info& info) {
      CaptureStreamInfo stream;
      stream.id = info.index;
      stream.paused = info.corked != 0;
      stream.application = property(info.proplist, PA_PROP_APPLICATION_NAME);
      stream.binary = property(info.proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
      if (auto pid = property(info.proplist, PA_PROP_APPLICATION_PROCESS_ID)) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(pid->data(), pid->data() + pid->size(), value);
        if (error == std::errc{} && end == pid->data() + pid->size()) stream.process_id = value;
      }
      found.push_back(std::move(stream));
      source_of.push_back(info.source);
    }};
    if (!session->await(pa_context_get_source_info_list(session->context(), &decltype(sources)::callback, &sources)) ||
        !session->await(
            pa_context_get_source_output_info_list(session->context(), &decltype(outputs)::callback, &outputs))) {
      return {};
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
      const auto source = monitor_sources.find(source_of[i]);
      found[i].from_monitor = source != monitor_sources.end() && source->second;
    }
    return found;
  }

  std::unique_ptr<ChangeSubscription> subscribe_changes(std::function<void()> on_change) override {
    return std::make_unique<Subscription>(connection_, std::move(on_change));
  }

 private:
  // The shape shared by libpulse's source and sink lookups by name, which lets device_config()
  // serve both directions.
  template <typename Info>
  using InfoByName = pa_operation* (*)(pa_context*, const char*, void (*)(pa_context*, const Info*, int, void*), void*);

  // The server converts between sample formats, so a stream asks for the device's own format
  // when capture can take it as it is, and for 32-bit float otherwise.
  template <typename Info>
  std::expected<StreamConfig, std::string> device_config(const DeviceInfo& device, InfoByName<Info> query) {
    auto session = connection_->open();
    if (!session) return std::unexpected(session.error());
    std::optional<pa_sample_spec> spec;
    Visitor<Info> visit{[&](const Info& info) { spec = info.sample_spec; }};
    auto done = session->await(query(session->context(), device.id.c_str(), &Visitor<Info>::callback, &visit));
    if (!done) return std::unexpected(done.error());
    // The query finished without a record, for example because the device is gone; the reason is
    // the context's last error.
    if (!spec) return std::unexpected(session->error_text());
    // Either byte order counts as 16-bit, since the stream asks for native order and the server
    // converts. S16BE with 2 channels at 44100 Hz gives I16, 2, 44100; a 24-bit device gives F32.
    // frames_per_read stays 0.
    const bool is_16_bit = spec->format == PA_SAMPLE_S16LE || spec->format == PA_SAMPLE_S16BE;
    return StreamConfig{is_16_bit ? SampleFormat::I16 : SampleFormat::F32, spec->channels, spec->rate};
  }

  // The name of the source that hears what the sink `device` plays.
  std::expected<std::string, std::string> monitor_of(const DeviceInfo& device) {
    auto session = connection_->open();
    if (!session) return std::unexpected(session.error());
    std::optional<std::string> monitor;
    Visitor<pa_sink_info> visit{[&](const pa_sink_info& info) {
      // A null name must not reach the std::string; `monitor` then stays empty and the error
      // return below applies.
      if (info.monitor_source_name) monitor = info.monitor_source_name;
    }};
    auto done = session->await(
        pa_context_get_sink_info_by_name(session->context(), device.id.c_str(), &decltype(visit)::callback, &visit));
    if (!done) return std::unexpected(done.error());
    if (!monitor) return std::unexpected(session->error_text());
    return *monitor;
  }

  // Creating this contacts nothing; the loop starts with the first session or listener.
  std::shared_ptr<PulseConnection> connection_ = std::make_shared<PulseConnection>();
};

}  // namespace

AudioHost& system_audio_host() {
  // The language runs this initialisation once, even when several threads make the first call
  // together.
  static PulseAudioHost host;
  return host;
}

}  // namespace kestova::audio_host
