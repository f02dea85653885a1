#include "rl/Pass.h"
#include "vulkan/Device.h"
#include <vulkan/vulkan.h>
