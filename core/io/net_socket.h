#pragma once

// The platform-neutral, non-blocking socket. Users create one through the factory that the
// platform installs at start-up, switch blocking off right after opening, and act on the Error
// codes: OK, ERR_BUSY when the call would block or a connection is still in progress, FAILED.
// Any operation but open on a socket that is not open reports and returns ERR_UNCONFIGURED.

#include "core/io/ip.h"
#include "core/object/ref_counted.h"

class NetSocket : public RefCounted {
protected:
	static NetSocket *(*_create)();

public:
	// The local port of an open socket; 0 for a missing, closed or unbound one.
	static uint16_t local_port_of(const Ref<NetSocket> &p_sock);

	// Null, with a report, when the platform installed no creation function.
	static NetSocket *create();
	static void set_create_func(NetSocket *(*p_create)()) { _create = p_create; }

	enum PollType {
		POLL_TYPE_IN,
		POLL_TYPE_OUT,
		POLL_TYPE_IN_OUT
	};

	enum Type {
		TYPE_NONE,
		TYPE_TCP,
		TYPE_UDP,
	};

	// May rewrite TYPE_ANY to TYPE_IPV4 when the system has no IPv6 sockets.
	virtual Error open(Type p_type, IP::Type &ip_type) = 0;
	virtual void close() = 0;
	virtual Error bind(IPAddress p_addr, uint16_t p_port) = 0;
	virtual Error listen(int p_max_pending) = 0;
	virtual Error connect_to_host(IPAddress p_addr, uint16_t p_port) = 0;
	// Time-out in milliseconds; -1 waits without limit, 0 does not wait.
	virtual Error poll(PollType p_type, int timeout) const = 0;
	virtual Error recv(uint8_t *p_buffer, int p_len, int &r_read) = 0;
	virtual Error recvfrom(uint8_t *p_buffer, int p_len, int &r_read, IPAddress &r_ip, uint16_t &r_port, bool p_peek = false) = 0;
	virtual Error send(const uint8_t *p_buffer, int p_len, int &r_sent) = 0;
	virtual Error sendto(const uint8_t *p_buffer, int p_len, int &r_sent, IPAddress p_ip, uint16_t p_port) = 0;
	// A new open, non-blocking socket, or null.
	virtual Ref<NetSocket> accept(IPAddress &r_ip, uint16_t &r_port) = 0;

	virtual bool is_open() const = 0;
	virtual int get_available_bytes() const = 0;
	// Either out pointer may be null.
	virtual Error get_socket_address(IPAddress *r_ip, uint16_t *r_port) const = 0;

	virtual Error set_broadcasting_enabled(bool p_enabled) = 0;
	virtual void set_blocking_enabled(bool p_enabled) = 0;
	virtual void set_ipv6_only_enabled(bool p_enabled) = 0;
	virtual void set_tcp_no_delay_enabled(bool p_enabled) = 0;
	virtual void set_reuse_address_enabled(bool p_enabled) = 0;
	virtual Error join_multicast_group(const IPAddress &p_multi_address, String p_if_name) = 0;
	virtual Error leave_multicast_group(const IPAddress &p_multi_address, String p_if_name) = 0;
	virtual void set_reuse_port_enabled(bool p_enabled) = 0;

	virtual ~NetSocket() {}
};
