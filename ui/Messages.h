// Every message box of the program goes through one MessageService: the
// default beep, then a modal box with the kind's icon, the caption
// "Orvalis" and the requested buttons.  Tests install a responder that
// records each message and answers it instead of showing a box.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace orv::ui {

enum class MessageKind { Error, Warning, Information, Confirmation, Plain };
enum class MessageButtons { Ok, YesCancel, YesNo, OkCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRecord {
    MessageKind Kind;
    QString Text;
    MessageButtons Buttons;
};

using MessageResponder = std::function<MessageAnswer(const MessageRecord&)>;

class MessageService {
public:
    explicit MessageService(QString caption = QStringLiteral("Orvalis"));

    // Beeps, shows the box modally over `parent` and returns the answer.
    MessageAnswer Show(QWidget* parent, MessageKind kind, const QString& text,
                       MessageButtons buttons = MessageButtons::Ok);

    MessageAnswer Error(QWidget* parent, const QString& text) {
        return Show(parent, MessageKind::Error, text);
    }
    // A warning with Yes and Cancel: true only for Yes.
    bool AskYesCancel(QWidget* parent, MessageKind kind, const QString& text) {
        return Show(parent, kind, text, MessageButtons::YesCancel) == MessageAnswer::Yes;
    }

    // The default message beep.
    void Beep();

    void SetResponder(MessageResponder responder) { responder_ = std::move(responder); }
    const QString& Caption() const { return caption_; }

private:
    QString caption_;
    MessageResponder responder_;
};

// A responder for tests: records every message and answers from a queue
// (Ok or Yes when the queue is empty, as fits the buttons).
class RecordingResponder {
public:
    std::vector<MessageRecord> Messages;
    std::vector<MessageAnswer> Answers;

    MessageResponder Responder();
};

} // namespace orv::ui
