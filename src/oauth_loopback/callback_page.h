#pragma once
// The answers the loopback receiver writes: the "Sign-in complete" page, the refusal of a request
// that is not the awaited callback, and "Not Found".
#include <string>
#include <string_view>

namespace kestova::oauth_loopback {

// The product mark shown on the page, a base64 PNG.
[[nodiscard]] std::string_view product_mark_png_base64();

// The HTML 5 page that thanks the user and closes its tab.
[[nodiscard]] std::string callback_page_html();

// The page for a refused request; `reason` is one of the receiver's own texts, written as is.
[[nodiscard]] std::string refusal_page_html(std::string_view reason);

// "HTTP/1.1 {status}", the three headers and `body`, ready to write in one go.
[[nodiscard]] std::string http_response(std::string_view status, std::string_view body);

}  // namespace kestova::oauth_loopback
