/*
 * Keeps completed runs in a deque, the oldest at the front and the newest at the back. An index is
 * a place in that order, not a lasting name for a run: once the list is full, each Add moves every
 * kept run down by one. The two Chosen lists copy the names but take addresses of the stored
 * results, so they are meant for use at once, before a later Add drops a run.
 */
#include "SessionRuns.h"

#include "SystemSeparators.h"

#include "core/Numbers.h"

#include <QDateTime>
#include <QLocale>

namespace orv::ui {

QString SessionRunName(const QString& fileName, const QDateTime& when, std::int32_t seed,
                       std::uint16_t iterations) {
    const QString iterationsText = QString::fromStdString(
        GroupThousands(FormatNumber(iterations, 10, 0, 0, true), SystemSeparators()));
    return QStringLiteral("%1 %2, seed %3, %4 iterations")
        .arg(fileName.isEmpty() ? QStringLiteral("Untitled") : fileName,
             when.toString(QStringLiteral("HH:mm:ss")))
        .arg(seed)
        .arg(iterationsText);
}

// The totals are copied one by one into a store of the run's own, so refilling the caller's store
// for the next run leaves this one unchanged. Only the first IterationsRun entries are read. A new
// run starts unchosen. With eight runs kept, a ninth makes the count 9 and the loop drops the
// front one.
void SessionRuns::Add(const QString& name, const SimulationResult& result,
                      const ResultStore& totals, double sumOfLikelyCosts) {
    auto copy = std::make_shared<ResultStore>();
    for (int k = 0; k < result.IterationsRun; ++k)
        copy->SetTotal(k, totals.GetTotal(k));
    runs_.push_back({name, result, std::move(copy), sumOfLikelyCosts, false});
    while (Count() > kMaxRuns)
        runs_.pop_front();
}

// at() throws for an index outside the list; a negative one becomes a huge unsigned value and
// throws too.
void SessionRuns::Rename(int i, const QString& name) {
    runs_.at(static_cast<std::size_t>(i)).Name = name;
}

void SessionRuns::Choose(int i, bool chosen) {
    runs_.at(static_cast<std::size_t>(i)).Chosen = chosen;
}

int SessionRuns::ChosenCount() const {
    int n = 0;
    for (const SessionRun& r : runs_)
        n += r.Chosen;
    return n;
}

std::vector<OverlayRun> SessionRuns::ChosenOverlay() const {
    std::vector<OverlayRun> out;
    for (const SessionRun& r : runs_)
        if (r.Chosen)
            out.push_back({&r.Result, r.Name});
    return out;
}

std::vector<ComparedRun> SessionRuns::ChosenCompared() const {
    std::vector<ComparedRun> out;
    for (const SessionRun& r : runs_)
        if (r.Chosen)
            out.push_back({r.Name.toStdString(), &r.Result, r.Totals.get(), r.SumOfLikelyCosts});
    return out;
}

} // namespace orv::ui
