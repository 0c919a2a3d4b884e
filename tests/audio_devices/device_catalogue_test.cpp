// Names, summaries and the device list on a fake host: the cases a real server cannot produce.
#include "audio_devices/device_catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio_devices/default_device_watcher.h"
#include "audio_devices/name_split.h"
#include "support/fake_audio_host.h"
#include "support/fake_shell.h"

namespace kestova::audio_devices {
namespace {

using audio_host::DeviceInfo;
using audio_host::Direction;

// An empty expected value means that the input holds no name at all, which differs from a name
// without a detail.
struct SplitCase {
  const char* name;
  const char* input;
  std::optional<SplitName> expected;
};

class NameSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(NameSplit, GivesLabelAndDetail) {
  const auto split = split_name(GetParam().input);
  // Stops the test on a mismatch, so the lines below read both values only when both exist.
  ASSERT_EQ(split.has_value(), GetParam().expected.has_value());
  if (!split) return;
  EXPECT_EQ(split->label, GetParam().expected->label);
  EXPECT_EQ(split->detail, GetParam().expected->detail);
}

// Only a parenthesis group that closes at the end of the trimmed name becomes the detail, matched
// with its nesting: "Speakers (Realtek(R) Audio)" splits at the outer pair, "Headset (USB) (2)" at
// the last. If the detail is blank or repeats the label ignoring case, or no label would remain,
// the whole trimmed name stays the label.
INSTANTIATE_TEST_SUITE_P(
    Names, NameSplit,
    ::testing::Values(SplitCase{"nested_parentheses", "Speakers (Realtek(R) Audio)",
                                SplitName{"Speakers", "Realtek(R) Audio"}},
                      SplitCase{"last_parentheses", "Headset (USB) (2)", SplitName{"Headset (USB)", "2"}},
                      SplitCase{"no_parentheses", "Line In", SplitName{"Line In", std::nullopt}},
                      SplitCase{"detail_equal_to_label", "Mic (mic)", SplitName{"Mic (mic)", std::nullopt}},
                      SplitCase{"empty_parentheses", "Mic ()", SplitName{"Mic ()", std::nullopt}},
                      SplitCase{"blank_detail", "Mic (  )", SplitName{"Mic (  )", std::nullopt}},
                      SplitCase{"no_label", " (USB)", SplitName{"(USB)", std::nullopt}},
                      SplitCase{"not_at_the_end", "Mic (USB) front", SplitName{"Mic (USB) front", std::nullopt}},
                      SplitCase{"trimmed", "\t Speakers ( Dock ) \n", SplitName{"Speakers", "Dock"}},
                      SplitCase{"blank", " \t", std::nullopt}, SplitCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty expected value means that the device gets no summary.
struct SummaryCase {
  const char* name;
  DeviceInfo device;
  std::optional<Json> expected;
};

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, LabelsTheDevice) {
  const auto summary = summarize(GetParam().device);
  ASSERT_EQ(summary.has_value(), GetParam().expected.has_value());
  if (!summary) return;
  // The summary is placed in the input slot so that its JSON form can be compared through
  // default_devices_json; the output slot is not used.
  DefaultDevices defaults{summary, std::nullopt};
  EXPECT_EQ(default_devices_json(defaults)["input"], *GetParam().expected);
}

// The name comes first: a detail split from it wins over the product name, which fills in only
// when the name has none and is dropped if it equals the label ignoring case. Without a name the
// product name is split instead, so "Dock (USB)" gives Dock and USB. A missing id leaves its key
// out, while a missing detail is written as null.
INSTANTIATE_TEST_SUITE_P(
    Devices, Summary,
    ::testing::Values(
        SummaryCase{"split_description",
                    DeviceInfo{.id = "mic", .name = "Microphone (Speak 750)", .product_name = "Other"},
                    Json::parse(R"({"id":"mic","label":"Microphone","detail":"Speak 750"})")},
        SummaryCase{"product_as_detail",
                    DeviceInfo{.id = "a", .name = "Analog Stereo", .product_name = "HDA Intel PCH"},
                    Json::parse(R"({"id":"a","label":"Analog Stereo","detail":"HDA Intel PCH"})")},
        SummaryCase{"product_equal_to_label", DeviceInfo{.id = "b", .name = "Speak 750", .product_name = "SPEAK 750"},
                    Json::parse(R"({"id":"b","label":"Speak 750","detail":null})")},
        SummaryCase{"only_a_name", DeviceInfo{.id = "c", .name = "Echo Cancelling Speakerphone"},
                    Json::parse(R"({"id":"c","label":"Echo Cancelling Speakerphone","detail":null})")},
        SummaryCase{"unreadable_name_uses_product", DeviceInfo{.id = "d", .product_name = "Dock (USB)"},
                    Json::parse(R"({"id":"d","label":"Dock","detail":"USB"})")},
        SummaryCase{"no_id", DeviceInfo{.name = "Speakers"}, Json::parse(R"({"label":"Speakers","detail":null})")},
        SummaryCase{"no_name_at_all", DeviceInfo{.id = "e"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the list as a whole: a device with neither name nor product name is skipped and the
// others keep the host's order.
TEST(DeviceList, KeepsOrderLeavesOutUnnamedDevicesAndMarksDefaults) {
  testing::FakeAudioHost host;
  host.device_list = {
      DeviceInfo{.id = "mic",
                 .direction = Direction::Input,
                 .name = "Microphone (Speak 750)",
                 .usb_vendor_id = "0b0e",
                 .usb_product_id = "0422"},
      DeviceInfo{.id = "nameless", .direction = Direction::Input},
      DeviceInfo{.id = "line", .direction = Direction::Input, .product_name = "Line In"},
      DeviceInfo{.id = "spk", .direction = Direction::Output, .name = "Speakers"},
  };
  // The entry labelled from its product name is the default input. Its expected record has no
  // friendlyName, because that key appears only for a device with a name of its own.
  host.default_input = host.device_list[2];
  host.default_output = host.device_list[3];
  // The USB keys are expected only on the device that has them; the others leave them out instead
  // of writing null.
  EXPECT_EQ(device_list_json(host), Json::parse(R"json({"devices":[
    {"id":"mic","label":"Microphone","detail":"Speak 750","friendlyName":"Microphone (Speak 750)","direction":"input",
     "isDefault":false,"usbVendorId":"0b0e","usbProductId":"0422"},
    {"id":"line","label":"Line In","detail":null,"direction":"input","isDefault":true},
    {"id":"spk","label":"Speakers","detail":null,"friendlyName":"Speakers","direction":"output","isDefault":true}]
})json"));
}

// Without a default, isDefault is still present as false, and the defaults record keeps both keys
// with null.
TEST(DeviceList, WithoutDefaultsNothingIsDefaultAndTheRecordIsNull) {
  testing::FakeAudioHost host;
  host.device_list = {DeviceInfo{.id = "spk", .direction = Direction::Output, .name = "Speakers"}};
  EXPECT_FALSE(device_list_json(host)["devices"][0]["isDefault"].get<bool>());
  EXPECT_EQ(default_devices_json(default_devices(host)).dump(), R"({"input":null,"output":null})");
}

// With no ids to compare, a device counts as the default when its label and detail match. Several
// entries can match at once, as the first two do here.
TEST(DeviceList, WithoutIdentifiersTheSameNameIsTheDefault) {
  testing::FakeAudioHost host;
  host.device_list = {DeviceInfo{.direction = Direction::Output, .name = "Speakers (Dock)"},
                      DeviceInfo{.direction = Direction::Output, .name = "SPEAKERS (Dock)"},
                      DeviceInfo{.direction = Direction::Output, .name = "Speakers (dock)"}};
  host.default_output = host.device_list[0];
  const Json devices = device_list_json(host)["devices"];
  EXPECT_TRUE(devices[0]["isDefault"].get<bool>());
  EXPECT_TRUE(devices[1]["isDefault"].get<bool>());   // labels compare ignoring case
  EXPECT_FALSE(devices[2]["isDefault"].get<bool>());  // details byte for byte
}

// The watcher looks at the host for itself every 800 ms only while no notices arrive: a host
// whose notices are live is left alone (an idle program must not keep asking the sound server).
TEST(DefaultDeviceWatcher, LooksForItselfOnlyWithoutLiveNotices) {
  for (const bool live : {false, true}) {
    testing::FakeAudioHost host;
    // Set before the watcher starts, so its whole run sees the same answer.
    host.notices_live = live;
    testing::FakeShell shell;
    DefaultDeviceWatcher watcher(host, shell);
    watcher.start();
    // Taken after start, so queries made while starting are not counted as checks.
    const int at_start = host.default_queries;
    // Long enough for two rounds of 800 ms, at about 800 and 1600 ms, with 400 ms to spare for a
    // slow machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    // Stopped before the counter is read, so no later check can change it.
    watcher.stop();
    const int checks = (host.default_queries - at_start) / 2;  // input and output each time
    if (live) {
      EXPECT_EQ(checks, 0);
    } else {
      // Only a lower bound, because the exact number of rounds depends on thread timing.
      EXPECT_GE(checks, 2);
    }
  }
}

}  // namespace
}  // namespace kestova::audio_devices
