#include "core/io/net_socket.h"

NetSocket *(*NetSocket::_create)() = nullptr;

NetSocket *NetSocket::create() {
	if (_create) {
		return _create();
	}
	ERR_PRINT("Unable to create network socket, platform not supported");
	return nullptr;
}

uint16_t NetSocket::local_port_of(const Ref<NetSocket> &p_sock) {
	uint16_t local_port = 0;
	if (p_sock.is_valid() && p_sock->is_open()) {
		p_sock->get_socket_address(nullptr, &local_port);
	}
	return local_port;
}
