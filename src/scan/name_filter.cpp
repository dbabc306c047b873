#include "scan/name_filter.h"
