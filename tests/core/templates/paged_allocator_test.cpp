#include "core/templates/paged_allocator.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

TEST(PagedAllocator, Hello) {
	PagedAllocator<int> pool(4);
	int *a = pool.alloc(7);
	EXPECT_EQ(*a, 7);
	pool.free(a);
	// The freed element is the next one handed out.
	EXPECT_EQ(pool.alloc(8), a);
	pool.free(a);
}

TEST(PagedAllocator, PagesGrowAndElementsStayDistinct) {
	PagedAllocator<uint64_t> pool(3); // rounded up to 4 a page
	std::set<uint64_t *> seen;
	uint64_t *els[10];
	for (int i = 0; i < 10; i++) {
		els[i] = pool.alloc((uint64_t)i);
		EXPECT_TRUE(seen.insert(els[i]).second);
	}
	for (int i = 0; i < 10; i++) {
		EXPECT_EQ(*els[i], (uint64_t)i);
		pool.free(els[i]);
	}
}

// A pool dying with elements out reports and keeps its pages (someone may still use them); the
// check runs in a child process, which leaves without the leak check.
TEST(PagedAllocator, Errors) {
	EXPECT_EXIT(
			{
				ReportCapture cap;
				{
					PagedAllocator<int> pool(4);
					pool.alloc(1);
				}
				const CapturedReport &r = cap.reports.at(0);
				fprintf(stderr, "%zu|%s|%s|%s|%s\n", cap.count(), r.function.c_str(), r.file.c_str(), r.error.c_str(), r.message.c_str());
				_exit(0);
			},
			testing::ExitedWithCode(0),
			"1\\|~PagedAllocator\\|\\./core/templates/paged_allocator\\.h\\|Condition \"allocs_available < pages_allocated \\* page_size\" is true\\.\\|Pages in use exist at exit in PagedAllocator");

	// Reset drops whatever is still out, without a report.
	ReportCapture cap;
	{
		PagedAllocator<int> pool(4);
		pool.alloc(1);
		pool.reset();
	}
	EXPECT_EQ(cap.count(), 0u);
}
