// Templates as the service knows them: the built-in catalogue plus templates that users
// created on the service, and which of them each user has installed ("bound").
// Built-in templates are installed by default; a user template only for its owner.
#pragma once

#include "common/json.hpp"
#include "storage/db.hpp"
#include "templates/template_catalogue.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestova {

// A built-in template, or one of the viewer's own templates: other users' templates are
// private to them and not found.
[[nodiscard]] std::optional<NoteTemplate> find_template(Db& db, const std::string& id, const std::string& source,
                                                        std::int64_t viewer_id);
[[nodiscard]] bool template_bound(Db& db, std::int64_t user_id, const NoteTemplate& t);
void set_template_bound(Db& db, std::int64_t user_id, const NoteTemplate& t, bool bound);
[[nodiscard]] NoteTemplate create_user_template(Db& db, std::int64_t owner_id, NoteTemplate t);

// {"builtin": [...], "user": [...]}: only installed ones, or the whole marketplace; "user"
// holds the user's own templates.
[[nodiscard]] json template_lists(Db& db, std::int64_t user_id, bool installed_only);

}  // namespace kestova
