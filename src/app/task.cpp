#include "app/task.h"
