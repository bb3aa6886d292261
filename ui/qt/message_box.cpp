#include "ui/qt/message_box.h"

#include <QIcon>
#include <QMessageBox>
#include <utility>

namespace talvane::ui {
namespace {

MessageBox::Responder& responder() {
    static MessageBox::Responder instance;
    return instance;
}

}  // namespace

std::unique_ptr<QMessageBox> MessageBox::build(QWidget* parent, const Message& message) {
    const bool caution = message.kind == Message::Kind::Caution;
    const bool yesNo = message.kind == Message::Kind::YesNo || caution;
    // Some styles draw a bare carriage return as a space: the box gets line
    // feeds.
    const QString shown = QString::fromStdString(message.textWithBreaks("\n"));
    const bool exclamation = message.kind == Message::Kind::Exclamation || caution;
    auto box = std::make_unique<QMessageBox>(exclamation ? QMessageBox::Warning : QMessageBox::Information,
                                             QString::fromStdString(message.title), shown,
                                             yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // Its owner's icon is not its own.
    box->setWindowIcon(QIcon());
    // The texts are plain: nothing in them is markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(caution ? QMessageBox::No : yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

bool MessageBox::show(QWidget* parent, const Message& message) {
    if (responder()) {
        return responder()(message);
    }
    const auto box = build(parent, message);
    const int answer = box->exec();
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

void MessageBox::setResponder(Responder answer) {
    responder() = std::move(answer);
}

}  // namespace talvane::ui
