#include "web/url.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "web/port_number.h"

namespace {

struct AddressCase {
  const char* address;
  const char* host;
  std::int32_t port;
  const char* path;
};

// "\xD6\xD0\xCE\xC4" is 中文 and "\xA3\xB8\xA3\xB1" is ８１ in GBK.
constexpr AddressCase kAddressCases[] = {
    {"pictures.example/12345/10/00/00.gif", "pictures.example", 80, "/12345/10/00/00.gif"},
    {"Pictures.Example/ABC", "pictures.example", 80, "/ABC"},
    {"HTTP://Host:8080/a", "host", 8080, "/a"},
    {"http://Host:8080", "host", 8080, "/"},
    {"Host:8080", "host", 8080, "/"},
    {"pictures.example", "pictures.example", 80, "/"},
    {"", "", 80, "/"},
    {"/x", "", 80, "/x"},
    {"h:8o/x", "h", 8, "/x"},
    {"h:/x", "h", 0, "/x"},
    {"h:0x50/x", "h", 0, "/x"},
    {"h: 81/x", "h", 81, "/x"},
    {"h:\xA3\xB8\xA3\xB1/x", "h", 81, "/x"},
    {"h:80.9/x", "h", 80, "/x"},
    {"h:-1/x", "h", -1, "/x"},
    {"h:1e3/x", "h", 1000, "/x"},
    {"h:4294967376/x", "h", 80, "/x"},
    {"h:80:90/x", "h", 80, "/x"},
    {"h/a:b", "h", 80, "/a:b"},
    {"h?a:b", "h?a", 0, "/"},
    {"\xD6\xD0\xCE\xC4Host/x", "\xD6\xD0\xCE\xC4host", 80, "/x"},
    {"https://x/y", "https", 0, "//x/y"},
    {"http://p/x", "p", 80, "//p/x"},
    {"http:///x", "", 80, "///x"},
    {"http://", "", 80, "//"},
    // Beyond the table: a host found inside the scheme in capitals, a path that keeps its case.
    {"HTTP://T/Q", "t", 80, "//T/Q"},
    {"h:8080", "h", 8080, "/"},
};

}  // namespace

TEST(AddressSplitting, EveryRowOfTheTable) {
  for (const AddressCase& c : kAddressCases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(UrlHost(c.address), Text(c.host));
    EXPECT_EQ(UrlPort(c.address), c.port);
    EXPECT_EQ(UrlPath(c.address), Text(c.path));
  }
}

TEST(PortText, ReadsNumbersTheWayAnAddressPortIsRead) {
  struct Case {
    const char* text;
    std::int32_t port;
  };
  constexpr Case kCases[] = {
      {"", 0},
      {"80", 80},
      {"+81", 81},
      {"-1.5", -1},
      {"\t\r\n\v\f 82", 82},
      {"\xA1\xA1" "83", 83},            // ideographic space
      {"\xA3\xAB\xA3\xB8\xA3\xB4", 84},  // full-width "+84"
      {"1E2", 100},
      {"1d2", 100},
      {"1D+2", 100},
      {"25e-1", 2},
      {"1e", 1},                          // an exponent letter without digits adds nothing
      {"1e+", 1},
      {".5", 0},
      {"8.5e1", 85},
      {"0.0123e4", 123},
      {"00000000000000000000080", 80},   // leading zeros do not count towards the range
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"65536", 65536},
      {"2147483648", -2147483647 - 1},    // low 32 bits read as signed
      {"4294967295", -1},
      {"-4294967216", 80},
      {"9223372036854775807", -1},        // INT64_MAX: low 32 bits are all ones
      {"1e30", -1},                       // saturates at INT64_MAX
      {"-1e30", 0},                       // saturates at INT64_MIN, whose low 32 bits are 0
      {"1e999999999999999999", -1},
      {"1e-999999999999", 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ReadPortNumber(c.text), c.port) << '"' << c.text << '"';
  }
}

TEST(PortText, SaturatesOutsideTheSignedRange) {
  EXPECT_EQ(ReadWholeNumber("1e30"), INT64_MAX);
  EXPECT_EQ(ReadWholeNumber("-1e30"), INT64_MIN);
  EXPECT_EQ(ReadWholeNumber("9223372036854775808"), INT64_MAX);
  EXPECT_EQ(ReadWholeNumber("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ReadWholeNumber("-9223372036854775807"), -INT64_MAX);
  EXPECT_EQ(ReadWholeNumber("4294967376"), 4294967376);
}
