#include "../home/HomeRules.h"
