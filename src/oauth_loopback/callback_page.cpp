#include "oauth_loopback/callback_page.h"

#include "lib/text.h"

namespace kestova::oauth_loopback {
namespace {

// This half stops inside the image's src attribute, right after "base64,", so the mark must follow
// with nothing in between.
constexpr std::string_view kPageStart = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Sign-in complete</title>
<style>
  html, body { height: 100%; margin: 0; }
  body {
    display: flex; align-items: center; justify-content: center;
    font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
    background: radial-gradient(circle at 30% 20%, #faf8f5 0%, #ece8e2 60%, #e2ddd5 100%);
    color: #1f2421;
  }
  main {
    box-sizing: border-box; width: calc(100% - 32px); max-width: 400px; padding: 36px 28px;
    text-align: center; background: #ffffff; border-radius: 16px;
    box-shadow: 0 10px 30px rgba(60, 52, 40, 0.12);
  }
  .badge {
    width: 64px; height: 64px; margin: 0 auto 20px; border-radius: 16px;
    display: flex; align-items: center; justify-content: center;
    background: linear-gradient(135deg, #D4E86A 0%, #9FBE4A 42%, #4F6F2C 100%);
  }
  .badge img { width: 52px; height: 58px; }
  h1 { margin: 0 0 8px; font-size: 22px; }
  p { margin: 0 0 24px; color: #4a514c; }
  button {
    font: inherit; padding: 10px 20px; border: 0; border-radius: 10px; cursor: pointer;
    color: #ffffff; background: #4F6F2C;
  }
</style>
</head>
<body>
<main>
  <div class="badge"><img alt="Kestova Penvale" src="data:image/png;base64,)page";

// The first character closes the src attribute left open by kPageStart. The "page" delimiter is
// needed because the onclick text contains a parenthesis followed by a quote, which would end a
// plain raw string. Browsers may ignore window.close() in a tab no script opened, and the text
// then tells the user to close it.
constexpr std::string_view kPageEnd = R"page("></div>
  <h1>Sign-in complete</h1>
  <p>You can close this tab.</p>
  <button type="button" onclick="window.close()">Close this tab</button>
</main>
<script>setTimeout(function () { window.close(); }, 1200);</script>
</body>
</html>
)page";

}  // namespace

std::string refusal_page_html(std::string_view reason) {
  return text::concat(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Sign-in not completed</title>\n"
      "</head>\n<body>\n<h1>Sign-in not completed</h1>\n<p>",
      reason, "</p>\n<p>Finish the sign-in in the browser window that Kestova Penvale opened.</p>\n</body>\n</html>\n");
}

std::string callback_page_html() { return text::concat(kPageStart, product_mark_png_base64(), kPageEnd); }

// Content-Length counts bytes, not characters: the body "Not Found" gives 9. The empty line after
// it ends the headers.
std::string http_response(std::string_view status, std::string_view body) {
  return text::concat("HTTP/1.1 ", status, "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n",
                      "Content-Length: ", body.size(), "\r\n\r\n", body);
}

}  // namespace kestova::oauth_loopback
