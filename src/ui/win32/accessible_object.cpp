/*
 * Answers WM_GETOBJECT with a COM object that stands in front of the system's accessible object
 * for the window. answerGetObject gets the inner object from standardObject, wraps it in
 * DescribedAccessible and turns the wrapper into a message result. The wrapper answers for the
 * control itself where the description has something to say and hands the other questions to the
 * inner object. The oleacc functions are bound at run time, so none may be called until the
 * complete flag has been checked, which standardObject does first.
 */
#include "ui/win32/accessible_object.h"

#include <oleacc.h>

#include "sys/win32/system_library.h"

namespace ui::win32 {
namespace {

// A BSTR of the text, owned by whoever receives it.
HRESULT copyToBstr(const std::u16string& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
    // Null can only mean that memory ran out: an empty text still gives a valid BSTR of length
    // zero.
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The same methods are also asked about a control's simple elements, such as the lines of a list
// box, under ids from 1 up. Those must keep the system's answers, so each override tests for the
// control itself first. The type is checked before lVal, which means nothing in a VARIANT of
// another type.
bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// From the interface's own declaration: the IID_IAccessible of mingw's import
// library is oleacc's exported data seen as a function, not the identifier.
const IID& kAccessibleId = __uuidof(IAccessible);

// The system's accessible object with the control's own name, description and
// role in front; everything else (location, state, parent, navigation,
// default action) is the system's.
class DescribedAccessible final : public IAccessible {
public:
    // The caller's reference to inner passes to this object without an AddRef; the destructor
    // gives it back.
    DescribedAccessible(IAccessible* inner, AccessibleDescription described)
        : inner_(inner), described_(std::move(described)) {}
    // A copy would release the single reference to inner_ a second time.
    DescribedAccessible(const DescribedAccessible&) = delete;
    DescribedAccessible& operator=(const DescribedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // All three interfaces must lead to the wrapper: a caller handed the inner object here
        // would get the system's name and role instead of the control's.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kAccessibleId) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return inner_->QueryInterface(iid, object);  // IOleWindow, IEnumVARIANT: the system's
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because references_ is gone once the object has deleted
        // itself.
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return inner_->Invoke(id, iid, locale, flags, params, result, exception, argumentError);
    }

    // IAccessible: what the control says of itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (isSelf(child) && !described_.name.empty()) return copyToBstr(described_.name, name);
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (isSelf(child) && !described_.description.empty()) return copyToBstr(described_.description, description);
        return inner_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // Zero stands for no role given, so it can't be used to report a role of 0.
        if (!isSelf(child) || described_.role == 0) return inner_->get_accRole(child, role);
        if (!role) return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = described_.role;
        return S_OK;
    }

    // IAccessible: the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT read = inner_->get_accState(child, state);
        // The system's state is read first and the two bits are added to it, so the others
        // survive: focusable alone, 0x100000, becomes 0x118000. A state may also come back as a
        // string, and then lVal must not be touched, hence the check of vt.
        if (SUCCEEDED(read) && isSelf(child) && described_.covered && state && state->vt == VT_I4)
            state->lVal |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        return read;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        // The callable decides here, not the text, and accDoDefaultAction makes the same test. The
        // name announced and the action run therefore come from the same side, even when
        // defaultAction is empty.
        if (isSelf(child) && described_.doDefaultAction) return copyToBstr(described_.defaultAction, action);
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return inner_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!isSelf(child) || !described_.doDefaultAction) return inner_->accDoDefaultAction(child);
        try {
            // S_OK tells the caller only that the callback returned; work it posted may still be
            // waiting.
            described_.doDefaultAction();
        } catch (...) {
            return E_FAIL;  // nothing unwinds into the caller's COM
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so that the object can end only through Release and can't be put on the stack or
    // deleted by a holder.
    ~DescribedAccessible() { inner_->Release(); }

    // Starts at the creator's own reference, which answerGetObject releases.
    LONG references_ = 1;
    IAccessible* inner_;
    // A copy of its own, since a client may hold the object long after answerGetObject has
    // returned.
    AccessibleDescription described_;
};

// What the program takes from oleacc.dll, loaded from the system folder on the
// first WM_GETOBJECT: a window that nothing asks about never loads it.
struct AccessibilityFunctions {
    sys::win32::SystemLibrary library{L"oleacc.dll"};
    decltype(&::CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&::CreateStdAccessibleProxyW) createStdAccessibleProxy = nullptr;
    decltype(&::LresultFromObject) lresultFromObject = nullptr;
    // True only when all three functions were found. The chain of binds stops at the first one
    // missing, so the pointers after it stay null.
    bool complete = false;

    AccessibilityFunctions() {
        complete = library.bind(createStdAccessibleObject, "CreateStdAccessibleObject") &&
                   library.bind(createStdAccessibleProxy, "CreateStdAccessibleProxyW") &&
                   library.bind(lresultFromObject, "LresultFromObject");
    }
};

const AccessibilityFunctions& oleacc() {
    // Built on the first call and kept: a failed load is remembered too and not tried again.
    static const AccessibilityFunctions functions;
    return functions;
}

// Wine (8.0) has no standard proxies: there CreateStdAccessibleProxyW is a stub
// that ends the program when called.
bool standardProxiesAvailable() {
    // Asked once, as the answer can't change while the program runs. Wine's ntdll exports
    // wine_get_version and the one of Windows doesn't.
    static const bool available = [] {
        HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return !ntdll || !::GetProcAddress(ntdll, "wine_get_version");
    }();
    return available;
}

// The system's own accessible object for the window's client area: the
// standard proxy of the class asked for where the system has one, else the
// object of the window as it is.
IAccessible* standardObject(HWND window, const wchar_t* proxyClass) {
    IAccessible* object = nullptr;
    // Must come before either call below, whose pointers may be null otherwise.
    if (!oleacc().complete) return nullptr;
    // Both ways ask for the client area's IAccessible and give the caller a reference to release.
    const HRESULT made = proxyClass && standardProxiesAvailable()
                             ? oleacc().createStdAccessibleProxy(window, proxyClass, OBJID_CLIENT, kAccessibleId,
                                                                 reinterpret_cast<void**>(&object))
                             : oleacc().createStdAccessibleObject(window, OBJID_CLIENT, kAccessibleId,
                                                                  reinterpret_cast<void**>(&object));
    return SUCCEEDED(made) ? object : nullptr;
}

}  // namespace

LRESULT answerGetObject(HWND window, const wchar_t* proxyClass, WPARAM wParam, const AccessibleDescription& described) {
    IAccessible* standard = standardObject(window, proxyClass);
    if (!standard) return 0;
    DescribedAccessible* object = nullptr;
    // Until the wrapper exists the reference to standard is still ours, so a failure to allocate
    // it or to copy the description has to release it here. From then on the wrapper's destructor
    // does that.
    try {
        object = new DescribedAccessible(standard, described);
    } catch (...) {
        standard->Release();
        return 0;
    }
    // The result holds its own reference to the object; ours goes either way.
    const LRESULT answer = oleacc().lresultFromObject(kAccessibleId, wParam, static_cast<IAccessible*>(object));
    // On success the count falls from 2 or more to what the result holds. On failure it falls from
    // 1 to 0, which deletes the wrapper and releases the system's object with it.
    object->Release();
    // LresultFromObject reports failure as a negative error code. Passed on, it would be taken for
    // an answer by namedControlProcedure, which tests only for a value other than 0.
    return answer > 0 ? answer : 0;
}

}  // namespace ui::win32
