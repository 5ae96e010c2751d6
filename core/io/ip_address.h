#pragma once

// A host address as every networking class holds it: 16 bytes in network order, with IPv4
// addresses in the IPv4-mapped IPv6 form (ten zero bytes, two 0xFF bytes, the four octets).
// The valid flag marks a parsed or assigned address; the wildcard flag marks "*", any address,
// which is not valid. The cleared state is all bytes zero and both flags false.

#include "core/string/ustring.h"
#include "core/typedefs.h"

struct IPAddress {
private:
	uint8_t field8[16];
	bool valid;
	bool wildcard;

	static void _parse_hex(const String &p_string, int p_start, uint8_t *p_dst, bool &r_ok);
	static void _parse_ipv6(const String &p_string, uint8_t *p_dst, bool &r_ok);
	static void _parse_ipv4(const String &p_string, int p_start, uint8_t *p_ret, bool &r_ok);

public:
	bool operator==(const IPAddress &p_ip) const;
	bool operator!=(const IPAddress &p_ip) const { return !(*this == p_ip); }

	void clear();
	bool is_wildcard() const { return wildcard; }
	bool is_valid() const { return valid; }
	// Looks at the bytes only, not at the flags.
	bool is_ipv4() const;
	// Bytes 12 to 15; reports when the address is not IPv4 and gives them all the same.
	const uint8_t *get_ipv4() const;
	void set_ipv4(const uint8_t *p_ip);
	const uint8_t *get_ipv6() const { return field8; }
	void set_ipv6(const uint8_t *p_buf);

	operator String() const;
	// Parses a text; a text that is not an address reports and leaves the address invalid.
	IPAddress(const String &p_string);
	IPAddress(const char *p_string)
		: IPAddress(String(p_string)) {}
	// The IPv4 address a.b.c.d, each kept to its low 8 bits.
	IPAddress(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d);
	IPAddress() { clear(); }
};
