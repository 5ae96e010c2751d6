#include "core/core_credits.h"

const VersionInfo ENGINE_VERSION = { 0, 1, 0, "dev", "custom_build", 2025, "" };

const char *const AUTHORS_LEAD_DEVELOPERS[] = { "Ozmar contributors", nullptr };
const char *const AUTHORS_PROJECT_MANAGERS[] = { nullptr };
const char *const AUTHORS_FOUNDERS[] = { "Ozmar contributors", nullptr };
const char *const AUTHORS_DEVELOPERS[] = { "Ozmar contributors", nullptr };

const char *const DONORS_SPONSOR_PLATINUM[] = { nullptr };
const char *const DONORS_SPONSOR_GOLD[] = { nullptr };
const char *const DONORS_SPONSOR_SILVER[] = { nullptr };
const char *const DONORS_SPONSOR_BRONZE[] = { nullptr };
const char *const DONORS_SPONSOR_MINI[] = { nullptr };
const char *const DONORS_GOLD[] = { nullptr };
const char *const DONORS_SILVER[] = { nullptr };
const char *const DONORS_BRONZE[] = { nullptr };

namespace {

const char *const all_files[] = { "*" };

// One component with one part: its licence, every file, one statement.
#define COMPONENT_PART(m_id, m_license, m_statement)           \
	const char *const m_id##_statements[] = { m_statement };   \
	const ComponentCopyrightPart m_id##_parts[] = {            \
		{ m_license, all_files, m_id##_statements, 1, 1 },     \
	};

COMPONENT_PART(ozmar, "Expat", "2024-present, Ozmar contributors.")
COMPONENT_PART(basis_universal, "Apache-2.0", "2019, Binomial LLC.")
COMPONENT_PART(brotli, "Expat", "2009, 2010, 2013-2016 by the Brotli Authors.")
COMPONENT_PART(clipper, "BSL-1.0", "2010-2017, Angus Johnson.")
COMPONENT_PART(embree, "Apache-2.0", "2009-2021 Intel Corporation.")
COMPONENT_PART(enet, "Expat", "2002-2020, Lee Salzman.")
COMPONENT_PART(freetype, "FTL", "1996-2022, David Turner, Robert Wilhelm, and Werner Lemberg.")
COMPONENT_PART(glslang, "BSD-3-clause", "2002-2020, The Khronos Group Inc.")
COMPONENT_PART(graphite, "MPL-2.0", "2010, SIL International.")
COMPONENT_PART(harfbuzz, "Expat", "2010-2022, Behdad Esfahbod and the HarfBuzz authors.")
COMPONENT_PART(icu4c, "Unicode", "2016-2022, Unicode, Inc.")
COMPONENT_PART(jsoncpp, "Expat", "2007-2010, Baptiste Lepilleur and The JsonCpp Authors.")
COMPONENT_PART(libogg, "BSD-3-clause", "2002, Xiph.org Foundation.")
COMPONENT_PART(libpng, "Libpng", "1995-2022, The PNG Reference Library Authors.")
COMPONENT_PART(libtheora, "BSD-3-clause", "2002-2009, Xiph.org Foundation.")
COMPONENT_PART(libvorbis, "BSD-3-clause", "2002-2020, Xiph.org Foundation.")
COMPONENT_PART(libwebp, "BSD-3-clause", "2010, Google Inc.")
COMPONENT_PART(mbedtls, "Apache-2.0", "The Mbed TLS Contributors.")
COMPONENT_PART(meshoptimizer, "Expat", "2016-2022, Arseny Kapoulkine.")
COMPONENT_PART(miniupnpc, "BSD-3-clause", "2005-2022, Thomas Bernard.")
COMPONENT_PART(msdfgen, "Expat", "2016-2022, Viktor Chlumsky.")
COMPONENT_PART(openxr, "Apache-2.0", "2017-2022, The Khronos Group Inc.")
COMPONENT_PART(pcre2, "BSD-3-clause", "1997-2022, University of Cambridge.")
COMPONENT_PART(recastnavigation, "Zlib", "2009, Mikko Mononen.")
COMPONENT_PART(spirv_reflect, "Apache-2.0", "2017-2022, Google Inc.")
COMPONENT_PART(thorvg, "Expat", "2020-2022, The ThorVG Project.")
COMPONENT_PART(volk, "Expat", "2018-2022, Arseny Kapoulkine.")
COMPONENT_PART(vulkan, "Apache-2.0", "2014-2022, The Khronos Group Inc.")
COMPONENT_PART(vulkan_memory_allocator, "Expat", "2017-2022, Advanced Micro Devices, Inc.")
COMPONENT_PART(wslay, "Expat", "2011, 2012, 2015, Tatsuhiro Tsujikawa.")
COMPONENT_PART(zlib, "Zlib", "1995-2022, Jean-loup Gailly and Mark Adler.")
COMPONENT_PART(zstd, "BSD-3-clause", "2016-2022, Facebook, Inc.")

#undef COMPONENT_PART

} // namespace

const ComponentCopyright COPYRIGHT_INFO[] = {
	{ "Ozmar Engine", ozmar_parts, 1 },
	{ "Basis Universal", basis_universal_parts, 1 },
	{ "Brotli decoder", brotli_parts, 1 },
	{ "Clipper", clipper_parts, 1 },
	{ "Embree", embree_parts, 1 },
	{ "ENet", enet_parts, 1 },
	{ "FreeType", freetype_parts, 1 },
	{ "glslang", glslang_parts, 1 },
	{ "Graphite engine", graphite_parts, 1 },
	{ "HarfBuzz", harfbuzz_parts, 1 },
	{ "ICU", icu4c_parts, 1 },
	{ "JsonCpp", jsoncpp_parts, 1 },
	{ "libogg", libogg_parts, 1 },
	{ "libpng", libpng_parts, 1 },
	{ "libtheora", libtheora_parts, 1 },
	{ "libvorbis", libvorbis_parts, 1 },
	{ "libwebp", libwebp_parts, 1 },
	{ "Mbed TLS", mbedtls_parts, 1 },
	{ "meshoptimizer", meshoptimizer_parts, 1 },
	{ "miniupnpc", miniupnpc_parts, 1 },
	{ "msdfgen", msdfgen_parts, 1 },
	{ "OpenXR loader", openxr_parts, 1 },
	{ "PCRE2", pcre2_parts, 1 },
	{ "Recast", recastnavigation_parts, 1 },
	{ "SPIRV-Reflect", spirv_reflect_parts, 1 },
	{ "ThorVG", thorvg_parts, 1 },
	{ "volk", volk_parts, 1 },
	{ "Vulkan headers", vulkan_parts, 1 },
	{ "Vulkan Memory Allocator", vulkan_memory_allocator_parts, 1 },
	{ "wslay", wslay_parts, 1 },
	{ "zlib", zlib_parts, 1 },
	{ "Zstandard", zstd_parts, 1 },
};
const int COPYRIGHT_INFO_COUNT = sizeof(COPYRIGHT_INFO) / sizeof(COPYRIGHT_INFO[0]);

const char *const LICENSE_NAMES[LICENSE_COUNT] = {
	"Apache-2.0",
	"BSD-2-clause",
	"BSD-3-clause",
	"BSL-1.0",
	"CC0-1.0",
	"Expat",
	"FTL",
	"ISC",
	"LGPL-2.1+",
	"Libpng",
	"MPL-2.0",
	"OFL-1.1",
	"Unicode",
	"Zlib",
	"curl",
	"public-domain",
};

// The long licences are named with the place of their full text; the short ones are given whole.
const char *const LICENSE_BODIES[LICENSE_COUNT] = {
	"Licensed under the Apache License, Version 2.0 (the \"License\"); you may not use this file except in compliance with the License. You may obtain a copy of the License at\n\n    http://www.apache.org/licenses/LICENSE-2.0\n\nUnless required by applicable law or agreed to in writing, software distributed under the License is distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied. See the License for the specific language governing permissions and limitations under the License.",
	"Redistribution and use in source and binary forms, with or without modification, are permitted provided that the following conditions are met:\n\n1. Redistributions of source code must retain the above copyright notice, this list of conditions and the following disclaimer.\n\n2. Redistributions in binary form must reproduce the above copyright notice, this list of conditions and the following disclaimer in the documentation and/or other materials provided with the distribution.\n\nTHIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.",
	"Redistribution and use in source and binary forms, with or without modification, are permitted provided that the following conditions are met:\n\n1. Redistributions of source code must retain the above copyright notice, this list of conditions and the following disclaimer.\n\n2. Redistributions in binary form must reproduce the above copyright notice, this list of conditions and the following disclaimer in the documentation and/or other materials provided with the distribution.\n\n3. Neither the name of the copyright holder nor the names of its contributors may be used to endorse or promote products derived from this software without specific prior written permission.\n\nTHIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.",
	"Boost Software License - Version 1.0. The full text is at https://www.boost.org/LICENSE_1_0.txt",
	"Creative Commons Legal Code: CC0 1.0 Universal. The full text is at https://creativecommons.org/publicdomain/zero/1.0/legalcode",
	"Permission is hereby granted, free of charge, to any person obtaining a copy of this software and associated documentation files (the \"Software\"), to deal in the Software without restriction, including without limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is furnished to do so, subject to the following conditions:\n\nThe above copyright notice and this permission notice shall be included in all copies or substantial portions of the Software.\n\nTHE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.",
	"The FreeType Project License. The full text is at https://freetype.org/license.html",
	"Permission to use, copy, modify, and/or distribute this software for any purpose with or without fee is hereby granted, provided that the above copyright notice and this permission notice appear in all copies.\n\nTHE SOFTWARE IS PROVIDED \"AS IS\" AND THE AUTHOR DISCLAIMS ALL WARRANTIES WITH REGARD TO THIS SOFTWARE INCLUDING ALL IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS. IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR ANY SPECIAL, DIRECT, INDIRECT, OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER IN AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION, ARISING OUT OF OR IN CONNECTION WITH THE USE OR PERFORMANCE OF THIS SOFTWARE.",
	"GNU Lesser General Public License, version 2.1 or later. The full text is at https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html",
	"PNG Reference Library License version 2. The full text is at http://www.libpng.org/pub/png/src/libpng-LICENSE.txt",
	"Mozilla Public License Version 2.0. The full text is at https://www.mozilla.org/MPL/2.0/",
	"SIL Open Font License, Version 1.1. The full text is at https://openfontlicense.org/",
	"Unicode License Agreement - Data Files and Software. The full text is at https://www.unicode.org/license.txt",
	"This software is provided 'as-is', without any express or implied warranty. In no event will the authors be held liable for any damages arising from the use of this software.\n\nPermission is granted to anyone to use this software for any purpose, including commercial applications, and to alter it and redistribute it freely, subject to the following restrictions:\n\n1. The origin of this software must not be misrepresented; you must not claim that you wrote the original software. If you use this software in a product, an acknowledgment in the product documentation would be appreciated but is not required.\n2. Altered source versions must be plainly marked as such, and must not be misrepresented as being the original software.\n3. This notice may not be removed or altered from any source distribution.",
	"Permission to use, copy, modify, and distribute this software for any purpose with or without fee is hereby granted, provided that the above copyright notice and this permission notice appear in all copies. The full text is at https://curl.se/docs/copyright.html",
	"The authors have placed this work in the public domain.",
};

const char *const ENGINE_LICENSE_TEXT =
		"Copyright (c) 2024-present Ozmar contributors.\n"
		"\n"
		"Permission is hereby granted, free of charge, to any person obtaining a copy of this software and associated documentation files (the \"Software\"), to deal in the Software without restriction, including without limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is furnished to do so, subject to the following conditions:\n"
		"\n"
		"The above copyright notice and this permission notice shall be included in all copies or substantial portions of the Software.\n"
		"\n"
		"THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.\n";
