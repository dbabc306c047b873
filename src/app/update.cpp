#include "app/update.h"
