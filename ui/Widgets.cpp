/*
 * Gives the windows their shared widget behaviour and the application its look. For tables,
 * columns are measured from cells and headers and stretched to the viewport, at once and again on
 * each viewport resize. For entry fields, a validator refuses overlong text and the refusal is
 * reported with a beep and a tip. The rest sets application-wide names, icon, fonts and style,
 * where slow picture loading is put off until it is needed.
 */
#include "Widgets.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace orv::ui {

// Invalid makes the line edit undo the whole change and emit inputRejected, so an overlong paste
// is refused, not cut. The length counts UTF-16 units, so some characters, such as many emoji,
// take two.
QValidator::State MaxLengthValidator::validate(QString& input, int&) const {
    return input.size() <= max_ ? Acceptable : Invalid;
}

void SetMaxTypedLength(QLineEdit* edit, int maxLength) {
    edit->setValidator(new MaxLengthValidator(maxLength, edit));
    ReportRefusedInput(edit, maxLength);
}

// Each call adds another connection, so call it once per field; SetMaxTypedLength already does so.
void ReportRefusedInput(QLineEdit* edit, int maxLength) {
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, maxLength] {
        QApplication::beep();
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                           QString::fromLatin1(kFieldFull).arg(maxLength), edit);
    });
}

namespace {

// The width the cells of a column need (public through the item view).
int contentsWidth(const QTableWidget* table, int column) {
    return static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column);
}

// Gives each column the larger of its cell and header widths, then shares out the room left. With
// 3 columns and 8 pixels over, each gets 8 / 3 = 2 and the first 8 % 3 = 2 columns one more: 3, 3
// and 2. With no room left the columns keep their needed widths and the table scrolls.
void fitColumns(QTableWidget* table) {
    QHeaderView* header = table->horizontalHeader();
    const int columns = table->columnCount();
    if (columns == 0)
        return;
    std::vector<int> widths(static_cast<std::size_t>(columns));
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        const int w = std::max(contentsWidth(table, c), header->sectionSizeHint(c));
        widths[static_cast<std::size_t>(c)] = w;
        total += w;
    }
    const int room = table->viewport()->width() - total;
    for (int c = 0; c < columns; ++c) {
        int w = widths[static_cast<std::size_t>(c)];
        if (room > 0)
            w += room / columns + (c < room % columns ? 1 : 0);
        table->setColumnWidth(c, w);
    }
}

class ColumnFitter : public QObject {
public:
    // A child of the table, so it is deleted with it. It watches the viewport, not the table,
    // because the viewport also changes width when a vertical scroll bar comes or goes.
    explicit ColumnFitter(QTableWidget* table) : QObject(table), table_(table) {
        table->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            fitColumns(table_);
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* table_;
};

} // namespace

// Call once per table, after the columns are set; each call adds another fitter. Only resizes
// refit by themselves, so call FitColumns after changing the contents. A width the user drags
// lasts until the next fit.
void KeepColumnsFitted(QTableWidget* table) {
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new ColumnFitter(table);
    fitColumns(table);
}

void FitColumns(QTableWidget* table) {
    fitColumns(table);
}

// Columns only grow here. The extra goes on top of the larger of current and needed width: at 80
// wide, needing 100, with 20 extra, the column becomes 120, and a second call makes it 140. A
// negative extra counts as 0.
void WidenColumnsToContents(QTableWidget* table, int column, int extraWidth) {
    for (int c = 0; c < table->columnCount(); ++c) {
        const int needed =
            std::max(contentsWidth(table, c), table->horizontalHeader()->sectionSizeHint(c));
        table->setColumnWidth(c, std::max(table->columnWidth(c), needed) +
                                     (c == column ? std::max(0, extraWidth) : 0));
    }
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
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include <optional>

namespace orv::ui {
namespace {

// One of a style's own icons, asked of the style when it is first drawn or measured.
class StyleIconOnFirstUse : public QIconEngine {
public:
    StyleIconOnFirstUse(QStyle* style, QStyle::StandardPixmap which)
        : style_(style), which_(which) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Even this question loads the picture, since only the style's icon can answer it.
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override { return new StyleIconOnFirstUse(*this); }

private:
    // Asks the style once and keeps the answer. The style may have been deleted by then, which
    // leaves the QPointer null, and the application's current style is asked instead.
    const QIcon& icon() {
        if (!icon_)
            icon_ = (style_ ? style_.data() : QApplication::style())->standardIcon(which_);
        return *icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    std::optional<QIcon> icon_;
};

class HintDelayStyle : public QProxyStyle {
public:
    explicit HintDelayStyle(int delay) : delay_(delay) {}
    // The menu bar's extension button shows only where the bar is too narrow for its menus;
    // its picture is a file, and the first picture file read makes Qt load its icon theme and
    // every picture format it has, which the start of the program need not wait for.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // The late request passes only the icon's number, so a call with an option is answered at
        // once. The engine gets the base style, not this one, which would hand back another
        // deferred icon without end.
        if (which == SP_ToolBarHorizontalExtensionButton && !option)
            return QIcon(new StyleIconOnFirstUse(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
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
    // The desktop entry the windows belong to (Wayland's app id, the task bar's grouping).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
}

void UseBuiltInProgramIcon() {
    // The search through the icon theme takes longer than building the main window's menu,
    // so it waits until the window is up (UseThemeProgramIcon).
    QApplication::setWindowIcon(BuiltInProgramIcon());
}

void UseThemeProgramIcon() {
    // When the theme has no icon, the one set before stays.
    if (const QIcon themed = ThemeProgramIcon(); !themed.isNull())
        QApplication::setWindowIcon(themed);
}

// Can be called again when the ratio changes: the ids of the loaded fonts are kept so that a ratio
// other than 1 can unload them, and a return to 1 loads them again. The substitution is set in
// either case, so the two names resolve without the files.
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
        // A missing file, or one Qt can't load (a negative id), is skipped. If neither loads, the
        // list stays empty and the next call tries again.
        if (QFile::exists(path))
            if (const int id = QFontDatabase::addApplicationFont(path); id >= 0)
                loaded << id;
    }
}

// Setting a style restyles every widget, so an unchanged delay returns early. The new style is
// built over the default one rather than round the current one, so repeated calls don't stack, and
// setStyle takes ownership of it.
void SetHintDelay(int milliseconds) {
    if (auto* current = dynamic_cast<HintDelayStyle*>(QApplication::style());
        current && current->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, nullptr, nullptr) ==
                       milliseconds)
        return;
    QApplication::setStyle(new HintDelayStyle(milliseconds));
}
} // namespace orv::ui
