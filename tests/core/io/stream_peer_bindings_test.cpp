#include "core/io/stream_peer.h"
#include "core/io/stream_peer_tcp.h"

#include "drivers/unix/net_socket_posix.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Ref<StreamPeerBuffer> stream_of(const std::vector<uint8_t> &p_bytes) {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	Vector<uint8_t> data;
	for (uint8_t b : p_bytes) {
		data.push_back(b);
	}
	spb->set_data_array(data);
	return spb;
}

std::vector<uint8_t> written(const Ref<StreamPeerBuffer> &p_spb) {
	Vector<uint8_t> data = p_spb->get_data_array();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

TEST(StreamPeerScript, HelloTypedValuesByName) {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	spb->call("put_u16", 0x1234);
	spb->set("big_endian", true);
	EXPECT_TRUE(bool(spb->call("is_big_endian_enabled")));
	spb->call("put_u16", 0x1234);
	EXPECT_EQ(written(spb), (std::vector<uint8_t>{ 0x34, 0x12, 0x12, 0x34 }));

	spb->call("seek", 2);
	EXPECT_EQ(int(spb->call("get_u16")), 0x1234);
	spb->seek(0);
	spb->call("set_big_endian", false);
	EXPECT_EQ(int(spb->call("get_u16")), 0x1234);
}

// Each put writes the value's width in the chosen byte order; the matching get reads it back with
// its own signedness.
TEST(StreamPeerScript, WidthsAndSignedness) {
	struct Case {
		const char *put;
		const char *get;
		int64_t value;
		std::vector<uint8_t> little;
		int64_t read_back;
	};
	const Case cases[] = {
		{ "put_8", "get_8", -1, { 0xFF }, -1 },
		{ "put_8", "get_u8", -1, { 0xFF }, 255 },
		{ "put_u8", "get_8", 0x80, { 0x80 }, -128 },
		{ "put_16", "get_16", -2, { 0xFE, 0xFF }, -2 },
		{ "put_16", "get_u16", -2, { 0xFE, 0xFF }, 65534 },
		{ "put_32", "get_32", -3, { 0xFD, 0xFF, 0xFF, 0xFF }, -3 },
		{ "put_u32", "get_u32", 0xFFFFFFFFll, { 0xFF, 0xFF, 0xFF, 0xFF }, 0xFFFFFFFFll },
		{ "put_64", "get_64", -4, { 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, -4 },
		{ "put_u64", "get_u64", 0x0102030405060708ll, { 8, 7, 6, 5, 4, 3, 2, 1 }, 0x0102030405060708ll },
	};
	for (const Case &c : cases) {
		for (bool big : { false, true }) {
			Ref<StreamPeerBuffer> spb;
			spb.instantiate();
			spb->set_big_endian(big);
			spb->call(c.put, c.value);
			std::vector<uint8_t> expected = c.little;
			if (big) {
				expected.assign(c.little.rbegin(), c.little.rend());
			}
			EXPECT_EQ(written(spb), expected) << c.put << (big ? " big" : " little");
			spb->seek(0);
			EXPECT_EQ(int64_t(spb->call(c.get)), c.read_back) << c.get << (big ? " big" : " little");
		}
	}
}

TEST(StreamPeerScript, FloatsAreTheirIEEEBytes) {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	spb->call("put_float", 1.0);
	spb->set_big_endian(true);
	spb->call("put_double", -2.0);
	EXPECT_EQ(written(spb), (std::vector<uint8_t>{ 0x00, 0x00, 0x80, 0x3F, 0xC0, 0, 0, 0, 0, 0, 0, 0 }));
	spb->seek(0);
	spb->set_big_endian(false);
	EXPECT_EQ(double(spb->call("get_float")), 1.0);
	spb->set_big_endian(true);
	EXPECT_EQ(double(spb->call("get_double")), -2.0);
}

// A read that fails leaves nothing in the value: it is 0, never stale bytes.
TEST(StreamPeerScript, FailedTypedReadsGiveZero) {
	Ref<StreamPeerBuffer> spb = stream_of({ 0xAB, 0xCD });
	ReportCapture capture;
	EXPECT_EQ(int64_t(spb->call("get_u32")), 0);
	EXPECT_EQ(double(spb->call("get_double")), 0.0);
	EXPECT_EQ(capture.count(), 0u);
}

TEST(StreamPeerScript, StringsWithTheirLength) {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	spb->call("put_string", "abc");
	EXPECT_EQ(written(spb), (std::vector<uint8_t>{ 3, 0, 0, 0, 'a', 'b', 'c' }));
	spb->seek(0);
	EXPECT_EQ(String(spb->call("get_string")), "abc");

	// An explicit count reads that many bytes without a length: here the prefix itself.
	spb->seek(0);
	String prefix = spb->call("get_string", 3);
	ASSERT_EQ(prefix.length(), 1);
	EXPECT_EQ(prefix[0], 3);
	EXPECT_EQ(spb->get_position(), 3);

	Ref<StreamPeerBuffer> utf8;
	utf8.instantiate();
	utf8->call("put_utf8_string", String::from_utf8("\xC3\xA9t\xC3\xA9"));
	EXPECT_EQ(written(utf8), (std::vector<uint8_t>{ 5, 0, 0, 0, 0xC3, 0xA9, 't', 0xC3, 0xA9 }));
	utf8->seek(0);
	EXPECT_EQ(String(utf8->call("get_utf8_string")), String::from_utf8("\xC3\xA9t\xC3\xA9"));
}

TEST(StreamPeerScript, Latin1StringsStopAtAZeroByte) {
	Ref<StreamPeerBuffer> spb = stream_of({ 'a', 0, 'b', 0xE9 });
	EXPECT_EQ(String(spb->call("get_string", 4)), "a");
	EXPECT_EQ(spb->get_position(), 4);
	spb->seek(2);
	String latin1 = spb->call("get_string", 2);
	ASSERT_EQ(latin1.length(), 2);
	EXPECT_EQ(latin1[1], 0xE9);
}

TEST(StreamPeerScript, EmptyWritesAreAnsweredWithoutWriting) {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	Array partial = spb->call("put_partial_data", PackedByteArray());
	ASSERT_EQ(partial.size(), 2);
	EXPECT_EQ(int(partial[0]), OK);
	EXPECT_EQ(int(partial[1]), 0);
	EXPECT_EQ(int(spb->call("put_data", PackedByteArray())), OK);
	EXPECT_EQ(spb->get_size(), 0);

	PackedByteArray two;
	two.push_back(1);
	two.push_back(2);
	partial = spb->call("put_partial_data", two);
	EXPECT_EQ(int(partial[0]), OK);
	EXPECT_EQ(int(partial[1]), 2);
}

TEST(StreamPeerScript, BufferOperationsByName) {
	Ref<StreamPeerBuffer> spb = stream_of({ 1, 2, 3, 4, 5, 6 });
	spb->call("seek", 6);
	EXPECT_EQ(int(spb->call("get_position")), 6);
	EXPECT_EQ(int(spb->call("get_available_bytes")), 0);
	spb->call("seek", 5);
	spb->call("resize", 10);
	EXPECT_EQ(int(spb->call("get_size")), 10);
	EXPECT_EQ(int(spb->call("get_available_bytes")), 5);
	EXPECT_EQ(spb->get_position(), 5);

	Variant duplicated = spb->call("duplicate");
	Ref<StreamPeerBuffer> dup(Object::cast_to<StreamPeerBuffer>(duplicated.operator Object *()));
	ASSERT_TRUE(dup.is_valid());
	EXPECT_EQ(dup->get_position(), 0);
	EXPECT_EQ(dup->get_size(), 10);

	{
		ReportCapture quiet;
		spb->resize(-1);
	}
	EXPECT_EQ(spb->get_size(), 10);

	spb->call("clear");
	EXPECT_EQ(spb->get_size(), 0);
	EXPECT_EQ(spb->get_position(), 0);
	EXPECT_EQ(dup->get_size(), 10);
}

// A length read from the stream that is negative as a signed 32-bit count is refused before
// anything is allocated; so is a count larger than what the stream holds.
TEST(StreamPeerScript, StringLengthErrors) {
	const char *methods[] = { "get_string", "get_utf8_string" };
	for (const char *method : methods) {
		ReportCapture capture;
		Ref<StreamPeerBuffer> huge = stream_of({ 0x00, 0x00, 0x00, 0x80, 'a' });
		EXPECT_EQ(String(huge->call(method)), "");
		ASSERT_EQ(capture.count(), 1u) << method;
		EXPECT_EQ(capture.last_error(), "Condition \"p_bytes < 0\" is true. Returning: String()");
		EXPECT_EQ(capture.reports.back().function, method);
		EXPECT_EQ(capture.reports.back().file, "core/io/stream_peer.cpp");

		capture.clear();
		Ref<StreamPeerBuffer> short_data = stream_of({ 9, 0, 0, 0, 'a', 'b' });
		EXPECT_EQ(String(short_data->call(method)), "");
		ASSERT_EQ(capture.count(), 1u) << method;
		EXPECT_EQ(capture.last_error(), "Condition \"err != OK\" is true. Returning: String()");

		capture.clear();
		Ref<StreamPeerBuffer> explicit_count = stream_of({ 'a' });
		EXPECT_EQ(String(explicit_count->call(method, 2)), "");
		EXPECT_EQ(capture.last_error(), "Condition \"err != OK\" is true. Returning: String()");
	}
}

class TCPAccessors : public testing::Test {
protected:
	void SetUp() override { NetSocketPosix::make_default(); }
};

TEST_F(TCPAccessors, HelloNewPeerAnswers) {
	Ref<StreamPeerTCP> tcp;
	tcp.instantiate();
	EXPECT_EQ(int(tcp->call("get_status")), StreamPeerTCP::STATUS_NONE);
	EXPECT_EQ(String(tcp->call("get_connected_host")), "");
	EXPECT_EQ(int(tcp->call("get_connected_port")), 0);
	EXPECT_EQ(int(tcp->call("get_local_port")), 0);
	EXPECT_EQ(int(tcp->call("poll")), OK);
}

TEST_F(TCPAccessors, BindTakesALocalPortOnce) {
	Ref<StreamPeerTCP> tcp;
	tcp.instantiate();
	ReportCapture capture;
	EXPECT_EQ(int(tcp->call("bind", 65536)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"p_port < 0 || p_port > 65535\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports.back().message, "The local port number must be between 0 and 65535 (inclusive).");
	EXPECT_EQ(capture.reports.back().function, "bind");
	EXPECT_EQ(capture.reports.back().file, "core/io/stream_peer_tcp.cpp");
	EXPECT_EQ(int(tcp->call("bind", -1)), ERR_INVALID_PARAMETER);

	EXPECT_EQ(int(tcp->call("bind", 0, "127.0.0.1")), OK);
	EXPECT_GT(int(tcp->call("get_local_port")), 0);
	EXPECT_EQ(int(tcp->call("bind", 0)), ERR_ALREADY_IN_USE);
	EXPECT_EQ(capture.last_error(), "Condition \"_sock->is_open()\" is true. Returning: ERR_ALREADY_IN_USE");
}

TEST_F(TCPAccessors, NoDelayNeedsAnOpenSocket) {
	Ref<StreamPeerTCP> tcp;
	tcp.instantiate();
	ReportCapture capture;
	tcp->call("set_no_delay", true);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"!_sock.is_valid() || !_sock->is_open()\" is true.");
	EXPECT_EQ(capture.reports.back().function, "set_no_delay");

	ASSERT_EQ(tcp->bind(0, IPAddress("127.0.0.1")), OK);
	capture.clear();
	tcp->call("set_no_delay", true);
	EXPECT_EQ(capture.count(), 0u);
}

TEST_F(TCPAccessors, UnresolvableHostNames) {
	Ref<StreamPeerTCP> tcp;
	tcp.instantiate();
	ReportCapture capture;
	EXPECT_EQ(int(tcp->call("connect_to_host", "", 80)), ERR_CANT_RESOLVE);
	EXPECT_EQ(tcp->get_status(), StreamPeerTCP::STATUS_NONE);
}

TEST(TCPWithoutSocket, AvailableBytesReportsTheMissingSocket) {
	NetSocket::set_create_func(nullptr);
	Ref<StreamPeerTCP> tcp;
	{
		ReportCapture creation;
		tcp.instantiate();
	}
	ReportCapture capture;
	EXPECT_EQ(tcp->get_available_bytes(), -1);
	EXPECT_EQ(capture.last_error(), "Condition \"!_sock.is_valid()\" is true. Returning: -1");
	EXPECT_EQ(capture.reports.back().function, "get_available_bytes");
	EXPECT_EQ(tcp->bind(0, IPAddress("*")), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Condition \"!_sock.is_valid()\" is true. Returning: ERR_UNAVAILABLE");
	tcp.unref();
	NetSocketPosix::make_default();
}

} // namespace
