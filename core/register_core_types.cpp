#include "core/register_core_types.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_bind.h"
#include "core/core_constants.h"
#include "core/crypto/aes_context.h"
#include "core/crypto/crypto.h"
#include "core/crypto/hashing_context.h"
#include "core/debugger/engine_debugger.h"
#include "core/debugger/engine_profiler.h"
#include "core/error_reporting/error_macros.h"
#include "core/extension/extension_interface_setup.h"
#include "core/extension/native_extension.h"
#include "core/extension/native_extension_manager.h"
#include "core/input/input.h"
#include "core/input/input_event.h"
#include "core/input/input_map.h"
#include "core/input/shortcut.h"
#include "core/io/config_file.h"
#include "core/io/dtls_server.h"
#include "core/io/http_client.h"
#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/io/ip.h"
#include "core/io/json.h"
#include "core/io/marshalls.h"
#include "core/io/missing_resource.h"
#include "core/io/packed_data_container.h"
#include "core/io/packet_peer.h"
#include "core/io/packet_peer_dtls.h"
#include "core/io/packet_peer_udp.h"
#include "core/io/pck_packer.h"
#include "core/io/resource.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_importer.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/io/stream_peer.h"
#include "core/io/stream_peer_tcp.h"
#include "core/io/stream_peer_tls.h"
#include "core/io/tcp_server.h"
#include "core/io/translation_loader_po.h"
#include "core/io/udp_server.h"
#include "core/io/xml_parser.h"
#include "core/math/a_star.h"
#include "core/math/expression.h"
#include "core/math/random_number_generator.h"
#include "core/math/triangle_mesh.h"
#include "core/multiplayer/multiplayer_api.h"
#include "core/multiplayer/multiplayer_peer.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/object/script_language.h"
#include "core/object/script_language_extension.h"
#include "core/object/undo_redo.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/os/time.h"
#include "core/string/optimized_translation.h"
#include "core/string/translation_po.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"
#include "core/variant/variant.h"
#include "core/variant/variant_setget.h"
#include "core/variant/variant_utility.h"

// Everything created here is released by core_types_cleanup; the references keep the format
// objects alive even when a full registry refused them.
static Ref<ResourceFormatSaverBinary> resource_saver_binary;
static Ref<ResourceFormatLoaderBinary> resource_loader_binary;
static Ref<ResourceFormatLoaderImage> resource_loader_image;
static Ref<TranslationLoaderPO> resource_loader_po;
static Ref<ResourceFormatImporter> resource_format_importer;
static Ref<ResourceFormatSaverCrypto> resource_format_saver_crypto;
static Ref<ResourceFormatLoaderCrypto> resource_format_loader_crypto;
static ResourceUID *resource_uid = nullptr;
static core_bind::OS *os_wrapper = nullptr;
static core_bind::Marshalls *marshalls_wrapper = nullptr;

// Script-facing wrappers of the engine, class database, debugger, resource registries and
// geometry toolkits.
static core_bind::Geometry2D *_geometry_2d = nullptr;
static core_bind::Geometry3D *_geometry_3d = nullptr;
static core_bind::ResourceLoader *_resource_loader = nullptr;
static core_bind::ResourceSaver *_resource_saver = nullptr;
static core_bind::Engine *_engine = nullptr;
static core_bind::special::ClassDB *_classdb = nullptr;
static core_bind::EngineDebugger *_engine_debugger = nullptr;
static Ref<NativeExtensionResourceLoader> native_extension_loader;
static NativeExtensionManager *native_extension_manager = nullptr;
static IP *ip = nullptr;

void core_types_register() {
	StringName::setup();
	ResourceLoader::initialize();

	register_global_constants();

	Variant::register_variant_operators();
	Variant::register_variant_methods();
	Variant::register_variant_constructors();
	VariantSetGet::register_member_setters_getters();
	VariantUtility::register_variant_utility_functions();

	resource_loader_po.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_po);
	resource_saver_binary.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_binary);
	resource_loader_binary.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_binary);
	resource_format_importer.instantiate();
	ResourceFormatImporter::set_singleton(resource_format_importer.ptr());
	ResourceLoader::add_resource_format_loader(resource_format_importer);
	resource_loader_image.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_image);

	ClassDB::register_class<Object>();
	ClassDB::register_abstract_class<Script>();
	ClassDB::register_abstract_class<ScriptLanguage>();
	// Virtual: scripts and extensions create them and derive from them.
	ClassDB::register_class<ScriptExtension>(true);
	ClassDB::register_class<ScriptLanguageExtension>(true);
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<WeakRef>();
	ClassDB::register_class<Resource>();
	// Every resource class answers to the "res" extension; the translation classes add their own.
	ClassDB::add_resource_base_extension("res", "Resource");
	ClassDB::register_class<MissingResource>(true);
	ClassDB::register_class<Image>();
	ClassDB::register_class<Shortcut>();

	ClassDB::register_abstract_class<InputEvent>();
	ClassDB::register_abstract_class<InputEventWithModifiers>();
	ClassDB::register_abstract_class<InputEventFromWindow>();
	ClassDB::register_class<InputEventKey>();
	ClassDB::register_class<InputEventShortcut>();
	ClassDB::register_abstract_class<InputEventMouse>();
	ClassDB::register_class<InputEventMouseButton>();
	ClassDB::register_class<InputEventMouseMotion>();
	ClassDB::register_class<InputEventJoypadButton>();
	ClassDB::register_class<InputEventJoypadMotion>();
	ClassDB::register_class<InputEventScreenDrag>();
	ClassDB::register_class<InputEventScreenTouch>();
	ClassDB::register_class<InputEventAction>();
	ClassDB::register_abstract_class<InputEventGesture>();
	ClassDB::register_class<InputEventMagnifyGesture>();
	ClassDB::register_class<InputEventPanGesture>();
	ClassDB::register_class<InputEventMIDI>();

	ClassDB::register_abstract_class<IP>();
	ClassDB::register_abstract_class<StreamPeer>();
	ClassDB::register_class<StreamPeerExtension>();
	ClassDB::register_class<StreamPeerBuffer>();
	ClassDB::register_class<StreamPeerTCP>();
	ClassDB::register_class<TCPServer>();
	ClassDB::register_abstract_class<PacketPeer>();
	ClassDB::register_class<PacketPeerExtension>();
	ClassDB::register_class<PacketPeerStream>();
	ClassDB::register_class<PacketPeerUDP>();
	ClassDB::register_class<UDPServer>();
	ClassDB::register_custom_instance_class<HTTPClient>();

	// Cryptography: the contexts work on their own; the rest waits for the TLS module's hooks.
	ClassDB::register_class<HashingContext>();
	ClassDB::register_class<AESContext>();
	ClassDB::register_custom_instance_class<X509Certificate>();
	ClassDB::register_custom_instance_class<CryptoKey>();
	ClassDB::register_custom_instance_class<HMACContext>();
	ClassDB::register_custom_instance_class<Crypto>();
	ClassDB::register_custom_instance_class<StreamPeerSSL>();
	ClassDB::register_custom_instance_class<PacketPeerDTLS>();
	ClassDB::register_custom_instance_class<DTLSServer>();
	resource_format_saver_crypto.instantiate();
	ResourceSaver::add_resource_format_saver(resource_format_saver_crypto);
	resource_format_loader_crypto.instantiate();
	ResourceLoader::add_resource_format_loader(resource_format_loader_crypto);

	// The multiplayer layer: the transport base, its scriptable form and the API hub.
	ClassDB::register_abstract_class<MultiplayerPeer>();
	ClassDB::register_class<MultiplayerPeerExtension>();
	ClassDB::register_class<MultiplayerAPI>();

	ClassDB::register_class<MainLoop>();
	ClassDB::register_class<Translation>();
	ClassDB::add_resource_base_extension("translation", "Translation");
	ClassDB::register_class<OptimizedTranslation>();
	// The PO loader's catalogues are saved under their own class name, so loading needs it.
	ClassDB::register_class<TranslationPO>();
	ClassDB::register_class<UndoRedo>();
	ClassDB::register_class<TriangleMesh>();
	ClassDB::register_class<ResourceFormatLoader>();
	ClassDB::register_class<ResourceFormatSaver>();

	ClassDB::register_class<core_bind::File>();
	ClassDB::register_class<core_bind::Directory>();
	ClassDB::register_class<core_bind::Thread>();
	ClassDB::register_class<core_bind::Mutex>();
	ClassDB::register_class<core_bind::Semaphore>();

	ClassDB::register_class<XMLParser>();
	ClassDB::register_class<JSON>();
	ClassDB::register_class<ConfigFile>();
	ClassDB::register_class<PCKPacker>();
	ClassDB::register_class<PackedDataContainer>();
	ClassDB::register_abstract_class<PackedDataContainerRef>();
	ClassDB::register_class<AStar3D>();
	ClassDB::register_class<AStar2D>();
	ClassDB::register_class<EncodedObjectAsID>();
	ClassDB::register_class<RandomNumberGenerator>();
	ClassDB::register_abstract_class<ResourceImporter>();
	ClassDB::register_class<NativeExtension>();
	ClassDB::register_abstract_class<NativeExtensionManager>();
	ClassDB::register_abstract_class<ResourceUID>();

	ClassDB::register_class<EngineProfiler>();

	resource_uid = memnew(ResourceUID);
	native_extension_manager = memnew(NativeExtensionManager);
	// Libraries receive the table when they open, so it is filled before any can.
	qznative_setup_interface();
	native_extension_loader.instantiate();
	ResourceLoader::add_resource_format_loader(native_extension_loader);

	// Null when the platform installed no resolver factory; the "IP" record then names nothing.
	ip = IP::create();

	_geometry_2d = memnew(core_bind::Geometry2D);
	_geometry_3d = memnew(core_bind::Geometry3D);
	_resource_loader = memnew(core_bind::ResourceLoader);
	_resource_saver = memnew(core_bind::ResourceSaver);
	os_wrapper = memnew(core_bind::OS);
	_engine = memnew(core_bind::Engine);
	_classdb = memnew(core_bind::special::ClassDB);
	marshalls_wrapper = memnew(core_bind::Marshalls);
	_engine_debugger = memnew(core_bind::EngineDebugger);

	ClassDB::register_native_struct("AudioFrame", "float left;float right", 8);
	ClassDB::register_native_struct("ScriptLanguageExtensionProfilingInfo", "StringName signature;uint64_t call_count;uint64_t total_time;uint64_t self_time", 32);
}

void core_singletons_register() {
	ClassDB::register_class<ProjectSettings>();
	ClassDB::register_abstract_class<IP>();
	ClassDB::register_class<core_bind::Geometry2D>();
	ClassDB::register_class<core_bind::Geometry3D>();
	ClassDB::register_class<core_bind::ResourceLoader>();
	ClassDB::register_class<core_bind::ResourceSaver>();
	ClassDB::register_class<core_bind::OS>();
	ClassDB::register_class<core_bind::Engine>();
	ClassDB::register_class<core_bind::special::ClassDB>();
	ClassDB::register_class<core_bind::Marshalls>();
	ClassDB::register_class<TranslationServer>();
	ClassDB::register_abstract_class<Input>();
	ClassDB::register_class<InputMap>();
	ClassDB::register_class<Expression>();
	ClassDB::register_class<core_bind::EngineDebugger>();
	ClassDB::register_class<Time>();

	Engine *engine = Engine::get_singleton();
	engine->add_singleton(Engine::Singleton("ProjectSettings", ProjectSettings::get_singleton()));
	engine->add_singleton(Engine::Singleton("IP", IP::get_singleton(), "IP"));
	engine->add_singleton(Engine::Singleton("Geometry2D", _geometry_2d));
	engine->add_singleton(Engine::Singleton("Geometry3D", _geometry_3d));
	engine->add_singleton(Engine::Singleton("ResourceLoader", _resource_loader));
	engine->add_singleton(Engine::Singleton("ResourceSaver", _resource_saver));
	engine->add_singleton(Engine::Singleton("OS", core_bind::OS::get_singleton()));
	engine->add_singleton(Engine::Singleton("Engine", _engine));
	engine->add_singleton(Engine::Singleton("ClassDB", _classdb));
	engine->add_singleton(Engine::Singleton("Marshalls", core_bind::Marshalls::get_singleton()));
	engine->add_singleton(Engine::Singleton("TranslationServer", TranslationServer::get_singleton()));
	engine->add_singleton(Engine::Singleton("Input", Input::get_singleton()));
	engine->add_singleton(Engine::Singleton("InputMap", InputMap::get_singleton()));
	engine->add_singleton(Engine::Singleton("EngineDebugger", _engine_debugger));
	engine->add_singleton(Engine::Singleton("Time", Time::get_singleton()));
	engine->add_singleton(Engine::Singleton("NativeExtensionManager", NativeExtensionManager::get_singleton()));
	engine->add_singleton(Engine::Singleton("ResourceUID", ResourceUID::get_singleton()));
}

void core_types_cleanup() {
	memdelete_notnull(_geometry_2d);
	memdelete_notnull(_geometry_3d);
	memdelete_notnull(_resource_loader);
	memdelete_notnull(_resource_saver);
	memdelete_notnull(_engine);
	memdelete_notnull(_classdb);
	memdelete_notnull(_engine_debugger);
	_geometry_2d = nullptr;
	_geometry_3d = nullptr;
	_resource_loader = nullptr;
	_resource_saver = nullptr;
	_engine = nullptr;
	_classdb = nullptr;
	_engine_debugger = nullptr;
	EngineDebugger::clear_registries();

	if (native_extension_manager) {
		memdelete(native_extension_manager);
		native_extension_manager = nullptr;
	}
	if (resource_uid) {
		memdelete(resource_uid);
		resource_uid = nullptr;
	}

	memdelete(os_wrapper);
	os_wrapper = nullptr;
	memdelete(marshalls_wrapper);
	marshalls_wrapper = nullptr;

	ResourceSaver::remove_resource_format_saver(resource_saver_binary);
	resource_saver_binary.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_binary);
	resource_loader_binary.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_image);
	resource_loader_image.unref();
	ResourceLoader::remove_resource_format_loader(resource_format_importer);
	ResourceFormatImporter::set_singleton(nullptr);
	resource_format_importer.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_po);
	resource_loader_po.unref();
	ResourceSaver::remove_resource_format_saver(resource_format_saver_crypto);
	resource_format_saver_crypto.unref();
	ResourceLoader::remove_resource_format_loader(resource_format_loader_crypto);
	resource_format_loader_crypto.unref();
	if (ip) {
		memdelete(ip);
		ip = nullptr;
	}

	ResourceLoader::remove_resource_format_loader(native_extension_loader);
	native_extension_loader.unref();

	ResourceLoader::finalize();

	ClassDB::cleanup_defaults();

	// Leaked objects stay allocated: freeing them now could run code that needs the core.
	// Debugger tools match this warning by its origin, which stays fixed.
	if (ObjectDB::get_object_count() > 0) {
		print_error_report_string("cleanup", "core/object/object.cpp", 1918, "ObjectDB instances leaked at exit (run with --verbose for details).", ERR_REPORT_WARNING);
		if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
			for (Object *object : ObjectDB::get_live_objects()) {
				String extra;
				if (ClassDB::is_parent_class(object->get_class_name(), "Node")) {
					extra = " - Node name: " + String(object->call("get_name"));
				} else if (Resource *resource = Object::cast_to<Resource>(object)) {
					extra = " - Resource path: " + resource->get_path();
				}
				print_line("Leaked instance: " + object->get_class() + ":" + itos(int64_t(object->get_instance_id())) + extra);
			}
			print_line("Hint: Leaked instances typically happen when nodes are removed from the scene tree (with `remove_child()`) but not freed (with `free()` or `queue_free()`).");
		}
	}

	VariantUtility::unregister_variant_utility_functions();
	VariantSetGet::unregister_member_setters_getters();
	Variant::unregister_variant_methods();
	unregister_global_constants();

	ClassDB::cleanup();
	LoadedResourceCache::clear();

	StringName::cleanup();
}
