/*
 * Asks for one existing file and leaves the answer in fileName, empty when the user cancels.
 * showOpen either lets an installed responder answer, with no window shown, or builds the Qt
 * dialog from filters and initialFolder and runs it modally.
 */
#include "ui/qt/file_open_dialog.h"

#include <QFileDialog>
#include <QIcon>
#include <utility>

namespace talvane::ui {
namespace {

// Shared by all instances, and created on first use. While it is empty, the real dialog is shown.
FileOpenDialog::Responder& responder() {
    static FileOpenDialog::Responder instance;
    return instance;
}

}  // namespace

FileOpenDialog::FileOpenDialog(QObject* parent) : QObject(parent) {}

std::unique_ptr<QFileDialog> FileOpenDialog::build(QWidget* parent) const {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // The same dialog on every system, one that tests can drive.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Its owner's icon is not its own.
    dialog->setWindowIcon(QIcon());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setNameFilters(filters);
    // first() must not be called on an empty list.
    if (!filters.isEmpty()) {
        dialog->selectNameFilter(filters.first());
    }
    dialog->setDirectory(initialFolder);
    return dialog;
}

void FileOpenDialog::showOpen(QWidget* parent) {
    if (responder()) {
        fileName = responder()(*this);
        return;
    }
    const auto dialog = build(parent);
    fileName = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()
                   ? dialog->selectedFiles().constFirst()
                   : QString();
}

// Passing an empty responder brings the real dialog back.
void FileOpenDialog::setResponder(Responder answer) {
    responder() = std::move(answer);
}

}  // namespace talvane::ui
