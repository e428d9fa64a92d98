#include "host_control/takeoff_interface.h"

#include "host_control/takeoff_interface_osm.h"

namespace {

TTakeoffInterfaceFactory& factory()
{
    static TTakeoffInterfaceFactory current = CreateTakeoffInterfaceOSM;
    return current;
}

} // namespace

TTakeoffInterfaceFactory SetTakeoffInterfaceFactory(TTakeoffInterfaceFactory Factory)
{
    TTakeoffInterfaceFactory previous = std::move(factory());
    factory() = std::move(Factory);
    return previous;
}

std::unique_ptr<TTakeoffInterface> CreateTakeoffInterface(QWidget* Owner)
{
    if (factory())
        return factory()(Owner);
    return std::make_unique<TTakeoffInterfaceValues>();
}
