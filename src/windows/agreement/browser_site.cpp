/*
 * Hosts an in-place control in a window and reports the outcome of its navigation. TBrowserSite
 * owns the OLE start and one reference to a TSite, the object through which the control talks back
 * to its container. The constructor starts OLE, creates the control, gives it the site and then
 * activates it, and only after that connects the event sink. Events come in through TSite::Invoke,
 * which passes those of the top frame to OnComplete. Close undoes all of this in an order that
 * matters, because control and site hold references to each other.
 */
#include "windows/agreement/browser_site.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <ocidl.h>
#include <oleidl.h>

#include <cstdio>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "toolkit/application.h"

namespace quorvel {
namespace {

// The class of the system's HTML document.
constexpr CLSID kHtmlDocument = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

// Holds one reference to an interface and gives it back.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  // Copying is forbidden because two holders of one counted reference would release it twice.
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { Reset(); }
  void Reset() {
    // The member is cleared before Release runs, so code that gets back here during the release
    // finds it empty and does not release again.
    if (pointer_) std::exchange(pointer_, nullptr)->Release();
  }
  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // Where a function that hands out a reference puts it.
  Interface** Out() {
    // What was held is released first, so a ComRef can be filled again without leaking the earlier
    // reference.
    Reset();
    return &pointer_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

 private:
  Interface* pointer_ = nullptr;
};

// A text that the system allocated, freed with the object.
class OwnedBstr {
 public:
  OwnedBstr() = default;
  // The length is passed explicitly, so the copy does not stop at a null character inside the
  // text.
  explicit OwnedBstr(const std::wstring& text) : text_(SysAllocStringLen(text.data(), text.size())) {}
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;
  ~OwnedBstr() { SysFreeString(text_); }
  BSTR* Out() { return &text_; }
  BSTR Get() const { return text_; }
  std::wstring Text() const { return text_ ? std::wstring(text_, SysStringLen(text_)) : std::wstring(); }

 private:
  BSTR text_ = nullptr;
};

[[noreturn]] void ThrowComError(std::string_view action, HRESULT result) {
  char code[16];
  // Prints the code as eight hexadecimal digits: E_FAIL, for instance, shows as 80004005.
  std::snprintf(code, sizeof(code), "%08lX", static_cast<unsigned long>(result));
  throw Error(FormatText("%s失败 (0x%s)", {action, code}));
}

// The address in a navigation event's argument, which comes by reference.
std::wstring AddressOf(const VARIANT& argument) {
  // Follows one level of indirection. An argument that is not a string in the end gives an empty
  // address rather than an error.
  const VARIANT* value = argument.vt == (VT_VARIANT | VT_BYREF) ? argument.pvarVal : &argument;
  return value && value->vt == VT_BSTR && value->bstrVal ? std::wstring(value->bstrVal) : std::wstring();
}

}  // namespace

// S_FALSE from OleInitialize, meaning that OLE was already started on this thread, also counts as
// success and has to be balanced by OleUninitialize. When it fails, the document is tried all the
// same, but nothing is uninitialized.
bool CanMakeHtmlDocument() {
  const HRESULT started = OleInitialize(nullptr);
  ComRef<IUnknown> document;
  const bool made =
      SUCCEEDED(CoCreateInstance(kHtmlDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, document.OutVoid()));
  // Released by hand before OLE is shut down; left to the destructor, the release would come after
  // OleUninitialize.
  document.Reset();
  if (SUCCEEDED(started)) OleUninitialize();
  return made;
}

bool HtmlEngineAvailable() {
  // A local static is initialized once even when several threads arrive together; the others wait
  // for the first one's answer.
  static const bool available = CanMakeHtmlDocument();
  return available;
}

// The container's side: one object that is the control's client site, in-place site and frame, and the sink of its
// navigation events. The control holds references to it, so it counts them and lives until the last one goes.
class TBrowserSite::TSite final : public IOleClientSite,
                                  public IOleInPlaceSite,
                                  public IOleInPlaceFrame,
                                  public IDispatch {
 public:
  // The count starts at one. That reference belongs to the TBrowserSite, which gives it up at the
  // end of Close.
  explicit TSite(HWND window, TBrowserSite& owner) : window_(window), owner_(&owner) {}

  ComRef<IOleObject> Object;
  ComRef<IWebBrowser2> Browser;
  ComRef<IOleInPlaceActiveObject> Active;
  DWORD Cookie = 0;

  // The site outlives its owner while the control still holds it: events then go nowhere.
  void Detach() { owner_ = nullptr; }
  RECT Area() const {
    RECT area{};
    GetClientRect(window_, &area);
    return area;
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Several bases each bring their own IUnknown, so the casts choose which interface pointer
    // goes out. IUnknown itself is answered through IOleClientSite every time, since COM compares
    // objects by that pointer.
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(id, IID_IOleWindow) || IsEqualIID(id, IID_IOleInPlaceSite)) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (IsEqualIID(id, IID_IOleInPlaceUIWindow) || IsEqualIID(id, IID_IOleInPlaceFrame)) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else if (IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, DIID_DWebBrowserEvents2)) {
      *out = static_cast<IDispatch*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the members are gone once the object has deleted
    // itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** container) override {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, for the in-place site and the frame alike
  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = window_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override {
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The frame pointer goes out as a counted reference that the caller releases. The null
    // document window that follows tells the control that document and frame share one window.
    AddRef();
    *document = nullptr;
    *position = *clip = Area();
    info->fMDIApp = FALSE;
    // The frame window is the top-level window around the control, whereas GetWindow answers with
    // the direct parent.
    info->hwndFrame = GetAncestor(window_, GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override {
    // Drops the reference taken in SetActiveObject, so that a deactivated object is not kept alive
    // from here.
    Active.Reset();
    return S_OK;
  }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT area) override {
    ComRef<IOleInPlaceObject> in_place;
    // The control is granted the area it asks for, as both its position and its clipping
    // rectangle.
    if (area && Object && SUCCEEDED(Object->QueryInterface(IID_IOleInPlaceObject, in_place.OutVoid()))) {
      in_place->SetObjectRects(area, area);
    }
    return S_OK;
  }

  // IOleInPlaceUIWindow: the container has no tool space to lend.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) override {
    // A null object means that nothing is active any more, so the old reference goes in either
    // case.
    Active.Reset();
    if (active) active->QueryInterface(IID_IOleInPlaceActiveObject, Active.OutVoid());
    return S_OK;
  }

  // IOleInPlaceFrame: no menus, no status line, no accelerators of the container's own.
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch, as the sink of the control's events
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*) override {
    // The arguments come last first: the frame that sent the event is the first argument.
    const bool complete = id == DISPID_DOCUMENTCOMPLETE && parameters && parameters->cArgs >= 2;
    const bool failed = id == DISPID_NAVIGATEERROR && parameters && parameters->cArgs >= 5;
    if (!complete && !failed) return S_OK;
    // With the two arguments of a finished page, rgvarg[1] is the frame and rgvarg[0] the address;
    // with the five of a failed one they are rgvarg[4] and rgvarg[3]. Counting back from cArgs
    // covers both.
    const UINT count = parameters->cArgs;
    const VARIANT& frame = parameters->rgvarg[count - 1];
    if (!IsTopFrame(frame)) return S_OK;
    const std::wstring address = AddressOf(parameters->rgvarg[count - 2]);
    // No exception may leave for the control.
    try {
      // At this point exactly one of complete and failed is true, so complete alone tells the
      // outcome. The owner test covers events that arrive after Detach.
      if (owner_ && owner_->OnComplete) owner_->OnComplete(address, complete);
    } catch (const std::exception& error) {
      Application().HandleException(error);
    } catch (...) {
      Application().HandleException(Error("未知错误"));
    }
    return S_OK;
  }

 private:
  // Private, so that the object can't be put on the stack or deleted from outside; it ends through
  // Release.
  ~TSite() = default;

  // Two interface pointers to one object may differ, so both sides are first asked for IUnknown,
  // which COM keeps the same for an object. Frames inside the page fail the comparison, and so
  // does an event that comes before Browser is set.
  bool IsTopFrame(const VARIANT& frame) const {
    if (frame.vt != VT_DISPATCH || !frame.pdispVal || !Browser) return false;
    ComRef<IUnknown> sender;
    ComRef<IUnknown> top;
    frame.pdispVal->QueryInterface(IID_IUnknown, sender.OutVoid());
    Browser->QueryInterface(IID_IUnknown, top.OutVoid());
    return sender && sender.Get() == top.Get();
  }

  HWND window_;
  TBrowserSite* owner_;
  ULONG references_ = 1;
};

TBrowserSite::TBrowserSite(HWND window) : TBrowserSite(window, CLSID_WebBrowser) {}

TBrowserSite::TBrowserSite(HWND window, const CLSID& control_class) : window_(window) {
  const HRESULT started = OleInitialize(nullptr);
  if (FAILED(started)) ThrowComError("OleInitialize", started);
  // Set only after success, so that Close balances exactly the starts that worked.
  ole_started_ = true;
  // A reference counted object of the system's kind: the last Release frees it.
  site_ = new TSite(window, *this);
  try {
    HRESULT result =
        CoCreateInstance(control_class, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, site_->Object.OutVoid());
    if (FAILED(result)) ThrowComError("创建浏览器控件", result);
    // The site has to be known before the activation below, in which the control asks it for the
    // window and the area.
    result = site_->Object->SetClientSite(site_);
    if (FAILED(result)) ThrowComError("IOleObject::SetClientSite", result);
    OleSetContainedObject(site_->Object.Get(), TRUE);
    RECT area = site_->Area();
    result = site_->Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, window, &area);
    if (FAILED(result)) ThrowComError("激活浏览器控件", result);
    // A control class without IWebBrowser2 is accepted: it can still be sized and focused, while
    // Navigate throws and DocumentText returns nothing.
    if (SUCCEEDED(site_->Object->QueryInterface(IID_IWebBrowser2, site_->Browser.OutVoid()))) {
      // Script errors of a page are no business of the trader's.
      site_->Browser->put_Silent(VARIANT_TRUE);
      ComRef<IConnectionPointContainer> points;
      ComRef<IConnectionPoint> events;
      if (SUCCEEDED(site_->Browser->QueryInterface(IID_IConnectionPointContainer, points.OutVoid())) &&
          SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, events.Out()))) {
        // If the connection isn't made, Cookie stays zero and Close skips the disconnecting.
        events->Advise(static_cast<IDispatch*>(site_), &site_->Cookie);
      }
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the half-made state
    // is taken down here. Close copes with members that are still empty.
    Close();
    throw;
  }
}

TBrowserSite::~TBrowserSite() {
  Close();
}

void TBrowserSite::Close() {
  // Each member is cleared as it is taken, so a second call does nothing. The site goes before OLE
  // is shut down, because closing the control still needs OLE.
  if (TSite* site = std::exchange(site_, nullptr)) Close(*site);
  if (std::exchange(ole_started_, false)) OleUninitialize();
}

// Detaching comes first, so that events raised while the control shuts down no longer reach the
// owner. The sink is then disconnected, the control deactivated and closed, and its client site
// taken away so that it lets go of the site. The site's own references to the control go before
// the last line gives up the owner's reference, after which the site may no longer be touched.
void TBrowserSite::Close(TSite& site_object) {
  TSite* site = &site_object;
  site->Detach();
  if (site->Browser && site->Cookie) {
    ComRef<IConnectionPointContainer> points;
    ComRef<IConnectionPoint> events;
    if (SUCCEEDED(site->Browser->QueryInterface(IID_IConnectionPointContainer, points.OutVoid())) &&
        SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, events.Out()))) {
      events->Unadvise(site->Cookie);
    }
  }
  if (site->Object) {
    ComRef<IOleInPlaceObject> in_place;
    if (SUCCEEDED(site->Object->QueryInterface(IID_IOleInPlaceObject, in_place.OutVoid()))) {
      in_place->InPlaceDeactivate();
    }
    site->Object->Close(OLECLOSE_NOSAVE);
    site->Object->SetClientSite(nullptr);
  }
  site->Active.Reset();
  site->Browser.Reset();
  site->Object.Reset();
  site->Release();
}

void TBrowserSite::Navigate(const std::wstring& address) {
  if (!site_->Browser) throw Error("此控件不能打开网页");
  VARIANT target;
  VariantInit(&target);
  target.vt = VT_BSTR;
  target.bstrVal = SysAllocStringLen(address.data(), address.size());
  const HRESULT result = site_->Browser->Navigate2(&target, nullptr, nullptr, nullptr, nullptr);
  // Frees the address string before the result is looked at, so the throw below leaks nothing.
  VariantClear(&target);
  if (FAILED(result)) ThrowComError("打开网页", result);
}

void TBrowserSite::SetArea(const RECT& area) {
  ComRef<IOleInPlaceObject> in_place;
  if (SUCCEEDED(site_->Object->QueryInterface(IID_IOleInPlaceObject, in_place.OutVoid()))) {
    in_place->SetObjectRects(&area, &area);
  }
}

void TBrowserSite::Focus() {
  // The area is read afresh, since the window may have changed its size since the activation. The
  // UI-activate verb takes the focus, unlike the in-place verb of the constructor.
  RECT area = site_->Area();
  site_->Object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_, 0, window_, &area);
}

HWND TBrowserSite::ControlWindow() const {
  ComRef<IOleInPlaceObject> in_place;
  HWND window = nullptr;
  if (SUCCEEDED(site_->Object->QueryInterface(IID_IOleInPlaceObject, in_place.OutVoid()))) {
    in_place->GetWindow(&window);
  }
  return window;
}

std::wstring TBrowserSite::DocumentText() const {
  if (!site_->Browser) return {};
  ComRef<IDispatch> dispatch;
  ComRef<IHTMLDocument2> document;
  ComRef<IHTMLElement> body;
  OwnedBstr text;
  // A call can succeed and still hand out no object, for example while no page is there, so the
  // document and the body are tested for null as well as for failure. Whatever is missing, the
  // result is an empty text and not an exception.
  if (FAILED(site_->Browser->get_Document(dispatch.Out())) || !dispatch ||
      FAILED(dispatch->QueryInterface(IID_IHTMLDocument2, document.OutVoid())) ||
      FAILED(document->get_body(body.Out())) || !body || FAILED(body->get_innerText(text.Out()))) {
    return {};
  }
  return text.Text();
}

}  // namespace quorvel
