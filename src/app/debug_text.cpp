#include "app/debug_text.h"
