#include "account/High.h"
