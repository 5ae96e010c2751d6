#pragma once

// The engine singleton that turns host names into addresses and lists the network interfaces.
// A blocking lookup goes through a cache; asynchronous lookups wait in a 256-slot queue that one
// resolver thread works off, so callers polling each frame never block on the name service.
// The platform subclass does the actual lookups.

#include "core/io/ip_address.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/variant/binder_common.h"

struct _IP_ResolverPrivate;

class IP : public Object {
	QZCLASS(IP, Object);

public:
	enum ResolverStatus {
		RESOLVER_STATUS_NONE,
		RESOLVER_STATUS_WAITING,
		RESOLVER_STATUS_DONE,
		RESOLVER_STATUS_ERROR,
	};

	// A fixed width: a value from outside may lie beyond TYPE_ANY and is checked, not assumed.
	enum Type : int32_t {
		TYPE_NONE = 0,
		TYPE_IPV4 = 1,
		TYPE_IPV6 = 2,
		TYPE_ANY = 3,
	};

	enum {
		RESOLVER_MAX_QUERIES = 256,
		RESOLVER_INVALID_ID = -1
	};

	typedef int ResolverID;

	struct Interface_Info {
		String name;
		String friendly;
		String index;
		List<IPAddress> ip_addresses;
	};

private:
	_IP_ResolverPrivate *resolver = nullptr;

	static IP *singleton;

	static void _resolver_thread_func(void *p_userdata);

	Array _get_resolve_item_addresses(ResolverID p_id) const;
	Array _get_local_addresses() const;
	Array _get_local_interfaces() const;
	Array _resolve_hostname_addresses(const String &p_hostname, Type p_type) const;

protected:
	static IP *(*_create)();

	static void _bind_methods();

	// The thread starts after the platform object is whole and stops before any part of it is
	// destroyed: the thread calls the platform's _resolve_hostname.
	void _start_resolver();
	void _stop_resolver();

public:
	IPAddress resolve_hostname(const String &p_hostname, Type p_type = TYPE_ANY);
	PackedStringArray resolve_hostname_addresses(const String &p_hostname, Type p_type = TYPE_ANY);
	// -1, with a warning, when the queue is full.
	ResolverID resolve_hostname_queue_item(const String &p_hostname, Type p_type = TYPE_ANY);
	ResolverStatus get_resolve_item_status(ResolverID p_id) const;
	IPAddress get_resolve_item_address(ResolverID p_id) const;
	void get_resolve_item_addresses(ResolverID p_id, List<IPAddress> *r_addresses) const;
	void erase_resolve_item(ResolverID p_id);
	void clear_cache(const String &p_hostname = "");

	virtual void get_local_addresses(List<IPAddress> *r_addresses) const;
	// Appends the addresses found, IPv4 ones IPv4-mapped, without duplicates; leaves the list as
	// it was when the lookup fails.
	virtual void _resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type = TYPE_ANY) const = 0;
	virtual void get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const = 0;

	static IP *get_singleton() { return singleton; }
	static void set_create_func(IP *(*p_create)()) { _create = p_create; }
	// The platform's object, made the singleton with its resolver thread running.
	static IP *create();

	IP();
	~IP();
};

VARIANT_ENUM_CAST(IP::Type);
VARIANT_ENUM_CAST(IP::ResolverStatus);

// Scripts see addresses as text; an argument may also be an array of four numbers.
IPAddress ip_address_from_variant(const Variant &p_variant);

template <>
struct GetTypeInfo<IPAddress> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::STRING;
	static constexpr TypeMetadata METADATA = METADATA_NONE;
	static PropertyInfo get_class_info() { return type_info_for_value(Variant::STRING); }
};

template <>
struct VariantCaster<IPAddress> {
	static IPAddress cast(const Variant &p_variant) { return ip_address_from_variant(p_variant); }
};

template <>
struct VariantWrapper<IPAddress> {
	static Variant wrap(const IPAddress &p_value) { return Variant(String(p_value)); }
};

template <>
struct PtrToArg<IPAddress> {
	static IPAddress convert(const void *p_ptr) { return IPAddress(*reinterpret_cast<const String *>(p_ptr)); }
	static void encode(const IPAddress &p_value, void *p_ptr) { *reinterpret_cast<String *>(p_ptr) = String(p_value); }
};
