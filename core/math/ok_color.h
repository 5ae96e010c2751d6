#pragma once

// The Oklab perceptual colour space and the Okhsl model built on it (Björn Ottosson's published
// formulation), the parts the colour type needs to go from Okhsl to sRGB.

struct OkChromaBounds {
	float C0 = 0;	// chroma where saturation 0.8 begins to bend (soft minimum of two lines)
	float Cmid = 0; // chroma at saturation 0.8
	float Cmax = 0; // the sRGB gamut boundary
};

// For an Oklab lightness L (already through the inverse toe) and a unit hue direction (a, b).
OkChromaBounds get_okhsl_chroma_bounds(float p_L, float p_a, float p_b);

struct OkLinearRGB {
	float r = 0;
	float g = 0;
	float b = 0;
};

OkLinearRGB oklab_to_linear_srgb(float p_L, float p_a, float p_b);
