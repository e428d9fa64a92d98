// A workbook's pass over its takeoff cells through the control: for each of
// 500 cells the cell is made current (SRC) and its type, scale, factor text
// and drawing data are read back, late-bound by name with the names resolved
// on every call as a late-bound host does, against the same calls on the
// interface form directly. (The workbook open's IsPlanquillCell, Append and
// CellsLoaded take the same road once the form serves them.)
#include "host_control/com_control.h"
#include "host_control/interface_form.h"
#include "platform/settings/registry_store.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace platform::com;

namespace {

constexpr int kCells = 500;

QString cellRef(int i)
{
    return QStringLiteral("Takeoff!$B$%1").arg(i + 2);
}

HRESULT callByName(IDispatch* d, const char16_t* name, std::uint16_t flags, VARIANT* args, std::uint32_t count,
                   VARIANT* result)
{
    OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT hr = d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id); FAILED(hr))
        return hr;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args, flags == DISPATCH_PROPERTYPUT ? &named : nullptr, count,
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    return d->Invoke(id, GUID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

void BM_CellPassLateBound(benchmark::State& state)
{
    ComPtr<IClassFactory> factory;
    host_control::ControlModule().GetClassObject(host_control::CLSID_IPlanquill_IF, IClassFactory::Iid,
                                                 factory.ReceiveVoid());
    ComPtr<IDispatch> control;
    if (!factory || FAILED(factory->CreateInstance(nullptr, IDispatch::Iid, control.ReceiveVoid()))) {
        state.SkipWithError("the control could not be created");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kCells; ++i) {
            Variant ref(VariantOfString(cellRef(i)));
            callByName(control.Get(), u"SRC", DISPATCH_PROPERTYPUT, ref.Ptr(), 1, nullptr);
            for (const char16_t* name : {u"CellType", u"Scale", u"FactorString", u"DrawingData"}) {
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
