/*
 * Carries the state and the ending of the whole run, with helpers for dialog units, colours and
 * paths. ComputeStartupValues gathers the directories that an Installer then keeps beside its
 * services. EndProgram records the end, which long-running steps elsewhere check through Ended().
 */
#include "Installer.h"

#include "Helpers.h"

#include <QApplication>
#include <QFontMetrics>

namespace orv::install {

StartupValues ComputeStartupValues(const DosSystem& dos, const std::vector<std::string>& arguments,
                                   const std::string& installerDir) {
    StartupValues v;
    v.TempDir = TemporaryDirFromEnvironment(dos.Drives());
    v.WindowsDir = dos.WindowsDir();
    v.SystemDir = dos.SystemDir();
    v.DefaultSource = arguments.size() >= 2 ? arguments[1] : installerDir;
    return v;
}

Installer::Installer(DosSystem& dos, InstallScript& script, MessageService& messages, dde::Bus& bus,
                     StartupValues values)
    : dos_(dos), script_(script), messages_(messages), bus_(bus), values_(std::move(values)) {}

void Installer::EndProgram(int exitCode) {
    if (ended_)
        return;
    // Set before the handler runs, so a call from inside it returns at once; the first exit code
    // stands.
    ended_ = true;
    exitCode_ = exitCode;
    if (exitHandler_)
        exitHandler_();
    else
        QCoreApplication::exit(exitCode);
}

void Installer::Message(const std::string& caption, const std::string& text) {
    messages_.Show(QApplication::activeWindow(), caption, text, MessageIcon::Exclamation,
                   MessageButtons::Ok);
}

QRect DialogRect(const QFont& font, int x, int y, int width, int height) {
    const QFontMetrics fm(font);
    const int cx = std::max(1, fm.averageCharWidth());
    const int cy = std::max(1, fm.height());
    // Multiplied before dividing to lose less: with cx 6 and cy 16, 285 by 154 units become 427 by
    // 308 pixels.
    return QRect(x * cx / 4, y * cy / 8, width * cx / 4, height * cy / 8);
}

unsigned StockBrushGrey(int brush) {
    static const unsigned greys[] = {255, 192, 128, 64, 0};
    return greys[(brush >= 0 && brush <= 4) ? brush : 0];
}

std::string DosPathFromUser(const DriveMap& map, const QString& text) {
    // A Linux path without a DOS name in the map falls through and is taken as DOS text.
    if (text.startsWith('/')) {
        std::string dos = map.DosPathOf(text);
        if (!dos.empty())
            return dos;
    }
    return DosText(text);
}

std::string WithoutTrailingBackslash(const std::string& path) {
    if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':')
        return path.substr(0, path.size() - 1);
    return path;
}

} // namespace orv::install
