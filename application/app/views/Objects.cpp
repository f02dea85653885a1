#include "views/Objects.h"

#include "logging/Log.h"
#include "views/IObjectsView.h"

namespace Vistrel::ViewModel {

Objects::Objects(QObject* parent)
    : QObject(parent)
{
}

bool Objects::hasPanel()
{
    if (m_view == nullptr && !m_reportedNoPanel) {
        m_reportedNoPanel = true;
        Log::Warning("The objects panel is not part of this application: the light selected in the host is not shown");
    }
    return m_view != nullptr;
}

void Objects::clearSelection()
{
    if (hasPanel()) {
        m_view->resetObject();
    }
}

void Objects::select(Vistrel::CustomObjects::CustomObject const& object)
{
    if (hasPanel()) {
        m_view->setObject(object);
    }
}

void Objects::moveSelected()
{
    if (hasPanel()) {
        m_view->moveObject();
    }
}

void Objects::onUpdateObjectParams(Vistrel::CustomObjects::CustomObject const& object)
{
    if (m_plugin == nullptr) {
        return;
    }
    if (!m_changeOpen) {
        m_plugin->beginUpdate();
    }
    m_plugin->update(object);
    if (m_updating) {
        m_changeOpen = true;
    } else {
        m_plugin->endUpdate();
    }
}

void Objects::onUpdateObjectParamsEnd()
{
    m_updating = false;
    if (m_changeOpen && m_plugin != nullptr) {
        m_plugin->endUpdate();
    }
    m_changeOpen = false;
}

void Objects::onCreateRequest(Vistrel::CustomObjects::CustomObject::Type type)
{
    if (m_plugin != nullptr) {
        m_plugin->create(type);
    }
}

void Objects::onMoveRequest()
{
    if (m_plugin != nullptr) {
        m_plugin->move();
    }
}

} // namespace Vistrel::ViewModel

#include "moc_Objects.cpp"
