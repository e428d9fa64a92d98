// The five entry points of libPlanquillXL.so: the control's class factory,
// the unload check and registration (per machine, or per user with
// DllInstall "user" in any case) under the library's absolute path.
// A registration that cannot be written answers E_FAIL (the error info tells
// why) and leaves no keys behind.
#include "host_control/com_control.h"

using namespace platform::com;

namespace {

HRESULT registrationResult(HRESULT hr)
{
    return FAILED(hr) ? E_FAIL : hr;
}

} // namespace

PQ_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    return host_control::ControlModule().GetClassObject(clsid, iid, object);
}

PQ_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return host_control::ControlModule().CanUnloadNow();
}

PQ_COM_EXPORT HRESULT DllRegisterServer()
{
    // A failed registration has already removed what it wrote.
    return registrationResult(host_control::ControlModule().RegisterServer());
}

PQ_COM_EXPORT HRESULT DllUnregisterServer()
{
    return host_control::ControlModule().UnregisterServer();
}

PQ_COM_EXPORT HRESULT DllInstall(std::int32_t install, const OLECHAR* commandLine)
{
    const HRESULT hr = host_control::ControlModule().Install(install, commandLine);
    return install ? registrationResult(hr) : hr;
}
