// The control's component face in-process: its member table and vtable
// slots, every member called through the vtable and late-bound alike,
// errors, threads, the class factory, the event point and the message site.
// The control's form is a recording subclass; folders and the registry are
// the test's own.
#include "host_control/com_control.h"

#include "host_control/desktop.h"
#include "host_control/interface_form.h"
#include "host_control/takeoff_cursors.h"

#include "common/dialog_test_support.h"
#include "common/test_support.h"
#include "foundation/adv_message.h"
#include "foundation/qmr_registry.h"
#include "platform/com/error_info.h"
#include "platform/os/version_note.h"
#include "platform/settings/registry_store.h"
#include "platform_os/elf_builder.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>
#include <tuple>

using namespace host_control;
using namespace platform::com;

namespace {

using testsupport::ScopedEnv;

// The form with its window-opening and network members recording the call.
class RecordingForm : public TPlanquill_IF_Adv {
public:
    // Points at the fixture's log and is set by the form factory. The recording members use it
    // without a null check, so a form made in another way must get a log before any of them is
    // called.
    QStringList* log = nullptr;
    // Lets a test choose what digitize_Setup returns or throws. An empty function means the plain
    // result 1.
    std::function<int()> setup;

    int digitize_Setup() override
    {
        log->append("digitize_Setup");
        return setup ? setup() : 1;
    }
    void CheckForUpdates(bool Quiet, const QString& AppName) override
    {
        log->append(QStringLiteral("CheckForUpdates %1 %2").arg(Quiet).arg(AppName));
    }
    int StartDefaultBrowser() override
    {
        log->append("StartDefaultBrowser");
        return 33;
    }
    int digitize_Print() override
    {
        log->append("digitize_Print");
        return 1;
    }
    bool digitize_ManageDrawings(bool NewCell) override
    {
        log->append(QStringLiteral("digitize_ManageDrawings %1").arg(NewCell));
        return true;
    }

protected:
    // ServedMembersReachTheForm compares the whole log and has no entry of this, so neither
    // creating the control nor the three calls made there may reach it.
    void RunUpdatePolicy() override { log->append("RunUpdatePolicy"); }
};

// ---------------------------------------------------------------------------
// Calls through the vtable with sample arguments: every pointer argument is
// an output whose value after the call is recorded.
// ---------------------------------------------------------------------------

struct Outcome {
    // The common form in which callVtable and callInvoke report a call, so that the two can be
    // compared field by field. Outputs are in parameter order with the return value last, and the
    // description stays empty unless the call failed.
    HRESULT hr = S_OK;
    QStringList outputs;
    QString description;
};

QString textOf(const VARIANT& v)
{
    // A value that cannot be turned into text is recorded by its type number instead, so a wrong
    // type shows up as a difference and does not stop the test.
    Variant text;
    if (FAILED(VariantChangeType(text.Ptr(), &v, 0, VT_BSTR)))
        return QStringLiteral("<type %1>").arg(v.vt);
    return QStringFromBstr(text.Get().bstrVal);
}
// The raw values of a vtable call go through a Variant as well, so that both kinds of call format
// their results with the same conversion and equal values give equal text.
QString textOf(std::int32_t v) { return textOf(Variant(VariantOfLong(v)).Get()); }
QString textOf(OLE_COLOR v) { return textOf(Variant(VariantOfLong(std::int32_t(v))).Get()); }
QString textOf(double v) { return textOf(Variant(VariantOfDouble(v)).Get()); }
// Any value other than VARIANT_FALSE is recorded as true, so 1 and -1 give the same text. A test
// that cares about the exact bits has to compare the value itself, as the IsPlanquillCell test
// does.
QString textOf(VARIANT_BOOL v) { return textOf(Variant(VariantOfBool(v != VARIANT_FALSE)).Get()); }

// Declared without a general body on purpose of the build: a member with a parameter type that has
// no sample below fails to link until a specialization is added.
template <class T> T sample();
template <> std::int32_t sample() { return 1; }
template <> double sample() { return 2.5; }
template <> VARIANT_BOOL sample() { return VARIANT_TRUE; }
template <> OLE_COLOR sample() { return 0x123456; }

// Keeps one argument of a vtable call alive for the length of the call and knows how to pass it
// and how to record it. This general form is for arguments passed by value, which the member
// cannot change, so out() adds nothing.
template <class T> struct Holder {
    T v = sample<T>();
    T arg() { return v; }
    void out(QStringList&) const {}
    void makeRetval() {}
};
// BSTR is itself a pointer type and would otherwise match the T* form below and be taken for an
// output. The holder keeps ownership of the text, and the member only reads it.
template <> struct Holder<BSTR> {
    Bstr v{QStringLiteral("Sample")};
    BSTR arg() { return v.Get(); }
    void out(QStringList&) const {}
    void makeRetval() {}
};
// A pointer argument starts with the sample value, not with zero, so an [in, out] member has
// something to read and an output the member leaves alone is recorded as the sample.
template <class T> struct Holder<T*> {
    T v = sample<T>();
    T* arg() { return &v; }
    void out(QStringList& o) const { o.append(textOf(v)); }
    void makeRetval() {}
};
template <> struct Holder<BSTR*> {
    Bstr v{QStringLiteral("Sample")};
    // The member gets the address of the pointer inside the Bstr and may replace the text there.
    // The Bstr then owns whatever is left in it and frees it with the holder.
    BSTR* arg() { return reinterpret_cast<BSTR*>(&v); }
    void out(QStringList& o) const { o.append(v.ToQString()); }
    // A retval slot starts empty: the member stores a new text in it without
    // freeing what was there.
    void makeRetval() { v = Bstr(); }
};
// Passing a Bstr as a BSTR slot works only while the class consists of that one pointer. A further
// data member would break the casts here, in callInvoke and in the IsPlanquillCell test, and stops
// the build at this line.
static_assert(sizeof(Bstr) == sizeof(BSTR));

// The parameter types are deduced from the member pointer, and one holder is made for each. With
// HasRetval the last parameter is the return value of the member, because the HRESULT takes the
// place of the real result in the vtable signature.
template <bool HasRetval, class... T>
Outcome callVtable(IIPlanquill_IF* p, HRESULT (IIPlanquill_IF::*fn)(T...))
{
    std::tuple<Holder<T>...> h;
    // This has to be if constexpr: for a member without parameters the index sizeof...(T) - 1
    // wraps around, and std::get would not compile even in a branch that is never taken.
    if constexpr (HasRetval)
        std::get<sizeof...(T) - 1>(h).makeRetval();
    Outcome o;
    o.hr = std::apply([&](auto&... x) { return (p->*fn)(x.arg()...); }, h);
    // A fold over the comma operator runs from left to right, so the outputs are appended in
    // parameter order. callInvoke relies on the same order for its own list.
    std::apply([&](auto&... x) { (x.out(o.outputs), ...); }, h);
    // Details are read only after a failure, so a text left behind by something else is not
    // reported for a call that succeeded.
    if (FAILED(o.hr))
        if (auto d = TakeErrorDetails())
            o.description = d->Description;
    return o;
}

// The vtable slot of a virtual member (the Itanium C++ ABI keeps 1 + the
// byte offset in its vtable).
template <class F>
std::size_t slotOf(F member)
{
    // Mirrors the two words of a member pointer. For the member at byte offset 56 with 8-byte
    // pointers, ptr is 57 and the slot is (57 - 1) / 8 = 7. This holds for virtual members only,
    // since for others ptr is the address of the function.
    struct {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } raw;
    static_assert(sizeof(F) == sizeof(raw));
    // The language has no cast from a member pointer to an integer, so the bytes are copied. The
    // size check above keeps the copy within both objects.
    std::memcpy(&raw, &member, sizeof raw);
    return (raw.ptr - 1) / sizeof(void*);
}

// Takes the result type out of a signature written as a function type, such as int(bool). The
// member table gives signatures in that form, and a result other than void tells callVtable that
// the last vtable parameter is a return value.
template <class Sig> struct ResultOfSig;
template <class R, class... A> struct ResultOfSig<R(A...)> { using type = R; };
template <class Sig> using ResultOf = typename ResultOfSig<Sig>::type;

// One row of the interface's member table. The getter and the setter of a property share name and
// DISPID, as get_AppFile and put_AppFile do with 0x108, so a row is identified by its DISPID
// together with its kind.
struct VtMember {
    const char* vtName;
    const char* name;
    DISPID dispid;
    std::uint16_t kind;
    std::size_t slot;
    // Null for the reserved slot, which has no sample call. Loops over the rows must test it
    // before calling.
    Outcome (*call)(IIPlanquill_IF*);
};

// The table's Kind word is pasted onto this prefix, so the endings must be spelled exactly as the
// table spells them. A new kind of member needs its own line here.
#define PQ_TEST_KIND_Method DISPATCH_METHOD
#define PQ_TEST_KIND_Get DISPATCH_PROPERTYGET
#define PQ_TEST_KIND_Put DISPATCH_PROPERTYPUT
// Turns a table entry into one VtMember initializer, with the trailing comma that separates it
// from the next. The lambda captures nothing and so converts to the plain function pointer in
// VtMember::call, while the member pointer is fixed at compile time.
#define PQ_TEST_VT(Kind, VtName, DispName, Dispid, Server, Sig, VtParams, VtArgs, Names)                        \
    {#VtName, #DispName, Dispid, PQ_TEST_KIND_##Kind, slotOf(&IIPlanquill_IF::VtName),                          \
     [](IIPlanquill_IF* p) { return callVtable<!std::is_void_v<ResultOf<Sig>>>(p, &IIPlanquill_IF::VtName); }},
// A reserved entry still takes up a slot and therefore needs a row. Without it each later row
// would be compared with the wrong entry of kExpected.
#define PQ_TEST_RESERVED(n) {"", "", 0, 0, slotOf(&IIPlanquill_IF::Reserved##n), nullptr},
const std::vector<VtMember>& vtMembers()
{
    // Built once from the same macro table that the interface uses, in table order. Rows and
    // kExpected entries are matched by position.
    static const std::vector<VtMember> list{PQ_IIPLANQUILL_IF_MEMBERS(PQ_TEST_VT, PQ_TEST_RESERVED)};
    return list;
}

// A late-bound call of a member with the same sample arguments: [in, out]
// arguments BYREF, a put's value as the named argument.
Outcome callInvoke(IDispatch* d, const MemberInfo& m)
{
    // Storage for one argument, with a field for each possible type, of which one is used. BYREF
    // arguments point into it.
    struct Slot {
        std::int32_t l = sample<std::int32_t>();
        double dbl = sample<double>();
        VARIANT_BOOL b = sample<VARIANT_BOOL>();
        Bstr s{QStringLiteral("Sample")};
    };
    std::vector<const ParamInfo*> args;
    const ParamInfo* retval = nullptr;
    // Both sides of the conditional are assignable pointers: the retval parameter lands in retval,
    // any other in a new element at the end of args. The retval must stay out of args because a
    // late-bound call returns it through the result and not as an argument.
    for (const ParamInfo& p : m.Params)
        (p.Retval ? retval : args.emplace_back()) = &p;
    // Both containers get their full size before any address is taken, since the BYREF values keep
    // pointers to the slots throughout the call.
    std::deque<Slot> argSlots(args.size());
    std::vector<VARIANT> rg(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        // DISPPARAMS holds the arguments last to first. With three arguments, parameter 0 goes to
        // rg[2] and parameter 2 to rg[0].
        VARIANT& v = rg[args.size() - 1 - i];
        Slot& s = argSlots[i];
        const ParamInfo& p = *args[i];
        // An input is passed by value, and for a text that means a copy owned by the VARIANT. It
        // is released by the VariantClear loop after the call.
        if (!p.Out) {
            switch (p.Type) {
            case ParamType::Long: v = VariantOfLong(s.l); break;
            case ParamType::Double: v = VariantOfDouble(s.dbl); break;
            case ParamType::Bool: v = VariantOfBool(true); break;
            case ParamType::Color: v = VariantOfLong(s.l); break;
            case ParamType::Bstr: v = VariantOfString(s.s.ToQString()); break;
            }
            continue;
        }
        // The type here has to match the field pointed to, because the call writes through this
        // pointer. For a text the address of the Bstr itself is passed, as in Holder<BSTR*>.
        switch (p.Type) {
        case ParamType::Long: v.vt = VT_BYREF | VT_I4; v.plVal = &s.l; break;
        case ParamType::Double: v.vt = VT_BYREF | VT_R8; v.pdblVal = &s.dbl; break;
        case ParamType::Bool: v.vt = VT_BYREF | VT_BOOL; v.pboolVal = &s.b; break;
        case ParamType::Color: v.vt = VT_BYREF | VT_I4; v.plVal = &s.l; break;
        case ParamType::Bstr: v.vt = VT_BYREF | VT_BSTR; v.pbstrVal = reinterpret_cast<BSTR*>(&s.s); break;
        }
    }
    // Named arguments come first in the array, and rg[0] is the last parameter, which for a put is
    // the new value. In an indexed put the index therefore stays in rg[1] as an ordinary argument.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{rg.data(), m.Kind == DISPATCH_PROPERTYPUT ? &named : nullptr, std::uint32_t(rg.size()),
                  m.Kind == DISPATCH_PROPERTYPUT ? 1u : 0u};
    Variant result;
    EXCEPINFO ei;
    std::uint32_t argErr = 0;
    Outcome o;
    // A result is asked for only if the member has one, so a member without a return value is
    // called with a null result pointer.
    o.hr = d->Invoke(m.Dispid, GUID_NULL, 0, m.Kind, &dp, retval ? result.Ptr() : nullptr, &ei, &argErr);
    // A late-bound call wraps the member's failure in DISP_E_EXCEPTION. Taking scode and the
    // description out of it gives the same pair that the vtable call returns directly. The texts
    // in ei belong to the caller and are freed here.
    if (o.hr == DISP_E_EXCEPTION) {
        o.hr = ei.scode;
        o.description = QStringFromBstr(ei.bstrDescription);
        ClearExcepInfo(&ei);
    }
    // A BYREF text is read from its slot, and other outputs are read through their VARIANT, whose
    // conversion follows the pointer. This happens before the cleanup and in parameter order.
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i]->Out)
            o.outputs.append(rg[args.size() - 1 - i].vt == (VT_BYREF | VT_BSTR) ? argSlots[i].s.ToQString()
                                                                                 : textOf(rg[args.size() - 1 - i]));
    // Only values passed by value are owned by rg. BYREF entries refer to the slots, which release
    // their own texts.
    for (std::size_t i = 0; i < rg.size(); ++i)
        if (!(rg[i].vt & VT_BYREF))
            VariantClear(&rg[i]);
    // After a failure there is no late-bound result, while the vtable call has set its return slot
    // to zero or left it empty. The matching zero is put in here so that the output lists still
    // agree. For a failed Long member both sides read "0".
    if (retval)
        o.outputs.append(SUCCEEDED(o.hr)                       ? textOf(result.Get())
                         : retval->Type == ParamType::Bstr   ? QString()
                         : retval->Type == ParamType::Double ? textOf(0.0)
                         : retval->Type == ParamType::Bool   ? textOf(VARIANT_FALSE)
                                                             : textOf(std::int32_t(0)));
    // Drops details that the call may have left on this thread, so that the next vtable call
    // cannot pick them up as its own.
    TakeErrorDetails();
    return o;
}

// Scripted COM objects of the test.
class TestSite final : public ComObject<TestSite, IHostMessageSite> {
public:
    TestSite() : ComObject(nullptr, {}) {}
    QStringList asked;
    HRESULT answer = S_OK;
    std::int32_t result = 6;
    HRESULT ShowMessage(BSTR caption, BSTR text, std::int32_t kind, std::uint32_t buttons, std::int32_t helpContext,
                        std::int32_t defaultButton, std::int32_t* r) override
    {
        // The four texts are filled in by one arg() call, and each number then takes the lowest
        // marker left. The help context has to come before the default button to land in %5.
        asked.append(QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(QStringFromBstr(caption), QStringFromBstr(text), msg::KindName(kind),
                              msg::ButtonsText(buttons))
                         .arg(helpContext)
                         .arg(defaultButton));
        *r = result;
        return answer;
    }
};

// Counts each of the four IDispatch calls, not just Invoke, so that even a harmless question about
// type information would show in calls.
class TestSink final : public ComObject<TestSink, IIPlanquill_IFEvents> {
public:
    TestSink() : ComObject(nullptr, {}) {}
    int calls = 0;
    HRESULT GetTypeInfoCount(std::uint32_t* c) override { ++calls; *c = 0; return S_OK; }
    HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { ++calls; return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, OLECHAR**, std::uint32_t, LCID, DISPID*) override { ++calls; return E_NOTIMPL; }
    HRESULT Invoke(DISPID, const IID&, LCID, std::uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                   std::uint32_t*) override
    {
        ++calls;
        return S_OK;
    }
};

// Gives each test its own folders, registry, URL opener and form factory. The control is not made
// here but on the first ctl() or create(), so a test can still prepare what the form will use.
class ComControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_LOCALAPPDATA", path("user")));
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_DOCUMENTS", path("docs")));
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_COMMONDOCUMENTS", path("public")));
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_COMMONAPPDATA", path("machine")));
        // Has to come before the registration below is written and before a form is made, since
        // both go to the default store.
        platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
        install = path("install") + "/";
        elftest::ElfSpec spec;
        // The library file is only an ELF image with a version note, enough to be found and asked
        // for its version but not to be loaded as a real one.
        spec.notes = elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc({"9.1.0.4", "9.1.0.0"}));
        testsupport::writeFileBytes(install + "libPlanquillXL.so", elftest::build(spec));
        TQMRRegistry reg;
        reg.setRootKey(platform::HKEY_CLASSES_ROOT);
        // The default value of this key is where the control's install folder comes from:
        // InstallFolderReadsAndNullOrEmptyTexts expects exactly the folder of the library
        // registered here.
        ASSERT_TRUE(reg.OpenKey("CLSID\\{E5674495-FD52-44A0-A50A-719309FCEDF9}\\InprocServer32", true));
        reg.WriteString("", install + "libPlanquillXL.so");
        reg.CloseKey();
        // Opened addresses go to the log and report success, so no browser starts. The previous
        // opener is kept for TearDown.
        previousOpener = SetUrlOpener([this](const QUrl& u) {
            log.append("open " + u.toString());
            return true;
        });
        // Runs once for each control created and makes form point at the newest one. The setup
        // function is copied at that moment, so a test must assign it before the control exists,
        // and a later change does not reach the form.
        previousFactory = SetControlFormFactory([this] {
            auto f = std::make_unique<RecordingForm>();
            f->log = &log;
            f->setup = setup;
            form = f.get();
            return f;
        });
    }
    void TearDown() override
    {
        // The control goes first, while the log, the registry and the opener that its form may use
        // are still in place. The global settings are put back only after that.
        control.Reset();
        SetControlFormFactory(previousFactory);
        SetUrlOpener(previousOpener);
        platform::RegistryStore::SetDefault(nullptr);
        DestroyTakeoffCursors();
        // Clears error details that a test left on this thread, so that the next test starts with
        // none.
        TakeErrorDetails();
    }
    QString path(const QString& sub) const { return root.path() + "/" + sub; }

    // Takes the way a host takes, through the module's class object and its factory. Each call
    // makes a new control with its own form and redirects form to it, so a test with two controls
    // has to save the first pointer.
    ComPtr<IIPlanquill_IF> create()
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(ControlModule().GetClassObject(CLSID_IPlanquill_IF, IClassFactory::Iid, factory.ReceiveVoid()),
                  S_OK);
        ComPtr<IIPlanquill_IF> c;
        EXPECT_EQ(factory->CreateInstance(nullptr, IIPlanquill_IF::Iid, c.ReceiveVoid()), S_OK);
        return c;
    }
    IIPlanquill_IF& ctl()
    {
        // The first call creates the control on the calling thread, and that thread is then the
        // only one allowed to use it.
        if (!control)
            control = create();
        return *control.Get();
    }
    DISPID dispidOf(const char16_t* name)
    {
        OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
        // Starts as the unknown id, so a lookup that fails without writing cannot pass for a real
        // member.
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(ctl().GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
        return id;
    }

    QTemporaryDir root;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    TScriptedMessages messages;
    QString install;
    QStringList log;
    std::function<int()> setup;
    // Not owned: it belongs to the control and is left dangling once the last reference is
    // released. It is null until a control has been made.
    RecordingForm* form = nullptr;
    TUrlOpener previousOpener;
    TControlFormFactory previousFactory;
    ComPtr<IIPlanquill_IF> control;
};

// Slot, vtable name, member name, DISPID and kind ('M', 'G', 'P'; 0 for the
// reserved slot) of every slot from 7 on.
struct Expected {
    std::size_t slot;
    const char* vtName;
    const char* name;
    DISPID dispid;
    char kind;
};
// Written out by hand and not generated from the member macro, so that a member moved, inserted or
// renumbered there shows up here. Callers bound to the vtable use the bare slot number and
// late-bound ones may keep the DISPID. The DISPIDs do not follow the slot order, as slots 42 and
// 43 show with 0x123 and 0x122.
const Expected kExpected[] = {
    {7, "digitize_Area", "digitize_Area", 0xCB, 'M'},
    {8, "digitize_ContLen", "digitize_ContLen", 0xCC, 'M'},
    {9, "digitize_Count", "digitize_Count", 0xCD, 'M'},
    {10, "digitize_OpenDwgFile", "digitize_OpenDwgFile", 0xCE, 'M'},
    {11, "digitize_BrowseDwgFile", "digitize_BrowseDwgFile", 0xCF, 'M'},
    {12, "digitize_OpenRefFile", "digitize_OpenRefFile", 0xD2, 'M'},
    {13, "digitize_BrowseRefFile", "digitize_BrowseRefFile", 0xD3, 'M'},
    {14, "digitize_Print", "digitize_Print", 0xD4, 'M'},
    {15, "digitize_Scale", "digitize_Scale", 0xD5, 'M'},
    {16, "digitize_SecLen", "digitize_SecLen", 0xD6, 'M'},
    {17, "digitize_Setup", "digitize_Setup", 0xD7, 'M'},
    {18, "digitize_Test", "digitize_Test", 0xD8, 'M'},
    {19, "digitize_ChangeScale", "digitize_ChangeScale", 0xD9, 'M'},
    {20, "Append", "Append", 0xE2, 'M'},
    {21, "Clear", "Clear", 0xE3, 'M'},
    {22, "CopyImage", "CopyImage", 0xE4, 'M'},
    {23, "", "", 0xE5, 0},
    {24, "Load", "Load", 0xE7, 'M'},
    {25, "Print_Append", "Print_Append", 0xF0, 'M'},
    {26, "Print_Initiate", "Print_Initiate", 0xF1, 'M'},
    {27, "Print_Setup", "Print_Setup", 0xF2, 'M'},
    {28, "digitize_ChangeStyle", "digitize_ChangeStyle", 0xF6, 'M'},
    {29, "IsSameDrawingType", "IsSameDrawingType", 0xFC, 'M'},
    {30, "IsPlanquillCell", "IsPlanquillCell", 0xFE, 'M'},
    {31, "UpdateCheck", "UpdateCheck", 0xFF, 'M'},
    {32, "ReplaceDrawing", "ReplaceDrawing", 0x101, 'M'},
    {33, "digitize_SelectDrawing", "digitize_SelectDrawing", 0x102, 'M'},
    {34, "digitize_HelpAbout", "digitize_HelpAbout", 0x106, 'M'},
    {35, "digitize_setVersion", "digitize_setVersion", 0x107, 'M'},
    {36, "get_AppFile", "AppFile", 0x108, 'G'},
    {37, "put_AppFile", "AppFile", 0x108, 'P'},
    {38, "get_HelpFile", "HelpFile", 0x109, 'G'},
    {39, "put_HelpFile", "HelpFile", 0x109, 'P'},
    {40, "get_InstallPath", "InstallPath", 0x10A, 'G'},
    {41, "put_InstallPath", "InstallPath", 0x10A, 'P'},
    {42, "get_CellType", "CellType", 0x123, 'G'},
    {43, "get_CellScale", "CellScale", 0x122, 'G'},
    {44, "get_LineColor", "LineColor", 0xDC, 'G'},
    {45, "get_Factor", "Factor", 0xDB, 'G'},
    {46, "get_DrawingData", "DrawingData", 0xD1, 'G'},
    {47, "put_DrawingData", "DrawingData", 0xD1, 'P'},
    {48, "get_SRC", "SRC", 0xC9, 'G'},
    {49, "put_SRC", "SRC", 0xC9, 'P'},
    {50, "digitize_ManageDrawings", "digitize_ManageDrawings", 0xCA, 'M'},
    {51, "get_VisibleDrawingIndex", "VisibleDrawingIndex", 0xDA, 'G'},
    {52, "put_VisibleDrawingIndex", "VisibleDrawingIndex", 0xDA, 'P'},
    {53, "get_PathData", "PathData", 0xDF, 'G'},
    {54, "put_PathData", "PathData", 0xDF, 'P'},
    {55, "get_DrawingInfo", "DrawingInfo", 0xE0, 'G'},
    {56, "put_DrawingInfo", "DrawingInfo", 0xE0, 'P'},
    {57, "get_DrawingCount", "DrawingCount", 0xE1, 'G'},
    {58, "get_ManagerDrawingInfo", "ManagerDrawingInfo", 0xE6, 'G'},
    {59, "put_ManagerDrawingInfo", "ManagerDrawingInfo", 0xE6, 'P'},
    {60, "get_ManagerDrawingCount", "ManagerDrawingCount", 0xE8, 'G'},
    {61, "Manager_Initiate", "Manager_Initiate", 0xE9, 'M'},
    {62, "Manager_Terminate", "Manager_Terminate", 0xEA, 'M'},
    {63, "get_ManagerPathData", "ManagerPathData", 0xEB, 'G'},
    {64, "put_ManagerPathData", "ManagerPathData", 0xEB, 'P'},
    {65, "ApplyDefaults", "ApplyDefaults", 0xEC, 'M'},
    {66, "get_DefaultData", "DefaultData", 0xED, 'G'},
    {67, "put_DefaultData", "DefaultData", 0xED, 'P'},
    {68, "get_VisibleDescription", "VisibleDescription", 0xEE, 'G'},
    {69, "get_VisibleDrawingName", "VisibleDrawingName", 0xEF, 'G'},
    {70, "get_VisibleFullDrawingName", "VisibleFullDrawingName", 0xF3, 'G'},
    {71, "get_CellStyle", "CellStyle", 0xF5, 'G'},
    {72, "get_NewCell", "NewCell", 0xF7, 'G'},
    {73, "get_ShowHints", "ShowHints", 0xDD, 'G'},
    {74, "put_ShowHints", "ShowHints", 0xDD, 'P'},
    {75, "get_DefaultHeader", "DefaultHeader", 0xDE, 'G'},
    {76, "put_DefaultHeader", "DefaultHeader", 0xDE, 'P'},
    {77, "get_Hidden", "Hidden", 0xD0, 'G'},
    {78, "get_FastMode", "FastMode", 0xF8, 'G'},
    {79, "get_VisibleDrawingCount", "VisibleDrawingCount", 0xF9, 'G'},
    {80, "get_UpdateRequired", "UpdateRequired", 0xFA, 'G'},
    {81, "get_AbsoluteDrawingIndex", "AbsoluteDrawingIndex", 0xFB, 'G'},
    {82, "get_DrawingListItemChange", "DrawingListItemChange", 0xFD, 'G'},
    {83, "NewProject", "NewProject", 0x100, 'M'},
    {84, "get_Units", "Units", 0x103, 'G'},
    {85, "ClearCells", "ClearCells", 0x104, 'M'},
    {86, "get_AbsoluteFullDrawingName", "AbsoluteFullDrawingName", 0x105, 'G'},
    {87, "get_Factory", "Factory", 0x10B, 'G'},
    {88, "get_Scale", "Scale", 0x10C, 'G'},
    {89, "get_ScaleY", "ScaleY", 0x10D, 'G'},
    {90, "CellsLoaded", "CellsLoaded", 0x10E, 'M'},
    {91, "get_FactorString", "FactorString", 0x10F, 'G'},
    {92, "get_LastTakeoffInfo", "LastTakeoffInfo", 0x110, 'G'},
    {93, "put_LastTakeoffInfo", "LastTakeoffInfo", 0x110, 'P'},
    {94, "get_ExcelVersion", "ExcelVersion", 0xF4, 'G'},
    {95, "put_ExcelVersion", "ExcelVersion", 0xF4, 'P'},
    {96, "get_AutomaticConversion", "AutomaticConversion", 0x111, 'G'},
    {97, "get_IsSameScaleType", "IsSameScaleType", 0x112, 'G'},
    {98, "put_WebShell", "WebShell", 0x113, 'P'},
    {99, "get_XRefSearchPaths", "XRefSearchPaths", 0x114, 'G'},
    {100, "put_XRefSearchPaths", "XRefSearchPaths", 0x114, 'P'},
    {101, "ResetTabletAction", "ResetTabletAction", 0x115, 'M'},
    {102, "AddSelectedCell", "AddSelectedCell", 0x116, 'M'},
};

} // namespace

TEST(ComControlMembers, SlotsDispidsAndKindsFollowTheInterfaceTable)
{
    const auto& list = vtMembers();
    // Fatal, because the loop uses the same index for both lists and would read past the end of
    // the shorter one.
    ASSERT_EQ(list.size(), std::size(kExpected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Expected& e = kExpected[i];
        const VtMember& m = list[i];
        SCOPED_TRACE(e.slot);
        EXPECT_EQ(m.slot, e.slot);
        EXPECT_STREQ(m.vtName, e.vtName);
        // The reserved slot is checked for its place and for having no call. It has no late-bound
        // entry to look up, so the rest is skipped.
        if (!e.kind) {
            EXPECT_EQ(m.call, nullptr);
            continue;
        }
        const std::uint16_t kind = e.kind == 'M' ? DISPATCH_METHOD
                                   : e.kind == 'G' ? DISPATCH_PROPERTYGET
                                                   : DISPATCH_PROPERTYPUT;
        // The late-bound table is searched with the expected DISPID and kind, which ties the two
        // faces together: the entry found must carry the name that belongs to this vtable slot.
        const MemberInfo* info = TIPlanquill_IF::Members().Find(e.dispid, kind);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Name, QString::fromLatin1(e.name));
    }
    // Fixes the base interfaces at slots 0 to 6. A virtual member added to either would shift
    // everything after it.
    EXPECT_EQ(slotOf(&IIPlanquill_IF::QueryInterface), 0u);
    EXPECT_EQ(slotOf(&IIPlanquill_IF::Invoke), 6u);

    int methods = 0, gets = 0, puts = 0;
    for (const MemberInfo& m : TIPlanquill_IF::Members().Members()) {
        // Each comparison adds 0 or 1. The totals 37 + 41 + 17 make 95, which is the 96 slots from
        // 7 to 102 less the reserved one.
        methods += m.Kind == DISPATCH_METHOD;
        gets += m.Kind == DISPATCH_PROPERTYGET;
        puts += m.Kind == DISPATCH_PROPERTYPUT;
        EXPECT_NE(m.Dispid, 0xE5);
    }
    EXPECT_EQ(methods, 37);
    EXPECT_EQ(gets, 41);
    EXPECT_EQ(puts, 17);
}

TEST_F(ComControlTest, AnswersItsInterfacesAndNoOthers)
{
    ComPtr<IIPlanquill_IF> c(&ctl());
    EXPECT_TRUE(c.As<IUnknown>());
    EXPECT_TRUE(c.As<IDispatch>());
    EXPECT_TRUE(c.As<ISupportErrorInfo>());
    EXPECT_TRUE(c.As<IConnectionPointContainer>());
    EXPECT_TRUE(c.As<IObjectWithSite>());
    EXPECT_FALSE(c.As<IClassFactory>());
    // The event interface is one the control calls and does not implement. A sink for it is
    // attached through the connection point container instead.
    EXPECT_FALSE(c.As<IIPlanquill_IFEvents>());
    EXPECT_EQ(c.As<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(IIPlanquill_IF::Iid), S_OK);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ComControlTest, NamesResolveInAnyCaseAndUnknownNamesFail)
{
    EXPECT_EQ(dispidOf(u"AppFile"), 0x108);
    EXPECT_EQ(dispidOf(u"APPFILE"), 0x108);
    EXPECT_EQ(dispidOf(u"digitize_changescale"), 0xD9);
    EXPECT_EQ(dispidOf(u"Factory"), 0x10B);
    OLECHAR* names[] = {const_cast<OLECHAR*>(u"NoSuchMember")};
    // Starts at 0 so that the check below proves the failed lookup wrote DISPID_UNKNOWN and did
    // not just leave the value alone.
    DISPID id = 0;
    EXPECT_EQ(ctl().GetIDsOfNames(GUID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_F(ComControlTest, TheReservedSlotAndDispidServeNothing)
{
    EXPECT_EQ(ctl().Reserved23(), E_NOTIMPL);
    DISPPARAMS none;
    Variant result;
    // Both flags are passed together, as a caller does that cannot tell a method from a property
    // read. Neither meaning may find a member.
    EXPECT_EQ(ctl().Invoke(0xE5, GUID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, result.Ptr(), nullptr,
                           nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST_F(ComControlTest, APutNeedsItsValueAsTheNamedArgument)
{
    Variant value(VariantOfString("/opt/elsewhere/"));
    // One argument and no named ones: the value is there but not marked as the value of a put. The
    // call must fail and leave the folder as it was.
    DISPPARAMS unnamed{value.Ptr(), nullptr, 1, 0};
    // The form exists only after the first ctl(), so the comma expression makes the control before
    // reading the path. Reading form directly would use a null pointer here.
    const QString before = form ? form->InstallPath() : (ctl(), form->InstallPath());
    EXPECT_TRUE(FAILED(ctl().Invoke(0x10A, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr)));
    EXPECT_EQ(form->InstallPath(), before);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{value.Ptr(), &named, 1, 1};
    EXPECT_EQ(ctl().Invoke(0x10A, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(form->InstallPath(), "/opt/elsewhere/");
}

// Each member twice: through its vtable slot and late-bound by DISPID, on
// two controls with equal forms, so that state a call leaves is the same.
TEST_F(ComControlTest, EveryMemberGivesTheSameThroughTheVtableAndLateBound)
{
    // The names are in vtable form, such as get_X, so a property can have one accessor served and
    // the other pending.
    const QStringList pending = TIPlanquill_IF::MembersNotYetServed();
    // Takeoff commands without a drawing open the drawing-open dialog, and
    // the about box is a dialog: each is declined.
    dialogtest::DeclineEveryModal decline;
    // The form has no drawings and no open drawing manager: members that
    // take a drawing number (the sample 1) or reach the manager fail with
    // the form's message, and the calls after them still work.
    const QString absolute = QStringLiteral("Drawing number 1 names no drawing of the project.");
    const QString visible = QStringLiteral("Visible drawing number 1 names no drawing of the project.");
    const QString noManager = QStringLiteral("No drawing manager is open.");
    const QMap<QString, QString> refused{
        {"put_VisibleDrawingIndex", visible},      {"get_VisibleDescription", visible},
        {"get_VisibleDrawingName", visible},       {"get_VisibleFullDrawingName", visible},
        {"get_DrawingInfo", absolute},             {"put_DrawingInfo", absolute},
        {"get_Hidden", absolute},                  {"get_AbsoluteFullDrawingName", absolute},
        {"get_XRefSearchPaths", absolute},         {"put_XRefSearchPaths", absolute},
        {"get_ManagerDrawingInfo", noManager},     {"put_ManagerDrawingInfo", noManager},
        {"get_ManagerPathData", noManager},        {"put_ManagerPathData", noManager}};
    ComPtr<IIPlanquill_IF> early = create();
    // Saved before the second create(), which makes form point at the other control's form.
    RecordingForm* earlyForm = form;
    ComPtr<IIPlanquill_IF> late = create();
    RecordingForm* lateForm = form;
    int compared = 0;
    for (const VtMember& m : vtMembers()) {
        if (!m.call)
            continue;
        SCOPED_TRACE(m.vtName);
        const MemberInfo* info = TIPlanquill_IF::Members().Find(m.dispid, m.kind);
        ASSERT_NE(info, nullptr);
        // Both forms write to the one log, so it is emptied before each call and copied in
        // between. Otherwise the late-bound entries would be added to those of the vtable call.
        log.clear();
        const Outcome a = m.call(early.Get());
        const QStringList earlyLog = log;
        log.clear();
        const Outcome b = callInvoke(late.Get(), *info);
        EXPECT_EQ(a.hr, b.hr) << HResultName(a.hr).toStdString() << " / " << HResultName(b.hr).toStdString();
        EXPECT_EQ(a.outputs, b.outputs);
        EXPECT_EQ(a.description, b.description);
        EXPECT_EQ(earlyLog, log);
        // A pending member must fail in a way a user can read: E_NOTIMPL with a text that begins
        // with the member's public name, without the get_ or put_ of the vtable name.
        if (pending.contains(QString::fromLatin1(m.vtName))) {
            EXPECT_EQ(a.hr, E_NOTIMPL);
            EXPECT_TRUE(a.description.startsWith(QString::fromLatin1(m.name)))
                << a.description.toStdString();
            EXPECT_TRUE(a.description.contains(" is not available"))
                << a.description.toStdString();
        } else if (refused.contains(QString::fromLatin1(m.vtName))) {
            EXPECT_EQ(a.hr, E_UNEXPECTED) << HResultName(a.hr).toStdString();
            EXPECT_EQ(a.description, refused.value(QString::fromLatin1(m.vtName)));
        } else {
            EXPECT_EQ(a.hr, S_OK) << a.description.toStdString();
        }
        ++compared;
    }
    // Guards against a loop that skips members: all 95 callable slots must have been compared.
    EXPECT_EQ(compared, 95);
    // The calls run in slot order on the same two controls, so effects add up. Equal settings at
    // the end show that the puts did the same on both sides.
    EXPECT_EQ(earlyForm->InstallPath(), lateForm->InstallPath());
    EXPECT_EQ(earlyForm->ExcelVersion(), lateForm->ExcelVersion());
}

TEST_F(ComControlTest, ServedMembersReachTheForm)
{
    IIPlanquill_IF& c = ctl();
    std::int32_t result = 0;
    EXPECT_EQ(c.digitize_Setup(&result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(c.UpdateCheck(), S_OK);
    // Starts as the opposite of the expected answer, so the check proves that the member wrote it.
    VARIANT_BOOL managed = VARIANT_FALSE;
    EXPECT_EQ(c.digitize_ManageDrawings(VARIANT_TRUE, &managed), S_OK);
    EXPECT_EQ(managed, VARIANT_TRUE);
    // The whole log is compared, so an extra call would fail as well. VARIANT_TRUE is -1 but
    // reaches the form as a bool, which is logged as 1.
    EXPECT_EQ(log, QStringList({"digitize_Setup", "CheckForUpdates 0 Planquill XL", "digitize_ManageDrawings 1"}));

    EXPECT_EQ(c.put_ExcelVersion(16), S_OK);
    EXPECT_EQ(c.get_ExcelVersion(&result), S_OK);
    EXPECT_EQ(result, 16);
    VARIANT_BOOL hints = VARIANT_TRUE;
    EXPECT_EQ(c.put_ShowHints(VARIANT_FALSE), S_OK);
    EXPECT_EQ(c.get_ShowHints(&hints), S_OK);
    EXPECT_EQ(hints, VARIANT_FALSE);
    EXPECT_FALSE(form->ShowHints());
}

TEST_F(ComControlTest, InstallFolderReadsAndNullOrEmptyTexts)
{
    IIPlanquill_IF& c = ctl();
    Bstr text;
    EXPECT_EQ(c.get_InstallPath(text.Receive()), S_OK);
    EXPECT_EQ(text.ToQString(), install);
    EXPECT_EQ(c.get_AppFile(text.Receive()), S_OK);
    EXPECT_EQ(text.ToQString(), install + "libPlanquillXL.so");
    EXPECT_EQ(c.get_HelpFile(text.Receive()), S_OK);
    EXPECT_EQ(text.ToQString(), install + "PlanquillXL_help");

    // The library path is put together from the current install folder when it is read, so
    // changing the folder moves AppFile with it.
    EXPECT_EQ(c.put_InstallPath(Bstr(QStringLiteral("/opt/pq/")).Get()), S_OK);
    EXPECT_EQ(c.get_AppFile(text.Receive()), S_OK);
    EXPECT_EQ(text.ToQString(), "/opt/pq/libPlanquillXL.so");

    // A null text is the empty text.
    EXPECT_EQ(c.put_InstallPath(nullptr), S_OK);
    // The two reads are compared with each other and not with a fixed path: what counts is that
    // null and empty lead to the same result.
    Bstr fromNull;
    EXPECT_EQ(c.get_AppFile(fromNull.Receive()), S_OK);
    EXPECT_EQ(c.put_InstallPath(Bstr(QString()).Get()), S_OK);
    Bstr fromEmpty;
    EXPECT_EQ(c.get_AppFile(fromEmpty.Receive()), S_OK);
    EXPECT_EQ(fromNull.ToQString(), fromEmpty.ToQString());
    EXPECT_EQ(form->InstallPath(), "");
}

TEST_F(ComControlTest, AnEscapingExceptionFailsTheCallWithErrorInfoBothWays)
{
    int call = 0;
    // Set before ctl(), because the form takes its copy on creation. The counter is captured by
    // reference, so the copy in the form still advances the one here, and each call throws the
    // next case.
    setup = [&call]() -> int {
        ++call;
        if (call == 1)
            throw Exception(QStringLiteral("The style file is damaged."), 4711);
        if (call == 2)
            throw EOleSysError(QStringLiteral("Out of handles."), E_OUTOFMEMORY);
        if (call == 3)
            throw Exception(QStringLiteral("Late-bound failure."), 12);
        return 1;
    };
    IIPlanquill_IF& c = ctl();
    // Starts at 7 to show that a failed call sets the return value to 0 and does not leave it
    // untouched.
    std::int32_t result = 7;
    EXPECT_EQ(c.digitize_Setup(&result), E_UNEXPECTED);
    EXPECT_EQ(result, 0);
    // Taking the details empties the slot for the next failure. The number given to the exception,
    // 4711, must come out as the help context, next to the control's own source name and help
    // file.
    auto details = TakeErrorDetails();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->Description, "The style file is damaged.");
    EXPECT_EQ(details->Source, "PlanquillXL.IPlanquill_IF");
    EXPECT_EQ(details->HelpFile, install + "PlanquillXL_help");
    EXPECT_EQ(details->HelpContext, 4711u);

    // This exception carries its own HRESULT, which is returned in place of the general
    // E_UNEXPECTED.
    EXPECT_EQ(c.digitize_Setup(&result), E_OUTOFMEMORY);
    details = TakeErrorDetails();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->Description, "Out of handles.");

    DISPPARAMS none;
    Variant value;
    EXCEPINFO ei;
    // DISPID 0xD7 is digitize_Setup. Late-bound, the failure code moves into scode and the call
    // itself returns DISP_E_EXCEPTION.
    EXPECT_EQ(c.Invoke(0xD7, GUID_NULL, 0, DISPATCH_METHOD, &none, value.Ptr(), &ei, nullptr), DISP_E_EXCEPTION);
    EXPECT_EQ(ei.scode, E_UNEXPECTED);
    EXPECT_EQ(QStringFromBstr(ei.bstrDescription), "Late-bound failure.");
    EXPECT_EQ(QStringFromBstr(ei.bstrSource), "PlanquillXL.IPlanquill_IF");
    EXPECT_EQ(QStringFromBstr(ei.bstrHelpFile), install + "PlanquillXL_help");
    EXPECT_EQ(ei.dwHelpContext, 12u);
    // Frees the three texts before ei is passed to Invoke again further down.
    ClearExcepInfo(&ei);

    // The control stays usable.
    EXPECT_EQ(c.digitize_Setup(&result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(c.Invoke(0xD7, GUID_NULL, 0, DISPATCH_METHOD, &none, value.Ptr(), &ei, nullptr), S_OK);
    EXPECT_EQ(value.Get().lVal, 1);
}

TEST_F(ComControlTest, ACallFromAnotherThreadIsRefused)
{
    // The control has to be created here, before the thread starts. Made inside the thread, it
    // would belong to that thread and accept the calls.
    IIPlanquill_IF& c = ctl();
    // All three start as S_OK, so a call that was never refused cannot look like a refusal. They
    // are checked after join(), when the thread can no longer write them.
    HRESULT get = S_OK, invoke = S_OK, qi = S_OK;
    BSTR text = nullptr;
    std::thread other([&] {
        get = c.get_AppFile(&text);
        DISPPARAMS none;
        Variant v;
        invoke = c.Invoke(0x108, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, v.Ptr(), nullptr, nullptr);
        void* p = nullptr;
        qi = c.QueryInterface(IDispatch::Iid, &p);
    });
    other.join();
    EXPECT_EQ(get, RPC_E_WRONG_THREAD);
    EXPECT_EQ(invoke, RPC_E_WRONG_THREAD);
    EXPECT_EQ(qi, RPC_E_WRONG_THREAD);
    // A refused call must not hand out a text, which nobody would free.
    EXPECT_EQ(text, nullptr);
    Bstr again;
    EXPECT_EQ(c.get_AppFile(again.Receive()), S_OK);
}

TEST_F(ComControlTest, ClassFactoryAndUnloadCounts)
{
    // This test must not use ctl(): a control held by the fixture would keep the module in use and
    // change each of the answers below.
    ServerModule& m = ControlModule();
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(m.GetClassObject(IIPlanquill_IF::Iid, IClassFactory::Iid, factory.ReceiveVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(m.CanUnloadNow(), S_OK);
    ASSERT_EQ(m.GetClassObject(CLSID_IPlanquill_IF, IClassFactory::Iid, factory.ReceiveVoid()), S_OK);
    ComPtr<IDispatch> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, IDispatch::Iid, object.ReceiveVoid()), S_OK);
    EXPECT_EQ(m.CanUnloadNow(), S_FALSE);
    object.Reset();
    // The factory is still held at this point, so a factory reference alone does not keep the
    // module loaded. Live controls and LockServer do.
    EXPECT_EQ(m.CanUnloadNow(), S_OK);
    EXPECT_EQ(factory->LockServer(1), S_OK);
    EXPECT_EQ(m.CanUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    factory.Reset();
    EXPECT_EQ(m.CanUnloadNow(), S_OK);
}

TEST_F(ComControlTest, TheLastReferenceTearsTheFormDown)
{
    ctl();
    // A QPointer turns null when its widget is destroyed, which makes it possible to check for the
    // form's end without touching the dangling form pointer.
    QPointer<QWidget> watched(form);
    ASSERT_TRUE(watched);
    control.Reset();
    EXPECT_FALSE(watched);
}

TEST_F(ComControlTest, AnEventSinkIsKeptAndNeverCalled)
{
    IIPlanquill_IF& c = ctl();
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(ComPtr<IIPlanquill_IF>(&c).As<IConnectionPointContainer>()->FindConnectionPoint(
                  IIPlanquill_IFEvents::Iid, point.Receive()),
              S_OK);
    // The false makes the pointer take over the reference that a new object starts with and add
    // none. Otherwise the sink would never be released.
    ComPtr<TestSink> sink(new TestSink, false);
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IIPlanquill_IFEvents*>(sink.Get()), &cookie), S_OK);
    auto* object = static_cast<TIPlanquill_IF*>(&c);
    // The control has to hold the very interface pointer passed to Advise. The count of 0 below
    // then shows that the sink is left alone and not merely missing.
    EXPECT_EQ(object->FEvents.Get(), static_cast<IIPlanquill_IFEvents*>(sink.Get()));
    std::int32_t result = 0;
    EXPECT_EQ(c.digitize_Setup(&result), S_OK);
    EXPECT_EQ(c.put_ExcelVersion(16), S_OK);
    EXPECT_EQ(sink->calls, 0);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_FALSE(object->FEvents);
}

TEST_F(ComControlTest, MessagesGoToTheSiteAndThePresenterComesBack)
{
    TScriptedMessages scripted;
    // Read after the scripted presenter is in place and before a site is set, so this is the
    // presenter that must come back each time the site goes.
    TQMRMessagePresenter* before = CurrentQMRMessagePresenter();
    IIPlanquill_IF& c = ctl();
    ComPtr<TestSite> site(new TestSite, false);
    // Differs from the site's default of 6, so the 7 returned below can only be the site's answer
    // passed through.
    site->result = 7;
    auto withSite = ComPtr<IIPlanquill_IF>(&c).As<IObjectWithSite>();
    ASSERT_EQ(withSite->SetSite(static_cast<IHostMessageSite*>(site.Get())), S_OK);
    EXPECT_EQ(QMRShowMessage("Load Drawing", "Open a drawing first?", mtConfirmation, mbYesNo, 17, mbNo), 7);
    EXPECT_EQ(site->asked, QStringList({"Load Drawing|Open a drawing first?|Confirmation|Yes,No|17|1"}));
    EXPECT_TRUE(scripted.log().empty());

    // A null site ends the redirection. The next message is answered by the script, and the site's
    // list stays at one entry.
    ASSERT_EQ(withSite->SetSite(nullptr), S_OK);
    EXPECT_EQ(CurrentQMRMessagePresenter(), before);
    scripted.presenter().Answer("Load Drawing", mrCancel);
    EXPECT_EQ(QMRShowMessage("Load Drawing", "Again?", mtConfirmation, mbYesNo, 0, mbNo), mrCancel);
    EXPECT_EQ(site->asked.size(), 1);

    // The control's end puts the previous presenter back as well.
    ASSERT_EQ(withSite->SetSite(static_cast<IHostMessageSite*>(site.Get())), S_OK);
    // withSite is a further reference to the same control. Unless it is released too,
    // control.Reset() would not end the control and the site would stay in charge.
    withSite.Reset();
    control.Reset();
    EXPECT_EQ(CurrentQMRMessagePresenter(), before);
}

namespace {

// Drawing data that is not this system's own leaves every [in, out]
// argument as the caller passed it, the text pointers included.
TEST_F(ComControlTest, IsPlanquillCellAnsweringFalseLeavesTheOutputsAsPassed)
{
    IIPlanquill_IF& c = ctl();
    std::int32_t drawingNo = 42;
    Bstr scale(QStringLiteral("keep scale")), factor(QStringLiteral("keep factor")), type(QStringLiteral("keep type"));
    // The raw pointers are kept because equal text is not enough: a member that freed the text and
    // stored a new one with the same content would pass a comparison of texts only.
    BSTR scalePtr = scale.Get(), factorPtr = factor.Get(), typePtr = type.Get();
    VARIANT_BOOL newCell = 1; // not VARIANT_TRUE: left exactly as passed
    VARIANT_BOOL result = VARIANT_TRUE;
    ASSERT_EQ(c.IsPlanquillCell(Bstr(QStringLiteral("//Drawing Data//\r\n2,B7=1\r\n1,Sheet1=1,x,1,4,OS\r\n")).Get(), &drawingNo,
                                reinterpret_cast<BSTR*>(&scale), reinterpret_cast<BSTR*>(&factor),
                                reinterpret_cast<BSTR*>(&type), &newCell, &result),
              S_OK);
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(drawingNo, 42);
    EXPECT_EQ(scale.Get(), scalePtr);
    EXPECT_EQ(factor.Get(), factorPtr);
    EXPECT_EQ(type.Get(), typePtr);
    EXPECT_EQ(scale.ToQString(), "keep scale");
    EXPECT_EQ(newCell, 1);

    // A new (empty) cell is this system's: the outputs are written.
    ASSERT_EQ(c.IsPlanquillCell(nullptr, &drawingNo, reinterpret_cast<BSTR*>(&scale),
                                reinterpret_cast<BSTR*>(&factor), reinterpret_cast<BSTR*>(&type), &newCell, &result),
              S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
    EXPECT_EQ(type.ToQString(), "None");
    EXPECT_EQ(newCell, VARIANT_TRUE);
}

} // namespace
