#include "core/io/packet_peer_dtls.h"

#include "core/object/class_db.h"

PacketPeerDTLS *(*PacketPeerDTLS::_create)() = nullptr;

PacketPeerDTLS *PacketPeerDTLS::create() {
	if (_create) {
		return _create();
	}
	return nullptr;
}

void PacketPeerDTLS::_bind_methods() {
	ClassDB::bind_method(D_METHOD("poll"), &PacketPeerDTLS::poll);
	ClassDB::bind_method(D_METHOD("connect_to_peer", "packet_peer", "validate_certs", "for_hostname", "valid_certificate"), &PacketPeerDTLS::connect_to_peer, DEFVAL(true), DEFVAL(String()), DEFVAL(Variant()));
	ClassDB::bind_method(D_METHOD("get_status"), &PacketPeerDTLS::get_status);
	ClassDB::bind_method(D_METHOD("disconnect_from_peer"), &PacketPeerDTLS::disconnect_from_peer);

	ClassDB::bind_integer_constant(get_class_static(), "Status", "STATUS_DISCONNECTED", STATUS_DISCONNECTED);
	ClassDB::bind_integer_constant(get_class_static(), "Status", "STATUS_HANDSHAKING", STATUS_HANDSHAKING);
	ClassDB::bind_integer_constant(get_class_static(), "Status", "STATUS_CONNECTED", STATUS_CONNECTED);
	ClassDB::bind_integer_constant(get_class_static(), "Status", "STATUS_ERROR", STATUS_ERROR);
	ClassDB::bind_integer_constant(get_class_static(), "Status", "STATUS_ERROR_HOSTNAME_MISMATCH", STATUS_ERROR_HOSTNAME_MISMATCH);
}
