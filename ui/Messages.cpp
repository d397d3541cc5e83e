/*
 * Beeps and puts a message to the user, or to an installed responder in place of the box, and
 * gives the answer as one of the program's own values. The recording responder supplies such a
 * function, so code that asks questions can run without a user.
 */
#include "Messages.h"

#include "OrvDialog.h"

#include <QApplication>
#include <QMessageBox>

namespace orv::ui {

MessageService::MessageService(QString caption) : caption_(std::move(caption)) {}

void MessageService::Beep() {
    QApplication::beep();
}

MessageAnswer MessageService::Show(QWidget* parent, MessageKind kind, const QString& text,
                                   MessageButtons buttons) {
    Beep();
    // The beep has already sounded, and the responder's answer is returned as it is, without a
    // check against the buttons.
    if (responder_)
        return responder_(MessageRecord{kind, text, buttons});

    QMessageBox box(parent);
    box.setWindowFlags(kFixedDialogFrame);
    box.setWindowTitle(caption_);
    box.setText(text);
    switch (kind) {
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::YesCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        // With Yes as the default button, Enter accepts the question.
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    // Closing a Yes and Cancel box also ends here, so it counts as a refusal.
    default:
        return MessageAnswer::Cancel;
    }
}

// The function keeps a pointer to this object, which must stay in place while the function is
// installed.
MessageResponder RecordingResponder::Responder() {
    return [this](const MessageRecord& m) {
        Messages.push_back(m);
        // Answers are used up from the front: with only No queued, two YesNo questions get No and
        // then Yes.
        if (!Answers.empty()) {
            const MessageAnswer a = Answers.front();
            Answers.erase(Answers.begin());
            return a;
        }
        return m.Buttons == MessageButtons::Ok || m.Buttons == MessageButtons::OkCancel
                   ? MessageAnswer::Ok
                   : MessageAnswer::Yes;
    };
}

} // namespace orv::ui
