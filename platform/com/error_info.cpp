/*
 * Keeps one error object per thread in a thread-local slot and converts between it and
 * ErrorDetails. SetErrorDetails fills a new ErrorInfoObject through ICreateErrorInfo and stores it
 * with SetErrorInfo. TakeErrorDetails and PeekErrorDetails read the fields back, the first
 * emptying the slot and the second leaving it as it was. A failure must therefore be read on the
 * thread that stored it.
 */
#include "platform/com/error_info.h"

#include "platform/com/object.h"

namespace platform::com {

namespace {

class ErrorInfoObject final : public ComObject<ErrorInfoObject, IErrorInfo, ICreateErrorInfo> {
public:
    ErrorInfoObject() : ComObject(nullptr, {}) {}

    HRESULT GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        *guid = d_.Guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* s) override { return out(s, d_.Source); }
    HRESULT GetDescription(BSTR* s) override { return out(s, d_.Description); }
    HRESULT GetHelpFile(BSTR* s) override { return out(s, d_.HelpFile); }
    HRESULT GetHelpContext(std::uint32_t* c) override
    {
        if (!c)
            return E_POINTER;
        *c = d_.HelpContext;
        return S_OK;
    }

    HRESULT SetGUID(const GUID& guid) override
    {
        d_.Guid = guid;
        return S_OK;
    }
    HRESULT SetSource(const OLECHAR* s) override { return in(s, d_.Source); }
    HRESULT SetDescription(const OLECHAR* s) override { return in(s, d_.Description); }
    HRESULT SetHelpFile(const OLECHAR* s) override { return in(s, d_.HelpFile); }
    HRESULT SetHelpContext(std::uint32_t c) override
    {
        d_.HelpContext = c;
        return S_OK;
    }

private:
    // A null target is refused before the conversion, so no string is allocated that nobody could
    // free.
    static HRESULT out(BSTR* target, const QString& value)
    {
        if (!target)
            return E_POINTER;
        *target = BstrFromQString(value);
        return S_OK;
    }
    // Null counts as an empty string; other text is read up to its terminating zero.
    static HRESULT in(const OLECHAR* s, QString& value)
    {
        value = s ? QString::fromUtf16(s) : QString();
        return S_OK;
    }

    ErrorDetails d_;
};

// The slot holds one reference; it is released when the thread ends.
struct Slot {
    IErrorInfo* info = nullptr;
    ~Slot()
    {
        if (info)
            info->Release();
    }
};
thread_local Slot slot;

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = new ErrorInfoObject;
    return S_OK;
}

HRESULT SetErrorInfo(std::uint32_t reserved, IErrorInfo* info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    // The new object is retained before the old one is released; otherwise storing the object
    // already in the slot could free it.
    if (info)
        info->AddRef();
    IErrorInfo* old = slot.info;
    // The slot changes before the release, so code run by that release never finds the old object
    // here.
    slot.info = info;
    if (old)
        old->Release();
    return S_OK;
}

HRESULT GetErrorInfo(std::uint32_t reserved, IErrorInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (reserved != 0)
        return E_INVALIDARG;
    if (!slot.info)
        return S_FALSE;
    *info = slot.info;
    // The slot's reference passes to the caller, hence no AddRef; clearing the slot keeps it from
    // being released twice.
    slot.info = nullptr;
    return S_OK;
}

void SetErrorDetails(const ErrorDetails& d)
{
    ComPtr<ICreateErrorInfo> create;
    CreateErrorInfo(create.Receive());
    create->SetGUID(d.Guid);
    create->SetSource(reinterpret_cast<const OLECHAR*>(d.Source.utf16()));
    create->SetDescription(reinterpret_cast<const OLECHAR*>(d.Description.utf16()));
    create->SetHelpFile(reinterpret_cast<const OLECHAR*>(d.HelpFile.utf16()));
    create->SetHelpContext(d.HelpContext);
    // SetErrorInfo takes its own reference, so the object survives when both local pointers let
    // go.
    SetErrorInfo(0, create.As<IErrorInfo>().Get());
}

ErrorDetails ReadErrorDetails(IErrorInfo* info)
{
    ErrorDetails d;
    if (!info)
        return d;
    Bstr s;
    // A getter that fails leaves its field empty and the others are still read.
    if (SUCCEEDED(info->GetSource(s.Receive())))
        d.Source = s.ToQString();
    if (SUCCEEDED(info->GetDescription(s.Receive())))
        d.Description = s.ToQString();
    if (SUCCEEDED(info->GetHelpFile(s.Receive())))
        d.HelpFile = s.ToQString();
    info->GetHelpContext(&d.HelpContext);
    info->GetGUID(&d.Guid);
    return d;
}

std::optional<ErrorDetails> TakeErrorDetails()
{
    ComPtr<IErrorInfo> info;
    // S_FALSE, the empty slot, is a success code too, so SUCCEEDED would not do here.
    if (GetErrorInfo(0, info.Receive()) != S_OK)
        return std::nullopt;
    return ReadErrorDetails(info.Get());
}

std::optional<ErrorDetails> PeekErrorDetails()
{
    if (!slot.info)
        return std::nullopt;
    return ReadErrorDetails(slot.info);
}

void ClearExcepInfo(EXCEPINFO* info)
{
    if (!info)
        return;
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    *info = EXCEPINFO{};
}

} // namespace platform::com
