#include "media/VQAudio.h"
