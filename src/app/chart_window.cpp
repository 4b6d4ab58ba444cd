#include "chart_window.h"

#include <QChartView>
#include <QFileDialog>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "notices.h"

ChartWindow::ChartWindow(QChart* chart, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chart_window"));
    setWindowTitle(QStringLiteral("統計 - Pelmora"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The quiz window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("chart_tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* save = tools->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                     QStringLiteral("画像として保存…"));
    save->setObjectName(QStringLiteral("save_png_action"));
    save->setToolTip(QStringLiteral("グラフを PNG 画像として保存します"));
    connect(save, &QAction::triggered, this, &ChartWindow::ask_save_png);

    chart_view = new QChartView(chart, this); // the view takes the chart
    chart_view->setObjectName(QStringLiteral("chart_view"));
    chart_view->setRenderHint(QPainter::Antialiasing);
    chart_view->setFrameShape(QFrame::NoFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(chart_view, 1);

    // The chart itself is 10 × 5 inches at 100 pixels an inch.
    resize(1000, 500 + tools->sizeHint().height());
}

void ChartWindow::ask_save_png() {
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
    if (chart_view->grab().save(path, "PNG"))
        return true;
    notices::error("エラー", "グラフの画像を保存できませんでした。");
    return false;
}
