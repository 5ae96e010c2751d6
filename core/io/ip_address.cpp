#include "core/io/ip_address.h"

#include "core/error_reporting/error_macros.h"

#include <cstring>

static const uint8_t ipv4_prefix[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF };

static int _hex_digit(char32_t p_c) {
	if (p_c >= '0' && p_c <= '9') {
		return int(p_c - '0');
	}
	if (p_c >= 'a' && p_c <= 'f') {
		return int(p_c - 'a') + 10;
	}
	if (p_c >= 'A' && p_c <= 'F') {
		return int(p_c - 'A') + 10;
	}
	return -1;
}

IPAddress::operator String() const {
	if (wildcard) {
		return "*";
	}
	if (!valid) {
		return String();
	}
	if (is_ipv4()) {
		return itos(field8[12]) + "." + itos(field8[13]) + "." + itos(field8[14]) + "." + itos(field8[15]);
	}
	String ret;
	for (int i = 0; i < 8; i++) {
		if (i > 0) {
			ret += ":";
		}
		uint16_t group = uint16_t((field8[i * 2] << 8) | field8[i * 2 + 1]);
		ret += String::num_int64(group, 16);
	}
	return ret;
}

void IPAddress::_parse_hex(const String &p_string, int p_start, uint8_t *p_dst, bool &r_ok) {
	uint16_t ret = 0;
	int i = p_start;
	for (; i < p_start + 4; i++) {
		if (i >= p_string.length()) {
			break;
		}
		char32_t c = p_string[i];
		if (c == ':') {
			break;
		}
		int n = _hex_digit(c);
		if (n < 0) {
			r_ok = false;
			ERR_FAIL_MSG("Invalid character in IPv6 address: " + p_string + ".");
		}
		ret = uint16_t((ret << 4) + n);
	}
	// A fifth digit would silently drop the group's last digit and name another host.
	if (i < p_string.length() && _hex_digit(p_string[i]) >= 0) {
		r_ok = false;
		ERR_FAIL_MSG("Invalid IPv6 address: " + p_string + ".");
	}
	p_dst[0] = uint8_t(ret >> 8);
	p_dst[1] = uint8_t(ret & 0xFF);
}

// Entries are the start index of a hex group, or ZERO_RUN for "::". The entry list holds eight
// entries and the address eight groups; a text that needs more is refused before anything is
// written past either.
void IPAddress::_parse_ipv6(const String &p_string, uint8_t *p_dst, bool &r_ok) {
	static const int ENTRIES_MAX = 8;
	static const int ZERO_RUN = -1;
	int entries[ENTRIES_MAX];
	int entry_count = 0;
	int group_count = 0;
	bool group_open = false;
	bool compressed = false;
	bool ipv4_tail = false;
	bool fits = true;

	for (int i = 0; i < p_string.length(); i++) {
		char32_t c = p_string[i];
		if (c == ':') {
			if (i == 0) {
				continue;
			}
			if (!group_open) {
				if (compressed || entry_count == ENTRIES_MAX) {
					fits = false;
					break;
				}
				entries[entry_count++] = ZERO_RUN;
				compressed = true;
			}
			group_open = false;
		} else if (c == '.') {
			ipv4_tail = true;
		} else if (_hex_digit(c) >= 0) {
			if (!group_open) {
				if (entry_count == ENTRIES_MAX) {
					fits = false;
					break;
				}
				entries[entry_count++] = i;
				group_count++;
				group_open = true;
			}
		} else {
			r_ok = false;
			ERR_FAIL_MSG("Invalid character in IPv6 address: " + p_string + ".");
		}
	}

	bool tail_is_group = ipv4_tail && entry_count > 0 && entries[entry_count - 1] != ZERO_RUN;
	int groups_needed = group_count + (tail_is_group ? 1 : 0);
	// Without "::" the text must name all eight groups; with it, at least one group is left for
	// the run. A lone colon at either end names no group at all.
	const int length = p_string.length();
	const bool lone_colon_at_start = length > 1 && p_string[0] == ':' && p_string[1] != ':';
	const bool lone_colon_at_end = length > 1 && p_string[length - 1] == ':' && p_string[length - 2] != ':';
	if (!fits || groups_needed > 8 || (!compressed && groups_needed != 8) || (compressed && groups_needed == 8) || lone_colon_at_start || lone_colon_at_end) {
		r_ok = false;
		ERR_FAIL_MSG("Invalid IPv6 address: " + p_string + ".");
	}

	int zero_run = compressed ? 8 - groups_needed : 0;
	int group = 0;
	for (int i = 0; i < entry_count; i++) {
		if (entries[i] == ZERO_RUN) {
			for (int j = 0; j < zero_run; j++) {
				p_dst[group * 2] = 0;
				p_dst[group * 2 + 1] = 0;
				group++;
			}
		} else if (tail_is_group && i == entry_count - 1) {
			_parse_ipv4(p_string, entries[i], &p_dst[group * 2], r_ok);
		} else {
			_parse_hex(p_string, entries[i], &p_dst[group * 2], r_ok);
			group++;
		}
	}
}

void IPAddress::_parse_ipv4(const String &p_string, int p_start, uint8_t *p_ret, bool &r_ok) {
	String ip = p_start != 0 ? p_string.substr(p_start) : p_string;
	int slices = ip.get_slice_count(".");
	if (slices != 4) {
		r_ok = false;
	}
	ERR_FAIL_COND_MSG(slices != 4, "Invalid IP address string: " + ip + ".");
	// Every piece is one to three decimal digits no greater than 255: keeping only the low bits of
	// a larger number would give the address of some other host.
	uint8_t octets[4];
	for (int i = 0; i < 4; i++) {
		const String piece = ip.get_slicec('.', i);
		bool digits = piece.length() >= 1 && piece.length() <= 3;
		for (int j = 0; digits && j < piece.length(); j++) {
			digits = piece[j] >= '0' && piece[j] <= '9';
		}
		const int64_t value = digits ? piece.to_int() : -1;
		if (value < 0 || value > 255) {
			r_ok = false;
			ERR_FAIL_MSG("Invalid IP address string: " + ip + ".");
		}
		octets[i] = uint8_t(value);
	}
	memcpy(p_ret, octets, 4);
}

void IPAddress::clear() {
	memset(field8, 0, sizeof(field8));
	valid = false;
	wildcard = false;
}

bool IPAddress::operator==(const IPAddress &p_ip) const {
	if (!valid || !p_ip.valid) {
		return false;
	}
	return memcmp(field8, p_ip.field8, sizeof(field8)) == 0;
}

bool IPAddress::is_ipv4() const {
	return memcmp(field8, ipv4_prefix, sizeof(ipv4_prefix)) == 0;
}

const uint8_t *IPAddress::get_ipv4() const {
	ERR_FAIL_COND_V_MSG(!is_ipv4(), &(field8[12]), "IPv4 requested, but current IP is IPv6.");
	return &(field8[12]);
}

void IPAddress::set_ipv4(const uint8_t *p_ip) {
	clear();
	valid = true;
	memcpy(field8, ipv4_prefix, sizeof(ipv4_prefix));
	memcpy(&field8[12], p_ip, 4);
}

void IPAddress::set_ipv6(const uint8_t *p_buf) {
	clear();
	valid = true;
	memcpy(field8, p_buf, 16);
}

// A text with a bad character or more groups than fit is reported and left invalid (all bytes
// zero), so that callers checking is_valid() never use a half-parsed address.
IPAddress::IPAddress(const String &p_string) {
	clear();
	if (p_string == "*") {
		wildcard = true;
	} else if (p_string.find(":") >= 0) {
		bool ok = true;
		uint8_t bytes[16] = {};
		_parse_ipv6(p_string, bytes, ok);
		if (ok) {
			memcpy(field8, bytes, 16);
			valid = true;
		}
	} else if (p_string.get_slice_count(".") == 4) {
		bool ok = true;
		uint8_t bytes[4] = {};
		_parse_ipv4(p_string, 0, bytes, ok);
		if (ok) {
			set_ipv4(bytes);
		}
	} else {
		ERR_PRINT("Invalid IP address.");
	}
}

IPAddress::IPAddress(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d) {
	const uint8_t bytes[4] = { uint8_t(p_a & 0xFF), uint8_t(p_b & 0xFF), uint8_t(p_c & 0xFF), uint8_t(p_d & 0xFF) };
	set_ipv4(bytes);
}
