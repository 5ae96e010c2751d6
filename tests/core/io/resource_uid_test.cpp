#include "core/io/resource_uid.h"

#include "file_test_env.h"
#include "test_utils.h"

#include <string>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

class ResourceUIDTest : public TempDirTest {
protected:
	ResourceUID *uids = nullptr;
	void SetUp() override {
		TempDirTest::SetUp();
		uids = memnew(ResourceUID);
	}
	void TearDown() override {
		memdelete(uids);
		TempDirTest::TearDown();
	}
};

TEST_F(ResourceUIDTest, Hello) {
	const ResourceUID::ID id = uids->create_id();
	ASSERT_GE(id, 0);
	const String text = uids->id_to_text(id);
	EXPECT_TRUE(text.begins_with("uid://"));
	EXPECT_EQ(uids->text_to_id(text), id);
	uids->add_id(id, "res://hello.res");
	EXPECT_TRUE(uids->has_id(id));
	EXPECT_EQ(u8(uids->get_id_path(id)), "res://hello.res");
}

TEST_F(ResourceUIDTest, TextForms) {
	struct Case {
		int64_t id;
		const char *text;
	};
	const Case cases[] = {
		{ 0, "uid://" },
		{ 1, "uid://b" },
		{ 25, "uid://0" },
		{ 33, "uid://8" },
		{ 34, "uid://ba" },
		{ -1, "uid://<invalid>" },
		{ INT64_MAX, nullptr },
	};
	for (const Case &c : cases) {
		const String text = uids->id_to_text(c.id);
		if (c.text) {
			EXPECT_EQ(u8(text), c.text) << c.id;
		} else {
			EXPECT_EQ(text.length(), 6 + 13);
		}
		EXPECT_EQ(uids->text_to_id(text), c.id < 0 ? -1 : c.id) << c.id;
	}
	// Decoding-only digits, malformed texts, and wrapping beyond 13 digits.
	struct Decode {
		const char *text;
		int64_t id;
	};
	const Decode decodes[] = {
		{ "uid://z", 25 },
		{ "uid://9", 34 },
		{ "uid://B", -1 },
		{ "uid://b-a", -1 },
		{ "res://b", -1 },
		{ "uid://<invalid>", -1 },
	};
	for (const Decode &d : decodes) {
		EXPECT_EQ(uids->text_to_id(d.text), d.id) << d.text;
	}
	EXPECT_GE(uids->text_to_id("uid://99999999999999999999"), 0);
}

TEST_F(ResourceUIDTest, CreatedIdsAreNewAndValid) {
	for (int i = 0; i < 100; i++) {
		const ResourceUID::ID id = uids->create_id();
		ASSERT_GE(id, 0);
		ASSERT_FALSE(uids->has_id(id));
		uids->add_id(id, "res://x" + itos(i));
	}
}

TEST_F(ResourceUIDTest, RegistryReports) {
	uids->add_id(5, "res://a.res");
	ReportCapture capture;
	uids->add_id(5, "res://b.res");
	EXPECT_EQ(capture.last_error(), "Condition \"unique_ids.has(p_id)\" is true.");
	EXPECT_EQ(u8(uids->get_id_path(5)), "res://a.res");
	uids->set_id(5, "res://c.res");
	EXPECT_EQ(u8(uids->get_id_path(5)), "res://c.res");
	uids->set_id(6, "res://d.res");
	EXPECT_EQ(capture.last_error(), "Condition \"!unique_ids.has(p_id)\" is true.");
	EXPECT_EQ(u8(uids->get_id_path(6)), "");
	EXPECT_EQ(capture.last_error(), "Condition \"!unique_ids.has(p_id)\" is true. Returning: String()");
	uids->remove_id(5);
	EXPECT_FALSE(uids->has_id(5));
	uids->remove_id(5);
	EXPECT_EQ(capture.last_error(), "Condition \"!unique_ids.has(p_id)\" is true.");
	EXPECT_EQ(capture.count(), 4u);

	ResourceUID second;
	EXPECT_EQ(capture.last_error(), "Condition \"singleton != nullptr\" is true.");
	EXPECT_EQ(ResourceUID::get_singleton(), uids);
}

TEST_F(ResourceUIDTest, CacheFile) {
	std::string bytes("\2\0\0\0", 4);
	bytes += std::string("\x22\0\0\0\0\0\0\0", 8) + std::string("\x0b\0\0\0", 4) + "res://a.res";
	bytes += std::string("\x07\0\0\0\0\0\0\0", 8) + std::string("\x06\0\0\0", 4) + "res://";
	write_raw("uid_cache.bin", bytes);
	uids->add_id(99, "res://old.res");
	ASSERT_EQ(uids->load_from_file(spath("uid_cache.bin")), OK);
	EXPECT_FALSE(uids->has_id(99));
	EXPECT_EQ(u8(uids->get_id_path(34)), "res://a.res");
	EXPECT_EQ(u8(uids->get_id_path(7)), "res://");

	// Lengths and counts beyond the end of the file are refused without reading past it.
	for (size_t len = 1; len < bytes.size(); len++) {
		write_raw("cut.bin", bytes.substr(0, len));
		ReportCapture capture;
		EXPECT_EQ(uids->load_from_file(spath("cut.bin")), ERR_FILE_CORRUPT) << len;
	}
	std::string huge = bytes;
	huge[14] = '\xff';
	write_raw("huge.bin", huge);
	ReportCapture capture;
	EXPECT_EQ(uids->load_from_file(spath("huge.bin")), ERR_FILE_CORRUPT);
	EXPECT_EQ(uids->load_from_file(spath("absent.bin")), ERR_CANT_OPEN);
}

// The registry is out of date with its cache file exactly when an entry was added or a path
// really changed.
TEST_F(ResourceUIDTest, ChangedFlag) {
	std::string bytes("\2\0\0\0", 4);
	bytes += std::string("\x22\0\0\0\0\0\0\0", 8) + std::string("\x0b\0\0\0", 4) + "res://a.res";
	bytes += std::string("\x07\0\0\0\0\0\0\0", 8) + std::string("\0\0\0\0", 4);
	write_raw("uid_cache.bin", bytes);
	ASSERT_EQ(uids->load_from_file(spath("uid_cache.bin")), OK);
	EXPECT_FALSE(uids->has_changed());

	uids->set_id(34, "res://a.res");
	uids->set_id(7, "");
	EXPECT_FALSE(uids->has_changed());
	{
		ReportCapture capture;
		uids->add_id(34, "res://b.res");
		uids->set_id(8, "res://c.res");
		EXPECT_EQ(capture.count(), 2u);
	}
	EXPECT_FALSE(uids->has_changed());
	EXPECT_FALSE(uids->has_id(8));

	uids->set_id(34, "");
	EXPECT_TRUE(uids->has_changed());
	EXPECT_EQ(u8(uids->get_id_path(34)), "");

	ASSERT_EQ(uids->load_from_file(spath("uid_cache.bin")), OK);
	uids->add_id(40, "res://new.res");
	EXPECT_TRUE(uids->has_changed());
}
