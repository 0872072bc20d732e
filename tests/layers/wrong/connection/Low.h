#pragma once
#include "account/High.h"
#include "connection/Other.h"
