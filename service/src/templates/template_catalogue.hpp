// The fifteen built-in note templates and the section kinds that drive generation.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kestova {

struct TemplateSection {
  std::string id;
  std::string title;
  std::string kind;  // "summary", "keyPoints", "decisions", "actionItems", "risks", "followUp"
  std::string instructions;
};

struct NoteTemplate {
  std::string id;
  std::string source;  // "builtin" or "user"
  std::string name;
  std::string icon;
  std::string category;  // built-in only
  std::string meeting_context;
  std::vector<TemplateSection> sections;
};

[[nodiscard]] const std::vector<NoteTemplate>& builtin_templates();
[[nodiscard]] const NoteTemplate* find_builtin_template(const std::string& id);
[[nodiscard]] bool valid_section_kind(const std::string& kind);
[[nodiscard]] nlohmann::json template_json(const NoteTemplate& t, bool bound);

}  // namespace kestova
