#pragma once

#include <array>
#include <string_view>

namespace corvane::gui {

// Help keywords of the tables program. The table windows take theirs from the table catalogue
// (TTableSpec::HelpKeyword); the main window and the dialogs take theirs from here. Every keyword
// has a topic in the compiled help (qel.qch), which the help tests check.

// "&Documentation" (F1) of the main window; also the topic an unknown keyword falls back to.
inline constexpr std::string_view kOverviewHelpKeyword = "Overview";

// "Documentation" (F1) of the chart window of a table.
inline constexpr std::string_view kChartHelpKeyword = "Chart";

// "Documentation" (F1) of the map window of an eclipse.
inline constexpr std::string_view kMapHelpKeyword = "Map";

struct DialogHelp {
    std::string_view Dialog;   // class name of the dialog
    std::string_view Keyword;  // its help topic
};

// F1 in each dialog opens the topic that explains it (AddDialogHelp in help_window.hpp; the dialogs
// with the shared OK/Cancel row have it already).
inline constexpr std::array<DialogHelp, 19> kDialogHelpKeywords{{
    {"TDataSelectionDlg1", "Data selection (superior planets)"},
    {"TDataSelectionDlg2", "Data selection (greatest elongations)"},
    {"TDataSelectionDlg3", "Data selection (phases of the moon)"},
    {"TDataSelectionDlg4", "Data selection (inferior planets)"},
    {"TDataSelectionDlg5", "Data selection (aphelion and perihelion)"},
    {"TDataSelectionDlg6", "Data selection (planetary conjunctions)"},
    {"TDataSelectionDlg8", "Data selection (solar eclipses)"},
    {"TDataSelectionDlg9", "Data selection (lunar eclipses)"},
    {"TTimeRangeDlg", "Time range"},
    {"TGotoDlg", "Go to"},
    {"TSortDlg", "Sort table"},
    {"TMessageDlg", "Data selection"},
    {"TFormattingDlg", "Formatting"},
    {"TDeltaTDlg", "Delta T"},
    {"TPlaceDlg", "Your place"},
    {"TPathToZRDlg", "Corvane Ephemeris installation"},
    {"TSendToZRDlg", "Run in Corvane Ephemeris"},
    {"TSendToZRShortDlg", "Run in Corvane Ephemeris"},
    {"TReportPreview", "Printing"},
}};

// The help keyword of a dialog class, or the overview keyword for a class not listed.
constexpr std::string_view DialogHelpKeyword(std::string_view dialogClass) {
    for (const DialogHelp& entry : kDialogHelpKeywords) {
        if (entry.Dialog == dialogClass) return entry.Keyword;
    }
    return kOverviewHelpKeyword;
}

}  // namespace corvane::gui
