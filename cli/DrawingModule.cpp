// orv-cli's drawing module (Drawing.h): the graph pictures and the PDF
// printouts, with the Qt Gui application they need.  Built as
// orv-cli-draw.so; the one exported name is orv_cli_drawing_module.
#include "Drawing.h"

#include "charts/DrawGraph.h"
#include "charts/DrawOverlay.h"
#include "charts/DrawTornado.h"
#include "charts/GraphImage.h"
#include "charts/NumberLocale.h"
#include "core/Version.h"
#include "printing/CostDataPrintout.h"
#include "printing/Report.h"
#include "printing/StatisticsPrintout.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>

namespace orv::cli {
namespace {

// Dots per inch for the PDF writer, and so the scale of the painter's coordinates: the 210 mm
// width of A4 is about 210 / 25.4 * 600 = 4960 units before margins.
constexpr int kPdfResolution = 600;

// A GUI application on the offscreen platform (unless another platform is
// asked for), for drawing text and pictures without a display.
class OffscreenGui {
public:
    // Both environment variables have to be set before the QGuiApplication is made, since Qt picks
    // its platform plugin while constructing it. Values that are already set and not empty are
    // left as they are.
    OffscreenGui() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray tmp = qgetenv("TMPDIR");
            // mkdtemp overwrites the six X characters in place, so the template has to be a
            // writable string and holds the real folder name afterwards. If the call fails,
            // runtimeDir_ stays empty and the application still starts.
            std::string tmpl = (tmp.isEmpty() ? std::string("/tmp") : tmp.toStdString()) +
                               "/orv-cli-runtime-XXXXXX";
            if (::mkdtemp(tmpl.data()) != nullptr) { // mode 0700, as Qt asks of it
                runtimeDir_ = tmpl;
                qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeDir_));
            }
        }
        // Qt takes argc by reference and expects it and argv to stay valid as long as the
        // application exists, which is why both are members and not locals.
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    ~OffscreenGui() {
        // The application goes first, while the runtime folder it may be using still exists.
        app_.reset();
        // A non-empty runtimeDir_ means that the constructor made the folder and set the variable,
        // so a folder named by the user's environment is neither removed nor unset. The error_code
        // form keeps a failed removal from throwing out of the destructor.
        if (!runtimeDir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(runtimeDir_, ec);
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }
    // argv_ points into this object's own name_, and the application keeps hold of argc_ and
    // argv_, so a copy would refer to the wrong object. Deleting the copy operations also leaves
    // the class without move operations.
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    // A private runtime folder when the environment names none, which Qt
    // would otherwise warn about on stderr; removed with the object.
    std::string runtimeDir_;
    int argc_ = 1;
    // Seven characters and the closing zero fill the array exactly. It is a writable array because
    // Qt takes char**, not pointers to constants.
    char name_[8] = "orv-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

QSize qsize(ImageSize size) {
    return {size.Width, size.Height};
}

// Draws `pages` into an A4 PDF; nothing when a page could not be drawn.
std::optional<QByteArray>
pdfBytes(const QString& title,
         const std::function<bool(QPainter&, const NewPageFunction&)>& pages) {
    // The inner block ends the lives of painter, writer and buffer, in that order, before bytes is
    // read. The buffer writes straight into bytes, which therefore has to be declared outside the
    // block.
    QByteArray bytes;
    bool printed = false;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Orvalis"));
        writer.setTitle(title);
        QPainter painter;
        if (painter.begin(&writer)) {
            // The callback draws the pages and asks for a further one through the function passed
            // to it, which reports whether the writer could start a new page.
            printed = pages(painter, [&writer] { return writer.newPage(); });
            // end() stands on the left so that it runs even when drawing failed; with the operands
            // swapped, && would skip it. Its own result counts too, as finishing the document can
            // fail.
            printed = painter.end() && printed;
        }
    }
    // Still false when begin() failed, when the callback returned false or when end() failed, so a
    // partly drawn document is not handed out.
    if (!printed)
        return std::nullopt;
    return bytes;
}

// The pictures' axis labels with the system's decimal separator, as the
// graph window and the printouts draw them.
GraphPictureMarks systemMarks() {
    GraphPictureMarks marks;
    marks.DecimalSeparator = SystemSeparators().Decimal;
    return marks;
}

// One drawing session: it owns the GUI application for its whole life, and its methods return
// finished bytes without writing files. An empty optional means that the picture or printout could
// not be made; the message is left to the caller.
class Session final : public DrawingSession {
public:
    std::optional<std::string> GraphPng(const SimulationResult& result, bool histogram,
                                        ImageSize size) override {
        const QImage image = RenderGraphImage(result, histogram, qsize(size), systemMarks());
        QByteArray png;
        QBuffer buffer(&png);
        // The tests run from left to right: a null image is not saved, and nothing is encoded
        // unless the buffer opened.
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return std::nullopt;
        return png.toStdString();
    }

    std::optional<std::string> SCurvesPicture(const std::vector<NamedRun>& runs,
                                              const std::string& file, ImageSize size) override {
        std::vector<OverlayRun> overlay;
        // The curves are labelled with the file name alone, so a run from runs/base.orv appears as
        // base.orv. decodeName turns the bytes of the path into a QString by the system's file
        // name encoding.
        for (const NamedRun& run : runs)
            overlay.push_back(
                {run.Result, QFileInfo(QFile::decodeName(run.File.c_str())).fileName()});
        const QSize picture = qsize(size);
        // The file name only chooses between SVG and the other format here; the bytes go back to
        // the caller. The same size is given for the picture and for the painting inside it, so
        // the two have to stay in step.
        const std::optional<QByteArray> bytes = PictureFileBytes(
            IsSvgPath(QString::fromStdString(file)), picture, QString::fromLatin1(kSCurveTitle),
            [&](QPainter& painter) {
                PaintOverlayPicture(painter, overlay, false, picture, systemMarks());
            });
        if (!bytes)
            return std::nullopt;
        return bytes->toStdString();
    }

    std::optional<PrintedPdf> CostDataPdf(const Estimate& estimate) override {
        const PrintContext& context = contextFor(estimate);
        std::optional<QByteArray> bytes =
            pdfBytes(QStringLiteral("Project cost data"),
                     [&](QPainter& painter, const NewPageFunction& newPage) {
                         return PrintCostData(painter, estimate, context, newPage);
                     });
        if (!bytes)
            return std::nullopt;
        // The page count is worked out from the number of items, not counted while drawing, so
        // CostDataPageCount has to agree with how PrintCostData breaks its pages.
        return PrintedPdf{bytes->toStdString(), CostDataPageCount(estimate.ItemCount)};
    }

    std::optional<PrintedPdf> ReportPdf(const ReportPrintRequest& r) override {
        const PrintContext& context = contextFor(r.Document);
        // Filled by position, so the order here has to follow the fields of ReportContent. The
        // sensitivity lines are made with the context's separators, which is why the context is
        // fetched first.
        const ReportContent report{r.Document,
                                   r.Result,
                                   r.Totals,
                                   r.Figures,
                                   SensitivityLines(r.Result, r.Document, context.NumberSeparators),
                                   {r.Seed, r.Result.IterationsRun},
                                   r.Breakdown,
                                   r.Budgets,
                                   r.Levels,
                                   TornadoBarsOf(r.Drivers),
                                   r.Extensions,
                                   r.CorrelationAdjustment};
        std::optional<QByteArray> bytes =
            pdfBytes(QStringLiteral("Project cost risk report"),
                     [&](QPainter& painter, const NewPageFunction& newPage) {
                         return PrintReport(painter, report, context, newPage);
                     });
        if (!bytes)
            return std::nullopt;
        // Computed from the same content that was drawn, so optional sections are judged alike for
        // the count and for the pages.
        return PrintedPdf{bytes->toStdString(), ReportPageCount(report)};
    }

private:
    // Printed as the windows print: the system's separators and date.
    const PrintContext& contextFor(const Estimate& estimate) {
        // Made on first use and then kept, so the printouts of one session share one context.
        if (!context_)
            context_ = CurrentPrintContext(estimate.Heading, SystemSeparators());
        return *context_;
    }

    // The fonts need a GUI application; no display is needed.
    OffscreenGui gui_;
    // Declared after gui_, so it is made later and destroyed while the application still exists.
    std::optional<PrintContext> context_;
};

// The session is handed over as a raw pointer, and whoever calls start has to delete it.
DrawingSession* start() {
    return new Session;
}

// The module's description, filled by position: revision, version, four layout figures and the
// start function. It has static storage, so a pointer to it stays good while the module is loaded.
const DrawingModuleEntry kEntry{
    kDrawingRevision,
    kVersion,
    {kDrawingLayout[0], kDrawingLayout[1], kDrawingLayout[2], kDrawingLayout[3]},
    &start};

} // namespace
} // namespace orv::cli

// C linkage keeps the name unmangled so that it can be looked up as plain text, and the visibility
// attribute exports it even when the module is built with hidden symbols. The caller gets an
// untyped pointer and has to read it as a DrawingModuleEntry.
extern "C" __attribute__((visibility("default"))) const void* orv_cli_drawing_module() {
    return &orv::cli::kEntry;
}
