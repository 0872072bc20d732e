#pragma once
#include "connection/Low.h"
