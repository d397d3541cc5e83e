/*
 * Owns the open estimate with its settings and extensions, and tells listeners of each kind of
 * change made to them. A setter checks its input, stores the new value and then sends the notice,
 * so a listener reads the new state. Edits of items, heading, correlations and risk events end in
 * markModified, which puts the Modified notice last; the run settings are told but leave that flag
 * alone. Opening, clearing and importing replace the content through dropItems or putItems.
 */
#include "EstimateDocument.h"

#include "Text.h"

#include <algorithm>

namespace orv {

std::string RiskEventsFault(const std::vector<RiskEvent>& events) {
    if (events.size() > static_cast<std::size_t>(kMaxRiskEvents))
        return "An estimate holds at most " + std::to_string(kMaxRiskEvents) + " risk events.";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const double p = events[i].Probability;
        // Written so that a probability that is not a number fails too.
        if (!(p > 0 && p <= 1))
            return "Risk event " + std::to_string(i + 1) +
                   ": the probability must be above 0 % and at most 100 %.";
        const std::int32_t s = events[i].Stream;
        // Zero passes, as it marks an event that has no stream number yet; SetRiskEvents gives it
        // one.
        if (s < 0 || s > kMaxEventStream)
            return "Risk event " + std::to_string(i + 1) + ": its stream number " +
                   std::to_string(s) + " lies outside 1 to " + std::to_string(kMaxEventStream) +
                   ".";
        // Looking only at earlier events meets each pair once and names the earlier one first.
        // Events still at 0 do not count as duplicates of each other.
        for (std::size_t j = 0; j < i; ++j)
            if (s != 0 && events[j].Stream == s)
                return "Risk events " + std::to_string(j + 1) + " and " + std::to_string(i + 1) +
                       " have the same stream number " + std::to_string(s) + ".";
    }
    return {};
}

ExtendedEstimateContent EstimateDocument::Content() const {
    return ExtendedEstimateContent{ContentOf(estimate_, settings_), settings_.SeedValue,
                                   extensions_};
}

// The id returned is the handle for StopListening. Ids count upward, so that of a removed listener
// does not come back for a later one.
int EstimateDocument::Listen(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void EstimateDocument::StopListening(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void EstimateDocument::tell(DocumentChange change, int line) {
    const DocumentNotice notice{change, line};
    // By index: a listener may add another while it is told.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        // Called through a copy, because a listener that adds another can make the vector
        // reallocate and destroy the stored function while it runs. The size is read anew each
        // round, so the added one hears this notice too.
        const Listener listener = listeners_[i].second;
        listener(notice);
    }
}

void EstimateDocument::markModified(bool modified) {
    // Only a flip of the flag is told, so a series of edits sends one Modified notice until the
    // flag is cleared.
    if (estimate_.ModifiedFlag == modified)
        return;
    estimate_.ModifiedFlag = modified;
    tell(DocumentChange::Modified);
}

void EstimateDocument::SetModified(bool modified) {
    markModified(modified);
}

void EstimateDocument::SetFileName(const std::string& path) {
    if (estimate_.EstimateFileName == path)
        return;
    estimate_.EstimateFileName = path;
    tell(DocumentChange::FileName);
}

void EstimateDocument::setExtensions(EstimateExtensions extensions) {
    if (extensions_ == extensions)
        return;
    extensions_ = std::move(extensions);
    tell(DocumentChange::Extensions);
}

bool EstimateDocument::InsertItem(int line, const CostItem& item) {
    if (line < 1 || line > estimate_.ItemCount + 1 || estimate_.IsFull())
        return false;
    if (line <= estimate_.ItemCount)
        estimate_.OpenSlotAt(line);
    estimate_.Item(line) = item;
    ++estimate_.ItemCount;
    estimate_.CurrentLine = static_cast<std::int16_t>(line);
    // The groups are adjusted in a copy, so that comparing it with the stored ones shows whether
    // an Extensions notice is due. The stored groups change after ItemInserted has been told.
    std::vector<CorrelationGroup> groups = extensions_.Correlations;
    ItemInsertedIntoGroups(groups, line);
    tell(DocumentChange::ItemInserted, line);
    if (groups != extensions_.Correlations) {
        extensions_.Correlations = std::move(groups);
        tell(DocumentChange::Extensions);
    }
    markModified(true);
    return true;
}

bool EstimateDocument::ReplaceItem(int line, const CostItem& item) {
    if (!HoldsLine(line))
        return false;
    // No item changes its line here, so the correlation groups need no adjustment.
    estimate_.Item(line) = item;
    tell(DocumentChange::ItemReplaced, line);
    markModified(true);
    return true;
}

bool EstimateDocument::RemoveItem(int line) {
    if (!HoldsLine(line))
        return false;
    std::vector<CorrelationGroup> groups = extensions_.Correlations;
    ItemRemovedFromGroups(groups, line);
    estimate_.RemoveSlotAt(line);
    estimate_.CurrentLine = static_cast<std::int16_t>(std::min(line, int{estimate_.ItemCount}));
    tell(DocumentChange::ItemRemoved, line);
    if (groups != extensions_.Correlations) {
        extensions_.Correlations = std::move(groups);
        tell(DocumentChange::Extensions);
    }
    if (estimate_.ItemCount == 0) {
        // The empty estimate counts as a new one.
        SetFileName({});
        markModified(false);
    } else {
        markModified(true);
    }
    return true;
}

void EstimateDocument::SetCurrentLine(int line) {
    // The limit is the table size, not the item count, and no notice is sent.
    estimate_.CurrentLine = static_cast<std::int16_t>(std::clamp(line, 0, kMaxItems));
}

void EstimateDocument::SetHeading(const ProjectHeading& typed) {
    ProjectHeading h;
    h.ProjectName = CutToCapacity(typed.ProjectName, ProjectHeading::kProjectNameCapacity);
    h.ClientName = CutToCapacity(typed.ClientName, ProjectHeading::kClientNameCapacity);
    h.ProjectNumber = CutToCapacity(typed.ProjectNumber, ProjectHeading::kProjectNumberCapacity);
    h.EstimateReference =
        CutToCapacity(typed.EstimateReference, ProjectHeading::kEstimateReferenceCapacity);
    h.Estimator = CutToCapacity(typed.Estimator, ProjectHeading::kEstimatorCapacity);
    // Compared after the cut, so a text that differs only beyond its capacity is no change and
    // sends no Heading notice.
    const bool changed = !(h == estimate_.Heading);
    estimate_.Heading = std::move(h);
    if (changed)
        tell(DocumentChange::Heading);
    markModified(true);
}

std::string EstimateDocument::SetCorrelations(std::vector<CorrelationGroup> groups) {
    // The groups are checked against the present item count. On a fault nothing is stored or told,
    // and the caller gets the text to show.
    std::string fault = CorrelationGroupsFault(groups, estimate_.ItemCount);
    if (!fault.empty())
        return fault;
    EstimateExtensions x = extensions_;
    x.Correlations = std::move(groups);
    setExtensions(std::move(x));
    markModified(true);
    return {};
}

std::string EstimateDocument::SetRiskEvents(std::vector<RiskEvent> events) {
    std::string fault = RiskEventsFault(events);
    if (!fault.empty())
        return fault;
    EstimateExtensions x = extensions_;
    // A new event (no stream number yet) takes the next one.
    std::vector<RiskEvent> numbered;
    // Numbers already in use are gathered from the whole list first, so NewEventStream knows them
    // even when a new event stands before a numbered one.
    for (const RiskEvent& e : events)
        if (e.Stream != 0)
            numbered.push_back(e);
    for (RiskEvent& e : events)
        if (e.Stream == 0) {
            // Each number given out joins `numbered` at once and moves the counter on, so that a
            // second new event in the same call is numbered with the first one in view.
            e.Stream = NewEventStream(x.NextStream, numbered);
            x.NextStream = e.Stream + 1;
            numbered.push_back(e);
        }
    x.NextStream = NewEventStream(x.NextStream, events);
    x.RiskEvents = std::move(events);
    setExtensions(std::move(x));
    markModified(true);
    return {};
}

void EstimateDocument::SetNextEventStream(std::int32_t next) {
    EstimateExtensions x = extensions_;
    x.NextStream = NewEventStream(next, x.RiskEvents);
    setExtensions(std::move(x));
}

bool EstimateDocument::SetIterations(long iterations) {
    // The test is made on the long, before narrowing: 65636 would wrap to 100 in 16 bits and pass
    // for a valid count. True is also returned when the value was set already.
    if (iterations < SimulationSettings::kMinIterations ||
        iterations > SimulationSettings::kMaxIterations)
        return false;
    if (settings_.Iterations != iterations) {
        settings_.Iterations = static_cast<std::uint16_t>(iterations);
        tell(DocumentChange::Settings);
    }
    return true;
}

bool EstimateDocument::SetClasses(long classes) {
    if (classes < SimulationSettings::kMinClasses || classes > SimulationSettings::kMaxClasses)
        return false;
    if (settings_.Classes != classes) {
        settings_.Classes = static_cast<std::int16_t>(classes);
        tell(DocumentChange::Settings);
    }
    return true;
}

void EstimateDocument::SetSeedValue(std::int32_t seed) {
    if (settings_.SeedValue == seed)
        return;
    settings_.SeedValue = seed;
    tell(DocumentChange::Settings);
}

std::string EstimateDocument::BringSettingsIntoRange() {
    std::string corrected = settings_.ClampToRunnableRanges();
    if (!corrected.empty())
        tell(DocumentChange::Settings);
    return corrected;
}

void EstimateDocument::dropItems() {
    const bool hadItems = estimate_.ItemCount > 0;
    const bool wasModified = estimate_.ModifiedFlag;
    estimate_.ClearItems();
    // ClearItems lowers the flag without a notice, so the old value is put back. Clear can then
    // lower it through markModified, which tells listeners, while OpenFailed leaves it as it was.
    estimate_.ModifiedFlag = wasModified;
    if (hadItems)
        tell(DocumentChange::ItemsReplaced);
    setExtensions({});
}

void EstimateDocument::Clear() {
    dropItems();
    markModified(false);
}

// Iterations, classes and seed are kept; only items, extensions, file name and heading start
// afresh.
void EstimateDocument::New() {
    Clear();
    SetFileName({});
    if (!(estimate_.Heading == ProjectHeading{})) {
        estimate_.Heading = ProjectHeading{};
        tell(DocumentChange::Heading);
    }
}

void EstimateDocument::putItems(const std::vector<CostItem>& items) {
    // All slots are reset first, so a shorter list leaves nothing of the old one behind. The
    // callers must have checked the size against kMaxItems, as the copy into the fixed array has
    // no check of its own.
    for (auto& slot : estimate_.ItemTable)
        slot = CostItem{};
    std::copy(items.begin(), items.end(), estimate_.ItemTable.begin());
    estimate_.ItemCount = static_cast<std::int16_t>(items.size());
    tell(DocumentChange::ItemsReplaced);
}

bool EstimateDocument::Open(const ExtendedEstimateContent& content, const std::string& path,
                            bool withSeed) {
    // Tested before anything is stored, so heading and settings survive a list that is too long,
    // although the old items are dropped and the path is taken.
    if (content.Base.Items.size() > static_cast<std::size_t>(kMaxItems)) {
        OpenFailed(path);
        return false;
    }
    estimate_.Heading = content.Base.Heading;
    tell(DocumentChange::Heading);
    // Both values are stored as they come, even outside the ranges a run accepts;
    // BringSettingsIntoRange is the step that corrects them.
    settings_.Iterations = content.Base.Iterations;
    settings_.Classes = content.Base.Classes;
    if (withSeed)
        settings_.SeedValue = content.SeedValue;
    tell(DocumentChange::Settings);
    // Extensions and current line go in before the items, so a listener told of ItemsReplaced
    // already finds those that belong to the new items.
    setExtensions(content.Extensions);
    estimate_.CurrentLine = 1;
    putItems(content.Base.Items);
    SetFileName(path);
    markModified(false);
    return true;
}

bool EstimateDocument::OpenRead(const EstimateReadResult& r, const std::string& path) {
    if (r.Ok()) {
        // Only the base is filled, so the extensions become empty, and `false` keeps the present
        // seed because this content carries none that was read.
        ExtendedEstimateContent content;
        content.Base = r.Content;
        return Open(content, path, false);
    }
    // What was read before the failure keeps its new value.
    const EstimateFileContent& c = r.Content;
    ProjectHeading& h = estimate_.Heading;
    // The texts of a heading and its number have separate flags, so each part that was read is
    // kept even if the other was not.
    if (r.HeadingOneTextsRead) {
        h.ProjectName = c.Heading.ProjectName;
        h.EstimateReference = c.Heading.EstimateReference;
        h.ProjectNumber = c.Heading.ProjectNumber;
    }
    if (r.HeadingTwoTextsRead) {
        h.ClientName = c.Heading.ClientName;
        h.Estimator = c.Heading.Estimator;
    }
    if (r.HeadingOneTextsRead || r.HeadingTwoTextsRead)
        tell(DocumentChange::Heading);
    if (r.HeadingOneRead)
        settings_.Iterations = c.Iterations;
    if (r.HeadingTwoRead)
        settings_.Classes = c.Classes;
    if (r.HeadingOneRead || r.HeadingTwoRead)
        tell(DocumentChange::Settings);
    OpenFailed(path);
    return false;
}

void EstimateDocument::OpenFailed(const std::string& path) {
    dropItems();
    SetFileName(path);
}

bool EstimateDocument::Import(const std::vector<CostItem>& items) {
    // Unlike in Open, a list that is too long changes nothing at all here.
    if (items.size() > static_cast<std::size_t>(kMaxItems))
        return false;
    if (!(estimate_.Heading == ProjectHeading{})) {
        estimate_.Heading = ProjectHeading{};
        tell(DocumentChange::Heading);
    }
    // Imported items belong to no estimate file, so the name is cleared and the document ends up
    // modified.
    SetFileName({});
    setExtensions({});
    putItems(items);
    markModified(true);
    return true;
}

} // namespace orv
