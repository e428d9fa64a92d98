#pragma once
// An interface form on settings folders of its own (a temporary folder and an
// in-memory registry) whose takeoff component is the benchmark's own `Takeoff`
// class; `takeoff` points at the component the form made.
#include "foundation/adv_message.h"
#include "host_control/interface_form.h"
#include "host_control/takeoff_interface.h"
#include "platform/settings/registry_store.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

template <class Takeoff, class Form>
struct BenchFormProject {
    // A message would mean a gate or an error: the run is void.
    TScriptedMessages messages;
    QTemporaryDir root;
    Takeoff* takeoff = nullptr;
    std::unique_ptr<Form> form;

    BenchFormProject()
    {
        for (const char* name : {"PLANQUILL_LOCALAPPDATA", "PLANQUILL_DOCUMENTS", "PLANQUILL_COMMONDOCUMENTS",
                                 "PLANQUILL_COMMONAPPDATA"})
            qputenv(name, (root.path() + "/" + name).toLocal8Bit());
        platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
        const TTakeoffInterfaceFactory previous = SetTakeoffInterfaceFactory([this](QWidget*) {
            auto t = std::make_unique<Takeoff>();
            takeoff = t.get();
            return t;
        });
        form = std::make_unique<Form>();
        SetTakeoffInterfaceFactory(previous);
    }
    ~BenchFormProject()
    {
        form.reset();
        platform::RegistryStore::SetDefault(nullptr);
    }
    BenchFormProject(const BenchFormProject&) = delete;
    BenchFormProject& operator=(const BenchFormProject&) = delete;
};
