// The project heading dialog.
#pragma once

#include "OrvDialog.h"

#include "core/Estimate.h"

class QLineEdit;
class QPushButton;

namespace orv::help {
class HelpViewer;
}

namespace orv::ui {

class MessageService;
struct MainState;

class TfrmHead : public OrvDialog {
    Q_OBJECT
public:
    TfrmHead(MainState& state, MessageService& messages, help::HelpViewer& help,
             QWidget* parent = nullptr);

    // The five texts as typed (stored texts, not yet cut).
    ProjectHeading Texts() const;

    QLineEdit* edtProjectName;
    QLineEdit* edtClientname;
    QLineEdit* edtProjNum;
    QLineEdit* edtEstimateRef;
    QLineEdit* edtEstimator;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

protected:
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainState& state_;
};

} // namespace orv::ui
