// The splash window shown while the program starts.
#pragma once

#include <QWidget>

namespace orv::ui {

class TfrmOrvSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrvSplash(QWidget* parent = nullptr);
    // Shows the window centred and on top.
    void ShowCentred();
};

} // namespace orv::ui
