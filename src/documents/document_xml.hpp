#pragma once

// The XML side of table configuration documents: the elements of the header and of each table
// window. Only the sources of this layer include it; the layers above read and write documents
// through Workspace and TSavedDocument, which keep pugixml out of their headers.

#include <pugixml.hpp>

#include "documents/saved_document.hpp"
#include "documents/table_window.hpp"

namespace corvane {

// What the document's "Format", "DeltaT" and "UseET" elements say, with their defaults.
TDocumentHeader ReadDocumentHeaderValues(pugi::xml_node root);
// Writes "Major", "Minor", "Content", "Format", "DeltaT" and "UseET" in this order ("Place", which
// older programs do not know, follows the windows' elements at the end of the document).
void WriteDocumentHeaderValues(pugi::xml_node root, const TDocumentHeader& header);

// The user's place as a "Place" element (Name, Latitude, Longitude, Elevation, TimeZone), kept in
// the program settings and in documents; programs that do not know it pass it by. A place without
// a readable latitude and longitude in range is no place; an unknown time zone reads as none.
std::optional<sky::UserPlace> ReadPlaceNode(pugi::xml_node parent);
void WritePlaceNode(pugi::xml_node parent, const sky::UserPlace& place);

// Appends the window's elements to its document element in the order the program writes them
// ("Visible" excepted: it follows once all ten windows have been written).
void WriteIniFile(const TTableWindow& window, pugi::xml_node node);

// The window's state as its element describes it: every value the window keeps is read with its
// default; values of other windows stay as in `table`'s current state. Reads only.
TTableState ReadWindowState(const EventTable& table, pugi::xml_node node);

// Reads the window's elements with their defaults, stores them, re-runs the query and moves to the
// stored row (a row that does not exist is ignored). "Title" and "Visible" are not read here.
// A query that fails raises corvane::Error; the values read so far stay stored.
void ReadIniFile(TTableWindow& window, pugi::xml_node node);

}  // namespace corvane
