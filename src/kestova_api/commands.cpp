/*
 * Binds two command names to the request and upload procedures and turns their results into JSON
 * or an error text. The two handlers treat exceptions differently: the request handler turns them
 * into a transport code, while the upload handler lets them pass.
 */
#include "kestova_api/commands.h"

#include "common/exception_text.h"
#include "kestova_api/api_request.h"
#include "kestova_api/cos_upload.h"
#include "kestova_api/diagnostic_line.h"
#include "lib/text.h"

namespace kestova::kestova_api {

void bind_commands(CommandRegistry& registry) {
  registry.bind("kestova_api_request", [](const CommandCall& call) -> CommandOutcome {
    // Whatever goes wrong on the worker is a transport failure to the caller.
    try {
      // The record is read inside the try too, so an exception from a malformed one also ends as
      // the unreachable code.
      auto response = perform_api_request(api_request_from_json(call.args.at("request")));
      // Expected failures keep their own text, such as the time-out code.
      if (!response) return std::unexpected(response.error());
      return to_json(*response);
    } catch (...) {
      write_diagnostic_line(text::concat("[api] kestova_api_request failed: ", current_exception_text()));
      return std::unexpected(std::string(kRequestUnreachable));
    }
  });
  registry.bind("upload_cos_object", [](const CommandCall& call) -> CommandOutcome {
    auto result = upload_cos_object({.object_key = call.args.at("objectKey").get<std::string>(),
                                     .content_type = call.args.at("contentType").get<std::string>(),
                                     .body_base64 = call.args.at("bodyBase64").get<std::string>()});
    if (!result) return std::unexpected(result.error());
    return to_json(*result);
  });
}

}  // namespace kestova::kestova_api
