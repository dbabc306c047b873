#include "app/task_runner.h"
