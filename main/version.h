#pragma once

// The engine's version as printed in the banner, by "--version" and handed to native extensions.

class String;

#define OZMAR_VERSION_NAME "Ozmar Engine"
#define OZMAR_VERSION_FULL_CONFIG "4.0.zuzir12.official"
#define OZMAR_VERSION_WEBSITE "https://ozmar.invalid"
// The source revision, 40 hexadecimal digits, set by the build; empty when unknown.
#ifndef OZMAR_VERSION_HASH
#define OZMAR_VERSION_HASH ""
#endif

// "4.0.zuzir12.official", followed by "." and the first nine digits of the revision when known.
String full_version_string();
// "Ozmar Engine v<full version> - <web address>": the first line of the usage text and of a run.
String version_banner();
