#include "actions/delete_file.h"
