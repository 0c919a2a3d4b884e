#include "common/base64.h"

#include <gtest/gtest.h>

namespace kestova {
namespace {

struct DecodeCase {
  const char* name;
  const char* encoded;
  // A std::string, because a result may hold zero bytes: AAAA decodes to three of them.
  std::string decoded;
};

class Base64Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Decode, DecodesPaddedAndUnpadded) {
  auto decoded = decode_base64(GetParam().encoded);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(*decoded, GetParam().decoded);
}

TEST(Base64Encode, PadsToFourSymbols) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"A", "QQ=="}, {"AB", "QUI="}, {"ABC", "QUJD"}, {"\xfb\xff", "+/8="}, {std::string(3, '\0'), "AAAA"}};
  for (const auto& [bytes, encoded] : cases) EXPECT_EQ(encode_base64(bytes), encoded) << encoded;
}

TEST(Base64Encode, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  for (std::size_t length : {254u, 255u, 256u}) {
    EXPECT_EQ(decode_base64(encode_base64(bytes.substr(0, length))), bytes.substr(0, length)) << length;
  }
}

using namespace std::string_literals;

// In plus_and_slash the symbols stand for 62, 63 and 60, so the bits 111110 111111 111100 give the
// bytes FB and FF with two zero bits left over.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Decode,
                         ::testing::Values(DecodeCase{"empty", "", ""}, DecodeCase{"one_byte_padded", "QQ==", "A"},
                                           DecodeCase{"one_byte_unpadded", "QQ", "A"},
                                           DecodeCase{"two_bytes_padded", "QUI=", "AB"},
                                           DecodeCase{"three_bytes", "QUJD", "ABC"},
                                           DecodeCase{"plus_and_slash", "+/8=", "\xfb\xff"},
                                           DecodeCase{"binary_zeros", "AAAA", "\0\0\0"s}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  const char* encoded;
  const char* error;
};

class Base64Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Base64Errors, NamesTheProblem) {
  auto decoded = decode_base64(GetParam().encoded);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error(), GetParam().error);
}

// Symbols are named by their decimal byte value: 45 is the hyphen, 32 the space and 61 the equals
// sign. The last Q of QUJDQ holds six bits, too few for a byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Errors,
    ::testing::Values(ErrorCase{"url_safe_alphabet", "QU-_", "invalid symbol 45 at offset 2"},
                      ErrorCase{"white_space", "QUJD QUJD", "invalid symbol 32 at offset 4"},
                      ErrorCase{"padding_in_the_middle", "QQ==QUJD", "invalid symbol 61 at offset 2"},
                      ErrorCase{"three_padding_characters", "Q===", "invalid symbol 61 at offset 1"},
                      ErrorCase{"dangling_symbol", "QUJDQ", "invalid input length"},
                      ErrorCase{"short_padding", "QQ=", "invalid padding"},
                      ErrorCase{"padding_alone", "==", "invalid padding"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestova
