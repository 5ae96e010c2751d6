#include "core/variant/variant_utility_functions.h"

#include "core/error_reporting/error_list.h"
#include "core/io/marshalls.h"
#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/variant_parser.h"

#include <atomic>

namespace {

// Process-wide: every resource identifier handed out by number comes from this one counter.
std::atomic<uint64_t> rid_counter{ 0 };

String concatenate(const Variant **p_args, int p_argcount, const char *p_separator) {
	String text;
	for (int i = 0; i < p_argcount; i++) {
		if (i > 0 && p_separator) {
			text += p_separator;
		}
		text += p_args[i]->stringify();
	}
	return text;
}

void finish_call(Variant *r_ret, Callable::CallError &r_error) {
	*r_ret = Variant();
	r_error.error = Callable::CallError::CALL_OK;
}

PackedByteArray encode(const Variant &p_variable, bool p_full_objects) {
	int len = 0;
	if (encode_variant(p_variable, nullptr, len, p_full_objects) != OK) {
		return PackedByteArray();
	}
	PackedByteArray bytes;
	bytes.resize(len);
	if (encode_variant(p_variable, bytes.ptrw(), len, p_full_objects) != OK) {
		return PackedByteArray();
	}
	return bytes;
}

Variant decode(const PackedByteArray &p_bytes, bool p_allow_objects) {
	Variant value;
	if (decode_variant(value, p_bytes.ptr(), p_bytes.size(), nullptr, p_allow_objects) != OK) {
		return Variant();
	}
	return value;
}

} // namespace

namespace VariantUtilityFunctions {

void randomize() {
	Math::randomize();
}

int64_t randi() {
	return Math::rand();
}

double randf() {
	return Math::randf();
}

int64_t randi_range(int64_t p_from, int64_t p_to) {
	// Scripts' ints are cut to the generator's 32-bit range.
	return Math::random(int32_t(p_from), int32_t(p_to));
}

double randf_range(double p_from, double p_to) {
	return Math::random(p_from, p_to);
}

double randfn(double p_mean, double p_deviation) {
	return Math::randfn(p_mean, p_deviation);
}

void seed(int64_t p_base) {
	Math::seed(uint64_t(p_base));
}

PackedInt64Array rand_from_seed(int64_t p_seed) {
	RandomPCG rng(uint64_t(p_seed), RandomPCG::DEFAULT_STREAM);
	PackedInt64Array result;
	result.resize(2);
	result.write[0] = rng.rand();
	// The seed itself, not the new state: passing it back repeats the draw.
	result.write[1] = p_seed;
	return result;
}

Variant weakref(const Variant **p_args, Callable::CallError &r_error) {
	return ::weakref(*p_args[0], r_error);
}

int64_t _typeof(const Variant &p_variable) {
	return p_variable.get_type();
}

void str(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.argument = 1;
		*r_ret = String();
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	*r_ret = concatenate(p_args, p_argcount, nullptr);
}

String error_string(int64_t p_error) {
	const uint32_t code = uint32_t(uint64_t(p_error));
	if (code < ERR_MAX) {
		return error_names_get(int(code));
	}
	return "(invalid error code)";
}

void print(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	print_line(concatenate(p_args, p_argcount, nullptr));
	finish_call(r_ret, r_error);
}

void print_rich(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	::print_rich(concatenate(p_args, p_argcount, nullptr));
	finish_call(r_ret, r_error);
}

void printerr(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	print_error(concatenate(p_args, p_argcount, nullptr));
	finish_call(r_ret, r_error);
}

void printt(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	print_line(concatenate(p_args, p_argcount, "\t"));
	finish_call(r_ret, r_error);
}

void prints(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	print_line(concatenate(p_args, p_argcount, " "));
	finish_call(r_ret, r_error);
}

void printraw(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (OS::get_singleton()) {
		OS::get_singleton()->print("%s", concatenate(p_args, p_argcount, nullptr).utf8().get_data());
	}
	finish_call(r_ret, r_error);
}

void print_verbose(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	// The text is not even built while verbose output is off.
	if (is_print_verbose_enabled()) {
		print_line(concatenate(p_args, p_argcount, nullptr));
	}
	finish_call(r_ret, r_error);
}

// The report names this place rather than the script: the script's own position is the
// debugger's to add.
void push_error(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	print_error_report_string("push_error", "core/variant/variant_utility", 675, concatenate(p_args, p_argcount, nullptr), ERR_REPORT_ERROR);
	finish_call(r_ret, r_error);
}

void push_warning(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	print_error_report_string("push_warning", "core/variant/variant_utility", 695, concatenate(p_args, p_argcount, nullptr), ERR_REPORT_WARNING);
	finish_call(r_ret, r_error);
}

String var2str(const Variant &p_variable) {
	String text;
	VariantWriter::write_variant_to_string(p_variable, text);
	return text;
}

Variant str2var(const String &p_string) {
	VariantParser::StreamString stream;
	stream.text = p_string;
	String error_text;
	int line = 0;
	Variant value;
	// Outside text never builds objects.
	VariantParser::parse(&stream, value, error_text, line, false);
	return value;
}

PackedByteArray var2bytes(const Variant &p_variable) {
	return encode(p_variable, false);
}

Variant bytes2var(const PackedByteArray &p_bytes) {
	return decode(p_bytes, false);
}

PackedByteArray var2bytes_with_objects(const Variant &p_variable) {
	return encode(p_variable, true);
}

Variant bytes2var_with_objects(const PackedByteArray &p_bytes) {
	return decode(p_bytes, true);
}

int64_t hash(const Variant &p_variable) {
	return p_variable.recursive_hash(0);
}

Object *instance_from_id(int64_t p_instance_id) {
	return ObjectDB::get_instance(ObjectID(p_instance_id));
}

bool is_instance_id_valid(int64_t p_id) {
	return ObjectDB::get_instance(ObjectID(p_id)) != nullptr;
}

bool is_instance_valid(const Variant &p_instance) {
	return p_instance.get_type() == Variant::OBJECT && p_instance.get_validated_object() != nullptr;
}

int64_t rid_allocate_id() {
	return int64_t(rid_counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

::RID rid_from_int64(int64_t p_base) {
	return ::RID::from_uint64(uint64_t(p_base));
}

} // namespace VariantUtilityFunctions
