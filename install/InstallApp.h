// The installer's application object.  An allocation that fails anywhere
// in the installer, in its own code or inside Qt, ends in one handler: the
// out-of-memory message, then the end of the program.
#pragma once

#include <QApplication>

#include <functional>
#include <memory>

namespace orv::install {

class MessageService;

class TInstallApplication : public QApplication {
    Q_OBJECT
public:
    TInstallApplication(int& argc, char** argv);

    // The service that shows the out-of-memory message.
    void SetMessages(MessageService* messages) { messages_ = messages; }
    // Called when an allocation fails.  By default it frees the memory kept
    // in reserve for this moment, shows the message (ShowOutOfMemory) and
    // ends the process with the exit code of an abort; tests replace it.
    void SetOutOfMemoryHandler(std::function<void()> handler) { outOfMemory_ = std::move(handler); }
    void OutOfMemory();

    // Every event goes through here: a std::bad_alloc thrown by a handler
    // (Qt reports its own allocation failures that way) goes to the
    // out-of-memory handler instead of unwinding through Qt.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<char[]> reserve_;
    MessageService* messages_ = nullptr;
    std::function<void()> outOfMemory_;
};

// Beeps and shows "Insufficient memory for the installation!" with the
// title " ERROR ".
void ShowOutOfMemory(MessageService& messages);

} // namespace orv::install
