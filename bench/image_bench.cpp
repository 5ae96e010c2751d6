// Resizing a 1024x1024 RGBA8 image and building its mipmap chain. stb_image_resize is the
// natural peer but its package is not installed on the build machine, so these run alone and
// give the engine's own figures.

#include "core/io/image.h"

#include <benchmark/benchmark.h>

#include <cstdint>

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

} // namespace
