#pragma once
#include <account/High.h>
#include <net/if.h>
