#include "core/io/ip_address.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <utility>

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
		{ "::1", "0:0:0:0:0:0:0:1", false },
		{ "::", "0:0:0:0:0:0:0:0", false },
		{ "FE80::ABCD", "fe80:0:0:0:0:0:0:abcd", false },
		{ "::ffff:10.0.0.1", "10.0.0.1", true },
		{ "1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8", false },
		{ "1::", "1:0:0:0:0:0:0:0", false },
	};
	for (const Case &c : cases) {
		IPAddress ip(c.input);
		EXPECT_TRUE(ip.is_valid()) << c.input;
		EXPECT_FALSE(ip.is_wildcard()) << c.input;
		EXPECT_EQ(ip.is_ipv4(), c.ipv4) << c.input;
		EXPECT_EQ(text(ip), c.output) << c.input;
	}
}

// Inputs and texts produced by python3's ipaddress module (compressed form in, every group
// written out, IPv4-mapped addresses as dotted quads).
TEST(IPAddress, RandomAddressesAgreeWithPythonIpaddress) {
	const std::pair<const char *, const char *> cases[] = {
		{ "7944:a887:aa59:2461::cf75", "7944:a887:aa59:2461:0:0:0:cf75" },
		{ "ae67::fdfc", "ae67:0:0:0:0:0:0:fdfc" },
		{ "1CA9:6CF8:228A:50E1::B2E2:D8E", "1ca9:6cf8:228a:50e1:0:0:b2e2:d8e" },
		{ "d015:669b:6bab:9878:7a9b::", "d015:669b:6bab:9878:7a9b:0:0:0" },
		{ "761:d2db:6e08:0:38ac:6d0b:6334:c59b", "761:d2db:6e08:0:38ac:6d0b:6334:c59b" },
		{ "2D13:B246::A3B9:D83:755E", "2d13:b246:0:0:0:a3b9:d83:755e" },
		{ "4874:79b2:f5db:7b3d:f4fd::", "4874:79b2:f5db:7b3d:f4fd:0:0:0" },
		{ "38E9:9B01:F244:EAC5::800A", "38e9:9b01:f244:eac5:0:0:0:800a" },
		{ "1dfb:5cff:8b80:0:ed52:e1c9:abd4:47a3", "1dfb:5cff:8b80:0:ed52:e1c9:abd4:47a3" },
		{ "C886:807A:7DA0:5A43:AFF2:71E4:BD29:724A", "c886:807a:7da0:5a43:aff2:71e4:bd29:724a" },
		{ "84.122.244.141", "84.122.244.141" },
		{ "::ffff:84.122.244.141", "84.122.244.141" },
		{ "241.163.171.159", "241.163.171.159" },
		{ "::ffff:241.163.171.159", "241.163.171.159" },
		{ "220.182.190.105", "220.182.190.105" },
		{ "::ffff:220.182.190.105", "220.182.190.105" },
		{ "131.226.80.11", "131.226.80.11" },
		{ "::ffff:131.226.80.11", "131.226.80.11" },
		{ "163.230.54.243", "163.230.54.243" },
		{ "178.43.46.101", "178.43.46.101" },
	};
	for (const auto &c : cases) {
		IPAddress ip(c.first);
		EXPECT_TRUE(ip.is_valid()) << c.first;
		EXPECT_EQ(text(ip), c.second) << c.first;
	}
}

// Texts that would otherwise name some other host (an octet cut to its low bits, a group cut to
// four digits, groups missing without "::") are invalid, as python3's ipaddress also finds.
TEST(IPAddress, TextsThatWouldNameAnotherHostAreInvalid) {
	struct Case {
		const char *input;
		const char *message;
	};
	const Case cases[] = {
		{ "1.2.3.300", "Invalid IP address string: 1.2.3.300." },
		{ "1.2.3.256", "Invalid IP address string: 1.2.3.256." },
		{ "1.2.3.-1", "Invalid IP address string: 1.2.3.-1." },
		{ "1.2.3.0x1", "Invalid IP address string: 1.2.3.0x1." },
		{ "01234.1.1.1", "Invalid IP address string: 01234.1.1.1." },
		{ "1..2.3", "Invalid IP address string: 1..2.3." },
		{ "::1.2.3.999", "Invalid IP address string: 1.2.3.999." },
		{ "12345::1", "Invalid IPv6 address: 12345::1." },
		{ "1:2:3:4:5:6:7", "Invalid IPv6 address: 1:2:3:4:5:6:7." },
		{ "1:2:3:4::5:6:7:8", "Invalid IPv6 address: 1:2:3:4::5:6:7:8." },
		{ "1:2:3:4:5:6::1.2.3.4", "Invalid IPv6 address: 1:2:3:4:5:6::1.2.3.4." },
		{ ":1:2:3:4:5:6:7", "Invalid IPv6 address: :1:2:3:4:5:6:7." },
		{ "1:2:3:4:5:6:7:8:", "Invalid IPv6 address: 1:2:3:4:5:6:7:8:." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		IPAddress ip(c.input);
		EXPECT_FALSE(ip.is_valid()) << c.input;
		EXPECT_EQ(text(ip), "") << c.input;
		ASSERT_GE(capture.count(), 1u) << c.input;
		EXPECT_EQ(capture.reports[0].message, c.message) << c.input;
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
