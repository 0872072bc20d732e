#include "common/HomeBridge.h"
