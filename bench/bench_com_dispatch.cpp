// A member taking two BSTRs and returning one, called late-bound (the name
// looked up, then Invoke) against the same member through the vtable.
#include "platform/com/dispatch.h"
#include "platform/com/server.h"
#include "platform_com/server/test_server.h"

#include <benchmark/benchmark.h>

using namespace platform::com;
using namespace testserver;

// Declared by hand so that makeServer can call the server's entry point directly, with no
// registered class needed.
extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);

namespace {

// Returns an empty pointer when the factory or the object cannot be had.
ComPtr<ITestServer> makeServer()
{
    ComPtr<IClassFactory> factory;
    DllGetClassObject(kClsid, IClassFactory::Iid, factory.ReceiveVoid());
    ComPtr<ITestServer> server;
    if (factory)
        factory->CreateInstance(nullptr, ITestServer::Iid, server.ReceiveVoid());
    return server;
}

void BM_ConcatThroughVtable(benchmark::State& state)
{
    auto server = makeServer();
    Bstr a(QStringLiteral("Wall type ")), b(QStringLiteral("A-12 exterior"));
    for (auto _ : state) {
        BSTR r = nullptr;
        benchmark::DoNotOptimize(server->Concat(a.Get(), b.Get(), &r));
        // The returned string belongs to the caller; without this each iteration would leak one.
        SysFreeString(r);
    }
}
BENCHMARK(BM_ConcatThroughVtable);

void BM_ConcatLateBound(benchmark::State& state)
{
    auto server = makeServer();
    Variant args[2] = {Variant(VariantOfString(QStringLiteral("A-12 exterior"))),
                       Variant(VariantOfString(QStringLiteral("Wall type ")))}; // right to left
    // Plain copies of the variants, sharing their string pointers: args keeps ownership and must
    // outlive the loop, and raw must not be cleared.
    VARIANT raw[2] = {args[0].Get(), args[1].Get()};
    char16_t name[] = u"Concat";
    OLECHAR* names[] = {name};
    for (auto _ : state) {
        DISPID id = 0;
        // Looked up in every iteration on purpose, since the lookup is part of the late-bound cost
        // being measured.
        server->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
        DISPPARAMS params{raw, nullptr, 2, 0};
        VARIANT result{};
        benchmark::DoNotOptimize(server->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr));
        // Frees the returned string, the counterpart of SysFreeString in the vtable version.
        VariantClear(&result);
    }
}
BENCHMARK(BM_ConcatLateBound);

} // namespace

BENCHMARK_MAIN();
