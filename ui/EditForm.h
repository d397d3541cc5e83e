// The line-item editor: enters or changes one cost item in the main
// window's EditBuffer.
#pragma once

#include "OrvDialog.h"

#include "distributions/ItemChecks.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv::help {
class HelpViewer;
}

namespace orv::ui {

class MessageService;
struct MainState;

class TeditLine : public OrvDialog {
    Q_OBJECT
public:
    TeditLine(MainState& state, MessageService& messages, help::HelpViewer& help,
              QWidget* parent = nullptr);

    // The chosen distribution: 0 Triangular, 1 Normal, 2 LogNormal, and for
    // an .orv estimate 3 PERT, 4 Uniform, 5 Fixed (DistributionType).
    int DistributionIndex() const;
    // True when the editor offers the kinds only an .orv file holds: the
    // estimate's file is an .orv, or it holds such items already.
    bool OffersOrvKinds() const;

    // Controls, named as the form names them (tests drive them).
    QLineEdit* editLineNo;
    QLineEdit* editDescription;
    QGroupBox* rgDistType;
    QRadioButton* rbTriangular;
    QRadioButton* rbNormal;
    QRadioButton* rbLogNormal;
    QRadioButton* rbPERT;    // shown for an .orv estimate only
    QRadioButton* rbUniform; // shown for an .orv estimate only
    QRadioButton* rbFixed;   // shown for an .orv estimate only
    QLineEdit* editLikelyCost;
    QLineEdit* editLowCost;
    QLineEdit* editLowCostPercentage;
    QLineEdit* editHighCost;
    QLineEdit* editHighCostPercentage;
    QLabel* lblHighCost;
    QLabel* lblHighCostOr;
    QLabel* lblHighCostPercentage;
    QLabel* Label9;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

protected:
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab, Shift+Tab and Enter follow tabStops(), whichever distribution is
    // checked.
    bool focusNextPrevChild(bool next) override;

private:
    // The tab order: the distribution group is one stop, its checked button;
    // hidden controls are skipped.
    QList<QWidget*> tabStops() const;
    void rgDistTypeClick();
    void btnOKClick();
    void editDescriptionEnter(QWidget* field);
    // The field-exit handlers; false when the text was not a number.
    bool editLikelyCostExit();
    bool editLowCostExit();
    bool editLowCostPercentageExit();
    bool editHighCostExit();
    bool editHighCostPercentageExit();
    bool fieldExit(QLineEdit* field);
    // Whether the user changed a percentage field's text from the one the
    // editor last showed (or accepted) there; when not, its exit handler only
    // turns it white.
    bool percentageTyped(QLineEdit* field);
    QString& shownText(const QLineEdit* percentageField);
    void markShown(QLineEdit* percentageField);
    // Parses a field for its exit handler ("0" into an empty one); on a bad
    // number reports it, puts the focus back and cancels a pending OK.
    std::optional<long double> parseField(QLineEdit* field);
    QLineEdit* fieldFor(EditorField field) const;
    EditorField fieldNameOf(const QLineEdit* field) const;
    // Reports a field's entry as no valid number, puts the focus back into
    // it and cancels a pending OK.
    void refuseField(QLineEdit* field);
    char decimalSeparator() const;

    MainState& state_;
    MessageService& messages_;
    help::HelpViewer& help_;
    QButtonGroup* distGroup_;
    QString shownLowPercentage_;
    QString shownHighPercentage_;
    bool handlingExit_ = false;
    bool okCancelled_ = false;
};

} // namespace orv::ui
