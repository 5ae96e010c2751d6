// Built-in methods of Dictionary and Array, registered in the order scripts list them. Each row
// forwards to the container's own operation, which does its own read-only and typing checks.

#include "core/variant/variant_call_internal.h"

namespace {

// Searching leaves the elements in place, yet scripts know these two as changing methods, so
// a constant call refuses them; the free functions give them a non-const receiver.
int64_t array_bsearch(Array *p_self, const Variant &p_value, bool p_before) {
	return p_self->bsearch(p_value, p_before);
}

int64_t array_bsearch_custom(Array *p_self, const Variant &p_value, const Callable &p_callable, bool p_before) {
	return p_self->bsearch_custom(p_value, p_callable, p_before);
}

void register_dictionary() {
	typedef Dictionary T;
	bind_method<T, &T::size>("size");
	bind_method<T, &T::is_empty>("is_empty");
	bind_method<T, &T::clear>("clear");
	bind_method<T, &T::merge>("merge", sarray("dictionary", "overwrite"), varray(false));
	bind_method<T, &T::has>("has", sarray("key"));
	bind_method<T, &T::has_all>("has_all", sarray("keys"));
	bind_method<T, &T::erase>("erase", sarray("key"));
	bind_method<T, &T::hash>("hash");
	bind_method<T, &T::keys>("keys");
	bind_method<T, &T::values>("values");
	bind_method<T, &T::duplicate>("duplicate", sarray("deep"), varray(false));
	bind_method<T, &T::get>("get", sarray("key", "default"), varray(Variant()));
}

void register_array() {
	typedef Array T;
	bind_method<T, &T::size>("size");
	bind_method<T, &T::is_empty>("is_empty");
	bind_method<T, &T::clear>("clear");
	bind_method<T, &T::hash>("hash");
	bind_method<T, &T::push_back>("push_back", sarray("value"));
	bind_method<T, &T::push_front>("push_front", sarray("value"));
	bind_method<T, &T::push_back>("append", sarray("value"));
	bind_method<T, &T::append_array>("append_array", sarray("array"));
	bind_method<T, &T::resize>("resize", sarray("size"));
	bind_method<T, &T::insert>("insert", sarray("position", "value"));
	bind_method<T, &T::remove_at>("remove_at", sarray("position"));
	bind_method<T, &T::fill>("fill", sarray("value"));
	bind_method<T, &T::erase>("erase", sarray("value"));
	bind_method<T, &T::front>("front");
	bind_method<T, &T::back>("back");
	bind_method<T, &T::find>("find", sarray("what", "from"), varray(0));
	bind_method<T, &T::rfind>("rfind", sarray("what", "from"), varray(-1));
	bind_method<T, &T::find_last>("find_last", sarray("value"));
	bind_method<T, &T::count>("count", sarray("value"));
	bind_method<T, &T::has>("has", sarray("value"));
	bind_method<T, &T::pop_back>("pop_back");
	bind_method<T, &T::pop_front>("pop_front");
	bind_method<T, &T::pop_at>("pop_at", sarray("position"));
	bind_method<T, &T::sort>("sort");
	bind_method<T, &T::sort_custom>("sort_custom", sarray("func"));
	bind_method<T, &T::shuffle>("shuffle");
	bind_function<T, array_bsearch>("bsearch", sarray("value", "before"), varray(true));
	bind_function<T, array_bsearch_custom>("bsearch_custom", sarray("value", "func", "before"), varray(true));
	bind_method<T, &T::reverse>("reverse");
	bind_method<T, &T::duplicate>("duplicate", sarray("deep"), varray(false));
	bind_method<T, &T::slice>("slice", sarray("begin", "end", "step", "deep"), varray(INT32_MAX, 1, false));
	bind_method<T, &T::filter>("filter", sarray("method"));
	bind_method<T, &T::map>("map", sarray("method"));
	bind_method<T, &T::reduce>("reduce", sarray("method", "accum"), varray(Variant()));
	bind_method<T, &T::any>("any", sarray("method"));
	bind_method<T, &T::all>("all", sarray("method"));
	bind_method<T, &T::max>("max");
	bind_method<T, &T::min>("min");
}

} // namespace

void register_container_methods() {
	register_dictionary();
	register_array();
}
