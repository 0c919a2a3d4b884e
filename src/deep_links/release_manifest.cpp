#include "deep_links/release_manifest.h"

#include <algorithm>
#include <charconv>

#include <tuple>

#include "lib/json.h"

namespace kestova::deep_links {
namespace {

// Accepts plain decimal digits only: "0" and "10" pass, while "", "01", "+1", "1x" and values too
// large for the type give nullopt.
std::optional<unsigned long long> number(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  unsigned long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty pieces are kept, so "1..2" gives "1", "" and "2", and empty text gives one empty piece;
// parse_version relies on this to reject such input. The views point into `text`, which must
// outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool all_digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Pre-release identifiers: numbers compare as numbers and before words.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_number = all_digits(a), b_number = all_digits(b);
  if (a_number && b_number) {
    // Length decides before the digits do, so "9" comes before "10" and numbers too long for an
    // integer type still compare without overflow.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a <=> b;
  }
  if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  return a <=> b;
}

// `object` must be a JSON object, since value() throws on other types. Asking for a Json first
// avoids a conversion error when the field holds, say, a number.
std::string text_field(const Json& object, const char* key) {
  const Json value = object.value(key, Json());
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

std::strong_ordering Version::operator<=>(const Version& other) const {
  if (auto c = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch); c != 0) return c;
  // A release comes after its own pre-releases.
  if (pre_release.empty() || other.pre_release.empty()) return pre_release.empty() <=> other.pre_release.empty();
  // The first differing identifier decides. When the shared ones are equal the shorter list comes
  // first: "1.0.0-rc" is before "1.0.0-rc.1".
  for (std::size_t i = 0; i < std::min(pre_release.size(), other.pre_release.size()); ++i) {
    if (auto c = compare_identifier(pre_release[i], other.pre_release[i]); c != 0) return c;
  }
  return pre_release.size() <=> other.pre_release.size();
}

std::optional<Version> parse_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // Build metadata is cut before the dash is looked for, because it may contain one itself:
  // "1.2.3+a-b" is the release 1.2.3, not a pre-release. "v2.0.4-rc.1+7" gives 2, 0, 4 and the
  // identifiers "rc" and "1".
  if (const std::size_t build = text.find('+'); build != std::string_view::npos) text = text.substr(0, build);
  Version version;
  const std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    for (std::string_view part : split(text.substr(dash + 1), '.')) {
      if (part.empty()) return std::nullopt;
      version.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto parts = split(text, '.');
  if (parts.size() != 3) return std::nullopt;
  auto major = number(parts[0]), minor = number(parts[1]), patch = number(parts[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::expected<ReleaseManifest, std::string> parse_release_manifest(std::string_view json_text) {
  const Json manifest = Json::parse(json_text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    return std::unexpected(std::string("The update manifest is not a JSON object."));
  }
  ReleaseManifest release;
  release.version = text_field(manifest, "version");
  if (release.version.starts_with('v')) release.version.erase(0, 1);
  if (!parse_version(release.version)) {
    return std::unexpected("The update manifest has no valid version: \"" + text_field(manifest, "version") + "\".");
  }
  release.notes = text_field(manifest, "notes");
  release.date = text_field(manifest, "pub_date");
  const Json platforms = manifest.value("platforms", Json());
  const Json target = platforms.is_object() ? platforms.value(std::string(kUpdateTarget), Json()) : Json();
  if (!target.is_object()) {
    return std::unexpected("The update manifest has no download for " + std::string(kUpdateTarget) + ".");
  }
  release.url = text_field(target, "url");
  release.signature = text_field(target, "signature");
  if (release.url.empty() || release.signature.empty()) {
    return std::unexpected("The update manifest's " + std::string(kUpdateTarget) +
                           " entry needs a url and a signature.");
  }
  if (const Json size = target.value("size", Json()); !size.is_null()) {
    if (!size.is_number_unsigned()) {
      return std::unexpected("The update manifest's " + std::string(kUpdateTarget) + " size is not a number of bytes.");
    }
    release.size = size.get<std::uint64_t>();
  }
  return release;
}

}  // namespace kestova::deep_links
