#include "auth/settings_provider.h"
