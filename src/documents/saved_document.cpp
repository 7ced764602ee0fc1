#include "documents/saved_document.hpp"

#include "documents/document_xml.hpp"
#include "xmlio/xml_document.hpp"
#include "xmlio/xml_tools.hpp"

namespace corvane {

TSavedDocument::TSavedDocument(const std::filesystem::path& path)
    : doc_(std::make_unique<xmlio::XmlDocument>(xmlio::XmlDocument::Load(path))),
      header_(ReadDocumentHeaderValues(doc_->Root())) {}

TSavedDocument::~TSavedDocument() = default;

TTableState TSavedDocument::WindowState(const EventTable& table) const {
    return ReadWindowState(table, xmlio::GetChildNode(doc_->Root(), WindowElementName(table.Number())));
}

bool TSavedDocument::WindowVisible(int number) const {
    return xmlio::ReadBoolNode(doc_->Root().child(WindowElementName(number).c_str()), "Visible", false);
}

}  // namespace corvane
