/*
 * Turns a flow's message into a Windows message box: its kind selects the buttons and icon, and
 * the answer is true for OK or Yes, false for anything else.
 */
#include "ui/win32/message_box.h"

#include "ui/win32/text.h"

namespace talvane::ui::win32 {

UINT messageBoxStyle(const Message& message) {
    switch (message.kind) {
        case Message::Kind::YesNo: return MB_YESNO | MB_ICONINFORMATION;
        case Message::Kind::Information: return MB_OK | MB_ICONINFORMATION;
        // No, the second button, is the default here, so pressing Enter at once does not agree.
        case Message::Kind::Caution: return MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
        case Message::Kind::Exclamation: break;
    }
    return MB_OK | MB_ICONEXCLAMATION;
}

bool showMessageBox(HWND owner, const Message& message) {
    // A message box breaks lines at CR LF.
    const std::wstring text = widen(message.textWithBreaks("\r\n"));
    const int answer = MessageBoxW(owner, text.c_str(), widen(message.title).c_str(),
                                   messageBoxStyle(message) | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL));
    return answer == IDOK || answer == IDYES;
}

}  // namespace talvane::ui::win32
