#include "xmlio/xml_document.hpp"

#include <algorithm>
#include <sstream>

#include "timecore/ascii_text.hpp"
#include "timecore/error.hpp"
#include "xmlio/file_replace.hpp"
#include "xmlio/windows1252.hpp"
#include "xmlio/xml_tools.hpp"

namespace corvane::xmlio {
namespace {

constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;

// The encoding named by the XML declaration at the start of the bytes, in lower case, or empty.
std::string DeclaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 5) != "<?xml") return {};
    const auto end = bytes.find("?>");
    const std::string_view decl = bytes.substr(0, end);
    const auto at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    auto pos = decl.find_first_of("\"'", at);
    if (pos == std::string_view::npos) return {};
    const char quote = decl[pos];
    const auto close = decl.find(quote, pos + 1);
    if (close == std::string_view::npos) return {};
    return AsciiLowerCase(decl.substr(pos + 1, close - pos - 1));
}

bool IsSingleByteWestern(const std::string& encoding) {
    return encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
           encoding == "latin1" || encoding == "iso_8859-1" || encoding == "us-ascii";
}

// 0 when the bytes are not UTF-16; otherwise 1 for little-endian, 2 for big-endian: by a byte-order
// mark, or, without one, by the first character "<" as a 16-bit unit (editors that save "Unicode"
// text write either).
int Utf16Order(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0)) return 1;
    if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<')) return 2;
    return 0;
}

// UTF-16 text as UTF-8, without its byte-order mark; a lone surrogate or odd last byte becomes
// U+FFFD, so that the parser reports the place rather than the conversion failing.
std::string Utf16ToUtf8(std::string_view bytes, int order) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) -> char32_t {
        const auto lo = static_cast<unsigned char>(bytes[order == 1 ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[order == 1 ? i + 1 : i]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    std::size_t i = 0;
    if (bytes.size() >= 2 && unit(0) == 0xFEFF) i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t next = unit(i + 2);
            if (next >= 0xDC00 && next < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? char32_t{0xFFFD} : u);
    }
    if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

// The text of the document as UTF-8: UTF-16 by its byte order; otherwise by the declared encoding;
// without declaration, UTF-8 when the bytes are valid UTF-8 and Windows-1252 otherwise (files of
// older tools often lack it).
std::string ToUtf8(std::string_view bytes) {
    if (const int order = Utf16Order(bytes)) return Utf16ToUtf8(bytes, order);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
    const std::string encoding = DeclaredEncoding(bytes);
    if (IsSingleByteWestern(encoding)) return Windows1252ToUtf8(bytes);
    if (encoding.empty() && !IsValidUtf8(bytes)) return Windows1252ToUtf8(bytes);
    return std::string(bytes);
}

void LineAndColumn(std::string_view text, std::ptrdiff_t offset, std::size_t& line, std::size_t& column) {
    line = 1;
    column = 1;
    const auto end = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size())));
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// pugixml writes "\n"; the files are Windows text files. Readers fold CR LF back to LF. A CR LF
// that a text already holds stays one line break (it became CR CR LF, read back as two).
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

// A comment text that XML can hold: no "--" inside and no "-" at its end.
std::string CommentText(std::string_view text) {
    std::string out;
    for (const char c : XmlCharacters(text)) {
        if (c == '-' && !out.empty() && out.back() == '-') out.push_back(' ');
        out.push_back(c);
    }
    if (!out.empty() && out.back() == '-') out.push_back(' ');
    return out;
}

// Every text, comment and attribute value of the tree made one that XML 1.0 can hold: element
// texts are written through SetElementText, but copies of parsed documents (a legacy layout) and
// comments (which name input files) reach the tree by other ways.
void MakeWritable(pugi::xml_node document) {
    pugi::xml_node n = document.first_child();
    while (n) {
        switch (n.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata:
                if (const std::string kept = XmlCharacters(n.value()); kept != n.value()) n.set_value(kept.c_str());
                break;
            case pugi::node_comment:
                if (const std::string kept = CommentText(n.value()); kept != n.value()) n.set_value(kept.c_str());
                break;
            case pugi::node_element:
                for (pugi::xml_attribute a : n.attributes())
                    if (const std::string kept = XmlCharacters(a.value()); kept != a.value()) a.set_value(kept.c_str());
                break;
            default:
                break;
        }
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != document && !n.next_sibling()) n = n.parent();
        n = n == document ? pugi::xml_node() : n.next_sibling();
    }
}

}  // namespace

XmlDocument XmlDocument::Create(std::string_view root, std::string_view version, std::string_view encoding) {
    XmlDocument doc;
    auto decl = doc.doc_.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value(std::string(version).c_str());
    decl.append_attribute("encoding").set_value(std::string(encoding).c_str());
    doc.doc_.append_child(std::string(root).c_str());
    return doc;
}

XmlDocument XmlDocument::Load(const std::filesystem::path& path) {
    return Parse(ReadFileBytes(path), path.string());
}

XmlDocument XmlDocument::Parse(std::string_view bytes, std::string_view source) {
    const std::string text = ToUtf8(bytes);
    XmlDocument doc;
    const pugi::xml_parse_result result =
        doc.doc_.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!result || !doc.doc_.document_element()) {
        std::size_t line = 0;
        std::size_t column = 0;
        LineAndColumn(text, result.offset, line, column);
        const std::string what =
            result ? std::string("No document element") : std::string(result.description());
        throw Error("The XML document \"" + std::string(source) + "\" is not well-formed: " + what +
                    " (line " + std::to_string(line) + ", column " + std::to_string(column) + ").");
    }
    return doc;
}

void XmlDocument::AddCommentBeforeRoot(std::string_view text) {
    const pugi::xml_node root = Root();
    pugi::xml_node comment =
        root ? doc_.insert_child_before(pugi::node_comment, root) : doc_.append_child(pugi::node_comment);
    comment.set_value(CommentText(text).c_str());
}

std::string XmlDocument::ToBytes(XmlLayout layout) const {
    // The declaration is written by hand so that it always names the encoding the bytes really have.
    std::string version = "1.0";
    std::ostringstream body;
    const unsigned flags = layout == XmlLayout::Indented ? pugi::format_indent : pugi::format_raw;
    pugi::xml_document writable;
    writable.reset(doc_);
    MakeWritable(writable);
    for (pugi::xml_node node = writable.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_declaration) {
            if (const auto v = node.attribute("version")) version = v.value();
            continue;
        }
        node.print(body, "  ", flags, pugi::encoding_utf8);
        if (layout == XmlLayout::Compact) body << '\n';
    }
    const std::string text = "<?xml version=\"" + version + "\" encoding=\"windows-1252\"?>\n" + body.str();
    return Utf8ToWindows1252(WithCrLf(text));
}

void XmlDocument::Save(const std::filesystem::path& path, XmlLayout layout) const {
    ReplaceFileContents(path, ToBytes(layout));
}

}  // namespace corvane::xmlio
