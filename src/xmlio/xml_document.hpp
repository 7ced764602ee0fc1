#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace corvane::xmlio {

// How a document is laid out when saved. The tables program writes its elements one after the
// other; the converter writes one element per line, indented by two blanks per level.
enum class XmlLayout { Compact, Indented };

// An XML document of the tables program or the converter: a pugixml DOM that is read from and
// written to disk as Windows-1252 text (characters outside the code page as character
// references). Loading honours the declared encoding; saving always declares "windows-1252".
class XmlDocument {
  public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    XmlDocument(XmlDocument&&) = default;
    XmlDocument& operator=(XmlDocument&&) = default;

    // A new document in memory: declaration with the given version and encoding, then an empty root.
    static XmlDocument Create(std::string_view root, std::string_view version = "1.0",
                              std::string_view encoding = "windows-1252");

    // Parses a file. A file that is not well-formed XML raises corvane::Error with the parser's
    // message, the file name and the line and column of the fault.
    static XmlDocument Load(const std::filesystem::path& path);

    // Parses bytes as they would be found in a file; `source` names them in error messages.
    static XmlDocument Parse(std::string_view bytes, std::string_view source);

    // The document element (null node when the document has none).
    pugi::xml_node Root() const { return doc_.document_element(); }

    // The DOM itself, for adding comments or nodes before the root.
    pugi::xml_document& Dom() { return doc_; }
    const pugi::xml_document& Dom() const { return doc_; }

    // Puts a comment between the declaration and the root element.
    void AddCommentBeforeRoot(std::string_view text);

    // The bytes of the file that Save writes.
    std::string ToBytes(XmlLayout layout = XmlLayout::Compact) const;

    // Writes the document to a temporary file in the target's folder and renames it over the
    // target. Throws corvane::Error when the file cannot be written.
    void Save(const std::filesystem::path& path, XmlLayout layout = XmlLayout::Compact) const;

  private:
    pugi::xml_document doc_;
};

}  // namespace corvane::xmlio
