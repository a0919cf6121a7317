#pragma once

// Development aid for the list benchmark: bulk rows written straight into an
// empty database (users, subscriptions, transactions over a few semesters).

#include "database.h"

namespace qnservice {

void fillBenchData(Database &database, int count);

} // namespace qnservice
