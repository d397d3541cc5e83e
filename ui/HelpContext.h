// Help context numbers carried by windows, controls and menu items, and the
// F1 key that opens the help file at the context of what has the focus.
#pragma once

class QObject;
class QWidget;
class QMenu;

namespace orv::help {
class HelpViewer;
}

namespace orv::ui {

class MessageService;

namespace HelpContexts {
inline constexpr int MainWindow = 10;
inline constexpr int AboutBox = 240;
inline constexpr int LineItems = 250;
inline constexpr int Options = 320;
inline constexpr int AboutOk = 340;
inline constexpr int Delete = 380;
inline constexpr int ProjectHeading = 390;
inline constexpr int Files = 400;
inline constexpr int Import = 410;
inline constexpr int Analyze = 470;
inline constexpr int GraphWindow = 480;
inline constexpr int Statistics = 490;
} // namespace HelpContexts

void SetHelpContext(QObject* object, int context);
// The context of the widget or of the nearest parent that has one; 0 for none.
int HelpContextOf(const QObject* object);

// Opens help at a context; a missing or damaged help file gives a message.
void ShowHelpContext(help::HelpViewer& viewer, MessageService& messages, QWidget* parent,
                     int context);

// Makes F1 in `window` (and in the given menus, for the highlighted item)
// open the help at the focused control's context.
void InstallHelpKey(QWidget* window, help::HelpViewer& viewer, MessageService& messages);
void InstallMenuHelpKey(QMenu* menu, help::HelpViewer& viewer, MessageService& messages);

} // namespace orv::ui
