#include "core/io/ip.h"

#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <atomic>

// A slot's status is atomic so that status reads and erasing need no lock; everything else of a
// slot is guarded by the mutex. The generation grows each time the slot is taken, so a lookup that
// finishes after its request was erased and the slot reused never reaches the new request.
struct _IP_ResolverPrivate {
	struct QueueItem {
		std::atomic<int32_t> status{ IP::RESOLVER_STATUS_NONE };
		List<IPAddress> response;
		String hostname;
		IP::Type type = IP::TYPE_NONE;
		uint64_t generation = 0;

		void clear() {
			status.store(IP::RESOLVER_STATUS_NONE);
			response.clear();
			type = IP::TYPE_NONE;
			hostname = "";
		}
	};

	QueueItem queue[IP::RESOLVER_MAX_QUERIES];
	Mutex mutex;
	Semaphore sem;
	Thread thread;
	bool thread_running = false;
	std::atomic<bool> thread_abort{ false };
	HashMap<String, List<IPAddress>> cache;

	static String get_cache_key(const String &p_hostname, IP::Type p_type) {
		return itos(p_type) + p_hostname;
	}

	IP::ResolverID find_empty_id() const {
		for (int i = 0; i < IP::RESOLVER_MAX_QUERIES; i++) {
			if (queue[i].status.load() == IP::RESOLVER_STATUS_NONE) {
				return i;
			}
		}
		return IP::RESOLVER_INVALID_ID;
	}

	void resolve_queues(const IP *p_ip) {
		for (int i = 0; i < IP::RESOLVER_MAX_QUERIES; i++) {
			if (queue[i].status.load() != IP::RESOLVER_STATUS_WAITING) {
				continue;
			}
			mutex.lock();
			String hostname = queue[i].hostname;
			IP::Type type = queue[i].type;
			uint64_t generation = queue[i].generation;
			mutex.unlock();

			List<IPAddress> response;
			p_ip->_resolve_hostname(response, hostname, type);

			MutexLock lock(mutex);
			if (queue[i].status.load() != IP::RESOLVER_STATUS_WAITING || queue[i].generation != generation) {
				continue;
			}
			if (response.size()) {
				cache[get_cache_key(hostname, type)] = response;
			}
			queue[i].response = response;
			queue[i].status.store(response.size() ? IP::RESOLVER_STATUS_DONE : IP::RESOLVER_STATUS_ERROR);
		}
	}
};

IP *IP::singleton = nullptr;
IP *(*IP::_create)() = nullptr;

void IP::_resolver_thread_func(void *p_userdata) {
	IP *ip = static_cast<IP *>(p_userdata);
	_IP_ResolverPrivate *r = ip->resolver;
	while (!r->thread_abort.load()) {
		r->sem.wait();
		r->resolve_queues(ip);
	}
}

void IP::_start_resolver() {
	if (resolver->thread_running) {
		return;
	}
	resolver->thread_running = true;
	resolver->thread.start(_resolver_thread_func, this);
}

void IP::_stop_resolver() {
	if (!resolver->thread_running) {
		return;
	}
	resolver->thread_abort.store(true);
	resolver->sem.post();
	resolver->thread.wait_to_finish();
	resolver->thread_running = false;
}

IPAddress IP::resolve_hostname(const String &p_hostname, Type p_type) {
	PackedStringArray addresses = resolve_hostname_addresses(p_hostname, p_type);
	return addresses.size() ? IPAddress(addresses[0]) : IPAddress();
}

PackedStringArray IP::resolve_hostname_addresses(const String &p_hostname, Type p_type) {
	List<IPAddress> res;
	String key = _IP_ResolverPrivate::get_cache_key(p_hostname, p_type);

	resolver->mutex.lock();
	const List<IPAddress> *cached = resolver->cache.value_pointer(key);
	if (cached) {
		res = *cached;
	} else {
		// The lookup runs unlocked so the resolver thread and status polls keep going.
		resolver->mutex.unlock();
		_resolve_hostname(res, p_hostname, p_type);
		resolver->mutex.lock();
		if (res.size()) {
			resolver->cache[key] = res;
		}
	}
	resolver->mutex.unlock();

	PackedStringArray result;
	for (const List<IPAddress>::Element *E = res.front(); E; E = E->next()) {
		result.push_back(String(E->get()));
	}
	return result;
}

IP::ResolverID IP::resolve_hostname_queue_item(const String &p_hostname, Type p_type) {
	MutexLock lock(resolver->mutex);

	ResolverID id = resolver->find_empty_id();
	if (id == RESOLVER_INVALID_ID) {
		WARN_PRINT("Out of resolver queries");
		return id;
	}

	String key = _IP_ResolverPrivate::get_cache_key(p_hostname, p_type);
	_IP_ResolverPrivate::QueueItem &item = resolver->queue[id];
	item.hostname = p_hostname;
	item.type = p_type;
	item.generation++;
	const List<IPAddress> *cached = resolver->cache.value_pointer(key);
	if (cached) {
		item.response = *cached;
		item.status.store(RESOLVER_STATUS_DONE);
	} else {
		item.response.clear();
		item.status.store(RESOLVER_STATUS_WAITING);
		if (resolver->thread_running) {
			resolver->sem.post();
		} else {
			resolver->resolve_queues(this);
		}
	}
	return id;
}

#define CHECK_RESOLVER_ID(m_retval) \
	ERR_FAIL_INDEX_V_MSG(p_id, IP::RESOLVER_MAX_QUERIES, m_retval, vformat("Too many concurrent DNS resolver queries (%d, but should be %d at most). Try performing less network requests at once.", p_id, IP::RESOLVER_MAX_QUERIES).utf8().get_data())

IP::ResolverStatus IP::get_resolve_item_status(ResolverID p_id) const {
	CHECK_RESOLVER_ID(RESOLVER_STATUS_NONE);
	ResolverStatus res = ResolverStatus(resolver->queue[p_id].status.load());
	if (res == RESOLVER_STATUS_NONE) {
		ERR_PRINT("Condition status == IP::RESOLVER_STATUS_NONE");
		return RESOLVER_STATUS_NONE;
	}
	return res;
}

IPAddress IP::get_resolve_item_address(ResolverID p_id) const {
	CHECK_RESOLVER_ID(IPAddress());
	MutexLock lock(resolver->mutex);
	const _IP_ResolverPrivate::QueueItem &item = resolver->queue[p_id];
	if (item.status.load() != RESOLVER_STATUS_DONE) {
		ERR_PRINT("Resolve of '" + item.hostname + "'' didn't complete yet.");
		return IPAddress();
	}
	for (const List<IPAddress>::Element *E = item.response.front(); E; E = E->next()) {
		if (E->get().is_valid()) {
			return E->get();
		}
	}
	return IPAddress();
}

void IP::get_resolve_item_addresses(ResolverID p_id, List<IPAddress> *r_addresses) const {
	CHECK_RESOLVER_ID();
	MutexLock lock(resolver->mutex);
	const _IP_ResolverPrivate::QueueItem &item = resolver->queue[p_id];
	if (item.status.load() != RESOLVER_STATUS_DONE) {
		ERR_PRINT("Resolve of '" + item.hostname + "'' didn't complete yet.");
		return;
	}
	for (const List<IPAddress>::Element *E = item.response.front(); E; E = E->next()) {
		if (E->get().is_valid()) {
			r_addresses->push_back(E->get());
		}
	}
}

Array IP::_get_resolve_item_addresses(ResolverID p_id) const {
	List<IPAddress> addresses;
	get_resolve_item_addresses(p_id, &addresses);
	Array result;
	for (const List<IPAddress>::Element *E = addresses.front(); E; E = E->next()) {
		result.push_back(String(E->get()));
	}
	return result;
}

void IP::erase_resolve_item(ResolverID p_id) {
	CHECK_RESOLVER_ID();
	resolver->queue[p_id].status.store(RESOLVER_STATUS_NONE);
}

void IP::clear_cache(const String &p_hostname) {
	MutexLock lock(resolver->mutex);
	if (p_hostname.is_empty()) {
		resolver->cache.clear();
	} else {
		for (int type = TYPE_NONE; type <= TYPE_ANY; type++) {
			resolver->cache.erase(_IP_ResolverPrivate::get_cache_key(p_hostname, Type(type)));
		}
	}
}

Array IP::_resolve_hostname_addresses(const String &p_hostname, Type p_type) const {
	PackedStringArray addresses = const_cast<IP *>(this)->resolve_hostname_addresses(p_hostname, p_type);
	Array result;
	for (int i = 0; i < addresses.size(); i++) {
		result.push_back(addresses[i]);
	}
	return result;
}

void IP::get_local_addresses(List<IPAddress> *r_addresses) const {
	HashMap<String, Interface_Info> interfaces;
	get_local_interfaces(&interfaces);
	for (const auto &E : interfaces) {
		for (const List<IPAddress>::Element *F = E.value.ip_addresses.front(); F; F = F->next()) {
			r_addresses->push_back(F->get());
		}
	}
}

Array IP::_get_local_addresses() const {
	Array addresses;
	List<IPAddress> ip_addresses;
	get_local_addresses(&ip_addresses);
	for (const List<IPAddress>::Element *E = ip_addresses.front(); E; E = E->next()) {
		addresses.push_back(String(E->get()));
	}
	return addresses;
}

Array IP::_get_local_interfaces() const {
	Array results;
	HashMap<String, Interface_Info> interfaces;
	get_local_interfaces(&interfaces);
	for (const auto &E : interfaces) {
		const Interface_Info &c = E.value;
		Dictionary rc;
		rc["name"] = c.name;
		rc["friendly"] = c.friendly;
		rc["index"] = c.index;
		Array ips;
		for (const List<IPAddress>::Element *F = c.ip_addresses.front(); F; F = F->next()) {
			ips.push_front(String(F->get()));
		}
		rc["addresses"] = ips;
		results.push_front(rc);
	}
	return results;
}

IPAddress ip_address_from_variant(const Variant &p_variant) {
	switch (p_variant.get_type()) {
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY: {
			PackedInt64Array values = p_variant;
			if (values.size() == 4) {
				return IPAddress(uint32_t(values[0]), uint32_t(values[1]), uint32_t(values[2]), uint32_t(values[3]));
			}
		} break;
		default:
			break;
	}
	return IPAddress(String(p_variant));
}

void IP::_bind_methods() {
	ClassDB::bind_method(D_METHOD("resolve_hostname", "host", "ip_type"), &IP::resolve_hostname, DEFVAL(IP::TYPE_ANY));
	ClassDB::bind_method(D_METHOD("resolve_hostname_addresses", "host", "ip_type"), &IP::_resolve_hostname_addresses, DEFVAL(IP::TYPE_ANY));
	ClassDB::bind_method(D_METHOD("resolve_hostname_queue_item", "host", "ip_type"), &IP::resolve_hostname_queue_item, DEFVAL(IP::TYPE_ANY));
	ClassDB::bind_method(D_METHOD("get_resolve_item_status", "id"), &IP::get_resolve_item_status);
	ClassDB::bind_method(D_METHOD("get_resolve_item_address", "id"), &IP::get_resolve_item_address);
	ClassDB::bind_method(D_METHOD("get_resolve_item_addresses", "id"), &IP::_get_resolve_item_addresses);
	ClassDB::bind_method(D_METHOD("erase_resolve_item", "id"), &IP::erase_resolve_item);
	ClassDB::bind_method(D_METHOD("get_local_addresses"), &IP::_get_local_addresses);
	ClassDB::bind_method(D_METHOD("get_local_interfaces"), &IP::_get_local_interfaces);
	ClassDB::bind_method(D_METHOD("clear_cache", "hostname"), &IP::clear_cache, DEFVAL(""));

	ClassDB::bind_integer_constant(get_class_static(), "ResolverStatus", "RESOLVER_STATUS_NONE", RESOLVER_STATUS_NONE);
	ClassDB::bind_integer_constant(get_class_static(), "ResolverStatus", "RESOLVER_STATUS_WAITING", RESOLVER_STATUS_WAITING);
	ClassDB::bind_integer_constant(get_class_static(), "ResolverStatus", "RESOLVER_STATUS_DONE", RESOLVER_STATUS_DONE);
	ClassDB::bind_integer_constant(get_class_static(), "ResolverStatus", "RESOLVER_STATUS_ERROR", RESOLVER_STATUS_ERROR);
	ClassDB::bind_integer_constant(get_class_static(), "", "RESOLVER_MAX_QUERIES", RESOLVER_MAX_QUERIES);
	ClassDB::bind_integer_constant(get_class_static(), "", "RESOLVER_INVALID_ID", RESOLVER_INVALID_ID);
	ClassDB::bind_integer_constant(get_class_static(), "Type", "TYPE_NONE", TYPE_NONE);
	ClassDB::bind_integer_constant(get_class_static(), "Type", "TYPE_IPV4", TYPE_IPV4);
	ClassDB::bind_integer_constant(get_class_static(), "Type", "TYPE_IPV6", TYPE_IPV6);
	ClassDB::bind_integer_constant(get_class_static(), "Type", "TYPE_ANY", TYPE_ANY);
}

IP *IP::create() {
	ERR_FAIL_COND_V_MSG(singleton, nullptr, "IP singleton already exist.");
	ERR_FAIL_COND_V(!_create, nullptr);
	IP *ip = _create();
	if (ip) {
		ip->_start_resolver();
	}
	return ip;
}

IP::IP() {
	singleton = this;
	resolver = memnew(_IP_ResolverPrivate);
}

IP::~IP() {
	_stop_resolver();
	memdelete(resolver);
	if (singleton == this) {
		singleton = nullptr;
	}
}
