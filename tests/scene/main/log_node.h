#pragma once

// A node that writes the notifications and signals it receives into a shared log, and runs an
// optional action when it becomes ready or processes.

#include "scene/main/node.h"

#include <functional>
#include <string>
#include <vector>

class LogNode : public Node {
	QZCLASS(LogNode, Node);

	void _log_signal(const String &p_signal) { log->push_back(to_text(p_signal) + " " + to_text(get_name())); }

	static std::string to_text(const String &p_text) { return std::string(p_text.utf8().get_data()); }

protected:
	static void _bind_methods() { ClassDB::bind_method(D_METHOD("_log_signal", "signal"), &LogNode::_log_signal); }

	void _notification(int p_what) {
		const char *name = nullptr;
		switch (p_what) {
			case NOTIFICATION_ENTER_TREE:
				name = "ENTER_TREE";
				break;
			case NOTIFICATION_EXIT_TREE:
				name = "EXIT_TREE";
				break;
			case NOTIFICATION_POST_ENTER_TREE:
				name = "POST_ENTER";
				break;
			case NOTIFICATION_READY:
				name = "READY";
				break;
			case NOTIFICATION_PARENTED:
				name = "PARENTED";
				break;
			case NOTIFICATION_UNPARENTED:
				name = "UNPARENTED";
				break;
			case NOTIFICATION_MOVED_IN_PARENT:
				name = "MOVED";
				break;
			case NOTIFICATION_PROCESS:
				name = "PROCESS";
				break;
			case NOTIFICATION_PHYSICS_PROCESS:
				name = "PHYSICS_PROCESS";
				break;
			case NOTIFICATION_INTERNAL_PHYSICS_PROCESS:
				name = "INTERNAL_PHYSICS_PROCESS";
				break;
			case NOTIFICATION_PAUSED:
				name = "PAUSED";
				break;
			case NOTIFICATION_UNPAUSED:
				name = "UNPAUSED";
				break;
			case NOTIFICATION_PREDELETE:
				name = "PREDELETE";
				break;
			case NOTIFICATION_TRANSLATION_CHANGED:
				name = "TRANSLATION_CHANGED";
				break;
			case NOTIFICATION_TEXT_SERVER_CHANGED:
				name = "TEXT_SERVER_CHANGED";
				break;
			default:
				break;
		}
		if (name && log && (!only || std::string(name) == only)) {
			log->push_back(std::string(name) + " " + to_text(get_name()));
		}
		if (p_what == NOTIFICATION_READY && on_ready) {
			on_ready();
		}
		if (p_what == NOTIFICATION_PROCESS && on_process) {
			on_process();
		}
	}

public:
	std::vector<std::string> *log = nullptr;
	const char *only = nullptr; // Logs this notification only, when set.
	std::function<void()> on_ready;
	std::function<void()> on_process;

	// Logs each named signal of this node as "<signal> <name>".
	void log_signals(std::initializer_list<const char *> p_signals) {
		for (const char *signal : p_signals) {
			connect(signal, Callable(this, "_log_signal"), Vector<Variant>{ Variant(String(signal)) });
		}
	}

	LogNode() {}
	LogNode(const char *p_name, std::vector<std::string> *p_log) :
			log(p_log) { set_name(p_name); }
};
