// The native Windows front: draws the forms with the Windows API (windows,
// standard controls, the common-controls progress bar, the common file-open
// dialog, message boxes, menus and accelerators) and carries out the flows.
// Unicode throughout: the flows' UTF-8 texts become UTF-16 here.
//
// Each form's window (class "TalvaneForm") and each of its controls' windows
// carries its name from the form's data as the window property "TalvaneName":
// a UTF-16 string of this process, as long as the window exists.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "ui/form_stack.h"
#include "ui/front.h"
#include "ui/win32/form.h"

namespace talvane::ui::win32 {

class Win32Front final : public Front {
public:
    explicit Win32Front(HINSTANCE instance = nullptr);
    ~Win32Front() override;

    // Creates the program's top-level window for the flow, loads it, centres
    // it on the screen and shows it; it is not modal and returns at once.
    HWND openMainWindow(FormFlow& flow, int show = SW_SHOWNORMAL);
    // Runs the message loop until the main window has closed; the exit code.
    int run();

    // Front
    bool showMessage(const Message& message) override;
    std::optional<std::filesystem::path> askOpenFile(const FileRequest& request) override;
    void showModal(FormFlow& flow) override;
    void close(std::string_view form) override;
    void setText(ControlRef control, std::string_view text) override;
    void setToolTip(ControlRef control, std::string_view text) override;
    void setVisible(ControlRef control, bool visible) override;
    void setChecked(ControlRef control, bool checked) override;
    void setEnabled(ControlRef control, bool enabled) override;
    void setColours(ControlRef control, Colour background, Colour text) override;
    void setTextColour(ControlRef control, Colour text) override;
    void setFormColour(std::string_view form, Colour background) override;
    void setItems(ControlRef control, std::span<const std::string_view> items) override;
    void setMenuList(ControlRef control, std::span<const MenuEntry> entries) override;
    void setRange(ControlRef control, int minimum, int maximum) override;
    void setValue(ControlRef control, int value) override;
    void progressFinished(ControlRef control) override;
    bool loadPicture(ControlRef control, std::string_view windowsPath) override;
    [[nodiscard]] int textWidth(Font font, std::string_view text) const override;
    [[nodiscard]] int linesHeight(Font font, int lines) const override;

private:
    static LRESULT CALLBACK formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(OpenForm& form, UINT message, WPARAM wParam, LPARAM lParam);
    // A menu item, a button or a combo box told the form of the user's act;
    // false when it was none of the form's.
    bool command(OpenForm& form, UINT id, UINT code, LPARAM control);

    // form.cpp: making and ending a form's window.
    OpenForm& create(FormFlow& flow, HWND owner);
    void createControl(OpenForm& form, Item& item, bool& firstOption);
    void createMenus(OpenForm& form);
    void centre(OpenForm& form) const;
    // Gives the form the program's icon (the main window, About) or none,
    // once it is shown; the icon is read the first time it is given.
    void setIcons(const OpenForm& form);
    void destroy(OpenForm& form);

    // The form on top: the last open form that is not closing.
    [[nodiscard]] OpenForm* top() const { return forms_.top(); }
    [[nodiscard]] OpenForm* find(HWND hwnd) const;
    // The item of a control of an open form, or none.
    [[nodiscard]] Item* item(ControlRef control) const;
    [[nodiscard]] HWND topWindow() const;
    HFONT font(Font font) const;
    // The pixels of a twips measure on this screen (15 twips a pixel at 96
    // dots per inch).
    [[nodiscard]] int scaled(int twips) const;
    // Runs one of the flow's handlers, then a close that it asked for.
    void dispatch(OpenForm& form, const std::function<void(FormFlow&)>& handler);
    void closeAsked(OpenForm& form);
    bool preTranslate(MSG& message) const;

    HINSTANCE instance_;
    int dpi_ = 96;
    FormStack<OpenForm> forms_;
    mutable HFONT fonts_[2][2] = {};  // [size][bold]
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    int quitCode_ = 0;
    bool running_ = false;
};

}  // namespace talvane::ui::win32
