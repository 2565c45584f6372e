#include "ElementsDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

const QString kTitle = QStringLiteral("Загрузить элементы");

QString& lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void OpenElementsDialog(QWidget* parent, const std::function<void(const QString& path)>& chosen)
{
    auto* dialog = new QFileDialog(parent, kTitle);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("Элементы орбит (*.json *.dat *.txt *.DAT *.TXT)"),
                            QStringLiteral("Все файлы (*)")});
    dialog->setDirectory(lastFolder().isEmpty() ? QDir::homePath() : lastFolder());
    QObject::connect(dialog, &QFileDialog::fileSelected, parent, [chosen](const QString& path) {
        lastFolder() = QFileInfo(path).absolutePath();
        chosen(path);
    });
    dialog->open();
}

void ShowElementsLoadMessage(QWidget* parent, const QString& text, bool warning)
{
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, kTitle, text,
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
