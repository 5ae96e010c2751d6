// Resizing a 1024x1024 RGBA8 image and building its mipmap chain, beside stb_image_resize
// (libstb-dev) doing the same on four plain linear channels. The filters are paired as closely
// as the peer allows: bilinear with its triangle, cubic (Keys, a = -0.5) with its Catmull-Rom,
// Lanczos-3 with its Mitchell (the peer has no Lanczos; both widen with the scale), the mipmap
// box with its box. The peer's triangle and Catmull-Rom widen with the scale when shrinking,
// where the engine's bilinear and cubic read a fixed 2x2 and 4x4 neighbourhood.

#include "core/io/image.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int SIDE = 1024;

const Vector<uint8_t> &source_pixels() {
	static const Vector<uint8_t> pixels = [] {
		Vector<uint8_t> data;
		data.resize(SIDE * SIDE * 4);
		uint8_t *w = data.ptrw();
		uint32_t seed = 99;
		for (int i = 0; i < SIDE * SIDE * 4; i++) {
			seed = seed * 1664525u + 1013904223u;
			w[i] = uint8_t(seed >> 24);
		}
		return data;
	}();
	return pixels;
}

void BM_Image_Resize(benchmark::State &state) {
	const Image::Interpolation interpolation = Image::Interpolation(state.range(0));
	for (auto _ : state) {
		state.PauseTiming();
		Ref<Image> image = Image::create_from_data(SIDE, SIDE, false, Image::FORMAT_RGBA8, source_pixels());
		state.ResumeTiming();
		image->resize(SIDE / 2 + 100, SIDE / 2 - 60, interpolation);
		benchmark::DoNotOptimize(image->get_width());
	}
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_Image_Resize)
		->Arg(Image::INTERPOLATE_NEAREST)
		->Arg(Image::INTERPOLATE_BILINEAR)
		->Arg(Image::INTERPOLATE_CUBIC)
		->Arg(Image::INTERPOLATE_LANCZOS)
		->Unit(benchmark::kMicrosecond);

void BM_Image_GenerateMipmaps(benchmark::State &state) {
	for (auto _ : state) {
		state.PauseTiming();
		Ref<Image> image = Image::create_from_data(SIDE, SIDE, false, Image::FORMAT_RGBA8, source_pixels());
		state.ResumeTiming();
		Error err = image->generate_mipmaps();
		benchmark::DoNotOptimize(err);
	}
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_Image_GenerateMipmaps)->Unit(benchmark::kMicrosecond);

// Same sizes as the engine's resize; the argument is the engine interpolation it stands beside.
stbir_filter stb_filter_for(Image::Interpolation p_interpolation) {
	switch (p_interpolation) {
		case Image::INTERPOLATE_BILINEAR:
			return STBIR_FILTER_TRIANGLE;
		case Image::INTERPOLATE_CUBIC:
			return STBIR_FILTER_CATMULLROM;
		default:
			return STBIR_FILTER_MITCHELL;
	}
}

bool stb_resize(const uint8_t *p_src, int p_src_w, int p_src_h, uint8_t *p_dst, int p_dst_w, int p_dst_h, stbir_filter p_filter) {
	return stbir_resize_uint8_generic(p_src, p_src_w, p_src_h, 0, p_dst, p_dst_w, p_dst_h, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0,
				   STBIR_EDGE_CLAMP, p_filter, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

void BM_StbImageResize_Resize(benchmark::State &state) {
	const stbir_filter filter = stb_filter_for(Image::Interpolation(state.range(0)));
	const int dst_w = SIDE / 2 + 100;
	const int dst_h = SIDE / 2 - 60;
	for (auto _ : state) {
		std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(dst_w) * dst_h * 4]);
		if (!stb_resize(source_pixels().ptr(), SIDE, SIDE, out.get(), dst_w, dst_h, filter)) {
			state.SkipWithError("stbir_resize_uint8_generic failed");
			break;
		}
		benchmark::DoNotOptimize(out.get());
	}
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_StbImageResize_Resize)
		->Arg(Image::INTERPOLATE_BILINEAR)
		->Arg(Image::INTERPOLATE_CUBIC)
		->Arg(Image::INTERPOLATE_LANCZOS)
		->Unit(benchmark::kMicrosecond);

// The whole chain in one buffer, each level halved from the one before, as the engine does.
void BM_StbImageResize_Mipmaps(benchmark::State &state) {
	size_t total = 0;
	for (int side = SIDE; side >= 1; side /= 2) {
		total += size_t(side) * side * 4;
	}
	for (auto _ : state) {
		std::unique_ptr<uint8_t[]> chain(new uint8_t[total]);
		memcpy(chain.get(), source_pixels().ptr(), size_t(SIDE) * SIDE * 4);
		uint8_t *prev = chain.get();
		for (int side = SIDE; side > 1; side /= 2) {
			uint8_t *next = prev + size_t(side) * side * 4;
			if (!stb_resize(prev, side, side, next, side / 2, side / 2, STBIR_FILTER_BOX)) {
				state.SkipWithError("stbir_resize_uint8_generic failed");
				break;
			}
			prev = next;
		}
		benchmark::DoNotOptimize(chain.get());
	}
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_StbImageResize_Mipmaps)->Unit(benchmark::kMicrosecond);

} // namespace
