#include "actions/open_folder.h"
