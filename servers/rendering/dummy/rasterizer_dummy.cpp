#include "servers/rendering/dummy/rasterizer_dummy.h"

#include "servers/display_server.h"

RendererDummy::TextureStorage *RendererDummy::TextureStorage::singleton = nullptr;

RID RendererDummy::TextureStorage::texture_allocate() {
	return texture_owner.make_rid();
}

void RendererDummy::TextureStorage::texture_2d_initialize(RID p_texture, const Ref<Image> &p_image) {
	DummyTexture *t = texture_owner.get_or_null(p_texture);
	ERR_FAIL_COND(!t);
	if (p_image.is_valid()) {
		t->image = Ref<Image>(Object::cast_to<Image>(p_image->duplicate().ptr()));
	}
}

Ref<Image> RendererDummy::TextureStorage::texture_2d_get(RID p_texture) const {
	DummyTexture *t = texture_owner.get_or_null(p_texture);
	ERR_FAIL_COND_V(!t, Ref<Image>());
	return t->image;
}

void RendererDummy::TextureStorage::texture_replace(RID p_texture, RID p_by_texture) {
	DummyTexture *t = texture_owner.get_or_null(p_texture);
	DummyTexture *by = texture_owner.get_or_null(p_by_texture);
	if (t && by) {
		t->image = by->image;
	}
	texture_free(p_by_texture);
}

void RendererDummy::TextureStorage::texture_free(RID p_texture) {
	texture_owner.free(p_texture);
}

RendererDummy::TextureStorage::TextureStorage() {
	texture_owner.set_description("DummyTexture");
	singleton = this;
}

RendererDummy::TextureStorage::~TextureStorage() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

bool RendererDummy::Utilities::free(RID p_rid) {
	TextureStorage *textures = TextureStorage::singleton;
	if (textures && textures->owns_texture(p_rid)) {
		textures->texture_free(p_rid);
		return true;
	}
	return false;
}

bool RendererDummy::Utilities::has_os_feature(const String &p_feature) const {
	return p_feature == "rgtc" || p_feature == "bptc" || p_feature == "s3tc" || p_feature == "etc" || p_feature == "etc2";
}

RendererCompositor *RasterizerDummy::_create_current() {
	return memnew(RasterizerDummy);
}

void RasterizerDummy::make_current() {
	RendererCompositor::create_func = _create_current;
	RendererCompositor::low_end = true;
}

void RasterizerDummy::begin_frame(double p_frame_step) {
	frame++;
	delta = p_frame_step;
}

void RasterizerDummy::end_frame(bool p_swap_buffers) {
	DisplayServer *display = DisplayServer::get_singleton();
	if (p_swap_buffers && display) {
		display->swap_buffers();
	}
}

RasterizerDummy::RasterizerDummy() {
	RendererCanvasRender::singleton = &canvas;
}

RasterizerDummy::~RasterizerDummy() {
	if (RendererCanvasRender::singleton == &canvas) {
		RendererCanvasRender::singleton = nullptr;
	}
}
