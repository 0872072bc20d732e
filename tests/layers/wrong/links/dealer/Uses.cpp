#include "HomeRules.h"
