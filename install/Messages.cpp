/*
 * Turns the installer's byte strings into Qt text and puts them to the user, through a responder
 * when one is set and otherwise through a modal Qt box. Beep leaves a mark that the next box of
 * either kind takes away, and Show also reports it in its request. Input turns the answer back
 * into DOS text.
 */
#include "Messages.h"

#include "install/platform/DosSystem.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace orv::install {

void MessageService::Beep() {
    ++beeps_;
    beepPending_ = true;
    QApplication::beep();
}

MessageAnswer MessageService::Show(QWidget* owner, const std::string& caption,
                                   const std::string& text, MessageIcon icon,
                                   MessageButtons buttons) {
    MessageRequest r;
    r.Caption = HostText(caption);
    r.Text = HostText(text);
    r.Icon = icon;
    r.Buttons = buttons;
    r.Owned = owner != nullptr;
    // Read and cleared before the box appears, so one beep counts for one box: Beep, Show, Show
    // reports true and then false.
    r.Beeped = beepPending_;
    beepPending_ = false;
    if (responder_)
        return responder_(r);
    QMessageBox box(owner);
    box.setWindowTitle(r.Caption);
    box.setText(r.Text);
    box.setIcon(icon == MessageIcon::Exclamation ? QMessageBox::Warning
                : icon == MessageIcon::Question  ? QMessageBox::Question
                                                 : QMessageBox::NoIcon);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int result = box.exec();
    // A box with a single button answers Ok however it was closed; in a Yes/No box everything
    // except Yes counts as No.
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

std::optional<std::string> MessageService::Input(QWidget* owner, const std::string& caption,
                                                 const std::string& prompt,
                                                 const std::string& initial) {
    beepPending_ = false;
    InputRequest r{HostText(caption), HostText(prompt), HostText(initial)};
    std::optional<QString> answer;
    if (inputResponder_) {
        answer = inputResponder_(r);
    } else {
        QInputDialog dialog(owner);
        dialog.setWindowTitle(r.Caption);
        dialog.setLabelText(r.Prompt);
        dialog.setTextValue(r.Default);
        if (dialog.exec() == QDialog::Accepted)
            answer = dialog.textValue();
    }
    // None means cancelled. An accepted empty text is still an answer.
    if (!answer)
        return std::nullopt;
    return DosText(*answer);
}

} // namespace orv::install
