#pragma once

#include <string>

#include <pugixml.hpp>

#include "tables/event_table.hpp"

namespace corvane {

// Where a table window stands and whether it is shown: plain values here, which the Qt window
// applies. WindowState: 0 normal, 1 minimised, 2 maximised.
struct TWindowPlacement {
    int WindowState = 0;
    int Left = 1;
    int Top = 1;
    int Width = 500;
    int Height = 300;
    bool Visible = false;

    friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

// One table window without widgets: its event table and its placement.
struct TTableWindow {
    TTableWindow(int number, const TDisplayFormats& formats, const TDeltaTState& deltaT,
                 const EventDatabase* database)
        : Table(number, formats, deltaT, database) {}

    EventTable Table;
    TWindowPlacement Placement;
};

// "Form_00" .. "Form_09": the element of table n in a table configuration document.
std::string WindowElementName(int number);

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
