// The print commands: the cost data (File | Print Costs), the graph window's
// Print and the statistics window's Print.  Each shows the print dialog
// through the chooser, then prints to the printer chosen there (a PDF file
// when the user picked printing to a file; it is made in memory and written
// whole, or not at all, through WriteWholeFile).
#pragma once

#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace orv::ui {

class DialogChooser;
class MessageService;
class TGraph;
class TStatsForm;
struct MainState;

// Shown when Print Costs finds no items.
inline constexpr const char* kNothingToPrint = "There is nothing to print !!";
// Shown when the print job cannot be opened or fails on the way.
inline constexpr const char* kPrintNotStarted = "The print job could not be started.";
inline constexpr const char* kPrintFailed = "The print job failed; the printout may be incomplete.";

// Draws the pages of one job; `newPage` starts the next page and returns
// false when the printer refused.  Returns false when drawing stopped.
using PrintJobBody = std::function<bool(QPainter& painter, const std::function<bool()>& newPage)>;

// The print dialog, then the job: opens it on `printer`, runs `body`, closes
// it.  False when the dialog was cancelled or the job failed (after the
// error message).
bool RunPrintJob(QWidget* parent, DialogChooser& chooser, QPrinter& printer,
                 MessageService& messages, const PrintJobBody& body);

// File | Print Costs: the estimate's items, 31 to a page; an empty estimate
// gives kNothingToPrint and no dialog.
void PrintCosts(QWidget* parent, MainState& state, DialogChooser& chooser, QPrinter& printer,
                MessageService& messages);

// The graph window's Print: the graph it shows, with its scale.
void PrintGraph(TGraph& window, MainState& state, DialogChooser& chooser, QPrinter& printer,
                MessageService& messages);

// The statistics window's Print: the page selected in its tab set, with the
// figures last shown and the texts of its sensitivity grid.
void PrintStatistics(TStatsForm& window, MainState& state, DialogChooser& chooser,
                     QPrinter& printer, MessageService& messages);

} // namespace orv::ui
