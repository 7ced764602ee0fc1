#pragma once

#include <string>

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

}  // namespace corvane
