#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sky/user_place.hpp"
#include "tables/event_table.hpp"
#include "timecore/formatting.hpp"

namespace corvane {

namespace xmlio {
class XmlDocument;
}

// The content text a table configuration document carries.
inline constexpr std::string_view DocumentContent = "Corvane Astronomical Tables Document File";

// What a document's "Format", "DeltaT" and "UseET" elements say, with their defaults.
struct TDocumentHeader {
    TDisplayFormats Formats;                  // a code outside the enumerations reads as the default
    std::string DeltaTFile = "JPL HORIZONS";  // a file name in DeltaTDir (any folder part dropped)
    bool UseInternalDeltaTTable = true;
    bool UseET = false;
    // The user's place ("Place"), when the document carries one.
    std::optional<sky::UserPlace> Place;
};

// A saved table configuration document, read for its values without applying them (qel-cli's
// --config): its header and the state each window's element describes.
class TSavedDocument {
  public:
    // Reads the file; one that cannot be read or is not well-formed raises corvane::Error.
    explicit TSavedDocument(const std::filesystem::path& path);
    ~TSavedDocument();
    TSavedDocument(const TSavedDocument&) = delete;
    TSavedDocument& operator=(const TSavedDocument&) = delete;

    const TDocumentHeader& Header() const { return header_; }
    // The state the element of `table`'s window describes; values the element does not hold take
    // the window's defaults, values of other windows stay as in `table`'s current state.
    TTableState WindowState(const EventTable& table) const;
    // Whether the document shows the window of table `number` ("Visible", default false).
    bool WindowVisible(int number) const;

  private:
    std::unique_ptr<xmlio::XmlDocument> doc_;
    TDocumentHeader header_;
};

}  // namespace corvane
