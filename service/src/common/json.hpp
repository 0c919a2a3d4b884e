// The service's JSON value type: request and response bodies, and the JSON held in
// database columns.
#pragma once

#include <nlohmann/json.hpp>

namespace kestova {

using json = nlohmann::json;

}  // namespace kestova
