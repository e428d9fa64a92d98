// The five entry points of libPlanquillXL.so: the control's class factory,
// the unload check and (per machine or, with DllInstall "user", per user)
// registration under the library's absolute path.
#include "host_control/com_control.h"

PQ_COM_SERVER_EXPORTS(host_control::ControlModule())
