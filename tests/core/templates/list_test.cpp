#include "core/templates/list.h"
#include "core/templates/self_list.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

template <typename T>
std::vector<T> values(const List<T> &p_list) {
	std::vector<T> out;
	for (const T &v : p_list) {
		out.push_back(v);
	}
	return out;
}

// Walks both directions and checks the links agree with the count.
template <typename T>
void expect_consistent(const List<T> &p_list) {
	int forward = 0;
	const typename List<T>::Element *last = nullptr;
	for (const typename List<T>::Element *E = p_list.front(); E; E = E->next()) {
		EXPECT_EQ(E->prev(), last);
		last = E;
		forward++;
	}
	EXPECT_EQ(last, p_list.back());
	EXPECT_EQ(forward, p_list.size());
}

struct Greater {
	bool operator()(int a, int b) const { return a > b; }
};

struct EchoErrors {
	ErrorHandlerNode node;
	static void echo(void *, const char *, const char *, int, const char *p_error, const char *, bool, ErrorReportType) {
		fprintf(stderr, "error text: %s\n", p_error);
	}
	EchoErrors() {
		node.errfunc = echo;
		register_error_handler(&node);
	}
	~EchoErrors() { unregister_error_handler(&node); }
};

} // namespace

TEST(List, Hello) {
	List<int> l;
	l.push_back(2);
	l.push_back(3);
	l.push_front(1);
	EXPECT_EQ(values(l), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(l.size(), 3);
	EXPECT_EQ(l[1], 2);
	ASSERT_NE(l.find(3), nullptr);
	EXPECT_TRUE(l.erase(l.find(3)));
	EXPECT_EQ(l.find(3), nullptr);
	EXPECT_EQ(l.back()->get(), 2);
}

// The record exists only while the list holds an element.
TEST(List, EmptyListHoldsNoMemory) {
	uint64_t before = Memory::get_static_usage();
	List<int> l;
	List<int>::Element *E = l.push_back(5);
	EXPECT_GT(Memory::get_static_usage(), before);
	EXPECT_TRUE(l.erase(E));
	EXPECT_EQ(Memory::get_static_usage(), before);
	EXPECT_EQ(l.size(), 0);
	EXPECT_EQ(l.front(), nullptr);
	l.push_back(6);
	EXPECT_EQ(values(l), (std::vector<int>{ 6 }));
	l.clear();
	EXPECT_EQ(Memory::get_static_usage(), before);
}

TEST(List, InsertionsNextToElements) {
	List<int> l;
	List<int>::Element *two = l.push_back(2);
	EXPECT_EQ(l.insert_before(nullptr, 4)->get(), 4); // null: appends
	l.insert_before(two, 1);						  // before first: becomes first
	l.insert_after(two, 3);
	List<int>::Element *five = l.insert_after(l.back(), 5); // after last: becomes last
	EXPECT_EQ(l.back(), five);
	EXPECT_EQ(values(l), (std::vector<int>{ 1, 2, 3, 4, 5 }));
	expect_consistent(l);

	l.erase(3);
	l.erase(42); // absent: nothing
	EXPECT_EQ(values(l), (std::vector<int>{ 1, 2, 4, 5 }));
	expect_consistent(l);
}

TEST(List, MovesTable) {
	struct Case {
		int which;
		bool to_back;
		std::vector<int> result;
	};
	const Case cases[] = {
		{ 3, true, { 1, 2, 3 } },  // already last
		{ 1, false, { 1, 2, 3 } }, // already first
		{ 1, true, { 2, 3, 1 } },
		{ 2, true, { 1, 3, 2 } },
		{ 3, false, { 3, 1, 2 } },
		{ 2, false, { 2, 1, 3 } },
	};
	for (const Case &c : cases) {
		List<int> l;
		l.push_back(1);
		l.push_back(2);
		l.push_back(3);
		List<int>::Element *E = l.find(c.which);
		if (c.to_back) {
			l.move_to_back(E);
		} else {
			l.move_to_front(E);
		}
		EXPECT_EQ(values(l), c.result) << c.which << " " << c.to_back;
		expect_consistent(l);
	}
}

TEST(List, SortRelinksWithoutMovingElements) {
	List<std::string> l;
	List<std::string>::Element *b = l.push_back("b");
	List<std::string>::Element *a = l.push_back("a");
	List<std::string>::Element *c = l.push_back("c");
	l.sort();
	EXPECT_EQ(values(l), (std::vector<std::string>{ "a", "b", "c" }));
	EXPECT_EQ(l.front(), a);
	EXPECT_EQ(a->next(), b);
	EXPECT_EQ(l.back(), c);
	expect_consistent(l);

	List<int> n;
	for (int i : { 4, 9, 1, 7, 3, 3, 8, 0, 2, 6, 5, 11, 10, 14, 13, 12, 15, 16, 17 }) {
		n.push_back(i);
	}
	n.sort_custom<Greater>();
	std::vector<int> v = values(n);
	EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), std::greater<int>()));
	expect_consistent(n);
}

TEST(List, CopiesAreIndependent) {
	List<int> a;
	a.push_back(1);
	a.push_back(2);
	List<int> b = a;
	b.front()->set(10);
	EXPECT_EQ(values(a), (std::vector<int>{ 1, 2 }));
	List<int> c;
	c.push_back(7);
	c = a;
	EXPECT_EQ(values(c), (std::vector<int>{ 1, 2 }));
	c = c; // self-assignment keeps the contents
	EXPECT_EQ(values(c), (std::vector<int>{ 1, 2 }));
}

TEST(List, ForeignElementsAreRefused) {
	ReportCapture cap;
	List<int> a, b, empty;
	a.push_back(1);
	List<int>::Element *foreign = b.push_back(2);

	EXPECT_FALSE(a.erase(foreign));
	EXPECT_FALSE(empty.erase(foreign)); // a list without a record refuses in the same words
	ASSERT_EQ(cap.count(), 2u);
	for (const CapturedReport &r : cap.reports) {
		EXPECT_EQ(r.function, "erase");
		EXPECT_EQ(r.file, "./core/templates/list.h");
		EXPECT_EQ(r.error, "Condition \"p_I->data != this\" is true. Returning: false");
	}

	a.move_to_back(foreign);
	a.move_to_front(foreign);
	ASSERT_EQ(cap.count(), 4u);
	EXPECT_EQ(cap.reports[2].function, "move_to_back");
	EXPECT_EQ(cap.reports[3].function, "move_to_front");
	EXPECT_EQ(cap.last_error(), "Condition \"p_I->data != _data\" is true.");

	EXPECT_EQ(values(a), (std::vector<int>{ 1 }));
	EXPECT_EQ(values(b), (std::vector<int>{ 2 }));
}

TEST(ListDeathTest, FatalChecks) {
	EchoErrors echo;
	List<int> a, b;
	a.push_back(1);
	List<int>::Element *foreign = b.push_back(2);
	const char *text = "error text: FATAL: Condition \"p_element && \\(!_data \\|\\| p_element->data != _data\\)\" is true\\.";
	EXPECT_EXIT(a.insert_before(foreign, 3), testing::KilledBySignal(SIGILL), text);
	EXPECT_EXIT(a.insert_after(foreign, 3), testing::KilledBySignal(SIGILL), text);
	List<int> none;
	EXPECT_EXIT(none.insert_after(foreign, 3), testing::KilledBySignal(SIGILL), text);
	EXPECT_EXIT(a[1] = 5, testing::KilledBySignal(SIGILL), "Index p_index = 1 is out of bounds \\(size\\(\\) = 1\\)\\.");
	EXPECT_EXIT(none[0] = 5, testing::KilledBySignal(SIGILL), "Index p_index = 0 is out of bounds \\(size\\(\\) = 0\\)\\.");
}

namespace {

struct Node {
	int id;
	SelfList<Node> entry;
	explicit Node(int p_id)
		: id(p_id), entry(this) {}
};

std::vector<int> ids(SelfList<Node>::List &p_list) {
	std::vector<int> out;
	for (SelfList<Node> *e = p_list.first(); e; e = e->next()) {
		out.push_back(e->self()->id);
	}
	return out;
}

} // namespace

TEST(SelfList, Hello) {
	SelfList<Node>::List queue;
	Node a(1), b(2), c(3);
	queue.add(&a.entry);
	queue.add(&b.entry);
	queue.add(&c.entry); // added at the front
	EXPECT_EQ(ids(queue), (std::vector<int>{ 3, 2, 1 }));
	queue.remove(&b.entry);
	EXPECT_FALSE(b.entry.in_list());
	EXPECT_EQ(ids(queue), (std::vector<int>{ 3, 1 }));
	while (queue.first()) {
		queue.remove(queue.first());
	}
	EXPECT_TRUE(queue.is_empty());
}

TEST(SelfList, EntryDestroyedWhileListedRemovesItself) {
	SelfList<Node>::List queue;
	Node a(1);
	{
		Node b(2);
		queue.add(&a.entry);
		queue.add(&b.entry);
	}
	EXPECT_EQ(ids(queue), (std::vector<int>{ 1 }));
	queue.remove(&a.entry);
}

TEST(SelfList, MisuseIsReported) {
	ReportCapture cap;
	SelfList<Node>::List one, other;
	Node a(1);
	one.add(&a.entry);
	one.add(&a.entry);
	other.add(&a.entry);
	other.remove(&a.entry);
	ASSERT_EQ(cap.count(), 3u);
	EXPECT_EQ(cap.reports[0].function, "add");
	EXPECT_EQ(cap.reports[0].file, "./core/templates/self_list.h");
	EXPECT_EQ(cap.reports[0].error, "Condition \"p_elem->_root\" is true.");
	EXPECT_EQ(cap.reports[2].function, "remove");
	EXPECT_EQ(cap.reports[2].error, "Condition \"p_elem->_root != this\" is true.");
	EXPECT_EQ(ids(one), (std::vector<int>{ 1 }));
	one.remove(&a.entry);
}

// A list destroyed while it still holds entries reports it; the entries are cut loose, so their
// own destruction afterwards touches nothing freed.
TEST(SelfList, ListDestroyedWithEntries) {
	ReportCapture cap;
	Node a(1), b(2);
	SelfList<Node>::List *queue = memnew(SelfList<Node>::List);
	queue->add(&a.entry);
	queue->add(&b.entry);
	memdelete(queue);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "~List");
	EXPECT_EQ(cap.last_error(), "Condition \"_first != nullptr\" is true.");
	EXPECT_FALSE(a.entry.in_list());
	EXPECT_FALSE(b.entry.in_list());
}
