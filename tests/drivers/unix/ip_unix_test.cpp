#include "drivers/unix/ip_unix.h"

#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

class IPUnixTest : public testing::Test {
protected:
	IP *ip = nullptr;
	void SetUp() override {
		IPUnix::make_default();
		ip = IP::create();
		ASSERT_NE(ip, nullptr);
	}
	void TearDown() override { memdelete(ip); }
};

TEST_F(IPUnixTest, HelloResolvesLocalhost) {
	List<IPAddress> addresses;
	ip->_resolve_hostname(addresses, "localhost", IP::TYPE_ANY);
	ASSERT_GE(addresses.size(), 1);
	// Each address once, although the system answers once per socket type.
	for (const List<IPAddress>::Element *E = addresses.front(); E; E = E->next()) {
		for (const List<IPAddress>::Element *F = E->next(); F; F = F->next()) {
			EXPECT_FALSE(E->get() == F->get());
		}
	}
}

TEST_F(IPUnixTest, NumericTextsAndDuplicates) {
	List<IPAddress> addresses;
	addresses.push_back(IPAddress("127.0.0.1"));
	ip->_resolve_hostname(addresses, "127.0.0.1", IP::TYPE_IPV4);
	EXPECT_EQ(addresses.size(), 1);
	ip->_resolve_hostname(addresses, "::1", IP::TYPE_IPV6);
	ASSERT_EQ(addresses.size(), 2);
	EXPECT_EQ(String(addresses.back()->get()), "0:0:0:0:0:0:0:1");
}

TEST_F(IPUnixTest, UnknownNameReports) {
	ReportCapture capture;
	List<IPAddress> addresses;
	// A name with an empty label is refused before any query leaves the machine.
	ip->_resolve_hostname(addresses, "no-such-host..invalid", IP::TYPE_IPV4);
	EXPECT_EQ(addresses.size(), 0);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "getaddrinfo failed! Cannot resolve hostname.");
}

TEST_F(IPUnixTest, QueuedLookupOnTheResolverThread) {
	IP::ResolverID id = ip->resolve_hostname_queue_item("127.0.0.1", IP::TYPE_IPV4);
	ASSERT_NE(id, IP::RESOLVER_INVALID_ID);
	for (int i = 0; i < 2000 && ip->get_resolve_item_status(id) == IP::RESOLVER_STATUS_WAITING; i++) {
		usleep(1000);
	}
	EXPECT_EQ(ip->get_resolve_item_status(id), IP::RESOLVER_STATUS_DONE);
	EXPECT_EQ(String(ip->get_resolve_item_address(id)), "127.0.0.1");
	ip->erase_resolve_item(id);
}

TEST_F(IPUnixTest, LoopbackInterfaceIsListed) {
	HashMap<String, IP::Interface_Info> interfaces;
	ip->get_local_interfaces(&interfaces);
	const IP::Interface_Info *lo = interfaces.value_pointer("lo");
	ASSERT_NE(lo, nullptr);
	EXPECT_EQ(lo->friendly, "lo");
	EXPECT_GT(lo->index.to_int(), 0);
	bool has_loopback = false;
	for (const List<IPAddress>::Element *E = lo->ip_addresses.front(); E; E = E->next()) {
		has_loopback = has_loopback || String(E->get()) == "127.0.0.1";
	}
	EXPECT_TRUE(has_loopback);
}

} // namespace
