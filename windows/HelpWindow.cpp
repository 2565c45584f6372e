#include "HelpWindow.h"
#include "WindowFront.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

QList<std::pair<QString, QString>> HelpWindow::mouseActions()
{
    return {
        {QStringLiteral("Перетаскивание левой кнопкой"),
         QStringLiteral("Облёт камерой того, на что она смотрит (не при нажатой Shift)")},
        {QStringLiteral("Перетаскивание правой кнопкой"), QStringLiteral("Сдвиг камеры параллельно плоскости XY")},
        {QStringLiteral("Колесо"), QStringLiteral("Ближе или дальше")},
        {QStringLiteral("Щелчок"),
         QStringLiteral("Камера смотрит на тело, орбиту, сетку или ось под указателем; тело называется в заголовке. "
                        "Подпись тела (F4) — то же, что само тело. Астероид или комета — по точке в четырёх "
                        "пикселях от указателя, если её не заслоняет шар тела")},
        {QStringLiteral("Щелчок правой кнопкой"), QStringLiteral("Меню: «Настройка» и пункты с клавишами ниже")},
    };
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Справка"));

    Table = new QTableWidget(0, 2, this);
    Table->setHorizontalHeaderLabels({QStringLiteral("Мышь и клавиши"), QStringLiteral("Действие")});
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionMode(QAbstractItemView::NoSelection);
    Table->setFocusPolicy(Qt::NoFocus);
    Table->setWordWrap(true);
    Table->setShowGrid(false);
    Table->setAlternatingRowColors(true);
    // A wrapped text's height follows the width its column gets once laid
    // out, and again whenever the window is resized.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    SmallBodies = new QLabel(this);
    SmallBodies->setWordWrap(true);
    SmallBodies->setTextFormat(Qt::RichText);
    SmallBodies->setTextInteractionFlags(Qt::TextSelectableByMouse);

    About = new QLabel(this);
    About->setWordWrap(true);
    About->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table);
    layout->addWidget(SmallBodies);
    layout->addWidget(About);
    layout->addWidget(buttons);
    // Room for every row at the usual font, as far as the screen allows.
    QSize size(680, 720);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void HelpWindow::setActions(const QList<QAction*>& actions)
{
    m_actions.clear();
    for (QAction* action : actions)
        m_actions.append(action);
}

void HelpWindow::setAccuracyReportPath(const QString& path)
{
    m_accuracyReportPath = path;
}

void HelpWindow::setSmallBodyLegend(const QList<std::pair<QColor, QString>>& legend)
{
    m_smallBodyLegend = legend;
}

void HelpWindow::setSmallBodyFolder(const QString& path)
{
    m_smallBodyFolder = path;
}

void HelpWindow::showHelp()
{
    fill();
    ShowInFront(*this);
}

void HelpWindow::fill()
{
    QList<std::pair<QString, QString>> rows = mouseActions();
    for (const QAction* action : std::as_const(m_actions)) {
        if (action && !action->shortcut().isEmpty())
            rows.append({action->shortcut().toString(QKeySequence::NativeText), action->text()});
    }
    Table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        Table->setItem(row, 0, new QTableWidgetItem(rows[row].first));
        Table->setItem(row, 1, new QTableWidgetItem(rows[row].second));
    }
    // The keys' column as wide as its longest entry, and a gap before the
    // texts.
    Table->resizeColumnToContents(0);
    Table->setColumnWidth(0, Table->columnWidth(0) + 16);

    // A square of each class's colour before its name, as the points show it.
    QStringList classes;
    for (const auto& [colour, name] : std::as_const(m_smallBodyLegend))
        classes.append(QStringLiteral("<span style=\"color:%1\">■</span>&nbsp;%2")
                           .arg(colour.name(), name.toHtmlEscaped()));
    SmallBodies->setText(
        QStringLiteral("Малые тела (F12) — точки, цвет по классу: %1. Каждое движется по двухтельной орбите "
                       "от эпохи своих элементов; только выбранное тело при «Точных положениях» (F8) "
                       "считается численно, с притяжением Солнца и восьми планет.")
            .arg(classes.join(QStringLiteral(", "))));
    SmallBodies->setVisible(!m_smallBodyLegend.isEmpty());

    About->setText(QStringLiteral("Клавиши действуют, пока главное окно активно; F1–F12, Shift+F4, Ctrl+S, Ctrl+D, Ctrl+F, Ctrl+O и "
                                  "клавиши времени — и в других окнах программы. Буквы — без Shift, при любой "
                                  "раскладке.\nЛуна (F9) стоит в своём настоящем направлении от Земли, "
                                  "на настоящем расстоянии, умноженном на max(1, F / 20), где F — множитель "
                                  "размеров планет: так её шар не касается земного ни при каком множителе, "
                                  "а при F = 1 она на своём месте.\nСолнечная система, версия %1.\n"
                                  "Насколько положения планет близки к настоящим, рассказано в файле %2.\n"
                                  "Астероиды и кометы читаются при запуске из папки %3 (asteroids.json и "
                                  "comets.json; без них программа работает и без малых тел); свои файлы "
                                  "элементов добавляет «Загрузить элементы…».")
                       .arg(QCoreApplication::applicationVersion(), m_accuracyReportPath, m_smallBodyFolder));
}
