#pragma once

// The IP singleton of POSIX systems: host names through the system resolver, interfaces through
// the system's interface address list.

#include "core/io/ip.h"

class IPUnix : public IP {
	QZCLASS(IPUnix, IP);

	virtual void _resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type = TYPE_ANY) const override;

	static IP *_create_unix();

public:
	virtual void get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const override;

	static void make_default();
	~IPUnix();
};
