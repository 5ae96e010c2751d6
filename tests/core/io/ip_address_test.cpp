#include "core/io/ip_address.h"

#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

std::string text(const IPAddress &p_ip) {
	return String(p_ip).utf8().get_data();
}

TEST(IPAddress, HelloParsesAndPrintsAnIPv4Address) {
	IPAddress ip("10.0.0.1");
	EXPECT_TRUE(ip.is_valid());
	EXPECT_TRUE(ip.is_ipv4());
	const uint8_t expected[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 0, 0, 1 };
	EXPECT_EQ(memcmp(ip.get_ipv6(), expected, 16), 0);
	EXPECT_EQ(text(ip), "10.0.0.1");
}

TEST(IPAddress, TextsParseToTheirCanonicalForm) {
	struct Case {
		const char *input;
		const char *output;
		bool ipv4;
	};
	const Case cases[] = {
		{ "192.168.0.1", "192.168.0.1", true },
		{ "1.2.3.300", "1.2.3.44", true }, // Each octet keeps its low 8 bits.
		{ "::1", "0:0:0:0:0:0:0:1", false },
		{ "::", "0:0:0:0:0:0:0:0", false },
		{ "FE80::ABCD", "fe80:0:0:0:0:0:0:abcd", false },
		{ "::ffff:10.0.0.1", "10.0.0.1", true },
		{ "1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8", false },
		{ "12345::1", "1234:0:0:0:0:0:0:1", false },
		{ "1::", "1:0:0:0:0:0:0:0", false },
		{ "1:2:3:4:5:6::1.2.3.4", "1:2:3:4:5:6:102:304", false },
	};
	for (const Case &c : cases) {
		IPAddress ip(c.input);
		EXPECT_TRUE(ip.is_valid()) << c.input;
		EXPECT_FALSE(ip.is_wildcard()) << c.input;
		EXPECT_EQ(ip.is_ipv4(), c.ipv4) << c.input;
		EXPECT_EQ(text(ip), c.output) << c.input;
	}
}

TEST(IPAddress, WildcardIsNotValid) {
	IPAddress ip("*");
	EXPECT_TRUE(ip.is_wildcard());
	EXPECT_FALSE(ip.is_valid());
	EXPECT_EQ(text(ip), "*");
	EXPECT_EQ(text(IPAddress()), "");
}

TEST(IPAddress, EqualityNeedsTwoValidAddresses) {
	EXPECT_TRUE(IPAddress("127.0.0.1") == IPAddress(127, 0, 0, 1));
	EXPECT_TRUE(IPAddress("::ffff:127.0.0.1") == IPAddress("127.0.0.1"));
	EXPECT_FALSE(IPAddress() == IPAddress());
	EXPECT_FALSE(IPAddress("*") == IPAddress("*"));
}

TEST(IPAddress, TextsThatAreNotAddressesReport) {
	const char *inputs[] = { "", "1.2.3", "1.2.3.4.5", "localhost" };
	for (const char *input : inputs) {
		ReportCapture capture;
		IPAddress ip(input);
		EXPECT_FALSE(ip.is_valid()) << input;
		EXPECT_EQ(text(ip), "") << input;
		ASSERT_EQ(capture.count(), 1u) << input;
		EXPECT_EQ(capture.reports[0].error, "Invalid IP address.");
		EXPECT_EQ(capture.reports[0].function, "IPAddress");
	}
}

TEST(IPAddress, InvalidIPv6CharacterLeavesTheAddressInvalidAndZero) {
	ReportCapture capture;
	IPAddress ip("fe80::1%eth0");
	EXPECT_FALSE(ip.is_valid());
	const uint8_t zero[16] = {};
	EXPECT_EQ(memcmp(ip.get_ipv6(), zero, 16), 0);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed.");
	EXPECT_EQ(capture.reports[0].message, "Invalid character in IPv6 address: fe80::1%eth0.");
	EXPECT_EQ(capture.reports[0].function, "_parse_ipv6");
}

TEST(IPAddress, DotInANonFinalGroupIsRefusedByTheGroupReader) {
	ReportCapture capture;
	IPAddress ip("1.2::3");
	EXPECT_FALSE(ip.is_valid());
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "_parse_hex");
	EXPECT_EQ(capture.reports[0].message, "Invalid character in IPv6 address: 1.2::3.");
}

// Texts with more entries than the eight the address holds, or with two zero runs, would write
// past the address: they are refused whole.
TEST(IPAddress, TextsThatDoNotFitAreRefused) {
	const char *inputs[] = { "1:2:3:4:5:6:7:8::", "1:2:3:4:5:6:7:8:9", "1::2::3", "1:::2", "1:2:3:4:5:6:7:1.2.3.4", "1:2:3:4:5:6:7:8:9:10:11:12" };
	for (const char *input : inputs) {
		ReportCapture capture;
		IPAddress ip(input);
		EXPECT_FALSE(ip.is_valid()) << input;
		ASSERT_EQ(capture.count(), 1u) << input;
		EXPECT_EQ(capture.reports[0].message, std::string("Invalid IPv6 address: ") + input + ".");
	}
}

TEST(IPAddress, ShortIPv4TailReportsTheSliceCount) {
	ReportCapture capture;
	IPAddress ip("::1.2.3");
	EXPECT_FALSE(ip.is_valid());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"slices != 4\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Invalid IP address string: 1.2.3.");
}

TEST(IPAddress, IPv4OfAnIPv6AddressReportsAndStillGivesTheLastBytes) {
	ReportCapture capture;
	IPAddress ip("1:2:3:4:5:6:7:8");
	const uint8_t *v4 = ip.get_ipv4();
	EXPECT_EQ(v4[0], 0);
	EXPECT_EQ(v4[1], 7);
	EXPECT_EQ(v4[3], 8);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!is_ipv4()\" is true. Returning: &(field8[12])");
	EXPECT_EQ(capture.reports[0].message, "IPv4 requested, but current IP is IPv6.");
}

} // namespace
