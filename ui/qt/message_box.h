// The program's modal messages: an exclamation with OK, or a question with an
// information icon and Yes and No.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

class QMessageBox;
class QWidget;

namespace talvane::ui {

struct Message {
    enum class Kind {
        Exclamation,  // exclamation icon; OK
        YesNo,        // information icon; Yes and No
    };
    Kind kind = Kind::Exclamation;
    QString title;
    // Lines are joined by a carriage return, as the program's texts are.
    QString text;

    static Message exclamation(std::string_view title, std::string_view text);
    static Message yesNo(std::string_view title, std::string_view text);
};

class MessageBox {
public:
    // Shows the message modally over parent; true when it was answered with
    // OK or Yes.
    static bool show(QWidget* parent, const Message& message);

    // The box that show() puts on screen, not yet shown.
    static std::unique_ptr<QMessageBox> build(QWidget* parent, const Message& message);

    // For tests: while set, show() hands every message to the responder
    // instead of putting a box on screen, and returns its answer.
    using Responder = std::function<bool(const Message&)>;
    static void setResponder(Responder responder);
};

}  // namespace talvane::ui
