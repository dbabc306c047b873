#include "app/initial_state.h"
