#include "scene/resources/shader.h"
#include "servers/rendering/shader_language.h"
#include "tests/scene/resources/scene_files_env.h"
#include "tests/servers/rendering/recording_rendering_server.h"

#include <map>

namespace {

// Keeps each shader's text and answers a fixed uniform list, as a real server would.
class ShaderKeepingServer : public RecordingRenderingServer {
public:
	std::map<uint64_t, String> codes;
	List<PropertyInfo> uniforms;

	void shader_set_code(RID p_shader, const String &p_code) override {
		RecordingRenderingServer::shader_set_code(p_shader, p_code);
		codes[p_shader.get_id()] = p_code;
	}
	String shader_get_code(RID p_shader) const override {
		auto found = codes.find(p_shader.get_id());
		return found == codes.end() ? String() : found->second;
	}
	void shader_get_param_list(RID p_shader, List<PropertyInfo> *p_list) const override {
		for (const PropertyInfo &uniform : uniforms) {
			p_list->push_back(uniform);
		}
	}
};

class ShaderTest : public SceneFilesTest {
protected:
	ShaderKeepingServer *server = nullptr;

	void SetUp() override {
		SceneFilesTest::SetUp();
		if (!ClassDB::class_exists("RenderingServer")) {
			ClassDB::register_abstract_class<RenderingServer>();
		}
		server = memnew(ShaderKeepingServer);
	}
	void TearDown() override {
		memdelete(server);
		SceneFilesTest::TearDown();
	}
};

class DerivedShader : public Shader {
	QZCLASS(DerivedShader, Shader);
};

} // namespace

TEST_F(ShaderTest, HelloCanvasItem) {
	Ref<Shader> shader;
	shader.instantiate();
	EXPECT_EQ(shader->get_mode(), Shader::MODE_SPATIAL);
	shader->set_code("shader_type canvas_item;");
	EXPECT_EQ(shader->get_mode(), Shader::MODE_CANVAS_ITEM);
	EXPECT_EQ(to_std(shader->get_code()), "shader_type canvas_item;");
	ASSERT_EQ(server->calls_to("shader_set_code").size(), 1u);
	EXPECT_EQ(RID(server->calls_to("shader_set_code")[0].arguments[0]), shader->get_rid());
}

TEST_F(ShaderTest, LifetimeOwnsOneServerShader) {
	RID rid;
	{
		Ref<Shader> shader;
		shader.instantiate();
		rid = shader->get_rid();
	}
	ASSERT_EQ(server->calls_to("free_rid").size(), 1u);
	EXPECT_EQ(RID(server->calls_to("free_rid")[0].arguments[0]), rid);
}

struct ModeCase {
	const char *code;
	Shader::Mode mode;
};

void PrintTo(const ModeCase &p_case, std::ostream *p_out) {
	*p_out << '"' << p_case.code << '"';
}

class ShaderModeTest : public ShaderTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(ShaderModeTest, ModeFromDeclaration) {
	Ref<Shader> shader;
	shader.instantiate();
	shader->set_code("shader_type sky;");
	shader->set_code(String::from_utf8(GetParam().code));
	EXPECT_EQ(shader->get_mode(), GetParam().mode) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Texts, ShaderModeTest,
		testing::Values(
				ModeCase{ "shader_type canvas_item;", Shader::MODE_CANVAS_ITEM },
				ModeCase{ "shader_type\tcanvas_item ;", Shader::MODE_CANVAS_ITEM },
				ModeCase{ "shader_type fog", Shader::MODE_FOG },
				ModeCase{ "\n\n// a comment\n/* block\n */ shader_type particles;", Shader::MODE_PARTICLES },
				ModeCase{ "shader_type sky;\nuniform float a;", Shader::MODE_SKY },
				ModeCase{ "shader_type spatial;", Shader::MODE_SPATIAL },
				ModeCase{ "", Shader::MODE_SPATIAL },
				ModeCase{ "// only a comment", Shader::MODE_SPATIAL },
				ModeCase{ "/* unterminated shader_type fog;", Shader::MODE_SPATIAL },
				ModeCase{ "uniform float a; shader_type fog;", Shader::MODE_SPATIAL },
				ModeCase{ "Shader_type fog;", Shader::MODE_SPATIAL },
				ModeCase{ "shader_type;", Shader::MODE_SPATIAL },
				ModeCase{ "shader_typefog;", Shader::MODE_SPATIAL },
				ModeCase{ "shader_type water;", Shader::MODE_SPATIAL },
				ModeCase{ "shader_type canvas_item// comment\n;", Shader::MODE_SPATIAL }));

TEST_F(ShaderTest, DefaultTexturesPerIndex) {
	Ref<Shader> shader;
	shader.instantiate();
	Ref<TextTestRes> texture;
	texture.instantiate();

	shader->set_default_texture_param("tex", Ref<Resource>(), 0);
	EXPECT_EQ(server->calls_to("shader_set_default_texture_param").size(), 1u);
	EXPECT_TRUE(shader->get_default_texture_param("tex").is_null());

	shader->set_default_texture_param("tex", texture, 0);
	shader->set_default_texture_param("tex", texture, 1);
	shader->set_default_texture_param("tex", Ref<Resource>(), 0);
	EXPECT_TRUE(shader->get_default_texture_param("tex", 0).is_null());
	EXPECT_EQ(shader->get_default_texture_param("tex", 1), Ref<Resource>(texture));

	server->uniforms.push_back(PropertyInfo(Variant::RID, "tex"));
	shader->list_params(nullptr);
	EXPECT_FALSE(shader->has_param("tex")); // index 1 still holds a texture

	shader->set_default_texture_param("tex", Ref<Resource>(), 1);
	shader->list_params(nullptr);
	EXPECT_TRUE(shader->has_param("tex"));
	const Array last = server->calls_to("shader_set_default_texture_param").back().arguments;
	EXPECT_EQ(RID(last[2]), RID());
	EXPECT_EQ(int(last[3]), 1);
}

TEST_F(ShaderTest, ParamListSkipsDefaultTexturesAndReportsRidAsObject) {
	Ref<Shader> shader;
	shader.instantiate();
	Ref<TextTestRes> texture;
	texture.instantiate();
	server->uniforms.push_back(PropertyInfo(Variant::COLOR, "albedo"));
	server->uniforms.push_back(PropertyInfo(Variant::RID, "tex"));
	server->uniforms.push_back(PropertyInfo(Variant::RID, "noise", PROPERTY_HINT_RESOURCE_TYPE, "Texture2D"));
	shader->set_default_texture_param("tex", texture);

	EXPECT_FALSE(shader->has_param("albedo")); // nothing listed yet
	EXPECT_TRUE(shader->is_param_cache_dirty());
	List<PropertyInfo> params;
	shader->list_params(&params);
	EXPECT_FALSE(shader->is_param_cache_dirty());
	ASSERT_EQ(params.size(), 2);
	EXPECT_EQ(to_std(params.front()->get().name), "shader_param/albedo");
	EXPECT_EQ(params.front()->get().type, Variant::COLOR);
	EXPECT_EQ(to_std(params.back()->get().name), "shader_param/noise");
	EXPECT_EQ(params.back()->get().type, Variant::OBJECT);
	EXPECT_EQ(to_std(params.back()->get().hint_string), "Texture2D");
	EXPECT_TRUE(shader->has_param("albedo"));
	EXPECT_FALSE(shader->has_param("tex"));
	EXPECT_EQ(shader->get_param_name("shader_param/albedo"), StringName("albedo"));

	shader->set_code("shader_type spatial;");
	EXPECT_TRUE(shader->is_param_cache_dirty());
	EXPECT_TRUE(shader->has_param("albedo")); // the stale cache answers until the next listing
}

TEST_F(ShaderTest, FileRoundTripIsByteIdentical) {
	const std::string text = "shader_type canvas_item;\r\n// caf\xc3\xa9 \xe2\x82\xac\nvoid fragment() {}\n";
	Ref<Shader> shader;
	shader.instantiate();
	shader->set_code(String::from_utf8(text.c_str()));
	ASSERT_EQ(ResourceSaver::save("res://a.qzshader", shader), OK);
	EXPECT_EQ(read_file("a.qzshader"), text);

	Error err = FAILED;
	Ref<Shader> loaded = ResourceLoader::load("res://a.qzshader", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(loaded->get_mode(), Shader::MODE_CANVAS_ITEM);
	ASSERT_EQ(ResourceSaver::save("res://b.qzshader", loaded), OK);
	EXPECT_EQ(read_file("b.qzshader"), text);
}

TEST_F(ShaderTest, LeadingByteOrderMarkIsDropped) {
	write_file("bom.qzshader", "\xef\xbb\xbfshader_type fog;");
	ResourceFormatLoaderShader loader;
	Ref<Shader> shader = loader.load("res://bom.qzshader");
	ASSERT_TRUE(shader.is_valid());
	EXPECT_EQ(to_std(shader->get_code()), "shader_type fog;");
	EXPECT_EQ(shader->get_mode(), Shader::MODE_FOG);
}

TEST_F(ShaderTest, EmptyShaderSavesAnEmptyFile) {
	Ref<Shader> shader;
	shader.instantiate();
	write_file("e.qzshader", "old");
	ASSERT_EQ(ResourceFormatSaverShader().save("res://e.qzshader", shader), OK);
	EXPECT_EQ(read_file("e.qzshader"), "");
}

TEST_F(ShaderTest, LoadOfMissingFileFailsWithTheOpenError) {
	ReportCapture reports;
	Error err = OK;
	Ref<Resource> shader = ResourceFormatLoaderShader().load("res://gone.qzshader", "", &err);
	EXPECT_TRUE(shader.is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_EQ(last_message(reports), "Cannot open file 'res://gone.qzshader'.");
}

TEST_F(ShaderTest, SaveErrors) {
	ReportCapture reports;
	Ref<TextTestRes> other;
	other.instantiate();
	EXPECT_EQ(ResourceFormatSaverShader().save("res://x.qzshader", other), ERR_INVALID_PARAMETER);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"shader.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(reports.reports.back().function, "save");
	EXPECT_NE(reports.reports.back().file.find("scene/resources/shader"), std::string::npos);
	EXPECT_FALSE(file_exists("x.qzshader"));

	Ref<Shader> shader;
	shader.instantiate();
	reports.clear();
	EXPECT_NE(ResourceFormatSaverShader().save("res://no_dir/x.qzshader", shader), OK);
	EXPECT_EQ(last_message(reports), "Cannot save shader 'res://no_dir/x.qzshader'.");
}

TEST_F(ShaderTest, FormatQueries) {
	ResourceFormatLoaderShader loader;
	EXPECT_EQ(to_std(loader.get_resource_type("res://A.QZSHADER")), "Shader");
	EXPECT_EQ(to_std(loader.get_resource_type("res://a.tres")), "");
	EXPECT_TRUE(loader.handles_type("Shader"));
	EXPECT_FALSE(loader.handles_type("VisualShader"));

	static bool registered = false;
	if (!registered) {
		registered = true;
		ClassDB::register_class<DerivedShader>();
	}
	Ref<DerivedShader> derived;
	derived.instantiate();
	ResourceFormatSaverShader saver;
	EXPECT_FALSE(saver.recognize(derived));
	List<String> extensions;
	saver.get_recognized_extensions(derived, &extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(to_std(extensions.front()->get()), "qzshader");
}
