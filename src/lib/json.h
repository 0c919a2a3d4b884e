#pragma once
// Every JSON value that crosses the bridge keeps the key order it was built in:
// event payloads and records are read by people in logs and by tests in order.
#include <nlohmann/json.hpp>

namespace kestova {
using Json = nlohmann::ordered_json;
}
