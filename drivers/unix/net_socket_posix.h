#pragma once

// NetSocket over BSD sockets: IPv4, IPv6-only or dual-stack (TYPE_ANY) sockets, addresses
// converted between IPAddress and system socket addresses, would-block answered as ERR_BUSY.
// A closed object has _sock -1, _ip_type TYPE_NONE and _is_stream false.

#include "core/io/net_socket.h"

struct sockaddr_storage;

class NetSocketPosix : public NetSocket {
private:
	int _sock = -1;
	IP::Type _ip_type = IP::TYPE_NONE;
	bool _is_stream = false;

	enum SocketError {
		SOCKET_WOULD_BLOCK,
		SOCKET_IS_CONNECTED,
		SOCKET_IN_PROGRESS,
		SOCKET_ADDRESS_INVALID_OR_UNAVAILABLE,
		SOCKET_UNAUTHORIZED,
		SOCKET_OTHER
	};

	NetSocketPosix::SocketError _classify_socket_error() const;
	void _set_socket(int p_sock, IP::Type p_ip_type, bool p_is_stream);
	_FORCE_INLINE_ Error _change_multicast_group(IPAddress p_ip, String p_if_name, bool p_add);
	_FORCE_INLINE_ void _set_close_exec_enabled(bool p_enabled);

protected:
	static NetSocket *_create_func();

	bool _can_use_ip(const IPAddress &p_ip, const bool p_for_bind) const;

public:
	static void make_default();
	static void cleanup();
	static void _set_ip_port(struct sockaddr_storage *p_addr, IPAddress *r_ip, uint16_t *r_port);
	static size_t _set_addr_storage(struct sockaddr_storage *p_addr, const IPAddress &p_ip, uint16_t p_port, IP::Type p_ip_type);

	virtual Error open(Type p_sock_type, IP::Type &ip_type) override;
	virtual void close() override;
	virtual Error bind(IPAddress p_addr, uint16_t p_port) override;
	virtual Error listen(int p_max_pending) override;
	virtual Error connect_to_host(IPAddress p_host, uint16_t p_port) override;
	virtual Error poll(PollType p_type, int timeout) const override;
	virtual Error recv(uint8_t *p_buffer, int p_len, int &r_read) override;
	virtual Error recvfrom(uint8_t *p_buffer, int p_len, int &r_read, IPAddress &r_ip, uint16_t &r_port, bool p_peek = false) override;
	virtual Error send(const uint8_t *p_buffer, int p_len, int &r_sent) override;
	virtual Error sendto(const uint8_t *p_buffer, int p_len, int &r_sent, IPAddress p_ip, uint16_t p_port) override;
	virtual Ref<NetSocket> accept(IPAddress &r_ip, uint16_t &r_port) override;

	virtual bool is_open() const override;
	virtual int get_available_bytes() const override;
	virtual Error get_socket_address(IPAddress *r_ip, uint16_t *r_port) const override;

	virtual Error set_broadcasting_enabled(bool p_enabled) override;
	virtual void set_blocking_enabled(bool p_enabled) override;
	virtual void set_ipv6_only_enabled(bool p_enabled) override;
	virtual void set_tcp_no_delay_enabled(bool p_enabled) override;
	virtual void set_reuse_address_enabled(bool p_enabled) override;
	virtual void set_reuse_port_enabled(bool p_enabled) override;
	virtual Error join_multicast_group(const IPAddress &p_multi_address, String p_if_name) override;
	virtual Error leave_multicast_group(const IPAddress &p_multi_address, String p_if_name) override;

	NetSocketPosix();
	~NetSocketPosix();
};
