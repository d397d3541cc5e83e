// The installer's message service: the default beep and modal message and
// input boxes.  Tests install a responder that records and answers every
// box, so that each question can be driven headless.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace orv::install {

enum class MessageIcon { None, Exclamation, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QString Caption;
    QString Text;
    MessageIcon Icon = MessageIcon::Exclamation;
    MessageButtons Buttons = MessageButtons::Ok;
    bool Owned = true;   // false for boxes the installer shows without an owner
    bool Beeped = false; // a beep came right before this box
};

struct InputRequest {
    QString Caption;
    QString Prompt;
    QString Default;
};

class MessageService {
public:
    using Responder = std::function<MessageAnswer(const MessageRequest&)>;
    using InputResponder = std::function<std::optional<QString>(const InputRequest&)>;

    void SetResponder(Responder r) { responder_ = std::move(r); }
    void SetInputResponder(InputResponder r) { inputResponder_ = std::move(r); }

    void Beep();
    int BeepCount() const { return beeps_; }

    // Texts are the installer's Windows-1252 bytes; "\n" breaks a line.
    MessageAnswer Show(QWidget* owner, const std::string& caption, const std::string& text,
                       MessageIcon icon = MessageIcon::Exclamation,
                       MessageButtons buttons = MessageButtons::Ok);
    // The standard input dialog; none when cancelled.
    std::optional<std::string> Input(QWidget* owner, const std::string& caption,
                                     const std::string& prompt, const std::string& initial);

private:
    Responder responder_;
    InputResponder inputResponder_;
    int beeps_ = 0;
    bool beepPending_ = false;
};

} // namespace orv::install
