/*
 * Answers WM_GETOBJECT for the box's client area with a COM object that wraps the standard
 * accessible object made for the box's window. For the box itself (CHILDID_SELF), the wrapper
 * answers role, name and description on its own and adjusts the standard state. Every other call,
 * and every call about a child, goes to the standard object. The wrapper owns that object's
 * reference and gives it up when its own count reaches zero. The description comes from a function
 * held weakly, and is read only on the box's window thread.
 */
#include "app/win32/box_accessible.h"

#include <ole2.h>
#include <oleacc.h>

#include <utility>

#include "app/win32/com_apartment.h"
#include "app/win32/system_functions.h"

namespace {

// Only a VT_I4 variant equal to CHILDID_SELF names the box itself; any other id or variant type
// goes to the standard object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Copies by length, so the text's own size decides the string's. Callers take a null result as out
// of memory, and the caller of the IAccessible method frees the BSTR.
BSTR NewBstr(const std::wstring& text) {
  return system_functions::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// Starts with one reference, for its creator. The destructor is private, so only Release deletes
// it.
class BoxAccessible final : public IAccessible, public IOleWindow {
 public:
  BoxAccessible(HWND box, std::weak_ptr<const BoxDescriber> describe, IAccessible* standard)
      : box_(box), describe_(std::move(describe)), standard_(standard) {}

  // IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // IUnknown and IDispatch resolve to the IAccessible base, from which IAccessible derives. Each
    // success adds a reference that the caller releases.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, kIidIAccessible)) {
      *object = static_cast<IAccessible*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow)) {
      *object = static_cast<IOleWindow*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  // Returns the count after the decrement. At zero the object has deleted itself and must not be
  // touched again.
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleWindow.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = box_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IDispatch: the standard object's.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override {
    return standard_->Invoke(member, iid, locale, flags, parameters, result, exception,
                             argumentError);
  }

  // IAccessible: role, name, description and state are the box's own.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    // Children keep the standard role; the box itself is a graphic. A destroyed window answers
    // RPC_E_DISCONNECTED before anything is written.
    if (!IsSelf(child)) return standard_->get_accRole(child, role);
    if (!role) return E_POINTER;
    if (!IsWindow(box_)) return RPC_E_DISCONNECTED;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_GRAPHIC;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!IsSelf(child)) return standard_->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!IsWindow(box_)) return RPC_E_DISCONNECTED;
    const int length = GetWindowTextLengthW(box_);
    // Leaves room for the terminator that GetWindowTextW writes, even when the length is 0 or
    // negative. The text is then cut to the count returned. For example, a 7-character title makes
    // a buffer of 8, and the text is resized to 7.
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(box_, text.data(), length + 1)));
    // An empty title answers S_FALSE with a null name.
    if (text.empty()) return S_FALSE;
    *name = NewBstr(text);
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!IsSelf(child)) return standard_->get_accDescription(child, description);
    if (!description) return E_POINTER;
    *description = nullptr;
    // Locking keeps the describer alive for the whole call. Once the box has dropped it, the
    // answer is disconnected.
    const std::shared_ptr<const BoxDescriber> describe = describe_.lock();
    if (!describe || !IsWindow(box_)) return RPC_E_DISCONNECTED;
    // The box's members belong to its thread.
    if (GetWindowThreadProcessId(box_, nullptr) != GetCurrentThreadId()) return RPC_E_WRONG_THREAD;
    *description = NewBstr((*describe)());
    return *description ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    // The standard state is fetched first, for every child. Only the box's own VT_I4 state is
    // changed, so a failed answer or another variant type passes through as it came.
    const HRESULT result = standard_->get_accState(child, state);
    // The box takes no focus: a picture is read, not operated.
    if (SUCCEEDED(result) && IsSelf(child) && state && state->vt == VT_I4) {
      state->lVal &= ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
      state->lVal |= STATE_SYSTEM_READONLY;
    }
    return result;
  }

  // IAccessible: the rest is the standard object's.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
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
  // Gives up the reference that AnswerBoxGetObject got from CreateStdAccessibleObject and handed
  // to this object.
  ~BoxAccessible() { standard_->Release(); }

  // The creator's reference, which AnswerBoxGetObject drops once it has answered.
  LONG references_ = 1;
  const HWND box_;
  const std::weak_ptr<const BoxDescriber> describe_;
  // Holds one reference, released in the destructor.
  IAccessible* const standard_;
};

}  // namespace

LRESULT AnswerBoxGetObject(HWND box, std::weak_ptr<const BoxDescriber> describe, WPARAM wParam,
                           LPARAM lParam) {
  // lParam carries a 32-bit object id, sign-extended or not.
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return 0;
  // Handing the object to another process marshals it: COM must be there
  // (a thread already in the multithreaded apartment serves as well).
  EnsureComApartment();
  // On failure, or a null object, there is nothing to release. 0 leaves the message to
  // DefWindowProc.
  IAccessible* standard = nullptr;
  if (FAILED(system_functions::CreateStdAccessibleObject(box, OBJID_CLIENT, kIidIAccessible,
                                                         reinterpret_cast<void**>(&standard))) ||
      !standard) {
    return 0;
  }
  // The wrapper takes over `standard`'s reference and starts with one of its own.
  auto* object = new BoxAccessible(box, std::move(describe), standard);
  const LRESULT answer = system_functions::LresultFromObject(kIidIAccessible, wParam,
                                                             static_cast<IAccessible*>(object));
  // The creation reference is dropped only after LresultFromObject has answered, so the object
  // stays alive while it is handed over.
  object->Release();
  return answer;
}
