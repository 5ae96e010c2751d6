#pragma once

// Classes for the text syntax's object tests: TextProbe (reference-counted) and PlainTextProbe
// (not), each with the stored properties "number" and "other". PlainTextProbe counts its live
// instances so that tests can see an object form's cleanup. The class database is filled on first
// use and emptied at the end of the test run, before the names it holds are released.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"

#include <gtest/gtest.h>

class TextProbe : public RefCounted {
	QZCLASS(TextProbe, RefCounted);

public:
	int64_t number = 0;
	Variant other;

	void set_number(int64_t p_number) { number = p_number; }
	int64_t get_number() const { return number; }
	void set_other(const Variant &p_other) { other = p_other; }
	Variant get_other() const { return other; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_number", "number"), &TextProbe::set_number);
		ClassDB::bind_method(D_METHOD("get_number"), &TextProbe::get_number);
		ClassDB::bind_method(D_METHOD("set_other", "other"), &TextProbe::set_other);
		ClassDB::bind_method(D_METHOD("get_other"), &TextProbe::get_other);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "number"), "set_number", "get_number");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::NIL, "other"), "set_other", "get_other");
	}
};

class PlainTextProbe : public Object {
	QZCLASS(PlainTextProbe, Object);

public:
	static inline int live = 0;
	int64_t number = 0;

	void set_number(int64_t p_number) { number = p_number; }
	int64_t get_number() const { return number; }

	PlainTextProbe() { live++; }
	~PlainTextProbe() { live--; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_number", "number"), &PlainTextProbe::set_number);
		ClassDB::bind_method(D_METHOD("get_number"), &PlainTextProbe::get_number);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "number"), "set_number", "get_number");
	}
};

class TextProbeClasses : public testing::Environment {
public:
	void TearDown() override { ClassDB::cleanup(); }

	// Registers the probes once; the cleanup joins the environments last, so it runs first at the
	// end, while names can still be released.
	static void ensure_registered() {
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<TextProbe>();
			ClassDB::register_class<PlainTextProbe>();
			testing::AddGlobalTestEnvironment(new TextProbeClasses);
		}
	}
};
