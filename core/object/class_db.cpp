#include "core/object/class_db.h"

#include "core/extension/native_extension.h"

#include <mutex>
#include <shared_mutex>

HashMap<StringName, ClassDB::ClassRecord> ClassDB::classes;
HashMap<StringName, StringName> ClassDB::compatibility_classes;
HashMap<StringName, StringName> ClassDB::resource_base_extensions;
HashMap<StringName, ClassDB::NativeStructRecord> ClassDB::native_structs;
HashMap<StringName, HashMap<StringName, Variant>> ClassDB::property_defaults;
HashSet<StringName> ClassDB::defaulted_classes;
ClassDB::APIType ClassDB::current_api_type = ClassDB::API_CORE;

// Guards `classes`; shared for lookups, exclusive for registrations.
static std::shared_mutex class_table_lock;

// The database owns its binds; a process that ends without calling cleanup() still frees them.
// Defined after the tables so that it runs before they are destroyed.
static struct ClassDBExitCleanup {
	~ClassDBExitCleanup() { ClassDB::cleanup(); }
} class_db_exit_cleanup;

typedef std::shared_lock<std::shared_mutex> ReadLock;
typedef std::unique_lock<std::shared_mutex> WriteLock;

// The reporter delivers reports under the global lock, and the registration templates hold that
// lock while they take the table's. A registration that may report while holding the table's
// lock therefore takes the global lock first, so that the two locks are always taken in one
// order: the global lock, then the table's. Lookups take the table's lock alone and report only
// after releasing it.
template <typename TableLock>
class GlobalThenTable {
	struct Global {
		Global() { global_lock(); }
		~Global() { global_unlock(); }
	} global;
	TableLock table{ class_table_lock };
};
typedef GlobalThenTable<WriteLock> RegistrationLock;
typedef GlobalThenTable<ReadLock> RegistrationReadLock;

namespace {

// The database owns every bind it is handed: one it refuses is destroyed on the way out.
struct PendingBind {
	MethodBind *bind;
	explicit PendingBind(MethodBind *p_bind)
		: bind(p_bind) {}
	MethodBind *release() {
		MethodBind *kept = bind;
		bind = nullptr;
		return kept;
	}
	~PendingBind() {
		if (bind) {
			memdelete(bind);
		}
	}
};

} // namespace

/* Class records and registration */

void ClassDB::_add_class2(const StringName &p_class, const StringName &p_inherits) {
	RegistrationLock lock;
	const StringName &name = p_class;
	ERR_FAIL_COND_MSG(classes.has(name), "Class '" + String(name) + "' already exists.");

	ClassRecord &ti = classes[name];
	ti.name = name;
	ti.inherits = p_inherits;
	ti.api_type = current_api_type;
	if (!ti.inherits.is_empty()) {
		ERR_FAIL_COND(!classes.has(ti.inherits));
		ti.parent_record = classes.value_pointer(ti.inherits);
	}
}

void ClassDB::register_class(const StringName &p_class, Object *(*p_creator)(), void *p_class_ptr, bool p_virtual, bool &r_stored) {
	r_stored = false;
	RegistrationLock lock;
	ClassRecord *t = classes.value_pointer(p_class);
	ERR_FAIL_COND(!t);
	t->creation_func = p_creator;
	t->exposed = true;
	t->is_virtual = p_virtual;
	t->class_ptr = p_class_ptr;
	t->api_type = current_api_type;
	r_stored = true;
}

void ClassDB::register_abstract_class(const StringName &p_class, void *p_class_ptr) {
	RegistrationLock lock;
	ClassRecord *t = classes.value_pointer(p_class);
	ERR_FAIL_COND(!t);
	t->exposed = true;
	t->class_ptr = p_class_ptr;
	t->api_type = current_api_type;
}

void ClassDB::register_custom_instance_class(const StringName &p_class, Object *(*p_creator)(), void *p_class_ptr, bool &r_stored) {
	r_stored = false;
	RegistrationLock lock;
	ClassRecord *t = classes.value_pointer(p_class);
	ERR_FAIL_COND(!t);
	t->creation_func = p_creator;
	t->exposed = true;
	t->class_ptr = p_class_ptr;
	t->api_type = current_api_type;
	r_stored = true;
}

ClassDB::ClassRecord *ClassDB::find_class_record(const StringName &p_class) {
	ReadLock lock(class_table_lock);
	return classes.value_pointer(p_class);
}

bool ClassDB::class_exists(const StringName &p_class) {
	ReadLock lock(class_table_lock);
	return classes.has(p_class);
}

void ClassDB::get_class_list(List<StringName> *p_classes) {
	ReadLock lock(class_table_lock);
	for (const auto &E : classes) {
		p_classes->push_back(E.key);
	}
	p_classes->sort();
}

// Reports a parent that a class chain names but the table lacks; callers hold no lock.
StringName ClassDB::_get_parent_class(const StringName &p_class) {
	const ClassRecord *ti;
	StringName inherits;
	{
		ReadLock lock(class_table_lock);
		ti = classes.value_pointer(p_class);
		if (ti) {
			inherits = ti->inherits;
		}
	}
	ERR_FAIL_COND_V_MSG(!ti, StringName(), "Cannot get class '" + String(p_class) + "'.");
	return inherits;
}

StringName ClassDB::get_parent_class(const StringName &p_class) {
	const ClassRecord *ti;
	StringName inherits;
	{
		ReadLock lock(class_table_lock);
		ti = classes.value_pointer(p_class);
		if (ti) {
			inherits = ti->inherits;
		}
	}
	ERR_FAIL_COND_V_MSG(!ti, StringName(), "Cannot get class '" + String(p_class) + "'.");
	return inherits;
}

void ClassDB::get_inheriters_from_class(const StringName &p_class, List<StringName> *p_classes) {
	Vector<StringName> missing;
	{
		ReadLock lock(class_table_lock);
		for (const auto &E : classes) {
			StringName broken;
			if (E.key != p_class && is_parent_class_unlocked(E.key, p_class, &broken)) {
				p_classes->push_back(E.key);
			}
			if (!broken.is_empty()) {
				missing.push_back(broken);
			}
		}
	}
	for (const StringName &name : missing) {
		_get_parent_class(name);
	}
}

bool ClassDB::is_class_enabled(const StringName &p_class) {
	const ClassRecord *ti;
	bool disabled = false;
	{
		ReadLock lock(class_table_lock);
		ti = classes.value_pointer(p_class);
		if (!ti || !ti->creation_func) {
			const StringName *alias = compatibility_classes.value_pointer(p_class);
			if (alias) {
				ti = classes.value_pointer(*alias);
			}
		}
		disabled = ti && ti->disabled;
	}
	ERR_FAIL_COND_V_MSG(!ti, false, "Cannot get class '" + String(p_class) + "'.");
	return !disabled;
}

bool ClassDB::is_parent_class_unlocked(const StringName &p_class, const StringName &p_inherits, StringName *r_missing) {
	if (!classes.has(p_class)) {
		return false;
	}
	StringName inherits = p_class;
	while (!inherits.is_empty()) {
		if (inherits == p_inherits) {
			return true;
		}
		const ClassRecord *ti = classes.value_pointer(inherits);
		if (!ti) {
			if (r_missing) {
				*r_missing = inherits;
			}
			return false;
		}
		inherits = ti->inherits;
	}
	return false;
}

bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) {
	StringName missing;
	bool result;
	{
		ReadLock lock(class_table_lock);
		result = is_parent_class_unlocked(p_class, p_inherits, &missing);
	}
	if (!missing.is_empty()) {
		_get_parent_class(missing);
	}
	return result;
}

ClassDB::APIType ClassDB::get_api_type(const StringName &p_class) {
	const ClassRecord *ti;
	APIType api_type = API_NONE;
	{
		ReadLock lock(class_table_lock);
		ti = classes.value_pointer(p_class);
		if (ti) {
			api_type = ti->api_type;
		}
	}
	ERR_FAIL_COND_V_MSG(!ti, API_NONE, "Cannot get class '" + String(p_class) + "'.");
	return api_type;
}

bool ClassDB::is_class_exposed(const StringName &p_class) {
	const ClassRecord *ti;
	bool exposed = false;
	{
		ReadLock lock(class_table_lock);
		ti = classes.value_pointer(p_class);
		exposed = ti && ti->exposed;
	}
	ERR_FAIL_COND_V_MSG(!ti, false, "Cannot get class '" + String(p_class) + "'.");
	return exposed;
}

void ClassDB::set_class_enabled(const StringName &p_class, bool p_enable) {
	RegistrationLock lock;
	ERR_FAIL_COND_MSG(!classes.has(p_class), "Request for nonexistent class '" + String(p_class) + "'.");
	classes[p_class].disabled = !p_enable;
}

void ClassDB::set_current_api(APIType p_api) {
	current_api_type = p_api;
}

ClassDB::APIType ClassDB::get_current_api() {
	return current_api_type;
}

void ClassDB::add_compatibility_class(const StringName &p_class, const StringName &p_fallback) {
	RegistrationLock lock;
	compatibility_classes[p_class] = p_fallback;
}

StringName ClassDB::resolve_compatibility_class(const StringName &p_class) {
	if (classes.has(p_class)) {
		return p_class;
	}
	const StringName *fallback = compatibility_classes.value_pointer(p_class);
	return fallback ? *fallback : p_class;
}

void ClassDB::add_resource_base_extension(const StringName &p_extension, const StringName &p_class) {
	if (resource_base_extensions.has(p_extension)) {
		return;
	}
	resource_base_extensions[p_extension] = p_class;
}

void ClassDB::register_native_struct(const StringName &p_name, const String &p_code, uint64_t p_current_size) {
	NativeStructRecord &record = native_structs[p_name];
	record.code = p_code;
	record.size = p_current_size;
}

uint64_t ClassDB::get_native_struct_size(const StringName &p_name) {
	ERR_FAIL_COND_V(!native_structs.has(p_name), 0);
	return native_structs[p_name].size;
}

/* Methods */

MethodBind *ClassDB::bind_methodfi(uint32_t p_flags, MethodBind *p_bind, const MethodDefinition &method_name, const Variant **p_defs, int p_defcount) {
	RegistrationLock lock;
	ERR_FAIL_COND_V(!p_bind, nullptr);
	PendingBind pending(p_bind);

	StringName mdname = method_name.name;
	p_bind->set_name(mdname);
	StringName instance_type = p_bind->get_instance_class();

	ERR_FAIL_COND_V_MSG(has_method(instance_type, mdname), nullptr, "Class " + String(instance_type) + " already has a method " + String(mdname) + ".");
	ClassRecord *type = classes.value_pointer(instance_type);
	if (!type) {
		ERR_FAIL_V_MSG(nullptr, "Couldn't bind method '" + String(mdname) + "' for instance '" + String(instance_type) + "'.");
	}
	if (type->method_map.has(mdname)) {
		ERR_FAIL_V_MSG(nullptr, "Method already bound '" + String(instance_type) + "::" + String(mdname) + "'.");
	}
	if (method_name.arguments.size() > p_bind->get_argument_count()) {
		ERR_FAIL_V_MSG(nullptr, "Method definition provides more arguments than the method actually has '" + String(instance_type) + "::" + String(mdname) + "'.");
	}

	p_bind->set_argument_names(method_name.arguments);
	type->method_order.push_back(mdname);
	type->method_map[mdname] = p_bind;

	Vector<Variant> defvals;
	defvals.resize(p_defcount);
	for (int i = 0; i < p_defcount; i++) {
		defvals.write[i] = *p_defs[i];
	}
	p_bind->set_default_arguments(defvals);
	p_bind->set_hint_flags(p_flags);
	return pending.release();
}

MethodBind *ClassDB::bind_vararg_method(MethodBind *p_bind, const StringName &p_name, const Vector<Variant> &p_default_args, uint32_t p_flags) {
	PendingBind pending(p_bind);
	p_bind->set_name(p_name);
	p_bind->set_default_arguments(p_default_args);
	p_bind->set_hint_flags(p_flags);
	StringName instance_type = p_bind->get_instance_class();

	RegistrationLock lock;
	ClassRecord *type = classes.value_pointer(instance_type);
	ERR_FAIL_COND_V(!type, nullptr);
	if (type->method_map.has(p_name)) {
		ERR_FAIL_V_MSG(nullptr, "Method already bound: " + String(instance_type) + "::" + String(p_name) + ".");
	}
	type->method_map[p_name] = p_bind;
	type->method_order.push_back(p_name);
	return pending.release();
}

MethodBind *ClassDB::get_method(const StringName &p_class, const StringName &p_name) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		MethodBind **method = type->method_map.value_pointer(p_name);
		if (method && *method) {
			return *method;
		}
	}
	return nullptr;
}

bool ClassDB::has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) {
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		if (type->method_map.has(p_method)) {
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
	}
	return false;
}

void ClassDB::set_method_flags(const StringName &p_class, const StringName &p_method, int p_flags) {
	RegistrationLock lock;
	ClassRecord *check = classes.value_pointer(p_class);
	ERR_FAIL_COND(!check);
	ERR_FAIL_COND(!check->method_map.has(p_method));
	check->method_map[p_method]->set_hint_flags(p_flags);
}

void ClassDB::get_method_list(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		if (type->disabled) {
			if (p_no_inheritance) {
				break;
			}
			continue;
		}
		for (const MethodInfo &E : type->virtual_methods) {
			p_methods->push_back(E);
		}
		for (const StringName &E : type->method_order) {
			MethodBind **method = type->method_map.value_pointer(E);
			if (method && *method) {
				p_methods->push_back(method_info_from_bind(*method));
			}
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

bool ClassDB::get_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info, bool p_no_inheritance) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		MethodBind **method = type->method_map.value_pointer(p_method);
		if (method && *method) {
			if (r_info) {
				*r_info = method_info_from_bind(*method);
			}
			return true;
		}
		const MethodInfo *virtual_method = type->virtual_method_map.value_pointer(p_method);
		if (virtual_method) {
			if (r_info) {
				*r_info = *virtual_method;
			}
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
	}
	return false;
}

void ClassDB::set_method_error_return_values(const StringName &p_class, const StringName &p_method, const Vector<Error> &p_values) {
	RegistrationLock lock;
	ClassRecord *type = classes.value_pointer(p_class);
	ERR_FAIL_COND(!type);
	type->method_error_returns[p_method] = p_values;
}

/* Constants and enums */

void ClassDB::bind_integer_constant(const StringName &p_class, const StringName &p_enum, const StringName &p_name, int64_t p_constant, bool p_is_bitfield) {
	RegistrationLock lock;
	ClassRecord *type = classes.value_pointer(p_class);
	ERR_FAIL_COND(!type);
	if (type->constant_map.has(p_name)) {
		ERR_FAIL();
	}
	type->constant_map[p_name] = p_constant;

	String enum_name = p_enum;
	if (!enum_name.is_empty()) {
		if (enum_name.contains(".")) {
			enum_name = enum_name.get_slicec('.', 1);
		}
		EnumRecord *record = type->enum_map.value_pointer(enum_name);
		if (record) {
			record->constants.push_back(p_name);
			record->is_bitfield = p_is_bitfield;
		} else {
			EnumRecord fresh;
			fresh.constants.push_back(p_name);
			fresh.is_bitfield = p_is_bitfield;
			type->enum_map.insert(enum_name, fresh);
		}
	}
	type->constant_order.push_back(p_name);
}

int64_t ClassDB::get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		const int64_t *constant = type->constant_map.value_pointer(p_name);
		if (constant) {
			if (p_success) {
				*p_success = true;
			}
			return *constant;
		}
	}
	if (p_success) {
		*p_success = false;
	}
	return 0;
}

bool ClassDB::has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		if (type->enum_map.has(p_name)) {
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
	}
	return false;
}

void ClassDB::get_integer_constant_list(const StringName &p_class, List<String> *p_constants, bool p_no_inheritance) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		for (const StringName &E : type->constant_order) {
			p_constants->push_back(E);
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

void ClassDB::get_enum_constants(const StringName &p_class, const StringName &p_enum, List<StringName> *p_constants, bool p_no_inheritance) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		const EnumRecord *record = type->enum_map.value_pointer(p_enum);
		if (record) {
			for (const StringName &E : record->constants) {
				p_constants->push_back(E);
			}
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

void ClassDB::get_enum_list(const StringName &p_class, List<StringName> *p_enums, bool p_no_inheritance) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		for (const auto &E : type->enum_map) {
			p_enums->push_back(E.key);
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

StringName ClassDB::get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		for (const auto &E : type->enum_map) {
			if (E.value.constants.find(p_name)) {
				return E.key;
			}
		}
		if (p_no_inheritance) {
			break;
		}
	}
	return StringName();
}

/* Signals */

void ClassDB::add_signal(const StringName &p_class, const MethodInfo &p_signal) {
	RegistrationLock lock;
	ClassRecord *type = classes.value_pointer(p_class);
	ERR_FAIL_COND(!type);

	StringName sname = p_signal.name;
	for (ClassRecord *check = type; check; check = check->parent_record) {
		ERR_FAIL_COND_MSG(check->signal_map.has(sname), "Class '" + String(p_class) + "' already has signal '" + String(sname) + "'.");
	}
	type->signal_map[sname] = p_signal;
}

bool ClassDB::has_signal(const StringName &p_class, const StringName &p_signal, bool p_no_inheritance) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		if (type->signal_map.has(p_signal)) {
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
	}
	return false;
}

bool ClassDB::get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *type = classes.value_pointer(p_class); type; type = type->parent_record) {
		const MethodInfo *signal = type->signal_map.value_pointer(p_signal);
		if (signal) {
			if (r_signal) {
				*r_signal = *signal;
			}
			return true;
		}
	}
	return false;
}

void ClassDB::get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance) {
	ClassRecord *type;
	{
		ReadLock lock(class_table_lock);
		type = classes.value_pointer(p_class);
		for (ClassRecord *check = type; check; check = check->parent_record) {
			for (const auto &E : check->signal_map) {
				p_signals->push_back(E.value);
			}
			if (p_no_inheritance) {
				break;
			}
		}
	}
	ERR_FAIL_COND(!type);
}

/* Virtual methods */

void ClassDB::add_virtual_method(const StringName &p_class, const MethodInfo &p_method, bool p_virtual, const Vector<String> &p_arg_names, bool p_object_core) {
	{
		RegistrationReadLock lock;
		ERR_FAIL_COND_MSG(!classes.has(p_class), "Request for nonexistent class '" + String(p_class) + "'.");
	}

	RegistrationLock lock;
	MethodInfo mi = p_method;
	if (p_virtual) {
		mi.flags |= METHOD_FLAG_VIRTUAL;
	}
	if (p_object_core) {
		mi.flags |= METHOD_FLAG_OBJECT_CORE;
	}
	if (!p_object_core) {
		if (p_arg_names.size() != mi.arguments.size()) {
			WARN_PRINT("Mismatch argument name count for virtual method: " + String(p_class) + "::" + p_method.name);
		} else {
			int i = 0;
			for (PropertyInfo &argument : mi.arguments) {
				argument.name = p_arg_names[i++];
			}
		}
	}

	// The class may have gone between the check and the write lock.
	ClassRecord *type = classes.value_pointer(p_class);
	ERR_FAIL_COND(!type);
	if (type->virtual_method_map.has(p_method.name)) {
		ERR_FAIL_MSG("Virtual method already bound '" + String(p_class) + "::" + p_method.name + "'.");
	}
	type->virtual_methods.push_back(mi);
	type->virtual_method_map[p_method.name] = mi;
}

/* Properties */

void ClassDB::add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix) {
	RegistrationLock lock;
	ClassRecord *type = classes.value_pointer(p_class);
	ERR_FAIL_COND(!type);
	type->property_list.push_back(PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, p_prefix, PROPERTY_USAGE_GROUP));
}

void ClassDB::add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix, int p_indent_depth) {
	RegistrationLock lock;
	ClassRecord *type = classes.value_pointer(p_class);
	ERR_FAIL_COND(!type);
	String hint_string = p_prefix;
	if (p_indent_depth > 0) {
		hint_string = p_prefix + "," + itos(p_indent_depth);
	}
	type->property_list.push_back(PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, hint_string, PROPERTY_USAGE_SUBGROUP));
}

void ClassDB::add_property_array(const StringName &p_class, const StringName &p_path, const String &p_array_element_prefix) {
	RegistrationLock lock;
	ClassRecord *type = classes.value_pointer(p_class);
	ERR_FAIL_COND(!type);
	type->property_list.push_back(PropertyInfo(Variant::NIL, p_path, PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_EDITOR | PROPERTY_USAGE_ARRAY, p_array_element_prefix));
}

void ClassDB::add_property(const StringName &p_class, const PropertyInfo &p_pinfo, const StringName &p_setter, const StringName &p_getter, int p_index) {
	ClassRecord *type;
	{
		ReadLock lock(class_table_lock);
		type = classes.value_pointer(p_class);
	}
	ERR_FAIL_COND(!type);

	// Any negative index means "no index", as in set_property and get_property.
	bool indexed = p_index >= 0;
	MethodBind *mb_set = nullptr;
	if (!p_setter.is_empty()) {
		mb_set = get_method(p_class, p_setter);
		ERR_FAIL_COND_MSG(!mb_set, "Invalid setter '" + String(p_class) + "::" + String(p_setter) + "' for property '" + p_pinfo.name + "'.");
		int exp_args = indexed ? 2 : 1;
		ERR_FAIL_COND_MSG(mb_set->get_argument_count() != exp_args, "Invalid function for setter '" + String(p_class) + "::" + String(p_setter) + " for property '" + p_pinfo.name + "'.");
	}
	MethodBind *mb_get = nullptr;
	if (!p_getter.is_empty()) {
		mb_get = get_method(p_class, p_getter);
		ERR_FAIL_COND_MSG(!mb_get, "Invalid getter '" + String(p_class) + "::" + String(p_getter) + "' for property '" + p_pinfo.name + "'.");
		int exp_args = indexed ? 1 : 0;
		ERR_FAIL_COND_MSG(mb_get->get_argument_count() != exp_args, "Invalid function for getter '" + String(p_class) + "::" + String(p_getter) + "' for property: '" + p_pinfo.name + "'.");
	}
	ERR_FAIL_COND_MSG(type->property_setget.has(p_pinfo.name), "Object '" + String(p_class) + "' already has property '" + p_pinfo.name + "'.");

	RegistrationLock lock;
	type->property_list.push_back(p_pinfo);
	type->property_map[p_pinfo.name] = p_pinfo;
	if (mb_get) {
		type->property_accessors.insert(p_getter);
	}
	if (mb_set) {
		type->property_accessors.insert(p_setter);
	}
	PropertySetGet psg;
	psg.index = indexed ? p_index : -1;
	psg.setter = p_setter;
	psg.getter = p_getter;
	psg.setter_bind = mb_set;
	psg.getter_bind = mb_get;
	psg.type = p_pinfo.type;
	type->property_setget[p_pinfo.name] = psg;
}

// Hands a listed copy to the object's property validation. Object's chain of validators
// (_validate_class_property) is protected and Object does not yet let the database reach it, so
// for now every property is listed as the root class would leave it: unchanged.

void ClassDB::get_property_list(const StringName &p_class, List<PropertyInfo> *p_list, bool p_no_inheritance, const Object *p_validator) {
	ReadLock lock(class_table_lock);
	for (ClassRecord *check = classes.value_pointer(p_class); check; check = check->parent_record) {
		for (const PropertyInfo &pi : check->property_list) {
			if (p_validator) {
				PropertyInfo info = pi;
				p_validator->_validate_class_property(info);
				p_list->push_back(info);
			} else {
				p_list->push_back(pi);
			}
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

bool ClassDB::has_property(const StringName &p_class, const StringName &p_property, bool p_no_inheritance) {
	for (ClassRecord *check = classes.value_pointer(p_class); check; check = check->parent_record) {
		if (check->property_setget.has(p_property)) {
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
	}
	return false;
}

bool ClassDB::set_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool *r_valid) {
	ERR_FAIL_NULL_V(p_object, false);
	for (ClassRecord *check = classes.value_pointer(p_object->get_class_name()); check; check = check->parent_record) {
		const PropertySetGet *psg = check->property_setget.value_pointer(p_property);
		if (!psg) {
			continue;
		}
		if (psg->setter.is_empty()) {
			if (r_valid) {
				*r_valid = false;
			}
			return true;
		}

		Variant index = psg->index;
		const Variant *arg[2] = { &index, &p_value };
		const Variant **args = psg->index >= 0 ? arg : arg + 1;
		int count = psg->index >= 0 ? 2 : 1;
		Callable::CallError ce;
		if (psg->setter_bind) {
			psg->setter_bind->call(p_object, args, count, ce);
		} else {
			p_object->callp(psg->setter, args, count, ce);
		}
		if (r_valid) {
			*r_valid = ce.error == Callable::CallError::CALL_OK;
		}
		return true;
	}
	return false;
}

bool ClassDB::get_property(Object *p_object, const StringName &p_property, Variant &r_value) {
	ERR_FAIL_NULL_V(p_object, false);
	for (ClassRecord *check = classes.value_pointer(p_object->get_class_name()); check; check = check->parent_record) {
		const PropertySetGet *psg = check->property_setget.value_pointer(p_property);
		if (psg) {
			if (psg->getter.is_empty()) {
				return true;
			}
			Callable::CallError ce;
			if (psg->index >= 0) {
				Variant index = psg->index;
				const Variant *arg[1] = { &index };
				r_value = p_object->callp(psg->getter, arg, 1, ce);
			} else if (psg->getter_bind) {
				r_value = psg->getter_bind->call(p_object, nullptr, 0, ce);
			} else {
				r_value = p_object->callp(psg->getter, nullptr, 0, ce);
			}
			return true;
		}
		const int64_t *constant = check->constant_map.value_pointer(p_property);
		if (constant) {
			r_value = *constant;
			return true;
		}
		if (check->method_map.has(p_property)) {
			r_value = Callable(p_object, p_property);
			return true;
		}
		if (check->signal_map.has(p_property)) {
			r_value = Signal(p_object, p_property);
			return true;
		}
	}
	return false;
}

/* Property defaults */

void ClassDB::set_property_default_value(const StringName &p_class, const StringName &p_name, const Variant &p_default) {
	if (!property_defaults.has(p_class)) {
		property_defaults[p_class] = HashMap<StringName, Variant>();
	}
	property_defaults[p_class][p_name] = p_default;
}

Variant ClassDB::class_get_default_property_value(const StringName &p_class, const StringName &p_property, bool *r_valid) {
	if (!defaulted_classes.has(p_class)) {
		if (!property_defaults.has(p_class)) {
			property_defaults[p_class] = HashMap<StringName, Variant>();
		}
		Object *c = nullptr;
		if (can_instantiate(p_class) && !is_virtual(p_class)) {
			c = instantiate(p_class);
		}
		if (c) {
			List<PropertyInfo> plist;
			c->get_property_list(&plist);
			HashMap<StringName, Variant> &defaults = property_defaults[p_class];
			for (const PropertyInfo &E : plist) {
				if (!(E.usage & (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR))) {
					continue;
				}
				if (!defaults.has(E.name)) {
					defaults[E.name] = c->get(E.name);
				}
			}
			memdelete(c);
		}
		defaulted_classes.insert(p_class);
	}

	const HashMap<StringName, Variant> *defaults = property_defaults.value_pointer(p_class);
	const Variant *value = defaults ? defaults->value_pointer(p_property) : nullptr;
	if (!value) {
		if (r_valid) {
			*r_valid = false;
		}
		return Variant();
	}
	if (r_valid) {
		*r_valid = true;
	}
	Variant var = *value;
	if (var.get_type() == Variant::OBJECT) {
		Object *object = var.get_validated_object();
		if (object) {
			WARN_PRINT("Instantiated " + object->get_class() + " used as default value for " + String(p_class) + "'s \"" + String(p_property) + "\" property.");
		}
	}
	return var;
}

/* Native extension classes */

void ClassDB::register_extension_class(ExtensionClassRecord *p_extension) {
	GlobalLockGuard guard;
	RegistrationLock lock;

	ERR_FAIL_COND_MSG(classes.has(p_extension->class_name), "Class already registered: " + String(p_extension->class_name));
	ERR_FAIL_COND_MSG(!classes.has(p_extension->parent_class_name), "Parent class name for extension class not found: " + String(p_extension->parent_class_name));

	ClassRecord *parent = classes.value_pointer(p_extension->parent_class_name);

	ClassRecord &c = classes[p_extension->class_name];
	c.api_type = p_extension->editor_class ? API_EDITOR_EXTENSION : API_EXTENSION;
	c.native_extension = p_extension;
	c.name = p_extension->class_name;
	c.inherits = parent->name;
	c.class_ptr = parent->class_ptr;
	c.creation_func = parent->creation_func;
	c.exposed = true;
	c.parent_record = parent;
}

void ClassDB::bind_method_custom(const StringName &p_class, MethodBind *p_method) {
	PendingBind pending(p_method);
	RegistrationLock lock;

	ClassRecord *type = classes.value_pointer(p_class);
	if (!type) {
		ERR_FAIL_MSG("Couldn't bind custom method '" + String(p_method->get_name()) + "' for instance '" + String(p_class) + "'.");
	}
	if (type->method_map.has(p_method->get_name())) {
		ERR_FAIL_MSG("Method already bound '" + String(p_class) + "::" + String(p_method->get_name()) + "'.");
	}

	type->method_order.push_back(p_method->get_name());
	type->method_map[p_method->get_name()] = pending.release();
}

void ClassDB::unregister_extension_class(const StringName &p_class) {
	RegistrationLock lock;

	ClassRecord *c = classes.value_pointer(p_class);
	ERR_FAIL_COND(!classes.has(p_class));
	for (auto &F : c->method_map) {
		if (F.value) {
			memdelete(F.value);
		}
	}
	classes.erase(p_class);
	// Defaults found for the old class must not answer for a class registered later under its name.
	property_defaults.erase(p_class);
	defaulted_classes.erase(p_class);
}

/* Instantiation */

// The record that creating p_class uses: its own, or its compatibility fallback's when the class
// itself cannot make objects. Null when neither exists.
ClassDB::ClassRecord *ClassDB::_instantiable_record_unlocked(const StringName &p_class) {
	ClassRecord *ti = classes.value_pointer(p_class);
	if (!ti || ti->disabled || !ti->creation_func || (ti->native_extension && !ti->native_extension->create_instance)) {
		const StringName *fallback = compatibility_classes.value_pointer(p_class);
		if (fallback) {
			ti = classes.value_pointer(*fallback);
		}
	}
	return ti;
}

// What creating an object of a class needs, copied under the table's lock so that the checks can
// report after it is released: report handlers may take that lock themselves.
struct ClassDB::InstantiableView {
	bool disabled = false;
	Object *(*creation_func)() = nullptr;
	ExtensionClassRecord *native_extension = nullptr;
};

const ClassDB::InstantiableView *ClassDB::_instantiable_view(const StringName &p_class, InstantiableView &r_view) {
	ReadLock lock(class_table_lock);
	const ClassRecord *record = _instantiable_record_unlocked(p_class);
	if (!record) {
		return nullptr;
	}
	r_view.disabled = record->disabled;
	r_view.creation_func = record->creation_func;
	r_view.native_extension = record->native_extension;
	return &r_view;
}

Object *ClassDB::instantiate(const StringName &p_class) {
	InstantiableView view;
	const InstantiableView *ti = _instantiable_view(p_class, view);
	ERR_FAIL_COND_V_MSG(!ti, nullptr, "Cannot get class '" + String(p_class) + "'.");
	ERR_FAIL_COND_V_MSG(ti->disabled, nullptr, "Class '" + String(p_class) + "' is disabled.");
	ERR_FAIL_COND_V_MSG(!ti->creation_func, nullptr, "Class '" + String(p_class) + "' or its base class cannot be instantiated.");
	ExtensionClassRecord *extension = ti->native_extension && ti->native_extension->create_instance ? ti->native_extension : nullptr;
	Object *(*creation_func)() = ti->creation_func;
	if (extension) {
		return static_cast<Object *>(extension->create_instance(extension->class_userdata));
	}
	return creation_func();
}

void ClassDB::set_object_extension_instance(Object *p_object, const StringName &p_class, void *p_instance) {
	ERR_FAIL_COND(!p_object);
	InstantiableView view;
	const InstantiableView *ti = _instantiable_view(p_class, view);
	ERR_FAIL_COND_MSG(!ti, "Cannot get class '" + String(p_class) + "'.");
	ERR_FAIL_COND_MSG(ti->disabled, "Class '" + String(p_class) + "' is disabled.");
	ERR_FAIL_COND_MSG(!ti->native_extension, "Class '" + String(p_class) + "' has no native extension.");
	// The library counts the objects of its classes so it is not unloaded beneath them.
	ExtensionClassRecord *previous = p_object->get_extension_class();
	if (previous && previous->live_objects) {
		previous->live_objects->fetch_sub(1, std::memory_order_release);
	}
	if (ti->native_extension->live_objects) {
		ti->native_extension->live_objects->fetch_add(1, std::memory_order_relaxed);
	}
	p_object->_set_extension(ti->native_extension, p_instance);
}

bool ClassDB::can_instantiate(const StringName &p_class) {
	const ClassRecord *ti;
	bool can = false;
	{
		ReadLock lock(class_table_lock);
		ti = classes.value_pointer(p_class);
		can = ti && !ti->disabled && ti->creation_func != nullptr && (!ti->native_extension || ti->native_extension->create_instance);
	}
	ERR_FAIL_COND_V_MSG(!ti, false, "Cannot get class '" + String(p_class) + "'.");
	return can;
}

bool ClassDB::is_virtual(const StringName &p_class) {
	const ClassRecord *ti;
	bool is_virtual_class = false;
	{
		ReadLock lock(class_table_lock);
		ti = classes.value_pointer(p_class);
		is_virtual_class = ti && !ti->disabled && ti->creation_func != nullptr && ti->is_virtual;
	}
	ERR_FAIL_COND_V_MSG(!ti, false, "Cannot get class '" + String(p_class) + "'.");
	return is_virtual_class;
}

/* API hash */

// The version text hashed into every API hash; the engine's own version string.
static const char *const api_version_text = "0.1.dev";

// Folds a 64-bit value into the hash: its low half, then its high half.
static _FORCE_INLINE_ uint32_t fold(uint32_t p_hash, uint64_t p_value) {
	p_hash = hash_murmur3_one_32(uint32_t(p_value), p_hash);
	return hash_murmur3_one_32(uint32_t(p_value >> 32), p_hash);
}

static _FORCE_INLINE_ uint64_t sign_extended(int p_value) {
	return uint64_t(int64_t(p_value));
}

namespace {

// Alphabetical order of the names' texts.
struct NameTextOrder {
	_FORCE_INLINE_ bool operator()(const StringName &p_a, const StringName &p_b) const {
		return StringName::AlphCompare::compare(p_a, p_b);
	}
};

} // namespace

template <typename V>
static Vector<StringName> sorted_keys(const HashMap<StringName, V> &p_map) {
	Vector<StringName> names;
	for (const auto &E : p_map) {
		names.push_back(E.key);
	}
	names.sort_custom<NameTextOrder>();
	return names;
}

static uint32_t hash_method(uint32_t p_hash, const MethodBind *p_bind) {
	uint32_t hash = fold(p_hash, p_bind->get_name().hash());
	int count = p_bind->get_argument_count();
	hash = fold(hash, sign_extended(count));
	hash = fold(hash, p_bind->get_argument_type(-1));
	for (int i = 0; i < count; i++) {
		PropertyInfo info = p_bind->get_argument_info(i);
		hash = fold(hash, info.type);
		hash = fold(hash, info.name.hash());
		hash = fold(hash, uint32_t(info.hint));
		hash = fold(hash, info.hint_string.hash());
	}
	int defaults = p_bind->get_default_argument_count();
	hash = fold(hash, sign_extended(defaults));
	for (int i = 0; i < defaults; i++) {
		hash = fold(hash, p_bind->default_for(i).recursive_hash(0));
	}
	return fold(hash, p_bind->get_method_flags());
}

uint64_t ClassDB::get_api_hash(APIType p_api) {
	RegistrationReadLock lock;

	uint32_t version_hash = 5381;
	for (const char *c = api_version_text; *c; c++) {
		version_hash = (version_hash * 33) ^ uint8_t(*c);
	}
	uint32_t hash = fold(HASH_MURMUR3_SEED, version_hash);

	Vector<StringName> class_names = sorted_keys(classes);
	for (const StringName &class_name : class_names) {
		ClassRecord *t = classes.value_pointer(class_name);
		ERR_FAIL_COND_V_MSG(!t, 0, "Cannot get class '" + String(class_name) + "'.");
		if (t->api_type != p_api || !t->exposed) {
			continue;
		}

		Vector<StringName> method_names;
		for (const auto &E : t->method_map) {
			String name = E.key;
			ERR_CONTINUE(name.is_empty());
			if (name[0] == '_') {
				continue;
			}
			method_names.push_back(E.key);
		}
		method_names.sort_custom<NameTextOrder>();

		hash = fold(hash, t->name.hash());
		hash = fold(hash, t->inherits.hash());
		for (const StringName &method : method_names) {
			hash = hash_method(hash, t->method_map[method]);
		}

		for (const StringName &constant : sorted_keys(t->constant_map)) {
			hash = fold(hash, constant.hash());
			hash = fold(hash, uint64_t(t->constant_map[constant]));
		}

		for (const StringName &signal : sorted_keys(t->signal_map)) {
			hash = fold(hash, signal.hash());
			for (const PropertyInfo &argument : t->signal_map[signal].arguments) {
				hash = fold(hash, argument.type);
			}
		}

		for (const StringName &property : sorted_keys(t->property_setget)) {
			const PropertySetGet *psg = t->property_setget.value_pointer(property);
			ERR_FAIL_COND_V(!psg, 0);
			hash = fold(hash, property.hash());
			hash = fold(hash, psg->setter.hash());
			hash = fold(hash, psg->getter.hash());
		}

		for (const PropertyInfo &F : t->property_list) {
			hash = fold(hash, F.name.hash());
			hash = fold(hash, F.type);
			hash = fold(hash, uint32_t(F.hint));
			hash = fold(hash, F.hint_string.hash());
			hash = fold(hash, F.usage);
		}
	}
	return hash_fmix32(hash);
}

/* Clean-up */

void ClassDB::cleanup_defaults() {
	property_defaults.clear();
	defaulted_classes.clear();
}

void ClassDB::cleanup() {
	RegistrationLock lock;
	for (auto &E : classes) {
		for (auto &F : E.value.method_map) {
			if (F.value) {
				memdelete(F.value);
			}
		}
	}
	classes.clear();
	compatibility_classes.clear();
	resource_base_extensions.clear();
	native_structs.clear();
	property_defaults.clear();
	defaulted_classes.clear();
}
