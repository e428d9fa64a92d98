// A tiny in-process server: a few members of each kind, registered and
// created like any component.
#include "test_server.h"

#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/server.h"
#include "platform/com/site.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <map>
#include <stdexcept>

using namespace platform::com;
using namespace testserver;

namespace {

// The server's own exception base: a message and a help context.
class TestError : public std::runtime_error {
public:
    // runtime_error has no room for a help context, so it travels beside the message until
    // translate() copies both into the report.
    TestError(const char* message, std::uint32_t helpContext) : std::runtime_error(message), helpContext(helpContext) {}
    std::uint32_t helpContext;
};

// Rethrows the captured exception to find its type again. A TestError fills the report and gives
// true; anything else gives false with the report untouched, so DoFail(0)'s plain runtime_error
// gets no help context from here.
bool translate(const std::exception_ptr& error, ExceptionReport& report)
{
    try {
        std::rethrow_exception(error);
    } catch (const TestError& e) {
        report.Message = QString::fromUtf8(e.what());
        report.HelpContext = e.helpContext;
        return true;
    } catch (...) {
        return false;
    }
}

ServerModule& module()
{
    // A local static is built on the first call, so the registration below can use the module
    // during static initialization without depending on the order of globals.
    static ServerModule m(QStringLiteral("testserver.chm"), &translate);
    return m;
}

// Each member's work is written once as a Do method and reached two ways: early-bound through the
// vtable overrides and late-bound through the Members table. Both work on the same fields, so a
// new member needs the Do method, the override and the table entry.
class TestServer final : public DispatchObject<TestServer, ITestServer, IObjectWithSite, IConnectionPointContainer> {
public:
    explicit TestServer(ServerModule& m)
        : DispatchObject(&m, m.ContextFor(kClsid)),
          events_(new ConnectionPoint(this, ITestServerEvents::Iid), false)
    {
    }
    // A client may hold the connection point longer than the server. Detaching cuts its way back
    // to this object, after which the point answers E_UNEXPECTED when asked for its container.
    ~TestServer() { events_->Detach(); }

    static const DispatchTable& Members()
    {
        // Built once, on the first call. A property's get and put are separate entries with one
        // DISPID, and the order here is the index that GetMember reports: Item's put is 4, Scale
        // is 5.
        static const DispatchTable table(MemberList<TestServer>()
                                             .Method<&TestServer::DoConcat>(u"Concat", dispConcat, {u"A", u"B"})
                                             .Get<&TestServer::DoGetTitle>(u"Title", dispTitle)
                                             .Put<&TestServer::DoPutTitle>(u"Title", dispTitle, {u"Value"})
                                             .Get<&TestServer::DoGetItem>(u"Item", dispItem, {u"Index"})
                                             .Put<&TestServer::DoPutItem>(u"Item", dispItem, {u"Index", u"Value"})
                                             .Method<&TestServer::DoScale>(u"Scale", dispScale, {u"Value", u"Unit"})
                                             .Method<&TestServer::DoFail>(u"Fail", dispFail, {u"Code"})
                                             .Method<&TestServer::DoAsk>(u"Ask", dispAsk, {u"Text"})
                                             .Method<&TestServer::DoSpin>(u"Spin", dispSpin, {u"Milliseconds"})
                                             .Get<&TestServer::DoGetFlag>(u"Flag", dispFlag)
                                             .Put<&TestServer::DoPutFlag>(u"Flag", dispFlag, {u"Value"})
                                             .Get<&TestServer::DoGetColor>(u"Color", dispColor)
                                             .Put<&TestServer::DoPutColor>(u"Color", dispColor, {u"Value"}));
        return table;
    }

    // vtable
    HRESULT Concat(BSTR a, BSTR b, BSTR* r) override { return Forward<&TestServer::DoConcat>(a, b, r); }
    // Forward turns the Do method's return value into the out argument and its exceptions into an
    // HRESULT. A call from another thread is refused before the out argument is touched.
    HRESULT get_Title(BSTR* v) override { return Forward<&TestServer::DoGetTitle>(v); }
    HRESULT put_Title(BSTR v) override { return Forward<&TestServer::DoPutTitle>(v); }
    HRESULT get_Item(std::int32_t i, BSTR* v) override { return Forward<&TestServer::DoGetItem>(i, v); }
    HRESULT put_Item(std::int32_t i, BSTR v) override { return Forward<&TestServer::DoPutItem>(i, v); }
    HRESULT Scale(double* v, BSTR* u, std::int32_t* r) override { return Forward<&TestServer::DoScale>(v, u, r); }
    HRESULT Fail(std::int32_t c) override { return Forward<&TestServer::DoFail>(c); }
    HRESULT Ask(BSTR t, std::int32_t* r) override { return Forward<&TestServer::DoAsk>(t, r); }
    HRESULT Spin(std::int32_t ms) override { return Forward<&TestServer::DoSpin>(ms); }
    HRESULT get_Flag(VARIANT_BOOL* v) override { return Forward<&TestServer::DoGetFlag>(v); }
    HRESULT put_Flag(VARIANT_BOOL v) override { return Forward<&TestServer::DoPutFlag>(v); }
    HRESULT get_Color(OLE_COLOR* v) override { return Forward<&TestServer::DoGetColor>(v); }
    HRESULT put_Color(OLE_COLOR v) override { return Forward<&TestServer::DoPutColor>(v); }

    // IObjectWithSite
    HRESULT SetSite(IUnknown* site) override { return OnOwnThread() ? site_.Set(site) : RPC_E_WRONG_THREAD; }
    HRESULT GetSite(const IID& iid, void** site) override
    {
        // The site methods don't pass through Forward, so they make the thread check themselves.
        return OnOwnThread() ? site_.Get(iid, site) : RPC_E_WRONG_THREAD;
    }

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(void** enumerator) override
    {
        // The out pointer is cleared even though enumeration is not offered, so a caller that
        // looks at it after the failure finds null.
        if (enumerator)
            *enumerator = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override
    {
        return events_->Find(iid, point);
    }

private:
    QString DoConcat(const QString& a, const QString& b) { return a + b; }
    QString DoGetTitle() { return title_; }
    void DoPutTitle(const QString& v) { title_ = v; }
    QString DoGetItem(std::int32_t index)
    {
        // Valid indexes are 0 to 99 inclusive. The code given to the exception is what the caller
        // receives, so get_Item(500) returns DISP_E_BADINDEX.
        if (index < 0 || index > 99)
            throw EOleSysError(QStringLiteral("Item index %1 out of range").arg(index), DISP_E_BADINDEX);
        const auto it = items_.find(index);
        // An index that was never put reads as a default such as "item 3". Using find instead of
        // operator[] keeps a read from adding an entry.
        return it != items_.end() ? it->second : QStringLiteral("item %1").arg(index);
    }
    void DoPutItem(std::int32_t index, BSTR v)
    {
        // Called for its range check alone. It throws before the map is changed, so a put to 100
        // stores nothing.
        DoGetItem(index);
        items_[index] = QStringFromBstr(v);
    }
    std::int32_t DoScale(double* value, BSTR* unit)
    {
        *value *= 2;
        // SysStringLen gives 0 for a null BSTR too, so null and empty both become "m". Any other
        // string is not reassigned, and the caller keeps the very same pointer.
        if (SysStringLen(*unit) == 0)
            AssignBstr(unit, QStringLiteral("m"));
        // The count belongs to this object and includes the current call, so the first call
        // returns 1.
        return ++scaleCalls_;
    }
    void DoFail(std::int32_t code)
    {
        // A type translate() does not know, which exercises the path for exceptions foreign to the
        // server.
        if (code == 0)
            throw std::runtime_error("Plain failure");
        if (code == 1)
            throw TestError("Drawing not found", kFailureHelpContext);
        // The code is passed on unchecked, even a success code: Fail(7) reaches the caller as
        // E_UNEXPECTED, while E_FAIL arrives as itself. Both carry help context 5.
        throw EOleSysError(QStringLiteral("Failed with its own code"), code, 5);
    }
    std::int32_t DoAsk(const QString& text)
    {
        const auto answer = site_.Ask({QStringLiteral("Test Server"), text, msg::Confirmation,
                                       msg::Bit(msg::Yes) | msg::Bit(msg::No) | msg::Bit(msg::Cancel), 77, msg::No});
        // An empty answer means that no site replied, which callers see as -1.
        return answer.value_or(-1);
    }
    void DoSpin(std::int32_t ms)
    {
        // The timer is armed before exec() and fires from inside the loop, so quit() cannot come
        // too early. Other events are handled meanwhile, so calls may reach this object while Spin
        // is still running.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool DoGetFlag() { return flag_; }
    // Any nonzero value counts as true, so a caller's 1 reads back the same as VARIANT_TRUE.
    void DoPutFlag(VARIANT_BOOL v) { flag_ = v != VARIANT_FALSE; }
    OLE_COLOR DoGetColor() { return color_; }
    void DoPutColor(OLE_COLOR v) { color_ = v; }

    SiteHolder site_;
    ComPtr<ConnectionPoint> events_;
    QString title_;
    // Holds just the indexes that were put; DoPutItem keeps the keys within 0 to 99.
    std::map<std::int32_t, QString> items_;
    std::int32_t scaleCalls_ = 0;
    bool flag_ = false;
    OLE_COLOR color_ = 0x00FFFFFF;
};

// A class whose member table is not sound: creating it fails.
class Broken final : public DispatchObject<Broken, IDispatch> {
public:
    using DispatchObject::DispatchObject;
    static const DispatchTable& Members()
    {
        // The DISPIDs differ and the names differ in case alone. Since names are looked up without
        // regard to case, the second one is a duplicate.
        static const DispatchTable table(MemberList<Broken>()
                                             .Method<&Broken::One>(u"Twice", 1)
                                             .Method<&Broken::One>(u"TWICE", 2));
        return table;
    }

private:
    void One() {}
};

template <class T>
HRESULT create(ServerModule& m, const IID& iid, void** object)
{
    T::Members(); // an unsound table fails here, before any object exists
    // The local pointer keeps the object alive during QueryInterface. If the interface is refused,
    // its release destroys the object; otherwise the caller's reference carries on.
    ComPtr<T> obj(new T(m), false);
    return obj->QueryInterface(iid, object);
}

// Broken inherits its base's constructor, which takes a module pointer and a context, so the
// general template's new T(m) does not fit. This must stay above the use of create<Broken> below.
template <>
HRESULT create<Broken>(ServerModule& m, const IID& iid, void** object)
{
    Broken::Members();
    ComPtr<Broken> obj(new Broken(&m, m.ContextFor(kBrokenClsid)), false);
    return obj->QueryInterface(iid, object);
}

// Runs while the library is being loaded, so both classes are known before an export is called.
// The bool exists to give the initializer something to initialize.
const bool registered = [] {
    ClassRegistration r;
    r.Clsid = kClsid;
    r.Description = QStringLiteral("Planquill Test Server");
    r.ProgId = QString::fromUtf16(kProgId);
    r.Version = QStringLiteral("1.0");
    module().AddClass(r, &create<TestServer>);
    // The same record is reused, so Version stays "1.0" for the second class; a field added above
    // carries over unless it is set again here.
    r.Clsid = kBrokenClsid;
    r.ProgId = QString::fromUtf16(kBrokenProgId);
    r.Description = QStringLiteral("Planquill Broken Test Server");
    module().AddClass(r, &create<Broken>);
    return true;
}();

} // namespace

PQ_COM_SERVER_EXPORTS(module())
