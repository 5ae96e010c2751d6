#include "core/object/script_virtual.h"

#include <mutex>
#include <set>
#include <thread>

ExtensionVirtualCall VirtualCallCache::_look_up(const ExtensionClassRecord *p_class, const char *p_name) {
	uint8_t expected = NOT_LOOKED_UP;
	if (state.compare_exchange_strong(expected, LOOKING_UP, std::memory_order_acquire)) {
		ExtensionVirtualCall answer = p_class->get_virtual ? p_class->get_virtual(p_class->class_userdata, p_name) : nullptr;
		function.store(answer, std::memory_order_relaxed);
		state.store(LOOKED_UP, std::memory_order_release);
		return answer;
	}
	// Another thread is asking; its answer is the one every caller uses.
	while (state.load(std::memory_order_acquire) != LOOKED_UP) {
		std::this_thread::yield();
	}
	return function.load(std::memory_order_relaxed);
}

void script_virtual_report_missing(VirtualCallSite &p_site, const Object *p_object, const ExtensionClassRecord *p_class) {
	if (!p_site.report_pending.exchange(false, std::memory_order_relaxed)) {
		return;
	}
	String class_name = p_class ? String(p_class->class_name) : p_object->get_class();
	String text = "Required virtual method " + class_name + "::" + p_site.name + " must be overridden before calling.";
	print_error_report_string(p_site.caller, p_site.file, p_site.line, text);
}

namespace {

std::mutex handed_out_lock;

std::set<uint64_t> &handed_out() {
	static std::set<uint64_t> addresses;
	return addresses;
}

} // namespace

void script_virtual_hand_out_address(const void *p_address) {
	if (!p_address) {
		return;
	}
	std::lock_guard<std::mutex> lock(handed_out_lock);
	handed_out().insert(uint64_t(uintptr_t(p_address)));
}

void *script_virtual_take_address(uint64_t p_address) {
	if (p_address == 0) {
		return nullptr;
	}
	bool known = false;
	{
		std::lock_guard<std::mutex> lock(handed_out_lock);
		known = handed_out().count(p_address) != 0;
	}
	ERR_FAIL_COND_V_MSG(!known, nullptr, "A script gave back an address the engine never handed out.");
	return reinterpret_cast<void *>(uintptr_t(p_address));
}
