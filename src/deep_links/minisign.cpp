/*
 * Checks a file against a minisign signature. Both parsers decode an outer base64 layer into a
 * small text file, check its line count and labels, and decode single lines into fixed-size
 * fields. verify_file then compares the key ids, checks the first signature over the file or its
 * hash, and last checks the second one over the trusted comment. The parsers prove only the
 * format, so the trusted comment deserves belief only after verify_file has succeeded.
 */
#include "deep_links/minisign.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/base64.h"

namespace kestova::deep_links {
namespace {

constexpr std::string_view kInvalid = "Invalid signature: ";
constexpr std::string_view kUntrustedLabel = "untrusted comment:";
constexpr std::string_view kTrustedLabel = "trusted comment: ";

std::unexpected<std::string> invalid(std::string_view why) {
  std::string text(kInvalid);
  text += why;
  return std::unexpected(std::move(text));
}

// The lines of a key or signature file; a final line feed and carriage returns are dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Copies without a bounds check, so callers first test that the data has its exact expected size.
template <std::size_t N>
std::array<std::uint8_t, N> bytes_at(std::string_view data, std::size_t offset) {
  std::array<std::uint8_t, N> out{};
  std::memcpy(out.data(), data.data() + offset, N);
  return out;
}

// Loads the complete file into memory, which verify_file needs only when the signature covers the
// message itself and not its hash.
std::expected<std::string, std::string> read_whole_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::unexpected("Cannot read " + file.string());
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected("Cannot read " + file.string());
  return data;
}

}  // namespace

// The bytes 01 02 03 04 05 06 07 08 give "0807060504030201".
std::string key_id_text(const KeyId& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // minisign reads the id as a little-endian number.
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    text += kHex[*it >> 4];
    text += kHex[*it & 0x0F];
  }
  return text;
}

std::expected<MinisignPublicKey, std::string> parse_public_key(std::string_view base64_key_file) {
  auto file = decode_base64(base64_key_file);
  if (!file) return invalid("the update key is not base64 text (" + file.error() + ")");
  const auto lines = lines_of(*file);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedLabel)) return invalid("the update key is not a key file");
  auto key = decode_base64(lines[1]);
  // The 42 bytes are a two-letter algorithm mark, an 8-byte key id and the 32-byte key, hence the
  // offsets 2 and 10 below.
  if (!key || key->size() != 42 || !key->starts_with("Ed")) return invalid("the update key is not an Ed25519 key");
  return MinisignPublicKey{bytes_at<8>(*key, 2), bytes_at<32>(*key, 10)};
}

std::expected<MinisignSignature, std::string> parse_signature(std::string_view base64_signature_file) {
  auto file = decode_base64(base64_signature_file);
  if (!file) return invalid("the signature is not base64 text (" + file.error() + ")");
  const auto lines = lines_of(*file);
  // The four lines are the untrusted comment, the signature, the trusted comment and the signature
  // over that comment. Neither signature covers the untrusted comment, so its text is not kept.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedLabel) || !lines[2].starts_with(kTrustedLabel)) {
    return invalid("the signature is not a minisign signature file");
  }
  auto signature = decode_base64(lines[1]);
  // These are 2 bytes of mark, 8 of key id and 64 of signature.
  if (!signature || signature->size() != 74) return invalid("the signature line is damaged");
  MinisignSignature parsed;
  // The case of the second letter decides: "ED" signs the BLAKE2b-512 hash of the file, "Ed" the
  // file's own bytes.
  if (signature->starts_with("ED")) {
    parsed.prehashed = true;
  } else if (!signature->starts_with("Ed")) {
    return invalid("the signature uses an unknown algorithm");
  }
  parsed.key_id = bytes_at<8>(*signature, 2);
  parsed.signature = bytes_at<64>(*signature, 10);
  // The label is cut off because the second signature covers the comment's text without it.
  parsed.trusted_comment = std::string(lines[2].substr(kTrustedLabel.size()));
  auto global = decode_base64(lines[3]);
  if (!global || global->size() != 64) return invalid("the trusted comment's signature is damaged");
  parsed.global_signature = bytes_at<64>(*global, 0);
  return parsed;
}

std::expected<void, std::string> verify_file(const std::filesystem::path& file, const MinisignSignature& signature,
                                             const MinisignPublicKey& key) {
  // The id is no proof, only a hint at which key was used; testing it first gives a clearer
  // message than a failed signature would.
  if (signature.key_id != key.key_id) {
    return invalid("the update is signed with key " + key_id_text(signature.key_id) + ", not with the update key " +
                   key_id_text(key.key_id));
  }
  auto message = signature.prehashed ? blake2b512_of_file(file) : read_whole_file(file);
  // Passed on without the "Invalid signature" prefix, so a file that cannot be read is not
  // reported as a bad signature.
  if (!message) return std::unexpected(message.error());
  if (!ed25519_verify(key.key, *message, signature.signature)) {
    return invalid("the downloaded update does not match its signature");
  }
  // The second signature covers the 64 raw bytes of the first one followed by the comment, which
  // ties the comment to this very signature. The explicit length is needed because raw bytes may
  // include zeros.
  std::string signed_comment(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
  signed_comment += signature.trusted_comment;
  if (!ed25519_verify(key.key, signed_comment, signature.global_signature)) {
    return invalid("the trusted comment does not match its signature");
  }
  return {};
}

}  // namespace kestova::deep_links
