// The estimate as a document: the estimate (items, heading, file name,
// modified flag), its extensions and the settings, changed only through the
// operations below.  Each operation checks what it must, makes the change and
// then tells every listener what changed, one notice per kind of change, so
// that a view (the cost grid, the count label, the Analyze button, another
// window) brings itself up to date from the notice instead of being repainted
// by whoever made the change.
//
// Plain C++: the program's windows, orv-cli and the tests use the same
// operations.  Taking a change back is the window layer's business (its undo
// steps call these operations); the document keeps no history.
#pragma once

#include "EstimateFile.h"
#include "ExtendedEstimate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orv {

enum class DocumentChange : std::uint8_t {
    ItemInserted,  // Line: the new item's line; the items after it moved down one line
    ItemRemoved,   // Line: the removed item's line; the items after it moved up one line
    ItemReplaced,  // Line: the item now there
    ItemsReplaced, // the whole item table: Open, Import, New, a cleared estimate
    Heading,
    Settings,   // iterations, classes or the seed value
    Extensions, // the correlation groups or the risk events
    FileName,
    Modified,
};

struct DocumentNotice {
    DocumentChange Change;
    int Line = 0; // for the item notices
};

class EstimateDocument {
public:
    using Listener = std::function<void(const DocumentNotice&)>;

    // ---- Reading ----------------------------------------------------------
    const Estimate& Data() const { return estimate_; }
    const EstimateExtensions& Extensions() const { return extensions_; }
    const SimulationSettings& Settings() const { return settings_; }
    int ItemCount() const { return estimate_.ItemCount; }
    // 1 <= line <= ItemCount().
    const CostItem& Item(int line) const { return estimate_.Item(line); }
    bool HoldsLine(int line) const { return line >= 1 && line <= estimate_.ItemCount; }
    bool IsFull() const { return estimate_.IsFull(); }
    bool Empty() const { return estimate_.ItemCount == 0; }
    bool Modified() const { return estimate_.ModifiedFlag; }
    const std::string& FileName() const { return estimate_.EstimateFileName; }
    const ProjectHeading& Heading() const { return estimate_.Heading; }
    // Everything a file keeps: heading, settings, items, seed and extensions.
    ExtendedEstimateContent Content() const;

    // ---- Listening --------------------------------------------------------
    // Listeners are told in the order they were added, after the change is
    // complete; the number returned takes the listener away again.
    int Listen(Listener listener);
    void StopListening(int id);

    // ---- Items ------------------------------------------------------------
    // Puts `item` at `line` (1 .. ItemCount + 1; ItemCount + 1 adds it at the
    // end): the items from `line` on move down, the correlation groups follow
    // them, the current line becomes `line` and the estimate is modified.
    // False, and nothing changes, when the line is outside that range or the
    // estimate already holds 100 items.
    bool InsertItem(int line, const CostItem& item);
    bool AddItem(const CostItem& item) { return InsertItem(ItemCount() + 1, item); }
    // The item at `line` becomes `item`; false for a line the estimate lacks.
    bool ReplaceItem(int line, const CostItem& item);
    // Removes the item at `line`: the later items move up, the item leaves its
    // correlation group (a group left with one item goes), and the current
    // line stays on the line or moves to the new last one.  Removing the last
    // item leaves a new, nameless and unmodified estimate.  False for a line
    // the estimate lacks.
    bool RemoveItem(int line);
    // The line the item commands and the editor work on (not kept in files).
    void SetCurrentLine(int line);

    // ---- Heading and extensions -------------------------------------------
    // Each text cut to its capacity; the estimate is modified even when no
    // text changed (the heading dialog's OK counts as a change).
    void SetHeading(const ProjectHeading& heading);
    // Why the groups cannot be used with the estimate's items (and nothing
    // changes), or "" when they were taken and the estimate is modified.
    std::string SetCorrelations(std::vector<CorrelationGroup> groups);
    // As SetCorrelations: at most 100 events, each with a probability above
    // 0 and at most 1.  An event without a stream number (0) takes a new one
    // (NewEventStream), so the other events keep their draws.
    std::string SetRiskEvents(std::vector<RiskEvent> events);
    // The stream number the next new event takes, never one an event has
    // (Undo puts back the number from before the events changed).
    void SetNextEventStream(std::int32_t next);

    // ---- Settings (they belong to the session: no change marks the estimate
    // modified) -------------------------------------------------------------
    // False, and nothing changes, outside 100..40000 and 10..100.
    bool SetIterations(long iterations);
    bool SetClasses(long classes);
    void SetSeedValue(std::int32_t seed);
    // Moves iterations and classes read from a file into the ranges a run
    // accepts; the text says what was changed (SimulationSettings).
    std::string BringSettingsIntoRange();

    // ---- Whole estimates --------------------------------------------------
    // The items, the extensions and the modified flag go; heading, name and
    // settings stay (what Open and Import do before they read).
    void Clear();
    // Clear, and the heading and the file name empty too (File > New).
    void New();
    // The estimate becomes the file's content under `path`, unmodified, with
    // the current line on the first item; `withSeed` takes the content's seed
    // value too (an .orv file holds one, an .rsk does not).  False, and the
    // estimate is cleared and named `path`, for content of more than 100 items
    // (no reader gives such content).
    bool Open(const ExtendedEstimateContent& content, const std::string& path, bool withSeed);
    // An .rsk file read: as Open when the read succeeded; when it failed, as
    // OpenFailed, and the heading texts and
    // settings read before the failing value keep their new values.  True when
    // the read succeeded.
    bool OpenRead(const EstimateReadResult& read, const std::string& path);
    // An open that failed before anything could be taken: no items and no
    // extensions, named `path`; the modified flag stays (Open clears a
    // modified estimate only after asking, and an empty one may hold a typed
    // heading).
    void OpenFailed(const std::string& path);
    // An imported estimate: new and nameless, its heading empty, no
    // extensions, the items given, and modified.  False for more than 100.
    bool Import(const std::vector<CostItem>& items);

    // ---- File state -------------------------------------------------------
    void SetFileName(const std::string& path);
    void SetModified(bool modified);

    // Direct access to the stored data, for tests that build a state without
    // the operations (no listener hears of such a change).  The program's
    // windows read through the functions above and change through the
    // operations.
    Estimate& EstimateStorage() { return estimate_; }
    EstimateExtensions& ExtensionsStorage() { return extensions_; }
    SimulationSettings& SettingsStorage() { return settings_; }

private:
    void tell(DocumentChange change, int line = 0);
    // The items, the current line and the extensions go; the flag stays.
    void dropItems();
    void putItems(const std::vector<CostItem>& items);
    void markModified(bool modified);
    void setExtensions(EstimateExtensions extensions);

    Estimate estimate_;
    EstimateExtensions extensions_;
    SimulationSettings settings_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

// Why a list of risk events cannot be an estimate's, or "" when it can.
std::string RiskEventsFault(const std::vector<RiskEvent>& events);

} // namespace orv
