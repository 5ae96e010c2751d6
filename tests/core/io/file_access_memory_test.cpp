#include "core/io/file_access_memory.h"

#include "core/io/file_test_env.h"
#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

Ref<FileAccessMemory> over(uint8_t *p_bytes, uint64_t p_length) {
	Ref<FileAccessMemory> f = memnew(FileAccessMemory);
	EXPECT_EQ(f->open_buffer(p_bytes, p_length), OK);
	return f;
}

TEST(FileAccessMemory, HelloReadsTheCallersBytes) {
	uint8_t bytes[] = { 0x01, 0x00, 0x00, 0x00 };
	Ref<FileAccessMemory> f = over(bytes, sizeof(bytes));
	EXPECT_TRUE(f->is_open());
	EXPECT_EQ(f->get_32(), 1u);
	EXPECT_EQ(f->get_length(), 4u);
}

TEST(FileAccessMemory, EndOfFileComesAfterAReadPastTheEnd) {
	uint8_t bytes[] = { 10, 20, 30, 40 };
	Ref<FileAccessMemory> f = over(bytes, sizeof(bytes));
	for (uint8_t expected : bytes) {
		EXPECT_EQ(f->get_error(), OK);
		EXPECT_EQ(f->get_8(), expected);
		EXPECT_FALSE(f->eof_reached());
	}
	// At the end the error is already set, while eof waits for one more read.
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	EXPECT_EQ(f->get_8(), 0);
	EXPECT_TRUE(f->eof_reached());
}

TEST(FileAccessMemory, ShortTransfersWarnAndMoveByTheWholeRequest) {
	ReportCapture capture;
	uint8_t bytes[] = { 1, 2, 3, 4 };
	Ref<FileAccessMemory> f = over(bytes, sizeof(bytes));

	uint8_t out[10] = {};
	EXPECT_EQ(f->get_buffer(out, 10), 4u);
	EXPECT_EQ(f->get_position(), 10u);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(memcmp(out, bytes, 4), 0);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Reading less data than requested");
	EXPECT_EQ(capture.reports.back().type, ERR_REPORT_WARNING);
	EXPECT_EQ(capture.reports.back().file, "core/io/file_access_memory.cpp");
	EXPECT_EQ(capture.reports.back().function, "get_buffer");

	capture.clear();
	const uint8_t src[] = { 7, 8, 9 };
	f->seek(2);
	f->store_buffer(src, 3);
	EXPECT_EQ(bytes[2], 7);
	EXPECT_EQ(bytes[3], 8);
	EXPECT_EQ(f->get_position(), 5u);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Writing less data than requested");
	EXPECT_EQ(capture.reports.back().type, ERR_REPORT_WARNING);
}

TEST(FileAccessMemory, SeekingPastTheEndIsAllowed) {
	ReportCapture capture;
	uint8_t bytes[] = { 1, 2, 3, 4 };
	Ref<FileAccessMemory> f = over(bytes, sizeof(bytes));
	f->seek(100);
	EXPECT_EQ(f->get_position(), 100u);
	uint8_t out[2];
	EXPECT_EQ(f->get_buffer(out, 2), 0u);
	f->seek_end(-1);
	EXPECT_EQ(f->get_8(), 4);
	// Far requests stop at the largest position instead of wrapping round to the start.
	f->seek(UINT64_MAX - 1);
	EXPECT_EQ(f->get_buffer(out, 2), 0u);
	EXPECT_EQ(f->get_position(), UINT64_MAX);
}

TEST(FileAccessMemory, WritesStayInsideTheBuffer) {
	ReportCapture capture;
	uint8_t bytes[4] = {};
	Ref<FileAccessMemory> f = over(bytes, sizeof(bytes));
	f->store_32(0x04030201);
	EXPECT_EQ(bytes[0], 1);
	EXPECT_EQ(bytes[3], 4);
	EXPECT_EQ(capture.count(), 0u);

	f->store_8(5);
	EXPECT_EQ(f->get_position(), 4u);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"pos >= length\" is true.");
}

TEST(FileAccessMemory, HasNoNamedFiles) {
	ReportCapture capture;
	Ref<FileAccessMemory> f = memnew(FileAccessMemory);
	EXPECT_FALSE(f->file_exists("anything"));
	EXPECT_EQ(f->reopen_path("anything", FileAccess::READ), ERR_FILE_NOT_FOUND);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"!files\" is true. Returning: ERR_FILE_NOT_FOUND");
	EXPECT_EQ(capture.reports.back().function, "_open");
}

TEST(FileAccessMemory, UnopenedFileRefusesWithExactTexts) {
	ReportCapture capture;
	Ref<FileAccessMemory> f = memnew(FileAccessMemory);
	EXPECT_FALSE(f->is_open());

	f->seek(1);
	f->seek_end(0);
	f->flush();
	f->store_8(1);
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_EQ(f->get_length(), 0u);
	uint8_t out[1];
	EXPECT_EQ(f->get_buffer(out, 1), UINT64_MAX);
	EXPECT_EQ(f->get_buffer(nullptr, 1), UINT64_MAX);

	const char *expected[] = {
		"Condition \"!data\" is true.",
		"Condition \"!data\" is true.",
		"Condition \"!data\" is true.",
		"Condition \"!data\" is true.",
		"Condition \"!data\" is true. Returning: 0",
		"Condition \"!data\" is true. Returning: 0",
		"Condition \"!data\" is true. Returning: -1",
		"Condition \"!p_dst && p_length > 0\" is true. Returning: -1",
	};
	ASSERT_EQ(capture.count(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		EXPECT_EQ(capture.reports[i].error, expected[i]) << i;
	}

	capture.clear();
	f->store_buffer(nullptr, 3);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_src && p_length > 0\" is true.");

	// A null buffer with a size would leave nothing behind the promised bytes.
	capture.clear();
	EXPECT_EQ(f->open_buffer(nullptr, 4), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_data && p_length > 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_FALSE(f->is_open());
}

TEST(FileAccessMemory, IsNeverOpenedByPath) {
	uint8_t bytes[] = { 1 };
	Ref<FileAccessMemory> f = over(bytes, 1);
	Ref<FileAccess> opened = FileAccess::open("/nonexistent-ozmar-memory", FileAccess::READ);
	EXPECT_TRUE(opened.is_null());
}

} // namespace
