#include "chart_window.h"

#include <QActionGroup>
#include <QChartView>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "daily_chart.h"
#include "day_labels.h"
#include "notices.h"

namespace pelmora::chart {

namespace {

struct Zoom {
    qsizetype span; // 0: all days
    const char* name;
    const char* text;
    const char* tip;
    QKeyCombination key;
};

const Zoom ZOOMS[] = {
    {30, "zoom_30_action", "30日分", "30日分ずつ表示します（Alt+3）", Qt::ALT | Qt::Key_3},
    {90, "zoom_90_action", "90日分", "90日分ずつ表示します（Alt+9）", Qt::ALT | Qt::Key_9},
    {0, "zoom_all_action", "すべて", "すべての日を表示します（Alt+A）", Qt::ALT | Qt::Key_A},
};

} // namespace

ChartWindow::ChartWindow(DailyChart* chart, QWidget* footer, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chart_window"));
    setWindowTitle(QStringLiteral("統計 - Pelmora"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Left on Qt::WA_QuitOnClose: like the quiz window, an open chart keeps the
    // program running, which ends when its last window closes.

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("chart_tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* save = tools->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                     QStringLiteral("画像として保存…"));
    save->setObjectName(QStringLiteral("save_png_action"));
    save->setToolTip(QStringLiteral("グラフを表示のとおり PNG 画像として保存します（Ctrl+S）"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &ChartWindow::ask_save_png);

    // A closer look only where there is more to see than the closest look shows.
    const qsizetype days = chart->day_count();
    if (days > ZOOMS[0].span) {
        tools->addSeparator();
        auto* shows = new QLabel(QStringLiteral("表示："), tools);
        shows->setTextFormat(Qt::PlainText);
        tools->addWidget(shows);
        auto* group = new QActionGroup(this);
        for (const Zoom& zoom : ZOOMS) {
            if (zoom.span >= days)
                continue;
            QAction* action = tools->addAction(QString::fromUtf8(zoom.text));
            action->setObjectName(QString::fromLatin1(zoom.name));
            action->setToolTip(QString::fromUtf8(zoom.tip));
            action->setShortcut(zoom.key);
            action->setCheckable(true);
            action->setChecked(zoom.span == 0);
            group->addAction(action);
            // Tab reaches the choice too, not only the shortcut.
            tools->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
            const qsizetype span = zoom.span;
            connect(action, &QAction::triggered, this, [this, span] { show_span(span); });
        }
    }

    chart_view = new QChartView(chart, this); // the view takes the chart
    chart_view->setObjectName(QStringLiteral("chart_view"));
    chart_view->setRenderHint(QPainter::Antialiasing);
    chart_view->setFrameShape(QFrame::NoFrame);

    day_scroll = new QScrollBar(Qt::Horizontal, this);
    day_scroll->setObjectName(QStringLiteral("day_scroll"));
    day_scroll->setAccessibleName(QStringLiteral("表示する日"));
    day_scroll->setFocusPolicy(Qt::StrongFocus); // arrow and page keys move along the days
    day_scroll->installEventFilter(this);
    day_scroll->hide();
    connect(day_scroll, &QScrollBar::valueChanged, this, &ChartWindow::scroll_to);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(chart_view, 1);
    layout->addWidget(day_scroll);
    int extra = 0;
    if (footer) {
        layout->addWidget(footer);
        // A wrapping text is as tall as the window's width makes it.
        extra = footer->hasHeightForWidth() ? footer->heightForWidth(1000)
                                            : footer->sizeHint().height();
    }

    // The chart itself is 10 × 5 inches at 100 pixels an inch.
    resize(1000, 500 + tools->sizeHint().height() + extra);
}

DailyChart* ChartWindow::chart() const {
    return static_cast<DailyChart*>(chart_view->chart());
}

void ChartWindow::show_span(qsizetype span) {
    DailyChart* c = chart();
    const QSignalBlocker quiet(day_scroll);
    if (span == 0) {
        c->show_all();
        day_scroll->hide();
        return;
    }
    // The last day shown stays in place, whatever a column was before.
    const DayRange range =
        zoomed_range(static_cast<std::size_t>(c->day_count()), static_cast<std::size_t>(span),
                     static_cast<std::size_t>(c->last_day_shown()));
    const auto first = static_cast<qsizetype>(range.first);
    const auto count = static_cast<qsizetype>(range.count);
    c->show_days(first, count);
    day_scroll->setRange(0, static_cast<int>(c->day_count() - count));
    day_scroll->setPageStep(static_cast<int>(count));
    day_scroll->setValue(static_cast<int>(first));
    day_scroll->setVisible(count < c->day_count());
}

void ChartWindow::scroll_to(int first) {
    // The scroll bar moves a stretch of days; with every column shown it is hidden
    // and has nothing to move.
    if (chart()->all_shown())
        return;
    chart()->show_days(first, chart()->shown_count());
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    // A horizontal QScrollBar steps away from the arrow key pressed; these move the
    // days the way the arrow points.
    if (watched == day_scroll && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            day_scroll->triggerAction(key == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                           : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// A file dialog reads Qt's own settings file (QtProject.conf in the user's
// configuration folder) when it is made, and rewrites it when it is destroyed,
// whatever its options. The program keeps nothing outside its data folder, so the
// user-scope settings are placed where no file can be: nothing is read or written,
// and the dialog remembers its folder only while the program runs. Nothing else
// here uses QSettings.
void keep_dialog_settings_in_memory() {
    static const bool set = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null"));
        return true;
    }();
    (void)set;
}

} // namespace

void ChartWindow::ask_save_png() {
    keep_dialog_settings_in_memory();
    auto* dialog = new QFileDialog(this, QStringLiteral("グラフを画像として保存"), QString(),
                                   QStringLiteral("PNG 画像 (*.png)"));
    dialog->setObjectName(QStringLiteral("save_png_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->selectFile(QStringLiteral("daily_stats.png"));
    connect(dialog, &QFileDialog::fileSelected, this, &ChartWindow::save_png);
    dialog->open(); // modal to this window only: the quiz window stays usable
}

bool ChartWindow::save_png(const QString& path) {
    // Written beside the destination and renamed over it only when complete: a
    // failed save leaves no broken image, and an earlier image stays as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && chart_view->grab().save(&file, "PNG") && file.commit())
        return true;
    messages::notices::error("エラー", "グラフの画像を保存できませんでした。");
    return false;
}

} // namespace pelmora::chart
