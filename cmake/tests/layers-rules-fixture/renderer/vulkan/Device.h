#pragma once
#include <vulkan/vulkan.h>
#include "rhi/Rhi.h"
