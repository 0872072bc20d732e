#pragma once
#include "home/HomeRules.h"
