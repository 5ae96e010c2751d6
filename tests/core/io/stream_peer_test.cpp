#include "core/io/stream_peer.h"

#include "core/object/script_language.h"
#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

Ref<StreamPeerBuffer> buffer_of(std::initializer_list<uint8_t> p_bytes) {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	Vector<uint8_t> data;
	for (uint8_t b : p_bytes) {
		data.push_back(b);
	}
	spb->set_data_array(data);
	return spb;
}

std::vector<uint8_t> bytes_of(const Ref<StreamPeerBuffer> &p_spb) {
	Vector<uint8_t> data = p_spb->get_data_array();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

TEST(StreamPeerBuffer, HelloWritesAndReadsBack) {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	spb->put_u16(258);
	EXPECT_EQ(bytes_of(spb), (std::vector<uint8_t>{ 2, 1 }));
	EXPECT_EQ(spb->get_position(), 2);
	spb->seek(0);
	EXPECT_EQ(spb->get_u16(), 258);
	EXPECT_EQ(spb->get_available_bytes(), 0);
}

TEST(StreamPeerBuffer, TypedValuesFollowTheByteOrder) {
	for (bool big : { false, true }) {
		Ref<StreamPeerBuffer> spb;
		spb.instantiate();
		spb->set_big_endian(big);
		spb->put_u16(0x0102);
		spb->put_32(-2);
		spb->put_u64(0x0102030405060708ull);
		spb->put_float(1.5f);
		spb->put_double(-0.25);
		std::vector<uint8_t> b = bytes_of(spb);
		ASSERT_EQ(b.size(), 26u);
		EXPECT_EQ(b[0], big ? 1 : 2);
		EXPECT_EQ(b[6], big ? 1 : 8);
		spb->seek(0);
		EXPECT_EQ(spb->get_u16(), 0x0102);
		EXPECT_EQ(spb->get_32(), -2);
		EXPECT_EQ(spb->get_u64(), 0x0102030405060708ull);
		EXPECT_EQ(spb->get_float(), 1.5f);
		EXPECT_EQ(spb->get_double(), -0.25);
	}
}

TEST(StreamPeerBuffer, StringsCarryTheirByteCount) {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	spb->put_utf8_string(String::from_utf8("h\xC3\xA9"));
	spb->put_string("ab");
	EXPECT_EQ(bytes_of(spb), (std::vector<uint8_t>{ 3, 0, 0, 0, 'h', 0xC3, 0xA9, 2, 0, 0, 0, 'a', 'b' }));
	spb->seek(0);
	EXPECT_EQ(spb->get_utf8_string(), String::from_utf8("h\xC3\xA9"));
	EXPECT_EQ(spb->get_string(), "ab");
}

TEST(StreamPeerBuffer, PositionRules) {
	Ref<StreamPeerBuffer> spb = buffer_of({ 1, 2, 3, 4 });
	spb->seek(2);
	const uint8_t four[4] = { 9, 9, 9, 9 };
	EXPECT_EQ(spb->put_data(four, 4), OK);
	EXPECT_EQ(bytes_of(spb), (std::vector<uint8_t>{ 1, 2, 9, 9, 9, 9 }));
	EXPECT_EQ(spb->get_position(), 6);

	// Reading past the end copies what is there and consumes it.
	spb->seek(2);
	uint8_t out[10] = {};
	EXPECT_EQ(spb->get_data(out, 10), ERR_INVALID_PARAMETER);
	EXPECT_EQ(spb->get_position(), 6);
	int received = -1;
	EXPECT_EQ(spb->get_partial_data(out, 10, received), OK);
	EXPECT_EQ(received, 0);

	// Shrinking keeps the position past the end; the next write fills the gap with zeros.
	spb->resize(0);
	EXPECT_EQ(spb->get_available_bytes(), -6);
	EXPECT_EQ(spb->put_data(four, 1), OK);
	EXPECT_EQ(bytes_of(spb), (std::vector<uint8_t>{ 0, 0, 0, 0, 0, 0, 9 }));

	EXPECT_EQ(spb->put_data(four, 0), OK);
	EXPECT_EQ(spb->put_data(four, -1), OK);
	EXPECT_EQ(spb->get_size(), 7);
}

TEST(StreamPeerBuffer, ArraysAreSharedCopyOnWrite) {
	Vector<uint8_t> mine;
	mine.push_back(7);
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	spb->set_data_array(mine);
	spb->put_u8(8);
	EXPECT_EQ(mine[0], 7);

	spb->set_big_endian(true);
	spb->seek(1);
	Ref<StreamPeerBuffer> dup = spb->duplicate();
	EXPECT_EQ(dup->get_position(), 0);
	EXPECT_FALSE(dup->is_big_endian_enabled());
	dup->put_u8(1);
	EXPECT_EQ(bytes_of(spb), (std::vector<uint8_t>{ 8 }));
	EXPECT_EQ(bytes_of(dup), (std::vector<uint8_t>{ 1 }));
}

TEST(StreamPeer, ValueRecordsCarryALengthPrefix) {
	for (bool big : { false, true }) {
		Ref<StreamPeerBuffer> spb;
		spb.instantiate();
		spb->set_big_endian(big);
		spb->put_var(int64_t(5));
		std::vector<uint8_t> b = bytes_of(spb);
		ASSERT_EQ(b.size(), 12u);
		EXPECT_EQ(b[big ? 3 : 0], 8);
		spb->seek(0);
		EXPECT_EQ(int64_t(spb->get_var()), 5);
	}
}

TEST(StreamPeer, ScriptFormsOfReads) {
	Ref<StreamPeerBuffer> spb = buffer_of({ 1, 2, 3, 4 });
	Array partial = spb->call("get_partial_data", 10);
	EXPECT_EQ(int(partial[0]), OK);
	EXPECT_EQ(PackedByteArray(partial[1]).size(), 4);

	Array negative = spb->call("get_data", -1);
	EXPECT_EQ(int(negative[0]), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(PackedByteArray(negative[1]).size(), 0);
}

TEST(StreamPeer, BrokenValueRecordsGiveNilWithReports) {
	struct Case {
		std::vector<uint8_t> bytes;
		const char *message;
	};
	const Case cases[] = {
		{ { 0xFF, 0xFF, 0xFF, 0xFF }, "" },	   // Negative length.
		{ { 8, 0, 0, 0, 2, 0 }, "" },		   // Fewer payload bytes than announced.
		{ { 0xFF, 0xFF, 0xFF, 0x7F, 1 }, "" }, // Two gigabytes announced, one byte sent.
		{ { 4, 0, 0, 0, 0xEE, 0, 0, 0 }, "Error when trying to decode Variant." },
	};
	for (const Case &c : cases) {
		Ref<StreamPeerBuffer> spb;
		spb.instantiate();
		spb->put_data(c.bytes.data(), int(c.bytes.size()));
		spb->seek(0);
		ReportCapture capture;
		EXPECT_EQ(spb->get_var().get_type(), Variant::NIL);
		ASSERT_GE(capture.count(), 1u);
		EXPECT_EQ(capture.reports.back().error, "Condition \"err != OK\" is true. Returning: Variant()");
		EXPECT_EQ(capture.reports.back().message, c.message);
	}
}

TEST(StreamPeer, SeekOutOfRangeReports) {
	Ref<StreamPeerBuffer> spb = buffer_of({ 1 });
	ReportCapture capture;
	spb->seek(-1);
	spb->seek(2);
	EXPECT_EQ(spb->get_position(), 0);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_pos < 0\" is true.");
	EXPECT_EQ(capture.reports[1].error, "Condition \"p_pos > data.size()\" is true.");
}

TEST(StreamPeerExtension, MissingMethodsWarnOncePerProcess) {
	Ref<StreamPeerExtension> ext;
	ext.instantiate();
	ReportCapture capture;
	uint8_t buf[2];
	EXPECT_EQ(ext->get_data(buf, 2), FAILED);
	EXPECT_EQ(ext->get_data(buf, 2), FAILED);
	EXPECT_EQ(ext->get_available_bytes(), -1);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "StreamPeerExtension::_get_data is unimplemented!");
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(capture.reports[1].error, "StreamPeerExtension::_get_available_bytes is unimplemented!");
}

// A script that overrides only "_get_available_bytes" and "_get_data" (two bytes of 0xAB).
class FakeScript : public ScriptInstance {
public:
	bool set(const StringName &, const Variant &) override { return false; }
	bool get(const StringName &, Variant &) const override { return false; }
	void get_property_list(List<PropertyInfo> *) const override {}
	void get_method_list(List<MethodInfo> *) const override {}
	bool has_method(const StringName &p_method) const override { return p_method == StringName("_get_available_bytes") || p_method == StringName("_get_data"); }
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		if (p_method == StringName("_get_available_bytes")) {
			return 5;
		}
		if (p_method == StringName("_get_data") && p_argcount == 3) {
			uint8_t *buffer = reinterpret_cast<uint8_t *>(uintptr_t(int64_t(*p_args[0])));
			for (int64_t i = 0; i < int64_t(*p_args[1]); i++) {
				buffer[i] = 0xAB;
			}
			*reinterpret_cast<int *>(uintptr_t(int64_t(*p_args[2]))) = int(int64_t(*p_args[1]));
			return OK;
		}
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		return Variant();
	}
	void notification(int) override {}
	Variant get_script() const override { return Variant(); }
};

TEST(StreamPeerExtension, ScriptOverridesAreCalled) {
	Ref<StreamPeerExtension> ext;
	ext.instantiate();
	ext->replace_script_instance(memnew(FakeScript));
	EXPECT_EQ(ext->get_available_bytes(), 5);
	EXPECT_EQ(ext->get_u16(), 0xABAB);
	ReportCapture capture;
	int received = -1;
	uint8_t buf[1];
	EXPECT_EQ(ext->get_partial_data(buf, 1, received), FAILED);
}

} // namespace
