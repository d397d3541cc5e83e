// Shared pieces of the window tests: answered dialogs and messages.
#pragma once

#include "ui/Choosers.h"
#include "ui/Messages.h"
#include "ui/RiskMain.h"
#include "ui/Simulate.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace orv::ui::test {

// Answers the file and printer dialogs from queues; records the requests.
class FakeChooser : public DialogChooser {
public:
    // Answers in order; an empty text cancels the dialog.
    std::deque<QString> OpenAnswers;
    std::deque<QString> SaveAnswers;
    std::deque<QString> FolderAnswers;
    std::vector<FileDialogRequest> Requests;
    int PrinterSetups = 0;

    std::optional<QString> OpenFile(QWidget*, const FileDialogRequest& r) override {
        Requests.push_back(r);
        return next(OpenAnswers);
    }
    std::optional<QString> SaveFile(QWidget*, const FileDialogRequest& r) override {
        Requests.push_back(r);
        return next(SaveAnswers);
    }
    bool PrinterSetup(QWidget*, QPrinter&) override {
        ++PrinterSetups;
        return true;
    }
    bool Print(QWidget*, QPrinter&) override { return true; }
    std::optional<QString> ChooseFolder(QWidget*, const QString&) override {
        return next(FolderAnswers);
    }

private:
    static std::optional<QString> next(std::deque<QString>& answers) {
        if (answers.empty())
            return std::nullopt;
        const QString a = answers.front();
        answers.pop_front();
        if (a.isEmpty())
            return std::nullopt;
        return a;
    }
};

// A main window with its windows, a recording responder and a fake chooser.
struct MainWindowFixture {
    RecordingResponder responder;
    FakeChooser* chooser = nullptr;
    std::unique_ptr<TMainForm> form;

    // Without resultWindows a completed run does not go on to the graph
    // window (which would wait for a user).
    explicit MainWindowFixture(bool resultWindows = false) {
        form = std::make_unique<TMainForm>();
        form->Messages().SetResponder(responder.Responder());
        auto c = std::make_unique<FakeChooser>();
        chooser = c.get();
        form->SetChooser(std::move(c));
        form->CreateForms();
        if (!resultWindows)
            form->SimulForm->SetResultsHandOver({});
        form->SetLogicalDpi(96);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    QStringList texts() const {
        QStringList t;
        for (const auto& m : responder.Messages)
            t << m.Text;
        return t;
    }
};

// Moves the focus into `to`, as Tab or a click would, so the field that had
// it runs its exit handler.
inline void FocusTo(QWidget* to) {
    to->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Focuses `field` and types `text` over its whole content, key by key.
inline void TypeInto(QLineEdit* field, const QString& text) {
    FocusTo(field);
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Runs `action` on the modal dialog that `trigger` opens, once it is up.
inline void WithModal(const std::function<void()>& trigger,
                      const std::function<void(QWidget*)>& action) {
    bool ran = false;
    std::function<void()> poll;
    poll = [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            QTimer::singleShot(5, poll);
            return;
        }
        ran = true;
        QApplication::setActiveWindow(w);
        action(w);
        // A failed check inside `action` returns early: never leave the
        // dialog open, or the test would wait for ever.
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && QTest::currentTestFailed())
            d->done(0);
    };
    QTimer::singleShot(0, poll);
    trigger();
    QVERIFY2(ran, "no modal dialog was shown");
}

inline CostItem MakeItem(const char* description, double likely, double low, double high,
                         DistributionType d = DistributionType::Triangular, double expected = 0) {
    CostItem i;
    i.Description = description;
    i.LikelyCost = likely;
    i.LowCost = low;
    i.HighCost = high;
    i.Distribution = d;
    i.ExpectedCost = expected;
    return i;
}

// Puts items straight into the estimate and the grid.
inline void LoadItems(TMainForm& form, const std::vector<CostItem>& items) {
    Estimate& doc = form.State().Document;
    for (std::size_t i = 0; i < items.size(); ++i) {
        doc.ItemTable[i] = items[i];
        form.ShowItemRow(static_cast<int>(i) + 1, items[i]);
    }
    doc.ItemCount = static_cast<std::int16_t>(items.size());
    form.btnAnalyze->setVisible(!items.empty());
}

} // namespace orv::ui::test
