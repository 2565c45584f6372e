#include "FindWindow.h"
#include "WindowFront.h"

#include "Bodies.h"
#include "SmallBodyCatalog.h"
#include "SmallBodyPick.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

#include <vector>

namespace {

QString nameOf(int body)
{
    const std::string_view name = BodyName(body);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// "Меркурий или Марс", "Солнце, Сатурн или Луна".
QString listed(const std::vector<int>& bodies)
{
    QString text;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (i > 0)
            text += i + 1 == bodies.size() ? QStringLiteral(" или ") : QStringLiteral(", ");
        text += nameOf(bodies[i]);
    }
    return text;
}

// "1 Ceres (A801 AA), 2688 Halley (1982 HG1) и ещё 3".
QString listedSmallBodies(const SmallBodyCatalog& catalog, const std::vector<std::size_t>& indices,
                          std::size_t count)
{
    QStringList labels;
    for (const std::size_t i : indices)
        labels << QString::fromStdString(SmallBodyLabel(catalog.Elements(i)));
    QString text = labels.join(QStringLiteral(", "));
    if (count > indices.size())
        text += QStringLiteral(" и ещё %1").arg(count - indices.size());
    return text;
}

// How many small bodies a message names.
constexpr std::size_t kSmallBodiesListed = 5;

} // namespace

FindWindow::FindWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Найти тело"));

    NameField = new QLineEdit(this);
    NameField->setPlaceholderText(QStringLiteral("Плутон, Pluto, плу…"));
    for (const BodyRow& row : Bodies) {
        m_bodyNames << QString::fromUtf8(row.name.data(), qsizetype(row.name.size()));
        m_bodyNames << QString::fromUtf8(row.englishName.data(), qsizetype(row.englishName.size()));
    }
    // Offered anew for each text typed: thousands of small bodies are too
    // many to offer at once, and those that fit the text are few.
    m_offered = new QStringListModel(m_bodyNames, this);
    auto* completer = new QCompleter(m_offered, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    NameField->setCompleter(completer);
    auto* label = new QLabel(QStringLiteral("Название тела, по-русски или по-английски:"), this);
    label->setBuddy(NameField);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Найти"));
    Buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));

    Message = new QLabel(this);
    Message->setWordWrap(true);
    Message->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(NameField, 1, 0);
    layout->addWidget(Message, 2, 0);
    layout->addWidget(Buttons, 3, 0);
    NameField->setMinimumWidth(280);
    // The window grows to show a message and shrinks back without one.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Before the completer looks at the text, which the field does after
    // telling of the edit.
    connect(NameField, &QLineEdit::textEdited, this, &FindWindow::offerNames);
    connect(NameField, &QLineEdit::returnPressed, this, &FindWindow::accept);
    connect(Buttons, &QDialogButtonBox::accepted, this, &FindWindow::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &FindWindow::reject);
    connect(NameField, &QLineEdit::textChanged, this, [this] {
        Message->clear();
        Message->hide();
    });
}

void FindWindow::showFind()
{
    Message->clear();
    Message->hide();
    ShowInFront(*this);
    NameField->setFocus(Qt::OtherFocusReason);
    NameField->selectAll();
}

void FindWindow::offerNames(const QString& text)
{
    QStringList names = m_bodyNames;
    if (m_smallBodies) {
        for (const std::string& name : m_smallBodies->Completions(text.trimmed().toStdString(), kSmallBodiesOffered))
            names << QString::fromStdString(name);
    }
    if (names != m_offered->stringList())
        m_offered->setStringList(names);
}

void FindWindow::accept()
{
    const QString text = NameField->text().trimmed();
    const std::vector<int> found = BodiesNamed(text.toStdString());
    const auto done = [this] {
        Message->clear();
        Message->hide();
        QDialog::accept();
    };
    if (found.size() == 1) {
        done();
        emit bodyChosen(found.front());
        return;
    }
    // The table's bodies first; a small body where none of them is meant.
    SmallBodyCatalog::FindResult small;
    if (m_smallBodies && !text.isEmpty())
        small = m_smallBodies->Find(text.toStdString(), kSmallBodiesListed);
    if (small.matchCount == 1) {
        done();
        emit smallBodyChosen(int(small.matches.front()));
        return;
    }
    if (small.matchCount > 1) {
        refuse(QStringLiteral("«%1» — так зовутся несколько тел: %2. Введите номер или обозначение.")
                   .arg(text, listedSmallBodies(*m_smallBodies, small.matches, small.matchCount)));
    } else if (found.empty() && !small.beginnings.empty()) {
        refuse(QStringLiteral("«%1» — начало названий: %2. Допишите название.")
                   .arg(text, listedSmallBodies(*m_smallBodies, small.beginnings, small.beginnings.size())));
    } else if (text.isEmpty()) {
        refuse(QStringLiteral("Введите название тела, например «Плутон», «Pluto» или «плу»."));
    } else if (found.empty()) {
        QStringList all;
        for (const BodyRow& row : Bodies)
            all << nameOf(row.number);
        QString answer = QStringLiteral("Тела «%1» нет. Есть: %2 (и их английские названия)").arg(text, all.join(", "));
        if (m_smallBodies && !m_smallBodies->Empty())
            answer += QStringLiteral(", а также астероиды и кометы по номеру, имени или обозначению");
        refuse(answer + QStringLiteral("."));
    } else {
        refuse(QStringLiteral("«%1» — начало названий: %2. Допишите название.").arg(text, listed(found)));
    }
}

void FindWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter in the field has found already (returnPressed), also while the
    // names offered are shown, when the list takes Enter and the default
    // button never sees it: here it would find a second time.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == NameField) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FindWindow::refuse(const QString& text)
{
    Message->setText(text);
    Message->show();
    NameField->setFocus(Qt::OtherFocusReason);
}
