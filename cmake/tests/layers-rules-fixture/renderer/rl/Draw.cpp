#include "rl/Pass.h"
#include <vulkan/vulkan.h>
