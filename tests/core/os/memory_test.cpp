#include "core/os/memory.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Memory, AllocFreeKeepsCountersBalanced) {
	uint64_t before = Memory::get_static_usage();
	void *p = Memory::alloc_static(100);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(Memory::get_static_usage(), before + 100);
	EXPECT_GE(Memory::get_static_peak_usage(), before + 100);
	EXPECT_EQ(Memory::block_size(p), 100u);
	Memory::free_static(p);
	EXPECT_EQ(Memory::get_static_usage(), before);
}

TEST(Memory, ZeroByteBlockIsValid) {
	uint64_t before = Memory::get_static_usage();
	void *p = Memory::alloc_static(0);
	ASSERT_NE(p, nullptr);
	Memory::free_static(p);
	EXPECT_EQ(Memory::get_static_usage(), before);
}

TEST(Memory, ReallocForms) {
	uint64_t before = Memory::get_static_usage();
	void *p = Memory::realloc_static(nullptr, 32);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(Memory::get_static_usage(), before + 32);

	// The user word survives a reallocation, moved or not.
	*Memory::user_word(p) = 0x1122334455667788ull;
	p = Memory::realloc_static(p, 1 << 20);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::user_word(p), 0x1122334455667788ull);
	EXPECT_EQ(Memory::get_static_usage(), before + (1 << 20));
	uint64_t peak = Memory::get_static_peak_usage();
	EXPECT_GE(peak, before + (1 << 20));

	p = Memory::realloc_static(p, 8);
	EXPECT_EQ(*Memory::user_word(p), 0x1122334455667788ull);
	EXPECT_EQ(Memory::get_static_usage(), before + 8);
	EXPECT_EQ(Memory::get_static_peak_usage(), peak); // Shrinking never lowers the peak.

	EXPECT_EQ(Memory::realloc_static(p, 0), nullptr);
	EXPECT_EQ(Memory::get_static_usage(), before);
}

TEST(Memory, FreeNullReports) {
	ReportCapture cap;
	Memory::free_static(nullptr);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "free_static");
	EXPECT_EQ(cap.reports[0].file, "core/os/memory.cpp");
	EXPECT_EQ(cap.reports[0].line, 148);
	EXPECT_EQ(cap.last_error(), "Condition \"p_ptr == nullptr\" is true.");
}

TEST(Memory, FailedAllocationReportsAndReturnsNull) {
	ReportCapture cap;
	uint64_t before = Memory::get_static_usage();
	EXPECT_EQ(Memory::alloc_static(SIZE_MAX - 8), nullptr);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].line, 77);
	EXPECT_EQ(cap.last_error(), "Condition \"!mem\" is true. Returning: nullptr");
	EXPECT_EQ(Memory::get_static_usage(), before);
}

TEST(Memory, ConcurrentCountersLoseNoUpdate) {
	uint64_t before = Memory::get_static_usage();
	auto work = [] {
		for (int i = 0; i < 20000; i++) {
			void *p = Memory::alloc_static(64);
			Memory::free_static(p);
		}
	};
	std::thread a(work), b(work);
	a.join();
	b.join();
	EXPECT_EQ(Memory::get_static_usage(), before);
	EXPECT_GE(Memory::get_static_peak_usage(), before + 64);
}

namespace {
struct Counted {
	static int constructed;
	static int destroyed;
	int value = 7;
	Counted() { constructed++; }
	~Counted() { destroyed++; }
};
int Counted::constructed = 0;
int Counted::destroyed = 0;
} // namespace

TEST(Memory, ArraysRecordTheirCount) {
	EXPECT_EQ(memnew_arr(int, 0), nullptr);

	Counted::constructed = Counted::destroyed = 0;
	Counted *arr = memnew_arr(Counted, 5);
	ASSERT_NE(arr, nullptr);
	EXPECT_EQ(memarr_len(arr), 5u);
	EXPECT_EQ(Counted::constructed, 5);
	EXPECT_EQ(arr[4].value, 7);
	memdelete_arr(arr);
	EXPECT_EQ(Counted::destroyed, 5);
}

TEST(Memory, MemnewAndMemdelete) {
	uint64_t before = Memory::get_static_usage();
	Counted::constructed = Counted::destroyed = 0;
	Counted *c = memnew(Counted);
	EXPECT_EQ(Counted::constructed, 1);
	EXPECT_EQ(Memory::get_static_usage(), before + sizeof(Counted));
	memdelete(c);
	EXPECT_EQ(Counted::destroyed, 1);
	EXPECT_EQ(Memory::get_static_usage(), before);
}
