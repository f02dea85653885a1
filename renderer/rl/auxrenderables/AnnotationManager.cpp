#include "rl/auxrenderables/AnnotationManager.h"

namespace vistrel::renderer::rl::auxrenderables {

bool AnnotationManager::addAnnotation(const vistrel::api::Annotation& annotation)
{
    return m_annotations.emplace(annotation.id, annotation).second;
}

void AnnotationManager::removeAnnotation(int id)
{
    m_annotations.erase(id);
}

void AnnotationManager::removeAllAnnotations()
{
    m_annotations.clear();
}

void AnnotationManager::uninitialize()
{
    m_annotations.clear();
    m_callback.store(nullptr);
}

} // namespace vistrel::renderer::rl::auxrenderables
