#pragma once

// The Qt base of the application's world interface; the class names its own translation context.

#include <QObject>

#include "Include/Shared/RendererApi/IVistrelWorldApi.h"

class VistrelWorldApiCoreBase : public QObject, public Vistrel::RendererApi::IVistrelWorldApi {};
