// Member tables are checked when they are built.
#include "platform/com/dispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform::com;

namespace {

// Supplies member signatures to build tables from; the bodies do nothing because the checks look
// at names, DISPIDs, arguments and results. Get returns a value, Put takes one, Run does neither,
// and Count returns one but takes none.
class Sample final : public DispatchObject<Sample, IDispatch> {
public:
    Sample() : DispatchObject(nullptr, {}) {}
    static const DispatchTable& Members();
    QString Get() { return {}; }
    void Put(const QString&) {}
    void Run() {}
    std::int32_t Count() { return 0; }
};

const DispatchTable& Sample::Members()
{
    static const DispatchTable t(std::vector<MemberInfo>{});
    return t;
}

TEST(DispatchTable, UnsoundListsAreRefusedWithTheirReason)
{
    struct Case {
        const char* name;
        std::vector<MemberInfo> members;
        const char* problem; // "" when sound
    };
    // The sound pair differs in case, Name and name, and shares DISPID 1: allowed, since one is a
    // get and the other a put. Run and RUN clash despite different DISPIDs, because names compare
    // without case. Count fails as a put because it takes no argument, Run for the same reason.
    const Case cases[] = {
        {"a property pair", MemberList<Sample>().Get<&Sample::Get>(u"Name", 1).Put<&Sample::Put>(u"name", 1), ""},
        {"a name twice", MemberList<Sample>().Method<&Sample::Run>(u"Run", 1).Method<&Sample::Run>(u"RUN", 2),
         "Member name RUN is used twice"},
        {"a DISPID and kind twice", MemberList<Sample>().Get<&Sample::Get>(u"A", 1).Get<&Sample::Get>(u"A", 1),
         "Members A and A share DISPID 1 as get"},
        {"one DISPID, two names", MemberList<Sample>().Get<&Sample::Get>(u"A", 1).Put<&Sample::Put>(u"B", 1),
         "DISPID 1 names both A and B"},
        {"a get without a result", MemberList<Sample>().Get<&Sample::Run>(u"A", 1), "Property get A returns no value"},
        {"a put with a result", MemberList<Sample>().Put<&Sample::Count>(u"A", 1),
         "Property put A must take its value as the last [in] argument"},
        {"a put without a value", MemberList<Sample>().Put<&Sample::Run>(u"A", 1),
         "Property put A must take its value as the last [in] argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DispatchTable::Validate(c.members), QString::fromLatin1(c.problem));
        // The constructor has to agree with Validate: a list with a problem text throws, a list
        // without one builds.
        if (*c.problem)
            EXPECT_THROW(DispatchTable{c.members}, std::logic_error);
        else
            EXPECT_NO_THROW(DispatchTable{c.members});
    }
}

} // namespace

namespace {

TEST(DispatchTable, NamesIgnoreCaseBeyondAscii)
{
    // Case folding covers the umlaut, so both spellings of the name give 7. It does not strip
    // accents, so the plain a in Flache is unknown, and the trailing space in the last RUN_2 is
    // not trimmed.
    const DispatchTable table(MemberList<Sample>()
                                  .Get<&Sample::Get>(u"Fl\u00e4che", 7)
                                  .Put<&Sample::Put>(u"Fl\u00e4che", 7)
                                  .Method<&Sample::Run>(u"Run_2", 8));
    struct Case {
        const char16_t* name;
        HRESULT hr;
        DISPID id;
    };
    const Case cases[] = {
        {u"FL\u00c4CHE", S_OK, 7},
        {u"fl\u00e4che", S_OK, 7},
        {u"Flache", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {u"run_2", S_OK, 8},
        {u"RUN_2 ", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {u"", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
    };
    for (const Case& c : cases) {
        OLECHAR* names[] = {const_cast<OLECHAR*>(c.name)};
        // Starts with a value that no case expects, which shows that a failed lookup also writes
        // the id, as DISPID_UNKNOWN.
        DISPID id = 12345;
        EXPECT_EQ(table.GetIDsOfNames(names, 1, &id), c.hr);
        EXPECT_EQ(id, c.id);
    }
}

} // namespace
