#pragma once
#include "rhi/Rhi.h"
#include "vulkan/Device.h"
