/*
 * Finds an embedded asset by request path and unpacks its Brotli bytes into a string. The path
 * comparison is exact and case-sensitive, and the pointer returned refers to the table's own
 * entry, or is null when no path matches.
 */
#include <brotli/decode.h>

#include "assets/embedded_assets.h"

namespace kestova::assets {

const EmbeddedAsset* find_asset(std::string_view request_path) {
  if (auto query = request_path.find_first_of("?#"); query != std::string_view::npos) {
    request_path = request_path.substr(0, query);
  }
  // Tested after the cut above, so "/?x=1" first becomes "/" and then "/index.html".
  if (request_path.empty() || request_path == "/") request_path = "/index.html";
  for (const EmbeddedAsset& asset : embedded_assets()) {
    if (asset.path == request_path) return &asset;
  }
  return nullptr;
}

std::expected<std::string, std::string> decompress(const EmbeddedAsset& asset) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::unexpected("cannot create brotli decoder");
  std::string out;
  const uint8_t* next_in = asset.brotli.data();
  std::size_t available_in = asset.brotli.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    // Offering no output space makes the decoder keep its output inside, and
    // BrotliDecoderTakeOutput then hands it over; a `produced` of 0 on entry asks for as much as
    // is ready.
    std::size_t available_out = 0;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, nullptr, nullptr);
    std::size_t produced = 0;
    const uint8_t* chunk = BrotliDecoderTakeOutput(state, &produced);
    out.append(reinterpret_cast<const char*>(chunk), produced);
  }
  BrotliDecoderDestroyInstance(state);
  // Truncated data leaves the loop asking for more input, so it counts as corrupt too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::unexpected("corrupt asset " + std::string(asset.path));
  return out;
}

}  // namespace kestova::assets
