/*
 * Validates the JSON arguments of a command before its body runs. Each ArgType constant pairs a
 * display name with a check function that returns nothing for a good value or a text saying what
 * is wrong. check_arguments walks the ArgSpec list of a command, settles absent keys itself and
 * passes present values to these functions, then wraps their text with the key and command name.
 */
#include "lib/arg_types.h"

#include "lib/text.h"

namespace kestova::arg {
namespace {

using Problem = std::optional<std::string>;

Problem expect_string(const Json& v) {
  if (v.is_string()) return std::nullopt;
  return "expected a string";
}

Problem expect_boolean(const Json& v) {
  if (v.is_boolean()) return std::nullopt;
  return "expected a boolean";
}

// A non-negative number may be stored as a signed integer, so 5 passes in either form; -1 and
// floating-point values are refused.
Problem expect_unsigned(const Json& v) {
  if (v.is_number_unsigned()) return std::nullopt;
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return std::nullopt;
  return "expected an unsigned integer";
}

Problem expect_object(const Json& v) {
  if (v.is_object()) return std::nullopt;
  return "expected an object";
}

// An empty array passes and extra fields are ignored. Records are counted from 0 in the texts.
Problem expect_note_export_records(const Json& v) {
  if (!v.is_array()) return "expected an array of note export records";
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Json& record = v[i];
    if (!record.is_object()) return text::concat("record ", i, " is not an object");
    for (const char* field : {"file_name", "markdown"}) {
      auto it = record.find(field);
      if (it == record.end()) return text::concat("record ", i, " is missing the field `", field, "`");
      if (!it->is_string()) return text::concat("field `", field, "` of record ", i, " must be a string");
    }
  }
  return std::nullopt;
}

// Just `url` is required. An explicit null is accepted for `body` and `timeoutSecs` but refused
// for `method` and `headers`.
Problem expect_api_request(const Json& v) {
  if (!v.is_object()) return "expected a request object";
  auto url = v.find("url");
  if (url == v.end()) return "missing field `url`";
  if (!url->is_string()) return "field `url` must be a string";
  if (auto m = v.find("method"); m != v.end() && !m->is_string()) return "field `method` must be a string";
  if (auto b = v.find("body"); b != v.end() && !b->is_null() && !b->is_string()) {
    return "field `body` must be a string or null";
  }
  if (auto h = v.find("headers"); h != v.end()) {
    if (!h->is_object()) return "field `headers` must be an object";
    for (const auto& [name, value] : h->items()) {
      if (!value.is_string()) return text::concat("header `", name, "` must be a string");
    }
  }
  // A set optional means a problem; its own text is dropped for one that names the field.
  if (auto t = v.find("timeoutSecs"); t != v.end() && !t->is_null() && expect_unsigned(*t)) {
    return "field `timeoutSecs` must be an unsigned integer or null";
  }
  return std::nullopt;
}

}  // namespace

const ArgType kString{"a string", expect_string};
const ArgType kBoolean{"a boolean", expect_boolean};
const ArgType kUnsignedInteger{"an unsigned integer", expect_unsigned};
const ArgType kObject{"an object", expect_object};
const ArgType kNoteExportRecords{"an array of note export records", expect_note_export_records};
const ArgType kApiRequest{"a request record", expect_api_request};

std::optional<std::string> check_arguments(const CommandSpec& spec, const Json& args) {
  static const Json kEmpty = Json::object();
  // Null arguments count as an empty object, so a command without required keys accepts them. The
  // static keeps the reference valid.
  const Json& object = args.is_object() ? args : kEmpty;
  if (!args.is_null() && !args.is_object()) {
    return text::concat("invalid args for command `", spec.name, "`: arguments must be a JSON object");
  }
  for (const ArgSpec& a : spec.args) {
    auto it = object.find(a.key);
    // Null never reaches a check function: {"active": null} is reported as a missing key, while a
    // null `outputDeviceId` is skipped because it may be absent. Keys that the spec does not list
    // are not looked at.
    const bool absent = it == object.end() || it->is_null();
    if (absent) {
      if (a.may_be_absent) continue;
      return text::concat("invalid args `", a.key, "` for command `", spec.name, "`: command ", spec.name,
                          " missing required key ", a.key);
    }
    if (auto problem = a.type.check(*it)) {
      return text::concat("invalid args `", a.key, "` for command `", spec.name, "`: ", *problem);
    }
  }
  return std::nullopt;
}

}  // namespace kestova::arg
