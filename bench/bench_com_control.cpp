// A workbook open through the control: 500 takeoff cells, each checked with
// IsPlanquillCell and appended with its drawing data (about 2,000
// characters), then CellsLoaded; late-bound by name with the names resolved
// on every call as a late-bound host does, against the same calls on the
// interface form directly. A second pair makes each cell current (SRC) and
// reads its type, scale, factor text and drawing data back: small calls,
// where the late-bound road's own cost shows most.
#include "host_control/com_control.h"
#include "host_control/interface_form.h"
#include "platform/settings/registry_store.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace platform::com;

namespace {

// One iteration of each benchmark here runs through this many cells, so the reported times are per
// 500 cells, not per call.
constexpr int kCells = 500;

// Row 1 is left out: i = 0 gives Takeoff!$B$2 and i = 499 gives Takeoff!$B$501.
QString cellRef(int i)
{
    return QStringLiteral("Takeoff!$B$%1").arg(i + 2);
}

// Looks the name up and invokes the id it gets, keeping nothing between calls. A failed lookup is
// returned without invoking. The arguments stand in reverse order, the last parameter at args[0],
// and remain the caller's to clear; result may be null where no value is wanted.
HRESULT callByName(IDispatch* d, const char16_t* name, std::uint16_t flags, VARIANT* args, std::uint32_t count,
                   VARIANT* result)
{
    OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT hr = d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id); FAILED(hr))
        return hr;
    // A property put has to pass its new value as an argument named DISPID_PROPERTYPUT, with a
    // named count of 1; methods and property gets pass no named arguments.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args, flags == DISPATCH_PROPERTYPUT ? &named : nullptr, count,
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    return d->Invoke(id, GUID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

// Takes the control from its class factory, as a COM host does. The HRESULTs are dropped, so a
// failure shows only as an empty pointer, which the callers must test before use.
ComPtr<IDispatch> createControl()
{
    ComPtr<IClassFactory> factory;
    host_control::ControlModule().GetClassObject(host_control::CLSID_IPlanquill_IF, IClassFactory::Iid,
                                                 factory.ReceiveVoid());
    ComPtr<IDispatch> control;
    if (factory)
        factory->CreateInstance(nullptr, IDispatch::Iid, control.ReceiveVoid());
    return control;
}

// A stored cell's text of about 2,000 characters: the marker, the drawing
// record, the cell record and the takeoff's point lines.
QString cellText(int i)
{
    // The cell record carries the same row as cellRef: text 0 names B2.
    QString text = QStringLiteral("//Drawing Data//\r\n1,Sheet1=1,1/8\",96,4,OS\r\n2,B%1=").arg(i + 2);
    for (int k = 0; k < 40; ++k)
        text += QStringLiteral("0,");
    text += QStringLiteral("0\r\n");
    // Adds whole lines until the text has at least 2,000 characters, so it ends less than one line
    // beyond that. With i = 3 and k = 2 the line is 3,1,17.25,6.5, so the points differ from cell
    // to cell.
    for (int k = 0; text.size() < 2000; ++k)
        text += QStringLiteral("3,1,%1.25,%2.5\r\n").arg(k * 7 + i).arg(k * 3);
    return text;
}

// Made ahead of the timed loops, so that formatting the texts does not count towards either side.
std::vector<QString> cellTexts()
{
    std::vector<QString> texts;
    for (int i = 0; i < kCells; ++i)
        texts.push_back(cellText(i));
    return texts;
}

void BM_WorkbookOpenLateBound(benchmark::State& state)
{
    ComPtr<IDispatch> control = createControl();
    if (!control) {
        state.SkipWithError("the control could not be created");
        return;
    }
    const std::vector<QString> texts = cellTexts();
    for (auto _ : state) {
        // Inside the timed loop in both versions of the open, as is CellsLoaded at the end, so the
        // two times cover the same sequence of calls.
        callByName(control.Get(), u"ClearCells", DISPATCH_METHOD, nullptr, 0, nullptr);
        for (int i = 0; i < kCells; ++i) {
            std::int32_t drawingNo = 0;
            Bstr scale, factor, type;
            VARIANT_BOOL newCell = VARIANT_FALSE;
            VARIANT args[6];
            // Last parameter first: the text, the first parameter, goes to args[5] and the
            // new-cell flag to args[0]. The other five are by-reference variants pointing at the
            // locals above, which the call fills in.
            args[5] = VariantOfString(texts[std::size_t(i)]);
            args[4].vt = VT_BYREF | VT_I4;
            args[4].plVal = &drawingNo;
            args[3].vt = VT_BYREF | VT_BSTR;
            args[3].pbstrVal = scale.Receive();
            args[2].vt = VT_BYREF | VT_BSTR;
            args[2].pbstrVal = factor.Receive();
            args[1].vt = VT_BYREF | VT_BSTR;
            args[1].pbstrVal = type.Receive();
            args[0].vt = VT_BYREF | VT_BOOL;
            args[0].pboolVal = &newCell;
            Variant isOurs;
            callByName(control.Get(), u"IsPlanquillCell", DISPATCH_METHOD, args, 6, isOurs.Ptr());
            // Only this argument owns a string; the by-reference ones point at locals that clean
            // up after themselves at the end of each cell.
            VariantClear(&args[5]);
            if (isOurs.Get().boolVal != VARIANT_FALSE) {
                // Reversed again: the cell reference is the first parameter and therefore stands
                // last. The strings are allocated anew for each call, so that cost is part of the
                // late-bound time.
                VARIANT append[2] = {VariantOfString(texts[std::size_t(i)]), VariantOfString(cellRef(i))};
                callByName(control.Get(), u"Append", DISPATCH_METHOD, append, 2, nullptr);
                VariantClear(&append[0]);
                VariantClear(&append[1]);
            }
        }
        callByName(control.Get(), u"CellsLoaded", DISPATCH_METHOD, nullptr, 0, nullptr);
    }
}

// The same calls in the same order with QStrings and plain references: no name lookup, no variants
// and no BSTR conversions. What the late-bound run takes beyond this is the cost of the dispatch
// road.
void BM_WorkbookOpenOnTheForm(benchmark::State& state)
{
    auto form = std::make_unique<TPlanquill_IF_Adv>();
    const std::vector<QString> texts = cellTexts();
    for (auto _ : state) {
        form->ClearCells();
        for (int i = 0; i < kCells; ++i) {
            int drawingNo = 0;
            QString scale, factor, type;
            bool newCell = false;
            if (form->IsPlanquillCell(texts[std::size_t(i)], drawingNo, scale, factor, type, newCell))
                form->Append(cellRef(i), texts[std::size_t(i)]);
        }
        form->CellsLoaded();
    }
}

BENCHMARK(BM_WorkbookOpenLateBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookOpenOnTheForm)->Unit(benchmark::kMillisecond);

void BM_CellPassLateBound(benchmark::State& state)
{
    ComPtr<IDispatch> control = createControl();
    if (!control) {
        state.SkipWithError("the control could not be created");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kCells; ++i) {
            Variant ref(VariantOfString(cellRef(i)));
            callByName(control.Get(), u"SRC", DISPATCH_PROPERTYPUT, ref.Ptr(), 1, nullptr);
            // With the put above that makes five calls per cell, each with its own name lookup:
            // 2,500 lookups and 2,500 invokes per iteration.
            for (const char16_t* name : {u"CellType", u"Scale", u"FactorString", u"DrawingData"}) {
                // Declared inside the loop, so that each returned string is released before the
                // next property is read.
                Variant value;
                callByName(control.Get(), name, DISPATCH_PROPERTYGET, nullptr, 0, value.Ptr());
                benchmark::DoNotOptimize(value.Get().bstrVal);
            }
        }
    }
}

void BM_CellPassOnTheForm(benchmark::State& state)
{
    auto form = std::make_unique<TPlanquill_IF_Adv>();
    for (auto _ : state) {
        for (int i = 0; i < kCells; ++i) {
            form->setSRC(cellRef(i));
            // The list is filled before the loop body first runs, so all four getters are called
            // in this order and their strings live until the loop ends.
            for (const QString& text : {form->CellType(), form->Scale(), form->FactorString(), form->DrawingData()})
                benchmark::DoNotOptimize(text.constData());
        }
    }
}

BENCHMARK(BM_CellPassLateBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPassOnTheForm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    // Each variable gets a path of its own under the temporary directory, which is deleted when
    // main returns. This and the in-memory registry store come before the application and the
    // control, so that neither starts out with the user's own folders and settings.
    for (const char* name : {"PLANQUILL_LOCALAPPDATA", "PLANQUILL_DOCUMENTS", "PLANQUILL_COMMONDOCUMENTS",
                             "PLANQUILL_COMMONAPPDATA"})
        setenv(name, dir.filePath(QString::fromLatin1(name)).toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
