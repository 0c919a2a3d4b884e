#include "diagnostics/redaction.h"

#include <gtest/gtest.h>

namespace kestova::diagnostics {
namespace {

struct RedactionCase {
  const char* name;
  std::string input;
  std::string expected;
};

class Redaction : public ::testing::TestWithParam<RedactionCase> {};

TEST_P(Redaction, RemovesTokensAndKeepsEverythingElse) {
  EXPECT_EQ(redact_access_tokens(GetParam().input), GetParam().expected);
}

TEST_P(Redaction, RedactingAgainChangesNothing) {
  const std::string once = redact_access_tokens(GetParam().input);
  EXPECT_EQ(redact_access_tokens(once), once);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, Redaction,
    ::testing::Values(
        RedactionCase{"query_value_before_ampersand", "GET /cb?access_token=abc&x=1",
                      "GET /cb?access_token=REDACTED&x=1"},
        RedactionCase{"percent_encoded_upper_key", "ACCESS_TOKEN%3dabc def", "access_token=REDACTED def"},
        RedactionCase{"percent_encoded_upper_3D", "x?access_token%3Dabc", "x?access_token=REDACTED"},
        RedactionCase{"mixed_case_key", "Access_Token=abc", "access_token=REDACTED"},
        RedactionCase{"percent_not_3d_is_kept", "access_token%3Eabc", "access_token%3Eabc"},
        RedactionCase{"value_to_end", "access_token=abc", "access_token=REDACTED"},
        RedactionCase{"empty_value", "access_token=&x=1", "access_token=REDACTED&x=1"},
        RedactionCase{"ends_at_tab", "access_token=a\tb", "access_token=REDACTED\tb"},
        RedactionCase{"ends_at_line_feed", "access_token=a\nb", "access_token=REDACTED\nb"},
        RedactionCase{"ends_at_carriage_return", "access_token=a\rb", "access_token=REDACTED\rb"},
        RedactionCase{"ends_at_space", "access_token=a b", "access_token=REDACTED b"},
        RedactionCase{"ends_at_double_quote", "access_token=a\"b", "access_token=REDACTED\"b"},
        RedactionCase{"ends_at_single_quote", "access_token=a'b", "access_token=REDACTED'b"},
        RedactionCase{"ends_at_less_than", "access_token=a<b", "access_token=REDACTED<b"},
        RedactionCase{"ends_at_greater_than", "access_token=a>b", "access_token=REDACTED>b"},
        RedactionCase{"ends_at_backslash", "access_token=a\\b", "access_token=REDACTED\\b"},
        RedactionCase{"value_keeps_other_punctuation", "access_token=a.b-c_d/e%3D;f,g x", "access_token=REDACTED x"},
        RedactionCase{"json_with_spaces_around_colon", R"({"access_token" : "abc", "n": 1})",
                      R"({"access_token":"REDACTED", "n": 1})"},
        RedactionCase{"json_line_breaks_and_tabs", "{\"access_token\"\r\n\t:\n \"abc\"}",
                      R"({"access_token":"REDACTED"})"},
        RedactionCase{"json_upper_key", R"({"ACCESS_TOKEN":"abc"})", R"({"access_token":"REDACTED"})"},
        RedactionCase{"json_escaped_quotes_inside", R"({"access_token":"a\"b\\","x":2})",
                      R"({"access_token":"REDACTED","x":2})"},
        RedactionCase{"json_unterminated_string", R"({"access_token": "abc)", R"({"access_token":"REDACTED")"},
        RedactionCase{"json_unterminated_after_escape", R"("access_token":"ab\)", R"("access_token":"REDACTED")"},
        RedactionCase{"json_null_left_alone", R"({"access_token" : null})", R"({"access_token" : null})"},
        RedactionCase{"json_number_left_alone", R"({"access_token":12345})", R"({"access_token":12345})"},
        RedactionCase{"json_without_colon_left_alone", R"(["access_token", "abc"])", R"(["access_token", "abc"])"},
        RedactionCase{"json_cut_after_colon", R"({"access_token": )", R"({"access_token": )"},
        RedactionCase{"key_alone", "access_token", "access_token"},
        RedactionCase{"key_prefix_alone", "access_toke", "access_toke"},
        RedactionCase{"other_keys_untouched", "token=def&access=1&id=2", "token=def&access=1&id=2"},
        RedactionCase{"refresh_and_id_token_in_query", "?refresh_token=abc&ID_TOKEN%3Ddef&x=1",
                      "?refresh_token=REDACTED&id_token=REDACTED&x=1"},
        RedactionCase{"refresh_token_in_json", R"({"refresh_token": "abc", "id_token":"d.e.f"})",
                      R"({"refresh_token":"REDACTED", "id_token":"REDACTED"})"},
        RedactionCase{"json_inside_a_json_string", R"({"body":"{\"access_token\": \"abc\",\"n\":1}"})",
                      R"({"body":"{\"access_token\": \"REDACTED\",\"n\":1}"})"},
        RedactionCase{"key_colon_value", "refresh_token: abc123, next", "refresh_token: REDACTED, next"},
        RedactionCase{"key_colon_quoted_value", "id_token: \"abc\"}", "id_token: \"REDACTED\"}"},
        RedactionCase{"key_equals_with_spaces", "access_token = abc;", "access_token = REDACTED;"},
        RedactionCase{"python_style_mapping", "{'access_token': 'abc'}", "{'access_token': 'REDACTED'}"},
        RedactionCase{"key_colon_nothing_left_alone", "access_token:\n", "access_token:\n"},
        RedactionCase{"bearer_header", "Authorization: Bearer abc.DEF-1_2~3+4/5==\r\nX: 1",
                      "Authorization: Bearer REDACTED\r\nX: 1"},
        RedactionCase{"bearer_any_case_in_json", R"({"authorization":"bearer   abc"})",
                      R"({"authorization":"bearer   REDACTED"})"},
        RedactionCase{"bearer_inside_a_word_kept", "Xbearer abc", "Xbearer abc"},
        RedactionCase{"bearer_without_credential_kept", "Bearer  ", "Bearer  "},
        RedactionCase{"url_user_info_removed", "GET https://user:pa%40ss@api.test:8443/x?y=1",
                      "GET https://api.test:8443/x?y=1"},
        RedactionCase{"url_user_name_removed", "ws://name@host", "ws://host"},
        RedactionCase{"url_at_in_path_kept", "https://host/a@b", "https://host/a@b"},
        RedactionCase{"user_info_holding_a_redacted_value", "x://(ACCESS_TOKEN://c::/z//;f@l", "x://l"},
        RedactionCase{"several_tokens_in_one_line", R"(a?access_token=1&b=2 {"access_token":"3"} ACCESS_TOKEN%3D4)",
                      R"(a?access_token=REDACTED&b=2 {"access_token":"REDACTED"} access_token=REDACTED)"},
        RedactionCase{"key_repeated_back_to_back", "access_tokenaccess_token=abc", "access_tokenaccess_token=REDACTED"},
        RedactionCase{"value_holding_another_key", "access_token=access_token%3Dx&y", "access_token=REDACTED&y"},
        RedactionCase{"already_redacted_query", "access_token=REDACTED&x=1", "access_token=REDACTED&x=1"},
        RedactionCase{"already_redacted_json", R"({"access_token":"REDACTED"})", R"({"access_token":"REDACTED"})"},
        RedactionCase{"utf8_around_is_kept", "会议 access_token=秘密 ok ✓", "会议 access_token=REDACTED ok ✓"},
        RedactionCase{"nul_bytes_are_data", "a\0access_token=b\0c d"s, "a\0access_token=REDACTED d"s},
        RedactionCase{"empty_text", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestova::diagnostics
