// The common shape of the three settings dialogs: one label, one field,
// OK (default), Cancel and Help.  Subclasses give the texts, the check and
// what OK stores.
#pragma once

#include "OrvDialog.h"

#include "core/SettingsChecks.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv::help {
class HelpViewer;
}

namespace orv::ui {

class MessageService;
struct MainState;

// The constructor is protected and the three hooks are pure virtual, so only a subclass can be
// created. A new setting needs those hooks and its texts, not its own OK handling.
class TSettingDialog : public OrvDialog {
    Q_OBJECT
public:
    QLabel* lblCaption;
    QLineEdit* editField;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

protected:
    TSettingDialog(MainState& state, MessageService& messages, help::HelpViewer& help,
                   const QString& caption, const QString& label, const QString& note,
                   QWidget* parent);
    void FormActivate() override;
    void btnOKClick();

    // Read each time the dialog activates, so it must give the value as it is now.
    virtual QString currentText() const = 0;
    // An empty Value in the answer means refusal, and Message then selects the text shown to the
    // user.
    virtual SettingCheck check(std::string_view text) const = 0;
    // Called only with a value that check has returned, just before the dialog closes.
    virtual void store(std::int64_t value) = 0;

    // Both are borrowed, not owned, and must outlive the dialog.
    MainState& state_;
    MessageService& messages_;
};

class TSetIterations : public TSettingDialog {
    Q_OBJECT
public:
    TSetIterations(MainState& state, MessageService& messages, help::HelpViewer& help,
                   QWidget* parent = nullptr);
    // A second name for the base class's editField, not another widget.
    QLineEdit* editNumIterations;

protected:
    QString currentText() const override;
    SettingCheck check(std::string_view text) const override;
    void store(std::int64_t value) override;
};

class TSetClasses : public TSettingDialog {
    Q_OBJECT
public:
    TSetClasses(MainState& state, MessageService& messages, help::HelpViewer& help,
                QWidget* parent = nullptr);
    // The same widget as editField, set in the constructor.
    QLineEdit* editNumClasses;

protected:
    QString currentText() const override;
    SettingCheck check(std::string_view text) const override;
    void store(std::int64_t value) override;
};

class TSeedForm : public TSettingDialog {
    Q_OBJECT
public:
    TSeedForm(MainState& state, MessageService& messages, help::HelpViewer& help,
              QWidget* parent = nullptr);
    // Also points at editField; the base class reads and fills it.
    QLineEdit* editSeedValue;

protected:
    QString currentText() const override;
    SettingCheck check(std::string_view text) const override;
    // Sets the seed value and makes it the generator's seed at once.
    void store(std::int64_t value) override;
};

} // namespace orv::ui
