/*
 * Rewrites, inside one database write, every Text column of every schema table so that upload
 * addresses under a loopback origin keep only their path, and counts the rows changed.
 */
#include "upload_relocation.h"

#include "database.h"
#include "media_addresses.h"
#include "schema.h"

#include <sqlite3.h>

#include <string>

namespace qnservice {

long long relocateLoopbackUploads(Database &database)
{
    const std::string path = "/" + std::string(MediaAddresses::uploadsPath);
    long long changed = 0;
    database.write([&](Connection &connection) {
        for (const Table &table : Schema::tables()) {
            for (const Column &column : table.columns) {
                if (column.kind != ColumnKind::Text)
                    continue;
                const std::string name = sqlName(column.name);
                // Only loopback origins: those addresses can only have been this
                // service's own, and their port changes with every demo run.
                connection.exec("UPDATE " + sqlName(table.name) + " SET " + name + " = substr(" + name
                                + ", instr(" + name + ", '" + path + "')) WHERE " + name
                                + " GLOB 'http://127.0.0.1:[0-9]*" + path + "*' OR " + name
                                + " GLOB 'http://localhost:[0-9]*" + path + "*'");
                // sqlite3_changes counts the rows the latest UPDATE modified, so summing after
                // each column gives the total.
                changed += sqlite3_changes(connection.handle());
            }
        }
    });
    return changed;
}

} // namespace qnservice
