#pragma once

// Databases written before the service kept its own uploads' addresses
// relative hold them absolute, under a loopback origin with the port of the
// run that wrote them. Made relative once at start, the pictures, notes and
// videos of such a database load again whatever port this run gets.

namespace qnservice {

class Database;

// Returns how many values were made relative.
long long relocateLoopbackUploads(Database &database);

} // namespace qnservice
