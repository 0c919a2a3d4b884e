// Template outputs: what generation wrote for a meeting, one row per generation.
#pragma once

#include "common/json.hpp"
#include "storage/db.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

struct OutputRow {
  std::int64_t id = 0;
  std::int64_t meeting_id = 0;
  std::string template_id;
  std::string template_source;
  std::string language;
  std::string status;  // "completed" or "failed"
  std::string title;
  std::string markdown;
  json sections = json::array();
  std::optional<std::string> error_message;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

[[nodiscard]] std::int64_t insert_output(Db& db, const OutputRow& row);
[[nodiscard]] std::optional<OutputRow> find_output(Db& db, std::int64_t meeting_id, std::int64_t output_id);
// The newest `limit` outputs, oldest first.
[[nodiscard]] std::vector<OutputRow> list_outputs(Db& db, std::int64_t meeting_id,
                                                  const std::optional<std::string>& template_id, std::int64_t limit);
void update_output(Db& db, std::int64_t output_id, const std::string& title, const std::string& markdown,
                   const json& sections);
[[nodiscard]] json output_json(const OutputRow& row);

}  // namespace kestova
