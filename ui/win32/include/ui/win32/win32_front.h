// The native Windows front: draws the forms with the Windows API (windows,
// standard controls, the common-controls progress bar, the common file-open
// dialog, message boxes, menus and accelerators) and carries out the flows.
// Unicode throughout: the flows' UTF-8 texts become UTF-16 here.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/saved_game_finder.h"
#include "ui/front.h"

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
    void setEnabled(ControlRef control, bool enabled) override;
    void setColours(ControlRef control, Colour background, Colour text) override;
    void setTextColour(ControlRef control, Colour text) override;
    void setFormColour(std::string_view form, Colour background) override;
    void setItems(ControlRef control, std::span<const std::string_view> items) override;
    void setRange(ControlRef control, int minimum, int maximum) override;
    void setValue(ControlRef control, int value) override;
    void progressFinished(ControlRef control) override;
    bool loadPicture(ControlRef control, std::string_view windowsPath) override;
    [[nodiscard]] int textWidth(Font font, std::string_view text) const override;

    // Each control's window has the identifier 100 + its index in its form's
    // controls (GetDlgItem).
    //
    // What a user sees, by the forms' names: the open form's window, a
    // control's window (none for a form or control not open), the tooltip's
    // text, and whether a picture control has a picture. For tests.
    [[nodiscard]] HWND window(std::string_view form) const;
    [[nodiscard]] HWND control(ControlRef control) const;
    [[nodiscard]] std::wstring toolTip(ControlRef control) const;
    [[nodiscard]] bool hasPicture(ControlRef control) const;
    // The pixels of a twips measure on this screen (15 twips a pixel at 96
    // dots per inch).
    [[nodiscard]] int scaled(int twips) const;

    struct OpenForm;

private:
    static LRESULT CALLBACK formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(OpenForm& form, UINT message, WPARAM wParam, LPARAM lParam);

    OpenForm& create(FormFlow& flow, HWND owner);
    void createControls(OpenForm& form);
    void createMenus(OpenForm& form);
    void centre(OpenForm& form) const;
    void destroy(OpenForm& form);
    void composeBackground(OpenForm& form);
    // The form on top: the last open form that is not closing.
    [[nodiscard]] OpenForm* top() const;
    [[nodiscard]] OpenForm* find(std::string_view form) const;
    [[nodiscard]] OpenForm* find(HWND hwnd) const;
    struct Item;
    [[nodiscard]] Item* item(ControlRef control) const;
    HFONT font(Font font) const;
    // The flow's handler of a control, then a close that it asked for.
    void dispatch(OpenForm& form, std::string_view control);
    void dispatchText(OpenForm& form, std::string_view control, std::string_view text);
    void closeAsked(OpenForm& form);
    bool preTranslate(MSG& message) const;

    HINSTANCE instance_;
    int dpi_ = 96;
    std::vector<std::unique_ptr<OpenForm>> forms_;
    mutable HFONT fonts_[2][2] = {};  // [size][bold]
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    int quitCode_ = 0;
    bool running_ = false;
};

// Where the file dialog starts for its fixed Windows folder (UTF-8): that
// folder when it exists, else the first Tactics folder of the game that the
// search for saved games finds in environment (on 64-bit Windows, Program
// Files (x86), then a VirtualStore copy), else the fixed folder as given,
// which the dialog has always been handed.
std::wstring dialogStartFolder(std::string_view windowsFolder, const FinderEnvironment& environment);

// UTF-8 and UTF-16.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

}  // namespace talvane::ui::win32
