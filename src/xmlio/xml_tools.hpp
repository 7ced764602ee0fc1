#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace corvane::xmlio {

// The value helpers that every XML reader and writer of the tables program uses. Values live only
// in the text of leaf elements. Writers always append a new child at the end; readers look at the
// first direct child of that name (exact, case-sensitive) and fall back to the caller's default
// when it is missing, empty, has child elements of its own, or does not convert.

// Writes a new file of exactly three CR LF lines: the declaration, the root's start tag and its end
// tag. An existing file is replaced as a whole.
void CreateXMLFile(const std::filesystem::path& path, std::string_view version, std::string_view encoding,
                   std::string_view root);

// The characters of `text` that an XML 1.0 document can hold: the C0 controls other than tab, line
// feed and carriage return (NUL included) are dropped, since not even a reference may stand for them.
std::string XmlCharacters(std::string_view text);

// Appends `text` (all of it, also after a NUL) as the text of `element`, without the characters
// XML cannot hold. Every element text of the programs' documents is written through here.
void SetElementText(pugi::xml_node element, std::string_view text);

// The first direct child element named `name`; appended (empty) when there is none.
pugi::xml_node GetChildNode(pugi::xml_node parent, std::string_view name);

pugi::xml_node WriteStringNode(pugi::xml_node parent, std::string_view name, std::string_view text);
pugi::xml_node WriteBoolNode(pugi::xml_node parent, std::string_view name, bool value);
pugi::xml_node WriteIntegerNode(pugi::xml_node parent, std::string_view name, std::int64_t value);
pugi::xml_node WriteHexNode(pugi::xml_node parent, std::string_view name, std::int32_t value);
pugi::xml_node WriteFloatNode(pugi::xml_node parent, std::string_view name, long double value);

std::string ReadStringNode(pugi::xml_node parent, std::string_view name, std::string_view default_value);
bool ReadBoolNode(pugi::xml_node parent, std::string_view name, bool default_value);
std::int32_t ReadIntegerNode(pugi::xml_node parent, std::string_view name, std::int32_t default_value);
long double ReadFloatNode(pugi::xml_node parent, std::string_view name, long double default_value);

// Appends a deep copy of `source` (from any document) as the last child of `parent`.
pugi::xml_node AppendCopy(pugi::xml_node parent, pugi::xml_node source);

// The number texts the helpers write and accept, usable on their own.
std::string FloatToText(long double value);
bool TextToFloat(std::string_view text, long double& value);
std::string HexToText(std::int32_t value);
bool TextToInteger(std::string_view text, std::int32_t& value);

}  // namespace corvane::xmlio
