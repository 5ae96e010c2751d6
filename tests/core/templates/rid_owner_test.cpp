#include "core/templates/rid_owner.h"

#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

struct Counted {
	static int alive;
	int value = 0;
	explicit Counted(int p_value = 0)
		: value(p_value) { alive++; }
	~Counted() { alive--; }
};
int Counted::alive = 0;

TEST(RidAllocTest, ReserveThenBuildThenFree) {
	ReportCapture reports;
	RID_Alloc<Counted, true> owner;
	RID rid = owner.allocate_rid();
	EXPECT_TRUE(owner.owns(rid));
	EXPECT_EQ(owner.get_or_null(rid), nullptr);
	EXPECT_EQ(reports.last_error(), "Attempting to use an uninitialized RID");
	owner.initialize_rid(rid, 7);
	ASSERT_NE(owner.get_or_null(rid), nullptr);
	EXPECT_EQ(owner.get_or_null(rid)->value, 7);
	owner.free(rid);
	EXPECT_FALSE(owner.owns(rid));
	EXPECT_EQ(owner.get_or_null(rid), nullptr);
	EXPECT_EQ(Counted::alive, 0);
	// A new object in the freed slot gets another validator, so the old RID stays dead.
	RID again = owner.make_rid(1);
	EXPECT_EQ(again.get_local_index(), rid.get_local_index());
	EXPECT_NE(again, rid);
	EXPECT_EQ(owner.get_or_null(rid), nullptr);
	owner.free(again);
	EXPECT_EQ(reports.count(), 1u);
}

TEST(RidAllocTest, MisuseIsReportedAndChangesNothing) {
	ReportCapture reports;
	RID_Alloc<Counted> owner;
	RID rid = owner.make_rid(3);
	owner.initialize_rid(rid, 4);
	EXPECT_EQ(reports.reports.back().message, "Initializing already initialized RID");
	owner.initialize_rid(RID::from_uint64(rid.get_id() ^ (uint64_t(1) << 40)), 5);
	EXPECT_EQ(reports.reports.back().message, "Attempting to initialize the wrong RID");
	owner.initialize_rid(RID::from_uint64(uint64_t(1) << 32 | 999999), 5);
	EXPECT_EQ(reports.last_error(), "Condition \"!slot\" is true.");
	owner.free(rid);
	owner.free(rid);
	EXPECT_EQ(reports.reports.back().message, "Attempted to free an uninitialized or invalid RID");
	EXPECT_EQ(reports.count(), 4u);
	EXPECT_EQ(Counted::alive, 0);
}

TEST(RidAllocTest, LeakedObjectsAreDestroyedWithTheOwner) {
	{
		RID_Alloc<Counted> owner(2 * sizeof(Counted));
		for (int i = 0; i < 5; i++) {
			owner.make_rid(i);
		}
		EXPECT_EQ(owner.get_rid_count(), 5u);
		EXPECT_EQ(owner.get_owned_list().size(), 5u);
	}
	EXPECT_EQ(Counted::alive, 0);
}

TEST(RidAllocTest, ThreadsReserveDistinctRids) {
	RID_Alloc<Counted, true> owner(4 * sizeof(Counted));
	std::vector<std::vector<RID>> reserved(4);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&owner, &reserved, t] {
			for (int i = 0; i < 100; i++) {
				reserved[t].push_back(owner.allocate_rid());
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	std::vector<uint32_t> slots;
	for (const std::vector<RID> &rids : reserved) {
		for (RID rid : rids) {
			slots.push_back(rid.get_local_index());
			owner.free(rid);
		}
	}
	std::sort(slots.begin(), slots.end());
	EXPECT_EQ(std::unique(slots.begin(), slots.end()), slots.end());
	EXPECT_EQ(owner.get_rid_count(), 0u);
}

} // namespace
