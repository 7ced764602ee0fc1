#pragma once

// Shared pieces of the two conversions: typed reads from the legacy store and an element builder
// for the converter's documents.

#include "legacy/converter_text.hpp"
#include "legacy/freebase.hpp"
#include "xmlio/xml_tools.hpp"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::legacy {

// Reads legacy values with defaults; texts come back as UTF-8.
class LegacyReader {
  public:
    explicit LegacyReader(TFreeBase& store) : FStore(store) {}
    std::int32_t Int(const std::string& path, std::int32_t def) const {
        return FStore.ReadInteger(path, def);
    }
    // A legacy boolean of the ephemeris documents: true when not 0.
    bool NonZero(const std::string& path, std::int32_t def) const { return Int(path, def) != 0; }
    // A legacy boolean of the table configurations: true only when it equals 1.
    bool IsOne(const std::string& path, std::int32_t def) const { return Int(path, def) == 1; }
    std::string Text(const std::string& path, const std::string& def) const {
        const TFBEntry* e = FStore.FindEntry(path, TFBKind::String, false);
        return e ? LegacyText(e->Bytes) : def;
    }
    std::string RawText(const std::string& path, const std::string& def) const {
        return FStore.ReadString(path, def);
    }
    long double Float(const std::string& path, long double def) const { return FStore.ReadFloat(path, def); }
    // The node at path, or none.
    const TFBEntry* Node(const std::string& path) const {
        return FStore.FindEntry(path, TFBKind::Node, false);
    }

  private:
    TFreeBase& FStore;
};

// Appends leaf and group elements in write order.
class ElementBuilder {
  public:
    explicit ElementBuilder(pugi::xml_node node) : FNode(node) {}
    pugi::xml_node Node() const { return FNode; }

    ElementBuilder Group(const char* name) { return ElementBuilder(FNode.append_child(name)); }
    pugi::xml_node Text(const char* name, std::string_view text) {
        pugi::xml_node n = FNode.append_child(name);
        xmlio::SetElementText(n, text);
        return n;
    }
    pugi::xml_node Int(const char* name, std::int64_t value) { return Text(name, std::to_string(value)); }
    pugi::xml_node Bool(const char* name, bool value) { return Text(name, value ? "True" : "False"); }
    pugi::xml_node Float(const char* name, long double value) {
        return Text(name, ConverterFloatText(value));
    }
    pugi::xml_node Color(const char* name, std::uint32_t color) { return Text(name, ColorText(color)); }
    pugi::xml_node DecimalColor(const char* name, std::uint32_t color) {
        return Text(name, std::to_string(color));
    }
    // An element with the idx attribute (Ephemeris/Bodies, Quantities, DateTimeList/Items).
    pugi::xml_node Indexed(const char* name, int idx, std::string_view text) {
        pugi::xml_node n = FNode.append_child(name);
        n.append_attribute("idx").set_value(idx);
        xmlio::SetElementText(n, text);
        return n;
    }

  private:
    pugi::xml_node FNode;
};

}  // namespace corvane::legacy
