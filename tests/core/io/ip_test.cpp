#include "core/io/ip.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "test_utils.h"

#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Answers "known" and "slow" (after a pause) with 10.0.0.1 and counts the lookups; anything else
// finds nothing.
class FakeIP : public IP {
public:
	mutable std::atomic<int> lookups{ 0 };

	void _resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type) const override {
		lookups++;
		if (p_hostname == "slow") {
			usleep(50000);
		}
		if (p_hostname == "known" || p_hostname == "slow") {
			r_addresses.push_back(IPAddress(10, 0, 0, 1));
		}
	}
	void get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const override {
		Interface_Info lo;
		lo.name = "lo";
		lo.friendly = "lo";
		lo.index = "1";
		lo.ip_addresses.push_back(IPAddress("127.0.0.1"));
		lo.ip_addresses.push_back(IPAddress("::1"));
		r_interfaces->insert("lo", lo);
	}
	void start() { _start_resolver(); }
	~FakeIP() { _stop_resolver(); }
};

TEST(IP, HelloResolvesThroughTheCache) {
	FakeIP ip;
	EXPECT_EQ(IP::get_singleton(), &ip);
	EXPECT_EQ(String(ip.resolve_hostname("known")), "10.0.0.1");
	EXPECT_EQ(String(ip.resolve_hostname("known")), "10.0.0.1");
	EXPECT_EQ(ip.lookups.load(), 1);
	// Another address type is another key.
	ip.resolve_hostname("known", IP::TYPE_IPV4);
	EXPECT_EQ(ip.lookups.load(), 2);
	ip.clear_cache("known");
	ip.resolve_hostname("known");
	EXPECT_EQ(ip.lookups.load(), 3);
	// Failed lookups are not cached.
	EXPECT_FALSE(ip.resolve_hostname("nowhere").is_valid());
	ip.resolve_hostname("nowhere");
	EXPECT_EQ(ip.lookups.load(), 5);
}

TEST(IP, QueueWithoutAThreadResolvesAtOnce) {
	FakeIP ip;
	IP::ResolverID id = ip.resolve_hostname_queue_item("known");
	EXPECT_EQ(id, 0);
	EXPECT_EQ(ip.get_resolve_item_status(id), IP::RESOLVER_STATUS_DONE);
	EXPECT_EQ(String(ip.get_resolve_item_address(id)), "10.0.0.1");
	IP::ResolverID bad = ip.resolve_hostname_queue_item("nowhere");
	EXPECT_EQ(ip.get_resolve_item_status(bad), IP::RESOLVER_STATUS_ERROR);
	List<IPAddress> none;
	ReportCapture capture;
	ip.get_resolve_item_addresses(bad, &none);
	EXPECT_EQ(none.size(), 0);
	EXPECT_EQ(capture.last_error(), "Resolve of 'nowhere'' didn't complete yet.");
}

TEST(IP, ResolverThreadWorksOffTheQueue) {
	FakeIP ip;
	ip.start();
	IP::ResolverID id = ip.resolve_hostname_queue_item("slow");
	EXPECT_EQ(ip.get_resolve_item_status(id), IP::RESOLVER_STATUS_WAITING);
	for (int i = 0; i < 2000 && ip.get_resolve_item_status(id) == IP::RESOLVER_STATUS_WAITING; i++) {
		usleep(1000);
	}
	EXPECT_EQ(ip.get_resolve_item_status(id), IP::RESOLVER_STATUS_DONE);
	ip.erase_resolve_item(id);

	// A cached name never reaches the thread.
	id = ip.resolve_hostname_queue_item("slow");
	EXPECT_EQ(ip.get_resolve_item_status(id), IP::RESOLVER_STATUS_DONE);
	ip.erase_resolve_item(id);
}

// A request erased while its lookup runs, its slot taken again, never receives the old answer.
TEST(IP, StaleAnswersDoNotReachAReusedSlot) {
	FakeIP ip;
	ip.start();
	IP::ResolverID id = ip.resolve_hostname_queue_item("slow");
	usleep(10000);
	ip.erase_resolve_item(id);
	IP::ResolverID again = ip.resolve_hostname_queue_item("nowhere");
	ASSERT_EQ(again, id);
	for (int i = 0; i < 2000 && ip.get_resolve_item_status(again) == IP::RESOLVER_STATUS_WAITING; i++) {
		usleep(1000);
	}
	EXPECT_EQ(ip.get_resolve_item_status(again), IP::RESOLVER_STATUS_ERROR);
	ip.erase_resolve_item(again);
}

TEST(IP, QueueLimitsAndIds) {
	FakeIP ip;
	for (int i = 0; i < IP::RESOLVER_MAX_QUERIES; i++) {
		ASSERT_EQ(ip.resolve_hostname_queue_item("known"), i);
	}
	ReportCapture capture;
	EXPECT_EQ(ip.resolve_hostname_queue_item("known"), IP::RESOLVER_INVALID_ID);
	EXPECT_EQ(capture.last_error(), "Out of resolver queries");
	EXPECT_EQ(capture.reports.back().type, ERR_REPORT_WARNING);
	ip.erase_resolve_item(5);
	EXPECT_EQ(ip.resolve_hostname_queue_item("known"), 5);

	for (int id : { -1, 256 }) {
		capture.clear();
		EXPECT_EQ(ip.get_resolve_item_status(id), IP::RESOLVER_STATUS_NONE);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Index p_id = " + std::to_string(id) + " is out of bounds (IP::RESOLVER_MAX_QUERIES = 256).");
		EXPECT_EQ(capture.reports[0].message, "Too many concurrent DNS resolver queries (" + std::to_string(id) + ", but should be 256 at most). Try performing less network requests at once.");
	}
	ip.erase_resolve_item(7);
	capture.clear();
	EXPECT_EQ(ip.get_resolve_item_status(7), IP::RESOLVER_STATUS_NONE);
	EXPECT_EQ(capture.last_error(), "Condition status == IP::RESOLVER_STATUS_NONE");
}

TEST(IP, LocalAddressesAndInterfaces) {
	FakeIP ip;
	List<IPAddress> addresses;
	ip.get_local_addresses(&addresses);
	ASSERT_EQ(addresses.size(), 2);
	EXPECT_EQ(String(addresses.front()->get()), "127.0.0.1");
	IP::initialize_class();
	Array interfaces = ip.call("get_local_interfaces");
	ASSERT_EQ(interfaces.size(), 1);
	Dictionary lo = interfaces[0];
	EXPECT_EQ(String(lo["name"]), "lo");
	EXPECT_EQ(String(lo["index"]), "1");
	Array lo_addresses = lo["addresses"];
	ASSERT_EQ(lo_addresses.size(), 2);
	EXPECT_EQ(String(lo_addresses[0]), "0:0:0:0:0:0:0:1");
}

TEST(IP, CreateRefusesASecondSingletonAndAMissingPlatform) {
	IP::set_create_func(nullptr);
	ReportCapture capture;
	EXPECT_EQ(IP::create(), nullptr);
	EXPECT_EQ(capture.last_error(), "Condition \"!_create\" is true. Returning: nullptr");
	FakeIP ip;
	EXPECT_EQ(IP::create(), nullptr);
	EXPECT_EQ(capture.last_error(), "Condition \"singleton\" is true. Returning: nullptr");
	EXPECT_EQ(capture.reports.back().message, "IP singleton already exist.");
}

} // namespace
