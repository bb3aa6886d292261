// The main window's file-open dialog: a filter list and a starting folder,
// giving back the chosen file name.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace talvane::ui {

class FileOpenDialog : public QObject {
    Q_OBJECT
public:
    explicit FileOpenDialog(QObject* parent = nullptr);

    // The list of file types, as nameFilters() gives it; the first entry is
    // selected.
    QStringList filters;
    QString initialFolder;
    // The name last chosen; empty until a file is chosen, and again after the
    // dialog was cancelled.
    QString fileName;

    // Shows the dialog modally over parent and sets fileName.
    void showOpen(QWidget* parent);

    // The dialog that showOpen() puts on screen, not yet shown.
    std::unique_ptr<QFileDialog> build(QWidget* parent) const;

    // For tests: while set, showOpen() takes the responder's answer as the
    // chosen name (empty: cancelled) instead of putting a dialog on screen.
    using Responder = std::function<QString(const FileOpenDialog&)>;
    static void setResponder(Responder responder);
};

}  // namespace talvane::ui
