// The about box.
#pragma once

#include "OrvDialog.h"

class QLabel;
class QPushButton;

namespace orv::ui {

struct MainState;

// The maker's notice shown by the splash and the about box.
QString MakersNotice();
// The program's picture (drawn, so no image files are needed).
QPixmap ProgramPicture(int size);

class TRiskAboutBox : public OrvDialog {
    Q_OBJECT
public:
    explicit TRiskAboutBox(const MainState& state, QWidget* parent = nullptr);

    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QPushButton* OKButton;

protected:
    void FormActivate() override;

private:
    const MainState& state_;
};

} // namespace orv::ui
