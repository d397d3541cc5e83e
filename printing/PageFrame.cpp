/*
 * Turns positions in page inches into device pixels and draws the parts that printouts share: page
 * label, heading box, title and footer. A caller gets a PageScale from the device, wraps its
 * painter in a PrintCanvas, calls PrintPageTop before the content and PrintPageFooter after it.
 * The canvas holds font, pen and brush as its own state and puts them on the painter when it
 * draws. The title and the footer leave their own font height behind, so text drawn after them
 * needs SetFontHeight again.
 */
#include "printing/PageFrame.h"

#include "charts/DrawGraph.h"
#include "charts/GraphLayout.h"
#include "core/Real6.h"
#include "core/Text.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QPen>

#include <algorithm>

namespace orv {

int PageScale::Col(long double inches) const {
    return RoundToInt(inches * X);
}
int PageScale::Row(long double inches) const {
    return RoundToInt(inches * Y);
}
// Text heights follow the vertical scale alone: with Y = 100, 10 points become 1000 / 72 = 13.9,
// so 14 pixels.
int PageScale::Points(long double points) const {
    return RoundToInt(points * Y / 72);
}

PageScale PageScaleOf(int pageWidthPixels, int pageHeightPixels) {
    // A page of 830 by 1100 pixels gives X = 100 and Y = 100; one of 913 by 1100 gives X = 110 and
    // the same Y.
    PageScale s;
    s.X = RoundReal6(static_cast<long double>(pageWidthPixels) / kPageWidthInches);
    s.Y = RoundReal6(static_cast<long double>(pageHeightPixels) / kPageHeightInches);
    return s;
}

PageScale PageScaleOf(const QPaintDevice& device) {
    return PageScaleOf(device.width(), device.height());
}

PrintContext CurrentPrintContext(const ProjectHeading& heading, Separators separators) {
    PrintContext c;
    c.Heading = heading;
    c.Date = QDate::currentDate();
    c.Locale = QLocale::system();
    c.NumberSeparators = separators;
    return c;
}

QString HeadingDateText(const QDate& date, const QLocale& locale) {
    // An invalid date gives an empty text, which TextOut skips, so the date cell stays blank.
    if (!date.isValid())
        return {};
    if (locale.language() == QLocale::C)
        return QStringLiteral("%1 %2, %3")
            .arg(locale.standaloneMonthName(date.month(), QLocale::LongFormat))
            .arg(date.day())
            .arg(date.year(), 4, 10, QLatin1Char('0'));
    // The locale's long date in its own order, without the day of the week.
    QString format = locale.dateFormat(QLocale::LongFormat);
    // In a Qt format three or four d's are the weekday's name, one or two the day number, which
    // must stay: "dddd, d MMMM yyyy" becomes "d MMMM yyyy".
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[,.\\s]*"));
    format.remove(weekday);
    format = format.trimmed();
    // A weekday at the end leaves its comma behind: "d MMMM yyyy, dddd" is by now "d MMMM yyyy,".
    while (format.endsWith(QLatin1Char(',')))
        format.chop(1);
    return locale.toString(date, format);
}

// QString::fromStdString reads UTF-8, so the Windows-1252 bytes are converted first; otherwise
// accented letters would be garbled.
QString PrintedText(const std::string& stored) {
    return QString::fromStdString(Cp1252ToUtf8(stored));
}

QString PageFooterText() {
    return QStringLiteral(
        "Orvalis program  -  project cost risk analysis by Monte Carlo simulation  -  "
        "(c) The Orvalis developers");
}

// ---- PrintCanvas ------------------------------------------------------------

PrintCanvas::PrintCanvas(QPainter& painter, QString fontFamily)
    : painter_(painter), font_(painter.font()), family_(std::move(fontFamily)) {
    // The painter's font may carry a style from earlier drawing, so it is cleared. The cell height
    // is still 1 here: SetFontHeight has to come before any text.
    font_.setBold(false);
    font_.setItalic(false);
    font_.setUnderline(false);
    font_.setStrikeOut(false);
    applyFont();
}

// Fits font_ to the kept cell height again after a change of height or style and hands it to the
// painter, so that measuring and drawing use the same font.
void PrintCanvas::applyFont() {
    SetFontCellHeight(font_, family_, cellHeight_, painter_.device());
    painter_.setFont(font_);
}

void PrintCanvas::SetFontHeight(int cellHeight) {
    cellHeight_ = std::max(1, cellHeight);
    applyFont();
}

void PrintCanvas::SetBold(bool bold) {
    font_.setBold(bold);
    applyFont();
}

void PrintCanvas::SetUnderline(bool underline) {
    font_.setUnderline(underline);
    applyFont();
}

void PrintCanvas::SetRegular() {
    font_.setBold(false);
    font_.setUnderline(false);
    applyFont();
}

// Only remembered here: Rectangle and Line put the pen on the painter themselves, because TextOut
// replaces it with one in the font colour.
void PrintCanvas::SetPen(int width, Qt::PenStyle style, const QColor& colour) {
    penWidth_ = std::max(1, width);
    penStyle_ = style;
    penColour_ = colour;
}

void PrintCanvas::SetBrush(const QColor& colour, BrushStyle style) {
    brushColour_ = colour;
    brushStyle_ = style;
}

int PrintCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(font_, painter_.device()).horizontalAdvance(text);
}

void PrintCanvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(font_, painter_.device());
    if (brushStyle_ == BrushStyle::Solid)
        painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(text), cellHeight_), brushColour_);
    // TextWithin changes font_ without applyFont, so the painter's font is set again here.
    painter_.setFont(font_);
    painter_.setPen(QPen(fontColour_));
    // drawText takes the baseline, while y is the top of the cell; the ascent is the distance
    // between them.
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
}

namespace {
QPen canvasPen(int width, Qt::PenStyle style, const QColor& colour) {
    QPen pen(colour, width, style, width > 1 ? Qt::RoundCap : Qt::SquareCap,
             width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
}
} // namespace

void PrintCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1)
        return;
    painter_.setPen(canvasPen(penWidth_, penStyle_, penColour_));
    if (brushStyle_ == BrushStyle::Solid)
        painter_.setBrush(QBrush(brushColour_, Qt::SolidPattern));
    else
        painter_.setBrush(Qt::NoBrush);
    // The outline reaches one pixel beyond the width given to drawRect: from 10 to 20 the width
    // passed is 9 and the outline covers columns 10 to 19.
    painter_.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void PrintCanvas::Line(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2)
        return;
    painter_.setPen(canvasPen(penWidth_, penStyle_, penColour_));
    // The end pixel is left out: step back one pixel along the longer axis.
    const auto [ex, ey] = LastDrawnPixel(x1, y1, x2, y2);
    if (ex == x1 && ey == y1)
        painter_.drawPoint(x1, y1);
    else
        painter_.drawLine(x1, y1, ex, ey);
}

int PrintCanvas::anchoredLeft(const PageScale& scale, TextAnchor anchor, long double x,
                              int width) const {
    switch (anchor) {
    case TextAnchor::Left:
        return scale.Col(x);
    case TextAnchor::Right:
        return RoundToInt(x * scale.X - width);
    case TextAnchor::Centre:
        break;
    }
    // Dividing by 2.0L keeps the half pixel of an odd width until the rounding: with X = 100, x =
    // 4.275 and width 61 the result is 427.5 - 30.5 = 397.
    return RoundToInt(x * scale.X - width / 2.0L);
}

void PrintCanvas::TextLeft(const PageScale& scale, long double x, int y, const QString& text) {
    TextOut(anchoredLeft(scale, TextAnchor::Left, x, TextWidth(text)), y, text);
}

void PrintCanvas::TextRight(const PageScale& scale, long double x, int y, const QString& text) {
    TextOut(anchoredLeft(scale, TextAnchor::Right, x, TextWidth(text)), y, text);
}

void PrintCanvas::TextCentred(const PageScale& scale, long double x, int y, const QString& text) {
    TextOut(anchoredLeft(scale, TextAnchor::Centre, x, TextWidth(text)), y, text);
}

void PrintCanvas::TextWithin(const PageScale& scale, TextAnchor anchor, long double x, int y,
                             int minX, int maxX, const QString& text) {
    const QPaintDevice* device = painter_.device();
    const QFont body = font_;
    const auto widthAt = [&](int pixelSize) {
        QFont font = body;
        font.setPixelSize(pixelSize);
        return QFontMetrics(font, device).horizontalAdvance(text);
    };
    const auto fits = [&](int width) {
        const int left = anchoredLeft(scale, anchor, x, width);
        return left >= minX && left + width <= maxX;
    };
    const int size = body.pixelSize();
    const int width = TextWidth(text);
    // A size of 1 cannot shrink, and QFont reports -1 for a font sized in points; such text is
    // drawn as it is, fitting or not. Past this test size - 1 is at least 1, which the clamp below
    // needs.
    if (size <= 1 || fits(width)) {
        TextOut(anchoredLeft(scale, anchor, x, width), y, text);
        return;
    }
    // Widths grow about in step with the font size: start from the
    // proportional guess, then find the largest size that fits.
    int trial = std::clamp(size * (maxX - minX) / std::max(1, width), 1, size - 1);
    // The guess can still be too large, since an anchored text need not sit in the middle of its
    // room. The search stops at 1 pixel, and the text is drawn then even if it is too wide.
    while (trial > 1 && !fits(widthAt(trial)))
        --trial;
    while (trial + 1 < size && fits(widthAt(trial + 1)))
        ++trial;
    const int baseline = y + QFontMetrics(body, device).ascent();
    font_.setPixelSize(trial);
    // TextOut adds the smaller font's ascent to the top it is given, so that ascent is taken off
    // the wanted baseline first.
    TextOut(anchoredLeft(scale, anchor, x, TextWidth(text)),
            baseline - QFontMetrics(font_, device).ascent(), text);
    font_ = body;
    painter_.setFont(font_);
}

void PrintCanvas::TextBetween(int x1, int x2, int y, const QString& text) {
    // The cast keeps the half pixel: between 100 and 300 a text 61 wide gives 339 / 2 = 169.5,
    // rounded to the even 170. A text wider than the room sticks out on both sides.
    TextOut(RoundToInt((static_cast<long double>(x1) + x2 - TextWidth(text)) / 2), y, text);
}

// ---- The furniture --------------------------------------------------------

void SetUpPageCanvas(PrintCanvas& canvas, const PageScale& scale) {
    canvas.SetBrush(Qt::white, BrushStyle::Clear);
    canvas.SetPen(scale.Points(1), Qt::SolidLine, Qt::black);
    canvas.SetFontColour(Qt::black);
    canvas.SetRegular();
    canvas.SetFontHeight(scale.Points(10));
}

void PrintPageLabel(PrintCanvas& canvas, const PageScale& scale, int page, int pageCount) {
    canvas.TextRight(scale, 7.8L, scale.Row(0.75L),
                     QStringLiteral("Page %1 of %2").arg(page).arg(pageCount));
}

void PrintHeadingBox(PrintCanvas& canvas, int boxFontHeight, int penWidth, Qt::PenStyle penStyle,
                     const QColor& penColour, BrushStyle brushStyle, const PageScale& scale,
                     const PrintContext& context) {
    canvas.SetBrush(Qt::white, brushStyle);
    canvas.SetFontHeight(boxFontHeight);
    canvas.SetPen(penWidth, penStyle, penColour);

    const int left = scale.Col(0.75L);
    const int right = scale.Col(7.8L);
    const int top = scale.Row(1.3L);
    const int bottom = top + scale.Row(0.9L);
    canvas.Rectangle(left, top, right, bottom);
    const int divider = scale.Col(4.75L);
    canvas.Line(divider, top, divider, bottom);
    for (int k = 1; k <= 3; ++k) {
        // Each rule is rounded from the top, so errors do not add up: at 98 pixels per inch the
        // rules lie 29, 59 and 88 pixels down, while the text rows below step by 29 each time.
        const int y = top + scale.Row(0.3L * k);
        canvas.Line(left, y, right, y);
    }

    // The text rows step by their own rounding, not by the lines'.
    int rows[3];
    rows[0] = top + scale.Row(0.1L);
    rows[1] = rows[0] + scale.Row(0.3L);
    rows[2] = rows[1] + scale.Row(0.3L);

    canvas.SetBold(true);
    const char* leftLabels[3] = {"Project :", "Client :", "Estimate :"};
    const char* rightLabels[3] = {"Project Number :", "Date :", "Estimator :"};
    for (int r = 0; r < 3; ++r) {
        canvas.TextLeft(scale, 0.9L, rows[r], QString::fromLatin1(leftLabels[r]));
        canvas.TextLeft(scale, 4.9L, rows[r], QString::fromLatin1(rightLabels[r]));
    }

    canvas.SetRegular();
    const ProjectHeading& h = context.Heading;
    const QString leftValues[3] = {PrintedText(h.ProjectName), PrintedText(h.ClientName),
                                   PrintedText(h.EstimateReference)};
    const QString rightValues[3] = {PrintedText(h.ProjectNumber),
                                    HeadingDateText(context.Date, context.Locale),
                                    PrintedText(h.Estimator)};
    for (int r = 0; r < 3; ++r) {
        canvas.TextRight(scale, 4.6L, rows[r], leftValues[r]);
        canvas.TextRight(scale, 7.65L, rows[r], rightValues[r]);
    }
}

// Leaves the canvas at 5 points, so it belongs after the page's content.
void PrintPageFooter(PrintCanvas& canvas, const PageScale& scale) {
    canvas.SetFontHeight(scale.Points(5));
    canvas.SetRegular();
    canvas.TextCentred(scale, kPageCentre, scale.Row(10.6L), PageFooterText());
}

void PrintPageTop(PrintCanvas& canvas, const PageScale& scale, int page, int pageCount,
                  const PrintContext& context) {
    SetUpPageCanvas(canvas, scale);
    // With PagesBefore 2 and JobPages 8, page 1 of the printout is labelled page 3 of 8; pageCount
    // is not used then.
    if (context.JobPages > 0)
        PrintPageLabel(canvas, scale, context.PagesBefore + page, context.JobPages);
    else
        PrintPageLabel(canvas, scale, page, pageCount);
    PrintHeadingBox(canvas, scale.Points(10), scale.Points(1), Qt::SolidLine, Qt::black,
                    BrushStyle::Clear, scale, context);
}

void PrintSheetTop(PrintCanvas& canvas, const PageScale& scale, const QString& title,
                   const PrintContext& context) {
    PrintPageTop(canvas, scale, 1, 1, context);
    PrintPageTitle(canvas, scale, scale.Row(2.55L), 24, title);
    // PrintPageTitle leaves its 24-point height set.
    canvas.SetFontHeight(scale.Points(10));
}

void PrintPageTitle(PrintCanvas& canvas, const PageScale& scale, int top, int points,
                    const QString& title) {
    canvas.SetFontHeight(scale.Points(points));
    canvas.SetUnderline(true);
    canvas.TextCentred(scale, kPageCentre, top, title);
    // Takes off the underline only; the height stays at `points` until the caller sets another.
    canvas.SetRegular();
}

} // namespace orv
