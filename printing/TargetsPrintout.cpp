/*
 * Lays out budget and percentile tables on a single sheet under the shared page top. A Rows
 * cursor, in page inches, passes through the tables in turn: each starts where the one before
 * stopped and moves it further down. Body rows that would fall below the last usable line are
 * counted instead of drawn, and the count becomes a notice above the footer.
 */
#include "printing/TargetsPrintout.h"

#include "simulation/ResultCaptions.h"
#include "simulation/StatisticsText.h"
#include "simulation/TargetsText.h"

#include <QPainter>

namespace orv {
namespace {

namespace c = captions;

// Page inches: rows from the first table's caption down to the last row
// that fits above the footer.
constexpr long double kFirstRow = 3.3L, kRowStep = 0.2L, kLastRow = 10.2L;
constexpr long double kLeft = 0.9L;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Where the next row goes; counts the rows that no longer fit.
struct Rows {
    // Only ever grows, so once Room() is false it stays false for the rest of the page.
    long double Next = kFirstRow;
    int Left = 0;
    bool Room() const { return Next <= kLastRow; }
};

// Needs a right edge in `rights` for each header and cell, as both are placed by column index. For
// a first table with its title at 3.7 the headers go to 3.96 and the rows start at 4.16, so 31
// rows fit, the last at 10.16; a body of 33 adds 2 to Left.
void table(PrintCanvas& canvas, const PageScale& scale, Rows& rows, const QString& title,
           const std::vector<QString>& headers, const std::vector<long double>& rights,
           const std::vector<std::vector<QString>>& body) {
    // Without room for the title the table is left out whole, and its entire body goes into the
    // count.
    if (!rows.Room()) {
        rows.Left += static_cast<int>(body.size());
        return;
    }
    canvas.SetBold(true);
    canvas.TextLeft(scale, kLeft - 0.15L, scale.Row(rows.Next), title);
    rows.Next += kRowStep * 1.3L;
    // The title may have taken the last line, so room is tested again; the loop below then counts
    // the whole body.
    for (std::size_t k = 0; k < headers.size() && rows.Room(); ++k)
        canvas.TextRight(scale, rights[k], scale.Row(rows.Next), headers[k]);
    rows.Next += kRowStep;
    canvas.SetBold(false);
    for (const std::vector<QString>& cells : body) {
        if (!rows.Room()) {
            ++rows.Left;
            // Goes on rather than stopping, so that the remaining rows are counted too.
            continue;
        }
        for (std::size_t k = 0; k < cells.size(); ++k)
            canvas.TextRight(scale, rights[k], scale.Row(rows.Next), cells[k]);
        rows.Next += kRowStep;
    }
    rows.Next += kRowStep;
}

} // namespace

void DrawTargetsPage(QPainter& painter, const std::vector<BudgetTarget>& budgets,
                     const std::vector<PercentileTarget>& levels, double sumOfLikelyCosts,
                     const PrintContext& context) {
    const Separators sep = context.NumberSeparators;
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    PrintSheetTop(canvas, scale, QString::fromLatin1(kTargetsTitle), context);
    const auto cost = [&](double v) { return q(TrimmedBlanks(CostText(v, sep))); };

    Rows rows;
    canvas.SetBold(true);
    canvas.TextLeft(scale, kLeft - 0.15L, scale.Row(rows.Next),
                    QString::fromLatin1(c::kSumOfLikelyCosts) + QStringLiteral(" :"));
    canvas.SetBold(false);
    canvas.TextRight(scale, 4.2L, scale.Row(rows.Next), cost(sumOfLikelyCosts));
    rows.Next += 2 * kRowStep;

    if (!budgets.empty()) {
        std::vector<std::vector<QString>> body;
        for (const BudgetTarget& b : budgets)
            body.push_back({cost(b.Budget), q(ShareText(b.ProbabilityNotExceeded, sep)),
                            q(ShareText(b.ProbabilityOverrun, sep))});
        table(canvas, scale, rows, QStringLiteral("Budgets"),
              {QString::fromLatin1(c::kBudget), QString::fromLatin1(c::kProbabilityNotExceeded),
               QString::fromLatin1(c::kProbabilityOverrun)},
              {2.9L, 5.2L, 7.4L}, body);
    }
    if (!levels.empty()) {
        std::vector<std::vector<QString>> body;
        for (const PercentileTarget& p : levels)
            body.push_back({q("P" + PercentLevelText(p.Percent, sep)), cost(p.Cost),
                            cost(p.Contingency), q(ShareText(p.Achieved, sep))});
        table(canvas, scale, rows, QStringLiteral("Percentiles"),
              {QString::fromLatin1(c::kPercent), QString::fromLatin1(c::kCost),
               QString::fromLatin1(c::kContingency), QString::fromLatin1(c::kAchieved)},
              {1.6L, 3.6L, 5.5L, 7.4L}, body);
    }
    // One step below the last table line, at 10.4, where no table row can be.
    if (rows.Left > 0)
        canvas.TextLeft(
            scale, kLeft, scale.Row(kLastRow + kRowStep),
            QStringLiteral("%1 more rows are shown on the Targets page.").arg(rows.Left));
    PrintPageFooter(canvas, scale);
}

} // namespace orv
