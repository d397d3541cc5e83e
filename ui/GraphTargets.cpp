/*
 * Lays a transparent widget over the plot of the graph window, where the mouse reads off costs and
 * a click sets a target marker. Mouse positions become costs through the window's current scale
 * and plot, and paintEvent draws the marker and the hover line from the stored values. The plot is
 * known only after the window has painted, so an event filter on the window moves the layer
 * afterwards. The same marker goes into the pictures that are copied or saved, while the hover
 * readout stays on the screen.
 */
#include "GraphTargets.h"

#include "charts/DrawOverlay.h"

#include "Choosers.h"
#include "MainState.h"
#include "Messages.h"
#include "ShowGraf.h"
#include "SystemSeparators.h"

#include "charts/GraphImage.h"
#include "charts/GraphReadout.h"
#include "simulation/ResultFiles.h"
#include "simulation/TargetsText.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QShortcut>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace orv::ui {

namespace {

// The part of the window the graph may take at its designed size: below the
// title label, above the summary panel and the buttons.  A larger window
// gives the extra room to the plot; the layer covers the plot within it.
const QRect kGraphArea(0, 41, 632, 325);
} // namespace

// The layer is a child of the window, but its actions are added to the window itself, so their
// shortcuts work from all its controls and the context menu can list them.
TGraphTargets::TGraphTargets(TGraph& window, MainState& state, MessageService& messages,
                             std::function<DialogChooser&()> chooser)
    : QWidget(&window), window_(window), state_(state), messages_(messages),
      chooser_(std::move(chooser)) {
    setObjectName(QStringLiteral("GraphTargets"));
    // A first position only; place() fits the layer to the real plot once there is one.
    setGeometry(kGraphArea);
    // Without tracking, Qt sends move events only while a button is down, and the readout would
    // not follow a free pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    // Clicking the graph must not take the keyboard focus from the window's controls.
    setFocusPolicy(Qt::NoFocus);

    auto action = [&window](const QString& text, const QKeySequence& keys) {
        auto* a = new QAction(text, &window);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        window.addAction(a);
        return a;
    };
    TargetAction = action(QStringLiteral("&Target..."), QKeySequence(Qt::CTRL | Qt::Key_T));
    ClearTargetAction =
        action(QStringLiteral("C&lear Target"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    CopyGraphAction = action(QStringLiteral("&Copy Graph"), QKeySequence::Copy);
    SaveGraphAction = action(QStringLiteral("Sa&ve Graph As..."), QKeySequence::Save);
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
    // From the keyboard: the menu key reaches it through the focused control;
    // Shift+F10 opens it too, wherever the focus is.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &window);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] { ShowContextMenu(); });
    connect(TargetAction, &QAction::triggered, this, [this] { TargetClick(); });
    connect(ClearTargetAction, &QAction::triggered, this, [this] { SetMarker(std::nullopt); });
    connect(CopyGraphAction, &QAction::triggered, this, [this] { CopyGraphClick(); });
    connect(SaveGraphAction, &QAction::triggered, this, [this] { SaveGraphClick(); });
    // The filter lets the layer see the window's Paint and Hide events, on which place() and the
    // clearing of the marker depend.
    window.installEventFilter(this);
}

// Opens at the middle of the plot: with Left 60 and Width 400, x is 260. Before the first painting
// the plot has no width, and the middle of the window is used.
void TGraphTargets::ShowContextMenu() {
    QMenu menu(&window_);
    menu.addActions(window_.actions());
    const PlotArea& plot = window_.Graph().Plot;
    const QPoint at = plot.Width > 0 ? QPoint(plot.Left + plot.Width / 2, plot.Top + plot.Height / 2)
                                     : window_.rect().center();
    menu.exec(window_.mapToGlobal(at));
}

// Both parts are needed: ReadoutFor dereferences Totals, so a result flag alone is not enough.
bool TGraphTargets::hasResult() const {
    return state_.Run.HasResult && state_.Run.Totals;
}

// The plot is given in the window's coordinates and the mouse in the layer's, so pos() is added
// first. With the layer at (60, 50), the local point (10, 5) is (70, 55) in the window. Points
// above or below the plot give no cost.
std::optional<double> TGraphTargets::costAt(QPoint local) const {
    if (!hasResult())
        return std::nullopt;
    const GraphState& g = window_.Graph();
    const QPoint p = local + pos();
    if (p.y() < g.Plot.Y1() || p.y() > g.Plot.Y2())
        return std::nullopt;
    return CostAtX(p.x(), g.Scale, g.Plot);
}

void TGraphTargets::place() {
    const PlotArea& plot = window_.Graph().Plot;
    if (plot.Width <= 0 || plot.Height <= 0)
        return;
    // The window's designed size is its minimum size.
    const QSize extra = window_.ExtraRoom();
    // The room for the graph grows with the window: 100 extra pixels of width make it 732 wide
    // instead of 632.
    const QRect graphArea = kGraphArea.adjusted(0, 0, extra.width(), extra.height());
    // One is added so that the far edges belong to the layer: Left 60 and Width 400 cover columns
    // 60 to 460, which is 401 pixels. The result is cut to the graph's area and the window, so the
    // layer does not cover the controls around it.
    const QRect area =
        QRect(plot.Left, plot.Top, plot.Width + 1, plot.Height + 1) & graphArea & window_.rect();
    // Moving the layer makes the window repaint, which queues place() again; the comparison lets
    // that second call end without a change.
    if (!area.isEmpty() && area != geometry())
        setGeometry(area);
}

int TGraphTargets::xOf(double cost) const {
    const GraphState& g = window_.Graph();
    return CostX(cost, g.Scale, g.Plot) - pos().x();
}

// Call only when hasResult() is true, as Totals is dereferenced without a test.
QString TGraphTargets::ReadoutFor(double cost) const {
    const double p = ProbabilityNotExceeded(*state_.Run.Totals, state_.Run.Result.IterationsRun, cost);
    return QString::fromStdString(ReadoutText(cost, p, SystemSeparators()));
}

// Takes the cost as given. A click rounds it beforehand, while a typed target keeps its fraction;
// nullopt removes the marker.
void TGraphTargets::SetMarker(std::optional<double> cost) {
    marker_ = cost;
    update();
}

void TGraphTargets::paintEvent(QPaintEvent*) {
    if (!hasResult())
        return;
    const GraphState& g = window_.Graph();
    if (g.Plot.Width <= 0)
        return;
    QPainter p(this);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    p.setFont(f);
    const QRect bounds = rect();
    // Plot edges are brought into the layer's coordinates: with Y1 at 50 and the layer's top at
    // 50, `top` is 0.
    const int top = g.Plot.Y1() - pos().y();
    const int bottom = g.Plot.Y2() - pos().y();
    if (marker_) {
        // In the window's coordinates, as the graph was drawn.
        p.save();
        // Shifts the painter so that the window's coordinates fall in the right place: with the
        // layer at (60, 50), window point (60, 50) is drawn at (0, 0). The bounds are moved the
        // opposite way to match. The hover line below needs no shift, hence the save and restore.
        p.translate(-pos());
        DrawTargetMarker(p, *marker_, ReadoutFor(*marker_), g.Scale, g.Plot,
                         bounds.translated(pos()));
        p.restore();
    }
    if (hover_) {
        p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        p.drawLine(hoverPoint_.x(), top, hoverPoint_.x(), bottom - 1);
        DrawReadoutLabel(p, hoverPoint_ + QPoint(12, -24), ReadoutFor(*hover_), bounds);
    }
}

void TGraphTargets::mouseMoveEvent(QMouseEvent* event) {
    hoverPoint_ = event->position().toPoint();
    // Whole amounts, as the readout shows them.
    hover_ = costAt(hoverPoint_);
    // Rounded before it is stored, so the probability belongs to the amount shown: 1234.6 becomes
    // 1235, and ReadoutFor works with 1235.
    if (hover_)
        hover_ = std::round(*hover_);
    update();
}

void TGraphTargets::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent window.
        event->ignore();
        return;
    }
    // A click where there is no cost leaves the present marker alone.
    if (const std::optional<double> cost = costAt(event->position().toPoint()))
        SetMarker(std::round(*cost));
}

void TGraphTargets::leaveEvent(QEvent*) {
    hover_.reset();
    update();
}

// Filters run before the window handles the event, so at Paint the plot may still be the old one;
// the queued call to place() runs after the painting. Nothing is held back from the window.
bool TGraphTargets::eventFilter(QObject* watched, QEvent* event) {
    // The marker stays until the window closes.
    if (watched == &window_ && event->type() == QEvent::Hide) {
        marker_.reset();
        hover_.reset();
    }
    // The plot is known once the window has painted the graph (it moves with
    // the layout for the screen's resolution): follow it afterwards.
    if (watched == &window_ && event->type() == QEvent::Paint)
        QMetaObject::invokeMethod(
            this, [this] { place(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TGraphTargets::TargetClick() {
    if (!hasResult())
        return;
    const Separators sep = SystemSeparators();
    bool ok = false;
    // The preset uses the same decimal separator that ReadNumber is given below, so it can be read
    // back when the user changes nothing.
    const QString preset =
        marker_ ? QString::fromStdString(WithDecimalSeparator(
                      TrimmedBlanks(FormatNumber(*marker_, 15, 0, 0, true)), sep.Decimal))
                : QString();
    const QString text = QInputDialog::getText(&window_, QStringLiteral("Target"),
                                               QStringLiteral("Target cost (budget):"),
                                               QLineEdit::Normal, preset, &ok);
    if (!ok)
        return;
    const std::optional<long double> v = ReadNumber(text.toStdString(), sep, Grouping::Accepted);
    // The check is made on the narrowed value, because a number that fits a wider long double,
    // such as one of 400 digits, becomes infinite as a double. Bad input leaves the old marker in
    // place.
    if (!v || !std::isfinite(static_cast<double>(*v))) {
        messages_.Error(&window_, QString::fromLatin1(kBadTarget));
        return;
    }
    SetMarker(static_cast<double>(*v));
}

void TGraphTargets::CopyGraphClick() {
    if (!hasResult())
        return;
    QGuiApplication::clipboard()->setImage(GraphPictureOf(window_, state_, PictureMarks()));
}

void TGraphTargets::SaveGraphClick() {
    if (!hasResult())
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Save Graph As");
    request.Filter = QStringLiteral("PNG Image (*.png);;SVG Image (*.svg)");
    request.DefaultSuffix = QStringLiteral("png");
    request.InitialPath =
        window_.ShowingHistogram() ? QStringLiteral("histogram.png") : QStringLiteral("scurve.png");
    request.ConfirmOverwrite = true;
    // The chooser is asked for at each save instead of being kept, so the one current at that
    // moment is used.
    const std::optional<QString> path = chooser_().SaveFile(&window_, request);
    if (!path)
        return;
    QString reason;
    if (!SaveGraphPicture(window_, state_, *path, this, &reason))
        messages_.Error(&window_,
                        QString::fromLatin1(kGraphNotSaved).arg(*path) + u'\n' + reason);
}

// The separator is filled in even without a marker. The marker needs a result as well, since its
// label comes from ReadoutFor.
GraphPictureMarks TGraphTargets::PictureMarks() const {
    GraphPictureMarks marks;
    marks.DecimalSeparator = SystemSeparators().Decimal;
    if (marker_ && hasResult()) {
        marks.Marker = marker_;
        marks.MarkerLabel = ReadoutFor(*marker_);
    }
    return marks;
}

// The window's graph as a picture: the runs chosen for comparing when there
// are two or more, else the run shown with its marks.
static void paintWindowGraph(QPainter& painter, const TGraph& window, const MainState& state,
                             QSize size, const GraphPictureMarks& marks) {
    if (const std::vector<OverlayRun> runs = state.Run.Session.ChosenOverlay(); runs.size() >= 2)
        PaintOverlayPicture(painter, runs, window.ShowingHistogram(), size, marks);
    else
        PaintGraphPicture(painter, state.Run.Result, window.ShowingHistogram(), size, marks);
}

// The picture has a fixed size, whatever the size of the window.
QImage GraphPictureOf(const TGraph& window, const MainState& state,
                      const GraphPictureMarks& marks) {
    const QSize size(kGraphImageWidth, kGraphImageHeight);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    paintWindowGraph(painter, window, state, size, marks);
    // The painter must let go of the image before it is returned, because it would otherwise still
    // be active on an image being handed over.
    painter.end();
    return image;
}

// Both pointers may be null: without `targets` the picture has default marks, and without `reason`
// a failure is told by the return value alone. On success `reason` is left as it was.
bool SaveGraphPicture(const TGraph& window, const MainState& state, const QString& path,
                      const TGraphTargets* targets, QString* reason) {
    if (!state.Run.HasResult) {
        if (reason != nullptr)
            *reason = QStringLiteral("There are no results to draw.");
        return false;
    }
    const bool histogram = window.ShowingHistogram();
    const GraphPictureMarks marks = targets ? targets->PictureMarks() : GraphPictureMarks{};
    const QSize size(kGraphImageWidth, kGraphImageHeight);
    // The path's extension decides between SVG and the other format. The drawing is passed as a
    // function, so the same code paints either one.
    const std::optional<QByteArray> bytes = PictureFileBytes(
        IsSvgPath(path), size, QString::fromLatin1(histogram ? kHistogramTitle : kSCurveTitle),
        [&](QPainter& painter) { paintWindowGraph(painter, window, state, size, marks); });
    if (!bytes) {
        if (reason != nullptr)
            *reason = QStringLiteral("The picture could not be made.");
        return false;
    }
    // The name is turned into the file system's own bytes, which the writing function and the
    // failure text both take.
    const std::string file = QFile::encodeName(path).toStdString();
    const FileError e = WriteResultFile(file, bytes->toStdString());
    if (e != FileError::None && reason != nullptr)
        *reason = QString::fromStdString(WriteFailureText(e, std::string(), file)) + u'.';
    return e == FileError::None;
}

} // namespace orv::ui
