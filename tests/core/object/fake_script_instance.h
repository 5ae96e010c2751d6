#pragma once

// A script instance for the object tests: it holds properties and answers methods by name, logs
// notifications and tells how it was told of reference changes.

#include "core/object/script_language.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeScriptInstance : public ScriptInstance {
public:
	std::map<std::string, Variant> properties;
	std::map<std::string, std::function<Variant(const Variant **, int)>> methods;
	std::vector<std::string> *log = nullptr;
	String text_form;
	int incremented = 0;
	int decremented = 0;
	bool consent = true;

	static std::string key(const StringName &p_name) { return String(p_name).utf8().get_data(); }

	bool set(const StringName &p_name, const Variant &p_value) override {
		auto it = properties.find(key(p_name));
		if (it == properties.end()) {
			return false;
		}
		it->second = p_value;
		return true;
	}
	bool get(const StringName &p_name, Variant &r_ret) const override {
		auto it = properties.find(key(p_name));
		if (it == properties.end()) {
			return false;
		}
		r_ret = it->second;
		return true;
	}
	void get_property_list(List<PropertyInfo> *p_list) const override {
		for (const auto &entry : properties) {
			p_list->push_back(PropertyInfo(entry.second.get_type(), entry.first.c_str()));
		}
	}
	void get_method_list(List<MethodInfo> *p_list) const override {
		for (const auto &entry : methods) {
			p_list->push_back(MethodInfo(entry.first.c_str()));
		}
	}
	bool has_method(const StringName &p_method) const override { return methods.count(key(p_method)) != 0; }
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		auto it = methods.find(key(p_method));
		if (it == methods.end()) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		return it->second(p_args, p_argcount);
	}
	void notification(int p_what) override {
		if (log) {
			log->push_back("Script:" + std::to_string(p_what));
		}
	}
	String to_string(bool *r_valid) override {
		*r_valid = !text_form.is_empty();
		return text_form;
	}
	Variant get_script() const override { return Variant(); }
	void refcount_incremented() override { incremented++; }
	bool refcount_decremented() override {
		decremented++;
		return consent;
	}
};
