#include "core/io/packet_peer_dtls.h"

#include "core/object/class_db.h"

PacketPeerDTLS *(*PacketPeerDTLS::_create)() = nullptr;

PacketPeerDTLS *PacketPeerDTLS::create() {
	if (_create) {
		return _create();
	}
	return nullptr;
}

Error PacketPeerDTLS::connect_to_peer(Ref<PacketPeerUDP> p_base, bool p_validate_certs, const String &p_for_hostname, Ref<X509Certificate> p_ca_certs) {
	ERR_FAIL_COND_V_MSG(p_validate_certs && p_for_hostname.is_empty(), ERR_INVALID_PARAMETER, "Validating certificates needs the host name they must match.");
	return _connect_to_peer(p_base, p_validate_certs, p_for_hostname, p_ca_certs);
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
