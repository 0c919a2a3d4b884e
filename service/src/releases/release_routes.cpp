// The release host: GET /releases/kestova-penvale/{file} answers a file of the folder given with
// --releases (the release manifest "latest.json", packages and their signatures). Only plain
// names of regular files in that folder are served, each at most kMaxReleaseFileBytes. While the
// folder holds no manifest, "latest.json" answers 204 No Content: no release is published.
#include "app/app.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kestova {
namespace {

constexpr std::uintmax_t kMaxReleaseFileBytes = 64ull * 1024 * 1024;
constexpr const char* kManifestName = "latest.json";

// No slash is allowed and the first character cannot be a dot, so a name can reach neither a
// subfolder nor "..".
bool plain_name(const std::string& name) {
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '+' || c == '~';
  };
  return !name.empty() && name.size() <= 200 && name.front() != '.' && std::ranges::all_of(name, allowed);
}

// Just the ending counts, in lower case: "a.deb.sig" is text, "a.DEB" a plain byte stream.
std::string content_type(const std::string& name) {
  if (name.ends_with(".json")) return "application/json";
  if (name.ends_with(".deb")) return "application/vnd.debian.binary-package";
  if (name.ends_with(".sig")) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace

void add_release_routes(App& app) {
  const std::filesystem::path folder = *app.options.releases_dir;
  app.router.add(
      "GET", "/releases/kestova-penvale/{file}", ErrorStyle::service, Access::public_route,
      [folder](RouteContext& ctx) {
        const std::string& name = ctx.req.params.at("file");
        if (!plain_name(name)) throw HttpError(404, "release file not found");
        const std::filesystem::path file = folder / name;
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(file, ec);
        if (name == kManifestName && status.type() == std::filesystem::file_type::not_found) {
          return Response::no_content();
        }
        if (!std::filesystem::is_regular_file(status)) {
          throw HttpError(404, "release file not found");
        }
        if (std::filesystem::file_size(file, ec) > kMaxReleaseFileBytes || ec) {
          throw HttpError(413, "release file too large to serve");
        }
        std::ifstream in(file, std::ios::binary);
        Response response;
        response.content_type = content_type(name);
        response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) throw HttpError(500, "release file unreadable");
        response.headers.emplace_back("Cache-Control", "no-store");
        return response;
      },
      Work::pooled);
}

}  // namespace kestova
