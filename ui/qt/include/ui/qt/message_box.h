// The program's modal messages: an exclamation with OK, or a question with an
// information icon and Yes and No.
#pragma once

#include <functional>
#include <memory>

#include "ui/front.h"

class QMessageBox;
class QWidget;

namespace talvane::ui {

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
