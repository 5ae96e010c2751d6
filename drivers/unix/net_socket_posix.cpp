#include "drivers/unix/net_socket_posix.h"

#include "core/string/print_string.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

size_t NetSocketPosix::_set_addr_storage(struct sockaddr_storage *p_addr, const IPAddress &p_ip, uint16_t p_port, IP::Type p_ip_type) {
	memset(p_addr, 0, sizeof(struct sockaddr_storage));
	if (p_ip_type == IP::TYPE_IPV6 || p_ip_type == IP::TYPE_ANY) {
		ERR_FAIL_COND_V(!p_ip.is_wildcard() && p_ip_type == IP::TYPE_IPV6 && p_ip.is_ipv4(), 0);
		struct sockaddr_in6 addr6;
		memset(&addr6, 0, sizeof(addr6));
		addr6.sin6_family = AF_INET6;
		addr6.sin6_port = htons(p_port);
		if (p_ip.is_valid()) {
			memcpy(&addr6.sin6_addr.s6_addr, p_ip.get_ipv6(), 16);
		} else {
			addr6.sin6_addr = in6addr_any;
		}
		memcpy(p_addr, &addr6, sizeof(addr6));
		return sizeof(sockaddr_in6);
	}
	ERR_FAIL_COND_V(!p_ip.is_wildcard() && !p_ip.is_ipv4(), 0);
	struct sockaddr_in addr4;
	memset(&addr4, 0, sizeof(addr4));
	addr4.sin_family = AF_INET;
	addr4.sin_port = htons(p_port);
	if (p_ip.is_valid()) {
		memcpy(&addr4.sin_addr.s_addr, p_ip.get_ipv4(), 4);
	} else {
		addr4.sin_addr.s_addr = INADDR_ANY;
	}
	memcpy(p_addr, &addr4, sizeof(addr4));
	return sizeof(sockaddr_in);
}

void NetSocketPosix::_set_ip_port(struct sockaddr_storage *p_addr, IPAddress *r_ip, uint16_t *r_port) {
	if (p_addr->ss_family == AF_INET) {
		struct sockaddr_in addr4;
		memcpy(&addr4, p_addr, sizeof(addr4));
		if (r_ip) {
			r_ip->set_ipv4(reinterpret_cast<const uint8_t *>(&addr4.sin_addr.s_addr));
		}
		if (r_port) {
			*r_port = ntohs(addr4.sin_port);
		}
	} else if (p_addr->ss_family == AF_INET6) {
		struct sockaddr_in6 addr6;
		memcpy(&addr6, p_addr, sizeof(addr6));
		if (r_ip) {
			r_ip->set_ipv6(addr6.sin6_addr.s6_addr);
		}
		if (r_port) {
			*r_port = ntohs(addr6.sin6_port);
		}
	}
}

NetSocket *NetSocketPosix::_create_func() {
	return memnew(NetSocketPosix);
}

void NetSocketPosix::make_default() {
	NetSocket::set_create_func(_create_func);
}

void NetSocketPosix::cleanup() {
}

NetSocketPosix::NetSocketPosix() {
}

NetSocketPosix::~NetSocketPosix() {
	close();
}

NetSocketPosix::SocketError NetSocketPosix::_classify_socket_error() const {
	int err = errno;
	if (err == EAGAIN || err == EWOULDBLOCK) {
		return SOCKET_WOULD_BLOCK;
	}
	if (err == EACCES) {
		return SOCKET_UNAUTHORIZED;
	}
	if (err == EINVAL || err == EADDRINUSE || err == EADDRNOTAVAIL) {
		return SOCKET_ADDRESS_INVALID_OR_UNAVAILABLE;
	}
	if (err == EISCONN) {
		return SOCKET_IS_CONNECTED;
	}
	if (err == EALREADY || err == EINPROGRESS) {
		return SOCKET_IN_PROGRESS;
	}
	print_verbose("Socket error: " + itos(err));
	return SOCKET_OTHER;
}

bool NetSocketPosix::_can_use_ip(const IPAddress &p_ip, const bool p_for_bind) const {
	if (p_for_bind && !(p_ip.is_valid() || p_ip.is_wildcard())) {
		return false;
	} else if (!p_for_bind && !p_ip.is_valid()) {
		return false;
	}
	IP::Type type = p_ip.is_ipv4() ? IP::TYPE_IPV4 : IP::TYPE_IPV6;
	return !(_ip_type != IP::TYPE_ANY && !p_ip.is_wildcard() && _ip_type != type);
}

_FORCE_INLINE_ Error NetSocketPosix::_change_multicast_group(IPAddress p_ip, String p_if_name, bool p_add) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(!_can_use_ip(p_ip, false), ERR_INVALID_PARAMETER);

	IP::Type type = _ip_type == IP::TYPE_ANY && p_ip.is_ipv4() ? IP::TYPE_IPV4 : _ip_type;
	int level = type == IP::TYPE_IPV4 ? IPPROTO_IP : IPPROTO_IPV6;
	int ret = -1;

	IPAddress if_ip;
	uint32_t if_v6id = 0;
	HashMap<String, IP::Interface_Info> if_info;
	if (IP::get_singleton()) {
		IP::get_singleton()->get_local_interfaces(&if_info);
	}
	for (auto &E : if_info) {
		IP::Interface_Info &c = E.value;
		if (c.name != p_if_name) {
			continue;
		}
		if_v6id = uint32_t(c.index.to_int());
		if (type == IP::TYPE_IPV6) {
			break;
		}
		for (const List<IPAddress>::Element *F = c.ip_addresses.front(); F; F = F->next()) {
			if (!F->get().is_ipv4()) {
				continue;
			}
			if_ip = F->get();
			break;
		}
		break;
	}

	if (level == IPPROTO_IP) {
		ERR_FAIL_COND_V(!if_ip.is_valid(), ERR_INVALID_PARAMETER);
		struct ip_mreq greq;
		int sock_opt = p_add ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP;
		memcpy(&greq.imr_multiaddr, p_ip.get_ipv4(), 4);
		memcpy(&greq.imr_interface, if_ip.get_ipv4(), 4);
		ret = setsockopt(_sock, level, sock_opt, &greq, sizeof(greq));
	} else {
		struct ipv6_mreq greq;
		int sock_opt = p_add ? IPV6_ADD_MEMBERSHIP : IPV6_DROP_MEMBERSHIP;
		memcpy(&greq.ipv6mr_multiaddr, p_ip.get_ipv6(), 16);
		greq.ipv6mr_interface = if_v6id;
		ret = setsockopt(_sock, level, sock_opt, &greq, sizeof(greq));
	}
	ERR_FAIL_COND_V(ret != 0, FAILED);
	return OK;
}

void NetSocketPosix::_set_socket(int p_sock, IP::Type p_ip_type, bool p_is_stream) {
	_sock = p_sock;
	_ip_type = p_ip_type;
	_is_stream = p_is_stream;
	_set_close_exec_enabled(true);
}

_FORCE_INLINE_ void NetSocketPosix::_set_close_exec_enabled(bool p_enabled) {
	int opts = fcntl(_sock, F_GETFD);
	if (p_enabled) {
		fcntl(_sock, F_SETFD, opts | FD_CLOEXEC);
	} else {
		fcntl(_sock, F_SETFD, opts & ~FD_CLOEXEC);
	}
}

Error NetSocketPosix::open(Type p_sock_type, IP::Type &ip_type) {
	ERR_FAIL_COND_V(is_open(), ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(ip_type > IP::TYPE_ANY || ip_type < IP::TYPE_NONE, ERR_INVALID_PARAMETER);

	int family = ip_type == IP::TYPE_IPV4 ? AF_INET : AF_INET6;
	int protocol = p_sock_type == TYPE_TCP ? IPPROTO_TCP : IPPROTO_UDP;
	int type = p_sock_type == TYPE_TCP ? SOCK_STREAM : SOCK_DGRAM;
	_sock = socket(family, type, protocol);

	if (_sock == -1 && ip_type == IP::TYPE_ANY) {
		ip_type = IP::TYPE_IPV4;
		family = AF_INET;
		_sock = socket(family, type, protocol);
	}

	ERR_FAIL_COND_V(_sock == -1, FAILED);
	_ip_type = ip_type;

	if (family == AF_INET6) {
		set_ipv6_only_enabled(ip_type != IP::TYPE_ANY);
	}

	if (protocol == IPPROTO_UDP) {
		set_broadcasting_enabled(false);
	}

	_is_stream = p_sock_type == TYPE_TCP;
	_set_close_exec_enabled(true);
	return OK;
}

void NetSocketPosix::close() {
	if (_sock != -1) {
		::close(_sock);
	}
	_sock = -1;
	_ip_type = IP::TYPE_NONE;
	_is_stream = false;
}

Error NetSocketPosix::bind(IPAddress p_addr, uint16_t p_port) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(!_can_use_ip(p_addr, true), ERR_INVALID_PARAMETER);

	sockaddr_storage addr;
	size_t addr_size = _set_addr_storage(&addr, p_addr, p_port, _ip_type);

	if (::bind(_sock, reinterpret_cast<struct sockaddr *>(&addr), socklen_t(addr_size)) != 0) {
		NetSocketPosix::SocketError err = _classify_socket_error();
		print_verbose("Failed to bind socket. Error: " + itos(err));
		close();
		return ERR_UNAVAILABLE;
	}
	return OK;
}

Error NetSocketPosix::listen(int p_max_pending) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	if (::listen(_sock, p_max_pending) != 0) {
		_classify_socket_error();
		print_verbose("Failed to listen from socket.");
		close();
		return FAILED;
	}
	return OK;
}

Error NetSocketPosix::connect_to_host(IPAddress p_host, uint16_t p_port) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(!_can_use_ip(p_host, false), ERR_INVALID_PARAMETER);

	struct sockaddr_storage addr;
	size_t addr_size = _set_addr_storage(&addr, p_host, p_port, _ip_type);

	if (::connect(_sock, reinterpret_cast<struct sockaddr *>(&addr), socklen_t(addr_size)) != 0) {
		NetSocketPosix::SocketError err = _classify_socket_error();
		switch (err) {
			case SOCKET_IS_CONNECTED:
				return OK;
			case SOCKET_WOULD_BLOCK:
			case SOCKET_IN_PROGRESS:
				return ERR_BUSY;
			default:
				print_verbose("Connection to remote host failed!");
				close();
				return FAILED;
		}
	}
	return OK;
}

Error NetSocketPosix::poll(PollType p_type, int p_timeout) const {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);

	struct pollfd pfd;
	pfd.fd = _sock;
	pfd.events = POLLIN;
	pfd.revents = 0;
	switch (p_type) {
		case POLL_TYPE_IN:
			pfd.events = POLLIN;
			break;
		case POLL_TYPE_OUT:
			pfd.events = POLLOUT;
			break;
		case POLL_TYPE_IN_OUT:
			pfd.events = POLLOUT | POLLIN;
	}

	int ret = ::poll(&pfd, 1, p_timeout);
	if (ret < 0 || pfd.revents & POLLERR) {
		_classify_socket_error();
		print_verbose("Error when polling socket.");
		return FAILED;
	}
	if (ret == 0) {
		return ERR_BUSY;
	}
	return OK;
}

Error NetSocketPosix::recv(uint8_t *p_buffer, int p_len, int &r_read) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	r_read = int(::recv(_sock, p_buffer, size_t(p_len), 0));
	if (r_read < 0) {
		NetSocketPosix::SocketError err = _classify_socket_error();
		return err == SOCKET_WOULD_BLOCK ? ERR_BUSY : FAILED;
	}
	return OK;
}

Error NetSocketPosix::recvfrom(uint8_t *p_buffer, int p_len, int &r_read, IPAddress &r_ip, uint16_t &r_port, bool p_peek) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);

	struct sockaddr_storage from;
	socklen_t len = sizeof(struct sockaddr_storage);
	memset(&from, 0, len);

	r_read = int(::recvfrom(_sock, p_buffer, size_t(p_len), p_peek ? MSG_PEEK : 0, reinterpret_cast<struct sockaddr *>(&from), &len));
	if (r_read < 0) {
		NetSocketPosix::SocketError err = _classify_socket_error();
		return err == SOCKET_WOULD_BLOCK ? ERR_BUSY : FAILED;
	}
	if (from.ss_family != AF_INET && from.ss_family != AF_INET6) {
		ERR_FAIL_V(FAILED);
	}
	_set_ip_port(&from, &r_ip, &r_port);
	return OK;
}

Error NetSocketPosix::send(const uint8_t *p_buffer, int p_len, int &r_sent) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	int flags = _is_stream ? MSG_NOSIGNAL : 0;
	r_sent = int(::send(_sock, p_buffer, size_t(p_len), flags));
	if (r_sent < 0) {
		NetSocketPosix::SocketError err = _classify_socket_error();
		return err == SOCKET_WOULD_BLOCK ? ERR_BUSY : FAILED;
	}
	return OK;
}

Error NetSocketPosix::sendto(const uint8_t *p_buffer, int p_len, int &r_sent, IPAddress p_ip, uint16_t p_port) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	struct sockaddr_storage addr;
	size_t addr_size = _set_addr_storage(&addr, p_ip, p_port, _ip_type);
	r_sent = int(::sendto(_sock, p_buffer, size_t(p_len), 0, reinterpret_cast<struct sockaddr *>(&addr), socklen_t(addr_size)));
	if (r_sent < 0) {
		NetSocketPosix::SocketError err = _classify_socket_error();
		return err == SOCKET_WOULD_BLOCK ? ERR_BUSY : FAILED;
	}
	return OK;
}

Error NetSocketPosix::set_broadcasting_enabled(bool p_enabled) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	// IPv6 has no broadcast; dual-stack sockets still try, for their IPv4 side.
	if (_ip_type == IP::TYPE_IPV6) {
		return ERR_UNAVAILABLE;
	}
	int par = p_enabled ? 1 : 0;
	if (setsockopt(_sock, SOL_SOCKET, SO_BROADCAST, &par, sizeof(int)) != 0) {
		WARN_PRINT("Unable to change broadcast setting");
		return FAILED;
	}
	return OK;
}

void NetSocketPosix::set_blocking_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	int opts = fcntl(_sock, F_GETFL);
	int ret = p_enabled ? fcntl(_sock, F_SETFL, opts & ~O_NONBLOCK) : fcntl(_sock, F_SETFL, opts | O_NONBLOCK);
	if (ret != 0) {
		WARN_PRINT("Unable to change non-block mode");
	}
}

void NetSocketPosix::set_ipv6_only_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	ERR_FAIL_COND(_ip_type == IP::TYPE_IPV4);
	int par = p_enabled ? 1 : 0;
	if (setsockopt(_sock, IPPROTO_IPV6, IPV6_V6ONLY, &par, sizeof(int)) != 0) {
		WARN_PRINT("Unable to change IPv4 address mapping over IPv6 option");
	}
}

void NetSocketPosix::set_tcp_no_delay_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	ERR_FAIL_COND(!_is_stream);
	int par = p_enabled ? 1 : 0;
	if (setsockopt(_sock, IPPROTO_TCP, TCP_NODELAY, &par, sizeof(int)) < 0) {
		ERR_PRINT("Unable to set TCP no delay option");
	}
}

void NetSocketPosix::set_reuse_address_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	int par = p_enabled ? 1 : 0;
	if (setsockopt(_sock, SOL_SOCKET, SO_REUSEADDR, &par, sizeof(int)) < 0) {
		WARN_PRINT("Unable to set socket REUSEADDR option!");
	}
}

void NetSocketPosix::set_reuse_port_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	int par = p_enabled ? 1 : 0;
	if (setsockopt(_sock, SOL_SOCKET, SO_REUSEPORT, &par, sizeof(int)) < 0) {
		WARN_PRINT("Unable to set socket REUSEPORT option!");
	}
}

bool NetSocketPosix::is_open() const {
	return _sock != -1;
}

int NetSocketPosix::get_available_bytes() const {
	ERR_FAIL_COND_V(!is_open(), -1);
	int len = 0;
	int ret = ioctl(_sock, FIONREAD, &len);
	if (ret == -1) {
		_classify_socket_error();
		print_verbose("Error when checking available bytes on socket.");
		return -1;
	}
	return len;
}

Error NetSocketPosix::get_socket_address(IPAddress *r_ip, uint16_t *r_port) const {
	ERR_FAIL_COND_V(!is_open(), FAILED);
	struct sockaddr_storage saddr;
	socklen_t len = sizeof(saddr);
	memset(&saddr, 0, len);
	if (getsockname(_sock, reinterpret_cast<struct sockaddr *>(&saddr), &len) != 0) {
		_classify_socket_error();
		print_verbose("Error when reading local socket address.");
		return FAILED;
	}
	_set_ip_port(&saddr, r_ip, r_port);
	return OK;
}

Ref<NetSocket> NetSocketPosix::accept(IPAddress &r_ip, uint16_t &r_port) {
	Ref<NetSocket> out;
	ERR_FAIL_COND_V(!is_open(), out);

	struct sockaddr_storage their_addr;
	socklen_t size = sizeof(their_addr);
	int fd = ::accept(_sock, reinterpret_cast<struct sockaddr *>(&their_addr), &size);
	if (fd == -1) {
		_classify_socket_error();
		print_verbose("Error when accepting socket connection.");
		return out;
	}

	_set_ip_port(&their_addr, &r_ip, &r_port);

	NetSocketPosix *ns = memnew(NetSocketPosix);
	ns->_set_socket(fd, _ip_type, _is_stream);
	ns->set_blocking_enabled(false);
	return Ref<NetSocket>(ns);
}

Error NetSocketPosix::join_multicast_group(const IPAddress &p_multi_address, String p_if_name) {
	return _change_multicast_group(p_multi_address, p_if_name, true);
}

Error NetSocketPosix::leave_multicast_group(const IPAddress &p_multi_address, String p_if_name) {
	return _change_multicast_group(p_multi_address, p_if_name, false);
}
