#include "core/auth/settings_provider.h"
