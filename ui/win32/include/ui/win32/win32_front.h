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
// After windows.h.
#include <shellapi.h>

#include <functional>
#include <string_view>
#include <vector>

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
    // Sizes the form's window and places and sizes its controls, with their
    // fonts and pictures, at the form's resolution; at the top-left corner
    // given, else where the window is.
    void layOut(OpenForm& form, const POINT* corner = nullptr);
    void placeControl(const OpenForm& form, Item& item);
    // The form's monitor has another resolution (WM_DPICHANGED): it is laid
    // out again at that one, in the rectangle Windows suggests.
    void dpiChanged(OpenForm& form, int dpi, const RECT& suggested);
    void createMenus(OpenForm& form);
    void centre(OpenForm& form) const;
    // Gives the form the program's icon (the main window, About) or none,
    // once it is shown; the icon is read the first time it is given at the
    // form's resolution.
    void setIcons(OpenForm& form);
    void destroy(OpenForm& form);

    // The form on top: the last open form that is not closing.
    [[nodiscard]] OpenForm* top() const { return forms_.top(); }
    [[nodiscard]] OpenForm* find(HWND hwnd) const;
    // The item of a control of an open form, or none.
    [[nodiscard]] Item* item(ControlRef control) const;
    [[nodiscard]] HWND topWindow() const;
    // The font at this resolution, made the first time it is asked for.
    HFONT font(Font font, int dpi) const;
    // Runs one of the flow's handlers, then a close that it asked for.
    void dispatch(OpenForm& form, const std::function<void(FormFlow&)>& handler);
    void closeAsked(OpenForm& form);
    bool preTranslate(MSG& message) const;
    // Hands the files dropped on the form to its flow, and ends the drop.
    void filesDropped(OpenForm& form, HDROP drop);
    // Gives the keyboard back to the control that had it, when it can still
    // take it; false when it cannot.
    static bool restoreFocus(OpenForm& form);
    // Shows the tip of the menu item selected beside it, or hides the tip.
    void menuSelected(OpenForm& form, UINT id, UINT flags, HMENU menu);
    static void hideMenuTip(OpenForm& form);

    HINSTANCE instance_;
    FormStack<OpenForm> forms_;
    struct MadeFont {
        Font font;
        int dpi = 0;
        HFONT handle = nullptr;
    };
    mutable std::vector<MadeFont> fonts_;
    struct Icons {
        int dpi = 0;
        HICON big = nullptr;
        HICON small = nullptr;
    };
    std::vector<Icons> icons_;
    int quitCode_ = 0;
    bool running_ = false;
};

}  // namespace talvane::ui::win32
