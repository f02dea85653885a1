#pragma once

// The application end of the plug-in interface: owns the link, registers one consumer for each
// of the 54 task types the application accepts, starts the link as the application end, and
// hands out the five proxies through which the application calls the plug-in.

#include <string>

#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IVistrelApplication.h"
#include "ApplicationEnd/AssetsPLUGINImpl.h"
#include "ApplicationEnd/CustomObjectsPLUGINImpl.h"
#include "ApplicationEnd/MaterialsPLUGINImpl.h"
#include "ApplicationEnd/ViewManagementPLUGINImpl.h"
#include "ApplicationEnd/VistrelLink.h"
#include "ApplicationEnd/WindowManagementPLUGINImpl.h"

class VistrelLink_VISTREL : public VistrelLink<Vistrel::IVistrelApplication>, public Vistrel::IPlugin {
public:
    // Connects to the plug-in end of the channel and completes the handshake; throws what
    // starting the link throws.
    VistrelLink_VISTREL(std::string const& channelId, Vistrel::IVistrelApplication* application);
    ~VistrelLink_VISTREL() override;

    Vistrel::ViewManagement::IViewManagementPLUGIN* ViewManagementPLUGIN() override { return &m_viewManagement; }
    Vistrel::CustomObjects::ICustomObjectsPLUGIN* CustomObjectsPLUGIN() override { return &m_customObjects; }
    Vistrel::IWindowManagementPLUGIN* WindowManagementPLUGIN() override { return &m_windowManagement; }
    Vistrel::Materials::IMaterialsPLUGIN* MaterialsPLUGIN() override { return &m_materials; }
    Vistrel::Assets::IAssetsPLUGIN* AssetsPLUGIN() override { return &m_assets; }

private:
    // The accepted tasks, as LinkTasks.h lists them (VistrelLinkConsumerTable.cpp).
    void registerConsumerMethods();

    template <class Target>
    using Accessor = Target* (Vistrel::IVistrelApplication::*)();

    // A task without payload: its receive line, then the operation on the accessor's object.
    template <class Target, class Owner>
    void on(char const* interfaceName, char const* methodName, Accessor<Target> accessor, void (Owner::*operation)());
    // A task with a T: read, its receive line with the value as JSON, then the operation.
    template <class T, class Target, class Owner>
    void on(char const* interfaceName, char const* methodName, char const* logType, Accessor<Target> accessor,
            void (Owner::*operation)(T const&));

    template <class Target>
    Target* target(Accessor<Target> accessor, char const* interfaceName, char const* methodName);

    ViewManagementPLUGINImpl m_viewManagement;
    CustomObjectsPLUGINImpl m_customObjects;
    WindowManagementPLUGINImpl m_windowManagement;
    MaterialsPLUGINImpl m_materials;
    AssetsPLUGINImpl m_assets;
};
