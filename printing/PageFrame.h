// The page coordinate system shared by every printout and the furniture of
// each printed page: the page label, the boxed project heading with the date
// of printing and the footer line.
//
// A page is always taken as 8.3 by 11 inches, whatever the paper: positions
// in page inches become device pixels through PageScale, so the layout
// stretches with the page.  Everything draws on a PrintCanvas, a QPainter
// with the classic canvas state (font height and style, pen, brush).
#pragma once

#include "core/Estimate.h"
#include "core/Numbers.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QLocale>
#include <QString>

#include <functional>
#include <string>

class QPaintDevice;
class QPainter;

namespace orv {

inline constexpr long double kPageWidthInches = 8.3L;
inline constexpr long double kPageHeightInches = 11.0L;

// Page inches to device pixels; the scales are stored reals.
struct PageScale {
    double X = 1; // device pixels per page inch across
    double Y = 1; // device pixels per page inch down

    // Round(x * X) and Round(y * Y), halves to even.
    int Col(long double inches) const;
    int Row(long double inches) const;
    // A font of `points` as a text cell height: Round(points * Y / 72).
    int Points(long double points) const;
};

// From the page's size in device pixels (width / 8.3, height / 11).
PageScale PageScaleOf(int pageWidthPixels, int pageHeightPixels);
PageScale PageScaleOf(const QPaintDevice& device);

// What every page shows besides its own content, and how numbers are
// written.
struct PrintContext {
    ProjectHeading Heading;        // stored texts (Windows-1252)
    QDate Date;                    // the date of printing
    QLocale Locale = QLocale::c(); // month names of the date
    Separators NumberSeparators;
    QString FontFamily = QStringLiteral("Arial");
    // In a job of several printouts (the whole report): the pages printed
    // before this printout and the job's page count, so that its pages read
    // "Page 3 of 8".  With JobPages 0 a printout numbers its own pages.
    int PagesBefore = 0;
    int JobPages = 0;
};

// A context with today's date and the system's locale.
PrintContext CurrentPrintContext(const ProjectHeading& heading, Separators separators);

// The date of the heading box: in the C locale "mmmm d, yyyy" (the full
// month name, the day without a leading zero, a comma and the four-digit
// year); in any other the locale's long date in its own order without the day
// of the week ("2. Januar 2027", "January 2, 2027", "2 January 2027").
QString HeadingDateText(const QDate& date, const QLocale& locale);

// A stored (Windows-1252) text for the painter.
QString PrintedText(const std::string& stored);

// The footer line.
QString PageFooterText();

enum class BrushStyle { Solid, Clear };

// How a text is placed on its x: its left edge there, its right edge there,
// or centred on it.
enum class TextAnchor { Left, Right, Centre };

// A QPainter with the state of a classic drawing canvas: one font family
// with a pixel cell height and bold/underline, a pen of width, style and
// colour, a brush that fills shapes and text cells unless it is clear.
// Coordinates follow the canvas rules: a rectangle (x1, y1, x2, y2) covers
// x1..x2-1 and y1..y2-1, a line leaves out its end pixel, and a text's
// position is the top-left corner of its text cell.
class PrintCanvas {
public:
    PrintCanvas(QPainter& painter, QString fontFamily);

    QPainter& Painter() { return painter_; }

    void SetFontHeight(int cellHeight);
    int FontHeight() const { return cellHeight_; }
    void SetBold(bool bold);
    void SetUnderline(bool underline);
    // Regular: neither bold nor underlined.
    void SetRegular();
    bool Bold() const { return font_.bold(); }
    bool Underline() const { return font_.underline(); }
    void SetFontColour(const QColor& colour) { fontColour_ = colour; }

    void SetPen(int width, Qt::PenStyle style, const QColor& colour);
    int PenWidth() const { return penWidth_; }
    void SetBrush(const QColor& colour, BrushStyle style);

    int TextWidth(const QString& text) const;
    void TextOut(int x, int y, const QString& text);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Line(int x1, int y1, int x2, int y2);

    // Placements in page inches, the text's top at pixel row y:
    // left edge at x, right edge at x (Round(x * X - w)), centred on x
    // (Round(x * X - w / 2)), centred between the pixel columns x1 and x2.
    void TextLeft(const PageScale& scale, long double x, int y, const QString& text);
    void TextRight(const PageScale& scale, long double x, int y, const QString& text);
    void TextCentred(const PageScale& scale, long double x, int y, const QString& text);
    void TextBetween(int x1, int x2, int y, const QString& text);

    // The text placed as TextLeft, TextRight or TextCentred place it, in the
    // current font where it lies wholly in the pixel columns minX..maxX-1;
    // otherwise in the largest smaller pixel size with which it does, on the
    // baseline the current font would have.  The font is left as it was.
    void TextWithin(const PageScale& scale, TextAnchor anchor, long double x, int y, int minX,
                    int maxX, const QString& text);

private:
    void applyFont();
    // The left edge of a text `width` pixels wide placed on x.
    int anchoredLeft(const PageScale& scale, TextAnchor anchor, long double x, int width) const;

    QPainter& painter_;
    QFont font_;
    QString family_;
    int cellHeight_ = 1;
    QColor fontColour_{Qt::black};
    int penWidth_ = 1;
    Qt::PenStyle penStyle_ = Qt::SolidLine;
    QColor penColour_{Qt::black};
    QColor brushColour_{Qt::white};
    BrushStyle brushStyle_ = BrushStyle::Clear;
};

// The canvas state every printout starts its pages with: `family`, regular,
// 10 points, black; pen 1 point, solid, black; brush white and clear.
void SetUpPageCanvas(PrintCanvas& canvas, const PageScale& scale);

// "Page n of m" right-aligned to 7.8 in, top at 0.75 in, current font.
void PrintPageLabel(PrintCanvas& canvas, const PageScale& scale, int page, int pageCount);

// The boxed heading from 0.75 in to 7.8 in, top at 1.3 in, three rows of
// 0.3 in: bold labels, regular values right-aligned in each column, the
// date of printing in the right column of the second row.  On return the
// canvas keeps the box font height, regular style, the pen passed and the
// white brush of the style passed.
void PrintHeadingBox(PrintCanvas& canvas, int boxFontHeight, int penWidth, Qt::PenStyle penStyle,
                     const QColor& penColour, BrushStyle brushStyle, const PageScale& scale,
                     const PrintContext& context);

// The footer in 5-point regular type centred on 4.275 in, top at 10.6 in.
void PrintPageFooter(PrintCanvas& canvas, const PageScale& scale);

// The furniture before a page's content: canvas set up, page label (page of
// pageCount of the printout, numbered within the job when the context says
// so), heading box with the 10-point font and the 1-point solid black pen,
// clear brush.
void PrintPageTop(PrintCanvas& canvas, const PageScale& scale, int page, int pageCount,
                  const PrintContext& context);

// The top of a one-sheet printout (the Targets and extensions pages): the
// furniture of PrintPageTop for page 1 of 1, `title` as the printout's title
// in 24 points at 2.55 in, then the regular 10-point type of the content.
void PrintSheetTop(PrintCanvas& canvas, const PageScale& scale, const QString& title,
                   const PrintContext& context);

// The x of the page's centre line in page inches.
inline constexpr long double kPageCentre = 4.275L;

// A printout's title: underlined, `points` high, centred on the page with
// its text cell's top at `top` pixels; the canvas is regular afterwards.
void PrintPageTitle(PrintCanvas& canvas, const PageScale& scale, int top, int points,
                    const QString& title);

// Starts the next page of a job; false when the device refused.  A printer
// or a PDF writer passes its newPage(); a test may save and clear an image.
using NewPageFunction = std::function<bool()>;

} // namespace orv
