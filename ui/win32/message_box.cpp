/*
 * Shows a message in the system's message box over an optional owner window and reports the answer
 * as a bool. The kind picks buttons and icon: yes and no, or a lone OK.
 */
#include "ui/win32/message_box.h"

#include "ui/win32/text.h"

namespace talvane::ui::win32 {

bool showMessageBox(HWND owner, const Message& message) {
    const bool yesNo = message.kind == Message::Kind::YesNo;
    // A message box breaks lines at CR LF.
    const std::wstring text = widen(message.textWithBreaks("\r\n"));
    // Without an owner, MB_TASKMODAL disables the thread's other top-level windows instead.
    const int answer = MessageBoxW(owner, text.c_str(), widen(message.title).c_str(),
                                   (yesNo                                        ? MB_YESNO | MB_ICONINFORMATION
                                    : message.kind == Message::Kind::Information ? MB_OK | MB_ICONINFORMATION
                                                                                 : MB_OK | MB_ICONEXCLAMATION) |
                                       (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL));
    return answer == IDOK || answer == IDYES;
}

}  // namespace talvane::ui::win32
