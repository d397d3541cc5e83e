/*
 * Writes simulation figures as text and draws them as one of three pages: main statistics,
 * sensitivity ranking or cumulative probabilities. SensitivityLines prepares the ranking's rows
 * beforehand. DrawStatisticsPage then sets up the canvas, draws heading and title, passes the
 * canvas to the function for the chosen page and ends with the footer. The page functions rely on
 * the 10-point type, 1-point pen and clear brush set before them, and place their content from a
 * box top already rounded to pixels. Starting a new sheet is left to the caller.
 */
#include "printing/StatisticsPrintout.h"

#include "simulation/StatisticsText.h"

#include <QPainter>

#include <algorithm>

namespace orv {

namespace {
// Formatted numbers take the same Windows-1252 path as stored texts, so a separator byte above
// 127, such as a no-break space, is not misread as UTF-8.
QString q(const std::string& s) {
    return PrintedText(s);
}
} // namespace

std::vector<SensitivityLine> SensitivityLines(const SimulationResult& result,
                                              const Estimate& estimate, Separators separators) {
    std::vector<SensitivityLine> lines;
    lines.reserve(result.Sensitivity.size());
    for (const SensitivityEntry& e : result.Sensitivity) {
        SensitivityLine line;
        // Items are numbered from 1. An entry with a number outside the estimate keeps its row
        // with an empty description, so the ranks of the rows after it do not shift.
        if (e.ItemNumber >= 1 && e.ItemNumber <= estimate.ItemCount)
            line.Description = PrintedText(estimate.Item(e.ItemNumber).Description);
        line.ExpectedOverrun = q(GridCostText(e.ExpectedOverrun, separators));
        lines.push_back(std::move(line));
    }
    return lines;
}

int SensitivityRowsPrinted(int itemCount) {
    return std::clamp(itemCount, 0, kMaxSensitivityRowsPrinted);
}

// Share of the 0.3-inch row height used per row. Up to 28 rows it is 0.75, a step of 0.225 in; 29
// rows give 6.73 / 9 = 0.748, and more rows move closer together so that they stay within the
// grid. `rows` must not be negative; 0 gives 0.75.
long double SensitivityRowFactor(int rows) {
    return std::min(0.75L, 6.73L / (0.3L * (rows + 1)));
}

QString TableCostText(long double value, Separators separators) {
    return q(GroupThousands(FormatNumber(value, 10, 0, 0, false), separators));
}

QString TrimmedCostText(long double value, Separators separators) {
    return q(GroupThousands(FormatNumber(value, 10, 0, 0, true), separators));
}

QString TrimmedMomentText(std::optional<double> value, Separators separators) {
    if (!value)
        return QString::fromLatin1(kUndefinedMoment);
    return q(GroupThousands(FormatNumber(*value, 10, 3, 5, true), separators));
}

// A missing value gives a blank cell rather than a lone percent sign; zero counts as a value and
// is printed.
QString TablePercentText(std::optional<double> value, Separators separators) {
    if (!value)
        return {};
    return q(GroupThousands(FormatNumber(*value, 10, 2, 4, false), separators) + " %");
}

QString ProbabilityPercentText(double value, char decimalSeparator) {
    return q(PercentText(value, decimalSeparator));
}

QString StatisticsPageTitle(StatisticsPage page) {
    switch (page) {
    case StatisticsPage::Main:
        return QStringLiteral("MAIN  STATISTICS");
    case StatisticsPage::Sensitivity:
        return QStringLiteral("SENSITIVITY  ANALYSIS");
    case StatisticsPage::Cumulative:
        return QStringLiteral("CUMULATIVE  PROBABILITIES");
    }
    return {};
}

namespace {

// A ruled box with its 0.3-inch title band: outline, the band's rule and the
// 18-point title centred between the box's sides.
int titledBox(PrintCanvas& canvas, const PageScale& scale, long double left, long double right,
              long double top, long double height, const QString& title) {
    // The rounded top is returned so that callers add their own rounded offsets to it; rounding
    // top and offset together could miss the outline by a pixel.
    const int T = scale.Row(top);
    const int x1 = scale.Col(left);
    const int x2 = scale.Col(right);
    canvas.Rectangle(x1, T, x2, T + scale.Row(height));
    canvas.Line(x1, T + scale.Row(0.3L), x2, T + scale.Row(0.3L));
    canvas.SetRegular();
    canvas.SetFontHeight(scale.Points(18));
    // The 18-point title is 0.25 in high, so from 0.04 in it ends just inside the 0.3-inch band.
    canvas.TextBetween(x1, x2, T + scale.Row(0.04L), title);
    canvas.SetFontHeight(scale.Points(10));
    return T;
}

// Draws three boxes down the page, ending at 5.845, 7.575 and 9.647 in. A box that grows must stay
// clear of the next one's top at 6.345 or 8.045 in.
void mainPage(PrintCanvas& canvas, const PageScale& scale, const SimulationResult& r,
              const StatisticsFigures& f, const Separators sep) {
    // Contingency analysis.
    {
        const int T = titledBox(canvas, scale, 1.0L, 7.5L, 3.22L, 2.625L,
                                QStringLiteral("CONTINGENCY  ANALYSIS"));
        const int left = scale.Col(1.0L);
        const int right = scale.Col(7.5L);
        const int bottom = T + scale.Row(2.625L);
        for (long double d : {0.9L, 1.5L})
            canvas.Line(left, T + scale.Row(d), right, T + scale.Row(d));
        // This rule starts at 4.5 in, and the divider at 6.0 in starts below it, so that "Required
        // Contingency" spans both the Value and the Percent column.
        canvas.Line(scale.Col(4.5L), T + scale.Row(1.2L), right, T + scale.Row(1.2L));
        canvas.Line(scale.Col(3.0L), T + scale.Row(0.9L), scale.Col(3.0L), bottom);
        canvas.Line(scale.Col(4.5L), T + scale.Row(0.9L), scale.Col(4.5L), bottom);
        canvas.Line(scale.Col(6.0L), T + scale.Row(1.2L), scale.Col(6.0L), bottom);

        const int y1 = T + scale.Row(0.45L);
        const int y2 = y1 + scale.Row(0.225L);
        canvas.SetBold(true);
        canvas.TextLeft(scale, 1.15L, y1, QStringLiteral("Sum of Likely Costs :"));
        canvas.TextLeft(scale, 1.15L, y2, QStringLiteral("Probability of being less than SLC :"));
        const int h1 = T + scale.Row(1.05L);
        const int h2 = h1 + scale.Row(0.165L);
        const int c10 = scale.Col(1.0L), c30 = scale.Col(3.0L), c45 = scale.Col(4.5L),
                  c60 = scale.Col(6.0L), c75 = scale.Col(7.5L);
        canvas.TextBetween(c10, c30, h1, QStringLiteral("Confidence  Level"));
        canvas.TextBetween(c10, c30, h2, QStringLiteral("Desired"));
        canvas.TextBetween(c30, c45, h1, QStringLiteral("Total Project"));
        canvas.TextBetween(c30, c45, h2, QStringLiteral("Cost"));
        canvas.TextBetween(c45, c75, T + scale.Row(1.0L), QStringLiteral("Required Contingency"));
        canvas.TextBetween(c45, c60, T + scale.Row(1.3L), QStringLiteral("Value"));
        canvas.TextBetween(c60, c75, T + scale.Row(1.3L), QStringLiteral("Percent"));

        canvas.SetRegular();
        canvas.TextRight(scale, 7.35L, y1, TableCostText(f.SumOfLikelyCosts, sep));
        canvas.TextRight(scale, 7.35L, y2, ProbabilityPercentText(f.ProbabilityBelowSLC, sep.Decimal));
        int y = T + scale.Row(1.6L);
        // Row i pairs with kConfidenceLevels[i], so both lists need the same order and length.
        // Five rows fit: the fifth ends at 1.6 + 4 * 0.186 + 0.139 = 2.483 in, while a sixth would
        // end at 2.669, below the box's 2.625.
        for (std::size_t i = 0; i < f.Contingency.size(); ++i) {
            const ContingencyRow& row = f.Contingency[i];
            // The step is rounded once and added up, which keeps the gaps equal: 19 pixels each at
            // 100 pixels per inch.
            if (i > 0)
                y += scale.Row(0.186L);
            canvas.TextRight(scale, 2.15L, y, QStringLiteral("%1 %").arg(kConfidenceLevels[i]));
            // The total is the likely sum plus this row's contingency, so 1,000,000 and 150,000
            // print 1,150,000; a negative contingency gives a total below the sum.
            canvas.TextRight(
                scale, 4.2L, y,
                TableCostText(static_cast<long double>(f.SumOfLikelyCosts) + row.ContingencyValue,
                              sep));
            canvas.TextRight(scale, 5.7L, y, TableCostText(row.ContingencyValue, sep));
            canvas.TextRight(scale, 7.0L, y, TablePercentText(row.ContingencyPercent, sep));
        }
    }

    // Averages.
    {
        const int T =
            titledBox(canvas, scale, 2.75L, 5.75L, 6.345L, 1.23L, QStringLiteral("AVERAGES"));
        const int y1 = T + scale.Row(0.45L);
        const int y2 = y1 + scale.Row(0.186L);
        const int y3 = y2 + scale.Row(0.186L);
        const int y4 = y3 + scale.Row(0.186L);
        canvas.SetBold(true);
        canvas.TextLeft(scale, 2.9L, y1, QStringLiteral("Median Cost :"));
        canvas.TextLeft(scale, 2.9L, y2, QStringLiteral("Mean Cost :"));
        canvas.SetRegular();
        canvas.TextRight(scale, 5.6L, y1, TableCostText(f.MedianCost, sep));
        canvas.TextRight(scale, 5.6L, y2, TableCostText(r.Mean, sep));
        const int c29 = scale.Col(2.9L), c56 = scale.Col(5.6L);
        canvas.TextBetween(c29, c56, y3, QStringLiteral("At the 99% confidence level this mean"));
        // The decimal separator goes into the number before the sentence is built around it, so
        // that no other character of the sentence is changed.
        canvas.TextBetween(c29, c56, y4, q(MeanPrecisionSentence(WithDecimalSeparator(f.MeanPrecisionText, sep.Decimal))));
    }

    // Basic statistics.
    {
        const int T = titledBox(canvas, scale, 2.75L, 5.75L, 8.045L, 1.602L,
                                QStringLiteral("BASIC  STATISTICS"));
        // The array size, the loop bound and the box height belong together: the sixth row ends at
        // 1.519 in of 1.602, and a seventh would not fit.
        const struct {
            const char* Caption;
            QString Value;
        } rows[6] = {
            {"Lowest Cost :", TrimmedCostText(r.LowestTotal, sep)},
            {"Highest Cost :", TrimmedCostText(r.HighestTotal, sep)},
            {"Standard Deviation :", TrimmedCostText(r.StandardDeviation, sep)},
            {"Kurtosis :", TrimmedMomentText(r.Kurtosis, sep)},
            {"Skewness :", TrimmedMomentText(r.Skewness, sep)},
            {"Iterations Run :", TrimmedCostText(r.IterationsRun, sep)},
        };
        int y = T + scale.Row(0.45L);
        for (int i = 0; i < 6; ++i) {
            if (i > 0)
                y += scale.Row(0.186L);
            canvas.SetBold(true);
            canvas.TextLeft(scale, 2.9L, y, QString::fromLatin1(rows[i].Caption));
            canvas.SetRegular();
            canvas.TextRight(scale, 5.6L, y, rows[i].Value);
        }
    }
}

void sensitivityPage(PrintCanvas& canvas, const PageScale& scale,
                     const std::vector<SensitivityLine>& lines, int itemCount) {
    const int T = scale.Row(3.22L);
    const int x1 = scale.Col(1.825L), x2 = scale.Col(2.425L), x3 = scale.Col(5.025L),
              x4 = scale.Col(6.725L);
    // The grid has a fixed height whatever the number of rows. It ends about 7.03 in below its
    // top, at 10.25 in on the page, which leaves room for the report's run note at 10.4.
    const int bottom = T + scale.Row(0.3L + 0.3L * 22.432L);
    canvas.Rectangle(x1, T, x4, bottom);
    canvas.Line(x1, T + scale.Row(0.3L), x4, T + scale.Row(0.3L));
    canvas.Line(x2, T, x2, bottom);
    canvas.Line(x3, T, x3, bottom);

    canvas.SetBold(true);
    const int head = T + scale.Row(0.1L);
    canvas.TextBetween(x1, x2, head, QStringLiteral("Rank"));
    canvas.TextBetween(x2, x3, head, QStringLiteral("Description"));
    canvas.TextBetween(x3, x4, head, QStringLiteral("Expected Over-run"));

    canvas.SetRegular();
    // Never more rows than the grid holds.
    const int n = std::min(SensitivityRowsPrinted(itemCount), static_cast<int>(lines.size()));
    const long double f = SensitivityRowFactor(SensitivityRowsPrinted(itemCount));
    for (int i = 1; i <= n; ++i) {
        // Each row is rounded from the top, so rounding errors do not build up over a long list.
        // With f = 0.75 the rows lie 0.4, 0.625 and 0.85 in down, and so on.
        const int y = T + scale.Row(0.4L + 0.3L * f * (i - 1));
        const SensitivityLine& line = lines[static_cast<std::size_t>(i - 1)];
        canvas.TextRight(scale, 2.225L, y, QString::number(i));
        canvas.TextLeft(scale, 2.575L, y, line.Description);
        canvas.TextRight(scale, 6.225L, y, line.ExpectedOverrun);
    }
}

void cumulativePage(PrintCanvas& canvas, const PageScale& scale, const SimulationResult& r,
                    const Separators sep) {
    canvas.SetBold(true);
    const int noteTop = scale.Row(3.22L);
    const int noteX = scale.Col(1.5L);
    canvas.TextOut(noteX, noteTop, QStringLiteral("NOTE :"));
    const int textX = noteX + scale.Col(0.6L);
    canvas.TextOut(
        textX, noteTop,
        QStringLiteral("The indicated probabilities give the likelihood of the total cost being"));
    canvas.TextOut(textX, noteTop + scale.Row(0.186L),
                   QStringLiteral("less than or equal to the shown project costs."));

    const int T = scale.Row(3.9L);
    const int left = scale.Col(0.75L);
    const int right = scale.Col(7.8L);
    const int bottom = T + scale.Row(0.3L + 0.3L * 20.055L);
    const int band = T + scale.Row(0.3L);
    canvas.Rectangle(left, T, right, bottom);
    canvas.Line(left, band, right, band);
    // Each pair lies about 0.02 in apart and makes a double rule between the three column groups.
    for (long double x : {3.1L, 3.12L, 5.45L, 5.472L})
        canvas.Line(scale.Col(x), T, scale.Col(x), bottom);
    // These dividers stop at the header band: they part the two headings of a group, but not the
    // figures below.
    for (long double x : {1.925L, 4.275L, 6.625L})
        canvas.Line(scale.Col(x), T, scale.Col(x), band);

    const int head = T + scale.Row(0.1L);
    for (int g = 0; g < 3; ++g) {
        const int gx1 = scale.Col(0.75L + 2.35L * g);
        const int gx2 = scale.Col(1.925L + 2.35L * g);
        canvas.TextBetween(gx1, gx2, head, QStringLiteral("Probability"));
        canvas.TextBetween(gx2, gx2 + (gx2 - gx1), head, QStringLiteral("Project Cost"));
    }

    for (int g = 0; g < 3; ++g) {
        for (int row = 0; row <= 33; ++row) {
            // The percentages run down the columns: 0 to 33, 34 to 67 and 68 to 100. The last
            // column is one row short, since k would reach 101 there. CumulativeCosts is indexed
            // by percent and must hold 101 entries.
            const int k = 34 * g + row;
            if (k > 100)
                break;
            // Rows are 0.172 in apart; the last one starts 6.07 in down and ends at 6.21, inside
            // the box height of 6.32.
            const int y = T + scale.Row(0.4L + 0.3L * 0.573L * row);
            // Every fifth percentage is bold. The style lasts until changed, so it is set for each
            // row and cleared after the loops.
            canvas.SetBold(k % 5 == 0);
            // The right edges fall at 1.425, 3.775 and 6.125 in for the percentages and at 2.9,
            // 5.25 and 7.6 in for the costs.
            canvas.TextRight(scale, 0.25L + 1.175L * (2 * g + 1), y, QStringLiteral("%1 %").arg(k));
            canvas.TextRight(scale, 0.55L + 2.35L * (g + 1), y,
                             q(GridCostText(r.CumulativeCosts[static_cast<std::size_t>(k)], sep)));
        }
    }
    canvas.SetRegular();
}

} // namespace

void DrawStatisticsPage(QPainter& painter, StatisticsPage page, const SimulationResult& result,
                        const StatisticsFigures& figures,
                        const std::vector<SensitivityLine>& sensitivity, int itemCount,
                        const PrintContext& context) {
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    PrintPageTop(canvas, scale, 1, 1, context);

    PrintPageTitle(canvas, scale, scale.Row(2.55L), 24, StatisticsPageTitle(page));
    // The title left 24-point type behind, and the page functions count on 10 points.
    canvas.SetFontHeight(scale.Points(10));
    canvas.SetPen(scale.Points(1), Qt::SolidLine, Qt::black);

    const Separators sep = context.NumberSeparators;
    switch (page) {
    case StatisticsPage::Main:
        mainPage(canvas, scale, result, figures, sep);
        break;
    case StatisticsPage::Sensitivity:
        sensitivityPage(canvas, scale, sensitivity, itemCount);
        break;
    case StatisticsPage::Cumulative:
        cumulativePage(canvas, scale, result, sep);
        break;
    }

    // Comes last because it leaves the canvas in 5-point type.
    PrintPageFooter(canvas, scale);
}

} // namespace orv
