#include "drivers/unix/ip_unix.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

static IPAddress _sockaddr2ip(struct sockaddr *p_addr) {
	IPAddress ip;
	if (p_addr->sa_family == AF_INET) {
		struct sockaddr_in addr;
		memcpy(&addr, p_addr, sizeof(addr));
		ip.set_ipv4(reinterpret_cast<const uint8_t *>(&addr.sin_addr));
	} else if (p_addr->sa_family == AF_INET6) {
		struct sockaddr_in6 addr6;
		memcpy(&addr6, p_addr, sizeof(addr6));
		ip.set_ipv6(addr6.sin6_addr.s6_addr);
	}
	return ip;
}

void IPUnix::_resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type) const {
	struct addrinfo hints;
	struct addrinfo *result = nullptr;

	memset(&hints, 0, sizeof(struct addrinfo));
	if (p_type == TYPE_IPV4) {
		hints.ai_family = AF_INET;
	} else if (p_type == TYPE_IPV6) {
		hints.ai_family = AF_INET6;
		hints.ai_flags = 0;
	} else {
		hints.ai_family = AF_UNSPEC;
		hints.ai_flags = AI_ADDRCONFIG;
	}
	hints.ai_flags &= ~AI_NUMERICHOST;

	int s = getaddrinfo(p_hostname.utf8().get_data(), nullptr, &hints, &result);
	if (s != 0) {
		ERR_PRINT("getaddrinfo failed! Cannot resolve hostname.");
		return;
	}

	if (result == nullptr || result->ai_addr == nullptr) {
		ERR_PRINT("Invalid response from getaddrinfo");
		if (result) {
			freeaddrinfo(result);
		}
		return;
	}

	for (struct addrinfo *next = result; next; next = next->ai_next) {
		if (next->ai_addr == nullptr || (next->ai_family != AF_INET && next->ai_family != AF_INET6)) {
			continue;
		}
		IPAddress ip = _sockaddr2ip(next->ai_addr);
		bool known = false;
		for (const List<IPAddress>::Element *E = r_addresses.front(); E; E = E->next()) {
			if (E->get() == ip) {
				known = true;
				break;
			}
		}
		if (ip.is_valid() && !known) {
			r_addresses.push_back(ip);
		}
	}

	freeaddrinfo(result);
}

void IPUnix::get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const {
	struct ifaddrs *ifAddrStruct = nullptr;
	int ret = getifaddrs(&ifAddrStruct);
	if (ret != 0) {
		return;
	}

	for (struct ifaddrs *ifa = ifAddrStruct; ifa != nullptr; ifa = ifa->ifa_next) {
		if (!ifa->ifa_addr) {
			continue;
		}
		int family = ifa->ifa_addr->sa_family;
		if (family != AF_INET && family != AF_INET6) {
			continue;
		}

		String name = String::from_utf8(ifa->ifa_name);
		Interface_Info *info = r_interfaces->value_pointer(name);
		if (!info) {
			Interface_Info new_info;
			new_info.name = name;
			new_info.friendly = name;
			new_info.index = String::num_uint64(if_nametoindex(ifa->ifa_name));
			HashMap<String, Interface_Info>::Iterator E = r_interfaces->insert(name, new_info);
			ERR_CONTINUE(!E);
			info = &E->value;
		}
		info->ip_addresses.push_front(_sockaddr2ip(ifa->ifa_addr));
	}

	if (ifAddrStruct != nullptr) {
		freeifaddrs(ifAddrStruct);
	}
}

IP *IPUnix::_create_unix() {
	return memnew(IPUnix);
}

void IPUnix::make_default() {
	_create = _create_unix;
}

IPUnix::~IPUnix() {
	_stop_resolver();
}
