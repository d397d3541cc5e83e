// What the graph window adds for targets and pictures: a readout of the
// cost under the pointer with the share of iterations at or below it, a
// target marker set by a click or by the "Target..." command, and the
// commands to copy the graph as an image and to save it as PNG or SVG.
// The commands are in the window's context menu (right button or the menu
// key) and have shortcuts; the window's own layout is unchanged.
#pragma once

#include "charts/GraphImage.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;

namespace orv::ui {

class DialogChooser;
class MessageService;
class TGraph;
struct MainState;

// Shown when the Target dialog's text is not a number.
inline constexpr const char* kBadTarget = "The target must be a number.";
// Shown when the graph cannot be saved.
inline constexpr const char* kGraphNotSaved = "The graph could not be saved to %1.";

// A transparent layer over the graph window's plot area.
class TGraphTargets : public QWidget {
    Q_OBJECT
public:
    TGraphTargets(TGraph& window, MainState& state, MessageService& messages,
                  std::function<DialogChooser&()> chooser);

    // The cost under the pointer while it is over the plot.
    std::optional<double> HoverCost() const { return hover_; }
    std::optional<double> Marker() const { return marker_; }
    void SetMarker(std::optional<double> cost);
    // The text shown for a cost: "P(total ≤ 2,050,000) = 83.2 %".
    QString ReadoutFor(double cost) const;
    // What a copied or saved picture adds to the graph: the marker and its
    // label, and the system's decimal separator.
    GraphPictureMarks PictureMarks() const;

    QAction* TargetAction;
    QAction* ClearTargetAction;
    QAction* CopyGraphAction;
    QAction* SaveGraphAction;

    // The context menu opened from the keyboard (Shift+F10), over the
    // middle of the plot.
    void ShowContextMenu();
    void TargetClick();
    void CopyGraphClick();
    void SaveGraphClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Over the plot the window last drew.
    void place();
    std::optional<double> costAt(QPoint local) const;
    int xOf(double cost) const;
    bool hasResult() const;

    TGraph& window_;
    MainState& state_;
    MessageService& messages_;
    std::function<DialogChooser&()> chooser_;
    std::optional<double> hover_;
    QPoint hoverPoint_;
    std::optional<double> marker_;
};

// The window's graph as a picture (the graph window's upper part): the
// overlay of the runs chosen for comparing when there are two or more, else
// the run shown; what Copy Graph puts on the clipboard.
QImage GraphPictureOf(const TGraph& window, const MainState& state,
                      const GraphPictureMarks& marks = {});

// Writes the current graph of `window` to `path`: SVG when the name ends in
// ".svg" (any case), else PNG, with the target marker of `targets` when it
// has one.  False when it could not be written; then `reason` (if given)
// says why.
bool SaveGraphPicture(const TGraph& window, const MainState& state, const QString& path,
                      const TGraphTargets* targets = nullptr, QString* reason = nullptr);

} // namespace orv::ui
