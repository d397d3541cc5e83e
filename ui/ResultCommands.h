// The commands that take the estimate and the results out of the program:
// File > Print Report..., File > Export > Items as CSV..., the statistics
// window's Export..., Ctrl+C on the main grid, and the graph window's
// readout, target marker and picture commands (GraphTargets.h).
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace orv::ui {

class DialogChooser;
class MessageService;
class TGraphTargets;
class TMainForm;
struct MainState;

// Shown when the report or an export finds no completed run.
inline constexpr const char* kNoResults = "There are no results yet: run the simulation first.";
// Shown when Items as CSV finds no items.
inline constexpr const char* kNothingToExport = "There is nothing to export !!";
// Shown when an export could not write a file.
inline constexpr const char* kExportFailed = "The file %1 could not be written: %2.";
// Asked before the results replace CSV files in a folder.
inline constexpr const char* kReplaceCsvFiles =
    "The folder %1 already holds %2.\nReplace the result files in it?";

// File > Print Report...: the print dialog, then the cost data pages, the
// three statistics pages and both graphs in one job.
void PrintReportCommand(QWidget* parent, MainState& state, DialogChooser& chooser,
                        QPrinter& printer, MessageService& messages);

// File > Export > Items as CSV...: the items of the estimate into one file.
void ExportItemsCommand(QWidget* parent, MainState& state, DialogChooser& chooser,
                        MessageService& messages);

// The statistics window's Export...: the result tables as CSV files into a
// folder the user chooses (asking before files there are replaced).
void ExportResultsCommand(QWidget* parent, MainState& state, DialogChooser& chooser,
                          MessageService& messages);

// Adds the menu items and the copy keys to the main window and its windows;
// called once the windows exist.  The commands use the main window's chooser
// and printer of the moment.  Returns the graph window's target layer.
TGraphTargets* InstallResultCommands(TMainForm& form);

} // namespace orv::ui
