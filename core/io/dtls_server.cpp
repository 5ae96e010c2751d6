#include "core/io/dtls_server.h"

#include "core/object/class_db.h"

DTLSServer *(*DTLSServer::_create)() = nullptr;

DTLSServer *DTLSServer::create() {
	if (_create) {
		return _create();
	}
	return nullptr;
}

void DTLSServer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("setup", "key", "certificate", "chain"), &DTLSServer::setup, DEFVAL(Variant()));
	ClassDB::bind_method(D_METHOD("take_connection", "udp_peer"), &DTLSServer::take_connection);
}
