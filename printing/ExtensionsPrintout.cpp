/*
 * Prints correlation groups and then risk events as one running list on a single sheet. A cursor
 * in page inches moves down the page, and each line of text is handed as a callback to a local
 * helper that either draws it at the cursor or counts it as left out. The sections share that
 * cursor and count, so a long first section takes room from the second. A closing line tells how
 * many rows were dropped.
 */
#include "printing/ExtensionsPrintout.h"

#include "core/Text.h"
#include "simulation/StatisticsText.h"

#include <QPainter>

#include <functional>

namespace orv {
namespace {

// Page inches.
constexpr long double kFirstRow = 3.3L, kRowStep = 0.2L, kLastRow = 10.2L;
constexpr long double kLeft = 0.9L;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

void DrawExtensionsPage(QPainter& painter, const Estimate& estimate, const EstimateExtensions& x,
                        const std::string& adjustment, const PrintContext& context) {
    const Separators sep = context.NumberSeparators;
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    PrintSheetTop(canvas, scale, QString::fromLatin1(kExtensionsTitle), context);
    const auto cost = [&](double v) { return q(TrimmedBlanks(CostText(v, sep))); };
    const auto decimals = [&](double v, int d) {
        return q(WithDecimalSeparator(FormatNumber(v, 0, d, 4, true), sep.Decimal));
    };

    long double y = kFirstRow;
    int left = 0; // rows that do not fit
    // Calls `draw` at once or not at all, so callbacks may capture loop variables by reference. A
    // row that does not fit leaves `y` alone, so every later row is counted too and none slips in
    // below a gap. Without gaps, rows start at 3.3, 3.5 and so on to 10.1 in, which makes 35; that
    // is half a step short of the limit, so rounding in the sums cannot change the count.
    auto row = [&](const std::function<void(int)>& draw) {
        if (y > kLastRow) {
            ++left;
            return;
        }
        draw(scale.Row(y));
        y += kRowStep;
    };

    if (!x.Correlations.empty()) {
        canvas.SetBold(true);
        row([&](int top) {
            canvas.TextLeft(scale, kLeft - 0.15L, top, QStringLiteral("Correlation groups"));
        });
        row([&](int top) {
            canvas.TextLeft(scale, kLeft, top, QStringLiteral("Items"));
            canvas.TextRight(scale, 7.4L, top, QStringLiteral("Coefficient"));
        });
        canvas.SetBold(false);
        for (const CorrelationGroup& g : x.Correlations) {
            QStringList numbers;
            for (int i : g.Items)
                numbers << QString::number(i);
            row([&](int top) {
                canvas.TextLeft(scale, kLeft, top, numbers.join(QStringLiteral(", ")));
                canvas.TextRight(scale, 7.4L, top, decimals(g.Coefficient, 2));
            });
            for (int i : g.Items) {
                // Item numbers start at 1. A number outside the estimate is still printed, but
                // without a description, so Item() is not asked for it: with 12 items, 13 appears
                // alone.
                const bool known = i >= 1 && i <= estimate.ItemCount;
                row([&](int top) {
                    // The description is put in last, so a "%1" within it stays text.
                    canvas.TextLeft(
                        scale, kLeft + 0.3L, top,
                        QStringLiteral("%1  %2").arg(i).arg(
                            known ? q(Cp1252ToUtf8(estimate.Item(i).Description)) : QString()));
                });
            }
        }
        // The text wraps in a box three rows high, and the cursor moves on by the same three rows;
        // change both together.
        if (!adjustment.empty() && y <= kLastRow) {
            const QRect box(scale.Col(kLeft), scale.Row(y), scale.Col(7.4L) - scale.Col(kLeft),
                            scale.Row(y + 3 * kRowStep) - scale.Row(y));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, q(adjustment));
            y += 3 * kRowStep;
        }
        // Leaves one blank row before the risk events.
        y += kRowStep;
    }

    if (!x.RiskEvents.empty()) {
        canvas.SetBold(true);
        row([&](int top) {
            canvas.TextLeft(scale, kLeft - 0.15L, top, QStringLiteral("Risk events"));
        });
        // The column positions are repeated in the value rows below; headings and values line up
        // only while both sets agree.
        row([&](int top) {
            canvas.TextLeft(scale, kLeft, top, QStringLiteral("Description"));
            canvas.TextRight(scale, 3.9L, top, QStringLiteral("Probability"));
            canvas.TextLeft(scale, 4.05L, top, QStringLiteral("Distribution"));
            canvas.TextRight(scale, 5.65L, top, QStringLiteral("Low Cost"));
            canvas.TextRight(scale, 6.55L, top, QStringLiteral("Likely Cost"));
            canvas.TextRight(scale, 7.45L, top, QStringLiteral("High Cost"));
        });
        canvas.SetBold(false);
        for (const RiskEvent& e : x.RiskEvents) {
            const std::string_view distribution = DistributionName(e.Impact.Distribution);
            row([&](int top) {
                canvas.TextLeft(scale, kLeft, top, q(Cp1252ToUtf8(e.Impact.Description)));
                // The probability is held as a fraction: 0.25 becomes 25 before it is formatted.
                canvas.TextRight(scale, 3.9L, top,
                                 decimals(e.Probability * 100, 2) + QStringLiteral(" %"));
                // A string_view need not end in a null character, so its length is passed along.
                canvas.TextLeft(scale, 4.05L, top,
                                QString::fromLatin1(distribution.data(),
                                                    static_cast<qsizetype>(distribution.size())));
                canvas.TextRight(scale, 5.65L, top, cost(e.Impact.LowCost));
                canvas.TextRight(scale, 6.55L, top, cost(e.Impact.LikelyCost));
                canvas.TextRight(scale, 7.45L, top, cost(e.Impact.HighCost));
            });
        }
    }
    // Drawn directly at 10.4 in, because the row helper would refuse a line below the limit. With
    // 40 rows and no gaps, 35 are drawn and the line says 5.
    if (left > 0)
        canvas.TextLeft(
            scale, kLeft, scale.Row(kLastRow + kRowStep),
            QStringLiteral("%1 more rows are not shown; the estimate file holds them.").arg(left));
    PrintPageFooter(canvas, scale);
}

} // namespace orv
