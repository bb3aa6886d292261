#include "ui/win32/accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <utility>

#include "ui/win32/system_library.h"
#include "ui/win32/text.h"

namespace talvane::ui::win32 {
namespace {

// oleacc.dll and oleaut32.dll, loaded when a screen reader first asks: a
// window nobody listens to never needs them.
struct Accessibility {
    using CreateStandard = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using ResultFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using AllocString = BSTR(WINAPI*)(const OLECHAR*, UINT);
    CreateStandard createStandard = nullptr;
    ResultFromObject resultFromObject = nullptr;
    AllocString allocString = nullptr;

    [[nodiscard]] bool present() const {
        return createStandard != nullptr && resultFromObject != nullptr && allocString != nullptr;
    }

    static const Accessibility& get() {
        static const Accessibility loaded = [] {
            // The object is handed over through COM: the window's thread is
            // an apartment (already one, in either model, is as good).
            using Initialize = HRESULT(WINAPI*)(LPVOID, DWORD);
            if (const auto initialize = systemFunction<Initialize>(L"ole32.dll", "CoInitializeEx")) {
                initialize(nullptr, COINIT_APARTMENTTHREADED);
            }
            return Accessibility{
                systemFunction<CreateStandard>(L"oleacc.dll", "CreateStdAccessibleObject"),
                systemFunction<ResultFromObject>(L"oleacc.dll", "LresultFromObject"),
                systemFunction<AllocString>(L"oleaut32.dll", "SysAllocStringLen"),
            };
        }();
        return loaded;
    }
};

LONG systemRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case AccessibleRole::RadioButton: return ROLE_SYSTEM_RADIOBUTTON;
        case AccessibleRole::ComboBox: return ROLE_SYSTEM_COMBOBOX;
        case AccessibleRole::StaticText: return ROLE_SYSTEM_STATICTEXT;
        case AccessibleRole::Graphic: return ROLE_SYSTEM_GRAPHIC;
        case AccessibleRole::ProgressBar: return ROLE_SYSTEM_PROGRESSBAR;
        case AccessibleRole::Grouping: return ROLE_SYSTEM_GROUPING;
        case AccessibleRole::None: break;
    }
    return ROLE_SYSTEM_CLIENT;
}

bool isSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Windows' own accessible object of a window, with the name and role
// given (no role: Windows' own). Everything else is Windows' object's: its
// state, place, children and actions; an interface other than IAccessible is
// asked of it. (It ends in its own Release, never through the interface,
// whose destructor need not be virtual.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Named final : public IAccessible {
public:
    Named(IAccessible* standard, std::wstring name, LONG role)
        : standard_(standard), name_(std::move(name)), role_(role) {}
    Named(const Named&) = delete;
    Named& operator=(const Named&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
            IsEqualIID(iid, __uuidof(IAccessible))) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return standard_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* wrong) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, wrong);
    }

    // IAccessible: the name and role of the control itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!isSelf(child)) {
            return standard_->get_accName(child, name);
        }
        if (name == nullptr) {
            return E_INVALIDARG;
        }
        *name = Accessibility::get().allocString(name_.data(), static_cast<UINT>(name_.size()));
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!isSelf(child) || role_ == 0) {
            return standard_->get_accRole(child, role);
        }
        if (role == nullptr) {
            return E_INVALIDARG;
        }
        role->vt = VT_I4;
        role->lVal = role_;
        return S_OK;
    }

    // IAccessible: the rest as Windows has it.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    ~Named() { standard_->Release(); }

    IAccessible* standard_;
    std::wstring name_;
    LONG role_;
    LONG references_ = 1;
};
#pragma GCC diagnostic pop

// The subclasses' identifiers: a control of the form's, a combo box's text
// box, or the group window of the control that begins its group.
constexpr UINT_PTR kControl = 1;
constexpr UINT_PTR kComboText = 2;
constexpr UINT_PTR kGroup = 3;

// The answer to WM_GETOBJECT for the client area: the window's object as
// Windows makes it, with this name and role; false when there is none
// (Windows then answers as it would).
bool answer(HWND window, WPARAM flags, std::string_view name, LONG role, LRESULT& result) {
    const Accessibility& oleacc = Accessibility::get();
    IAccessible* standard = nullptr;
    if (!oleacc.present() || FAILED(oleacc.createStandard(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                          reinterpret_cast<void**>(&standard)))) {
        return false;
    }
    auto* named = new Named(standard, widen(name), role);
    result = oleacc.resultFromObject(__uuidof(IAccessible), flags, named);
    named->Release();
    return result > 0;
}

LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
    const auto& control = *reinterpret_cast<const Control*>(data);
    switch (message) {
        case WM_GETOBJECT:
            // Compared as a DWORD: on 64-bit Windows lParam may come sign-extended.
            if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
                const std::string_view name = id == kGroup ? control.group : control.accessibleName;
                const LONG role = id == kGroup       ? systemRole(AccessibleRole::Grouping)
                                  : id == kComboText ? 0
                                                     : systemRole(accessibleRole(control.kind));
                if (LRESULT result = 0; answer(window, wParam, name, role, result)) {
                    return result;
                }
            }
            break;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            if (id == kGroup) {
                ValidateRect(window, nullptr);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            if (id == kGroup) {
                return 1;
            }
            break;
        case WM_NCDESTROY: RemoveWindowSubclass(window, &subclassProc, id); break;
        default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void nameForScreenReader(HWND window, const Control& control) {
    if (window == nullptr || control.accessibleName.empty()) {
        return;
    }
    const auto data = reinterpret_cast<DWORD_PTR>(&control);
    SetWindowSubclass(window, &subclassProc, kControl, data);
    if (control.kind == ControlKind::ComboBox) {
        // The keyboard is in its text box: that is what a screen reader names.
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        if (GetComboBoxInfo(window, &parts) && parts.hwndItem != nullptr) {
            SetWindowSubclass(parts.hwndItem, &subclassProc, kComboText, data);
        }
    }
}

HWND makeGroupWindow(HWND form, HINSTANCE instance, const Control& first) {
    // WS_EX_TRANSPARENT: the controls below are not clipped by it; a group
    // box answers a click with HTTRANSPARENT, so it reaches them. A group
    // of its own (WS_GROUP) that no arrow key moves into.
    HWND group =
        CreateWindowExW(WS_EX_TRANSPARENT, L"BUTTON", widen(first.group).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_GROUP | BS_GROUPBOX, 0, 0, 0, 0, form, nullptr, instance, nullptr);
    if (group != nullptr) {
        SetWindowSubclass(group, &subclassProc, kGroup, reinterpret_cast<DWORD_PTR>(&first));
    }
    return group;
}

}  // namespace talvane::ui::win32
