#pragma once

// Message-oriented peers: whole packets in and out, and whole values in the binary value
// encoding, one value per packet. PacketPeerStream carries packets over a byte stream as a
// 4-byte little-endian length followed by the payload, gathering received bytes in a ring.

#include "core/io/stream_peer.h"
#include "core/object/class_db.h"
#include "core/templates/ring_buffer.h"

class PacketPeer : public RefCounted {
	QZCLASS(PacketPeer, RefCounted);

	Variant _bnd_get_var(bool p_allow_objects = false);

	static void _bind_methods();

	Error _put_packet(const Vector<uint8_t> &p_buffer);
	Vector<uint8_t> _get_packet();
	Error _get_packet_error() const;

	mutable Error last_get_error = OK;

	int encode_buffer_max_size = 8 * 1024 * 1024;
	Vector<uint8_t> encode_buffer;

public:
	virtual int get_available_packet_count() const = 0;
	// The bytes stay owned by the peer, valid until its next call.
	virtual Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) = 0;
	virtual Error put_packet(const uint8_t *p_buffer, int p_buffer_size) = 0;

	virtual int get_max_packet_size() const = 0;

	virtual Error get_packet_buffer(Vector<uint8_t> &r_buffer);
	virtual Error put_packet_buffer(const Vector<uint8_t> &p_buffer);

	virtual Error get_var(Variant &r_variant, bool p_allow_objects = false);
	virtual Error put_var(const Variant &p_packet, bool p_full_objects = false);

	void set_encode_buffer_max_size(int p_max_size);
	int get_encode_buffer_max_size() const;

	PacketPeer() {}
	~PacketPeer() {}
};

// A packet peer whose transport a script or a native extension supplies; a missing method warns
// once per process.
class PacketPeerExtension : public PacketPeer {
	QZCLASS(PacketPeerExtension, PacketPeer);

protected:
	static void _bind_methods();

	QZVIRTUAL(_get_packet, int(const uint8_t **, int *));
	QZVIRTUAL(_put_packet, int(const uint8_t *, int));
	QZVIRTUAL(_get_available_packet_count, int());
	QZVIRTUAL(_get_max_packet_size, int());

public:
	virtual Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override;
	virtual Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override;
	virtual int get_available_packet_count() const override;
	virtual int get_max_packet_size() const override;

	PacketPeerExtension() {}
};

class PacketPeerStream : public PacketPeer {
	QZCLASS(PacketPeerStream, PacketPeer);

	// The payload of a packet handed out by get_packet lives in input_buffer.
	Ref<StreamPeer> peer;
	RingBuffer<uint8_t> ring_buffer;
	Vector<uint8_t> input_buffer;
	Vector<uint8_t> output_buffer;

	Error _poll_buffer();

protected:
	static void _bind_methods();

public:
	virtual int get_available_packet_count() const override;
	virtual Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override;
	virtual Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override;

	virtual int get_max_packet_size() const override;

	void set_stream_peer(const Ref<StreamPeer> &p_peer);
	Ref<StreamPeer> get_stream_peer() const;
	void set_input_buffer_max_size(int p_max_size);
	int get_input_buffer_max_size() const;
	void set_output_buffer_max_size(int p_max_size);
	int get_output_buffer_max_size() const;
	PacketPeerStream();
};
