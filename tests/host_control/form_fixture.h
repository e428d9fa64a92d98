#pragma once
// A test fixture for the interface form over a fake takeoff component: the
// known folders in a temporary folder, an in-memory registry, the fake
// installed as the form's takeoff interface (reachable as `takeoff`), a
// scripted message presenter, and the form itself (project units 1).
#include "common/test_support.h"
#include "foundation/adv_message.h"
#include "host_control/takeoff_interface.h"
#include "platform/settings/registry_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

template <class Takeoff, class Form>
class InterfaceFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* name : {"PLANQUILL_LOCALAPPDATA", "PLANQUILL_DOCUMENTS", "PLANQUILL_COMMONDOCUMENTS",
                                 "PLANQUILL_COMMONAPPDATA"})
            env.emplace_back(std::make_unique<testsupport::ScopedEnv>(name, root.path() + "/" + name));
        platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
        previousFactory = SetTakeoffInterfaceFactory([this](QWidget*) {
            auto t = std::make_unique<Takeoff>();
            takeoff = t.get();
            return t;
        });
        form = std::make_unique<Form>();
        form->setProjectUnits(1);
    }
    void TearDown() override
    {
        form.reset();
        SetTakeoffInterfaceFactory(previousFactory);
        platform::RegistryStore::SetDefault(nullptr);
    }

    QTemporaryDir root;
    std::vector<std::unique_ptr<testsupport::ScopedEnv>> env;
    TScriptedMessages messages;
    TTakeoffInterfaceFactory previousFactory;
    Takeoff* takeoff = nullptr;
    std::unique_ptr<Form> form;
};
