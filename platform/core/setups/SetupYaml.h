#pragma once

#include <string>
#include <string_view>

namespace platform {

// The few YAML lines that Lutris and Bottles write, read without a YAML library: plain block
// mappings, one level of sections, plain or quoted values. Anything else reads as no value.

// A configuration file's text: all of a regular file of at most 64 KiB; empty for one that is
// missing, unreadable or larger.
std::string YamlFile(const std::string& path);

// The value of "key:" at the top level (section empty) or directly inside "section:"; empty for
// any other shape. A comment after the value is no part of it; a tab may separate, not indent.
std::string YamlValue(std::string_view text, std::string_view section, std::string_view key);

}  // namespace platform
