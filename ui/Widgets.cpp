#include "Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

namespace orv::ui {

QValidator::State MaxLengthValidator::validate(QString& input, int&) const {
    return input.size() <= max_ ? Acceptable : Invalid;
}

void SetMaxTypedLength(QLineEdit* edit, int maxLength) {
    edit->setValidator(new MaxLengthValidator(maxLength, edit));
    ReportRefusedInput(edit, maxLength);
}

void ReportRefusedInput(QLineEdit* edit, int maxLength) {
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, maxLength] {
        QApplication::beep();
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                           QString::fromLatin1(kFieldFull).arg(maxLength), edit);
    });
}

void StyleLabel(QLabel* label, const QColor& colour, bool bold) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

} // namespace orv::ui

#include "ProgramIcon.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QProxyStyle>

namespace orv::ui {
namespace {
class HintDelayStyle : public QProxyStyle {
public:
    explicit HintDelayStyle(int delay) : delay_(delay) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return delay_;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    int delay_;
};
} // namespace

void SetApplicationNames() {
    QApplication::setApplicationName(QStringLiteral("Orvalis"));
    // The desktop entry the windows belong to (Wayland's app id, the task bar's grouping),
    // and their icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication::setWindowIcon(ProgramIcon());
}

void LoadScreenFonts(double devicePixelRatio) {
    static QList<int> loaded;
    const char* const faces[] = {"System", "MS Sans Serif"};
    for (const char* face : faces)
        QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("Liberation Sans"));
    if (devicePixelRatio != 1.0) {
        for (int id : loaded)
            QFontDatabase::removeApplicationFont(id);
        loaded.clear();
        return;
    }
    if (!loaded.isEmpty())
        return;
    for (const char* file : {"ms_sans_serif.ttf", "system.ttf"}) {
        const QString path = QStringLiteral("/usr/share/wine/fonts/") + QString::fromLatin1(file);
        if (QFile::exists(path))
            if (const int id = QFontDatabase::addApplicationFont(path); id >= 0)
                loaded << id;
    }
}

void SetHintDelay(int milliseconds) {
    if (auto* current = dynamic_cast<HintDelayStyle*>(QApplication::style());
        current && current->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, nullptr, nullptr) ==
                       milliseconds)
        return;
    QApplication::setStyle(new HintDelayStyle(milliseconds));
}
} // namespace orv::ui
